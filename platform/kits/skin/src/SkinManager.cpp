// Skin loading that keeps the standard look.
#include "skin/SkinManager.h"


#include <cstdio>
#include <mutex>
#include <set>
#include <string>


namespace {
// Each unreadable skin is told once on stderr, so a user who configured one learns why the
// program looks standard without a line at every start-up step that loads it.
void TellOnce(const std::string& path) {
  static std::mutex mu;
  static std::set<std::string> told;
  std::lock_guard<std::mutex> lock(mu);
  if (told.insert(path).second)
    fprintf(stderr, "skin: %s is in a skin format this system cannot read; the standard look stays\n", path.c_str());
}
}  // namespace

BOOL CXTPSkinManager::LoadSkin(LPCTSTR lpszResourcePath, LPCTSTR lpszIniFileName) {
  (void)lpszIniFileName;  // names a section set inside the skin file, which is not read
  if (!lpszResourcePath || !*lpszResourcePath) return TRUE;
  DWORD attrs = ::GetFileAttributesA(lpszResourcePath);
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  TellOnce(lpszResourcePath);
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

CXTPSkinManager* XTPSkinManager() {
  static CXTPSkinManager manager;
  return &manager;
}
