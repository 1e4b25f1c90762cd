// The HTTP client of the Internet API.
#pragma once
#include "windows.h"
#include "win/wininet_api.h"
