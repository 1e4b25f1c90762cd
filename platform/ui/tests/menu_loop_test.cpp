// The menu loop on real queued input: a frame's bar from CreateWindowEx, opened by the
// mouse and by the keyboard, popups as "#32768" windows placed below the bar and beside
// their parent, the owner's notifications in order, EndMenu, and the classic look.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kr/test/captures.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/messages.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace {

namespace ti = kr::ui::testinput;
using kr::test::ExpectedMessage;
using kr::test::Message;

enum : UINT { kNew = 101, kOpen = 102, kDisabled = 103, kRecent1 = 111, kRecent2 = 112, kToolbar = 201,
              kStatus = 202, kHelp = 301 };

void Keys(const std::string& script);

uint32_t Bgr(COLORREF c) { return (uint32_t)(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); }
POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// What popped up while the loop ran: each popup's picture and its window's facts.
struct Shown {
  kr::menu::PopupImage img;
  HWND wnd = nullptr;
  RECT rect{};
  LONG style = 0, exStyle = 0;
  HWND owner = nullptr;
  std::string cls;
};

struct Frame {
  static Frame*& Current() {
    static Frame* f = nullptr;
    return f;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Frame* f = Current();
    switch (m) {
      case WM_ENTERMENULOOP: case WM_EXITMENULOOP: case WM_INITMENU: case WM_INITMENUPOPUP:
      case WM_UNINITMENUPOPUP: case WM_MENUSELECT:
        if (f) f->seen.push_back({m, w, l});
        break;
      case WM_COMMAND:
        if (f) f->commands.push_back(LOWORD(w));
        return 0;
      case WM_LBUTTONDOWN:
        if (f) ++f->clientClicks;
        return 0;
      case WM_MENUCHAR:
        // 'z' is no item's letter: the frame picks its help item itself.
        if (LOWORD(w) == 'z' && HIWORD(w) == 0) return MAKELRESULT(2, MNC_EXECUTE);
        break;
      case WM_TIMER:
        if (f && f->onTimer) {
          f->seen.push_back({m, w, 0});
          f->onTimer();
        }
        return 0;
      default: break;
    }
    return DefWindowProcA(h, m, w, l);
  }

  HWND hwnd = nullptr;
  HMENU bar = nullptr, file = nullptr, recent = nullptr, view = nullptr;
  std::vector<Message> seen;
  std::vector<UINT> commands;
  std::vector<Shown> shown;
  int clientClicks = 0;
  std::function<void()> onTimer;
  // Called with each popup as it shows, inside the loop: queues the input that follows.
  std::vector<std::function<void(const Shown&)>> onShown;

  explicit Frame(int width = 420) {
    Current() = this;
    bar = CreateMenu();
    file = CreatePopupMenu();
    recent = CreatePopupMenu();
    view = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, kRecent1, "一号(&1)");
    AppendMenuA(recent, MF_STRING, kRecent2, "二号(&2)");
    AppendMenuA(file, MF_STRING, kNew, "新建(&N)\tCtrl+N");
    AppendMenuA(file, MF_STRING, kOpen, "打开(&O)...");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_POPUP, (UINT_PTR)recent, "最近的文件(&R)");
    AppendMenuA(file, MF_STRING | MF_GRAYED, kDisabled, "禁用的(&D)");
    AppendMenuA(view, MF_STRING | MF_CHECKED, kToolbar, "工具栏(&T)");
    AppendMenuA(view, MF_STRING, kStatus, "状态栏(&S)");
    CheckMenuRadioItem(view, kStatus, kStatus, kStatus, MF_BYCOMMAND);
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "文件(&F)");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)view, "查看(&V)");
    AppendMenuA(bar, MF_STRING, kHelp, "帮助(&H)");
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "MenuLoopFrame";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, "MenuLoopFrame", "菜单", WS_OVERLAPPEDWINDOW, 100, 100, width, 300, nullptr, bar,
                           nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(hwnd);
    kr::menu::SetPopupShownHook([this](const kr::menu::PopupImage& img) {
      Shown s;
      s.img = img;
      s.wnd = WindowFromPoint(POINT{img.screen.x + 1, img.screen.y + 1});
      GetWindowRect(s.wnd, &s.rect);
      s.style = GetWindowLongA(s.wnd, GWL_STYLE);
      s.exStyle = GetWindowLongA(s.wnd, GWL_EXSTYLE);
      s.owner = GetWindow(s.wnd, GW_OWNER);
      char name[32] = {};
      GetClassNameA(s.wnd, name, sizeof name);
      s.cls = name;
      shown.push_back(s);
      size_t i = shown.size() - 1;
      if (i < onShown.size() && onShown[i]) onShown[i](shown.back());
    });
    kr::test::PumpPending();
    seen.clear();
  }
  ~Frame() {
    kr::menu::SetPopupShownHook(nullptr);
    DestroyWindow(hwnd);
    Current() = nullptr;
  }
  RECT BarItem(UINT i) const {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(hwnd, bar, i, &r));
    return r;
  }
  // The screen rectangle of an item in a shown popup.
  static RECT Item(const Shown& s, size_t i) {
    RECT r = s.img.items[i].rect;
    OffsetRect(&r, s.img.screen.x, s.img.screen.y);
    return r;
  }
  void Run() { kr::test::PumpPending(); }
};

