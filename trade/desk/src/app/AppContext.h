// The trading client's process-wide context: the program's folder and file, the logged-in
// user, the start-up settings many views read, and the folders under the program folder.
#pragma once

#include <afx.h>

#include <set>

struct AppContext {
  CString m_strModuleDir;   // no trailing separator
  CString m_strModuleName;  // name and extension
  CString m_strUserName;    // empty while nobody is logged in
  CString m_strPasswordHash;
  BYTE m_bFirstLogin = 0;
  BYTE m_bBalanceIncludeDp = 0;
  BYTE m_bMarginIncludeDp = 0;
  BYTE m_bShowInterest = 1;
  BYTE m_bCheckNegative = 0;
  BYTE m_bUseJwPassword = 0;
  int m_bMmMode = 0;
  int m_nSwapPrice = 0;
  std::set<unsigned> m_setStateFilter;

  // The trading core keeps the login state (0 logged out, 1 logging in, 2 logged in).
  static int LoginState();
  static void SetLoginState(int state);
};

AppContext& GetAppContext();

// The program folder; fills m_strModuleDir and m_strModuleName on the first call.
CString GetModulePath();
// Folder n of the program folder, with its separator, made (one level) when missing:
// 1 tData, 2 tSetting, 3 tStyles, 4 Setting, 5 tUserData, 6 tSounds, any other the
// program folder itself.
CString GetAppDir(int n);
// The logged-in user's folder under tUserData, with its separator, made when missing.
CString GetUserDataDir();

// Window title, tray tip and the default caption of boxes ("现货交易平台" unless
// configured).
CString& ProductName();
// The program's file name, at most 259 characters: caption of the crash boxes and the dump
// files' prefix.
extern char g_szModuleTitle[260];
