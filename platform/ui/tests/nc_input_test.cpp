// The frame under the mouse and keyboard: scroll-bar clicks and drags, moving and sizing,
// caption buttons, the system menu, and the keys that enter the menu bar. Input is queued
// first; the tracking loops read it and end when it runs out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/headless_display.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "win/commctrl_api.h"
#include "win/winuser.h"

namespace ti = kr::ui::testinput;

namespace {

std::vector<std::string> g_log;
POINT g_minTrack{0, 0};
POINT g_probe{-1, -1};  // a window point read when WM_APP arrives
COLORREF g_probed = CLR_INVALID;

COLORREF WindowPixel(HWND h, int x, int y) {
  kr::display::Surface s = kr::display::Current().GetSurface(h);
  if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
  const uint8_t* p = s.bits + y * s.stride + x * 4;
  return RGB(p[2], p[1], p[0]);
}

void Log(const std::string& s) { g_log.push_back(s); }
// Run on every scroll message: how the test lets time pass while the mouse is held.
std::function<void(WPARAM)> g_onScroll;

LRESULT CALLBACK RecordProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_VSCROLL:
    case WM_HSCROLL: {
      std::string s = std::string(m == WM_VSCROLL ? "v " : "h ") + std::to_string(LOWORD(w));
      if (LOWORD(w) == SB_THUMBTRACK || LOWORD(w) == SB_THUMBPOSITION) {
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(h, m == WM_VSCROLL ? SB_VERT : SB_HORZ, &si);
        s += " " + std::to_string(HIWORD(w)) + " track " + std::to_string(si.nTrackPos);
      }
      Log(s);
      if (g_onScroll) g_onScroll(w);
      return 0;
    }
    case WM_CLOSE: Log("close"); return 0;
    case WM_APP: g_probed = WindowPixel(h, g_probe.x, g_probe.y); return 0;
    case WM_ENTERSIZEMOVE: Log("enter"); return 0;
    case WM_EXITSIZEMOVE: Log("exit"); return 0;
    case WM_SIZING: Log("sizing " + std::to_string(w)); return TRUE;
    case WM_MOVING: Log("moving"); return TRUE;
    case WM_GETMINMAXINFO:
      DefWindowProc(h, m, w, l);
      if (g_minTrack.x) ((MINMAXINFO*)l)->ptMinTrackSize = g_minTrack;
      return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

// A tip: no caption, and dragged by any point of it.
LRESULT CALLBACK TipProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCHITTEST) {
    LRESULT ht = DefWindowProc(h, m, w, l);
    return ht == HTCLIENT ? HTCAPTION : ht;
  }
  return RecordProc(h, m, w, l);
}

void Register() {
  static bool done = [] {
    WNDCLASS tip{};
    tip.lpfnWndProc = TipProc;
    tip.lpszClassName = "NcTip";
    RegisterClass(&tip);
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordProc;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "NcRecord";
    RegisterClass(&wc);
    wc.style = CS_NOCLOSE;
    wc.lpszClassName = "NcNoClose";
    return RegisterClass(&wc) != 0;
  }();
  (void)done;
}

int M(int i) { return GetSystemMetrics(i); }

