// What a Windows source file gets from <windows.h>: the kernel API here, and the GDI and
// window APIs when the target links the drawing and window libraries.
#pragma once

#include "win/winbase.h"
#if __has_include("win/wingdi.h")
#include "win/wingdi.h"
#endif
#if __has_include("win/winuser.h")
#include "win/winuser.h"
#endif
