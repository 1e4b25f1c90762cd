// CWinApp, the message loop of application and UI threads, module state and the
// resource chain, and the framework's message boxes.
#pragma once

#include "afx/winthread.h"
#include "afx/wnd.h"

class CDocManager;
class CDocTemplate;
class CDocument;
class CCommandLineInfo;
class CRecentFileList;
class CCmdUI;

// The module whose resources and instance handle the framework uses. Programs have one;
// a library that shows its own dialogs switches to its own with AFX_MANAGE_STATE.
struct AFX_MODULE_STATE {
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  class CWinApp* m_pCurrentWinApp = nullptr;
  LPCTSTR m_lpszCurrentAppName = nullptr;
};

AFX_MODULE_STATE* AfxGetModuleState();
AFX_MODULE_STATE* AfxGetAppModuleState();
// Makes pState the calling thread's module state; returns the previous one.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pState);

namespace kr::afx {
// The module (program or shared object) that holds the code at address.
HINSTANCE ModuleOfAddress(const void* address);
// AFX_MANAGE_STATE: the module state for the rest of the scope.
class ModuleStateScope {
 public:
  explicit ModuleStateScope(AFX_MODULE_STATE* state) : m_prev(AfxSetModuleState(state)) {}
  ~ModuleStateScope() { AfxSetModuleState(m_prev); }
  ModuleStateScope(const ModuleStateScope&) = delete;
  ModuleStateScope& operator=(const ModuleStateScope&) = delete;

 private:
  AFX_MODULE_STATE* m_prev;
};
// The message loop of a thread: idle work while the queue is empty, PreTranslateMessage,
// dispatch; ends with WM_QUIT and returns the thread's ExitInstance().
int RunThreadLoop(CWinThread* thread);
// What the loops do with a message before it is dispatched: thread messages go to the
// application's map, window messages through PreTranslateMessage from the target window
// up to its top-level window. True when the message was handled.
bool PreTranslate(MSG& msg);
// Idle work of a thread without an application object: command-UI updates of its main
// window (lCount 0) and freeing temporary objects. Returns TRUE while more work is left.
BOOL DefaultIdle(CWinThread* thread, LONG lCount);
// The rule of IsIdleMessage: paints, the caret's timer and mouse moves that do not move
// leave idle work stopped.
BOOL IsIdleMessageRule(const MSG* pMsg);
}  // namespace kr::afx

// One message of the calling thread's loop, through its thread object's PumpMessage when it
// has one; FALSE when it took WM_QUIT (a loop that is not the outermost posts it again).
// The message taken is AfxGetThreadState()->m_msgCur.
BOOL AfxPumpMessage();

namespace kr::afx {
// The module of the code at address once the module table knows it. False for a shared
// object that is still loading, or that was linked in and never loaded by name; *out is
// then left alone.
bool KnownModuleOfAddress(const void* address, HINSTANCE* out);
}  // namespace kr::afx

// Each shared object (and the program) has its own static module state: the resources of
// the object that calls this. Internal linkage keeps one per object. A library's state is
// often made while the library loads, before its handle exists; until the handle is
// known the state stands for the program and is looked up again on each call.
static inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static const char anchor = 0;
  static AFX_MODULE_STATE state = [] {
    AFX_MODULE_STATE s;
    s.m_hCurrentInstanceHandle = kr::afx::ModuleOfAddress(&anchor);
    s.m_hCurrentResourceHandle = s.m_hCurrentInstanceHandle;
    s.m_pCurrentWinApp = AfxGetAppModuleState()->m_pCurrentWinApp;
    return s;
  }();
  static bool known = false;
  HINSTANCE h = nullptr;
  if (!known && kr::afx::KnownModuleOfAddress(&anchor, &h)) {
    known = true;
    // A resource handle someone set on purpose stays.
    if (state.m_hCurrentResourceHandle == state.m_hCurrentInstanceHandle) state.m_hCurrentResourceHandle = h;
    state.m_hCurrentInstanceHandle = h;
  }
  return &state;
}
#define KR_AFX_CONCAT2(a, b) a##b
#define KR_AFX_CONCAT(a, b) KR_AFX_CONCAT2(a, b)
#define AFX_MANAGE_STATE(p) kr::afx::ModuleStateScope KR_AFX_CONCAT(kr_manage_state_, __LINE__)(p)

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// The module that has the resource: the current resource module, then the program, then
// every library added with kr::afx::AddResourceLibrary (the resource chain).
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
namespace kr::afx {
void AddResourceLibrary(HINSTANCE hInstance);
void RemoveResourceLibrary(HINSTANCE hInstance);
}  // namespace kr::afx

class CWinApp : public CWinThread, public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  // CWinThread and CCmdTarget both come from CObject: the application answers as one.
  BOOL IsKindOf(const CRuntimeClass* pClass) const { return CWinThread::IsKindOf(pClass); }

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszHelpFilePath = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  HINSTANCE m_hInstance = nullptr;
  HINSTANCE m_hPrevInstance = nullptr;
  CDocManager* m_pDocManager = nullptr;

  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  int Run() override;
  int ExitInstance() override;
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  BOOL PumpMessage() override;
  BOOL IsIdleMessage(MSG* pMsg) override;
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  virtual BOOL SaveAllModified();
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  void CloseAllDocuments(BOOL bEndSession);
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnAppExit();

  // The shell side (afx/app_shell.h): the command line of the program parsed word by word
  // into rCmdInfo, then the step that opens, prints or starts what it asks for; FALSE ends
  // start-up.
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  virtual BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
  // The recent-file list of nMaxMRU entries (0: none) read from the profile; written back
  // by ExitInstance.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  // The printer set-up dialog; the choice stays with the application for later jobs.
  afx_msg void OnFilePrintSetup();
  CRecentFileList* m_pRecentFileList = nullptr;
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;

  // The profile: "<exe name>.INI" in the user configuration folder, or after
  // SetRegistryKey the registry key Software\<key>\<profile name>.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  // *ppData is new BYTE[*pBytes] (the caller deletes it) or NULL when there is none.
  BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

  HICON LoadIcon(LPCTSTR lpszResourceName) const;
  HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
  HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
  HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
  HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
  HCURSOR LoadOEMCursor(UINT nIDCursor) const { return LoadStandardCursor(MAKEINTRESOURCE(nIDCursor)); }

  // Used by AfxWinInit: the command line and instance of the program.
  void KrSetCommandLine(LPCTSTR lpszCmdLine);
  void KrInitNames(LPCTSTR lpszExeName);

  DECLARE_MESSAGE_MAP()

 private:
  HKEY KrSectionKey(LPCTSTR lpszSection, bool create);
  CString m_krAppName, m_krExeName, m_krProfileName, m_krRegistryKey, m_krCmdLine;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
LPCTSTR AfxGetAppName();
// Runs the application object as a program does: AfxWinInit, InitApplication,
// InitInstance, Run (or ExitInstance when InitInstance fails).
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
namespace kr::afx {
// The document side of CWinApp, weak until documents are linked in: TRUE / NULL.
BOOL SaveAllDocuments(CWinApp* app);
CDocument* OpenDocument(CWinApp* app, LPCTSTR lpszFileName);
// AfxWinMain with the command line made from argv[1..] (quoted where they hold spaces).
int RunApplication(int argc, char** argv);
}  // namespace kr::afx
void AfxPostQuitMessage(int nExitCode);
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
