// Windows of the window core shown on an Xvfb server, looked at by a second X client.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kr/display.h"
#include "kr/test/child_test.h"
#include "kr/test/pump.h"
#include "kr/ui_internal.h"
#include "win/shellapi_ui.h"
#include "win/winbase.h"
#include "win/wingdi.h"
#include "win/winuser.h"

// After the Windows headers: Xlib's macros would break them.
#include "x_peer.h"
#include "xvfb_server.h"

namespace kr::ui {
bool DisplayBeginMoveSize(HWND top, LRESULT hitCode, POINT screen);
}

namespace {

using kr::test::FakeManager;
using kr::test::PeerView;
using kr::test::TopWindowNamed;

struct Click {
  HWND hwnd;
  POINT client;
};
std::vector<Click> g_clicks;

LRESULT CALLBACK TestProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_LBUTTONDOWN:
      g_clicks.push_back(Click{h, POINT{(SHORT)LOWORD(l), (SHORT)HIWORD(l)}});
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH br = CreateSolidBrush((COLORREF)GetWindowLongPtrA(h, GWLP_USERDATA));
      RECT all;
      GetClientRect(h, &all);
      FillRect(dc, &all, br);
      DeleteObject(br);
      EndPaint(h, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(h, m, w, l);
  }
}

// A modeless dialog box of the system's class from a template in memory (no items).
HWND MakeDialog(HWND owner, DWORD style, const char16_t* title) {
  std::vector<uint16_t> t(sizeof(DLGTEMPLATE) / 2, 0);
  DLGTEMPLATE head{style, 0, 0, 10, 10, 120, 60};
  std::memcpy(t.data(), &head, sizeof head);
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  for (; *title; ++title) t.push_back(*title);
  t.push_back(0);
  return CreateDialogIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), owner,
                                    [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
}

