// CWinApp, thread loops, module state and the resource chain, framework message boxes.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "afx/afxwin_ui.h"
#include "kr/library_start.h"
#include "win/module.h"
#include "kr/ui_internal.h"

// Runs the application object of a program: its creation, start-up, message loops, idle work, exit
// and saved settings, with the module state that decides whose resources are used. Static objects
// register hooks while the program loads, then RunApplication leads through AfxWinMain and
// AfxWinInit to InitInstance and Run, which ends in RunThreadLoop. Applications that libraries
// create are kept in a separate locked map and started through a hook. Resource and string lookups
// share one search order over the current module, the program and an added chain of libraries.
// Names and handles must be set by AfxWinInit before InitInstance runs, since the settings paths
// are built from them.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// Built on first use, because application objects are usually statics whose constructors may run
// before the statics of this file. A program application's constructor touches it too, so at exit
// it outlives that object.
AFX_MODULE_STATE& AppState() {
  static AFX_MODULE_STATE state;
  return state;
}
// Null stands for the program's state, so a new thread starts under that state with no setup.
thread_local AFX_MODULE_STATE* t_state = nullptr;
std::atomic<CWinApp*> g_app{nullptr};

// Application objects that libraries made while they loaded, by the library's link map,
// and whether each has started (its InitInstance ran).
struct LibraryApp {
  CWinApp* app;
  bool started;
};
std::mutex& LibraryAppsLock() {
  static std::mutex m;
  return m;
}
// Allocated once and never freed, so an application destructor that runs late in process exit
// still finds a usable map. Take LibraryAppsLock around each use.
std::map<const void*, LibraryApp>& LibraryApps() {
  static auto* apps = new std::map<const void*, LibraryApp>;
  return *apps;
}
// The link map of the shared object that holds address; null for the program itself.
const void* LibraryOfAddress(const void* address) {
  Dl_info info{};
  struct link_map* map = nullptr;
  // The loader gives the main program an empty l_name, so an empty name, like a failed lookup,
  // yields null and means "not in a library".
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map || !map->l_name ||
      !*map->l_name)
    return nullptr;
  return map;
}

// Runs the InitInstance of the application a library made while it loaded, once its
// statics are all made.
BOOL StartLibraryApp(HMODULE, void* nativeHandle) {
  struct link_map* map = nullptr;
  if (!nativeHandle || dlinfo(nativeHandle, RTLD_DI_LINKMAP, &map) != 0 || !map) return TRUE;
  CWinApp* app = nullptr;
  {
    // The lock covers only the lookup and the flag. InitInstance runs after it is released, since
    // it may call AfxGetApp, which takes the same non-recursive mutex under a library's state.
    std::lock_guard<std::mutex> lock(LibraryAppsLock());
    auto it = LibraryApps().find(map);
    if (it == LibraryApps().end() || it->second.started) return TRUE;
    // Set before InitInstance runs, so a second or nested call for the same library returns TRUE
    // without starting it twice, even if the first start fails.
    it->second.started = true;
    app = it->second.app;
  }
  return app->InitInstance();
}
// The initialiser is run for its side effect: the hook is in place once this file's statics are
// made.
const bool g_startHooked = [] {
  kr::SetLibraryStartHook(&StartLibraryApp);
  return true;
}();

std::mutex& ChainLock() {
  static std::mutex m;
  return m;
}
std::vector<HINSTANCE>& Chain() {
  static std::vector<HINSTANCE> chain;
  return chain;
}

HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

bool HasString(HINSTANCE h, UINT id) {
  // Room for one double-byte character: a cut never splits one, so it would give 0.
  char buf[8];
  // An empty string gives 0 just like a missing one, so the search goes on to the next module in
  // both cases.
  return LoadStringA(h, id, buf, sizeof buf) > 0;
}

bool HasResource(HINSTANCE h, LPCTSTR name, LPCTSTR type) {
  if (FindResourceA(h, name, type)) return true;
  // String tables are asked for by block: ids (block - 1) * 16 to block * 16 - 1.
  if (type == RT_STRING && IS_INTRESOURCE(name) && LOWORD((ULONG_PTR)name) > 0) {
    // Block 3585 covers ids 3584 * 16 = 57344 to 57359. Block 0 was excluded above because
    // subtracting 1 from it would wrap.
    UINT first = (LOWORD((ULONG_PTR)name) - 1u) * 16u;
    for (UINT id = first; id < first + 16; ++id)
      if (HasString(h, id)) return true;
  }
  return false;
}

