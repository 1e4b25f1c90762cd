// The menu loop: popups as windows of class "#32768", the menu bar's selection, and the
// mouse and keys that move through them until a command is chosen or the menu is left.
// The loop reads the thread's queue itself, so input queued before it starts drives it
// just as a user would; headless, it ends as dismissed once that input is used up.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "kr/display.h"
#include "kr/ui_internal.h"
#include "kr/uiscript.h"
#include "menu_internal.h"
#include "menu_metrics.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace kr::menu {
namespace {

constexpr char kPopupClass[] = "#32768";
constexpr UINT_PTR kHoverTimer = 0x4D31;

struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  PopupLayout layout;
  POINT origin{0, 0};  // screen position of the popup's top-left corner
  int sel = -1;
  int opener = -1;  // the item of the parent popup (or the bar) that opened this one
};

struct Tracker {
  HWND owner = nullptr;
  UINT flags = 0;
  bool notify = true;
  HMENU bar = nullptr;  // set when the window's menu bar is tracked
  int barSel = -1;
  std::vector<Level> levels;
  bool done = false;
  UINT cmd = 0;
  int hoverLevel = -1, hoverItem = -1;  // an item waiting for the hover delay
  bool hasExclude = false;
  RECT exclude{0, 0, 0, 0};  // TrackPopupMenuEx: the area the popup must leave free
  DWORD startTime = 0;       // the message time of the click or key that opened the menu
};

// One menu is tracked at a time per process, as on Windows; menus are a UI-thread affair.
Tracker* g_active = nullptr;

bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool Selectable(const Item& it) { return !(it.type & MFT_SEPARATOR); }
bool Choosable(const Item& it) { return !(it.type & MFT_SEPARATOR) && !(it.state & MFS_GRAYED); }

RECT BarScreenRect(HWND hwnd) {
  RECT wr{0, 0, 0, 0};
  GetWindowRect(hwnd, &wr);
  RECT bar = kr::ui::MenuBarRect(hwnd);
  OffsetRect(&bar, wr.left, wr.top);
  return bar;
}

std::vector<RECT> BarItemsOnScreen(HWND hwnd, HMENU menu) {
  RECT bar = BarScreenRect(hwnd);
  return LayoutBar(menu, hwnd, bar, nullptr);
}

void PaintBarNow(Tracker& t) {
  if (!t.bar || !IsWindow(t.owner)) return;
  RECT bar = kr::ui::MenuBarRect(t.owner);
  if (bar.bottom <= bar.top) return;
  if (HDC dc = GetWindowDC(t.owner)) {
    int hot = -1, open = -1;
    BarState(t.owner, &hot, &open);
    PaintBar(t.owner, dc, bar, hot, open);
    ReleaseDC(t.owner, dc);
  }
}

void NotifySelect(Tracker& t, HMENU menu, int index) {
  if (!t.notify || !t.owner) return;
  std::vector<Item> items = Snapshot(menu);
  if (index < 0 || (size_t)index >= items.size()) return;
  const Item& it = items[(size_t)index];
  UINT flags = (it.state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)) | (it.type & (MF_OWNERDRAW | MF_BITMAP)) |
               MF_HILITE | (it.sub ? MF_POPUP : 0) | (IsSystemMenu(menu) ? MF_SYSMENU : 0);
  UINT idOrIndex = it.sub ? (UINT)index : it.id;
  SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(idOrIndex, flags), (LPARAM)menu);
}

void SetCaptureForTop(Tracker& t) {
  HWND c = t.levels.empty() ? t.owner : t.levels.back().wnd;
  if (c && IsWindow(c) && GetCapture() != c) SetCapture(c);
}

void Redraw(const Level& l) {
  if (l.wnd) {
    InvalidateRect(l.wnd, nullptr, FALSE);
    UpdateWindow(l.wnd);
  }
}

void SelectIn(Tracker& t, size_t level, int index) {
  Level& l = t.levels[level];
  if (l.sel == index) return;
  l.sel = index;
  Redraw(l);
  if (index >= 0) NotifySelect(t, l.menu, index);
}

