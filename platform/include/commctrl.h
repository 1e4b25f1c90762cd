// The common controls.
#pragma once

#include "windows.h"
#include "win/commctrl_api.h"
