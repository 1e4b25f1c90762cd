// The system folders a program may ask for. There is no Windows folder here: the program
// folder stands in for it, so "Help" and "hh.ini" are looked for beside the program.
#pragma once

#include "win/wintypes.h"

// Copies the folder (no trailing "/") into lpBuffer; returns its length, or the size
// needed (with the terminating NUL) when uSize is too small, then writing nothing.
KR_EXTERN_C UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);
#define GetWindowsDirectory GetWindowsDirectoryA