void CloseFrom(Tracker& t, size_t level) {
  while (t.levels.size() > level) {
    Level l = t.levels.back();
    t.levels.pop_back();
    if (t.hoverLevel >= (int)t.levels.size()) t.hoverLevel = t.hoverItem = -1;
    if (l.wnd && IsWindow(l.wnd)) DestroyWindow(l.wnd);
    if (t.notify && t.owner) SendMessageA(t.owner, WM_UNINITMENUPOPUP, (WPARAM)l.menu, 0);
  }
  // The parent's item that opened the closed popup stays selected.
  SetCaptureForTop(t);
}

// Places a popup of size w x h: at (x, y) with the alignment flags, then flipped or moved
// back so that it stays on the screen.
POINT Place(int x, int y, int w, int h, UINT flags, const RECT* beside) {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (flags & TPM_RIGHTALIGN) x -= w;
  else if (flags & TPM_CENTERALIGN) x -= w / 2;
  if (flags & TPM_BOTTOMALIGN) y -= h;
  else if (flags & TPM_VCENTERALIGN) y -= h / 2;
  if (x + w > sw) x = beside ? beside->left - w : sw - w;
  if (y + h > sh) y = beside ? sh - h : std::max(0, y - h);
  x = std::max(0, std::min(x, sw - w));
  y = std::max(0, std::min(y, sh - h));
  return POINT{x, y};
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Hands the popup as it now looks on its window's surface to LastPopup and the shown hook.
void ReportShown(const Level& l) {
  kr::display::Surface s = kr::display::Current().GetSurface(l.wnd);
  PopupImage img;
  img.menu = l.menu;
  img.screen = l.origin;
  if (s.bits && s.width >= l.layout.width && s.height >= l.layout.height) {
    img.width = l.layout.width;
    img.height = l.layout.height;
    img.pixels.resize((size_t)img.width * (size_t)img.height);
    for (int y = 0; y < img.height; ++y)
      std::memcpy(&img.pixels[(size_t)y * (size_t)img.width], s.bits + (size_t)y * (size_t)s.stride,
                  (size_t)img.width * 4);
  }
  std::vector<Item> items = Snapshot(l.menu);
  for (size_t i = 0; i < items.size() && i < l.layout.rects.size(); ++i)
    img.items.push_back({l.layout.rects[i],
                         (items[i].type & (MFT_SEPARATOR | MFT_OWNERDRAW)) ? std::string() : items[i].text,
                         items[i].id});
  PublishPopup(img);
}

void RegisterPopupClass() {
  static bool done = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    kr::ui::RegisterSystemClass(wc);
    return true;
  }();
  (void)done;
}

// Opens sub as a new level. anchor: the bar item (the popup goes below it) or the parent
// popup's item (the popup goes beside it); nullptr for TrackPopupMenu's point.
void Open(Tracker& t, HMENU sub, int indexInParent, const RECT* anchor, bool below, POINT at, bool selectFirst) {
  if (!Get(sub)) return;
  // A window menu says so: the framework leaves its commands alone then.
  if (t.notify && t.owner)
    SendMessageA(t.owner, WM_INITMENUPOPUP, (WPARAM)sub, MAKELPARAM(indexInParent, IsSystemMenu(sub) ? TRUE : FALSE));
  if (t.done) return;
  Level l;
  l.menu = sub;
  l.opener = indexInParent;
  l.layout = MeasurePopup(sub, t.owner);
  int w = l.layout.width, h = l.layout.height;
  if (!anchor) {
    l.origin = Place(at.x, at.y, w, h, t.flags, nullptr);
    RECT r{l.origin.x, l.origin.y, l.origin.x + w, l.origin.y + h}, both;
    if (t.hasExclude && IntersectRect(&both, &r, &t.exclude)) {
      int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
      if (t.flags & TPM_VERTICAL)
        l.origin.y = t.exclude.bottom + h <= sh ? t.exclude.bottom : std::max(0, (int)t.exclude.top - h);
      else
        l.origin.x = t.exclude.right + w <= sw ? t.exclude.right : std::max(0, (int)t.exclude.left - w);
    }
  } else if (below) {
    l.origin = Place(anchor->left, anchor->bottom, w, h, 0, nullptr);
    if (anchor->bottom + h > GetSystemMetrics(SM_CYSCREEN) && anchor->top - h >= 0) l.origin.y = anchor->top - h;
  } else {
    // Beside the parent popup, its first item level with the item that opens it.
    const Level& parent = t.levels.back();
    RECT prc{parent.origin.x, parent.origin.y, parent.origin.x + parent.layout.width,
             parent.origin.y + parent.layout.height};
    l.origin = Place(prc.right - kSubmenuOverlap, anchor->top - kPopupFrame, w, h, 0, &prc);
  }
  RegisterPopupClass();
  l.wnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupClass, "", WS_POPUP | WS_CLIPSIBLINGS,
                          l.origin.x, l.origin.y, w, h, t.owner, nullptr, nullptr, nullptr);
  if (selectFirst) {
    std::vector<Item> items = Snapshot(sub);
    for (size_t i = 0; i < items.size(); ++i)
      if (Selectable(items[i])) {
        l.sel = (int)i;
        break;
      }
  }
  t.levels.push_back(l);
  if (l.wnd) {
    ShowWindow(l.wnd, SW_SHOWNA);
    UpdateWindow(l.wnd);
    ReportShown(t.levels.back());
  }
  if (l.sel >= 0) NotifySelect(t, sub, l.sel);
  SetCaptureForTop(t);
}

