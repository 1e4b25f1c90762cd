/*
 * Works out the program folder once, keeps it in the single AppContext and builds the other folder
 * paths on top of it. GetUserDataDir calls GetAppDir, which calls GetModulePath, so a parent
 * folder is made before its child.
 */
#include "app/AppContext.h"

#include <windows.h>

#include "dealboard/core/desk_host.h"

char g_szModuleTitle[260];

AppContext& GetAppContext() {
  static AppContext context;
  return context;
}

int AppContext::LoginState() { return dealboard::LoginState(); }
void AppContext::SetLoginState(int state) { dealboard::SetLoginState(state); }

CString& ProductName() {
  static CString name("现货交易平台");
  return name;
}

CString GetModulePath() {
  AppContext& c = GetAppContext();
  // The empty folder text marks the lookup as not done yet.
  if (c.m_strModuleDir.IsEmpty()) {
    char path[MAX_PATH * 4] = {};
    DWORD n = ::GetModuleFileName(nullptr, path, sizeof path);
    CString full(path, (int)n);
    // The later of the two separators ends the folder: "C:\desk/a.exe" gives "C:\desk" and
    // "a.exe".
    int cut = std::max(full.ReverseFind('\\'), full.ReverseFind('/'));
    c.m_strModuleDir = cut >= 0 ? full.Left(cut) : CString();
    c.m_strModuleName = cut >= 0 ? full.Mid(cut + 1) : full;
  }
  return c.m_strModuleDir;
}

namespace {

CString Made(const CString& folder) {
  // CreateDirectory makes a single level, so the parent must exist already.
  if (::GetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES) ::CreateDirectory(folder, nullptr);
  return folder;
}

}  // namespace

CString GetAppDir(int n) {
  static const char* const kFolders[] = {"tData", "tSetting", "tStyles", "Setting", "tUserData", "tSounds"};
  CString dir = GetModulePath() + "/";
  if (n >= 1 && n <= 6) dir += CString(kFolders[n - 1]) + "/";
  return Made(dir);
}

CString GetUserDataDir() { return Made(GetAppDir(5) + GetAppContext().m_strUserName + "/"); }
