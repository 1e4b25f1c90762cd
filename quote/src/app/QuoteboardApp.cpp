// Start-up in its nineteen steps, the application commands, and the page look-up the
// rest of the program opens pages through.
#include "app/QuoteboardApp.h"
#include "app/program_statics.h"

#include <afxsock.h>
#include <evalcore/FormulaCalc.h>
#include <kr/paths.h>

#include "ConfigHelper.h"
#include "UIConfigKeys.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "Log.h"
#include "MenucaseManager.h"
#include "app/Quoteboard_res.h"
#include "app/command_ids.h"
#include "app/page_templates.h"
#include "html/manview/KqHtmlManView.h"
#include "app/bindings/StackViewer.h"
#include "app/crash/CrashDump.h"
#include "app/process/ProcessList.h"
#include "app/shell_links.h"
#include "frame/ChildFrame.h"
#include "frame/MainFrame.h"
#include "pages/document/KqDocManager.h"
#include "pages/ViewCutPage.h"
#include "settings/ClientRegistration.h"
#include "settings/ProcessHelper.h"
#include "settings/keys/ShortKeyMap.h"
#include "dui/base/BaseWindowImpl.h"
#include "dui/windows/DuiDialogAbout.h"
#include "frame/services/MarketMenus.h"
#include "standins/ShellStandIns.h"
#include "dialogs/about/DlgAbout.h"
#include "tables/window_classes.h"

using namespace kr::quote;

BEGIN_MESSAGE_MAP(CQuoteboardApp, CKqControlApp)
  ON_COMMAND(ID_FILE_NEW, &CQuoteboardApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, &CQuoteboardApp::OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, &CQuoteboardApp::OnFilePrintSetup)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CQuoteboardApp::OnOpenRecentFile)
  ON_COMMAND(ID_APP_EXIT, &CQuoteboardApp::OnAppExit)
  ON_COMMAND(ID_APP_ABOUT, &CQuoteboardApp::OnAppAbout)
  ON_COMMAND(ID_QUOTE_WINDOW_NEW, &CQuoteboardApp::OnWindowNew)
END_MESSAGE_MAP()

CQuoteboardApp::CQuoteboardApp() {}

CString CQuoteboardApp::GetProfileName() {
  static CString name = CKqFilePath::GetPath(4) + "Communication.ini";
  return name;
}

CString CQuoteboardApp::InstallationIdentifier(const CString& uiConfig) {
  CString id = UIConfigText(UIKey::EnvGUID, uiConfig);
  if (!id.IsEmpty()) return id;
  // Without an identifier of its own an installation is known by its folder: two
  // installations of one user run side by side.
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : kr::ProgramFolder()) hash = (hash ^ c) * 1099511628211ull;
  id.Format("%016llx", (unsigned long long)hash);
  return id;
}

bool CQuoteboardApp::CheckSingleInstance(const CString& uiConfig) {
  if (UIConfigInt(UIKey::ModeMultiTrader, uiConfig) != 0) return true;
  CString name = "ZE_VORAZEVEDUZ" + InstallationIdentifier(uiConfig);
  // Held, never closed: the event marks this installation as running until the end.
  HANDLE event = ::CreateEventA(nullptr, TRUE, TRUE, name);
  if (event && ::GetLastError() == ERROR_ALREADY_EXISTS) {
    // The running copy of this installation comes forward; the box only when there is no
    // window of it to show.
    DWORD running = CProcessHelper().FindOtherProcessByName(kr::quote::OwnProgramPath());
    if (running == 0 || !CProcessMgr().ActivateProcessWindow(running))
      ::MessageBoxA(nullptr, "行情客户端已经在运行", "行情客户端", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  return true;
}

void CQuoteboardApp::PrepareDirectUi() {
  kr::quote::PrepareDirectUiLayer(m_hInstance, ConfigHelper::singleton().getResourceMode(),
                                  CKqFilePath::GetPath(4) + "DefualtDuiAttr.ini");
  kr::quote::dui::FillCommandNameTable();
  kr::quote::BuildCaptionMenus();
}

void CQuoteboardApp::EndOlderCopy() {
  DWORD pid = CProcessHelper().FindOtherProcessByName(kr::quote::OwnProgramPath());
  if (!pid) return;
  // The older copy closes itself first, so that it keeps its settings; only one that
  // does not end in time is terminated.
  HWND target = nullptr;
  for (HWND h = ::FindWindowExA(nullptr, nullptr, CMainFrame::kClassName, nullptr); h;
       h = ::FindWindowExA(nullptr, h, CMainFrame::kClassName, nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == pid) {
      target = h;
      break;
    }
  }
  HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  if (target) ::PostMessageA(target, g_msgDirectExit, 1, 0);
  if (process) {
    bool ended = target && ::WaitForSingleObject(process, 5000) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    if (ended) return;
  }
  ForceExit(pid);
}

BOOL CQuoteboardApp::InitInstance() {
  // 1
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  ConfigHelper::singleton().loadConfig(ui);
  // 2
  if (!CheckSingleInstance(ui)) return FALSE;
  // 3
  if (::GetPrivateProfileIntA("Debug", "Enable", 0, CKqFilePath::GetTestConfig()) != 0)
    Log::init(CKqTools::ZetGetCurrentExeBasePath() + "hq.prop");
  Log::info("客户端已经启动……");
  // 4
  AfxEnableControlContainer();
  AfxSocketInit();
  AfxInitRichEdit2();
  // 5
  if (LoadStackViewer()) {
    Log::info("Tracelens已经加载成功……");
  } else {
    InstallCrashHandler(CKqTools::GetCurrentExeFileName(), TRUE);
    Log::info("CrashDumper已经启动……");
  }
  // 6
  g_ShortKeyMap.Load("");
  // 7
  PrepareDirectUi();
  // 8
  if (!g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll")) {
    Log::debug("资源库加载失败");
    return FALSE;
  }
  // 9
  CString skin = UIConfigText(UIKey::SkinSkinFile, ui), cfg = UIConfigText(UIKey::SkinCfgFile, ui);
  kr::quote::ApplySkin(CKqFilePath::GetPath(26) + skin, cfg);
  Log::info("加载皮肤文件%s - %s……", (LPCSTR)skin, (LPCSTR)cfg);
  // 10
  EndOlderCopy();
  // Saves of a client that was killed before they completed leave their temporary files.
  kr::RemoveStaleTemporaryFiles(kr::ProgramFolder());
  // 11
  CKqTools::ZetInitBasePath();
  // 12
  if (!CKqControlApp::InitInstance()) return FALSE;
  // 13
  AfxEnableControlContainer();
  AfxSocketInit();
  // The program's own window classes, before any window that may hold one of them.
  RegisterQuoteWindowClasses();
  kr::quote::statics::BuildProgramStatics();
  // 14
  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, 0x00CF8000, nullptr, nullptr)) {
    delete frame;
    return FALSE;
  }
  m_pMainWnd = frame;
  // 15
  RegisterPageTemplates();
  // 16
  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  if (!ProcessShellCommand(cmdInfo)) return FALSE;
  // 17
  frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  frame->UpdateWindow();
  // 18
  CString title;
  frame->GetWindowText(title);
  WriteClientRegistration(title);
  // 19
  return TRUE;
}

