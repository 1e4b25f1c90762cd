// CZodeZudWinApp: the library's application object. Its profile is "ZodeZud.INI" in the
// settings folder.
#pragma once

#include <afxwin.h>

class CZodeZudWinApp : public CWinApp {
 public:
  CZodeZudWinApp() = default;
  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override { return CWinApp::PreTranslateMessage(pMsg); }
  int ExitInstance() override { return CWinApp::ExitInstance(); }
};
