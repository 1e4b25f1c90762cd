#pragma once
#include "windows.h"
#if __has_include("win/winsock_api.h")
#include "win/winsock_api.h"
#endif
