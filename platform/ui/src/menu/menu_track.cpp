// Popup tracking: notifications to the owner, the popup drawn into its own surface, the
// choice taken from the test script, the menu bar drawn in the non-client area.
#include <cstring>

#include "kr/gdi_raster.h"
#include "kr/ui_internal.h"
#include "kr/uiscript.h"
#include "menu_internal.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace kr::menu {
namespace {

constexpr int kItemHeight = 20, kSeparatorHeight = 9, kTextLeft = 24, kArrowRoom = 20;

std::mutex g_shownMu;
PopupImage* g_last = nullptr;
std::function<void(const PopupImage&)> g_shown;

struct Layout {
  std::vector<RECT> rects;
  int width = 0, height = 0;
};

Layout Measure(HMENU menu, HWND owner, HDC dc, bool notify) {
  Layout l;
  auto m = Get(menu);
  std::vector<Item> items;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    items = m->items;
  }
  int y = 2, widest = 80;
  for (const Item& it : items) {
    int h = kItemHeight, w = 0;
    if (it.type & MFT_SEPARATOR) {
      h = kSeparatorHeight;
    } else if (it.type & MFT_OWNERDRAW) {
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, 0, it.data};
      if (owner) SendMessageA(owner, WM_MEASUREITEM, 0, (LPARAM)&mis);
      h = (int)mis.itemHeight;
      w = (int)mis.itemWidth + kTextLeft;
    } else {
      std::string cap = Caption(it.text);
      SIZE sz{0, 0};
      GetTextExtentPoint32A(dc, cap.c_str(), (int)cap.size(), &sz);
      w = kTextLeft + sz.cx + kArrowRoom;
      size_t tab = it.text.find('\t');
      if (tab != std::string::npos) {
        std::string acc = it.text.substr(tab + 1);
        GetTextExtentPoint32A(dc, acc.c_str(), (int)acc.size(), &sz);
        w += sz.cx + 16;
      }
    }
    (void)notify;
    widest = std::max(widest, w);
    l.rects.push_back({2, y, 0, y + h});
    y += h;
  }
  l.width = widest + 4;
  l.height = y + 2;
  for (RECT& r : l.rects) r.right = l.width - 2;
  return l;
}