class NcInput : public ::testing::Test {
 protected:
  void SetUp() override {
    Register();
    g_log.clear();
    g_minTrack = POINT{0, 0};
    // A desktop under everything, so that the mouse dragged off a window still lands on one.
    desktop_ = CreateWindowEx(WS_EX_NOACTIVATE, "NcRecord", "", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                              GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    ShowWindow(desktop_, SW_SHOWNA);
  }
  void TearDown() override {
    g_onScroll = nullptr;
    DestroyWindow(desktop_);
  }
  HWND desktop_ = nullptr;
  HWND Frame(DWORD extra = 0, const char* cls = "NcRecord") {
    HWND h = CreateWindow(cls, "frame", WS_OVERLAPPEDWINDOW | extra, 100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(h, SW_SHOW);
    kr::ui::PumpPending();
    g_log.clear();
    return h;
  }
  // A window point on the screen.
  static POINT At(HWND h, int x, int y) {
    RECT r;
    GetWindowRect(h, &r);
    return POINT{r.left + x, r.top + y};
  }
  static void Drag(POINT from, POINT to) {
    ti::ButtonDown(from);
    ti::MoveTo(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    ti::MoveTo(to);
    ti::ButtonUp(to);
    kr::ui::PumpPending();
  }
};

struct ScrollCase {
  const char* part;
  int x, y;  // window coordinates; negative: from the right or bottom edge
  std::vector<std::string> want;
};

TEST_F(NcInput, ScrollBarClicksAndDragsSendTheirCodes) {
  HWND h = Frame(WS_VSCROLL | WS_HSCROLL);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 45, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
  int f = M(SM_CXFRAME), sb = M(SM_CXVSCROLL), top = f + M(SM_CYCAPTION);
  int vx = 300 - f - sb / 2, hy = 200 - f - sb / 2, vBottom = 200 - f - sb;
  const std::vector<ScrollCase> cases = {
      {"up arrow", vx, top + 4, {"v 0", "v 8"}},
      {"down arrow", vx, vBottom - 4, {"v 1", "v 8"}},
      {"page above the thumb", vx, top + sb + 3, {"v 2", "v 8"}},
      {"page below the thumb", vx, vBottom - sb - 3, {"v 3", "v 8"}},
      {"right arrow", 300 - f - sb - 4, hy, {"h 1", "h 8"}},
      {"left page", f + sb + 3, hy, {"h 2", "h 8"}},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.part);
    g_log.clear();
    ti::Click(At(h, c.x, c.y));
    kr::ui::PumpPending();
    EXPECT_EQ(g_log, c.want);
  }
  // The thumb follows the mouse to the end of the track; the position comes on release.
  RECT wr;
  GetWindowRect(h, &wr);
  int track = vBottom - sb - (top + sb), thumbLen = track * 10 / 100;
  int thumbMid = top + sb + ((track - thumbLen) * 45 + 45) / 90 + thumbLen / 2;
  g_log.clear();
  Drag(At(h, vx, thumbMid), At(h, vx, 199));
  ASSERT_GE(g_log.size(), 3u);
  EXPECT_EQ(g_log.back(), "v 8");
  EXPECT_EQ(g_log[g_log.size() - 2], "v 4 90 track 90");
  EXPECT_EQ(g_log[g_log.size() - 3], "v 5 90 track 90");
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 45);  // the window moves it, not the bar
  // A bar with nothing to scroll takes no clicks.
  si = SCROLLINFO{sizeof si, SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  g_log.clear();
  ti::Click(At(h, vx, vBottom - 4));
  kr::ui::PumpPending();
  EXPECT_TRUE(g_log.empty());
  DestroyWindow(h);
}

TEST_F(NcInput, CaptionDragMovesTopLevelAndChildWindows) {
  HWND h = Frame();
  int capY = M(SM_CXFRAME) + M(SM_CYCAPTION) / 2;
  Drag(At(h, 150, capY), At(h, 180, capY + 20));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right - r.left, 300);
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.front(), "enter");
  EXPECT_EQ(g_log.back(), "exit");
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "moving"), g_log.end());
  // A click that does not move is no move.
  g_log.clear();
  ti::Click(At(h, 150, capY));
  kr::ui::PumpPending();
  EXPECT_TRUE(g_log.empty());

  HWND child = CreateWindow("NcRecord", "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 10, 10, 150, 100, h, nullptr,
                            nullptr, nullptr);
  Drag(At(child, 60, capY), At(child, 70, capY + 5));
  GetWindowRect(child, &r);
  POINT p{r.left, r.top};
  ScreenToClient(h, &p);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 15);
  DestroyWindow(h);
}

