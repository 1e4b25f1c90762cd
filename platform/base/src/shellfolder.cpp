// Special folders from the XDG layout, and shortcuts as desktop entries.
#include "win/shellfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "kr/gbk.h"
#include "kr/paths.h"
#include "win/fileapi.h"
#include "win/winerror.h"

namespace {

std::string Home() {
  const char* home = getenv("HOME");
  return home && *home ? home : "";
}

// The value of XDG_DESKTOP_DIR in user-dirs.dirs: "$HOME/..." or an absolute path.
std::string DesktopFromUserDirs() {
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string file = config && *config ? std::string(config) : Home().empty() ? "" : Home() + "/.config";
  if (file.empty()) return "";
  std::ifstream in(file + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DESKTOP_DIR=\"";
    if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.compare(0, 5, "$HOME") == 0) {
      if (Home().empty()) return "";
      value = Home() + value.substr(5);
    }
    return !value.empty() && value[0] == '/' ? value : "";
  }
  return "";
}

std::string FolderOf(int csidl) {
  switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: {
      std::string d = DesktopFromUserDirs();
      return !d.empty() ? d : Home().empty() ? "" : Home() + "/Desktop";
    }
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU: {
      const char* data = getenv("XDG_DATA_HOME");
      if (data && *data == '/') return std::string(data) + "/applications";
      return Home().empty() ? "" : Home() + "/.local/share/applications";
    }
    case CSIDL_PERSONAL: return Home();
    case CSIDL_FAVORITES: return kr::ProgramFolder() + "Favorites";
    case CSIDL_APPDATA: return kr::UserConfigFolder();
    case CSIDL_PROGRAM_FILES: return "/opt";
    default: return "";
  }
}

// A string value of a desktop entry: the escapes of the format, nothing that breaks a line.
std::string EntryValue(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

// One argument of an Exec line, quoted, with the characters the format reserves escaped.
std::string ExecArgument(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return EntryValue(out + "\"");
}

long FromWin32(DWORD error) { return (long)(0x80070000u | (error & 0xFFFF)); }

}  // namespace

BOOL SHGetSpecialFolderPath(HWND, LPSTR lpszPath, int csidl, BOOL fCreate) {
  if (lpszPath == nullptr) return FALSE;
  *lpszPath = 0;
  std::string folder = FolderOf(csidl & ~CSIDL_FLAG_CREATE);
  if (folder.empty()) return FALSE;
  if (fCreate || (csidl & CSIDL_FLAG_CREATE)) {
    int made = SHCreateDirectoryEx(NULL, folder.c_str(), nullptr);
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) return FALSE;
  }
  // File names are kept as the bytes the file calls use: no conversion.
  if (folder.size() >= MAX_PATH) return FALSE;
  memcpy(lpszPath, folder.c_str(), folder.size() + 1);
  return TRUE;
}

HRESULT SHGetFolderPath(HWND hwndOwner, int nFolder, HANDLE, DWORD, LPSTR pszPath) {
  if (pszPath == nullptr) return E_INVALIDARG;
  *pszPath = 0;
  if (FolderOf(nFolder & ~CSIDL_FLAG_CREATE).empty()) return E_INVALIDARG;
  return SHGetSpecialFolderPath(hwndOwner, pszPath, nFolder, FALSE) ? S_OK : E_FAIL;
}

namespace kr {

long WriteShellLink(const char* linkPath, const char* target, const char* workingFolder) {
  if (linkPath == nullptr || target == nullptr || !*target) return E_INVALIDARG;
  for (const char* text : {linkPath, target, workingFolder ? workingFolder : ""})
    if (strpbrk(text, "\r\n")) return E_INVALIDARG;  // a desktop entry value is one line
  std::string link, program, folder;
  DWORD error = 0;
  if (!ResolvePath(linkPath, &link, &error) || !ResolvePath(target, &program, &error)) return FromWin32(error);
  if (workingFolder && *workingFolder && !ResolvePath(workingFolder, &folder, &error)) return FromWin32(error);
  if (link.empty() || link.back() == '/') return E_INVALIDARG;
  // Programs are installed without the ".exe" their callers name.
  struct stat st;
  if (stat(program.c_str(), &st) != 0 && program.size() > 4 &&
      strcasecmp(program.c_str() + program.size() - 4, ".exe") == 0)
    program.resize(program.size() - 4);
  if (folder.empty()) folder = program.substr(0, program.rfind('/') + 1);
  if (link.size() > 4 && strcasecmp(link.c_str() + link.size() - 4, ".lnk") == 0)
    link.replace(link.size() - 4, 4, ".desktop");

  std::string name = link.substr(link.rfind('/') + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EntryValue(GbkToUtf8(name)) + "\n";
  // The program's path stays in the bytes its file has; only the shown name is converted.
  text += "Exec=" + ExecArgument(program) + "\n";
  text += "Path=" + EntryValue(folder) + "\n";
  text += "Terminal=false\n";

  // Written beside the shortcut and renamed over it: a failed write leaves the old one.
  std::string temp = link + ".tmp" + std::to_string(getpid());
  FILE* f = fopen(temp.c_str(), "wb");
  if (f == nullptr) return FromWin32(Win32ErrorFromErrno(errno));
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = fflush(f) == 0 && ok;
  ok = fclose(f) == 0 && ok;
  if (ok) ok = chmod(temp.c_str(), 0755) == 0;
  if (!ok || rename(temp.c_str(), link.c_str()) != 0) {
    DWORD e = Win32ErrorFromErrno(errno);
    unlink(temp.c_str());
    return FromWin32(e ? e : ERROR_WRITE_FAULT);
  }
  return S_OK;
}

}  // namespace kr