class X11Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.name().empty()) GTEST_SKIP() << "Xvfb is not available; windows on X11 are not tested";
    auto backend = kr::display::CreateX11Backend(server_.name().c_str());
    ASSERT_NE(backend, nullptr);
    kr::display::SetCurrent(std::move(backend));
    peer_ = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(peer_, nullptr);
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = TestProc;
      wc.lpszClassName = "X11Test";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_clicks.clear();
  }
  void TearDown() override {
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    kr::ui::PumpPending();
    // The X server goes away with the fixture; the backend must go first.
    kr::display::SetCurrent(kr::display::CreateHeadlessBackend());
    if (peer_) XCloseDisplay(peer_);
    peer_ = nullptr;
    // Both connections are closed, so every error has come back.
    xErrors_.Check();
  }

  HWND Make(DWORD ex, DWORD style, RECT r, HWND owner, const char* title, COLORREF colour = RGB(0, 0, 0)) {
    HWND h = CreateWindowExA(ex, "X11Test", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner,
                             nullptr, nullptr, nullptr);
    SetWindowLongPtrA(h, GWLP_USERDATA, (LONG_PTR)colour);
    made_.push_back(h);
    return h;
  }
  // Runs the window core's loop until the condition holds (the X server answers quickly;
  // the bound only keeps a broken build from hanging).
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      kr::ui::PumpPending();
      XSync(peer_, False);
      if (done()) return true;
      kr::display::Current().Pump(10);
    }
    return false;
  }
  bool Viewable(Window xid) {
    XWindowAttributes a;
    return xid && XGetWindowAttributes(peer_, xid, &a) && a.map_state == IsViewable;
  }
  POINT ScreenPos(Window xid) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(peer_, xid, DefaultRootWindow(peer_), 0, 0, &x, &y, &child);
    return POINT{x, y};
  }
  COLORREF ScreenPixel(int x, int y) {
    XImage* img = XGetImage(peer_, DefaultRootWindow(peer_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return CLR_INVALID;
    unsigned long px = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
  }
  void SendButton(Window xid, int x, int y, bool down) {
    XEvent ev{};
    ev.xbutton.type = down ? ButtonPress : ButtonRelease;
    ev.xbutton.display = peer_;
    ev.xbutton.window = xid;
    ev.xbutton.root = DefaultRootWindow(peer_);
    ev.xbutton.button = Button1;
    ev.xbutton.same_screen = True;
    ev.xbutton.x = x, ev.xbutton.y = y;
    XSendEvent(peer_, xid, False, down ? ButtonPressMask : ButtonReleaseMask, &ev);
    // Done by the server before the test goes on: a send still queued there when the test
    // destroys the window (the loop ends at the press, the release is still on its way)
    // would fail on a window that is gone.
    XSync(peer_, False);
  }
  int PeerGrab() {
    int r = XGrabPointer(peer_, DefaultRootWindow(peer_), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                         CurrentTime);
    if (r == GrabSuccess) XUngrabPointer(peer_, CurrentTime);
    XSync(peer_, False);
    return r;
  }

  kr::test::Xvfb server_{"640x480x24"};
  kr::test::XErrors xErrors_;
  Display* peer_ = nullptr;
  std::vector<HWND> made_;
};

TEST_F(X11Windows, PopupsMapUnmanagedWhereTheyAreAndDialogsStayAboveTheirOwner) {
  HWND frame = Make(0, WS_OVERLAPPEDWINDOW, {20, 30, 220, 180}, nullptr, "frame");
  ShowWindow(frame, SW_SHOW);
  HWND popup = Make(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_POPUP | WS_BORDER, {60, 70, 140, 120}, frame, "popup");
  ShowWindow(popup, SW_SHOWNA);
  HWND dialog = Make(WS_EX_DLGMODALFRAME, WS_POPUP | WS_CAPTION | WS_SYSMENU, {100, 40, 220, 120}, frame, "确定");
  ShowWindow(dialog, SW_SHOW);
  // A main window that draws its own caption is a popup too, but the manager keeps it.
  HWND own = Make(0, WS_POPUP, {300, 200, 400, 260}, nullptr, "own caption");
  ShowWindow(own, SW_SHOW);
  // Dialog boxes are never unmanaged popups, with or without a caption of their own.
  HWND box = MakeDialog(frame, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, u"提示");
  HWND skinned = MakeDialog(frame, WS_POPUP | WS_VISIBLE, u"skinned");
  made_.push_back(box);
  made_.push_back(skinned);

  Window xFrame = TopWindowNamed(peer_, "frame");
  struct Case {
    const char* title;  // _NET_WM_NAME, UTF-8
    HWND hwnd;
    bool overrideRedirect;
    Window transientFor;
    const char* type;
  } cases[] = {
      {"frame", frame, false, 0, "_NET_WM_WINDOW_TYPE_NORMAL"},
      {"popup", popup, true, xFrame, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
      {"\xE7\xA1\xAE\xE5\xAE\x9A", dialog, false, xFrame, "_NET_WM_WINDOW_TYPE_DIALOG"},
      {"own caption", own, false, 0, "_NET_WM_WINDOW_TYPE_NORMAL"},
      {"\xE6\x8F\x90\xE7\xA4\xBA", box, false, xFrame, "_NET_WM_WINDOW_TYPE_DIALOG"},
      {"skinned", skinned, false, xFrame, "_NET_WM_WINDOW_TYPE_DIALOG"},
  };
  ASSERT_TRUE(PumpUntil([&] {
    for (const Case& c : cases)
      if (!Viewable(TopWindowNamed(peer_, c.title))) return false;
    return true;
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PeerView v{peer_, TopWindowNamed(peer_, c.title)};
    EXPECT_EQ(v.OverrideRedirect(), c.overrideRedirect);
    EXPECT_EQ(v.TransientFor(), c.transientFor);
    EXPECT_EQ(v.Longs("_NET_WM_WINDOW_TYPE"), std::vector<long>{static_cast<long>(v.Atom_(c.type))});
    RECT r;
    GetWindowRect(c.hwnd, &r);
    POINT at = ScreenPos(v.xid);
    EXPECT_EQ(at.x, r.left);
    EXPECT_EQ(at.y, r.top);
  }
}

TEST_F(X11Windows, AClickOutsideACapturedPopupReachesTheCaptureHolder) {
  HWND frame = Make(0, WS_OVERLAPPEDWINDOW, {20, 30, 220, 180}, nullptr, "frame");
  ShowWindow(frame, SW_SHOW);
  HWND popup = Make(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_POPUP | WS_BORDER, {60, 70, 140, 120}, frame, "popup");
  ShowWindow(popup, SW_SHOWNA);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(TopWindowNamed(peer_, "popup")); }));
  EXPECT_EQ(PeerGrab(), GrabSuccess) << "nothing holds the pointer yet";

  SetCapture(popup);
  ASSERT_TRUE(PumpUntil([&] { return PeerGrab() == AlreadyGrabbed; })) << "the popup takes the pointer";
  // Under the grab the server reports a press over nothing to the popup, in its own
  // coordinates, and a press over the frame to the frame.
  Window xPopup = TopWindowNamed(peer_, "popup"), xFrame = TopWindowNamed(peer_, "frame");
  SendButton(xPopup, -50, -60, true);
  SendButton(xPopup, -50, -60, false);
  SendButton(xFrame, 5, 5, true);
  SendButton(xFrame, 5, 5, false);
  ASSERT_TRUE(PumpUntil([&] { return g_clicks.size() == 2; }));
  POINT outside{60 - 50, 70 - 60}, onFrame{20 + 5, 30 + 5};
  ScreenToClient(popup, &outside);
  ScreenToClient(popup, &onFrame);
  EXPECT_EQ(g_clicks[0].hwnd, popup);
  EXPECT_EQ(g_clicks[0].client.x, outside.x);
  EXPECT_EQ(g_clicks[0].client.y, outside.y);
  EXPECT_EQ(g_clicks[1].hwnd, popup);
  EXPECT_EQ(g_clicks[1].client.x, onFrame.x);
  EXPECT_EQ(g_clicks[1].client.y, onFrame.y);

  ReleaseCapture();
  EXPECT_TRUE(PumpUntil([&] { return PeerGrab() == GrabSuccess; })) << "released with the capture";
}

TEST_F(X11Windows, RepaintsSendWhatChangedOnceACycle) {
  HWND top = Make(0, WS_POPUP, {0, 0, 400, 300}, nullptr, "view", RGB(200, 10, 10));
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(10, 10) == RGB(200, 10, 10); }));
  // The expose of the first map (sent by now) goes out before the counting starts.
  XSync(peer_, False);
  kr::display::Current().Pump(0);
  kr::ui::PumpPending();
  kr::display::Backend& display = kr::display::Current();

  kr::display::PresentStats before = display.Stats();
  SetWindowLongPtrA(top, GWLP_USERDATA, (LONG_PTR)RGB(10, 10, 200));
  RECT area{100, 50, 300, 150};
  InvalidateRect(top, &area, FALSE);
  kr::ui::PumpPending();
  kr::display::PresentStats after = display.Stats();
  EXPECT_EQ(after.calls - before.calls, 1u);
  EXPECT_EQ(after.rects - before.rects, 1u);
  EXPECT_EQ(after.bytes - before.bytes, 200u * 100 * 4);
  // The screen is read through another client: the server may still hold the backend's
  // image, sent but not yet done, when it answers the peer.
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(100, 50) == RGB(10, 10, 200); }));
  EXPECT_EQ(ScreenPixel(299, 149), RGB(10, 10, 200));
  EXPECT_EQ(ScreenPixel(300, 150), RGB(200, 10, 10));

  // Three DCs released in one cycle are one send, at the end of the cycle, of the pixels
  // they drew; a DC that drew nothing sends nothing.
  before = display.Stats();
  for (int i = 0; i < 3; ++i) {
    HDC dc = GetDC(top);
    SetPixel(dc, 10 * i, 5, RGB(0, 255, 0));
    ReleaseDC(top, dc);
  }
  HDC idle = GetDC(top);
  ReleaseDC(top, idle);
  EXPECT_EQ(display.Stats().calls, before.calls);
  kr::ui::PumpPending();
  EXPECT_EQ(display.Stats().calls - before.calls, 1u);
  EXPECT_EQ(display.Stats().rects - before.rects, 3u);
  EXPECT_EQ(display.Stats().bytes - before.bytes, 3u * 4);
  // As above: the peer's answer may come before the server has done the backend's send.
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(20, 5) == RGB(0, 255, 0); }));
}

