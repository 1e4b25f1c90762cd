// The C library's 64-bit clock. It reads the process clock, like CTime::GetCurrentTime, so
// stamps written with it follow a test's manual clock.
#pragma once

#include "afx/ctime.h"

__time64_t _time64(__time64_t* timer);