// Opens the submenu of the selected item of a level, beside it.
void OpenSelected(Tracker& t, size_t level, bool selectFirst) {
  Level& l = t.levels[level];
  std::vector<Item> items = Snapshot(l.menu);
  if (l.sel < 0 || (size_t)l.sel >= items.size()) return;
  const Item& it = items[(size_t)l.sel];
  if (!it.sub || (it.state & MFS_GRAYED)) return;
  if (t.levels.size() > level + 1 && t.levels[level + 1].menu == it.sub) return;
  CloseFrom(t, level + 1);
  RECT anchor = t.levels[level].layout.rects[(size_t)t.levels[level].sel];
  OffsetRect(&anchor, t.levels[level].origin.x, t.levels[level].origin.y);
  Open(t, it.sub, t.levels[level].sel, &anchor, false, POINT{0, 0}, selectFirst);
}

void Finish(Tracker& t, UINT cmd) {
  t.cmd = cmd;
  t.done = true;
}

// The bar's item becomes the selected one; with open, its popup shows below it.
void SelectBar(Tracker& t, int index, bool open, bool selectFirst) {
  CloseFrom(t, 0);
  std::vector<Item> items = Snapshot(t.bar);
  if (index < 0 || (size_t)index >= items.size()) return;
  bool changed = t.barSel != index;
  t.barSel = index;
  PaintBarNow(t);
  if (changed) NotifySelect(t, t.bar, index);
  const Item& it = items[(size_t)index];
  if (open && it.sub && !(it.state & MFS_GRAYED)) {
    std::vector<RECT> rects = BarItemsOnScreen(t.owner, t.bar);
    Open(t, it.sub, index, &rects[(size_t)index], true, POINT{0, 0}, selectFirst);
    PaintBarNow(t);
  }
}

void Choose(Tracker& t, const Item& it) {
  if (!Choosable(it) || it.sub) return;
  Finish(t, it.id == 0xFFFF ? 0 : it.id);
}

// Moves the bar's selection by step, keeping a popup open when one was.
void StepBar(Tracker& t, int step) {
  std::vector<Item> items = Snapshot(t.bar);
  if (items.empty()) return;
  int n = (int)items.size();
  int i = (t.barSel + step + n) % n;
  SelectBar(t, i, !t.levels.empty(), true);
}

void StepLevel(Tracker& t, int step) {
  Level& l = t.levels.back();
  std::vector<Item> items = Snapshot(l.menu);
  int n = (int)items.size();
  if (n == 0) return;
  int i = l.sel < 0 ? (step > 0 ? -1 : n) : l.sel;
  for (int k = 0; k < n; ++k) {
    i = (i + step + n) % n;
    if (Selectable(items[(size_t)i])) break;
  }
  SelectIn(t, t.levels.size() - 1, i);
}

