// The library's application object, created and started when the library loads and run
// down when it unloads.
#include "CommModule.h"

#include <afxsock.h>
#include <kr/gbk.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CommApi.h"
#include "KqFilePath.h"
#include "LoginRecords.h"
#include "WriteReadStandardConfig.h"
#include "kr/gbk.h"

CCommunicationDllApp::CCommunicationDllApp() : CWinApp("Commlink") {
  // The application module state belongs to the program; this library's object is the
  // application of its own module state only.
  AfxGetAppModuleState()->m_pCurrentWinApp = AfxGetApp();
  CommModuleState()->m_pCurrentWinApp = this;
}

CCommunicationDllApp::~CCommunicationDllApp() {
  if (CommModuleState()->m_pCurrentWinApp == this) CommModuleState()->m_pCurrentWinApp = nullptr;
}

BOOL CCommunicationDllApp::InitInstance() {
  InitCommonControls();
  if (!AfxSocketInit()) return FALSE;
  // Every local time of the process is exchange time, whatever the machine is set to.
  setenv("TZ", "CST-8", 1);
  tzset();

  memset(&m_info, 0, sizeof m_info);
  CString folder = CKqFilePath::GetPath(4);
  SetProfilePath(folder + "Communication.ini");
  m_strClientProfile = folder + "Orchidra.ini";
  LoadSettings();
  m_bStarted = CWinApp::InitInstance();
  return m_bStarted;
}

int CCommunicationDllApp::ExitInstance() {
  CommGetCommunication().ReleaseAll();
  UnloadRasDll();
  m_bStarted = FALSE;
  return CWinApp::ExitInstance();
}

CString CCommunicationDllApp::GetProfileName() { return m_strCommProfile; }

void CCommunicationDllApp::SetProfilePath(LPCSTR pszPath) {
  if (!pszPath || !*pszPath) return;
  m_strCommProfile = pszPath;
  m_strProfileName = m_strCommProfile;
  m_pszProfileName = m_strCommProfile;
}

int CCommunicationDllApp::ReloadSharedInfo() { return GetCommonalityInfo(m_info, m_strCommProfile); }

void CCommunicationDllApp::LoadSettings() {
  ReloadSharedInfo();

  int nForwarding = 0;
  if (!CWriteReadStandardConfig::ReadConfigInt(kCommForwardingName, kCommForwardingName, nForwarding,
                                               m_strClientProfile))
    nForwarding = 0;
  m_nForwarding = nForwarding;

  CommLoginSettings login;
  CString value;
  if (CWriteReadStandardConfig::ReadConfigString(kCommLoginSection, kCommLoginTokenKey, value, m_strCommProfile))
    login.strAccessToken = value;
  if (CWriteReadStandardConfig::ReadConfigString(kCommLoginSection, kCommLoginPasswordKey, value, m_strCommProfile))
    login.strFixedPassword = value;
  if (CWriteReadStandardConfig::ReadConfigString(kCommLoginSection, kCommLoginAccountKey, value, m_strCommProfile))
    login.strAccount = value;
  login.bForwarding = m_nForwarding != 0;
  CommSetLoginSettings(login);
}

void DDX_TextBuffer(CDataExchange* pDX, int nIDC, char* pBuffer, int nSize) {
  if (!pDX || !pBuffer || nSize < 1) return;
  HWND hCtrl = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    CString text(pBuffer, (int)strnlen(pBuffer, (size_t)nSize));
    SetWindowTextA(hCtrl, text);
    return;
  }
  int nLength = GetWindowTextLengthA(hCtrl);
  CString text;
  if (nLength > 0) {
    GetWindowTextA(hCtrl, text.GetBuffer(nLength + 1), nLength + 1);
    text.ReleaseBuffer();
  }
  int n = std::min(text.GetLength(), nSize);
  // A field that cannot take a double-byte character whole ends before it.
  for (int i = 0; i < n; ++i)
    if (kr::IsGbkLead((BYTE)text[i])) {
      if (i + 1 >= n) n = i;
      ++i;
    }
  memcpy(pBuffer, (LPCSTR)text, (size_t)n);
  if (n < nSize) pBuffer[n] = '\0';
}

// ---- load and unload ---------------------------------------------------------------------

AFX_MODULE_STATE* CommModuleState() { return AfxGetStaticModuleState(); }

CCommunicationDllApp& CommGetApp() {
  static CCommunicationDllApp app;
  return app;
}

namespace {
// Constructed when the library loads, after the objects it starts (so destroyed before
// them): the communication object first, since the application's exit releases its
// connections.
struct ModuleStart {
  ModuleStart() {
    CommGetNotifyMessage();
    CommGetCommunication();
    CommGetApp().InitInstance();
  }
  ~ModuleStart() {
    if (CommGetApp().IsStarted()) CommGetApp().ExitInstance();
  }
} g_moduleStart;
}  // namespace
