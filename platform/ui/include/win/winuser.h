// The window side of the Win32 API.
#pragma once

#include "win/wintypes.h"
#include "win/winerror.h"
#include "win/winuser_atoms.h"
#include "win/winuser_core.h"
#include "win/winuser_res.h"
#include "win/winuser_menu.h"
#include "win/winuser_dialog.h"
#include "win/winuser_msgbox.h"
#include "win/winuser_mdi.h"
#include "win/commctrl_api.h"
#include "win/windir_ui.h"