void CQuoteboardApp::RegisterPageTemplates() {
  int count = 0;
  const PageTemplateRow* rows = PageTemplateRows(&count);
  for (int i = 0; i < count; ++i) {
    auto* t = new CKqMultiDocTemplate(IDR_QUOTEBOARD_PAGE, RUNTIME_CLASS(CQuoteboardDoc), rows[i].frameClass ? rows[i].frameClass : RUNTIME_CLASS(CChildFrame),
                                      rows[i].viewClass);
    AddDocTemplate(t);
    GetKqDocManager()->RegisterTemplateType(rows[i].pageType, t);
    if (rows[i].pageType == kDefaultPageType) m_pDefaultTemplate = t;
  }
  // The information page browses in a browser page of its own.
  kr::quote::html::InstallInfoPageBrowser();
}

int CQuoteboardApp::ExitInstance() {
  // A selection still running would report to windows that are gone.
  CFormulaCalc::EndRuns();
  SaveExitSettings();
  kr::quote::statics::DestroyProgramStatics();
  EndOwnProcess();
  return CKqControlApp::ExitInstance();
}

void CQuoteboardApp::OnFileNew() {
  WriteProfileString("System", "LastOpenDoc", nullptr);
  if (CKqDocManager* m = GetKqDocManager()) m->OnFileNew();
}

void CQuoteboardApp::OnFileOpen() { CWinApp::OnFileOpen(); }

void CQuoteboardApp::OnFilePrintSetup() { CWinApp::OnFilePrintSetup(); }

BOOL CQuoteboardApp::OnOpenRecentFile(UINT nID) { return CWinApp::OnOpenRecentFile(nID); }

void CQuoteboardApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CQuoteboardApp::OnAppAbout() {
  if (UIConfigInt(UIKey::EnvNewAboutUI) == 0) {
    CDlgAbout dlg(m_pMainWnd);
    dlg.DoModal();
  } else {
    kr::quote::dui::ShowAboutDialog();
  }
}

void CQuoteboardApp::OnWindowNew() {
  CKqMultiDocTemplate* t = m_pDefaultTemplate;
  CDocument* doc = t ? t->CreateNewDocument() : nullptr;
  CFrameWnd* frame = doc ? t->CreateNewFrame(doc, nullptr) : nullptr;
  if (!frame) {
    delete doc;
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  t->SetDefaultTitle(doc);
  if (!doc->OnNewDocument()) {
    // The frame takes the document with its last view.
    frame->DestroyWindow();
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  t->InitialUpdateFrame(frame, doc, TRUE);
}

CFrameWnd* OpenPageFrame(int nPageType, int bCreate, KqCurKeyInfo* pKey, int* pCommand, long) {
  // A library's dialog asks for pages under its own module state, whose application object
  // is not the client's: the pages are the program's.
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  try {
    auto* app = dynamic_cast<CKqControlApp*>(AfxGetApp());
    CKqDocManager* m = app ? app->GetKqDocManager() : nullptr;
    if (!m) return nullptr;
    CFrameWnd* f = m->OpenPageByType(nPageType, bCreate, pKey, pCommand);
    return f && ::IsWindow(f->GetSafeHwnd()) ? f : nullptr;
  } catch (...) {
    return nullptr;
  }
}

long NotifyLinkedWindowOfStock(CView* pView, int nRequest, StockUserInfo* pStock, long, long, LPCSTR) {
  if (!pView || !pStock) return 0;
  auto* page = dynamic_cast<CViewCutPage*>(pView);
  return page ? page->SwitchStock(nRequest, pStock, 1) : 0;
}
