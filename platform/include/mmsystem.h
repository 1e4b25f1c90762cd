// The multimedia timer calls callers use (timeGetTime) are declared with the kernel API;
// sound files played by name in win/playsound.h.
#pragma once
#include "windows.h"
#include "win/playsound.h"
