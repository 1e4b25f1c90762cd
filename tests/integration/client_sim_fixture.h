// What the tests of the real client on the local quote simulator share: the simulator on a
// thread of its own with its log kept, the client's communication settings naming it, and
// the client's main frame with one page frame logged in to it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <afxsock.h>
#include <afxwin.h>

#include <evalcore/expression.h>

#include "CommDataManager.h"
#include "KqBaseDC.h"
#include "KqBourseInfo.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "settings/DataInitThread.h"
#include "kr/test/pump.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "pages/cutpage/ViewCutPage.h"
#include "sim_client.h"

namespace clientsim {

constexpr char kEntry[] = "行情-本地模拟行情";

// The simulator with its log kept, so the test can tell which requests it was asked.
class LoggingSimulator {
 public:
  explicit LoggingSimulator(const qsim::Settings& settings = qsim::testing::TestSettings())
      : m_settings(settings), m_market(m_settings, qsim::testing::kTestDay) {
    m_server = std::make_unique<qsim::Server>(m_settings, m_market, [this](const std::string& line) {
      std::lock_guard<std::mutex> g(m_lock);
      m_lines.push_back(line);
    });
    std::string error;
    m_ok = m_server->Listen(error);
    if (m_ok) m_thread = std::thread([this] { m_server->Run(); });
  }
  ~LoggingSimulator() {
    if (m_ok) {
      m_server->Stop();
      m_thread.join();
    }
  }
  bool ok() const { return m_ok; }
  int port() const { return m_server->Port(); }
  qsim::Server& server() { return *m_server; }
  // The generated market (read it only while no ticks are posted).
  const qsim::Market& market() const { return m_market; }
  std::string Dump() {
    std::lock_guard<std::mutex> g(m_lock);
    std::string all;
    for (const std::string& l : m_lines) all += l + "\n";
    return all;
  }
  int Count(const std::string& part) {
    std::lock_guard<std::mutex> g(m_lock);
    return (int)std::count_if(m_lines.begin(), m_lines.end(),
                              [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

 private:
  qsim::Settings m_settings;
  qsim::Market m_market;
  std::unique_ptr<qsim::Server> m_server;
  std::thread m_thread;
  std::mutex m_lock;
  std::vector<std::string> m_lines;
  bool m_ok = false;
};

// The communication settings of a client whose only quote site is the simulator at port
// (on address, a loopback one), logging in as user.
inline void WriteSimSettings(int port, const char* address = "127.0.0.1", const char* user = "demo",
                             const char* password = "demo") {
  const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
  ::DeleteFileA(file);
  CKqConfigBase cfg;
  DqtConnectParam p{};
  strcpy(p.m_szServerName, kEntry);
  strcpy(p.m_szServerAddr, address);
  strcpy(p.m_szUserName, user);
  strcpy(p.m_szPassword, password);
  p.m_nPort = (WORD)port;
  cfg.WriteDqtConnectParam(kEntry, p, file);
  DqtCommonalityInfo info{};
  strcpy(info.m_szCurServer[0], kEntry);
  info.m_cMainServer[0] = 1;
  strcpy(info.m_szCommonUser, user);
  strcpy(info.m_szCommonPwd, password);
  cfg.WriteCommonalityInfo(info, file);
  g_DqtCommonalityInfo = DqtCommonalityInfo{};
  cfg.GetCommonalityInfo(g_DqtCommonalityInfo, file);
}

// True once the code table of a market has come: it has stocks.
inline bool CodeTableIn(short market) {
  CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(market);
  return m && m->GetStockCount() > 0;
}

// The market's code table is in and the start-up has settled: it ends with a refresh of every
// open page, so a page opened before then asks its data twice.
inline bool StartUpSettled(short market = 0x1100) { return CodeTableIn(market) && kr::quote::DataInitSettled(); }

// Shanghai's 600000, or the first of its A shares when the simulator lists no such code.
inline const StockUserInfo* ShanghaiStock() {
  if (const StockUserInfo* s = CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1)) return s;
  CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(0x1101);
  return m && m->GetStockCount() > 0 ? m->GetAt(0) : nullptr;
}

// The chart settings and the system formulas as the client's start-up leaves them.
inline void LoadChartSettings() {
  CPublicData& settings = *GetZetPublicData();
  settings.Init();
  settings.InitExpress(nullptr);
  CKqBaseDC::Init();
  if (settings.GetExpress("MA", 1) == nullptr)
    LoadSystemFormulas(static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0)));
}

// A window's picture as it stands, without a repaint, kept for a look.
inline void CaptureAsIs(HWND wnd, const char* name, const char* folder = "../integration") {
  const std::string dir = kr::test::CaptureDir(folder);
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(wnd, (dir + "/" + name).c_str()));
}

