// The screen lock after a pause: the first keyboard or mouse input after more than the
// configured minutes without any posts the lock command to the main window. No timer runs.
#pragma once

#include <windows.h>

#include <cstdint>

// Called for every message the loop passes on. nowSeconds: the process clock.
void IdleLockInput(const MSG& msg, HWND mainWnd, int64_t nowSeconds);
// The last input time (0: none yet); tests reset it.
int64_t& IdleLockLastInput();
