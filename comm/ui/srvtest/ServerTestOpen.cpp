// The option call's server test: the library's own list, no owner to refill.
#include "../CommWindows.h"
#include "SrvTest.h"

int CommOpenServerTest(HWND) { return RunServerTest(nullptr, nullptr, 0, nullptr); }