TEST_F(X11Windows, TheScreenShowsTheClientWhereTheWindowIs) {
  HWND frame = Make(0, WS_OVERLAPPEDWINDOW, {40, 30, 240, 190}, nullptr, "frame", RGB(10, 200, 30));
  ShowWindow(frame, SW_SHOW);
  RECT client;
  GetClientRect(frame, &client);
  POINT mid{client.right / 2, client.bottom / 2};
  ClientToScreen(frame, &mid);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(mid.x, mid.y) == RGB(10, 200, 30); }));
}

// The screen's DC reads the same pixels the X server shows for the window, at the X
// screen's size; where none of our windows is, the desktop colour.
TEST_F(X11Windows, TheScreensDCReadsWhatTheScreenShows) {
  HWND frame = Make(0, WS_OVERLAPPEDWINDOW, {40, 30, 240, 190}, nullptr, "frame", RGB(10, 200, 30));
  ShowWindow(frame, SW_SHOW);
  RECT client;
  GetClientRect(frame, &client);
  POINT mid{client.right / 2, client.bottom / 2};
  ClientToScreen(frame, &mid);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(mid.x, mid.y) == RGB(10, 200, 30); }));
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 640, 480);
  HGDIOBJ old = SelectObject(mem, bmp);
  ASSERT_TRUE(BitBlt(mem, 0, 0, 640, 480, screen, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mem, mid.x, mid.y), ScreenPixel(mid.x, mid.y));
  EXPECT_EQ(GetPixel(mem, 600, 400), GetSysColor(COLOR_DESKTOP));
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

// The platform, not a window manager, draws the caption.
TEST_F(X11Windows, TheScreenShowsTheActiveCaption) {
  HWND frame = Make(0, WS_OVERLAPPEDWINDOW, {40, 30, 240, 190}, nullptr, "frame");
  ShowWindow(frame, SW_SHOW);
  // The first caption row beside the frame: left of the icon, the title and the gradient.
  int x = 40 + GetSystemMetrics(SM_CXFRAME) + 1, y = 30 + GetSystemMetrics(SM_CYFRAME) + 1;
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x, y) == GetSysColor(COLOR_ACTIVECAPTION); }));
}

TEST_F(X11Windows, FrameMovesAndMinimisingGoToTheWindowManager) {
  HWND frame = Make(0, WS_OVERLAPPEDWINDOW, {40, 30, 240, 190}, nullptr, "frame");
  ShowWindow(frame, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(TopWindowNamed(peer_, "frame")); }));
  EXPECT_FALSE(kr::ui::DisplayBeginMoveSize(frame, HTCAPTION, POINT{100, 40})) << "no window manager";

  FakeManager wm(peer_, {"_NET_WM_MOVERESIZE"});
  struct {
    LRESULT hit;
    long direction;  // -1: not a move or size
  } cases[] = {{HTCAPTION, 8}, {HTBOTTOMRIGHT, 4}, {HTTOP, 1}, {HTLEFT, 7}, {HTCLIENT, -1}, {HTCLOSE, -1}};
  for (auto c : cases) {
    SCOPED_TRACE(c.hit);
    bool handed = kr::ui::DisplayBeginMoveSize(frame, c.hit, POINT{100, 40});
    EXPECT_EQ(handed, c.direction >= 0);
    if (!handed) continue;
    XClientMessageEvent m = wm.Next("_NET_WM_MOVERESIZE");
    EXPECT_EQ(m.window, TopWindowNamed(peer_, "frame"));
    EXPECT_EQ(m.data.l[0], 100);
    EXPECT_EQ(m.data.l[1], 40);
    EXPECT_EQ(m.data.l[2], c.direction);
  }
  ShowWindow(frame, SW_MINIMIZE);
  XClientMessageEvent iconify = wm.Next("WM_CHANGE_STATE");
  EXPECT_EQ(iconify.window, TopWindowNamed(peer_, "frame"));
  EXPECT_EQ(iconify.data.l[0], IconicState);
}

