// The client's entry for outside programs in the current user's registry.
#pragma once

#include <windows.h>

// Writes "Handle" (the main window, decimal), "Name" (the program file) and "Title" under
// "Software\Kqinfo\Tapeview\", or under "Software\Kqinfo\Tapedesk" when that key is
// missing; 1 when written, 0 when no key could be opened or created.
int WriteClientRegistration(LPCSTR pszTitle);