// Hook behind string loading. The module that holds the block is tried first, but a block spans 16
// ids and may lack this one, so each candidate is then asked for the id itself. Returns false and
// leaves out alone when none has it.
bool LoadStringFromChain(UINT id, CString* out) {
  // Must run before ChainLock is taken below, as AfxFindResourceHandle locks the same mutex. Id
  // 57345 gives block 57345 / 16 + 1 = 3585, the inverse of the range worked out in HasResource.
  HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCE(id / 16 + 1), RT_STRING);
  std::vector<HINSTANCE> order{h, AfxGetResourceHandle(), ProgramInstance()};
  {
    std::lock_guard<std::mutex> lock(ChainLock());
    // Copies the chain so that the loading below runs without the lock. A module may appear twice
    // in the list; that costs a repeated lookup and does not change the result.
    order.insert(order.end(), Chain().begin(), Chain().end());
  }
  for (HINSTANCE m : order) {
    if (!HasString(m, id)) continue;
    std::vector<char> buf(256);
    for (;;) {
      int n = LoadStringA(m, id, buf.data(), (int)buf.size());
      if (n < (int)buf.size() - 1) {
        *out = CString(buf.data(), n);
        return true;
      }
      buf.resize(buf.size() * 2);
    }
  }
  return false;
}

int ReportException(LPCSTR message, UINT nType) { return AfxMessageBox(message, nType ? nType : MB_OK | MB_ICONEXCLAMATION); }

BOOL ThreadPump(CWinThread*) {
  // The message lives in the thread's state rather than in a local, so code running during
  // dispatch can look at the current message. A nested pump on the same thread overwrites it.
  MSG& msg = AfxGetThreadState()->m_msgCur;
  if (!::GetMessageA(&msg, nullptr, 0, 0)) return FALSE;
  if (!kr::afx::PreTranslate(msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return TRUE;
}

BOOL ThreadIsIdle(CWinThread*, tagMSG* msg) { return kr::afx::IsIdleMessageRule(msg); }

// Connects the base library's thread, string and exception code to the versions here. The
// constructor does the work, so the hooks are set during static initialisation, before main.
struct Install {
  Install() {
    kr::SetWinThreadMessageHooks(ThreadPump, ThreadIsIdle);
    kr::SetLoadStringHook(LoadStringFromChain);
    kr::SetExceptionReportHook(ReportException);
    kr::SetWinThreadRunHook(kr::afx::RunThreadLoop);
  }
};
const Install g_install;

}  // namespace

// ---- module state and resources ------------------------------------------------------------

AFX_MODULE_STATE* AfxGetAppModuleState() { return &AppState(); }
AFX_MODULE_STATE* AfxGetModuleState() { return t_state ? t_state : &AppState(); }
// Returns the state that was in force so the caller can put it back with a second call. The change
// affects the calling thread alone. Passing null selects the program's state.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pState) {
  AFX_MODULE_STATE* prev = AfxGetModuleState();
  t_state = pState == &AppState() ? nullptr : pState;
  return prev;
}

namespace kr::afx {
// Falls back to the program's handle whenever the address can't be tied to a registered module.
// Callers that must tell that case apart use KnownModuleOfAddress.
HINSTANCE ModuleOfAddress(const void* address) {
  Dl_info info{};
  struct link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map || !map->l_name ||
      !*map->l_name)
    return GetModuleHandleA(nullptr);
  HINSTANCE h = GetModuleHandleA(map->l_name);
  return h ? h : GetModuleHandleA(nullptr);
}

// Unlike ModuleOfAddress, reports an unknown address as false and leaves out unwritten. An empty
// l_name is still a success here, as it denotes the program itself.
bool KnownModuleOfAddress(const void* address, HINSTANCE* out) {
  Dl_info info{};
  struct link_map* map = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) return false;
  HINSTANCE h = !map->l_name || !*map->l_name ? GetModuleHandleA(nullptr) : GetModuleHandleA(map->l_name);
  if (!h) return false;
  *out = h;
  return true;
}

