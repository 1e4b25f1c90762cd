// The current key template (a file of the keyboard folder named by the window style) loaded
// into the chart library's key manager.
#pragma once

#include <afxwin.h>

// The argument is not read; nothing happens while the style names no key template, or
// names one that is not a plain file name of the keyboard folder.
void LoadKeyTemplate(LPCSTR pszUnused);

// A template name is a file of the keyboard folder: no separator, drive, "..", wildcard or
// control character, and not empty.
bool IsKeyTemplateName(const CString& name);
