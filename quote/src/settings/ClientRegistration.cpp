/*
 * Publishes the running client in the current user's registry so that outside programs can find
 * its window and program file. The values are written in turn to one key, and the result tells
 * only whether a title was among them, not whether the writes succeeded.
 */
#include "settings/ClientRegistration.h"

#include <afxwin.h>

#include <cstdio>
#include <cstring>

int WriteClientRegistration(LPCSTR pszTitle) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kqinfo\\Tapeview\\", 0, KEY_WRITE, &key) != ERROR_SUCCESS) {
    HKEY parent = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kqinfo\\", 0, nullptr, 0, KEY_WRITE, nullptr, &parent,
                          nullptr) != ERROR_SUCCESS)
      return 0;
    LSTATUS st = ::RegCreateKeyExA(parent, "Tapedesk", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    ::RegCloseKey(parent);
    if (st != ERROR_SUCCESS) return 0;
  }
  char handle[32];
  CWnd* main = AfxGetMainWnd();
  // Window handles carry 32 significant bits, so the cast loses nothing in a 64-bit process;
  // without a main window the text is "0".
  std::snprintf(handle, sizeof handle, "%lu", (unsigned long)(uintptr_t)(main ? main->GetSafeHwnd() : nullptr));
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  ::RegSetValueExA(key, "Handle", 0, REG_SZ, (const BYTE*)handle, (DWORD)std::strlen(handle) + 1);
  ::RegSetValueExA(key, "Name", 0, REG_SZ, (const BYTE*)path, (DWORD)std::strlen(path) + 1);
  // An empty title leaves the one an earlier caller wrote.
  const bool titled = pszTitle && *pszTitle;
  if (titled) ::RegSetValueExA(key, "Title", 0, REG_SZ, (const BYTE*)pszTitle, (DWORD)std::strlen(pszTitle) + 1);
  ::RegCloseKey(key);
  return titled ? 1 : 0;
}
