// The virtual desktop: the taskbar's edge moves the work area and the full-screen sizes;
// the notification area keeps what Shell_NotifyIcon adds and clicks post the callback.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/test/headless_display.h"
#include "kr/ui_desktop.h"
#include "kr/uiscript.h"
#include "kr/ui_internal.h"
#include "win/shellapi_ui.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {
using kr::ui::desktop::TaskbarEdge;

// The edge belongs to the desktop, not to one test, so it would carry over into the next. The
// destructor also runs when an ASSERT leaves the test early. It sets Bottom outright and does not
// remember an earlier edge.
struct EdgeGuard {
  ~EdgeGuard() { kr::ui::desktop::SetTaskbarEdge(TaskbarEdge::Bottom); }
};

TEST(Desktop, TheTaskbarsEdgeShapesTheWorkAreaAndFullScreenSizes) {
  EdgeGuard guard;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  struct Case {
    TaskbarEdge edge;
    // The bar is 40 pixels thick and takes them from one side. On a 1024 by 768 screen, Top gives
    // {0, 40, 1024, 768} and Right gives {0, 0, 984, 768}.
    RECT work;
  } cases[] = {
      {TaskbarEdge::Bottom, {0, 0, w, h - 40}},
      {TaskbarEdge::Top, {0, 40, w, h}},
      {TaskbarEdge::Left, {40, 0, w, h}},
      {TaskbarEdge::Right, {0, 0, w - 40, h}},
  };
  for (const Case& c : cases) {
    kr::ui::desktop::SetTaskbarEdge(c.edge);
    RECT r{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0));
    EXPECT_TRUE(EqualRect(&r, &c.work)) << (int)c.edge << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), c.work.right - c.work.left) << (int)c.edge;
    // The full-screen height is what a maximised window has left under its caption, so the caption
    // comes off as well as the bar. With a height of 768 and a caption of 19, Top leaves 768 - 40
    // - 19 = 709, while Left loses only the 19.
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), c.work.bottom - c.work.top - caption) << (int)c.edge;
  }
}

TEST(Desktop, AMaximisedWindowFillsTheWorkAreaBesideALeftTaskbar) {
  EdgeGuard guard;
  kr::ui::desktop::SetTaskbarEdge(TaskbarEdge::Left);
  // Created hidden at 0,0 with a size of 100 by 100, so a left edge of 40 below can only come from
  // maximising.
  HWND h = CreateWindow("Static", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(h, SW_SHOWMAXIMIZED);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 40);
  DestroyWindow(h);
}

// ---- a real screen ----------------------------------------------------------------------

// The headless surfaces on a screen of its own size, as a real display reports it.
class ScreenBackend : public kr::test::HeadlessDisplay {
 public:
  ScreenBackend(RECT screen, RECT work) : screen_(screen), work_(work) {}
  const char* name() const override { return "screen"; }
  // Either pointer may be null, so a caller can ask for one rectangle alone. Returning true is
  // what offers these rectangles as a real screen's.
  bool ScreenArea(RECT* screen, RECT* work) const override {
    if (screen) *screen = screen_;
    if (work) *work = work_;
    return true;
  }

 private:
  RECT screen_, work_;
};

// Drops the backend a test installed. Declare it before calling SetCurrent, so that a failed
// ASSERT cannot leave the small screen in place for later tests.
struct BackendGuard {
  ~BackendGuard() { kr::display::SetCurrent(nullptr); }
};

