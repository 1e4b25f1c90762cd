#include "CommWindows.h"

int CommOpenSettingsSheet(HWND, DqtConnectParam*) { return 0; }
int CommOpenLoginSheet(HWND, DqtConnectParam*) { return 0; }