TEST(MenuLoop, AMenuGivenAtCreationIsTheBarDrawnAndAClickChoosesItsCommand) {
  Frame f;
  ASSERT_EQ(GetMenu(f.hwnd), f.bar);
  RECT wr;
  GetWindowRect(f.hwnd, &wr);
  POINT clientTop{0, 0};
  ClientToScreen(f.hwnd, &clientTop);
  RECT file = f.BarItem(0);
  EXPECT_EQ(clientTop.y, file.bottom) << "the bar sits right above the client area";

  // The bar's captions are drawn into the window's non-client area.
  kr::display::Surface s = kr::display::Current().GetSurface(f.hwnd);
  ASSERT_NE(s.bits, nullptr);
  int ink = 0;
  for (int y = file.top - wr.top; y < file.bottom - wr.top; ++y)
    for (int x = file.left - wr.left; x < file.right - wr.left; ++x)
      ink += (reinterpret_cast<uint32_t*>(s.bits + (size_t)y * (size_t)s.stride)[x] & 0xFFFFFF) ==
             Bgr(GetSysColor(COLOR_MENUTEXT));
  EXPECT_GT(ink, 20) << "the caption of the first bar item";

  f.onShown = {[&](const Shown& p) {
    RECT r;
    EXPECT_TRUE(GetMenuItemRect(f.hwnd, f.file, 1, &r));
    EXPECT_EQ(r.top, Frame::Item(p, 1).top) << "GetMenuItemRect answers for the open popup";
    EXPECT_EQ(MenuItemFromPoint(f.hwnd, f.file, Center(Frame::Item(p, 1))), 1);
    ti::Click(Center(Frame::Item(p, 1)));
  }};
  ti::Click(Center(file));
  f.Run();
  ASSERT_EQ(f.shown.size(), 1u);
  const Shown& p = f.shown[0];
  EXPECT_EQ(p.cls, "#32768");
  EXPECT_EQ(p.style & WS_POPUP, WS_POPUP);
  EXPECT_EQ(p.exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  EXPECT_EQ(p.owner, f.hwnd);
  EXPECT_EQ(p.rect.left, file.left) << "the popup opens below its bar item";
  EXPECT_EQ(p.rect.top, file.bottom);
  EXPECT_EQ(f.commands, std::vector<UINT>{kOpen});
  EXPECT_FALSE(IsWindow(p.wnd)) << "the popup window goes with the loop";

  const ExpectedMessage want[] = {
      {WM_ENTERMENULOOP, 0, FALSE, 0},
      {WM_INITMENU, 0, (WPARAM)f.bar, 0},
      {WM_MENUSELECT, kr::test::kAnyWParam, 0, (LPARAM)f.bar},
      {WM_INITMENUPOPUP, 0, (WPARAM)f.file, MAKELPARAM(0, FALSE)},
      {WM_MENUSELECT, 0, MAKEWPARAM(kOpen, MF_HILITE), (LPARAM)f.file},
      {WM_UNINITMENUPOPUP, kr::test::kAnyLParam, (WPARAM)f.file, 0},
      {WM_MENUSELECT, 0, MAKEWPARAM(0, 0xFFFF), 0},
      {WM_EXITMENULOOP, 0, FALSE, 0},
  };
  EXPECT_TRUE(kr::test::MatchesSequence(f.seen, want));
}

// Keys as a user types them once the frame has the focus: "alt+f", a key's name, or text.
void Keys(const std::string& script) {
  static const std::map<std::string, UINT> named = {
      {"alt", VK_MENU}, {"f10", VK_F10},     {"down", VK_DOWN},     {"up", VK_UP},
      {"left", VK_LEFT}, {"right", VK_RIGHT}, {"enter", VK_RETURN}, {"esc", VK_ESCAPE}};
  size_t i = 0;
  while (i < script.size()) {
    size_t j = script.find(' ', i);
    std::string k = script.substr(i, j == std::string::npos ? std::string::npos : j - i);
    i = j == std::string::npos ? script.size() : j + 1;
    if (k.rfind("alt+", 0) == 0) {
      ti::KeyDown(VK_MENU);
      ti::PressKey((UINT)std::toupper((unsigned char)k[4]));
      ti::KeyUp(VK_MENU);
    } else if (named.count(k)) {
      ti::PressKey(named.at(k));
    } else {
      ti::Type(k);
    }
  }
}

TEST(MenuLoop, TheKeyboardEntersTheBarAndMovesThroughIt) {
  struct Case {
    const char* keys;
    std::vector<UINT> commands;
  } cases[] = {
      {"alt+f down enter", {kOpen}},  // the popup opens with its first item selected
      {"alt+f o", {kOpen}},           // a mnemonic inside the popup chooses
      {"alt+f up up enter enter", {kRecent1}},  // up wraps; Enter opens the submenu, then chooses
      {"alt+f r 2", {kRecent2}},       // a mnemonic opens a submenu, the next chooses in it
      {"alt+f right enter", {kToolbar}},  // right on a plain item moves along the bar
      {"alt+v left enter", {kNew}},    // and left back
      {"alt+f left enter", {kHelp}},   // wrapping from the first item to the last
      {"alt+f d", {}},                 // a disabled item is not chosen
      {"alt+f down down down enter", {}},  // nor by Enter (the separator is skipped)
      {"alt+f esc down enter", {kNew}},  // Esc closes the popup and keeps the bar selected
      {"alt+f esc esc down enter", {}},  // a second Esc leaves the menu
      {"f10 down enter", {kNew}},      // F10 selects the first bar item without opening it
      {"alt right down enter", {kToolbar}},  // so does a lone Alt
      {"alt+h", {kHelp}},              // a plain bar item is chosen at once
      {"alt+z", {kHelp}},              // an unknown letter asks the owner (WM_MENUCHAR)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Frame f;
    Keys(c.keys);
    f.Run();
    EXPECT_EQ(f.commands, c.commands);
    EXPECT_EQ(GetCapture(), nullptr) << "the loop gives the capture back";
    ASSERT_FALSE(f.seen.empty());
    EXPECT_EQ(f.seen.back().message, (UINT)WM_EXITMENULOOP);
  }
}

std::filesystem::path CaptureDir() { return kr::test::CaptureDir("menu"); }

// The frame with its open popups laid over it, as the screen shows them.
void CaptureScreen(HWND frame, const std::vector<Shown>& popups, const std::filesystem::path& path) {
  RECT wr;
  GetWindowRect(frame, &wr);
  int w = 0, h = 0;
  for (const Shown& p : popups) {
    w = std::max(w, (int)(p.img.screen.x + p.img.width - wr.left) + 8);
    h = std::max(h, (int)(p.img.screen.y + p.img.height - wr.top) + 8);
  }
  w = std::max(w, (int)(wr.right - wr.left));
  h = std::max(h, (int)(wr.bottom - wr.top));
  std::vector<uint32_t> canvas((size_t)w * (size_t)h, 0x3A6EA5);
  kr::display::Surface fs = kr::display::Current().GetSurface(frame);
  for (int y = 0; y < fs.height && y < h; ++y)
    for (int x = 0; x < fs.width && x < w; ++x)
      canvas[(size_t)y * (size_t)w + (size_t)x] = reinterpret_cast<uint32_t*>(fs.bits + (size_t)y * (size_t)fs.stride)[x];
  for (const Shown& p : popups)
    for (int y = 0; y < p.img.height; ++y)
      for (int x = 0; x < p.img.width; ++x)
        canvas[(size_t)(p.img.screen.y - wr.top + y) * (size_t)w + (size_t)(p.img.screen.x - wr.left + x)] =
            p.img.pixels[(size_t)y * (size_t)p.img.width + (size_t)x];
  kr::display::Surface out{reinterpret_cast<uint8_t*>(canvas.data()), w, h, w * 4};
  EXPECT_TRUE(kr::display::WriteSurfacePng(out, path.string().c_str()));
}

// A window's surface as a picture of its size.
std::vector<uint32_t> Pixels(HWND hwnd, int width, int height) {
  kr::display::Surface s = kr::display::Current().GetSurface(hwnd);
  std::vector<uint32_t> out;
  for (int y = 0; y < height && y < s.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(s.bits + (size_t)y * (size_t)s.stride);
    out.insert(out.end(), row, row + std::min(width, s.width));
  }
  return out;
}

TEST(MenuLoop, HoverOpensASubmenuBesideItsItemAndAClickOutsideCloses) {
  Frame f;
  RECT recentItem{};
  uint32_t openerPixel = 0, subItemPixel = 0;
  f.onShown = {[&](const Shown& p) {
                 recentItem = Frame::Item(p, 3);
                 ti::MoveTo(Center(Frame::Item(p, 1)));  // crossing another item on the way
                 ti::MoveTo(Center(recentItem));
               },
               [&](const Shown& sub) {
                 // Both popups as the screen shows them, then a click on the client area.
                 const Shown& parent = f.shown[0];
                 std::vector<Shown> both = f.shown;
                 both[0].img.pixels = Pixels(parent.wnd, parent.img.width, parent.img.height);
                 RECT opener = parent.img.items[3].rect;
                 openerPixel = both[0].img.pixels[(size_t)(opener.top + 2) * (size_t)parent.img.width +
                                                  (size_t)opener.left + 2] & 0xFFFFFF;
                 subItemPixel = sub.img.At(sub.img.items[0].rect.left + 2, sub.img.items[0].rect.top + 2);
                 CaptureScreen(f.hwnd, both, CaptureDir() / "open_submenu.png");
                 // Over another parent item and on into the submenu before the hover
                 // delay: the submenu stays and its opener is selected again.
                 ti::MoveTo(Center(Frame::Item(parent, 4)));
                 ti::MoveTo(Center(Frame::Item(sub, 1)));
                 ti::Click(ti::ClientPoint(f.hwnd, 300, 200));
               }};
  ti::Click(Center(f.BarItem(0)));
  f.Run();
  ASSERT_EQ(f.shown.size(), 2u);
  const Shown& parent = f.shown[0];
  const Shown& sub = f.shown[1];
  EXPECT_EQ(sub.img.menu, f.recent);
  EXPECT_EQ(sub.rect.left, parent.rect.right) << "beside the parent popup";
  EXPECT_NEAR(sub.rect.top, recentItem.top, 4) << "level with the item that opens it";
  EXPECT_EQ(sub.owner, f.hwnd);
  EXPECT_EQ(openerPixel, Bgr(GetSysColor(COLOR_HIGHLIGHT))) << "the open path is highlighted";
  EXPECT_EQ(subItemPixel, Bgr(GetSysColor(COLOR_MENU))) << "opened by hover, nothing in it is selected yet";
  UINT lastInFile = 0;
  for (const Message& m : f.seen)
    if (m.message == WM_MENUSELECT && (HMENU)m.lParam == f.file) lastInFile = LOWORD(m.wParam);
  EXPECT_EQ(lastInFile, 3u) << "the opener is selected again once the pointer is in its submenu";
  EXPECT_TRUE(f.commands.empty());
  EXPECT_EQ(f.clientClicks, 0) << "the click that closes the menu is the menu's";
  ASSERT_FALSE(f.seen.empty());
  EXPECT_EQ(f.seen.back().message, (UINT)WM_EXITMENULOOP);
  int uninit = 0;
  for (const Message& m : f.seen) uninit += m.message == WM_UNINITMENUPOPUP;
  EXPECT_EQ(uninit, 2) << "each popup that closes says so";
}

TEST(MenuLoop, TrackPopupMenuPlacesByItsFlagsAndChoosesByInput) {
  Frame f;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    UINT flags;
    POINT at;
    const char* what;
  } cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, {200, 150}, "top-left at the point"},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {400, 350}, "bottom-right at the point"},
      {TPM_CENTERALIGN | TPM_VCENTERALIGN, {400, 350}, "centred on the point"},
      {0, {sw - 5, sh - 5}, "kept on the screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.shown.clear();
    f.onShown = {[](const Shown&) { Keys("down down enter"); }};
    UINT cmd = (UINT)TrackPopupMenu(f.view, c.flags | TPM_RETURNCMD, c.at.x, c.at.y, 0, f.hwnd, nullptr);
    EXPECT_EQ(cmd, kStatus);
    ASSERT_EQ(f.shown.size(), 1u);
    RECT r = f.shown[0].rect;
    int w = r.right - r.left, h = r.bottom - r.top;
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, sw);
    EXPECT_LE(r.bottom, sh);
    if (c.flags & TPM_RIGHTALIGN) { EXPECT_EQ(r.right, c.at.x); }
    if (c.flags & TPM_BOTTOMALIGN) { EXPECT_EQ(r.bottom, c.at.y); }
    if (c.flags & TPM_CENTERALIGN) { EXPECT_EQ(r.left, c.at.x - w / 2); }
    if (c.flags & TPM_VCENTERALIGN) { EXPECT_EQ(r.top, c.at.y - h / 2); }
    if (c.at.x == 200) { EXPECT_EQ(r.left, c.at.x); }
  }
  // An area to leave free pushes the popup beside it.
  f.shown.clear();
  f.onShown = {nullptr};
  TPMPARAMS tpm{sizeof tpm, RECT{190, 140, 260, 200}};
  TrackPopupMenuEx(f.view, TPM_RETURNCMD, 200, 150, f.hwnd, &tpm);
  ASSERT_EQ(f.shown.size(), 1u);
  EXPECT_EQ(f.shown[0].rect.left, 260);
  EXPECT_EQ(f.shown[0].rect.top, 150);

  // Without TPM_RETURNCMD the command is posted; a right-button release chooses only with
  // TPM_RIGHTBUTTON.
  for (UINT button : {0u, (UINT)TPM_RIGHTBUTTON}) {
    f.commands.clear();
    f.onShown = {[](const Shown& p) { ti::Click(Center(Frame::Item(p, 0)), ti::Button::Right); }};
    f.shown.clear();
    TrackPopupMenu(f.view, button, 50, 50, 0, f.hwnd, nullptr);
    f.Run();
    EXPECT_EQ(f.commands, button ? std::vector<UINT>{kToolbar} : std::vector<UINT>{}) << button;
  }
}

