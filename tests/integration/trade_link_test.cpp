// The quote client's trading link against a trading-client peer process: the start, the
// hello that embeds the peer's window in the trade bar, symbol links both ways, the show
// value, records of a third process refused, and the quit at close.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include <afxwin.h>

#include "KqFilePath.h"
#include "MarketRecords.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "app/KqControlApp.h"
#include "frame/MainFrameParts.h"
#include "frame/trade/KrTradeBar.h"
#include "frame/trade/TxTradeManager.h"
#include "kr/test/child_test.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "kr/display.h"

// After the Windows headers: Xlib's macros would break them.
#include "x_peer.h"
#include "xvfb_server.h"

namespace {

constexpr UINT kTradeBarCommand = 50110;

UINT PeerAsk() {
  static UINT m = RegisterWindowMessage("KR Dealboard Peer Ask");
  return m;
}

// The main frame's part of the link: link records to the manager, command 50110 shows or
// hides the bar (and is recorded).
class TradeHost : public CFrameWnd {
 public:
  CKrTradeBar m_bar;
  std::vector<LPARAM> m_toggles;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    return m_bar.Create("trade", this, AFX_IDW_CONTROLBAR_FIRST + 20, WS_CHILD | CBRS_BOTTOM) ? 0 : -1;
  }
  afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
    if (!kr::trade::IsTradeLinkCode(cds->dwData)) return FALSE;
    return g_TxTradeManager.OnCopyData((DWORD)cds->dwData, cds->lpData, cds->cbData);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) != kTradeBarCommand) return CFrameWnd::OnCommand(wParam, lParam);
    m_toggles.push_back(lParam);
    ShowControlBar(&m_bar, !m_bar.IsWindowVisible(), FALSE);
    RecalcLayout();
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TradeHost, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

// A class of its own, for the intruder to find the frame by.
LPCSTR HostClass() {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KrTradeHost";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    return AfxRegisterClass(&wc) != FALSE;
  }();
  (void)registered;
  return "KrTradeHost";
}

LRESULT Ask(HWND peer, WPARAM what, LPARAM arg = 0) { return SendMessage(peer, PeerAsk(), what, arg); }

CString RecordOf(DWORD code, HWND field0) {
  TradeLinkRecord r;
  r.m_hTradeWnd = (uint32_t)(uintptr_t)field0;
  r.SetText("OK");
  TradeLinkRecord::Bytes b = r.ToBytes();
  return CString((const char*)b.data(), (int)b.size());
}

}  // namespace

