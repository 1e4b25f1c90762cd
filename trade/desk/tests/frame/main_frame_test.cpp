// The main frame under scripted answers: its panes and their clicks, the posted boxes and
// their follow-ups, the tray, the clock, the exit question and the docked frame's toggle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk_test_support.h"
#include "dialogs/DialogLog.h"
#include "frame/QuoteLink.h"
#include "kr/clock.h"
#include "kr/ui_desktop.h"
#include "kr/uiscript.h"
#include "log/SystemTray.h"
#include "text/ClientKey.h"

namespace {

using dealboard::test::MakeFrame;

// The log window's lines arrive posted: pump until they are in.
int CountInLog(const std::string& needle) {
  kr::test::PumpPending();
  CDialogLog* log = GetLogWindow();
  // The log window goes with the frame, so after an exit there is nothing to count.
  if (!log) return 0;
  std::string text = (LPCSTR)log->GetText();
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Login dialogs opened so far (headless and unanswered, each is cancelled at once).
int LoginDialogs() {
  int n = 0;
  // The caption is matched with its quotes, and each matching line adds one.
  for (const std::string& line : kr::UiScript::LogLines()) n += line.find("\"系统登录\"") != std::string::npos;
  return n;
}

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    hwnd = frame->m_hWnd;
    // The start-up posts its login command and log lines; they are handled here so that a test
    // begins with an empty queue.
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) {
      // The exit question needs a confirming answer, since an unanswered dialog is cancelled and
      // the frame would stay open.
      kr::UiScript script;
      script.Dialog([](HWND d) { ::SendMessage(d, WM_COMMAND, IDOK, 0); });
      ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    }
    kr::test::PumpPending();
  }
  CString Pane(UINT id) { return frame->StatusBar().FindPane(id)->GetText(); }
  // Presses the left button in the middle of the pane, then pumps so that whatever the click
  // posted has run. The bar gives rectangles by position, hence the step from id to index.
  void ClickPane(UINT id) {
    CXTPStatusBar& bar = frame->StatusBar();
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(id), &r);
    ::SendMessage(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    kr::test::PumpPending();
  }

  CMainFrame* frame = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(MainFrameTest, StartsCentredWithItsTitlePanesTrayIconAndTheLogStarted) {
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, "现货交易平台");
  CRect r;
  frame->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 800);
  EXPECT_EQ(r.Height(), 600);
  const int sw = ::GetSystemMetrics(SM_CXSCREEN);
  // On a screen 1920 wide the left edge belongs at 560, give or take two pixels.
  EXPECT_LE(std::abs(r.left - (sw - 800) / 2), 2) << "centred";
  CXTPStatusBar& bar = frame->StatusBar();
  // Checked before the loop, which reads five positions.
  ASSERT_EQ(bar.GetPaneCount(), 5);
  const UINT order[] = {52002, 52003, 52006, 52007, 52005};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar.GetItemID(i), order[i]);
  EXPECT_EQ(Pane(52002), "版本号：" + BuildClientKey());
  EXPECT_EQ(Pane(52006), "当前用户：");
  EXPECT_EQ(Pane(52005), "交易服务器");
  EXPECT_EQ(bar.FindPane(52007)->GetTooltip(), "当前时间");
  auto icons = kr::ui::desktop::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].id, 2023u);
  // The tray reports mouse events to the frame through this message; the tray test below sends it
  // directly.
  EXPECT_EQ(icons[0].callbackMessage, 2024u);
  EXPECT_EQ(icons[0].tip, "现货交易平台");
  ASSERT_NE(GetLogWindow(), nullptr);
  EXPECT_FALSE(GetLogWindow()->IsWindowVisible()) << "made hidden";
  EXPECT_EQ(CountInLog("系统日志初始化完成"), 1);
  EXPECT_EQ(LoginDialogs(), 1) << "the login command is posted at once";
  EXPECT_NE(Pane(52003).Find("系统日志初始化完成"), -1) << "the log pane shows the latest line";
  EXPECT_NE(GetLogWindow()->GetText().Find("[") , -1);
  dealboard::test::Capture(hwnd, "main_frame");
}