void AddResourceLibrary(HINSTANCE hInstance) {
  if (!hInstance) return;
  std::lock_guard<std::mutex> lock(ChainLock());
  auto& c = Chain();
  // Each library is held once, so a single RemoveResourceLibrary undoes any number of additions.
  // The order of first addition is the search order.
  if (std::find(c.begin(), c.end(), hInstance) == c.end()) c.push_back(hInstance);
}
void RemoveResourceLibrary(HINSTANCE hInstance) {
  std::lock_guard<std::mutex> lock(ChainLock());
  auto& c = Chain();
  c.erase(std::remove(c.begin(), c.end(), hInstance), c.end());
}
}  // namespace kr::afx

HINSTANCE AfxGetInstanceHandle() {
  AFX_MODULE_STATE* s = AfxGetModuleState();
  return s->m_hCurrentInstanceHandle ? s->m_hCurrentInstanceHandle : ProgramInstance();
}
// Resources come from the handle set explicitly, else from the instance handle, else from the
// program. Setting a null resource handle therefore returns to the module's own resources.
HINSTANCE AfxGetResourceHandle() {
  AFX_MODULE_STATE* s = AfxGetModuleState();
  return s->m_hCurrentResourceHandle ? s->m_hCurrentResourceHandle : AfxGetInstanceHandle();
}
void AfxSetResourceHandle(HINSTANCE hInstResource) { AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource; }

// Searches the resource handle, the instance, the program and then the added libraries, skipping
// handles already tried. The result doesn't prove that the resource exists: when nobody has it,
// the current handle comes back and the caller's own load has to fail.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  HINSTANCE cur = AfxGetResourceHandle();
  if (HasResource(cur, lpszName, lpszType)) return cur;
  HINSTANCE inst = AfxGetInstanceHandle();
  if (inst != cur && HasResource(inst, lpszName, lpszType)) return inst;
  HINSTANCE prog = ProgramInstance();
  if (prog != cur && prog != inst && HasResource(prog, lpszName, lpszType)) return prog;
  {
    // Held while the modules are searched, so nothing reached from HasResource may add or remove a
    // resource library.
    std::lock_guard<std::mutex> lock(ChainLock());
    for (HINSTANCE h : Chain())
      if (HasResource(h, lpszName, lpszType)) return h;
  }
  return cur;
}

// ---- message boxes ---------------------------------------------------------------------------

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  return ::MessageBoxA(nullptr, lpszText, "", nType);
}

namespace kr::afx {
// Text from the resources wins, so a program can replace any of these messages. The built-in texts
// serve when the string is absent or empty, and an unknown id gives an empty string.
CString FrameworkString(UINT nID) {
  CString text;
  if (text.LoadString(nID)) return text;
  switch (nID) {
    case AFX_IDS_OPENFILE: return "打开";
    case AFX_IDS_SAVEFILE: return "另存为";
    case AFX_IDS_UNTITLED: return "无标题";
    case AFX_IDP_FAILED_TO_OPEN_DOC: return "无法打开文档。";
    case AFX_IDP_FAILED_TO_CREATE_DOC: return "无法创建空文档。";
    case AFX_IDP_FAILED_TO_SAVE_DOC: return "无法保存文档。";
    case AFX_IDP_COMMAND_FAILURE: return "命令执行失败。";
    default: return "";
  }
}
}  // namespace kr::afx

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text = kr::afx::FrameworkString(nIDPrompt);
  // With no text to show, the box displays the id in decimal, so the user still sees something
  // that can be looked up.
  if (text.IsEmpty()) text.Format("%u", nIDPrompt);
  // The default help id of -1 means "same as the prompt".
  if (nIDHelp == (UINT)-1) nIDHelp = nIDPrompt;
  return AfxMessageBox(text, nType, nIDHelp);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  CString fmt;
  fmt.LoadString(nIDS);
  fmt.Replace("%1", lpsz1 ? lpsz1 : "");
  rString = fmt;
}
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  CString fmt;
  fmt.LoadString(nIDS);
  // Replace both at once so that text of the first does not take the second's place.
  CString out;
  // Scanning byte by byte suits GBK, whose second bytes start at 0x40 and so never equal '%'
  // (0x25). With format "%1-%2", first text "%2" and second "x" the result is "%2-x"; two Replace
  // calls in a row would give "x-x".
  for (int i = 0; i < fmt.GetLength(); ++i) {
    if (fmt[i] == '%' && i + 1 < fmt.GetLength() && (fmt[i + 1] == '1' || fmt[i + 1] == '2')) {
      out += fmt[i + 1] == '1' ? (lpsz1 ? lpsz1 : "") : (lpsz2 ? lpsz2 : "");
      ++i;
    } else {
      out += fmt[i];
    }
  }
  rString = out;
}