// Draws the popup into a raster of its own and reports it.
void Draw(HMENU menu, HWND owner, POINT at) {
  std::vector<uint32_t> probe(1);
  kr::gdi::Raster pr{reinterpret_cast<uint8_t*>(probe.data()), 1, 1, 4};
  HDC mdc = kr::gdi::CreateDCOnRaster(pr);
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  SelectObject(mdc, font);
  Layout l = Measure(menu, owner, mdc, true);
  DeleteDC(mdc);

  auto img = std::make_unique<PopupImage>();
  img->menu = menu;
  img->screen = at;
  img->width = l.width;
  img->height = l.height;
  img->pixels.assign((size_t)l.width * (size_t)l.height, 0);
  kr::gdi::Raster r{reinterpret_cast<uint8_t*>(img->pixels.data()), l.width, l.height, l.width * 4};
  HDC dc = kr::gdi::CreateDCOnRaster(r);
  SelectObject(dc, font);
  RECT all{0, 0, l.width, l.height};
  HBRUSH bg = CreateSolidBrush(GetSysColor(COLOR_MENU));
  FillRect(dc, &all, bg);
  DeleteObject(bg);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
  FrameRect(dc, &all, frame);
  SetBkMode(dc, TRANSPARENT);
  auto m = Get(menu);
  std::vector<Item> items;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    items = m->items;
  }
  for (size_t i = 0; i < items.size() && i < l.rects.size(); ++i) {
    const Item& it = items[i];
    RECT rc = l.rects[i];
    img->items.push_back({rc, (it.type & (MFT_SEPARATOR | MFT_OWNERDRAW)) ? std::string() : it.text, it.id});
    if (it.type & MFT_SEPARATOR) {
      RECT line{rc.left + 2, (rc.top + rc.bottom) / 2, rc.right - 2, (rc.top + rc.bottom) / 2 + 1};
      FillRect(dc, &line, frame);
      continue;
    }
    bool grayed = it.state & MFS_GRAYED;
    if (it.type & MFT_OWNERDRAW) {
      DRAWITEMSTRUCT dis{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, 0, (HWND)menu, dc, rc, it.data};
      if (grayed) dis.itemState |= ODS_GRAYED;
      if (it.state & MFS_CHECKED) dis.itemState |= ODS_CHECKED;
      if (owner) SendMessageA(owner, WM_DRAWITEM, 0, (LPARAM)&dis);
      continue;
    }
    SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    RECT text{rc.left + kTextLeft, rc.top, rc.right - kArrowRoom, rc.bottom};
    std::string label = it.text, acc;
    size_t tab = label.find('\t');
    if (tab != std::string::npos) {
      acc = label.substr(tab + 1);
      label = label.substr(0, tab);
    }
    DrawTextA(dc, label.c_str(), (int)label.size(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!acc.empty()) DrawTextA(dc, acc.c_str(), (int)acc.size(), &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (it.state & MFS_CHECKED) {
      // A check: a small filled square for radio items, a tick of two strokes otherwise.
      HBRUSH ink = CreateSolidBrush(GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
      int cy = (rc.top + rc.bottom) / 2;
      if (it.type & MFT_RADIOCHECK) {
        RECT dot{8, cy - 3, 14, cy + 3};
        FillRect(dc, &dot, ink);
      } else {
        for (int k = 0; k < 7; ++k) {
          RECT px{7 + k, cy + (k < 3 ? k : 4 - k) - 1, 8 + k, cy + (k < 3 ? k : 4 - k) + 1};
          FillRect(dc, &px, ink);
        }
      }
      DeleteObject(ink);
    }
    if (it.sub) {
      HBRUSH ink = CreateSolidBrush(GetSysColor(COLOR_MENUTEXT));
      int cy = (rc.top + rc.bottom) / 2;
      for (int k = 0; k < 4; ++k) {
        RECT col{rc.right - 12 + k, cy - 3 + k, rc.right - 11 + k, cy + 4 - k};
        FillRect(dc, &col, ink);
      }
      DeleteObject(ink);
    }
  }
  DeleteObject(frame);
  DeleteDC(dc);
  std::function<void(const PopupImage&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_shownMu);
    delete g_last;
    g_last = new PopupImage(*img);
    hook = g_shown;
  }
  if (hook) hook(*img);
}

void InitPopup(HWND owner, HMENU menu, int index, bool notify) {
  if (notify && owner) SendMessageA(owner, WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(index, FALSE));
}

void Select(HWND owner, HMENU menu, const Item& it, int index, bool notify) {
  if (!notify || !owner) return;
  UINT flags = (it.state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)) | (it.type & MF_OWNERDRAW) | MF_HILITE |
               (it.sub ? MF_POPUP : 0);
  UINT idOrIndex = it.sub ? (UINT)index : it.id;
  SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(idOrIndex, flags), (LPARAM)menu);
}

// The caption without a trailing "(&X)" mnemonic, as Chinese captions carry it.
std::string Bare(const std::string& text) {
  std::string t = text.substr(0, text.find('\t'));
  size_t n = t.size();
  if (n >= 4 && t[n - 4] == '(' && t[n - 3] == '&' && t[n - 1] == ')') return Caption(t.substr(0, n - 4));
  return Caption(t);
}

std::string Describe(const UiScript::Answer& a) {
  if (a.path.empty()) return a.id ? "id " + std::to_string(a.id) : "dismiss";
  std::string s;
  for (const std::string& p : a.path) s += (s.empty() ? "" : " > ") + p;
  return "\"" + s + "\"";
}