TEST_F(X11Windows, AWaitingLoopWakesForInputFromTheDisplay) {
  HWND frame = Make(0, WS_POPUP, {40, 30, 240, 190}, nullptr, "frame");
  ShowWindow(frame, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(TopWindowNamed(peer_, "frame")); }));
  kr::ui::PumpPending();
  Window xFrame = TopWindowNamed(peer_, "frame");
  // The click comes from another client while this thread sleeps in GetMessage (the pause
  // only makes that likely; the test holds either way).
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendButton(xFrame, 10, 10, true);
    SendButton(xFrame, 10, 10, false);
  });
  // Without a wake from the display only this timer would end the wait: a failure rather
  // than a hang.
  constexpr DWORD kGuardMs = 10000;
  DWORD start = GetTickCount();
  UINT_PTR guard = SetTimer(nullptr, 0, kGuardMs, nullptr);
  MSG m;
  while (g_clicks.empty() && GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
  KillTimer(nullptr, guard);
  other.join();
  EXPECT_LT(GetTickCount() - start, kGuardMs) << "the click waited for the timer";
  ASSERT_EQ(g_clicks.size(), 1u);
  EXPECT_EQ(g_clicks[0].hwnd, frame);
}

LRESULT CALLBACK SecondThreadBox(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND && LOWORD(w) == IDOK) {
    DestroyWindow(h);
    return 0;
  }
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(h, m, w, l);
}

// A second UI thread's window is on the screen while the first thread's frame is up: it is
// mapped, shows its pixels, and a click on its button reaches its thread and closes it.
TEST_F(X11Windows, ASecondUiThreadsWindowIsShownAndTakesClicks) {
  HWND frame = Make(0, WS_OVERLAPPEDWINDOW, {20, 30, 320, 230}, nullptr, "frame");
  ShowWindow(frame, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(TopWindowNamed(peer_, "frame")); }));
  WNDCLASSA wc{};
  wc.lpfnWndProc = SecondThreadBox;
  wc.lpszClassName = "X11SecondThread";
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  RegisterClassA(&wc);
  std::atomic<HWND> box{nullptr}, button{nullptr};
  std::atomic<bool> ended{false};
  std::thread other([&] {
    HWND b = CreateWindowExA(WS_EX_DLGMODALFRAME, "X11SecondThread", "second", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                             100, 80, 220, 120, nullptr, nullptr, nullptr, nullptr);
    button = CreateWindowExA(0, "Button", "close", WS_CHILD | WS_VISIBLE, 60, 40, 90, 26, b,
                             (HMENU)(INT_PTR)IDOK, nullptr, nullptr);
    ShowWindow(b, SW_SHOW);
    box = b;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    ended = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return box.load() && Viewable(TopWindowNamed(peer_, "second")); }));
  RECT br;
  GetWindowRect(button, &br);
  // The button's face, a few pixels inside its edge, as the screen shows it.
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(br.left + 10, br.top + 3) == GetSysColor(COLOR_BTNFACE); }));
  RECT wr;
  GetWindowRect(box, &wr);
  Window xBox = TopWindowNamed(peer_, "second");
  int x = (br.left + br.right) / 2 - wr.left, y = (br.top + br.bottom) / 2 - wr.top;
  SendButton(xBox, x, y, true);
  SendButton(xBox, x, y, false);
  EXPECT_TRUE(PumpUntil([&] { return ended.load(); })) << "the click closed the second thread's window";
  if (!ended) PostMessageA(box, WM_COMMAND, IDOK, 0);
  other.join();
  EXPECT_TRUE(PumpUntil([&] { return !TopWindowNamed(peer_, "second"); }));
}

TEST(HeadlessWindows, MovesStayWithTheCaller) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "X11TestHeadless";
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, "X11TestHeadless", "f", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  EXPECT_FALSE(kr::ui::DisplayBeginMoveSize(frame, HTCAPTION, POINT{10, 10}));
  DestroyWindow(frame);
}


// What a timer saw while a menu or message box ran its own loop on the display.
struct ModalProbe {
  std::function<bool()> step;  // true once done
};
ModalProbe g_probe;

VOID CALLBACK ProbeTimer(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_probe.step && g_probe.step()) {
    g_probe.step = nullptr;
    KillTimer(nullptr, id);
  }
}

