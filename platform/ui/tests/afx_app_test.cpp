/*
 * Runs the application framework end to end: a window thread with its own message loop, the order
 * in which modules are searched for strings, profile values in an INI file and the registry,
 * scripted message boxes, and a whole program run. CAppMainWnd serves as main window for both
 * CUiThread and CRunApp, and closing it is what ends their loops. The thread test gets the
 * window's handle through the promise behind g_uiReady, which must be set before the thread is
 * resumed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <string>

#include "afxwin.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"

namespace {

constexpr UINT WM_APP_ASK = WM_APP + 20;
constexpr UINT WM_APP_TICK = WM_APP + 21;

// Ends its window's thread when destroyed (the thread's main window) and frees itself.
class CAppMainWnd : public CWnd {
 public:
  // Static because the window deletes itself before the test reads the sum, and atomic because the
  // UI thread writes it while another thread reads.
  static std::atomic<int> s_ticks;

 protected:
  afx_msg LRESULT OnAsk(WPARAM, LPARAM) { return (LRESULT)GetCurrentThreadId(); }
  afx_msg LRESULT OnTick(WPARAM w, LPARAM) {
    s_ticks += (int)w;
    return 0;
  }
  // The last call a window object gets, so it can free itself here. Instances must therefore come
  // from new.
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()
};
std::atomic<int> CAppMainWnd::s_ticks{0};
BEGIN_MESSAGE_MAP(CAppMainWnd, CWnd)
  ON_MESSAGE(WM_APP_ASK, &CAppMainWnd::OnAsk)
  ON_MESSAGE(WM_APP_TICK, &CAppMainWnd::OnTick)
END_MESSAGE_MAP()

std::promise<HWND>* g_uiReady = nullptr;

class CUiThread : public CWinThread {
  DECLARE_DYNCREATE(CUiThread)

 public:
  BOOL InitInstance() override {
    auto* w = new CAppMainWnd;
    if (!w->CreateEx(0, nullptr, "ui thread", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return FALSE;
    // Set before the handle is published: from then on the test may post WM_CLOSE, and the loop
    // ends only for a window known as the main one.
    m_pMainWnd = w;
    g_uiReady->set_value(w->m_hWnd);
    return TRUE;
  }
  int ExitInstance() override { return 7; }
};
IMPLEMENT_DYNCREATE(CUiThread, CWinThread)

// Run in a child process: a window thread that has ended leaves this process's top-level
// painting in a state other tests in the same process do not expect.
TEST(AfxApp, UiThreadRunsItsOwnLoopUntilItsMainWindowCloses) {
  // The filter repeats the name of the disabled test below and must change with it, since a filter
  // that matches nothing can also exit with 0.
  std::string cmd = kr::test::SelfExecutable() +
                    " --gtest_filter=AfxApp.DISABLED_UiThreadChild --gtest_also_run_disabled_tests >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(AfxApp, DISABLED_UiThreadChild) {
  std::promise<HWND> ready;
  g_uiReady = &ready;
  CAppMainWnd::s_ticks = 0;
  // Started suspended so that m_bAutoDelete is off before the thread can run. Otherwise a thread
  // that ended early would delete the object whose handle and id are read below.
  CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(t, nullptr);
  t->m_bAutoDelete = FALSE;
  t->ResumeThread();
  HWND h = ready.get_future().get();
  ASSERT_TRUE(IsWindow(h));
  EXPECT_EQ(GetWindowThreadProcessId(h, nullptr), t->m_nThreadID);
  // A send is answered on the UI thread.
  EXPECT_EQ((DWORD)::SendMessageA(h, WM_APP_ASK, 0, 0), t->m_nThreadID);
  // Posts are handled in order, the close last.
  ::PostMessageA(h, WM_APP_TICK, 2, 0);
  ::PostMessageA(h, WM_APP_TICK, 3, 0);
  ::PostMessageA(h, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(t->m_hThread, INFINITE), WAIT_OBJECT_0);
  // 2 + 3: both ticks were handled before the close ended the loop.
  EXPECT_EQ(CAppMainWnd::s_ticks.load(), 5);
  DWORD code = 0;
  GetExitCodeThread(t->m_hThread, &code);
  EXPECT_EQ(code, 7u) << "the loop ends with ExitInstance's code";
  EXPECT_FALSE(IsWindow(h));
  // With auto-delete off the object belongs to the test, and goes only after its thread handle has
  // been used.
  delete t;
}

TEST(AfxApp, ResourceChainFindsStringsInAResourceLibrary) {
  CWinApp app("ChainApp");
  HMODULE lib = LoadLibraryA("ResProbe.dll");
  ASSERT_NE(lib, nullptr);
  CString s;
  EXPECT_FALSE(s.LoadString(7)) << "only the library has string 7";
  AfxSetResourceHandle(lib);
  EXPECT_EQ(AfxGetResourceHandle(), lib);
  ASSERT_TRUE(s.LoadString(7));
  EXPECT_EQ(s, "资源管理动态库");
  // The program's own strings are still found behind the resource module.
  ASSERT_TRUE(s.LoadString(200));
  EXPECT_EQ(s, "你好，行情");
  // String resources are stored in blocks of 16, numbered from 1, so string 7 lies in block 7 / 16
  // + 1 = 1.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(7 / 16 + 1), RT_STRING), lib);
  AfxSetResourceHandle(AfxGetInstanceHandle());
  EXPECT_FALSE(s.LoadString(7));

  // A library in the chain is searched after the program.
  kr::afx::AddResourceLibrary(lib);
  EXPECT_TRUE(s.LoadString(7));
  kr::afx::RemoveResourceLibrary(lib);

  // AFX_MANAGE_STATE switches the module state for its scope only.
  AFX_MODULE_STATE libState;
  libState.m_hCurrentInstanceHandle = lib;
  libState.m_hCurrentResourceHandle = lib;
  {
    // The macro declares a guard object that restores the former state when the block ends, so the
    // braces set its reach.
    AFX_MANAGE_STATE(&libState);
    EXPECT_EQ(AfxGetResourceHandle(), lib);
    EXPECT_TRUE(s.LoadString(7));
  }
  EXPECT_NE(AfxGetResourceHandle(), lib);
  EXPECT_EQ(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, GetModuleHandleA(nullptr));

  // The library's own state, made while it loaded, names the library once it is loaded.
  auto stateOf = (AFX_MODULE_STATE * (*)()) GetProcAddress(lib, "ResProbeModuleState");
  ASSERT_NE(stateOf, nullptr);
  AFX_MODULE_STATE* own = stateOf();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->m_hCurrentInstanceHandle, lib);
  EXPECT_EQ(own->m_hCurrentResourceHandle, lib);
  {
    AFX_MANAGE_STATE(own);
    EXPECT_TRUE(s.LoadString(7));
  }
  // Last, because own and stateOf belong to the library and are useless once it is unloaded.
  FreeLibrary(lib);
}

TEST(AfxApp, ProfileOnTheApplicationIni) {
  CWinApp app("ProfileApp");
  ASSERT_TRUE(AfxWinInit(GetModuleHandleA(nullptr), nullptr, (LPTSTR) "", SW_SHOW));
  ASSERT_NE(app.m_pszProfileName, nullptr);
  EXPECT_TRUE(CString(app.m_pszProfileName).Right(4) == ".INI");

  EXPECT_TRUE(app.WriteProfileString("Settings", "Server", "10.0.0.1"));
  // A negative number checks the sign: GetProfileInt returns an unsigned value, and the cast when
  // reading brings -7709 back.
  EXPECT_TRUE(app.WriteProfileInt("Settings", "Port", -7709));
  BYTE blob[] = {0x00, 0x5A, 0xFF, 0x10};
  EXPECT_TRUE(app.WriteProfileBinary("Settings", "Blob", blob, sizeof blob));
  EXPECT_EQ(app.GetProfileString("settings", "server"), "10.0.0.1") << "sections and keys fold case";
  EXPECT_EQ((int)app.GetProfileInt("Settings", "Port", 0), -7709);
  EXPECT_EQ(app.GetProfileInt("Settings", "Missing", 42), 42u);
  EXPECT_EQ(app.GetProfileString("Settings", "Missing", "dflt"), "dflt");
  // The file is an ordinary INI file that other readers see.
  char raw[64];
  GetPrivateProfileStringA("Settings", "Blob", "", raw, sizeof raw, app.m_pszProfileName);
  // Each byte becomes two letters counted from A, low half first: 0x5A gives K for 10, then F for
  // 5.
  EXPECT_STREQ(raw, "AAKFPPAB");
  LPBYTE data = nullptr;
  UINT n = 0;
  ASSERT_TRUE(app.GetProfileBinary("Settings", "Blob", &data, &n));
  ASSERT_EQ(n, sizeof blob);
  EXPECT_EQ(memcmp(data, blob, n), 0);
  // GetProfileBinary allocates the buffer with new[] and the caller frees it. The pointer still
  // holds the old address, so the null check below shows that a refused read clears it.
  delete[] data;
  // A value that is not in the binary form is refused.
  app.WriteProfileString("Settings", "Bad", "xyz!");
  EXPECT_FALSE(app.GetProfileBinary("Settings", "Bad", &data, &n));
  EXPECT_EQ(data, nullptr);
  // A null value deletes the key, so the next read falls back to the empty default.
  EXPECT_TRUE(app.WriteProfileString("Settings", "Server", nullptr));
  EXPECT_EQ(app.GetProfileString("Settings", "Server"), "");

  // With a registry key the same calls use the registry.
  app.SetRegistryKey("KrTests");
  EXPECT_TRUE(app.WriteProfileInt("Window", "Left", 12));
  EXPECT_TRUE(app.WriteProfileString("Window", "Title", "main"));
  EXPECT_TRUE(app.WriteProfileBinary("Window", "Bytes", blob, sizeof blob));
  EXPECT_EQ(app.GetProfileInt("Window", "Left", 0), 12u);
  EXPECT_EQ(app.GetProfileString("Window", "Title"), "main");
  ASSERT_TRUE(app.GetProfileBinary("Window", "Bytes", &data, &n));
  EXPECT_EQ(n, sizeof blob);
  delete[] data;
  EXPECT_EQ(app.GetProfileString("Settings", "Server", "none"), "none");
}

TEST(AfxApp, MessageBoxesAndExceptionReportsGoThroughTheScript) {
  CWinApp app("BoxApp");
  kr::UiScript script;
  // The log is shared by all scripts, so earlier lines must go before the count of 2 below can
  // hold.
  kr::UiScript::ClearLog();
  // Answers are used up in order: IDNO for AfxMessageBox, then IDOK for the box that ReportError
  // shows.
  script.MsgBox(IDNO).MsgBox(IDOK);
  EXPECT_EQ(AfxMessageBox("Continue?", MB_YESNO), IDNO);
  CException* e = new CMemoryException;
  EXPECT_EQ(e->ReportError(), IDOK);
  e->Delete();
  EXPECT_EQ(script.Pending(), 0u);
  auto lines = kr::UiScript::LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("BoxApp"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("Continue?"), std::string::npos) << lines[0];
}

// Drives itself to an end without outside input: InitInstance posts a thread message carrying 5,
// OnThreadValue stores it, the next idle pass closes the main window, the loop stops and
// ExitInstance supplies the program's result, 3.
class CRunApp : public CWinApp {
 public:
  CRunApp() : CWinApp("RunApp") {}
  int m_threadValue = 0;
  int m_idleCalls = 0;
  BOOL InitInstance() override {
    auto* w = new CAppMainWnd;
    if (!w->CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return FALSE;
    m_pMainWnd = w;
    PostThreadMessageA(GetCurrentThreadId(), WM_APP + 9, 5, 0);
    return TRUE;
  }
  // Idle work runs once the queue is empty: here it ends the program.
  BOOL OnIdle(LONG lCount) override {
    ++m_idleCalls;
    // Waiting for the value keeps an early idle pass from closing the window before the thread
    // message has arrived.
    if (m_threadValue && m_pMainWnd) m_pMainWnd->PostMessage(WM_CLOSE);
    return CWinApp::OnIdle(lCount);
  }
  int ExitInstance() override {
    CWinApp::ExitInstance();
    return 3;
  }

 protected:
  afx_msg void OnThreadValue(WPARAM w, LPARAM) {
    m_threadValue = (int)w;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRunApp, CWinApp)
  ON_THREAD_MESSAGE(WM_APP + 9, &CRunApp::OnThreadValue)
END_MESSAGE_MAP()

TEST(AfxApp, ProgramEntryRunsTheApplication) {
  CRunApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  char arg0[] = "prog", arg1[] = "a", arg2[] = "b c";
  char* argv[] = {arg0, arg1, arg2};
  EXPECT_EQ(kr::afx::RunApplication(3, argv), 3);
  // The program name is left out, and the argument with a space is quoted so that it stays one
  // word.
  EXPECT_STREQ(app.m_lpCmdLine, "a \"b c\"");
  EXPECT_EQ(app.m_threadValue, 5) << "thread messages reach the application's map";
  EXPECT_GT(app.m_idleCalls, 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr) << "the main window's end ended the loop";
}

}  // namespace
