/*
 * Brings the application up in a fixed order, watches its input while it runs and takes it down at
 * the end. The module name is found first, because the crash handler's boxes and the folder paths
 * depend on it. The stores are opened before the single-instance check and the settings that read
 * them, and the settings are in place before the document template creates the frame. A FALSE from
 * InitInstance ends the start before the message loop.
 */
#include "app/DealboardApp.h"

#include <commctrl.h>

#include <cstdlib>

#include "app/AppContext.h"
#include "app/CrashDump.h"
#include "app/DealboardDoc.h"
#include "app/IdleLock.h"
#include "app/StartupSettings.h"
#include "app/resource.h"
#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dialogs/AboutDlg.h"
#include "directui/PaintManagerUI.h"
#include "frame/MainFrame.h"
#include "frame/QuoteLink.h"
#include "google/protobuf/stubs/common.h"
#include "skin/SkinManager.h"
#include "views/DealboardView.h"

BEGIN_MESSAGE_MAP(CDealboardApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, &CDealboardApp::OnAppAbout)
  // The menu's 退出: the frame's close, with its question.
  ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
  ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CDealboardApp::CDealboardApp() = default;

// Blanks in front are skipped and the number ends at the first non-digit: " 1234 x" gives handle
// 1234, "x 1234" gives null.
HWND PeerWindowOfCommandLine(LPCSTR commandLine) {
  if (!commandLine) return nullptr;
  while (*commandLine == ' ' || *commandLine == '\t') ++commandLine;
  // Without this test strtoul would also accept a sign, so "-5" would turn into a huge handle
  // value.
  if (*commandLine < '0' || *commandLine > '9') return nullptr;
  return (HWND)(uintptr_t)std::strtoul(commandLine, nullptr, 10);
}

BOOL CDealboardApp::InitInstance() {
  // 1
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&icc);
  CWinApp::InitInstance();
  // 2
  GetModulePath();
  // Copies at most 259 characters and the terminator. It has to precede InstallCrashHandler, which
  // uses the title for its boxes.
  lstrcpyn(g_szModuleTitle, GetAppContext().m_strModuleName, sizeof g_szModuleTitle);
  // 3
  InstallCrashHandler(TRUE);
  // 4
  AfxEnableControlContainer();
  AfxInitRichEdit2();
  // 5
  g_hPeerWnd = PeerWindowOfCommandLine(m_lpCmdLine);
  // 6
  dealboard::ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db"));
  dealboard::CustomStore().Open((LPCSTR)(GetAppDir(0) + "tCustom.db"));
  // 7
  DuiLib::CPaintManagerUI::SetInstance(m_hInstance);
  DuiLib::CPaintManagerUI::SetResourceZip(GetAppDir(2) + "DuiRes.res");
  DuiLib::CPaintManagerUI::SetDefaultAttrFile(GetAppDir(2) + "DefualtDuiAttr.ini");
  // 9 (the web address of step 8 is read with the other settings below: nothing uses it
  // before the frame exists)
  dealboard::CProfileDB& config = dealboard::ConfigStore();
  if (SingletonWanted(config)) {
    // The event serves only as a named mark that an instance exists. The handle stays open in the
    // member, since Windows drops the name with its last handle.
    m_hSingleInstance = ::CreateEvent(nullptr, TRUE, TRUE, SingleInstanceEventName(config));
    // CreateEvent also returns a valid handle when the name exists already, so only the error code
    // tells the two cases apart; it must be read before another call changes it.
    if (m_hSingleInstance && ::GetLastError() == ERROR_ALREADY_EXISTS) {
      ::MessageBox(nullptr, "交易客户端已经在运行", "交易客户端", MB_OK | MB_ICONINFORMATION);
      ::CloseHandle(m_hSingleInstance);
      m_hSingleInstance = nullptr;
      return FALSE;
    }
  }
  // 8, 10 - 15
  ReadStartupSettings(config, dealboard::CustomStore());
  // 16
  XTPSkinManager()->SetApplyOptions(xtpSkinApplyMetrics | xtpSkinApplyFrame | xtpSkinApplyColors |
                                    xtpSkinApplyMenus);
  CString theme = config.GetValue(dealboard::PROFILE_CFG, "UI", "Theme", "Office2010.cjstyles").c_str();
  CString themecfg = config.GetValue(dealboard::PROFILE_CFG, "UI", "themecfg", "").c_str();
  XTPSkinManager()->LoadSkin(GetAppDir(3) + theme, themecfg);
  // 17
  auto* docTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDealboardDoc), RUNTIME_CLASS(CMainFrame),
                                             RUNTIME_CLASS(CDealboardView));
  AddDocTemplate(docTemplate);
  // 18: always a new document, whatever the command line says.
  CCommandLineInfo cmdInfo;
  // The default command info means "new file", which creates document, frame and view through the
  // template; m_pMainWnd below relies on that.
  if (!ProcessShellCommand(cmdInfo)) return FALSE;
  // 19
  m_pMainWnd->ShowWindow(SW_SHOW);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}

int CDealboardApp::ExitInstance() {
  // A quit from the market-data client ends the loop with the frame still there: it is
  // taken down as a closed one would be.
  if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
    // The logging-off flag is set and the sender stopped while the frame still exists; destroying
    // the window comes last.
    dealboard::SetLoggingOff(true);
    dealboard::TcpClient::Instance().StopSender();
    m_pMainWnd->DestroyWindow();
  }
  // No protobuf message may be used after this call.
  google::protobuf::ShutdownProtobufLibrary();
  CWinApp::ExitInstance();
  // The exit code is 0 whatever the base class returns.
  return 0;
}

BOOL CDealboardApp::PreTranslateMessage(MSG* pMsg) {
  // Runs ahead of the base class, which may consume the message. The input itself is passed on
  // even when it triggers the lock.
  IdleLockInput(*pMsg, m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, NowSeconds());
  return CWinApp::PreTranslateMessage(pMsg);
}

void CDealboardApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}