// A screen smaller than the virtual desktop: the metrics, a new window's default place and
// a maximised window take its size and the work area its window manager leaves.
TEST(Desktop, ARealScreenGivesItsSizeAndWorkArea) {
  BackendGuard guard;
  // The 24 pixels at the top stand for what the window manager keeps. The work area must come back
  // exactly as given: the virtual taskbar's 40 pixels are not taken off as well.
  kr::display::SetCurrent(std::make_unique<ScreenBackend>(RECT{0, 0, 1000, 700}, RECT{0, 24, 1000, 700}));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1000);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 700);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  const RECT expected{0, 24, 1000, 700};
  EXPECT_TRUE(EqualRect(&work, &expected));
  // With CW_USEDEFAULT for both place and size the desktop chooses the whole rectangle, so all
  // four sides are checked against the work area.
  HWND h = CreateWindow("Static", "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 24);
  EXPECT_LE(r.right, 1000) << "the default place lies on the work area";
  EXPECT_LE(r.bottom, 700);
  ShowWindow(h, SW_SHOWMAXIMIZED);
  GetWindowRect(h, &r);
  EXPECT_TRUE(EqualRect(&r, &work)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  DestroyWindow(h);
}

// The log of modal calls goes to standard error only under a script or headless: a user's
// run on a screen shows no test wording.
TEST(Desktop, ModalLogLinesReachStandardErrorOnlyUnderAScriptOrHeadless) {
  BackendGuard guard;
  // Each call captures standard error just around one Log call, so a result holds that call's
  // output and nothing from the cases before it.
  auto logged = [] {
    testing::internal::CaptureStderr();
    kr::UiScript::Log("TrackPopupMenu: no script answer; the menu is dismissed (0)");
    return testing::internal::GetCapturedStderr();
  };
  EXPECT_NE(logged().find("no script answer"), std::string::npos) << "headless";
  kr::display::SetCurrent(std::make_unique<ScreenBackend>(RECT{0, 0, 1000, 700}, RECT{0, 0, 1000, 700}));
  EXPECT_EQ(logged(), "") << "a screen, no script";
  {
    // No answer is queued: the script merely being alive is enough to bring the line back,
    // although the screen backend is still current.
    kr::UiScript script;
    EXPECT_NE(logged().find("no script answer"), std::string::npos) << "under a script";
  }
  // Read after the script is gone: the kept log does not end with it.
  EXPECT_EQ(kr::UiScript::LogLines().back(), "TrackPopupMenu: no script answer; the menu is dismissed (0)");
}

// ---- the notification area --------------------------------------------------------------

std::vector<MSG> g_callbacks;
// Keeps only the message number that Record() puts in uCallbackMessage; the two must stay the
// same. A window procedure is not given the time or the point, so those fields are zero.
LRESULT CALLBACK TrayOwner(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 1) g_callbacks.push_back(MSG{h, m, w, l, 0, {0, 0}});
  return DefWindowProc(h, m, w, l);
}

// Gives each test its own owner window and an empty callback list. The icons live in the desktop
// rather than in the fixture, so TearDown has to remove whatever a test left.
class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class stays registered for the whole process and a second registration of the name would
    // fail, so the static runs it once for all the tests.
    static bool reg = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = TrayOwner;
      wc.lpszClassName = "TrayOwner";
      return RegisterClass(&wc) != 0;
    }();
    (void)reg;
    owner_ = CreateWindow("TrayOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_callbacks.clear();
  }
  void TearDown() override {
    for (auto& t : kr::ui::desktop::TrayIcons()) {
      NOTIFYICONDATA d = Record(t.id, 0);
      // An icon is found by window and id together, so the window is taken from the icon itself
      // and not from owner_, which Record() filled in.
      d.hWnd = t.hwnd;
      Shell_NotifyIcon(NIM_DELETE, &d);
    }
    // A test may have destroyed the owner already.
    if (IsWindow(owner_)) DestroyWindow(owner_);
  }
  // Fills the message, icon and tip whatever the flags are, so a test can show that unflagged
  // fields are ignored. The size is only what the record claims: the structure behind it is always
  // the full one.
  NOTIFYICONDATA Record(UINT id, UINT flags, const char* tip = "", DWORD size = sizeof(NOTIFYICONDATA)) {
    NOTIFYICONDATA d{};
    d.cbSize = size;
    d.hWnd = owner_;
    d.uID = id;
    d.uFlags = flags;
    d.uCallbackMessage = WM_APP + 1;
    d.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    // The record starts zeroed and the last byte is never written, so a tip that is too long is
    // cut and still terminated.
    strncpy(d.szTip, tip, sizeof d.szTip - 1);
    return d;
  }
  HWND owner_ = nullptr;
};

TEST_F(Tray, AddModifyDeleteKeepWhatTheFlagsSay) {
  NOTIFYICONDATA d = Record(7, NIF_MESSAGE | NIF_TIP, "行情");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d)) << "the same window and id twice";
  auto icons = kr::ui::desktop::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].hwnd, owner_);
  EXPECT_EQ(icons[0].callbackMessage, (UINT)WM_APP + 1);
  EXPECT_EQ(icons[0].icon, nullptr) << "no NIF_ICON";
  EXPECT_EQ(icons[0].tip, "行情");

  // The tip text is in the record but NIF_TIP is not set, so the old tip must survive.
  d = Record(7, NIF_ICON, "ignored");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  icons = kr::ui::desktop::TrayIcons();
  EXPECT_EQ(icons[0].icon, LoadIcon(nullptr, IDI_APPLICATION));
  EXPECT_EQ(icons[0].tip, "行情");

  d = Record(8, NIF_TIP, "x");
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &d)) << "unknown id";
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &d));
  // Deleting needs only the window and the id; no flags are required.
  d = Record(7, 0);
  EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_TRUE(kr::ui::desktop::TrayIcons().empty());
}

