// The shell path helpers (PathFileExists, PathAppend, ...) are declared with the file API
// in win/fileapi.h, which windows.h brings in.
#pragma once
#include "windows.h"