// A window's picture after it and its children have been painted again.
inline void CaptureRedrawn(CWnd* wnd, const char* name, const char* folder = "../integration") {
  wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  CaptureAsIs(wnd->m_hWnd, name, folder);
}

// A window of the notification list that also runs the code tables' hand-over: the work
// is sent to it and waited for, as the default hand-over does, so it runs on the UI thread.
// What it keeps of the answers it is handed is each test's own.
class NotifyWindow : public CWnd {
 public:
  static constexpr UINT kRun = WM_APP + 7;
  bool Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0) != FALSE; }
  void Run(const std::function<void()>& work) { ::SendMessage(GetSafeHwnd(), kRun, 0, (LPARAM)&work); }

 protected:
  virtual void OnHandOver() {}
  virtual void OnAnswer(const CNI_ReceiveData& received) = 0;
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == kRun) {
      OnHandOver();
      (*reinterpret_cast<const std::function<void()>*>(l))();
      return 1;
    }
    if (m == g_nNotifyMessage && l) {
      OnAnswer(*reinterpret_cast<const CNI_ReceiveData*>(l));
      return 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

// The notification list's window of a test that reads no answers itself.
class QuietWindow : public NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

// The sessions that handed the client a code table (0x0101), in the order they came: the
// client queues each for its start-up loads as it hands the answer on.
class CodeTableWatch : public NotifyWindow {
 public:
  std::vector<DWORD> sessions;
  bool CameFrom(DWORD session) const { return std::find(sessions.begin(), sessions.end(), session) != sessions.end(); }

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    uint16_t type = 0;
    if (rec.m_nEvent != kCommData || !rec.m_pData || rec.m_nReceived < (int)sizeof type) return;
    std::memcpy(&type, rec.m_pData, sizeof type);
    if (type == 0x0101) sessions.push_back(rec.m_hHandle);
  }
};

