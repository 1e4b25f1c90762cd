// The current key template (a file of the keyboard folder named by the window style) loaded
// into the chart library's key manager.
#pragma once

#include <afxwin.h>

// The argument is not read; nothing happens while the style names no key template.
void LoadKeyTemplate(LPCSTR pszUnused);
