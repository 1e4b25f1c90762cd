// The web browser's interface and events, and the COM pieces they stand on.
#pragma once
#include "windows.h"
#include "win/ole_ui.h"