TEST(MenuLoop, EndMenuFromATimerEndsTheLoop) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  {
    Frame f;
    // Keys that would choose an item if the loop went on after EndMenu.
    f.onTimer = [] {
      EndMenu();
      Keys("down enter");
    };
    kr::UiScript::ClearLog();
    SetTimer(f.hwnd, 7, 100, nullptr);
    clock.Advance(150);
    EXPECT_EQ(TrackPopupMenu(f.file, TPM_RETURNCMD, 10, 10, 0, f.hwnd, nullptr), 0);
    ASSERT_GE(f.seen.size(), 2u);
    auto timer = std::find_if(f.seen.begin(), f.seen.end(), [](const Message& m) { return m.message == WM_TIMER; });
    ASSERT_NE(timer, f.seen.end());
    EXPECT_EQ(f.seen.back().message, (UINT)WM_EXITMENULOOP);
    bool logged = false;
    for (const std::string& l : kr::UiScript::LogLines()) logged |= l.find("ended by EndMenu") != std::string::npos;
    EXPECT_TRUE(logged);
    KillTimer(f.hwnd, 7);
  }
  kr::SetProcessClock(nullptr);
}

// Hover alone raises the bar item under the mouse (no menu opens); moving on, into the
// client area or out of the window lowers it again. A greyed item stays flat.
TEST(MenuLoop, HoverRaisesTheBarItemUnderTheMouse) {
  Frame f;
  EnableMenuItem(f.bar, 2, MF_BYPOSITION | MF_GRAYED);
  DrawMenuBar(f.hwnd);
  f.Run();
  RECT wr;
  GetWindowRect(f.hwnd, &wr);
  auto raised = [&](UINT i) {
    RECT r = f.BarItem(i);
    kr::display::Surface s = kr::display::Current().GetSurface(f.hwnd);
    auto at = [&](int x, int y) {
      return reinterpret_cast<uint32_t*>(s.bits + (size_t)(y - wr.top) * (size_t)s.stride)[x - wr.left] & 0xFFFFFF;
    };
    return at(r.left, r.top) == Bgr(GetSysColor(COLOR_3DHILIGHT)) &&
           at(r.right - 1, r.bottom - 1) == Bgr(GetSysColor(COLOR_3DSHADOW));
  };
  auto centre = [&](UINT i) {
    RECT r = f.BarItem(i);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  const struct {
    const char* where;
    POINT at;
    std::vector<bool> want;  // items 0..2 raised
  } steps[] = {
      {"over the first", centre(0), {true, false, false}},
      {"over the second", centre(1), {false, true, false}},
      {"over the greyed", centre(2), {false, false, false}},
      {"back on the second", centre(1), {false, true, false}},
      {"into the client area", POINT{wr.left + 60, wr.top + 150}, {false, false, false}},
      {"over the first again", centre(0), {true, false, false}},
      {"off the window", POINT{wr.right + 40, wr.top + 10}, {false, false, false}},
  };
  for (const auto& st : steps) {
    ti::MoveTo(st.at);
    f.Run();
    EXPECT_EQ((std::vector<bool>{raised(0), raised(1), raised(2)}), st.want) << st.where;
  }
  EXPECT_TRUE(f.shown.empty()) << "hovering opens nothing";
}

TEST(MenuLoop, ClassicLookOfPopupsAndTheBar) {
  Frame f;
  f.onShown = {[](const Shown&) {}};
  TrackPopupMenu(f.view, TPM_RETURNCMD, 150, 150, 0, f.hwnd, nullptr);
  ASSERT_EQ(f.shown.size(), 1u);
  CaptureScreen(f.hwnd, f.shown, CaptureDir() / "marks.png");
  const kr::menu::PopupImage& img = f.shown[0].img;
  // A raised 3-D frame: light outside top-left, dark outside bottom-right.
  EXPECT_EQ(img.At(0, 0), Bgr(GetSysColor(COLOR_3DLIGHT)));
  EXPECT_EQ(img.At(1, 1), Bgr(GetSysColor(COLOR_3DHILIGHT)));
  EXPECT_EQ(img.At(img.width - 1, img.height - 1), Bgr(GetSysColor(COLOR_3DDKSHADOW)));
  EXPECT_EQ(img.At(img.width - 2, img.height - 2), Bgr(GetSysColor(COLOR_3DSHADOW)));
  // Both items carry a mark in the check column: a tick and a round bullet, unlike each
  // other.
  auto mark = [&](size_t i) {
    RECT r = img.items[i].rect;
    std::vector<int> rows;
    for (int y = r.top; y < r.bottom; ++y) {
      int n = 0;
      for (int x = r.left; x < r.left + 18; ++x) n += img.At(x, y) == Bgr(GetSysColor(COLOR_MENUTEXT));
      if (n) rows.push_back(n);
    }
    return rows;
  };
  EXPECT_FALSE(mark(0).empty());
  EXPECT_FALSE(mark(1).empty());
  EXPECT_NE(mark(0), mark(1));

  // A bar break starts a second column beside the first, from the top.
  HMENU cols = CreatePopupMenu();
  for (UINT i = 0; i < 4; ++i)
    AppendMenuA(cols, i == 2 ? MF_STRING | MF_MENUBARBREAK : MF_STRING, 900 + i, i < 2 ? "左边的一列" : "右");
  f.shown.clear();
  TrackPopupMenu(cols, TPM_RETURNCMD, 150, 150, 0, f.hwnd, nullptr);
  ASSERT_EQ(f.shown.size(), 1u);
  const auto& ci = f.shown[0].img.items;
  EXPECT_GT(ci[2].rect.left, ci[0].rect.right);
  EXPECT_EQ(ci[2].rect.top, ci[0].rect.top);
  EXPECT_EQ(ci[3].rect.top, ci[1].rect.top);
  EXPECT_EQ(f.shown[0].img.width, ci[2].rect.right + 3);

  // The bar wraps into rows when narrow, with the client area below all of them; an item
  // bitmap from the system sits right-justified at the row's end.
  Frame narrow(150);
  HMENU bar = GetMenu(narrow.hwnd);
  AppendMenuA(bar, MF_BITMAP | MF_RIGHTJUSTIFY, SC_CLOSE, (LPCSTR)HBMMENU_MBAR_CLOSE);
  SetWindowPos(narrow.hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  DrawMenuBar(narrow.hwnd);
  narrow.Run();
  RECT first = narrow.BarItem(0), last = narrow.BarItem(2), close = narrow.BarItem(3);
  EXPECT_GT(last.top, first.top) << "a second row";
  POINT clientTop{0, 0};
  ClientToScreen(narrow.hwnd, &clientTop);
  EXPECT_EQ(clientTop.y, std::max(last.bottom, close.bottom));
  RECT wr;
  GetWindowRect(narrow.hwnd, &wr);
  RECT barRect;
  GetClientRect(narrow.hwnd, &barRect);
  POINT clientRight{barRect.right, 0};
  ClientToScreen(narrow.hwnd, &clientRight);
  EXPECT_EQ(close.right, clientRight.x) << "right-justified";
  // Its button face is drawn, with the cross in button-text colour.
  kr::display::Surface s = kr::display::Current().GetSurface(narrow.hwnd);
  int cross = 0;
  for (int y = close.top - wr.top; y < close.bottom - wr.top; ++y)
    for (int x = close.left - wr.left; x < close.right - wr.left; ++x)
      cross += (reinterpret_cast<uint32_t*>(s.bits + (size_t)y * (size_t)s.stride)[x] & 0xFFFFFF) ==
               Bgr(GetSysColor(COLOR_BTNTEXT));
  EXPECT_GT(cross, 8);
  CaptureScreen(narrow.hwnd, {}, CaptureDir() / "wrapped_bar.png");

  // A maximised MDI child's items on its frame's bar: the child's icon first, then its
  // three buttons side by side at the right end, in this order.
  Frame mdi;
  HMENU bar2 = GetMenu(mdi.hwnd), sys = GetSystemMenu(mdi.hwnd, FALSE);
  MENUITEMINFOA mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_SUBMENU | MIIM_BITMAP | MIIM_DATA;
  mii.hSubMenu = sys;
  mii.hbmpItem = HBMMENU_SYSTEM;
  mii.dwItemData = (ULONG_PTR)mdi.hwnd;
  InsertMenuItemA(bar2, 0, TRUE, &mii);
  AppendMenuA(bar2, MF_BITMAP | MF_RIGHTJUSTIFY, SC_MINIMIZE, (LPCSTR)HBMMENU_MBAR_MINIMIZE);
  AppendMenuA(bar2, MF_BITMAP, SC_RESTORE, (LPCSTR)HBMMENU_MBAR_RESTORE);
  AppendMenuA(bar2, MF_BITMAP, SC_CLOSE, (LPCSTR)HBMMENU_MBAR_CLOSE);
  DrawMenuBar(mdi.hwnd);
  mdi.Run();
  RECT icon = mdi.BarItem(0), fileItem = mdi.BarItem(1), minB = mdi.BarItem(4), restB = mdi.BarItem(5),
       closeB = mdi.BarItem(6);
  EXPECT_EQ(fileItem.left, icon.right);
  EXPECT_EQ(restB.left, minB.right);
  EXPECT_EQ(closeB.left, restB.right);
  EXPECT_EQ(minB.top, icon.top) << "one row";
  CaptureScreen(mdi.hwnd, {}, CaptureDir() / "mdi_bar.png");
  // The icon opens the window menu below it, announced as a system menu.
  ti::Click(Center(icon));
  mdi.Run();
  ASSERT_EQ(mdi.shown.size(), 1u);
  EXPECT_EQ(mdi.shown[0].img.menu, sys);
  EXPECT_EQ(mdi.shown[0].rect.left, icon.left);
  bool announced = false;
  for (const Message& m : mdi.seen)
    announced |= m.message == WM_INITMENUPOPUP && (HMENU)m.wParam == sys && HIWORD(m.lParam) == TRUE;
  EXPECT_TRUE(announced);
  // A click on the close button chooses its command.
  ti::Click(Center(closeB));
  mdi.Run();
  EXPECT_EQ(mdi.commands, std::vector<UINT>{SC_CLOSE});
}

}  // namespace