// The item whose mnemonic is ch; WM_MENUCHAR decides when none is.
void Mnemonic(Tracker& t, unsigned ch) {
  bool inBar = t.levels.empty();
  HMENU menu = inBar ? t.bar : t.levels.back().menu;
  if (!menu) return;
  std::vector<Item> items = Snapshot(menu);
  unsigned want = ch < 0x80 ? (unsigned)std::tolower((int)ch) : ch;
  std::vector<int> hits;
  for (size_t i = 0; i < items.size(); ++i)
    if (Selectable(items[i]) && !(items[i].type & (MFT_OWNERDRAW | MFT_BITMAP)) && kr::menu::Mnemonic(items[i].text) == want)
      hits.push_back((int)i);
  int pick = -1;
  bool execute = hits.size() == 1;
  if (!hits.empty()) {
    int cur = inBar ? t.barSel : t.levels.back().sel;
    pick = hits.front();
    for (int h : hits)
      if (h > cur) {
        pick = h;
        break;
      }
  } else if (t.owner) {
    LRESULT r = SendMessageA(t.owner, WM_MENUCHAR, MAKEWPARAM(ch, inBar ? 0 : MF_POPUP), (LPARAM)menu);
    switch (HIWORD(r)) {
      case MNC_EXECUTE: pick = LOWORD(r), execute = true; break;
      case MNC_SELECT: pick = LOWORD(r), execute = false; break;
      case MNC_CLOSE: Finish(t, 0); return;
      default: return;
    }
    if (pick < 0 || (size_t)pick >= items.size()) return;
  }
  if (pick < 0) return;
  if (inBar) {
    SelectBar(t, pick, true, true);
    if (execute && !items[(size_t)pick].sub) Choose(t, items[(size_t)pick]);
    return;
  }
  size_t level = t.levels.size() - 1;
  SelectIn(t, level, pick);
  if (!execute) return;
  if (items[(size_t)pick].sub) OpenSelected(t, level, true);
  else Choose(t, items[(size_t)pick]);
}

void Key(Tracker& t, UINT vk) {
  switch (vk) {
    case VK_ESCAPE:
      if (!t.levels.empty()) {
        CloseFrom(t, t.levels.size() - 1);
        if (t.levels.empty() && !t.bar) Finish(t, 0);
        PaintBarNow(t);
      } else {
        Finish(t, 0);
      }
      return;
    case VK_MENU: case VK_F10: Finish(t, 0); return;
    case VK_LEFT:
      if (t.levels.size() >= 2) CloseFrom(t, t.levels.size() - 1);
      else if (t.bar) StepBar(t, -1);
      return;
    case VK_RIGHT:
      if (!t.levels.empty()) {
        Level& l = t.levels.back();
        std::vector<Item> items = Snapshot(l.menu);
        if (l.sel >= 0 && (size_t)l.sel < items.size() && items[(size_t)l.sel].sub &&
            !(items[(size_t)l.sel].state & MFS_GRAYED)) {
          OpenSelected(t, t.levels.size() - 1, true);
          return;
        }
      }
      if (t.bar) StepBar(t, 1);
      return;
    case VK_UP: case VK_DOWN:
      if (!t.levels.empty()) StepLevel(t, vk == VK_DOWN ? 1 : -1);
      else if (t.bar && t.barSel >= 0) SelectBar(t, t.barSel, true, true);
      return;
    case VK_RETURN:
      if (!t.levels.empty()) {
        Level& l = t.levels.back();
        std::vector<Item> items = Snapshot(l.menu);
        if (l.sel < 0 || (size_t)l.sel >= items.size()) return;
        if (items[(size_t)l.sel].sub) OpenSelected(t, t.levels.size() - 1, true);
        else Choose(t, items[(size_t)l.sel]);
      } else if (t.bar && t.barSel >= 0) {
        std::vector<Item> items = Snapshot(t.bar);
        if (items[(size_t)t.barSel].sub) SelectBar(t, t.barSel, true, true);
        else Choose(t, items[(size_t)t.barSel]);
      }
      return;
    default: return;
  }
}

// The deepest open popup under a screen point, or -1.
int LevelAt(const Tracker& t, POINT p) {
  for (int i = (int)t.levels.size() - 1; i >= 0; --i) {
    const Level& l = t.levels[(size_t)i];
    RECT r{l.origin.x, l.origin.y, l.origin.x + l.layout.width, l.origin.y + l.layout.height};
    if (In(r, p)) return i;
  }
  return -1;
}

