// The user's special folders and shell shortcuts. The desktop is the XDG desktop folder
// (user-dirs.dirs, else ~/Desktop); the start menu and its programs folder are the
// folder of desktop entries (${XDG_DATA_HOME:-~/.local/share}/applications); the
// program-files folder is /opt, where add-on programs are installed.
#pragma once

#include "win/wintypes.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
// The web favourites: the program folder's "Favorites" (each program keeps its own).
#define CSIDL_FAVORITES 0x0006
#define CSIDL_STARTMENU 0x000b
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001a
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_FLAG_CREATE 0x8000

// Fills lpszPath (MAX_PATH bytes, GBK) with the folder; FALSE when the folder is not known
// here or cannot be named. With fCreate the folder is made when missing.
BOOL SHGetSpecialFolderPath(HWND hwndOwner, LPSTR lpszPath, int csidl, BOOL fCreate);
#define SHGetSpecialFolderPathA SHGetSpecialFolderPath

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1
// The same folders; S_OK, E_FAIL when the folder cannot be named or made, E_INVALIDARG
// for a folder not known here. The token and flags make no difference.
HRESULT SHGetFolderPath(HWND hwndOwner, int nFolder, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);
#define SHGetFolderPathA SHGetFolderPath

namespace kr {
// Writes a shortcut to the program at target: a desktop entry at linkPath (GBK; "\" or "/"),
// whose name is the file's name without its extension. A path ending in ".lnk" is written
// with the extension ".desktop" instead, the one the desktop recognises. Returns S_OK or
// an HRESULT made from the Win32 error.
long WriteShellLink(const char* linkPath, const char* target, const char* workingFolder = nullptr);
}  // namespace kr