TEST_F(X11Windows, APopupMenuIsMappedAtItsPointAndAClickOutsideClosesIt) {
  HWND frame = Make(0, WS_OVERLAPPEDWINDOW, {20, 30, 320, 230}, nullptr, "frame");
  ShowWindow(frame, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(TopWindowNamed(peer_, "frame")); }));
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 101, "打开");
  AppendMenuA(menu, MF_STRING, 102, "关闭");

  Window seen = 0;
  bool overrideRedirect = false;
  POINT at{-1, -1};
  int ticks = 0;
  // The core's own windows come and go while this looks; a gone one is no error here.
  XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  g_probe.step = [&] {
    if (++ticks > 400) {
      EndMenu();
      return true;
    }
    XSync(peer_, False);
    for (Window w : kr::test::TopWindows(peer_)) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(peer_, w, &a) || a.map_state != IsViewable || !a.override_redirect) continue;
      seen = w;
      overrideRedirect = true;
      at = ScreenPos(w);
      // Press and let go over the frame, away from the menu.
      SendButton(w, 200 - at.x, 150 - at.y, true);
      SendButton(w, 200 - at.x, 150 - at.y, false);
      return true;
    }
    return false;
  };
  UINT_PTR timer = SetTimer(nullptr, 0, 10, ProbeTimer);
  UINT cmd = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 60, 70, 0, frame, nullptr);
  KillTimer(nullptr, timer);
  EXPECT_EQ(cmd, 0u) << "a click outside chooses nothing";
  ASSERT_NE(seen, 0u) << "the menu was mapped while it ran";
  EXPECT_TRUE(overrideRedirect);
  EXPECT_EQ(at.x, 60);
  EXPECT_EQ(at.y, 70);
  EXPECT_LT(ticks, 400) << "the click ended the menu, not the time-out";
  EXPECT_TRUE(PumpUntil([&] { return !Viewable(seen); })) << "the menu went away";
  XSync(peer_, False);
  XSetErrorHandler(before);
  DestroyMenu(menu);
}

TEST_F(X11Windows, AMessageBoxIsMappedOverItsOwnerAndItsButtonAnswers) {
  HWND frame = Make(0, WS_OVERLAPPEDWINDOW, {20, 30, 420, 330}, nullptr, "frame");
  ShowWindow(frame, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(TopWindowNamed(peer_, "frame")); }));
  Window xFrame = TopWindowNamed(peer_, "frame");

  RECT boxRect{0, 0, 0, 0};
  POINT at{-1, -1};
  Window transientFor = 0;
  int ticks = 0;
  g_probe.step = [&] {
    HWND box = FindWindowA("#32770", "提示");
    if (++ticks > 400) {
      if (box) EndDialog(box, IDCANCEL);
      return true;
    }
    XSync(peer_, False);
    Window xBox = TopWindowNamed(peer_, "\xE6\x8F\x90\xE7\xA4\xBA");
    if (!box || !Viewable(xBox)) return false;
    GetWindowRect(box, &boxRect);
    at = ScreenPos(xBox);
    transientFor = PeerView{peer_, xBox}.TransientFor();
    // Click the "No" button as a user would: on the X window, at the button.
    RECT b;
    GetWindowRect(GetDlgItem(box, IDNO), &b);
    int x = (b.left + b.right) / 2 - boxRect.left, y = (b.top + b.bottom) / 2 - boxRect.top;
    SendButton(xBox, x, y, true);
    SendButton(xBox, x, y, false);
    return true;
  };
  UINT_PTR timer = SetTimer(nullptr, 0, 10, ProbeTimer);
  int answer = MessageBoxA(frame, "保存修改吗？", "提示", MB_YESNO | MB_ICONQUESTION);
  KillTimer(nullptr, timer);
  EXPECT_EQ(answer, IDNO);
  EXPECT_LT(ticks, 400);
  EXPECT_EQ(at.x, boxRect.left);
  EXPECT_EQ(at.y, boxRect.top);
  EXPECT_EQ(transientFor, xFrame);
  RECT fr;
  GetWindowRect(frame, &fr);
  // Centred on its owner.
  EXPECT_NEAR((boxRect.left + boxRect.right) / 2, (fr.left + fr.right) / 2, 1);
  EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2, (fr.top + fr.bottom) / 2, 1);
}

}  // namespace

// ---- the notification area -------------------------------------------------------------

namespace {

std::vector<LPARAM> g_trayEvents;
LRESULT CALLBACK TrayOwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP + 5) g_trayEvents.push_back(l);
  return DefWindowProcA(h, m, w, l);
}