// The command the answer picks, walking submenus as a user would; 0 when it picks
// nothing that can be chosen.
UINT Choose(HMENU menu, HWND owner, const UiScript::Answer& a, bool notify, POINT at) {
  if (a.path.empty()) {
    if (!a.id) return 0;
    Found f;
    if (!Locate(menu, (UINT)a.id, MF_BYCOMMAND, &f)) {
      UiScript::Log("TrackPopupMenu: no item with id " + std::to_string(a.id));
      return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(Lock());
    const Item& it = f.menu->items[(size_t)f.index];
    if (it.sub || (it.state & MFS_GRAYED) || (it.type & MFT_SEPARATOR)) {
      UiScript::Log("TrackPopupMenu: item " + std::to_string(a.id) + " cannot be chosen");
      return 0;
    }
    return it.id;
  }
  HMENU cur = menu;
  for (size_t level = 0; level < a.path.size(); ++level) {
    auto m = Get(cur);
    std::vector<Item> items;
    {
      std::lock_guard<std::recursive_mutex> lock(Lock());
      items = m->items;
    }
    const std::string& want = a.path[level];
    int found = -1;
    for (size_t i = 0; i < items.size() && found < 0; ++i)
      if (!(items[i].type & MFT_SEPARATOR) && (items[i].text == want || Caption(items[i].text) == want ||
                                                Bare(items[i].text) == want))
        found = (int)i;
    if (found < 0 && want.size() == 1 && owner && notify) {
      // A key that is no item's caption: the owner may pick by WM_MENUCHAR.
      LRESULT r = SendMessageA(owner, WM_MENUCHAR, MAKEWPARAM((unsigned char)want[0], MF_POPUP), (LPARAM)cur);
      if (HIWORD(r) == MNC_EXECUTE || HIWORD(r) == MNC_SELECT) found = LOWORD(r) < items.size() ? LOWORD(r) : -1;
    }
    if (found < 0) {
      UiScript::Log("TrackPopupMenu: no item \"" + want + "\"");
      return 0;
    }
    const Item& it = items[(size_t)found];
    Select(owner, cur, it, found, notify);
    if (it.state & MFS_GRAYED) {
      UiScript::Log("TrackPopupMenu: item \"" + want + "\" is disabled");
      return 0;
    }
    if (it.sub) {
      if (level + 1 == a.path.size()) {
        UiScript::Log("TrackPopupMenu: \"" + want + "\" opens a submenu");
        return 0;
      }
      InitPopup(owner, it.sub, found, notify);
      at.x += 100;
      Draw(it.sub, owner, at);
      cur = it.sub;
      continue;
    }
    if (level + 1 != a.path.size()) {
      UiScript::Log("TrackPopupMenu: \"" + want + "\" has no submenu");
      return 0;
    }
    return it.id == 0xFFFF ? 0 : it.id;
  }
  return 0;
}

UINT Track(HMENU menu, UINT flags, int x, int y, HWND owner) {
  bool notify = !(flags & TPM_NONOTIFY);
  if (notify && owner) {
    SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageA(owner, WM_INITMENU, (WPARAM)menu, 0);
  }
  InitPopup(owner, menu, 0, notify);
  Draw(menu, owner, POINT{x, y});
  UiScript::Answer a;
  UINT cmd = 0;
  if (UiScript::Take(UiScript::Kind::PopupMenu, &a)) {
    cmd = Choose(menu, owner, a, notify, POINT{x, y});
    UiScript::Log("TrackPopupMenu: answered " + Describe(a) + " -> " + std::to_string(cmd));
  } else {
    UiScript::Log("TrackPopupMenu: no script answer; the menu is dismissed (0)");
  }
  if (notify && owner) {
    SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  return cmd;
}

}  // namespace

PopupImage LastPopup() {
  std::lock_guard<std::mutex> lock(g_shownMu);
  return g_last ? *g_last : PopupImage();
}

void SetPopupShownHook(std::function<void(const PopupImage&)> hook) {
  std::lock_guard<std::mutex> lock(g_shownMu);
  g_shown = std::move(hook);
}

void SetItemFromInfo(Item* it, const MENUITEMINFOA* mii) {
  if (mii->fMask & MIIM_TYPE) {
    it->type = mii->fType;
    if (!(mii->fType & (MFT_OWNERDRAW | MFT_BITMAP | MFT_SEPARATOR)))
      it->text = mii->dwTypeData ? mii->dwTypeData : "";
    else if (mii->fType & MFT_OWNERDRAW)
      it->data = (ULONG_PTR)mii->dwTypeData;
  }
  if (mii->fMask & MIIM_FTYPE) it->type = mii->fType;
  if (mii->fMask & MIIM_STRING) it->text = mii->dwTypeData ? mii->dwTypeData : "";
  if (mii->fMask & MIIM_STATE) it->state = mii->fState;
  if (mii->fMask & MIIM_ID) it->id = mii->wID;
  if (mii->fMask & MIIM_SUBMENU) it->sub = mii->hSubMenu;
  if (mii->fMask & MIIM_CHECKMARKS) {
    it->checked = mii->hbmpChecked;
    it->unchecked = mii->hbmpUnchecked;
  }
  if (mii->fMask & MIIM_DATA) it->data = mii->dwItemData;
  if (mii->fMask & MIIM_BITMAP) it->bitmap = mii->hbmpItem;
}

void EnsureMenuBarHandler() {
  static bool done = [] {
    kr::ui::MenuBarHandler h;
    h.paint = [](HWND hwnd, HDC dc, const RECT& bar) {
      HMENU menu = GetMenu(hwnd);
      HBRUSH bg = CreateSolidBrush(GetSysColor(COLOR_MENU));
      FillRect(dc, &bar, bg);
      DeleteObject(bg);
      SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
      int x = bar.left + 6;
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256];
        int n = GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        SIZE sz{0, 0};
        std::string cap = Caption(std::string(text, (size_t)std::max(n, 0)));
        GetTextExtentPoint32A(dc, cap.c_str(), (int)cap.size(), &sz);
        RECT r{x, bar.top, x + sz.cx + 12, bar.bottom};
        DrawTextA(dc, text, n, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        x = r.right;
      }
    };
    h.click = [](HWND hwnd, POINT screen) {
      HMENU menu = GetMenu(hwnd);
      RECT wr;
      GetWindowRect(hwnd, &wr);
      RECT bar = kr::ui::MenuBarRect(hwnd);
      HDC probe = GetDC(hwnd);
      SelectObject(probe, GetStockObject(DEFAULT_GUI_FONT));
      int x = wr.left + bar.left + 6;
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256];
        int n = GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        std::string cap = Caption(std::string(text, (size_t)std::max(n, 0)));
        SIZE sz{0, 0};
        GetTextExtentPoint32A(probe, cap.c_str(), (int)cap.size(), &sz);
        int right = x + sz.cx + 12;
        if (screen.x >= x && screen.x < right) {
          ReleaseDC(hwnd, probe);
          HMENU sub = GetSubMenu(menu, i);
          if (sub) {
            UINT cmd = Track(sub, TPM_RETURNCMD, x, wr.top + bar.bottom, hwnd);
            if (cmd) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
          } else {
            UINT id = GetMenuItemID(menu, i);
            if (id && !(GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MFS_GRAYED))
              PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
          }
          return;
        }
        x = right;
      }
      ReleaseDC(hwnd, probe);
    };
    kr::ui::SetMenuBarHandler(h);
    return true;
  }();
  (void)done;
}

}  // namespace kr::menu

extern "C" {

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS) {
  if (!kr::menu::Get(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!(uFlags & TPM_RETURNCMD) && hwnd && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  UINT cmd = kr::menu::Track(hMenu, uFlags, x, y, hwnd);
  if (uFlags & TPM_RETURNCMD) return (BOOL)cmd;
  if (cmd && hwnd && !(uFlags & TPM_NONOTIFY)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
  return cmd ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

// Tracking never outlasts the call here, so there is nothing open to end.
BOOL EndMenu(void) { return TRUE; }

BOOL GetMenuItemRect(HWND, HMENU hMenu, UINT uItem, LPRECT lprcItem) {
  kr::menu::PopupImage img = kr::menu::LastPopup();
  if (img.menu != hMenu || uItem >= img.items.size() || !lprcItem) return FALSE;
  *lprcItem = img.items[uItem].rect;
  OffsetRect(lprcItem, img.screen.x, img.screen.y);
  return TRUE;
}

}  // extern "C"
