// ShellExecute and ShellExecuteEx live with the other process calls; the window library
// adds its shell parts (tray icons, dropped files) through windows.h as well.
#pragma once
#include "windows.h"
#include "win/shellapi_ui.h"