TEST_F(X11Windows, AnIconDocksInTheDesktopsTrayWhenOneRunsAndItsClicksComeBack) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = TrayOwnerProc;
  wc.lpszClassName = "X11TrayOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowA("X11TrayOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  made_.push_back(owner);
  g_trayEvents.clear();
  NOTIFYICONDATAA d{};
  d.cbSize = sizeof d;
  d.hWnd = owner;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = WM_APP + 5;
  d.hIcon = LoadIconA(nullptr, IDI_APPLICATION);

  // No tray yet: the icon is kept, and nothing is shown.
  d.uID = 1;
  strcpy(d.szTip, "unshown");
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  kr::ui::PumpPending();
  XSync(peer_, False);
  EXPECT_EQ(TopWindowNamed(peer_, "unshown"), 0u);

  // A tray manager owns the screen's tray selection and hears the dock request.
  Window tray = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(peer_, XInternAtom(peer_, "_NET_SYSTEM_TRAY_S0", False), tray, CurrentTime);
  XSync(peer_, False);
  d.uID = 2;
  strcpy(d.szTip, "行情");
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  XClientMessageEvent dock{};
  Atom opcode = XInternAtom(peer_, "_NET_SYSTEM_TRAY_OPCODE", False);
  ASSERT_TRUE(PumpUntil([&] {
    while (XPending(peer_)) {
      XEvent ev;
      XNextEvent(peer_, &ev);
      if (ev.type == ClientMessage && ev.xclient.message_type == opcode) dock = ev.xclient;
    }
    return dock.window != 0;
  }));
  EXPECT_EQ(dock.window, tray);
  EXPECT_EQ(dock.data.l[1], 0) << "a dock request";
  Window icon = (Window)dock.data.l[2];
  PeerView view{peer_, icon};
  EXPECT_EQ(view.Longs("_XEMBED_INFO"), (std::vector<long>{0, 1}));
  EXPECT_EQ(TopWindowNamed(peer_, "\xe8\xa1\x8c\xe6\x83\x85"), icon) << "the tip as its name";

  SendButton(icon, 3, 3, true);
  SendButton(icon, 3, 3, false);
  ASSERT_TRUE(PumpUntil([&] { return g_trayEvents.size() == 2; }));
  EXPECT_EQ(g_trayEvents, (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP}));

  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  EXPECT_TRUE(PumpUntil([&] {
    auto tops = kr::test::TopWindows(peer_);
    return std::find(tops.begin(), tops.end(), icon) == tops.end();
  })) << "its window went with it";
  d.uID = 1;
  Shell_NotifyIconA(NIM_DELETE, &d);
  XDestroyWindow(peer_, tray);
  XSync(peer_, False);
}

}  // namespace

namespace {

UINT GuestQuitMessage() {
  static UINT m = RegisterWindowMessageA("KR X11 Embed Quit");
  return m;
}

UINT EmbedMeMessage() {
  static UINT m = RegisterWindowMessageA("KR X11 Embed Me");
  return m;
}

LRESULT CALLBACK GuestProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == GuestQuitMessage()) {
    PostQuitMessage(0);
    return 1;
  }
  if (m == WM_CREATE && !(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) {
    // A pane of the frame, as the trading screen's are, made before the host hears of it.
    HWND pane = CreateWindowExA(0, "X11EmbedGuest", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, h, nullptr, nullptr,
                                nullptr);
    SetWindowLongPtrA(pane, GWLP_USERDATA, (LONG_PTR)RGB(255, 0, 0));
    // The trading client greets its host from its frame's creation, and is embedded there.
    if (const char* host = getenv("KR_X11_EMBED_HOST"))
      SendMessageA((HWND)(uintptr_t)strtoull(host, nullptr, 10), EmbedMeMessage(), (WPARAM)h, 0);
  }
  return TestProc(h, m, w, l);
}

HWND g_embedBar = nullptr;

// The host's main window, which the guest greets; it embeds the guest in its bar.
LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == EmbedMeMessage() && g_embedBar) {
    HWND guest = (HWND)w;
    h = g_embedBar;
    SetParent(guest, h);
    LONG style = GetWindowLongA(guest, GWL_STYLE);
    SetWindowLongA(guest, GWL_STYLE, (style & ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_CHILD);
    RECT rc;
    GetClientRect(h, &rc);
    SetWindowPos(guest, nullptr, 0, 0, rc.right, rc.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return 1;
  }
  return TestProc(h, m, w, l);
}

}  // namespace

