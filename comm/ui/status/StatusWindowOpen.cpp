#include "CommWindows.h"

int CommOpenStatusWindow(DWORD, DWORD*, HWND) { return 0; }
