// Windows-style paths on a POSIX file system. Callers hand file functions names with
// '\' or '/' separators, relative to the current directory, in any letter case; these
// turn them into the native path of the file that Windows would have opened.
#pragma once

#include <string>

#include "kr/gbk.h"
#include "win/wintypes.h"

namespace kr {

// Translates a Windows-style name to a native path: separators become '/', an existing
// file or folder whose name differs only in ASCII letter case is found, relative names
// resolve against the current directory. Drive letters and UNC names are refused:
// returns false and, when error is given, sets it to the Win32 error Windows reports.
// The result is absolute and lexically normal ("." and ".." folded, no doubled '/');
// a trailing separator of the input is kept. Components that do not exist are kept
// as given. A '\' that is the second byte of a GBK character is not a separator.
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

// The older name of kr::IsGbkLead, for callers not moved over yet.
inline bool IsGbkLeadByte(unsigned char c) { return IsGbkLead(c); }

// Compares names as Windows compares file, section and key names in code page 936:
// ASCII letters without case, every byte of a double-byte character exactly.
bool EqualNoCaseGbk(const std::string& a, const std::string& b);
// The key that makes equal names (in the sense above) equal strings.
std::string FoldCaseGbk(const std::string& s);

// Replaces the file at native path with data so that a reader sees either the old or
// the new file, never a part: writes a temporary file beside it, syncs it and renames
// it over. Keeps the old file's permission bits. On failure the old file is untouched,
// the temporary file is removed and error (when given) receives the Win32 error.
bool WriteFileAtomically(const std::string& native, const std::string& data, DWORD* error = nullptr);

// Removes the temporary files of WriteFileAtomically (".<name>.tmp<pid>_<n>") that a
// process which is no longer running left in nativeFolder and, with recursive, in its
// subfolders (symbolic links are not followed): a save killed before its rename leaves
// one. Temporary files of running processes stay. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& nativeFolder, bool recursive = true);

// Test hook: called after the temporary file is complete and before the rename. A hook
// that returns false stops the save there (as an interrupted process would), leaving the
// temporary file behind; the save then reports ERROR_WRITE_FAULT. nullptr removes it.
using BeforeRenameHook = bool (*)(const std::string& tempPath, const std::string& finalPath);
void SetBeforeRenameHook(BeforeRenameHook hook);

// The libraries loader tells GetModuleFileName/GetModuleHandle about loaded modules:
// fileName gives a module's file name (without folder) and returns false when the handle
// is unknown; handleByName finds a loaded module by its Windows name or returns NULL.
struct ModuleHooks {
  bool (*fileName)(HMODULE module, std::string* fileName) = nullptr;
  HMODULE (*handleByName)(const char* name) = nullptr;
};
void SetModuleHooks(const ModuleHooks& hooks);

}  // namespace kr