// The other side of the embedding test: a program whose main window is made hidden, as
// the trading client's frame is, and waits to be taken into the host's window.
TEST(X11EmbedGuest, DISABLED_HiddenFrame) {
  const char* server = getenv("KR_X11_EMBED_SERVER");
  ASSERT_NE(server, nullptr);
  auto backend = kr::display::CreateX11Backend(server);
  ASSERT_NE(backend, nullptr);
  kr::display::SetCurrent(std::move(backend));
  WNDCLASSA wc{};
  wc.lpfnWndProc = GuestProc;
  wc.lpszClassName = "X11EmbedGuest";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(WS_EX_APPWINDOW, "X11EmbedGuest", "guest", WS_OVERLAPPEDWINDOW, 300, 200, 150, 90,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  SetWindowLongPtrA(h, GWLP_USERDATA, (LONG_PTR)RGB(0, 0, 255));
  if (getenv("KR_X11_EMBED_HOST") || getenv("KR_X11_EMBED_SHOWN")) {
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
  }
  printf("ready\n");
  fflush(stdout);
  kr::test::PumpUntilQuit(20000);
  DestroyWindow(h);
  kr::display::SetCurrent(kr::display::CreateHeadlessBackend());
}

// Another program's frame taken into our bar before it was ever shown: its own show and
// the host's placing must still reach its screen window, now inside ours.
TEST_F(X11Windows, AnotherProgramsFrameShownAfterItWasEmbeddedIsMappedWhereTheBarIs) {
  HWND top = Make(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 30, 540, 430}, nullptr, "host", RGB(200, 200, 200));
  HWND bar = Make(0, WS_CHILD | WS_VISIBLE, RECT{10, 200, 410, 320}, top, "", RGB(0, 128, 0));
  ASSERT_TRUE(PumpUntil([&] { return Viewable(TopWindowNamed(peer_, "host")); }));

  kr::test::ChildTest child("X11EmbedGuest.DISABLED_HiddenFrame", "KR_X11_EMBED_SERVER='" + server_.name() + "'");
  ASSERT_TRUE(child.Started());
  ASSERT_FALSE(child.WaitFor("ready").empty());
  HWND guest = FindWindowA("X11EmbedGuest", nullptr);
  ASSERT_NE(guest, nullptr);

  ASSERT_NE(SetParent(guest, bar), nullptr);
  LONG style = GetWindowLongA(guest, GWL_STYLE);
  SetWindowLongA(guest, GWL_STYLE, (style & ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_CHILD);
  ASSERT_TRUE(SetWindowPos(guest, nullptr, 0, 0, 400, 120, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED));
  ShowWindow(guest, SW_SHOW);

  Window host = (Window)kr::display::Current().NativeWindow(top);
  ASSERT_NE(host, 0u);
  auto guestXid = [&]() -> Window {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(peer_, host, &root, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      XTextProperty t;
      if (XGetTextProperty(peer_, kids[i], &t, XInternAtom(peer_, "_NET_WM_NAME", False))) {
        if (std::string(reinterpret_cast<char*>(t.value), t.nitems) == "guest") found = kids[i];
        XFree(t.value);
      }
    }
    if (kids) XFree(kids);
    return found;
  };
  Window g = 0;
  EXPECT_TRUE(PumpUntil([&] { return Viewable(g = guestXid()); })) << "the frame stays unmapped inside the host";
  RECT barScreen;
  GetWindowRect(bar, &barScreen);
  XWindowAttributes a{};
  if (g && XGetWindowAttributes(peer_, g, &a)) {
    EXPECT_EQ(a.width, 400);
    EXPECT_EQ(a.height, 120);
    POINT at = ScreenPos(g);
    EXPECT_EQ(at.x, barScreen.left);
    EXPECT_EQ(at.y, barScreen.top);
  }
  // Its own paint shows there (the guest fills itself blue, its pane red; the bar under it
  // is green).
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(barScreen.left + 200, barScreen.top + 60) == RGB(0, 0, 255); }))
      << std::hex << ScreenPixel(barScreen.left + 200, barScreen.top + 60);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(barScreen.left + 20, barScreen.top + 15) == RGB(255, 0, 0); }))
      << std::hex << ScreenPixel(barScreen.left + 20, barScreen.top + 15);
  // Moved by the host afterwards, it follows.
  SetWindowPos(guest, nullptr, 0, 0, 300, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(PumpUntil([&] { return XGetWindowAttributes(peer_, g, &a) && a.width == 300 && a.height == 100; }));

  SendMessageA(guest, GuestQuitMessage(), 0, 0);
  child.Rest();
  child.Close();
}

// The trading client's order: its frame asks to be embedded while it is being made, and
// shows itself after.
TEST_F(X11Windows, AFrameEmbeddedFromItsOwnCreationShowsItsPanesWhenItShowsItself) {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "X11EmbedHost";
    return RegisterClassA(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  HWND top = CreateWindowExA(0, "X11EmbedHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 500, 400, nullptr,
                             nullptr, nullptr, nullptr);
  made_.push_back(top);
  SetWindowLongPtrA(top, GWLP_USERDATA, (LONG_PTR)RGB(200, 200, 200));
  HWND bar = Make(0, WS_CHILD | WS_VISIBLE, RECT{10, 200, 410, 320}, top, "", RGB(0, 128, 0));
  g_embedBar = bar;
  ASSERT_TRUE(PumpUntil([&] { return Viewable(TopWindowNamed(peer_, "host")); }));

  kr::test::ChildTest child("X11EmbedGuest.DISABLED_HiddenFrame", "KR_X11_EMBED_SERVER='" + server_.name() +
                                                                       "' KR_X11_EMBED_HOST=" +
                                                                       std::to_string((uintptr_t)top));
  ASSERT_TRUE(child.Started());
  // The guest's creation waits on our answer: pump while it comes up.
  HWND guest = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (guest = FindWindowA("X11EmbedGuest", nullptr)) != nullptr && IsWindowVisible(guest); }));
  RECT barScreen;
  GetWindowRect(bar, &barScreen);
  EXPECT_EQ(GetParent(guest), bar);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(barScreen.left + 200, barScreen.top + 60) == RGB(0, 0, 255); }))
      << std::hex << ScreenPixel(barScreen.left + 200, barScreen.top + 60);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(barScreen.left + 20, barScreen.top + 15) == RGB(255, 0, 0); }))
      << std::hex << ScreenPixel(barScreen.left + 20, barScreen.top + 15);
  SendMessageA(guest, GuestQuitMessage(), 0, 0);
  child.Rest();
  child.Close();
  g_embedBar = nullptr;
}

