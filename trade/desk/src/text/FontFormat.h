// A rich edit's character format from a font description.
#pragma once

#include <afxwin.h>
#include <richedit.h>

void FontToCharFormat(const LOGFONT& font, COLORREF colour, CHARFORMAT2& format);
