// What a Windows source file gets from <windows.h>: the kernel, drawing and window APIs.
// A program that calls a drawing or window function links platform_gdi or platform_ui.
#pragma once

#include "win/winbase.h"
#include "win/wingdi.h"
#include "win/winuser.h"
