// The "MDIClient" window: the pane of a frame that holds its document windows, which one of
// them is active, the window menu's list of them, the maximised child's menu in the frame's
// menu bar, and tiling, cascading and icon arranging.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "mdi_internal.h"

namespace kr::ui::mdi {
namespace {

// Beyond this many children the window menu offers "More Windows..." instead.
constexpr size_t kListed = 9;

std::mutex g_mu;
std::map<HWND, std::shared_ptr<Client>>& Clients() {
  static auto* m = new std::map<HWND, std::shared_ptr<Client>>;
  return *m;
}

bool Has(const Client& c, HWND child) {
  return child && std::find(c.children.begin(), c.children.end(), child) != c.children.end();
}

std::string TextOf(HWND h) {
  char buf[512] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// What the frame shows: its own title, and the maximised child's in brackets.
void ShowFrameText(const Client& c) {
  if (!IsLiveWindow(c.frame)) return;
  std::string text = c.frameText;
  if (c.maxChild && IsLiveWindow(c.maxChild)) {
    std::string child = TextOf(c.maxChild);
    if (!child.empty()) text += (text.empty() ? "[" : " - [") + child + "]";
  }
  // Past the frame's procedure: its WM_SETTEXT is how the frame's own title changes.
  DefWindowProcA(c.frame, WM_SETTEXT, 0, (LPARAM)text.c_str());
}

void RemoveButtons(Client& c) {
  HMENU bar = c.buttonsMenu;
  HWND child = c.maxChild;
  c.buttonsMenu = nullptr;
  c.maxChild = nullptr;
  if (!bar || !IsMenu(bar)) return;
  // By position: the child's system menu holds the same command ids.
  for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i) {
    MENUITEMINFOA mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_ID | MIIM_BITMAP | MIIM_SUBMENU | MIIM_DATA;
    if (!GetMenuItemInfoA(bar, (UINT)i, TRUE, &mii)) continue;
    bool sys = mii.hbmpItem == HBMMENU_SYSTEM && (HWND)mii.dwItemData == child;
    bool button = (mii.hbmpItem == HBMMENU_MBAR_MINIMIZE || mii.hbmpItem == HBMMENU_MBAR_RESTORE ||
                   mii.hbmpItem == HBMMENU_MBAR_CLOSE) && !mii.hSubMenu;
    // RemoveMenu keeps the system menu, which belongs to the child.
    if (sys || button) RemoveMenu(bar, (UINT)i, MF_BYPOSITION);
  }
  if (IsLiveWindow(c.frame) && GetMenu(c.frame) == bar) DrawMenuBar(c.frame);
}

void AddButtons(Client& c, HWND child) {
  if (c.maxChild) RemoveButtons(c);
  // A frame without a menu bar still keeps its maximised child to the client's size.
  c.maxChild = child;
  HMENU bar = IsLiveWindow(c.frame) ? GetMenu(c.frame) : nullptr;
  if (!bar) return;
  MENUITEMINFOA mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_SUBMENU | MIIM_BITMAP | MIIM_DATA | MIIM_FTYPE;
  mii.fType = MFT_STRING;
  mii.hSubMenu = GetSystemMenu(child, FALSE);
  mii.hbmpItem = HBMMENU_SYSTEM;
  mii.dwItemData = (ULONG_PTR)child;
  InsertMenuItemA(bar, 0, TRUE, &mii);
  const struct {
    UINT id;
    HBITMAP bitmap;
  } buttons[] = {{SC_MINIMIZE, HBMMENU_MBAR_MINIMIZE}, {SC_RESTORE, HBMMENU_MBAR_RESTORE},
                 {SC_CLOSE, HBMMENU_MBAR_CLOSE}};
  for (const auto& b : buttons) {
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_BITMAP | MIIM_FTYPE;
    item.fType = MFT_RIGHTJUSTIFY;
    item.wID = b.id;
    item.hbmpItem = b.bitmap;
    InsertMenuItemA(bar, (UINT)GetMenuItemCount(bar), TRUE, &item);
  }
  c.buttonsMenu = bar;
  c.maxChild = child;
  DrawMenuBar(c.frame);
}

void RemoveList(Client& c) {
  HMENU h = c.windowMenu;
  if (!h || !IsMenu(h)) {
    c.separatorAdded = false;
    return;
  }
  for (int i = GetMenuItemCount(h) - 1; i >= 0; --i) {
    UINT id = GetMenuItemID(h, i);
    if (id >= c.firstId && id <= c.firstId + kListed) DeleteMenu(h, (UINT)i, MF_BYPOSITION);
  }
  if (c.separatorAdded) {
    int last = GetMenuItemCount(h) - 1;
    if (last >= 0 && (GetMenuState(h, (UINT)last, MF_BYPOSITION) & MF_SEPARATOR))
      DeleteMenu(h, (UINT)last, MF_BYPOSITION);
    c.separatorAdded = false;
  }
}

// The default place of a new child: the next step of a cascade, three quarters of the area.
RECT DefaultPlace(const Client& c, const MDICREATESTRUCTA& mcs) {
  RECT area;
  GetClientRect(c.hwnd, &area);
  int cx = mcs.cx == (int)CW_USEDEFAULT ? area.right * 3 / 4 : mcs.cx;
  int cy = mcs.cy == (int)CW_USEDEFAULT ? area.bottom * 3 / 4 : mcs.cy;
  int x = mcs.x, y = mcs.y;
  if (x == (int)CW_USEDEFAULT) {
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int slots = std::max(1, (area.bottom - cy) / std::max(1, step) + 1);
    int k = (int)(c.children.size() % (size_t)slots);
    x = y = k * step;
  }
  return RECT{x, y, x + cx, y + cy};
}

HWND CreateChild(Client& c, const MDICREATESTRUCTA* mcs) {
  if (!mcs) return nullptr;
  DWORD style = mcs->style;
  if (!(GetWindowLongA(c.hwnd, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX |
             WS_MAXIMIZEBOX;
  // Document windows overlap: one behind would draw over the one in front (the maximised
  // one, say) whenever it repaints, so each clips its siblings whatever else it asks for.
  style = (style | WS_CHILD | WS_CLIPSIBLINGS) & ~(DWORD)WS_POPUP;
  bool visible = (style & WS_VISIBLE) != 0;
  // A new child is maximised like the active one, and shown only once it is listed.
  bool maximize = (style & WS_MAXIMIZE) || (c.active && IsZoomed(c.active));
  style &= ~(DWORD)(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  RECT r = DefaultPlace(c, *mcs);
  HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, c.hwnd, (HMENU)(UINT_PTR)(c.firstId + c.children.size()),
                               (HINSTANCE)mcs->hOwner, (LPVOID)mcs);
  if (!child) return nullptr;
  c.children.push_back(child);
  // The child's system menu carries the MDI keys.
  if (HMENU sys = GetSystemMenu(child, FALSE)) {
    ModifyMenuA(sys, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, "关闭(&C)\tCtrl+F4");
    AppendMenuA(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(sys, MF_STRING, SC_NEXTWINDOW, "下一个(&T)\tCtrl+F6");
  }
  if (visible) {
    ShowWindow(child, maximize ? SW_SHOWMAXIMIZED : SW_SHOW);
    if (IsLiveWindow(child)) Activate(c, child);
  }
  RefreshWindowMenu(c);
  return IsLiveWindow(child) ? child : nullptr;
}

void Next(Client& c, HWND from, bool previous) {
  std::vector<HWND> z = ZOrder(c);
  if (z.size() < 2) return;
  HWND cur = from ? from : c.active;
  auto it = std::find(z.begin(), z.end(), cur);
  if (previous) {
    Activate(c, z.back());
    return;
  }
  size_t idx = it == z.end() ? 0 : (size_t)(it - z.begin());
  Activate(c, z[(idx + 1) % z.size()]);
  // The one left goes to the back, so repeating walks through every child.
  if (cur && IsLiveWindow(cur))
    SetWindowPos(cur, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The children an arrangement moves, topmost first: visible, not minimised.
std::vector<HWND> Arranged(Client& c, WPARAM flags) {
  if (c.maxChild && IsLiveWindow(c.maxChild)) ShowWindow(c.maxChild, SW_RESTORE);
  std::vector<HWND> out;
  for (HWND h : ZOrder(c))
    if (!IsIconic(h) && !((flags & MDITILE_SKIPDISABLED) && !IsWindowEnabled(h))) out.push_back(h);
  return out;
}

// The client area left above the row of minimised children.
RECT ArrangeArea(const Client& c) {
  RECT area;
  GetClientRect(c.hwnd, &area);
  for (HWND h : c.children)
    if (IsLiveWindow(h) && IsIconic(h)) {
      area.bottom = std::max(area.top, area.bottom - GetSystemMetrics(SM_CYMINIMIZED));
      break;
    }
  return area;
}

void Tile(Client& c, WPARAM flags) {
  std::vector<HWND> list = Arranged(c, flags);
  if (list.empty()) return;
  RECT a = ArrangeArea(c);
  int w = a.right - a.left, h = a.bottom - a.top, n = (int)list.size();
  // A grid: horizontal tiling stacks wide windows in columns, vertical puts tall ones side by
  // side in rows; the last lines take the windows that do not divide evenly.
  bool horz = (flags & MDITILE_HORIZONTAL) != 0;
  int lines = std::max(1, (int)std::sqrt((double)n));
  int k = 0;
  for (int line = 0; line < lines; ++line) {
    int inLine = n / lines + (line >= lines - n % lines ? 1 : 0);
    for (int j = 0; j < inLine; ++j, ++k) {
      RECT r;
      if (horz)
        r = RECT{a.left + w * line / lines, a.top + h * j / inLine, a.left + w * (line + 1) / lines,
                 a.top + h * (j + 1) / inLine};
      else
        r = RECT{a.left + w * j / inLine, a.top + h * line / lines, a.left + w * (j + 1) / inLine,
                 a.top + h * (line + 1) / lines};
      MoveWindow(list[(size_t)k], r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
  }
}

void Cascade(Client& c, WPARAM flags) {
  std::vector<HWND> list = Arranged(c, flags);
  if (list.empty()) return;
  RECT a = ArrangeArea(c);
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  int cx = (a.right - a.left) * 3 / 4, cy = (a.bottom - a.top) * 3 / 4;
  int slots = std::max(1, (a.bottom - a.top - cy) / std::max(1, step) + 1);
  // The bottom of the z-order starts at the corner; the active child ends in front.
  int i = 0;
  for (auto it = list.rbegin(); it != list.rend(); ++it, ++i) {
    int off = (i % slots) * step;
    MoveWindow(*it, a.left + off, a.top + off, cx, cy, TRUE);
  }
}

void IconArrange(Client& c) {
  RECT area;
  GetClientRect(c.hwnd, &area);
  int w = GetSystemMetrics(SM_CXMINIMIZED), h = GetSystemMetrics(SM_CYMINIMIZED);
  int perRow = std::max(1, (int)(area.right / std::max(1, w))), i = 0;
  for (HWND ch : c.children) {
    if (!IsLiveWindow(ch) || !IsIconic(ch)) continue;
    MoveWindow(ch, (i % perRow) * w, area.bottom - (i / perRow + 1) * h, w, h, TRUE);
    ++i;
  }
}

HMENU SetMenus(Client& c, HMENU frameMenu, HMENU windowMenu) {
  HMENU old = IsLiveWindow(c.frame) ? GetMenu(c.frame) : nullptr;
  if (frameMenu && frameMenu != old) {
    HWND maxed = c.maxChild;
    if (maxed) RemoveButtons(c);
    SetMenu(c.frame, frameMenu);
    if (maxed) AddButtons(c, maxed);
  }
  if (windowMenu && windowMenu != c.windowMenu) {
    RemoveList(c);
    c.windowMenu = windowMenu;
  }
  RefreshWindowMenu(c);
  return old;
}

// A child went away (however it was destroyed): the next one takes its place.
void ChildGone(HWND child, HWND parent) {
  auto cp = ClientOf(parent);
  if (!cp) return;
  Client& c = *cp;
  auto it = std::find(c.children.begin(), c.children.end(), child);
  if (it == c.children.end()) return;
  c.children.erase(it);
  if (!IsLiveWindow(c.hwnd)) {
    // The client goes too: nothing is shown any more.
    if (c.active == child) c.active = nullptr;
    if (c.maxChild == child) c.maxChild = nullptr;
    return;
  }
  bool wasMax = c.maxChild == child;
  if (wasMax) {
    RemoveButtons(c);
    ShowFrameText(c);
  }
  if (c.active == child) {
    c.active = nullptr;
    std::vector<HWND> z = ZOrder(c);
    z.erase(std::remove(z.begin(), z.end(), child), z.end());
    if (!z.empty()) {
      Activate(c, z.front());
      if (wasMax && IsLiveWindow(z.front())) ShowWindow(z.front(), SW_SHOWMAXIMIZED);
    } else {
      Activate(c, nullptr);
    }
  }
  RefreshWindowMenu(c);
}

LRESULT CALLBACK ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto cp = ClientOf(hwnd);
  if (!cp && msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto c = std::make_shared<Client>();
      c->hwnd = hwnd;
      auto* cs = (CREATESTRUCTA*)lParam;
      if (cs && cs->lpCreateParams) {
        auto* ccs = (const CLIENTCREATESTRUCT*)cs->lpCreateParams;
        c->windowMenu = (HMENU)ccs->hWindowMenu;
        c->firstId = ccs->idFirstChild;
      }
      {
        std::lock_guard<std::mutex> lock(g_mu);
        Clients()[hwnd] = c;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE:
      cp->frame = GetParent(hwnd);
      cp->frameText = TextOf(cp->frame);
      RefreshWindowMenu(*cp);
      return 0;
    case WM_MDICREATE: return (LRESULT)CreateChild(*cp, (const MDICREATESTRUCTA*)lParam);
    case WM_MDIDESTROY:
      if (Has(*cp, (HWND)wParam)) DestroyWindow((HWND)wParam);
      return 0;
    case WM_MDIACTIVATE:
      if (Has(*cp, (HWND)wParam)) Activate(*cp, (HWND)wParam);
      return 0;
    case WM_MDIGETACTIVE:
      if (lParam) *(BOOL*)lParam = cp->active && IsZoomed(cp->active);
      return (LRESULT)cp->active;
    case WM_MDINEXT: Next(*cp, Has(*cp, (HWND)wParam) ? (HWND)wParam : nullptr, lParam != 0); return 0;
    case WM_MDIMAXIMIZE:
      if (Has(*cp, (HWND)wParam)) ShowWindow((HWND)wParam, SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (Has(*cp, (HWND)wParam)) ShowWindow((HWND)wParam, SW_RESTORE);
      return 0;
    case WM_MDITILE: Tile(*cp, wParam); return TRUE;
    case WM_MDICASCADE: Cascade(*cp, wParam); return TRUE;
    case WM_MDIICONARRANGE: IconArrange(*cp); return 0;
    case WM_MDISETMENU: return (LRESULT)SetMenus(*cp, (HMENU)wParam, (HMENU)lParam);
    case WM_MDIREFRESHMENU:
      RefreshWindowMenu(*cp);
      return (LRESULT)(IsLiveWindow(cp->frame) ? GetMenu(cp->frame) : nullptr);
    case WM_SIZE:
      if (cp->maxChild && IsLiveWindow(cp->maxChild)) {
        RECT r = MaximizedRect(*cp, cp->maxChild);
        MoveWindow(cp->maxChild, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      }
      IconArrange(*cp);
      return 0;
    case WM_SETFOCUS:
      // The focus belongs to the active child.
      if (cp->active && IsWindowVisible(cp->active) && !IsIconic(cp->active)) SetFocus(cp->active);
      return 0;
    case WM_NCDESTROY: {
      std::lock_guard<std::mutex> lock(g_mu);
      Clients().erase(hwnd);
      break;
    }
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const bool g_registered = [] {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ClientProc;
  wc.lpszClassName = "MDIClient";
  wc.hCursor = StandardCursor(IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
  RegisterSystemClass(wc);
  AddDestroyHook([](HWND h) {
    auto w = GetWindowRecord(h);
    if (w && (w->exStyle & WS_EX_MDICHILD) && w->parent) ChildGone(h, w->parent);
  });
  return true;
}();

}  // namespace

std::shared_ptr<Client> ClientOf(HWND client) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = Clients().find(client);
  return it == Clients().end() ? nullptr : it->second;
}

std::shared_ptr<Client> ClientOfChild(HWND child) {
  auto c = ClientOf(GetParent(child));
  return c && Has(*c, child) ? c : nullptr;
}

std::vector<HWND> ZOrder(const Client& c) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(c.hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (Has(c, h) && IsLiveWindow(h) && (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE)) out.push_back(h);
  return out;
}

void Activate(Client& c, HWND child) {
  HWND old = c.active;
  if (old == child) return;
  bool wasMax = old && IsLiveWindow(old) && IsZoomed(old);
  c.active = child;
  if (old && IsLiveWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  }
  if (child && IsLiveWindow(child)) {
    // The maximised look passes to the child that comes forward.
    if (wasMax && !IsZoomed(child)) {
      ShowWindow(old, SW_RESTORE);
      ShowWindow(child, SW_SHOWMAXIMIZED);
    }
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Its caption looks active while the frame is the active window.
    bool frameActive = GetActiveWindow() == TopLevelOf(c.hwnd);
    SendMessageA(child, WM_NCACTIVATE, frameActive, 0);
    SendMessageA(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
    HWND focus = GetFocus();
    if (frameActive && IsLiveWindow(child) && focus != child && !IsChild(child, focus)) SetFocus(child);
  }
  ShowFrameText(c);
  RefreshWindowMenu(c);
}

void ChildSized(Client& c, HWND child, WPARAM type) {
  if (type == SIZE_MAXIMIZED) {
    if (c.maxChild != child) AddButtons(c, child);
    ShowFrameText(c);
    if (c.active != child) Activate(c, child);
    return;
  }
  if (c.maxChild == child) {
    RemoveButtons(c);
    ShowFrameText(c);
  }
  if (type == SIZE_MINIMIZED) IconArrange(c);
}

void ChildRetitled(Client& c, HWND child) {
  if (c.maxChild == child) ShowFrameText(c);
  RefreshWindowMenu(c);
}

void SetFrameText(Client& c, const char* text) {
  c.frameText = text ? text : "";
  ShowFrameText(c);
}

RECT MaximizedRect(const Client& c, HWND child) {
  RECT area;
  GetClientRect(c.hwnd, &area);
  auto w = GetWindowRecord(child);
  RECT in = w ? NonClientInsets(w->style, w->exStyle, false, 0) : RECT{0, 0, 0, 0};
  return RECT{area.left - in.left, area.top - in.top, area.right + in.right, area.bottom + in.bottom};
}

void RefreshWindowMenu(Client& c) {
  RemoveList(c);
  HMENU h = c.windowMenu;
  if (!h || !IsMenu(h)) return;
  std::vector<HWND> shown = Listed(c);
  if (shown.empty()) return;
  if (GetMenuItemCount(h) > 0) {
    AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
    c.separatorAdded = true;
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    std::string text = "&" + std::to_string(i + 1) + " " + TextOf(shown[i]);
    AppendMenuA(h, MF_STRING | (shown[i] == c.active ? MF_CHECKED : MF_UNCHECKED), c.firstId + i, text.c_str());
  }
  if (c.children.size() > kListed) AppendMenuA(h, MF_STRING, c.firstId + kListed, "&More Windows...");
}

std::vector<HWND> Listed(const Client& c) {
  std::vector<HWND> shown;
  for (HWND ch : c.children)
    if (IsLiveWindow(ch) && shown.size() < kListed) shown.push_back(ch);
  // The active child is always listed, in the last place when it lies beyond the first nine.
  if (c.active && !shown.empty() && std::find(shown.begin(), shown.end(), c.active) == shown.end())
    shown.back() = c.active;
  return shown;
}

HWND ListedChild(const Client& c, UINT id) {
  if (id < c.firstId || id >= c.firstId + kListed) return nullptr;
  std::vector<HWND> shown = Listed(c);
  size_t i = id - c.firstId;
  return i < shown.size() ? shown[i] : nullptr;
}

bool IsMoreWindowsCommand(const Client& c, UINT id) { return id == c.firstId + kListed && c.children.size() > kListed; }

}  // namespace kr::ui::mdi

namespace kr::ui {
bool InInactiveMdiChild(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h)) {
    if (!(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_MDICHILD)) continue;
    auto c = mdi::ClientOfChild(h);
    if (c && c->active != h) return true;
  }
  return false;
}
}  // namespace kr::ui