// ---- the application object --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  (void)g_startHooked;
  if (lpszAppName) {
    m_krAppName = lpszAppName;
    // The public pointer refers to the buffer of the CString member, so that member must not be
    // changed without setting the pointer again. The other name members follow the same pattern.
    m_pszAppName = m_krAppName;
  }
  m_nThreadID = GetCurrentThreadId();
  // Keeps the thread code from deleting this object when its loop ends; an application object is
  // normally a static.
  m_bAutoDelete = FALSE;
  // A library's application belongs to the library's module state, not the program's.
  if (const void* library = LibraryOfAddress(this)) {
    std::lock_guard<std::mutex> lock(LibraryAppsLock());
    LibraryApps()[library] = LibraryApp{this, false};
    return;
  }
  CWinApp* expected = nullptr;
  // Only the first program application is stored here; the exchange fails without effect if one is
  // already set.
  g_app.compare_exchange_strong(expected, this);
  AppState().m_pCurrentWinApp = this;
  if (lpszAppName) AppState().m_lpszCurrentAppName = m_pszAppName;
}

CWinApp::~CWinApp() {
  delete m_pDocManager;
  m_pDocManager = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (m_hDevMode) m_hDevMode = ::GlobalFree(m_hDevMode);
  if (m_hDevNames) m_hDevNames = ::GlobalFree(m_hDevNames);
  {
    std::lock_guard<std::mutex> lock(LibraryAppsLock());
    for (auto it = LibraryApps().begin(); it != LibraryApps().end(); ++it)
      if (it->second.app == this) {
        LibraryApps().erase(it);
        break;
      }
  }
  CWinApp* expected = this;
  // Clears the pointer only if it still refers to this object, so destroying a library's
  // application or a second one leaves the registered one in place.
  g_app.compare_exchange_strong(expected, nullptr);
  if (AppState().m_pCurrentWinApp == this) {
    AppState().m_pCurrentWinApp = nullptr;
    AppState().m_lpszCurrentAppName = nullptr;
  }
}

CWinApp* AfxGetApp() {
  // Under a library's own state, the application that library made while it loaded.
  if (t_state && t_state->m_hCurrentInstanceHandle) {
    struct link_map* map = nullptr;
    void* native = kr::ModuleNativeHandle(t_state->m_hCurrentInstanceHandle);
    if (native && dlinfo(native, RTLD_DI_LINKMAP, &map) == 0 && map) {
      std::lock_guard<std::mutex> lock(LibraryAppsLock());
      auto it = LibraryApps().find(map);
      if (it != LibraryApps().end()) return it->second.app;
    }
  }
  return g_app.load();
}
LPCTSTR AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pszAppName ? app->m_pszAppName : "";
}

// Threads the framework did not start have no current CWinThread. The application stands in on its
// own thread, known by the recorded id; on any other such thread the result is null.
CWinThread* AfxGetThread() {
  if (CWinThread* t = kr::CurrentWinThread()) return t;
  CWinApp* app = AfxGetApp();
  if (app && app->m_nThreadID == GetCurrentThreadId()) return app;
  return nullptr;
}

