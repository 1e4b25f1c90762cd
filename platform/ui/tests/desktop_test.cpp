// The virtual desktop: the taskbar's edge moves the work area and the full-screen sizes;
// the notification area keeps what Shell_NotifyIcon adds and clicks post the callback.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kr/ui_desktop.h"
#include "kr/ui_internal.h"
#include "win/shellapi_ui.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {
using kr::ui::desktop::TaskbarEdge;

struct EdgeGuard {
  ~EdgeGuard() { kr::ui::desktop::SetTaskbarEdge(TaskbarEdge::Bottom); }
};

TEST(Desktop, TheTaskbarsEdgeShapesTheWorkAreaAndFullScreenSizes) {
  EdgeGuard guard;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  struct Case {
    TaskbarEdge edge;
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
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), c.work.bottom - c.work.top - caption) << (int)c.edge;
  }
}

TEST(Desktop, AMaximisedWindowFillsTheWorkAreaBesideALeftTaskbar) {
  EdgeGuard guard;
  kr::ui::desktop::SetTaskbarEdge(TaskbarEdge::Left);
  HWND h = CreateWindow("Static", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(h, SW_SHOWMAXIMIZED);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 40);
  DestroyWindow(h);
}

// ---- the notification area --------------------------------------------------------------

std::vector<MSG> g_callbacks;
LRESULT CALLBACK TrayOwner(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 1) g_callbacks.push_back(MSG{h, m, w, l, 0, {0, 0}});
  return DefWindowProc(h, m, w, l);
}

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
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
      d.hWnd = t.hwnd;
      Shell_NotifyIcon(NIM_DELETE, &d);
    }
    if (IsWindow(owner_)) DestroyWindow(owner_);
  }
  NOTIFYICONDATA Record(UINT id, UINT flags, const char* tip = "", DWORD size = sizeof(NOTIFYICONDATA)) {
    NOTIFYICONDATA d{};
    d.cbSize = size;
    d.hWnd = owner_;
    d.uID = id;
    d.uFlags = flags;
    d.uCallbackMessage = WM_APP + 1;
    d.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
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

  d = Record(7, NIF_ICON, "ignored");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &d));
  icons = kr::ui::desktop::TrayIcons();
  EXPECT_EQ(icons[0].icon, LoadIcon(nullptr, IDI_APPLICATION));
  EXPECT_EQ(icons[0].tip, "行情");

  d = Record(8, NIF_TIP, "x");
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &d)) << "unknown id";
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &d));
  d = Record(7, 0);
  EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_TRUE(kr::ui::desktop::TrayIcons().empty());
}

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
  kr::ui::PumpPending();
  ASSERT_EQ(g_callbacks.size(), 1u);
  EXPECT_EQ(g_callbacks[0].wParam, 3u);
  EXPECT_EQ(g_callbacks[0].lParam, WM_RBUTTONUP);
  EXPECT_FALSE(kr::ui::desktop::TrayMouse(owner_, 4, WM_RBUTTONUP));

  DestroyWindow(owner_);
  EXPECT_EQ(kr::ui::desktop::TrayIcons().size(), 1u) << "left behind by its window";
  EXPECT_FALSE(kr::ui::desktop::TrayMouse(owner_, 3, WM_MOUSEMOVE));
  EXPECT_TRUE(kr::ui::desktop::TrayIcons().empty());
}

}  // namespace