TEST_F(NcInput, ACaptionlessPopupAnsweringCaptionFollowsTheMouseUntilReleased) {
  HWND tip = CreateWindow("NcTip", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 200, 200, 120, 60, nullptr, nullptr, nullptr,
                          nullptr);
  kr::ui::PumpPending();
  g_log.clear();
  Drag(At(tip, 30, 20), At(tip, 70, 50));
  RECT r;
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, 240);
  EXPECT_EQ(r.top, 230);
  EXPECT_EQ(r.right - r.left, 120);
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.front(), "enter");
  EXPECT_EQ(g_log.back(), "exit");
  // Released: later moves leave it where it is.
  ti::MoveTo(At(tip, 5, 5));
  kr::ui::PumpPending();
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, 240);
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(tip);
}

// A display whose window manager takes moves and sizes, as a real one does.
class ManagedMoves : public kr::test::HeadlessDisplay {
 public:
  const char* name() const override { return "managed-moves"; }
  bool BeginMoveSize(HWND, kr::display::MoveSize, int, int) override {
    ++handed;
    return true;
  }
  int handed = 0;
};

// The window manager takes the press and its release: the button must not stay down.
TEST_F(NcInput, AMoveHandedToTheWindowManagerLeavesTheButtonUp) {
  auto owned = std::make_unique<ManagedMoves>();
  ManagedMoves* wm = owned.get();
  kr::display::SetCurrent(std::move(owned));
  HWND h = Frame();
  SHORT inHandler = 0;
  int capY = M(SM_CXFRAME) + M(SM_CYCAPTION) / 2;
  ti::ButtonDown(At(h, 150, capY));
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessage(&m);
    if (m.message == WM_NCLBUTTONDOWN) inHandler = GetKeyState(VK_LBUTTON);
  }
  EXPECT_EQ(wm->handed, 1);
  EXPECT_GE(inHandler, 0);
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
  DestroyWindow(h);
  kr::display::SetCurrent(kr::display::CreateHeadlessBackend());
}

TEST_F(NcInput, FrameAndGripSizeWithinTheTrackLimits) {
  g_minTrack = POINT{200, 150};
  HWND h = Frame(WS_VSCROLL | WS_HSCROLL);
  // Far inwards from the bottom-right corner: stopped at the smallest size.
  Drag(At(h, 299, 199), At(h, 50, 50));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 150);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "sizing " + std::to_string(WMSZ_BOTTOMRIGHT)), g_log.end());
  // The grip where the scroll bars meet sizes the frame from its corner.
  int f = M(SM_CXFRAME), sb = M(SM_CXVSCROLL);
  POINT grip = At(h, 200 - f - sb / 2, 150 - f - sb / 2);
  EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTSIZE);
  Drag(grip, POINT{grip.x + 30, grip.y + 20});
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 230);
  EXPECT_EQ(r.bottom - r.top, 170);
  // The left edge moves the left side only.
  Drag(At(h, 1, 75), At(h, 21, 75));
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.right, 330);
  DestroyWindow(h);
}

TEST_F(NcInput, CaptionButtonsActOnReleaseOverThemselves) {
  HWND h = Frame();
  int f = M(SM_CXFRAME), bw = M(SM_CXSIZE) - 2, y = f + 8;
  int closeX = 300 - f - 2 - bw / 2, maxX = closeX - 2 - bw, minX = maxX - bw;
  ti::Click(At(h, closeX, y));
  kr::ui::PumpPending();
  EXPECT_EQ(g_log, std::vector<std::string>{"close"});
  // Pressed, then let go elsewhere: nothing.
  g_log.clear();
  Drag(At(h, closeX, y), At(h, 150, 100));
  EXPECT_TRUE(g_log.empty());
  ti::Click(At(h, maxX, y));
  kr::ui::PumpPending();
  EXPECT_TRUE(IsZoomed(h));
  // Maximised, the same button restores.
  RECT r;
  GetWindowRect(h, &r);
  ti::Click(POINT{r.right - f - 2 - bw - 2 - bw / 2, r.top + y});
  kr::ui::PumpPending();
  EXPECT_FALSE(IsZoomed(h));
  ti::Click(At(h, minX, y));
  kr::ui::PumpPending();
  EXPECT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  kr::ui::PumpPending();
  // Double clicks: the caption maximises, the icon closes.
  g_log.clear();
  ti::DoubleClick(At(h, 150, y));
  kr::ui::PumpPending();
  EXPECT_TRUE(IsZoomed(h));
  ShowWindow(h, SW_RESTORE);
  ti::DoubleClick(At(h, f + 8, y));
  kr::ui::PumpPending();
  EXPECT_EQ(g_log, std::vector<std::string>{"close"});
  DestroyWindow(h);
}