// Server kinds of their own (futures, currency, Hong Kong, foreign markets, the information
// service): each gets a site of the simulator at port and a connection, as a user's settings
// would give them, and is waited for until it is logged in (a failure names the kind and what
// dump says). With codeTables (the market kinds), also until each kind's code table has come
// and the start-up's loads are through: each load ends by bringing the report page forward,
// and a page opened before the last of them is left behind without its answers.
struct SiteKind {
  int kind;
  const char* name;
};
inline void ConnectKinds(int port, std::initializer_list<SiteKind> kinds, const std::function<std::string()>& dump,
                         bool codeTables = false) {
  CodeTableWatch tables;
  if (codeTables) {
    EXPECT_TRUE(tables.Make());
    RegisterNotifyWindow(&tables);
  }
  const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
  CKqConfigBase cfg;
  DqtCommonalityInfo info{};
  cfg.GetCommonalityInfo(info, file);
  for (const auto& k : kinds) {
    DqtConnectParam p{};
    std::strcpy(p.m_szServerName, k.name);
    std::strcpy(p.m_szServerAddr, "127.0.0.1");
    std::strcpy(p.m_szUserName, "demo");
    std::strcpy(p.m_szPassword, "demo");
    p.m_nPort = (WORD)port;
    cfg.WriteDqtConnectParam(k.name, p, file);
    std::strcpy(info.m_szCurServer[k.kind - 1], k.name);
  }
  cfg.WriteCommonalityInfo(info, file);
  g_DqtCommonalityInfo = DqtCommonalityInfo{};
  cfg.GetCommonalityInfo(g_DqtCommonalityInfo, file);
  for (const auto& k : kinds) AutoConnectServer(GetCommDataManager(), k.kind, 1, 0, NULL, 0);
  for (const auto& k : kinds) {
    const int kind = k.kind;
    EXPECT_TRUE(kr::test::PumpUntil([kind] {
      CommThreadData* thread = nullptr;
      CCommunicationDllConnect* c = GetCommDataManager()->GetConnectedByID((short)kind, &thread);
      return c != nullptr && c->IsConnect() && thread != nullptr && thread->IsLoginID((short)kind);
    })) << "kind " << kind << " connected and logged in" << dump();
  }
  if (!codeTables) return;
  auto loaded = [&] {
    for (const auto& k : kinds) {
      CCommunicationDllConnect* c = GetCommDataManager()->GetConnectedByID((short)k.kind, nullptr);
      if (c == nullptr || !tables.CameFrom(c->m_hConnect)) return false;
    }
    return kr::quote::DataInitSettled();
  };
  EXPECT_TRUE(kr::test::PumpUntil(loaded)) << tables.sessions.size() << " code tables came" << dump();
  // The last load's own follow-ups (its menus, the report page), posted as it ended.
  kr::test::PumpPending();
  UnregisterNotifyWindow(&tables);
  tables.DestroyWindow();
}

inline void ConnectOtherKinds(int port, const std::function<std::string()>& dump) {
  ConnectKinds(port, {{COMM_SRV_FUTURES, "期货-本地模拟行情"}, {4, "外汇-本地模拟行情"}, {5, "港股-本地模拟行情"}, {6, "外盘-本地模拟行情"}},
               dump, true);
}

