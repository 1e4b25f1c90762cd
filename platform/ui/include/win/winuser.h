// The window side of the Win32 API. Grows with the window core.
#pragma once

#include "win/wintypes.h"
#include "win/winerror.h"
#include "win/winuser_atoms.h"