// A screen that reports the mouse on the window it shows on top, as a real display does,
// when it is next pumped.
class ScreenInput : public kr::test::HeadlessDisplay {
 public:
  const char* name() const override { return "screen-input"; }
  void SetInputSink(kr::display::InputSink* s) override {
    sink_ = s;
    HeadlessDisplay::SetInputSink(s);
  }
  int Pump(int ms) override {
    int n = HeadlessDisplay::Pump(ms);
    auto todo = std::move(pending);
    pending.clear();
    for (auto& f : todo) f(*sink_);
    return n + (int)todo.size();
  }
  std::vector<std::function<void(kr::display::InputSink&)>> pending;

 private:
  kr::display::InputSink* sink_ = nullptr;
};

// A window another UI thread raised can stand below ours in our order while the screen
// shows it on top: a click the screen reports on it is its own. Press and release come at
// once, as a quick click brings them.
TEST_F(NcInput, AClickTheScreenReportsOnAWindowIsThatWindowsWhateverOurOrder) {
  auto owned = std::make_unique<ScreenInput>();
  ScreenInput* screen = owned.get();
  kr::display::SetCurrent(std::move(owned));
  HWND notice = Frame();
  HWND cover = CreateWindowEx(WS_EX_NOACTIVATE, "NcRecord", "", WS_POPUP, 50, 50, 500, 400, nullptr, nullptr, nullptr,
                              nullptr);
  ShowWindow(cover, SW_SHOWNA);
  SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  kr::ui::PumpPending();
  int f = M(SM_CXFRAME), bw = M(SM_CXSIZE) - 2, y = f + 8, closeX = 300 - f - 2 - bw / 2;
  ASSERT_EQ(WindowFromPoint(At(notice, closeX, y)), cover) << "ours has the cover on top";
  using kr::display::Button;
  screen->pending.push_back([&](kr::display::InputSink& s) {
    s.OnButton(notice, Button::Left, true, closeX, y, 0);
    s.OnButton(notice, Button::Left, false, closeX, y, 0);
  });
  g_log.clear();
  kr::ui::PumpPending();
  EXPECT_EQ(g_log, std::vector<std::string>{"close"});
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
  // Where the screen's window is not under the point, the window under it in ours takes it.
  screen->pending.push_back([&](kr::display::InputSink& s) {
    s.OnButton(notice, Button::Left, true, 450, 350, 0);
    s.OnButton(notice, Button::Left, false, 450, 350, 0);
  });
  g_log.clear();
  kr::ui::PumpPending();
  EXPECT_TRUE(g_log.empty());
  DestroyWindow(cover);
  DestroyWindow(notice);
  kr::display::SetCurrent(kr::display::CreateHeadlessBackend());
}

