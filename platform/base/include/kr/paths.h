// Windows-style paths on a POSIX file system. Callers hand file functions names with
// '\' or '/' separators, relative to the current directory, in any letter case; these
// turn them into the native path of the file that Windows would have opened.
#pragma once

#include <string>

#include "win/wintypes.h"

namespace kr {

// Translates a Windows-style name to a native path: separators become '/', an existing
// file or folder whose name differs only in ASCII letter case is found, relative names
// resolve against the current directory. Drive letters and UNC names are refused:
// returns false and, when error is given, sets it to the Win32 error Windows reports.
bool ResolvePath(const char* winPath, std::string* native, DWORD* error = nullptr);

// The installation root: KR_HOME when set, else the folder of the running executable.
// Ends with '/'.
const std::string& ProgramFolder();

// The per-user configuration folder of the suite ($XDG_CONFIG_HOME/kr-suite or
// ~/.config/kr-suite), created on first use. Ends with '/'.
std::string UserConfigFolder();

// The per-session runtime folder ($XDG_RUNTIME_DIR/kr-suite, else /tmp/kr-suite-<uid>),
// created on first use: named objects, the session bus, registered message table.
std::string RuntimeFolder();

}  // namespace kr