// Another program of the session: its hellos (naming its own window or the trading
// client's) and the records only the trading client may send all get 0.
TEST(TradeLinkIntruder, DISABLED_Records) {
  HWND host = FindWindow("KrTradeHost", nullptr);
  if (!host) host = FindWindow(CMainFrame::kClassName, nullptr);
  HWND peer = FindWindow("KrDealboardPeer", nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "KrTradeIntruder";
  RegisterClass(&wc);
  HWND own = CreateWindow("KrTradeIntruder", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  std::string out = "results";
  for (auto [code, field0] : {std::pair{256u, own}, {256u, peer}, {257u, peer}, {260u, peer}, {258u, peer}}) {
    CString rec = RecordOf(code, field0);
    COPYDATASTRUCT cds{code, 286, (void*)(LPCSTR)rec};
    out += " " + std::to_string(SendMessage(host, WM_COPYDATA, 0, (LPARAM)&cds));
  }
  printf("%s\n", out.c_str());
  fflush(stdout);
  DestroyWindow(own);
}

CRect BarClientOnScreen(HWND bar) {
  CRect r;
  ::GetClientRect(bar, &r);
  ::MapWindowPoints(bar, HWND_DESKTOP, reinterpret_cast<LPPOINT>(&r), 2);
  return r;
}

// Runs the intruder in a process of its own and gives its answers.
std::string IntruderAnswers() {
  kr::test::ChildTest intruder("TradeLinkIntruder.DISABLED_Records");
  if (!intruder.Started()) return "not started";
  std::string line;
  bool done = false;
  std::thread reader([&] {
    line = intruder.WaitFor("results");
    done = true;
  });
  kr::test::PumpUntil([&] { return done; }, 20000);
  reader.join();
  intruder.Close();
  return line;
}

TEST(TradeLink, WithTheTradingClientPeer) {
  CWinApp app("TradeLinkTest");
  // The peer is the configured trading program of the program folder.
  std::string folder = kr::test::ProgramFolder();
  std::filesystem::remove(folder + "/dealboard_peer");
  std::filesystem::create_symlink(KR_DEALBOARD_PEER, folder + "/dealboard_peer");
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  WritePrivateProfileString("Env", "Dealboard", "dealboard_peer", ui);
  WritePrivateProfileString("TradeBar", "Attach", "1", ui);

  std::vector<CString> opened;
  StockUserInfo found;
  g_TxTradeManager.Reset();
  g_TxTradeManager.SetServices({[&](const CString& code) -> const StockUserInfo* {
                                  memcpy(found.m_stockCode.m_code, (LPCSTR)code, std::min(6, code.GetLength()));
                                  return &found;
                                },
                                [&](const StockUserInfo* s) {
                                  opened.push_back(s->GetCode());
                                  return TRUE;
                                },
                                {}});
  auto* host = new TradeHost;
  ASSERT_TRUE(host->Create(HostClass(), "quote", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 1050, 750)));
  app.m_pMainWnd = host;
  HWND hHost = host->m_hWnd;
  g_TxTradeManager.SetTradeBar(&host->m_bar);

  EXPECT_EQ(g_TxTradeManager.StartDealboard(), 1);
  ASSERT_TRUE(kr::test::PumpUntil([] { return g_TxTradeManager.IsLinked() != FALSE; }, 10000));
  HWND peer = g_TxTradeManager.GetTradeWnd();
  ASSERT_EQ(peer, FindWindow("KrDealboardPeer", nullptr));
  EXPECT_EQ((HWND)(uintptr_t)Ask(peer, 6), hHost);  // the handle on its command line

  // Embedded: both processes agree where it lives.
  kr::test::PumpPending();
  HWND bar = host->m_bar.m_hWnd;
  EXPECT_TRUE(host->m_bar.IsWindowVisible());
  EXPECT_EQ(GetParent(peer), bar);
  EXPECT_TRUE(IsChild(bar, peer));
  EXPECT_TRUE(IsChild(hHost, peer));
  EXPECT_EQ((HWND)(uintptr_t)Ask(peer, 4), bar);
  EXPECT_EQ(Ask(peer, 5), TRUE);
  EXPECT_EQ(GetWindowLong(peer, GWL_STYLE) & (WS_CAPTION | WS_CHILD), WS_CHILD);
  EXPECT_EQ(GetWindowLong(peer, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW), WS_EX_TOOLWINDOW);
  CRect barClient, peerRect;
  host->m_bar.GetClientRect(&barClient);
  host->m_bar.ClientToScreen(&barClient);
  ASSERT_TRUE(GetWindowRect(peer, &peerRect));
  EXPECT_EQ(peerRect, barClient);
  CRect barWindow;
  host->m_bar.GetWindowRect(&barWindow);
  EXPECT_GE(barWindow.Height(), 220);

  // Symbol links both ways.
  StockUserInfo s;
  memcpy(s.m_stockCode.m_code, "600000", 6);
  EXPECT_EQ(g_TxTradeManager.LinkStock(&s), 1);
  EXPECT_EQ(Ask(peer, 2), 600000);
  EXPECT_EQ(Ask(peer, 1, 1), 1);
  EXPECT_EQ(opened, (std::vector<CString>{"000001"}));

  // The show value toggles the bar whatever it says.
  EXPECT_EQ(Ask(peer, 3, 1), 1);
  EXPECT_FALSE(host->m_bar.IsWindowVisible());
  EXPECT_EQ(Ask(peer, 3, 0), 1);
  EXPECT_TRUE(host->m_bar.IsWindowVisible());
  EXPECT_EQ(host->m_toggles, (std::vector<LPARAM>{1, 0}));

  // A third process is refused whatever it sends; the link and the frame stay.
  EXPECT_EQ(IntruderAnswers(), "results 0 0 0 0 0\n");
  EXPECT_TRUE(::IsWindow(hHost));
  EXPECT_EQ(g_TxTradeManager.GetTradeWnd(), peer);
  EXPECT_EQ(host->m_toggles.size(), 2u);

  // Quit at close: the peer ends.
  EXPECT_EQ(g_TxTradeManager.SendQuit(), 1);
  EXPECT_TRUE(kr::test::PumpUntil([&] { return !::IsWindow(peer); }, 10000));
  EXPECT_FALSE(g_TxTradeManager.IsLinked());

  app.m_pMainWnd = nullptr;
  host->DestroyWindow();
  g_TxTradeManager.Reset();
  WritePrivateProfileString("Env", nullptr, nullptr, ui);
  WritePrivateProfileString("TradeBar", nullptr, nullptr, ui);
  std::filesystem::remove(folder + "/dealboard_peer");
}

// On a screen the peer's X window goes inside the quote client's: it shows in the bar's
// rectangle and moves with the frame, as the X server itself sees it.
TEST(TradeLinkX11, ThePeersXWindowSitsInTheHostsAfterTheHello) {
  kr::test::Xvfb server("640x480x24");
  if (server.name().empty()) GTEST_SKIP() << "Xvfb is not available; the link on X11 is not tested";
  auto backend = kr::display::CreateX11Backend(server.name().c_str());
  ASSERT_NE(backend, nullptr);
  kr::display::SetCurrent(std::move(backend));
  Display* x = XOpenDisplay(server.name().c_str());
  ASSERT_NE(x, nullptr);
  // The peer inherits the screen.
  std::string oldDisplay = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  setenv("DISPLAY", server.name().c_str(), 1);
  setenv("KR_DISPLAY", "x11", 1);

  CWinApp app("TradeLinkX11Test");
  std::string folder = kr::test::ProgramFolder();
  std::filesystem::remove(folder + "/dealboard_peer");
  std::filesystem::create_symlink(KR_DEALBOARD_PEER, folder + "/dealboard_peer");
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  WritePrivateProfileString("Env", "Dealboard", "dealboard_peer", ui);
  WritePrivateProfileString("TradeBar", "Attach", "1", ui);
  g_TxTradeManager.Reset();
  auto* host = new TradeHost;
  ASSERT_TRUE(host->Create(HostClass(), "quote", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 620, 460)));
  app.m_pMainWnd = host;
  g_TxTradeManager.SetTradeBar(&host->m_bar);

  EXPECT_EQ(g_TxTradeManager.StartDealboard(), 1);
  ASSERT_TRUE(kr::test::PumpUntil([] { return g_TxTradeManager.IsLinked() != FALSE; }, 10000));
  HWND peer = g_TxTradeManager.GetTradeWnd();
  auto parentOf = [&](Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(x, w, &root, &parent, &children, &n)) return Window(0);
    if (children) XFree(children);
    return parent;
  };
  auto named = [&](Window w, const char* utf8) {
    XTextProperty t;
    if (!XGetTextProperty(x, w, &t, XInternAtom(x, "_NET_WM_NAME", False))) return false;
    std::string got(reinterpret_cast<char*>(t.value), t.nitems);
    XFree(t.value);
    return got == utf8;
  };
  Window hostX = kr::test::TopWindowNamed(x, "quote");
  ASSERT_NE(hostX, 0u);
  Window peerX = 0;
  ASSERT_TRUE(kr::test::PumpUntil([&] {
    XSync(x, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(x, hostX, &root, &parent, &children, &n)) {
      for (unsigned i = 0; i < n; ++i)
        if (named(children[i], "Dealboard")) peerX = children[i];
      if (children) XFree(children);
    }
    return peerX != 0;
  }, 10000));
  EXPECT_EQ(parentOf(peerX), hostX);
  EXPECT_EQ(kr::test::TopWindowNamed(x, "Dealboard"), 0u);  // no longer a window of the screen's own

  // Where the server shows it is the bar's client area, as both processes say.
  ASSERT_TRUE(::IsWindow(host->m_bar.m_hWnd));
  CRect barClient;
  barClient = BarClientOnScreen(host->m_bar.m_hWnd);
  CRect peerRect;
  ASSERT_TRUE(GetWindowRect(peer, &peerRect));
  EXPECT_EQ(peerRect.TopLeft(), barClient.TopLeft());
  auto screenPos = [&] {
    int sx = 0, sy = 0;
    Window child;
    XSync(x, False);
    XTranslateCoordinates(x, peerX, DefaultRootWindow(x), 0, 0, &sx, &sy, &child);
    return CPoint(sx, sy);
  };
  EXPECT_TRUE(kr::test::PumpUntil([&] { return screenPos() == barClient.TopLeft(); }))
      << screenPos().x << "," << screenPos().y << " not " << barClient.left << "," << barClient.top;

  // The frame moves: the peer moves with it.
  host->SetWindowPos(nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  barClient = BarClientOnScreen(host->m_bar.m_hWnd);
  EXPECT_TRUE(kr::test::PumpUntil([&] { return screenPos() == barClient.TopLeft(); }))
      << screenPos().x << "," << screenPos().y << " not " << barClient.left << "," << barClient.top;

  EXPECT_EQ(g_TxTradeManager.SendQuit(), 1);
  EXPECT_TRUE(kr::test::PumpUntil([&] { return !::IsWindow(peer); }, 10000));
  app.m_pMainWnd = nullptr;
  host->DestroyWindow();
  kr::test::PumpPending();
  g_TxTradeManager.Reset();
  WritePrivateProfileString("Env", nullptr, nullptr, ui);
  WritePrivateProfileString("TradeBar", nullptr, nullptr, ui);
  std::filesystem::remove(folder + "/dealboard_peer");
  if (oldDisplay.empty()) unsetenv("DISPLAY");
  else setenv("DISPLAY", oldDisplay.c_str(), 1);
  unsetenv("KR_DISPLAY");
  // The X server goes away with the test; the backend must go first.
  kr::display::SetCurrent(kr::display::CreateHeadlessBackend());
  XCloseDisplay(x);
}