int ItemAt(const Level& l, POINT p) {
  POINT c{p.x - l.origin.x, p.y - l.origin.y};
  for (size_t i = 0; i < l.layout.rects.size(); ++i)
    if (In(l.layout.rects[i], c)) return (int)i;
  return -1;
}

int BarItemAt(const Tracker& t, POINT p) {
  if (!t.bar) return -1;
  std::vector<RECT> rects = BarItemsOnScreen(t.owner, t.bar);
  for (size_t i = 0; i < rects.size(); ++i)
    if (In(rects[i], p)) return (int)i;
  return -1;
}

void StartHover(Tracker& t, int level, int item) {
  t.hoverLevel = level;
  t.hoverItem = item;
  UINT delay = 400;
  SystemParametersInfoA(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
  SetTimer(t.levels[(size_t)level].wnd, kHoverTimer, delay, nullptr);
}

// The hover delay has passed over an item: its submenu opens and other submenus close.
void Hovered(Tracker& t) {
  int level = t.hoverLevel, item = t.hoverItem;
  t.hoverLevel = t.hoverItem = -1;
  if (level < 0 || (size_t)level >= t.levels.size()) return;
  Level& l = t.levels[(size_t)level];
  if (l.wnd) KillTimer(l.wnd, kHoverTimer);
  if (l.sel != item) return;
  std::vector<Item> items = Snapshot(l.menu);
  if (item < 0 || (size_t)item >= items.size()) return;
  if (items[(size_t)item].sub) OpenSelected(t, (size_t)level, false);
  else CloseFrom(t, (size_t)level + 1);
}

void Mouse(Tracker& t, UINT msg, POINT p) {
  bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
              msg == WM_RBUTTONDBLCLK || msg == WM_NCLBUTTONDOWN || msg == WM_NCRBUTTONDOWN ||
              msg == WM_NCLBUTTONDBLCLK || msg == WM_NCMBUTTONDOWN;
  bool up = msg == WM_LBUTTONUP || msg == WM_NCLBUTTONUP ||
            ((msg == WM_RBUTTONUP || msg == WM_NCRBUTTONUP) && (t.flags & TPM_RIGHTBUTTON));
  bool move = msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE;
  int level = LevelAt(t, p);
  if (level >= 0) {
    Level& l = t.levels[(size_t)level];
    int item = ItemAt(l, p);
    // Reaching a submenu puts its parent's selection back on the item that opened it,
    // however many other items the pointer crossed on the way: the open path stays lit.
    if (level > 0 && t.levels[(size_t)level - 1].sel != l.opener) {
      if (t.hoverLevel == level - 1) t.hoverLevel = t.hoverItem = -1;
      SelectIn(t, (size_t)level - 1, l.opener);
    }
    std::vector<Item> items = Snapshot(l.menu);
    if (move || down) {
      if (item >= 0 && !Selectable(items[(size_t)item])) item = -1;
      if (item != l.sel && (item >= 0 || t.levels.size() == (size_t)level + 1)) {
        SelectIn(t, (size_t)level, item);
        if (item >= 0) StartHover(t, level, item);
      }
      if (down && item >= 0 && items[(size_t)item].sub) OpenSelected(t, (size_t)level, false);
    } else if (up && item >= 0) {
      if (items[(size_t)item].sub) OpenSelected(t, (size_t)level, false);
      else Choose(t, items[(size_t)item]);
    }
    return;
  }
  int barItem = BarItemAt(t, p);
  if (barItem >= 0) {
    std::vector<Item> items = Snapshot(t.bar);
    bool open = !t.levels.empty();
    if (down) {
      if (barItem == t.barSel && open) Finish(t, 0);  // a second click on the open item closes it
      else SelectBar(t, barItem, true, false);
    } else if (move && barItem != t.barSel && (open || GetKeyState(VK_LBUTTON) < 0)) {
      SelectBar(t, barItem, true, false);
    } else if (up && barItem == t.barSel && !items[(size_t)barItem].sub) {
      Choose(t, items[(size_t)barItem]);
    }
    return;
  }
  if (down) Finish(t, 0);
}

bool IsMouse(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST && m != WM_MOUSEWHEEL && m != WM_MOUSEHWHEEL) ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// Takes the messages that belong to the menu; true when the message was used up.
bool Filter(Tracker& t, MSG& msg) {
  UINT m = msg.message;
  if (IsMouse(m)) {
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (m < WM_NCMOUSEMOVE || m > WM_NCMBUTTONDBLCLK) ClientToScreen(msg.hwnd, &p);
    // The second click of a double click on the icon that opened the system menu closes
    // the window, as a double click on that icon always has.
    bool leftDown = m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK;
    if (leftDown && t.owner && t.levels.size() == 1 && IsSystemMenu(t.levels[0].menu) && LevelAt(t, p) < 0 &&
        msg.time - t.startTime <= GetDoubleClickTime() &&
        SendMessageA(t.owner, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTSYSMENU) {
      Finish(t, SC_CLOSE);
      return true;
    }
    Mouse(t, m, p);
    return true;
  }
  switch (m) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      switch (msg.wParam) {
        case VK_ESCAPE: case VK_MENU: case VK_F10: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        case VK_RETURN:
          if (!(msg.wParam == VK_MENU && (msg.lParam & (1 << 30)))) Key(t, (UINT)msg.wParam);
          break;
        default: TranslateMessage(&msg); break;  // its character comes next, as a mnemonic
      }
      return true;
    case WM_CHAR: case WM_SYSCHAR:
      if (msg.wParam > ' ') Mnemonic(t, (unsigned)msg.wParam);
      return true;
    case WM_KEYUP: case WM_SYSKEYUP: case WM_DEADCHAR: case WM_SYSDEADCHAR: return true;
    default: return false;
  }
}

void Run(Tracker& t) {
  bool wait = !kr::UiScript::Headless();
  while (!t.done) {
    MSG msg;
    if (wait) {
      if (!GetMessageA(&msg, nullptr, 0, 0)) {
        PostQuitMessage((int)msg.wParam);
        break;
      }
    } else if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Headless and out of input: a pending hover opens as if the user had waited;
      // otherwise the user has left.
      if (t.hoverLevel >= 0) {
        Hovered(t);
        continue;
      }
      break;
    } else if (msg.message == WM_QUIT) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    if (Filter(t, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (t.owner && !IsWindow(t.owner)) break;
  }
}

// Enters the loop; Exit leaves it. Both send the owner the loop's bracket messages.
void Enter(Tracker& t, HMENU first, bool popup) {
  g_active = &t;
  if (t.notify && t.owner) {
    SendMessageA(t.owner, WM_ENTERMENULOOP, popup, 0);
    SendMessageA(t.owner, WM_INITMENU, (WPARAM)first, 0);
  }
  if (t.owner && IsWindow(t.owner)) SetCapture(t.owner);
}

void Exit(Tracker& t, bool popup) {
  CloseFrom(t, 0);
  if (t.owner && GetCapture() == t.owner) ReleaseCapture();
  bool hadBar = t.bar != nullptr;
  t.barSel = -1;
  g_active = nullptr;
  if (hadBar && IsWindow(t.owner)) {
    RECT bar = kr::ui::MenuBarRect(t.owner);
    if (HDC dc = GetWindowDC(t.owner)) {
      PaintBar(t.owner, dc, bar, -1, -1);
      ReleaseDC(t.owner, dc);
    }
  }
  if (t.notify && t.owner && IsWindow(t.owner)) {
    SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageA(t.owner, WM_EXITMENULOOP, popup, 0);
  }
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (Tracker* t = g_active)
        for (const Level& l : t->levels)
          if (l.wnd == hwnd) PaintPopup(dc, l.menu, t->owner, l.layout, l.sel);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_TIMER:
      if (wParam == kHoverTimer && g_active) {
        KillTimer(hwnd, kHoverTimer);
        Hovered(*g_active);
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void PostCommand(HWND hwnd, UINT cmd) {
  if (cmd && IsWindow(hwnd)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
}

void RunBar(HWND hwnd, int index, bool open, bool selectFirst, POINT* click) {
  HMENU bar = GetMenu(hwnd);
  if (!bar || g_active) return;
  Tracker t;
  t.owner = hwnd;
  t.bar = bar;
  Enter(t, bar, false);
  if (click) {
    Mouse(t, WM_NCLBUTTONDOWN, *click);
  } else {
    SelectBar(t, index, open, selectFirst);
    // A letter that names a plain bar item chooses it at once.
    std::vector<Item> items = Snapshot(bar);
    if (open && (size_t)index < items.size() && !items[(size_t)index].sub) Choose(t, items[(size_t)index]);
  }
  if (!t.done) Run(t);
  UINT cmd = t.done ? t.cmd : 0;
  Exit(t, false);
  PostCommand(hwnd, cmd);
}

}  // namespace

UINT TrackPopupLoop(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude) {
  if (g_active) return 0;
  Tracker t;
  if (exclude) {
    t.hasExclude = true;
    t.exclude = *exclude;
  }
  t.owner = owner && IsWindow(owner) ? owner : nullptr;
  t.flags = flags;
  t.notify = !(flags & TPM_NONOTIFY);
  t.startTime = (DWORD)GetMessageTime();
  Enter(t, menu, true);
  Open(t, menu, 0, nullptr, false, POINT{x, y}, false);
  if (!t.done) Run(t);
  UINT cmd = t.done ? t.cmd : 0;
  Exit(t, true);
  return cmd;
}

void BarClick(HWND hwnd, POINT screen) { RunBar(hwnd, -1, true, false, &screen); }

void BarKey(HWND hwnd, UINT ch) {
  HMENU bar = GetMenu(hwnd);
  if (!bar || g_active) return;
  std::vector<Item> items = Snapshot(bar);
  if (items.empty()) return;
  if (ch == 0) {
    RunBar(hwnd, 0, false, false, nullptr);
    return;
  }
  unsigned want = ch < 0x80 ? (unsigned)std::tolower((int)ch) : ch;
  int index = -1;
  for (size_t i = 0; i < items.size() && index < 0; ++i)
    if (kr::menu::Mnemonic(items[i].text) == want) index = (int)i;
  if (index < 0) {
    LRESULT r = SendMessageA(hwnd, WM_MENUCHAR, MAKEWPARAM(ch, 0), (LPARAM)bar);
    if (HIWORD(r) == MNC_EXECUTE || HIWORD(r) == MNC_SELECT) index = LOWORD(r);
    if (index < 0 || (size_t)index >= items.size()) return;
  }
  RunBar(hwnd, index, true, true, nullptr);
}

void BarState(HWND hwnd, int* hot, int* open) {
  *hot = *open = -1;
  Tracker* t = g_active;
  if (!t || t->owner != hwnd || !t->bar) return;
  if (t->levels.empty()) *hot = t->barSel;
  else *open = t->barSel;
}

bool OpenItemRect(HWND hwnd, HMENU menu, UINT item, RECT* out) {
  if (Tracker* t = g_active)
    for (const Level& l : t->levels)
      if (l.menu == menu) {
        if (item >= l.layout.rects.size()) return false;
        *out = l.layout.rects[item];
        OffsetRect(out, l.origin.x, l.origin.y);
        return true;
      }
  if (hwnd && GetMenu(hwnd) == menu) {
    std::vector<RECT> rects = BarItemsOnScreen(hwnd, menu);
    if (item >= rects.size()) return false;
    *out = rects[item];
    return true;
  }
  return false;
}

int OpenItemFromPoint(HWND hwnd, HMENU menu, POINT screen, bool* known) {
  *known = true;
  if (Tracker* t = g_active)
    for (const Level& l : t->levels)
      if (l.menu == menu) return ItemAt(l, screen);
  if (hwnd && GetMenu(hwnd) == menu) {
    std::vector<RECT> rects = BarItemsOnScreen(hwnd, menu);
    for (size_t i = 0; i < rects.size(); ++i)
      if (In(rects[i], screen)) return (int)i;
    return -1;
  }
  *known = false;
  return -1;
}

bool EndTracking() {
  Tracker* t = g_active;
  if (!t) return false;
  t->done = true;
  t->cmd = 0;
  kr::UiScript::Log("menu: ended by EndMenu");
  // Wakes a loop that waits for real input.
  if (t->owner) PostMessageA(t->owner, WM_NULL, 0, 0);
  return true;
}

}  // namespace kr::menu
