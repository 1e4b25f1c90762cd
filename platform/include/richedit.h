// The rich edit control.
#pragma once

#include "windows.h"
#include "win/commctrl_api.h"
