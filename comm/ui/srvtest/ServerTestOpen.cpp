#include "CommWindows.h"

int CommOpenServerTest(HWND) { return 0; }
