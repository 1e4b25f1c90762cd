// The client's entry for outside programs in the current user's registry.
#pragma once

#include <windows.h>

// Writes "Handle" (the main window, decimal) and "Name" (the program file) under
// "Software\Kqinfo\Tapeview\", or under "Software\Kqinfo\Tapedesk" when that key is
// missing, and "Title" when a title is given; 1 when a title was written, 0 without one or
// when no key could be opened or created.
int WriteClientRegistration(LPCSTR pszTitle);
// The same record as the external programs know it.
inline int WriteMainWindowRecord(LPCSTR pszTitle) { return WriteClientRegistration(pszTitle); }
