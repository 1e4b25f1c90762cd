#include "CommWindows.h"

int CommOpenDialParams(HWND, RASDIALPARAMSA*, BOOL*) { return 0; }
HRASCONN CommOpenDialStatus(HWND, RASDIALPARAMSA*) { return nullptr; }
int CommOpenDialClose(HWND) { return 0; }
