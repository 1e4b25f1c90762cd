// A file's POSIX permission bits, for callers that move files in and must keep them
// runnable. Names are Windows-style, resolved as the file functions resolve them.
#pragma once

#include "win/wintypes.h"

namespace kr {

// The permission bits (mode & 07777) of the file or folder; a symbolic link is followed.
// False, with the Win32 error in error (when given) and as the last error, if it is missing.
bool GetFileMode(const char* path, unsigned* mode, DWORD* error = nullptr);
// Sets the permission bits; bits outside 07777 are refused with ERROR_INVALID_PARAMETER.
bool SetFileMode(const char* path, unsigned mode, DWORD* error = nullptr);

}  // namespace kr
