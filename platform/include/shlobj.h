// The shell: special folders and shortcuts, and the folder browser.
#pragma once
#include "windows.h"
#include "win/shellfolder.h"
#include "win/shlobj_ui.h"
#include "win/shell_namespace.h"