TEST_F(MainFrameTest, APostedBoxTakesTheProductNameAndItsFollowUpComesAfterIt) {
  kr::UiScript script;
  std::string caption, text;
  // Starts at a value no count can have, so a handler that never runs fails the check below.
  int commandsWhileShown = -1;
  script.Dialog([&](HWND d) {
    char buf[256];
    ::GetWindowTextA(d, buf, sizeof buf);
    caption = buf;
    ::GetDlgItemTextA(d, 1051, buf, sizeof buf);
    text = buf;
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(d, 1030))) << "no key, no check box";
    // Counted inside the handler, while the box is still open: the follow-up command must not have
    // run yet.
    commandsWhileShown = LoginDialogs();
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  // 2124 is the command to send once the box closes. The empty caption is what brings in the
  // product name.
  PostMessageBoxThen(2124, "", "%s 登录失败", "u1");
  kr::test::PumpPending();
  EXPECT_EQ(caption, "现货交易平台");
  EXPECT_EQ(text, "u1 登录失败");
  EXPECT_EQ(commandsWhileShown, 1) << "only the start-up's login while the box is up";
  EXPECT_EQ(LoginDialogs(), 2) << "the follow-up after the box";
}

TEST_F(MainFrameTest, APostedAlertIsSkippedWhenItsKeyIsSwitchedOff) {
  dealboard::test::OpenUserStore();
  // A stored 0 under the alert's key turns that alert off; only the first of the two keys below is
  // set this way.
  dealboard::UserStore().SetInt(dealboard::PROFILE_COMMON, "sec_message_alert", "alert_ordersuccess", 0);
  kr::UiScript script;
  int shown = 0;
  script.Dialog([&](HWND d) {
    ++shown;
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  PostAlert("alert_ordersuccess", "下单成功", "%s", "x");
  PostAlert("alert_orderfailed", "下单失败", "%s", "y");
  kr::test::PumpPending();
  // Two alerts posted, one box: the skipped one uses up no scripted answer.
  EXPECT_EQ(shown, 1);
}

TEST_F(MainFrameTest, ThePaneClicksToggleTheLogAndAskForTheSettings) {
  ClickPane(52003);
  EXPECT_TRUE(GetLogWindow()->IsWindowVisible());
  EXPECT_TRUE(GetLogWindow()->GetExStyle() & WS_EX_TOPMOST);
  ClickPane(52003);
  EXPECT_FALSE(GetLogWindow()->IsWindowVisible());
  ClickPane(52005);
  // The settings dialog has no scripted answer here, so the script's log is where its opening
  // shows.
  auto settingsShown = [] {
    int n = 0;
    for (const std::string& line : kr::UiScript::LogLines()) n += line.find("系统设置") != std::string::npos;
    return n;
  };
  EXPECT_EQ(settingsShown(), 1);
  // The total number of lines is compared, so a dialog of whatever caption would be noticed.
  const size_t before = kr::UiScript::LogLines().size();
  ClickPane(52006);
  ClickPane(52002);
  EXPECT_EQ(kr::UiScript::LogLines().size(), before) << "plain panes send nothing";
}

// The bar has no message pane: the menus' prompts and the idle text leave the panes as they
// were.
TEST_F(MainFrameTest, TheMenusPromptsLeaveThePanes) {
  const CString version = Pane(52002), user = Pane(52006);
  // With an empty pane the comparison below would hold even if the text had been wiped.
  ASSERT_FALSE(version.IsEmpty());
  // The first message below highlights an item of this menu. The second, with flags FFFF and no
  // menu, is how Windows reports that the menu has closed.
  HMENU menu = ::GetSubMenu(::GetMenu(hwnd), 0);
  ::SendMessage(hwnd, WM_MENUSELECT, MAKEWPARAM(57665, MF_STRING), (LPARAM)menu);
  ::SendMessage(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(Pane(52002), version);
  EXPECT_EQ(Pane(52006), user);
}

TEST_F(MainFrameTest, TheTrayMenuAndDoubleClickShowAndHideTheFrame) {
  kr::UiScript script;
  // This answer picks the menu item by its caption; the one further down picks by command id.
  script.PopupMenuPath({"显示/隐藏"});
  ASSERT_TRUE(kr::ui::desktop::TrayMouse(hwnd, 2023, WM_RBUTTONDOWN));
  kr::test::PumpPending();
  EXPECT_FALSE(frame->IsWindowVisible());
  // The same toggle as the menu item: the frame was hidden just before, so the double click shows
  // it.
  ASSERT_TRUE(kr::ui::desktop::TrayMouse(hwnd, 2023, WM_LBUTTONDBLCLK));
  kr::test::PumpPending();
  EXPECT_TRUE(frame->IsWindowVisible());
  script.PopupMenu(256);
  ASSERT_TRUE(kr::ui::desktop::TrayMouse(hwnd, 2023, WM_RBUTTONDOWN));
  kr::test::PumpPending();
  EXPECT_TRUE(GetLogWindow()->IsWindowVisible()) << "显示日志";
  // Another icon id, or another button, does nothing.
  ::SendMessage(hwnd, 2024, 7, WM_LBUTTONDBLCLK);
  ::SendMessage(hwnd, 2024, 2023, WM_LBUTTONUP);
  EXPECT_TRUE(frame->IsWindowVisible());
}

// A peer in this process stands for the market-data client: it records the show states.
class Peer : public CWnd {
 public:
  // Only whole records are kept, with the copy-data code beside the record's value. TRUE is
  // returned either way.
  BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
    LinkRecord r;
    if (LinkRecord::FromBytes(cds->lpData, cds->cbData, &r)) records.push_back({(UINT)cds->dwData, r.value});
    return TRUE;
  }
  struct Got {
    UINT code;
    int value;
  };
  std::vector<Got> records;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Peer, CWnd)
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

TEST_F(MainFrameTest, ADockedFramesDoubleClickAsksThePeerInsteadOfHidingItself) {
  Peer peer;
  ASSERT_TRUE(peer.CreateEx(0, AfxRegisterWndClass(0), "peer", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0));
  // With both handles set the frame has a peer to ask, as after a real hello.
  g_hPeerWnd = peer.m_hWnd;
  g_hOwnWnd = hwnd;
  // Docked as the market-data client docks it.
  ::SetWindowLong(hwnd, GWL_STYLE, (::GetWindowLong(hwnd, GWL_STYLE) & ~(WS_CAPTION | WS_THICKFRAME)) | WS_CHILD);
  ::SetParent(hwnd, peer.m_hWnd);
  ASSERT_TRUE(kr::ui::desktop::TrayMouse(hwnd, 2023, WM_LBUTTONDBLCLK));
  kr::test::PumpPending();
  // Exactly one request per double click.
  ASSERT_EQ(peer.records.size(), 1u);
  EXPECT_EQ(peer.records[0].code, 260u);
  EXPECT_EQ(peer.records[0].value, 0) << "visible: asks to hide";
  EXPECT_TRUE(frame->IsWindowVisible()) << "the frame leaves it to the peer";
  ::ShowWindow(hwnd, SW_HIDE);
  ASSERT_TRUE(kr::ui::desktop::TrayMouse(hwnd, 2023, WM_LBUTTONDBLCLK));
  kr::test::PumpPending();
  // The peer only records, so the frame was hidden by hand above; the second request must ask for
  // showing.
  ASSERT_EQ(peer.records.size(), 2u);
  EXPECT_EQ(peer.records[1].value, 1);
  // A docked frame has no smallest size of its own.
  MINMAXINFO mmi{};
  ::SendMessage(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  // The structure starts zeroed, so 720 could come only from the frame's own limit.
  EXPECT_NE(mmi.ptMinTrackSize.x, 720);
  ::SetParent(hwnd, nullptr);
  ::SetWindowLong(hwnd, GWL_STYLE, (::GetWindowLong(hwnd, GWL_STYLE) & ~WS_CHILD) | WS_CAPTION | WS_THICKFRAME);
  g_hPeerWnd = nullptr;
  g_hOwnWnd = nullptr;
  // The frame was given back its top-level style and no parent above, because destroying a window
  // also destroys its children.
  peer.DestroyWindow();
}

// The frame's timers run on the process clock: the manual one is there before the frame.
TEST(MainFrameClock, AServerClockTenMinutesBehindStaysTenMinutesBehind) {
  kr::ManualClock clock(1000, 1767225600000000LL);
  kr::SetProcessClock(&clock);
  CMainFrame* frame = MakeFrame();
  ASSERT_NE(frame, nullptr);
  const int64_t now = NowSeconds();
  // Server time 600 seconds behind, taken at local time now: that difference has to hold while the
  // clock runs.
  frame->SetServerTime(now - 600, now);
  auto pane = [&] { return frame->StatusBar().FindPane(52007)->GetText(); };
  // The step is in milliseconds: 5000 moves the pane by five seconds.
  clock.Advance(5000);
  // The listeners are told of the jump and the queue is pumped, so that the frame's timer runs
  // before the pane is read.
  kr::NotifyClockListeners();
  kr::test::PumpPending();
  EXPECT_EQ(pane(), CTime((time_t)(now - 600 + 5)).Format("%Y.%m.%d %H:%M:%S"));
  clock.Advance(60000);
  kr::NotifyClockListeners();
  kr::test::PumpPending();
  // The steps add up: 5 and 60 seconds make 65.
  EXPECT_EQ(pane(), CTime((time_t)(now - 600 + 65)).Format("%Y.%m.%d %H:%M:%S"));
  frame->DestroyWindow();
  kr::test::PumpPending();
  // The clock is a local object, so the frame is destroyed and its last messages handled before
  // the clock is uninstalled.
  kr::SetProcessClock(nullptr);
}

TEST_F(MainFrameTest, BoxesStillQueuedWhenTheFrameGoesAreFreedUnseen) {
  kr::UiScript script;
  int boxes = 0;
  script.Dialog([&](HWND d) {
    ++boxes;
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  // One of each posting function, all left in the queue: nothing is pumped until the window is
  // gone.
  PostMessageBox("", "%s", "queued 1");
  PostMessageBoxThen(2124, "t", "%s", "queued 2");
  PostAlert("", "t", "%s", "queued 3");
  frame->DestroyWindow();
  kr::test::PumpPending();
  EXPECT_EQ(boxes, 0);
  // The scripted answer is still waiting, which confirms that no dialog opened.
  EXPECT_EQ(script.Pending(), 1u);
}

TEST_F(MainFrameTest, CancellingTheExitKeepsAllAndConfirmingItEndsLogging) {
  kr::UiScript script;
  std::string question;
  script.Dialog([&](HWND d) {
    char buf[256];
    ::GetDlgItemTextA(d, 1051, buf, sizeof buf);
    question = buf;
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  ::SendMessage(hwnd, WM_CLOSE, 0, 0);
  kr::test::PumpPending();
  EXPECT_EQ(question, "确定要退出吗？");
  ASSERT_TRUE(::IsWindow(hwnd));
  // A cancelled exit must leave logging on, not just the window.
  EXPECT_FALSE(dealboard::LoggingOff());

  // Confirmed: logging stops and the frame goes.
  script.Dialog([](HWND d) { ::SendMessage(d, WM_COMMAND, IDOK, 0); });
  ::SendMessage(hwnd, WM_CLOSE, 0, 0);
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(dealboard::LoggingOff());
  // The log window goes with the frame, so callers have to expect null from here on.
  EXPECT_EQ(GetLogWindow(), nullptr);
}

}  // namespace
