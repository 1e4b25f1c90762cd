// The base application: the profile every module shares, the base start-up, the guarded
// message loop, the F12 filter and the end-of-program settings.
#include "app/KqControlApp.h"

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "Log.h"
#include "app/command_ids.h"
#include "app/bindings/AssetlibApi.h"
#include "app/shell_links.h"
#include "PublicData.h"
#include "settings/TemplateFile.h"
#include "standins/ShellStandIns.h"

namespace kr::quote {

bool g_bProgramClosing = false;
// Until the base start-up has read the mode there is nothing of the user's to keep, and
// the profile is not yet the installation's.
static bool g_bAdjustModeRead = false;

AdjustStyles StylesOfAdjustMode(int mode) {
  if (mode == -1) return {0x40000, 0x80000, 0x20000, 0x40000};
  if (mode == 1) return {0x40000 | 0x80000, 0, 0x40000, 0x20000};
  return {0, 0x40000 | 0x80000, 0, 0x20000 | 0x40000};
}

int AdjustModeOfSourceStyles(DWORD sourceStyles) {
  if (sourceStyles & 0x20000) return -1;
  if (sourceStyles & 0x40000) return 1;
  return 0;
}

void SaveExitSettings() {
  if (!g_bAdjustModeRead) return;
  CKqDataSource* source = GetZetPublicData()->GetDataSource();
  int mode = AdjustModeOfSourceStyles(source ? source->IsStyle(0xFFFFFFFF) : 0);
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt("system", "除权设置", mode);
  } else if (!g_strProfile.IsEmpty()) {
    CString v;
    v.Format("%d", mode);
    WritePrivateProfileStringA("system", "除权设置", v, g_strProfile);
  }
  // Log lines reach their files as they are written: nothing is left to flush here.
}

}  // namespace kr::quote

using namespace kr::quote;

BEGIN_MESSAGE_MAP(CKqControlApp, CWinApp)
END_MESSAGE_MAP()

CKqControlApp::CKqControlApp() {}
CKqControlApp::~CKqControlApp() {}

BOOL CKqControlApp::InitInstance() {
  CString setting = CKqFilePath::GetPath(4);
  // The framework keeps a pointer, so the copy lives in the application.
  g_strProfile = setting + "Orchidra.ini";
  m_strProfileCopy = g_strProfile;
  m_pszProfileName = m_strProfileCopy;

  m_strStateFile = setting + "Orchi.UIstate";
  m_strProduct = "Orchidra";

  RunAssetLibrary();

  CPublicData* pub = GetZetPublicData();
  pub->Init();
  pub->ReReadWindowStyle();

  // The window style's colour and font schemes over the built-in look.
  TemplateFile::LoadColorScheme("", "", 3, nullptr);
  LoadKeyTemplate("");

  int mode = (int)GetProfileInt("system", "除权设置", 0);
  AdjustStyles st = StylesOfAdjustMode(mode);
  pub->RemoveStyle(st.chartRemove);
  pub->AddStyle(st.chartAdd);
  if (CKqDataSource* source = pub->GetDataSource()) {
    source->RemoveStyle(st.sourceRemove);
    source->AddStyle(st.sourceAdd);
  }
  g_bAdjustModeRead = true;
  return TRUE;
}

int CKqControlApp::Run() {
  try {
    return CWinApp::Run();
  } catch (...) {
    if (!g_bProgramClosing) {
      CString text;
      text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "ZetControl", 551,
                  "CKqControlApp::Run()!");
      CKqTools::WriteError(text);
    }
  }
  return 0;
}

BOOL CKqControlApp::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_F12) return TRUE;
  return CWinApp::PreTranslateMessage(pMsg);
}

int CKqControlApp::ExitInstance() {
  ReleaseResourceLibraries();
  ReleaseXPStyleHooks();
  SaveExitSettings();
  return CWinApp::ExitInstance();
}

BOOL CKqControlApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  if (rCmdInfo.m_nShellCommand != CCommandLineInfo::FileNew) return CWinApp::ProcessShellCommand(rCmdInfo);
  if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
  if (!m_pMainWnd) {
    WriteProfileString("System", "LastOpenDoc", nullptr);
    OnFileNew();
    if (!m_pMainWnd) return FALSE;
  }
  return TRUE;
}

void CKqControlApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (!m_pDocManager) m_pDocManager = new CKqDocManager;
  if (pTemplate) m_pDocManager->AddDocTemplate(pTemplate);
}