TEST_F(NcInput, CloseIsRefusedWhereTheClassOrTheSystemMenuForbidsIt) {
  HWND noClose = Frame(0, "NcNoClose");
  int f = M(SM_CXFRAME), bw = M(SM_CXSIZE) - 2;
  ti::Click(At(noClose, 300 - f - 2 - bw / 2, f + 8));
  kr::ui::PumpPending();
  SendMessage(noClose, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(g_log.empty());
  DestroyWindow(noClose);

  HWND h = Frame();
  EnableMenuItem(GetSystemMenu(h, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  SetFocus(h);
  ti::KeyDown(VK_MENU);
  ti::PressKey(VK_F4);
  ti::KeyUp(VK_MENU);
  kr::ui::PumpPending();
  EXPECT_TRUE(g_log.empty());
  EnableMenuItem(GetSystemMenu(h, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(g_log, std::vector<std::string>{"close"});
  DestroyWindow(h);
}

TEST_F(NcInput, TheSystemMenuOpensFromTheIconAltSpaceAndTheCaptionsRightClick) {
  HWND h = Frame();
  int f = M(SM_CXFRAME);
  {
    kr::UiScript script;
    script.PopupMenu(SC_MAXIMIZE);
    ti::Click(At(h, f + 8, f + 8));
    kr::ui::PumpPending();
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(script.Pending(), 0u);
  }
  {
    kr::UiScript script;
    script.PopupMenu(SC_RESTORE);
    SetFocus(h);
    ti::KeyDown(VK_MENU);
    ti::Type(" ");
    ti::KeyUp(VK_MENU);
    kr::ui::PumpPending();
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(script.Pending(), 0u);
  }
  {
    kr::UiScript script;  // the caption's context menu
    script.PopupMenu(SC_MINIMIZE);
    ti::Click(At(h, 150, f + 8), ti::Button::Right);
    kr::ui::PumpPending();
    EXPECT_TRUE(IsIconic(h));
    EXPECT_EQ(script.Pending(), 0u);
  }
  DestroyWindow(h);
}

TEST_F(NcInput, KeysEnterTheMenuBarOfTheTopLevelWindow) {
  std::vector<std::string> entered;
  HWND h = Frame();
  kr::ui::MenuBarHandler mb;
  mb.keyMenu = [&](HWND w, UINT ch) { entered.push_back((w == h ? "top " : "other ") + std::to_string(ch)); };
  kr::ui::SetMenuBarHandler(mb);
  HWND child = CreateWindow("NcRecord", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, h, nullptr, nullptr, nullptr);
  SetFocus(child);
  ti::KeyDown(VK_MENU);
  ti::Type("f");
  ti::KeyUp(VK_MENU);
  kr::ui::PumpPending();
  EXPECT_EQ(entered, std::vector<std::string>{"top " + std::to_string('f')});
  entered.clear();
  ti::PressKey(VK_MENU);  // a lone Alt
  ti::PressKey(VK_F10);
  kr::ui::PumpPending();
  EXPECT_EQ(entered, (std::vector<std::string>{"top 0", "top 0"}));
  DestroyWindow(h);
}

TEST_F(NcInput, KeyboardMoveAndSizeFollowTheArrowsUntilEnterOrEsc) {
  HWND h = Frame();
  SetFocus(h);
  for (UINT vk : {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}) ti::PressKey(vk);
  SendMessage(h, WM_SYSCOMMAND, SC_MOVE, 0);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 116);
  EXPECT_EQ(r.top, 108);
  for (UINT vk : {VK_LEFT, VK_ESCAPE}) ti::PressKey(vk);
  SendMessage(h, WM_SYSCOMMAND, SC_MOVE, 0);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 116);
  // The first arrow picks the side to size.
  for (UINT vk : {VK_RIGHT, VK_RIGHT, VK_RETURN}) ti::PressKey(vk);
  SendMessage(h, WM_SYSCOMMAND, SC_SIZE, 0);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 116);
  EXPECT_EQ(r.right - r.left, 308);
  DestroyWindow(h);
}

// The list box keeps its own first visible item; its window scroll bar must carry it to
// the end of the list, by the thumb and by the arrow.
TEST_F(NcInput, AListBoxScrollBarReachesTheLastItems) {
  HWND h = Frame();
  HWND lb = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 10, 150, 100, h,
                         nullptr, nullptr, nullptr);
  for (int i = 0; i < 30; ++i) SendMessage(lb, LB_ADDSTRING, 0, (LPARAM)("item " + std::to_string(i)).c_str());
  kr::ui::PumpPending();
  RECT c;
  GetClientRect(lb, &c);
  int visible = c.bottom / (int)SendMessage(lb, LB_GETITEMHEIGHT, 0, 0);
  ASSERT_GT(visible, 1);
  ASSERT_LT(visible, 30);
  RECT wr;
  GetWindowRect(lb, &wr);
  int x = wr.right - 1 - M(SM_CXVSCROLL) / 2, sb = M(SM_CXVSCROLL);
  // The thumb dragged to the bottom.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(lb, SB_VERT, &si);
  int track = (wr.bottom - wr.top - 2) - 2 * sb;
  int thumbLen = std::max(8, track * (int)si.nPage / (si.nMax - si.nMin + 1));
  Drag(POINT{x, wr.top + 1 + sb + thumbLen / 2}, POINT{x, wr.bottom - 2});
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 30 - visible);
  // From the top again, a line a click on the down arrow (quick clicks count each).
  SendMessage(lb, LB_SETTOPINDEX, 0, 0);
  for (int i = 0; i < 40; ++i) ti::Click(POINT{x, wr.bottom - 1 - sb / 2});
  kr::ui::PumpPending();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 30 - visible);
  DestroyWindow(h);
}

