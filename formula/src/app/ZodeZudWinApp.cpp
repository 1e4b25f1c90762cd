// The library's profile file.
#include "app/ZodeZudWinApp.h"

#include <KqFilePath.h>

namespace {
constexpr int kSettingsFolder = 4;
}

BOOL CZodeZudWinApp::InitInstance() {
  // The application keeps only a pointer to this text, so the string must outlive the call.
  static const CString profile = CKqFilePath::GetPath(kSettingsFolder) + "ZodeZud.INI";
  m_pszProfileName = profile;
  return CWinApp::InitInstance();
}
