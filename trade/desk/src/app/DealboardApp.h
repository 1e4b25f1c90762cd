// The application: start-up in its steps, the end, and the idle detection that locks the
// screen.
#pragma once

#include <afxwin.h>

class CDealboardApp : public CWinApp {
 public:
  CDealboardApp();

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()

 private:
  HANDLE m_hSingleInstance = nullptr;
};

// The peer window of a command line: its first word as a decimal number, null without one.
HWND PeerWindowOfCommandLine(LPCSTR commandLine);