// A drawing tool armed by its command on the page, then a press, a drag in four steps and
// a release from one point to the other, as the mouse draws a line.
inline void DragTool(CWnd* page, UINT tool, CPoint from, CPoint to) {
  page->SendMessage(WM_COMMAND, tool, 0);
  HWND h = page->GetSafeHwnd();
  ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
  ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  for (int i = 1; i <= 4; ++i) {
    const CPoint p(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
    ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }
  ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  kr::test::PumpPending();
}

// The queue delivered as the client's loop delivers it: each message offered first to the
// windows from its target up to the top (the main frame's keys, a dialog's own capture).
inline void DeliverThroughWindows() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    bool taken = false;
    for (HWND h = msg.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&msg) != FALSE;
    if (taken) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

// How a test lays out the client's windows: the main frame's style and place, the page
// frame's place, and whether the page frame is maximised in the main frame.
struct Windows {
  DWORD mainStyle;
  CRect mainRect;
  CRect frameRect;
  bool maximiseFrame;
};

// The main frame shown and the page frame maximised in it: the pictures are of the page.
inline const Windows kShownPage{.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                .mainRect = CRect(0, 0, 900, 640),
                                .frameRect = CRect(0, 0, 860, 560),
                                .maximiseFrame = true};

// The test's application object: a plain one takes the test's name, the client's own
// (which opens pages by their type) takes none.
template <class App>
struct TestApp : App {
  explicit TestApp(const char* name)
    requires std::is_constructible_v<App, const char*>
      : App(name) {}
  explicit TestApp(const char*)
    requires(!std::is_constructible_v<App, const char*>)
  {}
};

// The real client's main frame on the simulator with one active page frame of class Frame
// under an application object of class App; the Watcher (a NotifyWindow) is signed up for
// the answers and runs the code tables' hand-over. Nothing is connected yet: each test logs
// in when it is ready.
template <class Watcher, class Frame = CKqChildFrame, class App = CWinApp>
class ClientFixture : public ::testing::Test {
 protected:
  ClientFixture(const char* appName, const Windows& layout,
                const qsim::Settings& settings = qsim::testing::TestSettings())
      : app(appName), sim(settings), windows(layout) {}

  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    ASSERT_TRUE(sim.ok());
    CApiCommunication::SetLibraryName(NULL);
    WriteSimSettings(sim.port());
    kr::quote::ResetMainFrameHooks();
    main = new CMainFrame;
    ASSERT_TRUE(
        main->Create(CMainFrame::kClassName, "主窗口", windows.mainStyle, windows.mainRect, nullptr, nullptr));
    app.m_pMainWnd = main;
    ASSERT_TRUE(watcher.Make());
    RegisterNotifyWindow(&watcher);
    kr::quote::net::SetCodeTableHandOver([this](const std::function<void()>& work) { watcher.Run(work); });
    frame = new Frame;
    ASSERT_TRUE(frame->Create(nullptr, "页", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, windows.frameRect, main));
    frame->MDIActivate();
    if (windows.maximiseFrame) frame->ShowWindow(SW_MAXIMIZE);
  }
  void TearDown() override {
    kr::quote::net::SetCodeTableHandOver(nullptr);
    UnregisterNotifyWindow(&watcher);
    if (CCommDataManager* m = GetCommDataManager()) m->SetAllThreadExit();
    watcher.DestroyWindow();
    if (::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
    app.m_pMainWnd = nullptr;
  }

  static int StockCount(short market) {
    CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(market);
    return m ? m->GetStockCount() : 0;
  }
  // Logs in to the simulator as the client does at start.
  static void LogIn() { AutoConnectServer(GetCommDataManager(), COMM_SRV_QUOTES, 1, 0, NULL, 0); }
  // A cut page view filling the page frame, made its active view; null when it cannot be made.
  CViewCutPage* NewPageView() {
    CRect client;
    frame->GetClientRect(&client);
    auto* view = new CViewCutPage;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, frame, AFX_IDW_PANE_FIRST, nullptr)) {
      delete view;
      return nullptr;
    }
    view->OnInitialUpdate();
    frame->SetActiveView(view, FALSE);
    return view;
  }
  void Capture(const char* name) { CaptureRedrawn(main, name); }
  // Posts a minute of the simulator's trading at a time until the watcher saw a new push
  // (of the page's instrument, the one signed up).
  bool NextPush() {
    const size_t seen = watcher.pushes.size();
    for (int i = 0; i < 30 && watcher.pushes.size() == seen; ++i) {
      sim.server().PostTicks(60);
      kr::test::PumpUntil([&] { return watcher.pushes.size() > seen; }, 500);
    }
    kr::test::PumpPending();
    return watcher.pushes.size() > seen;
  }

  TestApp<App> app;
  LoggingSimulator sim;
  CMainFrame* main = nullptr;
  Frame* frame = nullptr;
  Watcher watcher;
  const Windows windows;
};

// An address of 127.0.0.0/8 of this process's own, so port 5000 on it is the test's (a test
// of its own salt keeps apart from another test's process of the same number).
inline std::string OwnLoopbackAddress(unsigned salt = 0) {
  const unsigned pid = (unsigned)getpid();
  return "127." + std::to_string(1 + pid % 250) + "." + std::to_string((pid / 250 + salt) % 250) + "." +
         std::to_string(2 + salt + (pid / 62500) % 250);
}

// The simulator's settings with its download and report service on port 5000 of address.
inline qsim::Settings HttpSettings(const std::string& address) {
  qsim::Settings s = qsim::testing::TestSettings();
  s.address = address;
  s.httpPort = 5000;
  s.stocks = 12;
  return s;
}

// A file's bytes by its program path.
inline std::string FileBytes(const CString& winPath) {
  std::string native;
  kr::ResolvePath(winPath, &native);
  std::ifstream in(native, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace clientsim