// With 4-byte handles the first form is six 4-byte fields and a 64-byte tip, 24 + 64 = 88, so 63
// of the 127 characters fit before the terminator. The 488 and 504 forms have a 128-byte tip and
// keep all 127. A size of 100 matches no form.
TEST_F(Tray, RecordSizesOfThe32BitFormsAreTakenOthersRefused) {
  std::string tip(127, 'a');
  struct Case {
    DWORD size;
    bool ok;
    size_t tipKept;
  } cases[] = {{88, true, 63}, {488, true, 127}, {504, true, 127}, {sizeof(NOTIFYICONDATA), true, 127}, {100, false, 0}, {0, false, 0}};
  for (const Case& c : cases) {
    NOTIFYICONDATA d = Record(1, NIF_TIP, tip.c_str(), c.size);
    EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, &d) != FALSE, c.ok) << c.size;
    if (!c.ok) continue;
    auto icons = kr::ui::desktop::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip.size(), c.tipKept) << c.size;
    // Every case uses id 1, and adding an id that is still there is refused, so the icon must go
    // before the next case.
    Shell_NotifyIcon(NIM_DELETE, &d);
  }
  NOTIFYICONDATA d = Record(1, 0);
  d.hWnd = (HWND)0x7777;
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &d)) << "no such window";
}

TEST_F(Tray, AClickPostsTheCallbackAndAnIconOfAGoneWindowIsSweptAway) {
  NOTIFYICONDATA d = Record(3, NIF_MESSAGE | NIF_ICON);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  ASSERT_TRUE(kr::ui::desktop::TrayMouse(owner_, 3, WM_RBUTTONUP));
  EXPECT_TRUE(g_callbacks.empty()) << "posted, not sent";
  // Dispatches the posted message to TrayOwner, which records it: the icon's id in wParam and the
  // mouse message in lParam.
  kr::ui::PumpPending();
  ASSERT_EQ(g_callbacks.size(), 1u);
  EXPECT_EQ(g_callbacks[0].wParam, 3u);
  EXPECT_EQ(g_callbacks[0].lParam, WM_RBUTTONUP);
  EXPECT_FALSE(kr::ui::desktop::TrayMouse(owner_, 4, WM_RBUTTONUP));

  DestroyWindow(owner_);
  EXPECT_EQ(kr::ui::desktop::TrayIcons().size(), 1u) << "left behind by its window";
  // Destroying the window or listing the icons does not remove the icon. The next mouse event over
  // it finds the window gone, reports failure and drops it.
  EXPECT_FALSE(kr::ui::desktop::TrayMouse(owner_, 3, WM_MOUSEMOVE));
  EXPECT_TRUE(kr::ui::desktop::TrayIcons().empty());
}

}  // namespace

namespace {

TEST_F(Tray, ABalloonIsKeptOnTheIconAndShownByTheCornerUntilItsTimeOut) {
  NOTIFYICONDATA d = Record(9, NIF_MESSAGE | NIF_TIP, "交易");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  EXPECT_EQ(kr::ui::desktop::TrayBalloonWindow(), nullptr);
  // Only NIF_INFO is set, so the modify changes the balloon and leaves the callback and the tip as
  // they were added.
  d = Record(9, NIF_INFO);
  strcpy(d.szInfo, "下单成功");
  strcpy(d.szInfoTitle, "现货交易平台");
  d.dwInfoFlags = NIIF_INFO;
  d.uTimeout = 10000;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  auto icons = kr::ui::desktop::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].balloon, "下单成功");
  EXPECT_EQ(icons[0].balloonTitle, "现货交易平台");
  EXPECT_EQ(icons[0].balloonFlags, (DWORD)NIIF_INFO);
  EXPECT_EQ(icons[0].balloonTimeout, 10000u);
  EXPECT_EQ(icons[0].balloons, 1);
  EXPECT_EQ(icons[0].tip, "交易") << "the tip stays without NIF_TIP";
  // No messages are pumped first: the balloon is already up when Shell_NotifyIcon returns.
  HWND popup = kr::ui::desktop::TrayBalloonWindow();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(IsWindowVisible(popup));
  RECT work{}, r{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(popup, &r);
  EXPECT_LE(r.right, work.right);
  EXPECT_LE(r.bottom, work.bottom);
  EXPECT_GT(r.left, (work.left + work.right) / 2) << "by the corner";

  // A long text makes a taller balloon, still inside the work area.
  std::string longText;
  for (int i = 0; i < 120; ++i) longText += "成";
  strcpy(d.szInfo, longText.c_str());
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  RECT tall{};
  // The window is asked for again, as the new text need not be shown in the same one.
  GetWindowRect(kr::ui::desktop::TrayBalloonWindow(), &tall);
  EXPECT_GT(tall.bottom - tall.top, r.bottom - r.top);
  EXPECT_LE(tall.bottom, work.bottom);

  // The first form of the record has no balloon fields.
  d = Record(9, NIF_INFO, "", 88);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  // Two balloons were shown, the short text and the long one. The 88-byte modify succeeds but does
  // not count as a third, even with NIF_INFO set.
  EXPECT_EQ(kr::ui::desktop::TrayIcons()[0].balloons, 2);

  // Deleting the icon takes its balloon down.
  d = Record(9, 0);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_EQ(kr::ui::desktop::TrayBalloonWindow(), nullptr);
}

}  // namespace