CWnd* AfxGetMainWnd() {
  CWinThread* t = AfxGetThread();
  if (t && t->m_pMainWnd) return t->m_pMainWnd;
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

// Copies the text, so the caller's buffer may go away afterwards. m_lpCmdLine points into that
// copy.
void CWinApp::KrSetCommandLine(LPCTSTR lpszCmdLine) {
  m_krCmdLine = lpszCmdLine ? lpszCmdLine : "";
  m_lpCmdLine = const_cast<LPTSTR>((LPCTSTR)m_krCmdLine);
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  // Without a main window nothing would ever end the loop.
  if (!m_pMainWnd) AfxPostQuitMessage(0);
  return kr::afx::RunThreadLoop(this);
}

int CWinApp::ExitInstance() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
  CWnd::DeleteTempMap();
  return 0;
}

BOOL CWinApp::OnIdle(LONG lCount) { return kr::afx::DefaultIdle(this, lCount); }

// Offers a message to its handlers before normal dispatch; TRUE means it is used up. Messages
// without a window are matched against the application's map, those with one go from the target
// window up through its parents.
BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg->hwnd) {
    // Thread messages go to the application's own map.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
      for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
        // Registered messages are compared through a pointer because their number is known only at
        // run time; zero means registration has not succeeded. Plain entries must have no code or
        // ids, which keeps command entries from matching a thread message.
        bool match = e->pnRegistered ? (*e->pnRegistered == pMsg->message && pMsg->message)
                                     : (e->nMessage == pMsg->message && e->nCode == 0 && e->nID == 0 &&
                                        e->nLastID == 0 && pMsg->message != WM_COMMAND);
        if (!match) continue;
        kr::afx::MsgCall call;
        call.message = pMsg->message;
        call.wParam = pMsg->wParam;
        call.lParam = pMsg->lParam;
        e->pfn(this, call);
        return TRUE;
      }
    }
    return FALSE;
  }
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(pMsg)) return TRUE;
    // Stops after the first window that is not a child. GetParent returns the owner of a popup, so
    // without this a dialog's keys would also be offered to the frame that owns it.
    if (!(::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return FALSE;
}

BOOL CWinApp::PumpMessage() {
  MSG& msg = AfxGetThreadState()->m_msgCur;
  if (!::GetMessageA(&msg, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return TRUE;
}

BOOL AfxPumpMessage() {
  if (CWinThread* t = AfxGetThread()) return t->PumpMessage();
  return ThreadPump(nullptr);
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg) { return kr::afx::IsIdleMessageRule(pMsg); }

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  (void)nIDPrompt;
  HWND owner = nullptr;
  if (CWnd* main = AfxGetMainWnd()) owner = main->GetSafeHwnd();
  if (owner) {
    HWND active = ::GetActiveWindow();
    // Prefers the active window when it belongs to the main window's owner chain, so a box raised
    // from an open dialog appears above that dialog instead of behind it.
    if (active && ::GetAncestor(active, GA_ROOTOWNER) == owner) owner = active;
  }
  // An icon chosen by the caller is kept. Otherwise the yes/no types get a question mark and the
  // rest an exclamation mark.
  if (!(nType & MB_ICONMASK)) {
    UINT btn = nType & MB_TYPEMASK;
    if (btn == MB_OK || btn == MB_OKCANCEL) nType |= MB_ICONEXCLAMATION;
    else if (btn == MB_YESNO || btn == MB_YESNOCANCEL) nType |= MB_ICONQUESTION;
    else nType |= MB_ICONEXCLAMATION;
  }
  return ::MessageBoxA(owner, lpszPrompt, AfxGetAppName(), nType);
}

void CWinApp::OnAppExit() {
  // Sent as a close request, so the main window's own WM_CLOSE handling still decides whether the
  // program ends.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---- the profile ---------------------------------------------------------------------------------

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_krRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
  m_pszRegistryKey = m_krRegistryKey;
  // The registry profile is named after the application.
  m_krProfileName = m_pszAppName ? m_pszAppName : "";
  m_pszProfileName = m_krProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey((LPCTSTR)key);
}

// Opens Software\<registry key>\<profile name>\<section> under the current user, creating it only
// for writers. Returns null on failure; otherwise the caller must close the key.
HKEY CWinApp::KrSectionKey(LPCTSTR lpszSection, bool create) {
  CString path;
  path.Format("Software\\%s\\%s\\%s", m_pszRegistryKey, m_pszProfileName ? m_pszProfileName : "", lpszSection);
  HKEY key = nullptr;
  LSTATUS rc = create ? RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                      : RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
  return rc == ERROR_SUCCESS ? key : nullptr;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  if (!lpszDefault) lpszDefault = "";
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    HKEY key = KrSectionKey(lpszSection, false);
    if (!key) return lpszDefault;
    DWORD type = 0, size = 0;
    CString out = lpszDefault;
    if (RegQueryValueEx(key, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
      // One extra zero byte guarantees a terminator even when the stored value was written without
      // one.
      std::vector<char> buf(size + 1, 0);
      if (RegQueryValueEx(key, lpszEntry, nullptr, &type, (LPBYTE)buf.data(), &size) == ERROR_SUCCESS)
        out = buf.data();
    }
    RegCloseKey(key);
    return out;
  }
  std::vector<char> buf(4096);
  for (;;) {
    DWORD n = GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault, buf.data(), (DWORD)buf.size(),
                                       m_pszProfileName);
    // A result that fills the buffer to its last usable byte may have been cut, so it is read
    // again at twice the size: 4095 characters in 4096 bytes leads to a retry with 8192.
    if (n < buf.size() - 1) return CString(buf.data(), (int)n);
    buf.resize(buf.size() * 2);
  }
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    HKEY key = KrSectionKey(lpszSection, false);
    if (!key) return (UINT)nDefault;
    DWORD type = 0, value = 0, size = sizeof value;
    UINT out = (UINT)nDefault;
    // The type test makes a value stored as text fall back to the default instead of having its
    // bytes read as a number.
    if (RegQueryValueEx(key, lpszEntry, nullptr, &type, (LPBYTE)&value, &size) == ERROR_SUCCESS && type == REG_DWORD)
      out = value;
    RegCloseKey(key);
    return out;
  }
  return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    // A null entry removes the whole section, and a null value further down removes just that
    // entry. The INI function at the end accepts the same two conventions.
    if (!lpszEntry) {
      CString path;
      path.Format("Software\\%s\\%s\\%s", m_pszRegistryKey, m_pszProfileName ? m_pszProfileName : "", lpszSection);
      return RegDeleteKey(HKEY_CURRENT_USER, path) == ERROR_SUCCESS;
    }
    HKEY key = KrSectionKey(lpszSection, true);
    if (!key) return FALSE;
    LSTATUS rc = lpszValue ? RegSetValueEx(key, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue,
                                           (DWORD)strlen(lpszValue) + 1)
                           : RegDeleteValue(key, lpszEntry);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
  }
  return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    HKEY key = KrSectionKey(lpszSection, true);
    if (!key) return FALSE;
    DWORD v = (DWORD)nValue;
    LSTATUS rc = RegSetValueEx(key, lpszEntry, 0, REG_DWORD, (const BYTE*)&v, sizeof v);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
  }
  char buf[16];
  // The longest text, "-2147483648", needs 12 bytes with its terminator, so 16 are enough.
  snprintf(buf, sizeof buf, "%d", nValue);
  return WritePrivateProfileStringA(lpszSection, lpszEntry, buf, m_pszProfileName);
}

