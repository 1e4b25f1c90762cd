// The multimedia timer calls callers use (timeGetTime) are declared with the kernel API.
#pragma once
#include "windows.h"