// The same link through the client's own main frame: the hello lands in the frame's trade
// bar, the peer's show value reaches the bar through the frame's command 50110, a third
// process is refused, and the frame's close ends the peer.
TEST(TradeLinkMainFrame, HelloToggleRefusalAndQuitAtClose) {
  CWinApp app("TradeLinkMainFrameTest");
  std::string folder = kr::test::ProgramFolder();
  std::filesystem::remove(folder + "/dealboard_peer");
  std::filesystem::create_symlink(KR_DEALBOARD_PEER, folder + "/dealboard_peer");
  CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  WritePrivateProfileString("Env", "Dealboard", "dealboard_peer", ui);
  WritePrivateProfileString("TradeBar", "Attach", "1", ui);
  g_TxTradeManager.Reset();
  kr::quote::ResetMainFrameHooks();
  // The close's own steps stay out: this process goes on after the frame.
  std::vector<std::string> steps;
  auto& hooks = kr::quote::MainFrameHooks();
  hooks.saveExitSettings = [&] { steps.push_back("save"); };
  hooks.hideNewsTicker = hooks.clearOpenPages = hooks.stopCommThreads = hooks.releaseShellObjects = [] {};
  hooks.destroyBars = [](CMainFrame*) {};
  hooks.frameClose = [&](CMainFrame* f) {
    steps.push_back("close");
    f->DestroyWindow();
  };
  hooks.endProcess = [&] { steps.push_back("end"); };

  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->Create(CMainFrame::kClassName, "主窗口", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                            CRect(0, 0, 900, 700), nullptr, nullptr));
  frame->ShowWindow(SW_SHOW);
  app.m_pMainWnd = frame;
  HWND hFrame = frame->m_hWnd;
  // A page is open, as in the running client: the frame's commands go to an active page.
  auto* page = new CKqChildFrame;
  ASSERT_TRUE(page->Create(nullptr, "页", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame));
  page->MDIActivate();
  kr::test::PumpPending();
  CKrTradeBar* bar = frame->GetTradeBar();
  ASSERT_TRUE(bar);
  ASSERT_EQ(g_TxTradeManager.GetTradeBar(), bar);
  EXPECT_FALSE(bar->IsWindowVisible());

  EXPECT_EQ(g_TxTradeManager.StartDealboard(), 1);
  ASSERT_TRUE(kr::test::PumpUntil([] { return g_TxTradeManager.IsLinked() != FALSE; }, 10000));
  HWND peer = g_TxTradeManager.GetTradeWnd();
  ASSERT_EQ(peer, FindWindow("KrDealboardPeer", nullptr));
  EXPECT_EQ((HWND)(uintptr_t)Ask(peer, 6), hFrame);
  kr::test::PumpPending();
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(GetParent(peer), bar->m_hWnd);
  EXPECT_TRUE(IsChild(hFrame, peer));
  EXPECT_EQ((HWND)(uintptr_t)Ask(peer, 4), bar->m_hWnd);

  // Whatever the value, each show record toggles the bar.
  for (LPARAM value : {1, 1, 0}) {
    bool was = bar->IsWindowVisible() != FALSE;
    EXPECT_EQ(Ask(peer, 3, value), 1);
    kr::test::PumpPending();
    EXPECT_EQ(bar->IsWindowVisible() != FALSE, !was) << value;
  }

  EXPECT_EQ(IntruderAnswers(), "results 0 0 0 0 0\n");
  EXPECT_TRUE(::IsWindow(hFrame));
  EXPECT_EQ(g_TxTradeManager.GetTradeWnd(), peer);

  // The close tells the trading client to quit after the frame has gone.
  frame->DoClose();
  EXPECT_EQ(steps, (std::vector<std::string>{"save", "close", "end"}));
  EXPECT_FALSE(::IsWindow(hFrame));
  EXPECT_TRUE(kr::test::PumpUntil([&] { return !::IsWindow(peer); }, 10000));

  app.m_pMainWnd = nullptr;
  kr::quote::ResetMainFrameHooks();
  kr::quote::g_bProgramClosing = false;
  g_TxTradeManager.Reset();
  WritePrivateProfileString("Env", nullptr, nullptr, ui);
  WritePrivateProfileString("TradeBar", nullptr, nullptr, ui);
  std::filesystem::remove(folder + "/dealboard_peer");
}
