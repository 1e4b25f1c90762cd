// The shell: special folders and shortcuts here, the folder browser with the window library.
#pragma once
#include "windows.h"
#if __has_include("win/shellfolder.h")
#include "win/shellfolder.h"
#endif
#if __has_include("win/shlobj_ui.h")
#include "win/shlobj_ui.h"
#endif
