// The C run-time's low-level file calls that callers include as <io.h>: paths as the file
// API takes them ("\" or "/", GBK, letter case as Win32 finds files).
#pragma once

#include "windows.h"

// 0 when the file exists and allows nMode (0 exists, 2 write, 4 read, 6 both); -1 with
// errno set otherwise (ENOENT missing, EACCES refused, EINVAL another mode).
extern "C" int _access(const char* path, int nMode);