// While the mouse holds a caption button or a scroll arrow, it looks pushed in: the
// sunken edge's shadow where the raised edge had its light.
TEST_F(NcInput, HeldPartsLookPushedIn) {
  HWND h = Frame(WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 45, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  int f = M(SM_CXFRAME), bw = M(SM_CXSIZE) - 2, sb = M(SM_CXVSCROLL);
  struct Held {
    const char* part;
    POINT corner;  // the part's top-left pixel
  };
  for (const Held& c : {Held{"close", POINT{300 - f - 2 - bw, f + 2}}, Held{"up arrow", POINT{300 - f - sb, f + M(SM_CYCAPTION)}}}) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(WindowPixel(h, c.corner.x, c.corner.y), GetSysColor(COLOR_3DLIGHT));
    g_probe = c.corner;
    g_probed = CLR_INVALID;
    ti::ButtonDown(At(h, c.corner.x + 4, c.corner.y + 4));
    PostMessage(h, WM_APP, 0, 0);
    kr::ui::PumpPending();  // no button up comes: the press is let go unfinished
    EXPECT_EQ(g_probed, GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(WindowPixel(h, c.corner.x, c.corner.y), GetSysColor(COLOR_3DLIGHT));
    ti::ButtonUp(At(h, 150, 100));
    kr::ui::PumpPending();
  }
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "close"), 0);
  DestroyWindow(h);
}

// An arrow or the track held down repeats: first after a longer wait, then quickly, until the mouse
// lets go (here: until no more time passes and no input is left).
TEST_F(NcInput, AHeldArrowOrTrackRepeatsOnTheProcessClock) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  HWND h = Frame(WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 45, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  int f = M(SM_CXFRAME), sb = M(SM_CXVSCROLL);
  struct Case {
    const char* what;
    std::vector<uint64_t> waits;  // time let pass after each line, in turn
    size_t lines;
  };
  for (const Case& c : {Case{"shorter than the first wait", {399}, 1}, Case{"first wait, then three quick repeats", {400, 50, 50, 50}, 5}}) {
    SCOPED_TRACE(c.what);
    g_log.clear();
    size_t next = 0;
    g_onScroll = [&](WPARAM w) {
      if (LOWORD(w) == SB_LINEDOWN && next < c.waits.size()) clock.Advance(c.waits[next++]);
    };
    ti::ButtonDown(At(h, 300 - f - sb / 2, 200 - f - sb / 2));
    kr::ui::PumpPending();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "v 1"), (long)c.lines);
    EXPECT_EQ(g_log.back(), "v 8");
    ti::ButtonUp(At(h, 150, 100));
    kr::ui::PumpPending();
  }
  // The track held below the thumb pages until the thumb comes under the mouse, however
  // long it is held: from 45 by tens to the end, 90, five pages.
  g_log.clear();
  int pages = 0;
  g_onScroll = [&](WPARAM w) {
    if (LOWORD(w) != SB_PAGEDOWN || ++pages > 10) return;  // a bound, should the paging not stop
    SetScrollPos(h, SB_VERT, GetScrollPos(h, SB_VERT) + 10, TRUE);
    clock.Advance(400);
  };
  ti::ButtonDown(At(h, 300 - f - sb / 2, 200 - f - sb - 3));
  kr::ui::PumpPending();
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "v 3"), 5);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 90);
  DestroyWindow(h);
  kr::SetProcessClock(nullptr);
}

}  // namespace