// In an INI file binary values are stored as two letters per byte, 'A' + low nibble then
// 'A' + high nibble.
BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    HKEY key = KrSectionKey(lpszSection, true);
    if (!key) return FALSE;
    LSTATUS rc = RegSetValueEx(key, lpszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
  }
  std::string text(nBytes * 2, 'A');
  for (UINT i = 0; i < nBytes; ++i) {
    // Byte 0x3C becomes "MD": low nibble 12 gives 'M', high nibble 3 gives 'D'.
    text[i * 2] = (char)((pData[i] & 0x0F) + 'A');
    text[i * 2 + 1] = (char)(((pData[i] >> 4) & 0x0F) + 'A');
  }
  return WritePrivateProfileStringA(lpszSection, lpszEntry, text.c_str(), m_pszProfileName);
}

// On success the caller owns *ppData and frees it with delete[]. On failure both outputs are null
// and zero, provided the two pointers themselves were given.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
  if (!ppData || !pBytes) return FALSE;
  *ppData = nullptr;
  *pBytes = 0;
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    HKEY key = KrSectionKey(lpszSection, false);
    if (!key) return FALSE;
    DWORD type = 0, size = 0;
    BOOL ok = FALSE;
    if (RegQueryValueEx(key, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
      // Allocates at least one byte, so an empty registry value still returns a pointer that can
      // be deleted, with size 0.
      auto* data = new BYTE[size ? size : 1];
      if (RegQueryValueEx(key, lpszEntry, nullptr, &type, data, &size) == ERROR_SUCCESS) {
        *ppData = data;
        *pBytes = size;
        ok = TRUE;
      } else {
        delete[] data;
      }
    }
    RegCloseKey(key);
    return ok;
  }
  CString text = GetProfileString(lpszSection, lpszEntry, nullptr);
  int n = text.GetLength();
  // Two letters make one byte, so an odd length can't be valid. Empty text is what a missing entry
  // gives and counts as no value.
  if (n == 0 || n % 2) return FALSE;
  auto* data = new BYTE[n / 2];
  for (int i = 0; i < n / 2; ++i) {
    int lo = text[i * 2] - 'A', hi = text[i * 2 + 1] - 'A';
    if (lo < 0 || lo > 15 || hi < 0 || hi > 15) {
      delete[] data;
      return FALSE;  // not a value this class wrote
    }
    // Reverses the writer: "MD" gives lo 12 and hi 3, and 12 | (3 << 4) is 0x3C.
    data[i] = (BYTE)(lo | (hi << 4));
  }
  *ppData = data;
  *pBytes = (UINT)(n / 2);
  return TRUE;
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  // A named icon is stored as a group that refers to its single images, so the module is searched
  // for the group type.
  return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }
HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
  return ::LoadCursorA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }

// ---- program entry -------------------------------------------------------------------------------

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
  AFX_MODULE_STATE& s = AppState();
  s.m_hCurrentInstanceHandle = hInstance ? hInstance : ProgramInstance();
  if (!s.m_hCurrentResourceHandle) s.m_hCurrentResourceHandle = s.m_hCurrentInstanceHandle;
  CWinApp* app = AfxGetApp();
  // The state is set up even without an application object, which counts as success here;
  // AfxWinMain makes its own check for a missing one.
  if (!app) return TRUE;
  app->m_hInstance = s.m_hCurrentInstanceHandle;
  app->m_hPrevInstance = hPrevInstance;
  app->KrSetCommandLine(lpCmdLine);
  app->m_nCmdShow = nCmdShow;
  app->m_nThreadID = GetCurrentThreadId();
  // The program's names: the executable's base name, and its INI profile beside the other
  // configuration files.
  char path[1024] = {0};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string exe = path;
  size_t slash = exe.find_last_of("\\/");
  if (slash != std::string::npos) exe = exe.substr(slash + 1);
  size_t dot = exe.rfind('.');
  // Only the last extension is dropped, so "view.1.exe" becomes "view.1". A dot in first place is
  // kept, since cutting there would leave an empty name.
  if (dot != std::string::npos && dot > 0) exe = exe.substr(0, dot);
  app->KrInitNames(exe.c_str());
  return TRUE;
}

// Fills in only names that are still null, so those set by the constructor or by derived code
// stay. The executable's name comes first because the other two are derived from it.
void CWinApp::KrInitNames(LPCTSTR lpszExeName) {
  if (!m_pszExeName) {
    m_krExeName = lpszExeName;
    m_pszExeName = m_krExeName;
  }
  if (!m_pszAppName) {
    CString title;
    // AFX_IDS_APP_TITLE names the application when it is in the resources.
    if (title.LoadString(0xE000)) m_krAppName = title;
    else m_krAppName = m_pszExeName;
    m_pszAppName = m_krAppName;
    AppState().m_lpszCurrentAppName = m_pszAppName;
  }
  if (!m_pszProfileName) {
    m_krProfileName = CString(m_pszExeName) + ".INI";
    m_pszProfileName = m_krProfileName;
  }
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) || !app) return -1;
  if (!app->InitApplication()) return -1;
  // A false result ends the program without entering the loop, but ExitInstance still runs and
  // supplies the exit code. The earlier failures return -1 without calling it.
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

