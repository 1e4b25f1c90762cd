// The common dialogs come with the window library.
#pragma once
#include "windows.h"
#if __has_include("win/commdlg.h")
#include "win/commdlg.h"
#endif
