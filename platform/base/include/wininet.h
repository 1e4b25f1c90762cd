#pragma once
#include "windows.h"
#if __has_include("win/wininet_api.h")
#include "win/wininet_api.h"
#endif