namespace kr::afx {
int RunApplication(int argc, char** argv) {
  std::string cmd;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmd += ' ';
    std::string a = argv[i];
    // Arguments with a space and empty ones are quoted so that they stay separate: the arguments a
    // b (one argument) and an empty one give "a b" "". The program's own name in argv[0] is left
    // out.
    if (a.find(' ') != std::string::npos || a.empty())
      cmd += '"' + a + '"';
    else
      cmd += a;
  }
  return AfxWinMain(GetModuleHandleA(nullptr), nullptr, cmd.data(), SW_SHOWNORMAL);
}
}  // namespace kr::afx

// ---- thread loops ----------------------------------------------------------------------------------

namespace kr::afx {

bool PreTranslate(MSG& msg) {
  CWinThread* t = AfxGetThread();
  // The application's override decides on its own thread. A thread without a CWinThread gives a
  // null pointer, which the cast passes through, and the window walk below is used.
  if (auto* app = dynamic_cast<CWinApp*>(t)) return app->PreTranslateMessage(&msg);
  for (HWND h = msg.hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(&msg)) return true;
    if (!(::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return false;
}

// Idle work takes two passes. Count 0 updates the visible main window and its descendants and asks
// for another call; the next count frees the temporary wrapper objects and returns FALSE to end
// the round.
BOOL DefaultIdle(CWinThread* thread, LONG lCount) {
  if (lCount <= 0) {
    CWnd* main = thread ? thread->m_pMainWnd : nullptr;
    if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
      main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    return TRUE;
  }
  // Wrappers handed out for handles without a permanent object die here, so pointers to them must
  // not be kept beyond the handling of a message.
  CWnd::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  return FALSE;
}

BOOL IsIdleMessageRule(const MSG* pMsg) {
  // Mouse moves that move nothing and the caret blink do not restart idle work.
  static thread_local POINT last{-1, -1};
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    if (pMsg->pt.x == last.x && pMsg->pt.y == last.y) return FALSE;
    last = pMsg->pt;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* WM_SYSTIMER */;
}

int RunThreadLoop(CWinThread* thread) {
  auto* app = dynamic_cast<CWinApp*>(thread);
  bool idle = true;
  LONG count = 0;
  MSG msg;
  for (;;) {
    // Idle work runs one step at a time and only while the queue is empty, so waiting input
    // interrupts it. PM_NOREMOVE leaves the message for the pump below.
    while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      BOOL more = app ? app->OnIdle(count++) : DefaultIdle(thread, count++);
      if (!more) idle = false;
    }
    // Entered even when the queue is empty: once idle work is done, the blocking GetMessage inside
    // makes the thread sleep until something arrives.
    do {
      if (app) {
        if (!app->PumpMessage()) return app->ExitInstance();
      } else {
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
          CWnd::DeleteTempMap();
          return thread->ExitInstance();
        }
        if (!PreTranslate(msg)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageA(&msg);
        }
      }
      if (thread->IsIdleMessage(&msg)) {
        idle = true;
        count = 0;
      }
    } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

}  // namespace kr::afx

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (!pThreadClass) return nullptr;
  CObject* obj = pThreadClass->CreateObject();
  auto* t = dynamic_cast<CWinThread*>(obj);
  // A class that does not derive from CWinThread is refused, and the object just made is deleted.
  // Deleting a null obj does nothing.
  if (!t) {
    delete obj;
    return nullptr;
  }
  // Always created suspended, so the priority is in place before the thread runs its first
  // instruction. It is resumed below unless the caller asked for a suspended thread, who must then
  // resume it.
  if (!t->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    delete t;
    return nullptr;
  }
  t->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) t->ResumeThread();
  return t;
}

// ---- documents, as far as the application object knows them --------------------------------------

BOOL CWinApp::SaveAllModified() { return kr::afx::SaveAllDocuments(this); }
CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) { return kr::afx::OpenDocument(this, lpszFileName); }