// Shown on its own first, then taken in: its pixels come along into the host's window.
TEST_F(X11Windows, AnotherProgramsFrameShownBeforeItIsEmbeddedKeepsItsPixels) {
  HWND top = Make(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 30, 540, 430}, nullptr, "host", RGB(200, 200, 200));
  HWND bar = Make(0, WS_CHILD | WS_VISIBLE, RECT{10, 200, 410, 320}, top, "", RGB(0, 128, 0));
  ASSERT_TRUE(PumpUntil([&] { return Viewable(TopWindowNamed(peer_, "host")); }));
  kr::test::ChildTest child("X11EmbedGuest.DISABLED_HiddenFrame", "KR_X11_EMBED_SERVER='" + server_.name() + "' KR_X11_EMBED_SHOWN=1");
  ASSERT_TRUE(child.Started());
  ASSERT_FALSE(child.WaitFor("ready").empty());
  HWND guest = FindWindowA("X11EmbedGuest", nullptr);
  ASSERT_NE(guest, nullptr);
  ASSERT_NE(SetParent(guest, bar), nullptr);
  LONG style = GetWindowLongA(guest, GWL_STYLE);
  SetWindowLongA(guest, GWL_STYLE, (style & ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_CHILD);
  ASSERT_TRUE(SetWindowPos(guest, nullptr, 0, 0, 400, 120, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED));
  RECT barScreen;
  GetWindowRect(bar, &barScreen);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(barScreen.left + 200, barScreen.top + 60) == RGB(0, 0, 255); }))
      << std::hex << ScreenPixel(barScreen.left + 200, barScreen.top + 60);
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(barScreen.left + 20, barScreen.top + 15) == RGB(255, 0, 0); }))
      << std::hex << ScreenPixel(barScreen.left + 20, barScreen.top + 15);
  SendMessageA(guest, GuestQuitMessage(), 0, 0);
  child.Rest();
  child.Close();
}

// ---- files dropped by another program ------------------------------------------------------

namespace {

std::vector<std::string> g_dropped;
LRESULT CALLBACK DropTargetProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DROPFILES) {
    auto drop = reinterpret_cast<HDROP>(w);
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char name[MAX_PATH] = "";
      DragQueryFileA(drop, i, name, MAX_PATH);
      g_dropped.push_back(name);
    }
    DragFinish(drop);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

}  // namespace

// A file manager on the peer connection drags two files over the window and drops them: the
// window says it takes them, asks for the list, and the window that accepts files gets them
// as WM_DROPFILES; the source hears that the drop is done.
TEST_F(X11Windows, FilesDroppedFromAnotherProgramReachTheWindowThatTakesFiles) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DropTargetProc;
  wc.lpszClassName = "X11DropTarget";
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(WS_EX_ACCEPTFILES, "X11DropTarget", "drops", WS_POPUP | WS_VISIBLE, 50, 40, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
  made_.push_back(top);
  g_dropped.clear();
  Window target = 0;
  ASSERT_TRUE(PumpUntil([&] { return Viewable(target = TopWindowNamed(peer_, "drops")); }));

  auto atom = [&](const char* name) { return XInternAtom(peer_, name, False); };
  const Atom aware = atom("XdndAware"), uriList = atom("text/uri-list"), selection = atom("XdndSelection");
  {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(peer_, target, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(*reinterpret_cast<long*>(data), 5) << "the protocol's version";
    XFree(data);
  }
  Window source = XCreateSimpleWindow(peer_, DefaultRootWindow(peer_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(peer_, selection, source, CurrentTime);
  auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = target;
    ev.xclient.message_type = atom(type);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)source;
    ev.xclient.data.l[1] = l1, ev.xclient.data.l[2] = l2, ev.xclient.data.l[3] = l3, ev.xclient.data.l[4] = l4;
    XSendEvent(peer_, target, False, NoEventMask, &ev);
    XFlush(peer_);
  };
  // What the source hears back, and its answer when the list is asked for.
  std::vector<std::string> heard;
  long accepted = -1, finished = -1;
  // UTF-8 escaped, a web address, a file of another host, one of this host: two are files here.
  const std::string list =
      "file:///tmp/%E5%85%AC%E5%91%8A.txt\r\nhttp://example.org/x\r\nfile://elsewhere.invalid/tmp/x.txt\r\n"
      "file://localhost/tmp/a%20b.csv\r\n";
  auto serve = [&] {
    while (XPending(peer_)) {
      XEvent ev;
      XNextEvent(peer_, &ev);
      if (ev.type == ClientMessage) {
        char* name = XGetAtomName(peer_, ev.xclient.message_type);
        heard.push_back(name);
        if (heard.back() == "XdndStatus") accepted = ev.xclient.data.l[1] & 1;
        if (heard.back() == "XdndFinished") finished = ev.xclient.data.l[1] & 1;
        XFree(name);
      } else if (ev.type == SelectionRequest) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = ev.xselectionrequest.requestor;
        reply.selection = ev.xselectionrequest.selection;
        reply.target = ev.xselectionrequest.target;
        reply.property = ev.xselectionrequest.property;
        reply.time = ev.xselectionrequest.time;
        XChangeProperty(peer_, reply.requestor, reply.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), (int)list.size());
        XSendEvent(peer_, reply.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(peer_);
      }
    }
  };
  send("XdndEnter", 5L << 24, (long)uriList, 0, 0);
  send("XdndPosition", 0, (120L << 16) | 100, CurrentTime, (long)atom("XdndActionCopy"));
  ASSERT_TRUE(PumpUntil([&] {
    serve();
    return accepted >= 0;
  }));
  EXPECT_EQ(accepted, 1) << "a list of files is taken";
  send("XdndDrop", 0, CurrentTime, 0, 0);
  ASSERT_TRUE(PumpUntil([&] {
    serve();
    return finished >= 0 && !g_dropped.empty();
  }));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(g_dropped, (std::vector<std::string>{"/tmp/公告.txt", "/tmp/a b.csv"})) << "native paths in GBK";
  EXPECT_EQ(heard, (std::vector<std::string>{"XdndStatus", "XdndFinished"}));
  XDestroyWindow(peer_, source);
}
