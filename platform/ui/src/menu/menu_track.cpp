// Popup tracking's entry points: a test script's answer taken without a loop (the popup
// drawn into a picture of its own), else the menu loop; the menu bar's handler.
#include <cstring>

#include "kr/gdi_raster.h"
#include "kr/ui_internal.h"
#include "kr/uiscript.h"
#include "menu_internal.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace kr::menu {
namespace {

// Turns a popup menu into a chosen command id in one of two ways. If UiScript has an answer, Track
// sends the owner the usual menu messages, draws the popup into memory and lets Choose follow the
// answer; otherwise TrackPopupLoop takes input. Each drawn picture passes through PublishPopup
// into g_last, guarded by g_shownMu, and LastPopup returns copies that Choose and GetMenuItemRect
// use for positions. EnsureMenuBarHandler connects the menu bar to the same code, and the exported
// functions wrap Track.
std::mutex g_shownMu;
PopupImage* g_last = nullptr;
std::function<void(const PopupImage&)> g_shown;

// Draws a popup into a raster of its own, for answers the script gives without a loop.
PopupImage Draw(HMENU menu, HWND owner, POINT at) {
  PopupLayout l = MeasurePopup(menu, owner);
  PopupImage img;
  img.menu = menu;
  img.screen = at;
  img.width = l.width;
  img.height = l.height;
  // The raster points into this buffer, so it must have its full size before the DC is made and
  // must not be resized until the DC is deleted. At 4 bytes a pixel, a popup 120 wide has rows of
  // 480 bytes.
  img.pixels.assign((size_t)l.width * (size_t)l.height, 0);
  kr::gdi::Raster r{reinterpret_cast<uint8_t*>(img.pixels.data()), l.width, l.height, l.width * 4};
  HDC dc = kr::gdi::CreateDCOnRaster(r);
  PaintPopup(dc, menu, owner, l, -1);
  DeleteDC(dc);
  std::vector<Item> items = Snapshot(menu);
  // Rectangles stay relative to the popup's corner; GetMenuItemRect adds img.screen. Separators
  // and owner-drawn items are kept with empty text so that an index into img.items is still the
  // menu position.
  for (size_t i = 0; i < items.size() && i < l.rects.size(); ++i)
    img.items.push_back({l.rects[i], (items[i].type & (MFT_SEPARATOR | MFT_OWNERDRAW)) ? std::string() : items[i].text,
                         items[i].id});
  PublishPopup(img);
  return img;
}

// Sent, not posted: the owner may add or gray items while handling it, so it has to come before
// the popup is drawn or searched.
void InitPopup(HWND owner, HMENU menu, int index, bool notify) {
  if (notify && owner) SendMessageA(owner, WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(index, FALSE));
}

void Select(HWND owner, HMENU menu, const Item& it, int index, bool notify) {
  if (!notify || !owner) return;
  UINT flags = (it.state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)) | (it.type & MF_OWNERDRAW) | MF_HILITE |
               (it.sub ? MF_POPUP : 0);
  // The message names a submenu by its position and a plain item by its id: a submenu at position
  // 2 sends 2 with MF_POPUP.
  UINT idOrIndex = it.sub ? (UINT)index : it.id;
  SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(idOrIndex, flags), (LPARAM)menu);
}

// The caption without a trailing "(&X)" mnemonic, as Chinese captions carry it.
std::string Bare(const std::string& text) {
  std::string t = text.substr(0, text.find('\t'));
  size_t n = t.size();
  // "Save(&S)\tCtrl+S" is first cut at the tab to "Save(&S)"; the last four characters then fit
  // the pattern and "Save" is left.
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
    // An answer with neither path nor id stands for closing the menu without a choice.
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
      // The items are copied so that the lock is free again before messages go to the owner, whose
      // handlers may run menu calls of their own.
      std::lock_guard<std::recursive_mutex> lock(Lock());
      items = m->items;
    }
    const std::string& want = a.path[level];
    int found = -1;
    // The first item that fits wins, by its raw text, its caption, or its caption without the
    // trailing mnemonic.
    for (size_t i = 0; i < items.size() && found < 0; ++i)
      if (!(items[i].type & MFT_SEPARATOR) && (items[i].text == want || Caption(items[i].text) == want ||
                                                Bare(items[i].text) == want))
        found = (int)i;
    if (found < 0 && want.size() == 1 && owner && notify) {
      // A key that is no item's caption: the owner may pick by WM_MENUCHAR.
      LRESULT r = SendMessageA(owner, WM_MENUCHAR, MAKEWPARAM((unsigned char)want[0], MF_POPUP), (LPARAM)cur);
      // The high word of the reply is the action and the low word a position. A reply of
      // MNC_EXECUTE with 3 picks the fourth item; a position past the end counts as no match.
      if (HIWORD(r) == MNC_EXECUTE || HIWORD(r) == MNC_SELECT) found = LOWORD(r) < items.size() ? LOWORD(r) : -1;
    }
    if (found < 0) {
      UiScript::Log("TrackPopupMenu: no item \"" + want + "\"");
      return 0;
    }
    const Item& it = items[(size_t)found];
    // The owner hears of the selection before the gray check, so a disabled item is reported too
    // although it cannot be chosen.
    Select(owner, cur, it, found, notify);
    if (it.state & MFS_GRAYED) {
      UiScript::Log("TrackPopupMenu: item \"" + want + "\" is disabled");
      return 0;
    }
    if (it.sub) {
      // A path has to end on a plain item; one that stops at a submenu picks nothing.
      if (level + 1 == a.path.size()) {
        UiScript::Log("TrackPopupMenu: \"" + want + "\" opens a submenu");
        return 0;
      }
      InitPopup(owner, it.sub, found, notify);
      // Fetched before Draw publishes the submenu and replaces the last picture. With at = (100,
      // 50), a picture 120 wide and an item top of 23, the submenu goes to (220, 70).
      PopupImage shown = LastPopup();
      if ((size_t)found < shown.items.size()) at = POINT{at.x + shown.width, at.y + shown.items[(size_t)found].rect.top - 3};
      Draw(it.sub, owner, at);
      cur = it.sub;
      continue;
    }
    if (level + 1 != a.path.size()) {
      UiScript::Log("TrackPopupMenu: \"" + want + "\" has no submenu");
      return 0;
    }
    // An item with id 0xFFFF yields 0, which callers take as nothing chosen.
    return it.id == 0xFFFF ? 0 : it.id;
  }
  return 0;
}

// Returns the id whatever TPM_RETURNCMD says; posting WM_COMMAND is left to the caller. The
// exclude rectangle matters only to the loop.
UINT Track(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude) {
  bool notify = !(flags & TPM_NONOTIFY);
  UiScript::Answer a;
  if (!UiScript::Take(UiScript::Kind::PopupMenu, &a)) {
    UINT cmd = TrackPopupLoop(menu, flags, x, y, owner, exclude);
    UiScript::Log(cmd ? "TrackPopupMenu: no script answer; chosen by input -> " + std::to_string(cmd)
                      : std::string("TrackPopupMenu: no script answer; the menu is dismissed (0)"));
    return cmd;
  }
  // Entering the loop and WM_INITMENU come before WM_INITMENUPOPUP and the drawing, so changes the
  // owner makes in those handlers show in the picture and in what Choose finds.
  if (notify && owner) {
    SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageA(owner, WM_INITMENU, (WPARAM)menu, 0);
  }
  InitPopup(owner, menu, 0, notify);
  Draw(menu, owner, POINT{x, y});
  UINT cmd = Choose(menu, owner, a, notify, POINT{x, y});
  UiScript::Log("TrackPopupMenu: answered " + Describe(a) + " -> " + std::to_string(cmd));
  if (notify && owner) {
    // Flags of 0xFFFF with a null menu tell the owner that the menu has closed; this goes out even
    // when nothing was picked.
    SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  return cmd;
}

}  // namespace

void PublishPopup(const PopupImage& img) {
  std::function<void(const PopupImage&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_shownMu);
    delete g_last;
    g_last = new PopupImage(img);
    // The hook is copied here and called after the lock is released: g_shownMu is not recursive,
    // so a hook that calls LastPopup would otherwise deadlock.
    hook = g_shown;
  }
  if (hook) hook(img);
}

PopupImage LastPopup() {
  std::lock_guard<std::mutex> lock(g_shownMu);
  // Returns a copy, since the next PublishPopup deletes the stored picture. Before the first popup
  // the result is an empty image.
  return g_last ? *g_last : PopupImage();
}

void SetPopupShownHook(std::function<void(const PopupImage&)> hook) {
  std::lock_guard<std::mutex> lock(g_shownMu);
  g_shown = std::move(hook);
}

void SetItemFromInfo(Item* it, const MENUITEMINFOA* mii) {
  // MIIM_TYPE gives dwTypeData a meaning that depends on the type: text for a string item, item
  // data for an owner-drawn one, unused here for bitmaps and separators. The newer masks are
  // handled below it, so they win when both are set.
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
  // The static's initialiser runs once, so later calls do not install the handler again.
  static bool done = [] {
    kr::ui::MenuBarHandler h;
    h.height = [](HWND hwnd, int width) {
      int rows = 1;
      LayoutBar(GetMenu(hwnd), hwnd, RECT{0, 0, width, 0}, &rows);
      return rows * BarRowHeight();
    };
    h.paint = [](HWND hwnd, HDC dc, const RECT& bar) {
      int hot, open;
      BarState(hwnd, &hot, &open);
      PaintBar(hwnd, dc, bar, hot, open);
    };
    h.click = [](HWND hwnd, POINT screen) {
      HMENU menu = GetMenu(hwnd);
      if (!menu) return;
      UiScript::Answer a;
      if (UiScript::Installed() && UiScript::Take(UiScript::Kind::PopupMenu, &a)) {
        // A scripted answer picks within the popup of the item clicked.
        RECT wr;
        GetWindowRect(hwnd, &wr);
        RECT bar = kr::ui::MenuBarRect(hwnd);
        // The click arrives in screen coordinates, so the bar's rectangle is moved by the window's
        // origin before the items are laid out.
        OffsetRect(&bar, wr.left, wr.top);
        std::vector<RECT> rects = LayoutBar(menu, hwnd, bar, nullptr);
        for (size_t i = 0; i < rects.size(); ++i) {
          const RECT& r = rects[i];
          // Right and bottom edges are outside, so a point on the border of two adjoining items
          // belongs to just one.
          if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) continue;
          HMENU sub = GetSubMenu(menu, (int)i);
          UINT cmd = sub ? Choose(sub, hwnd, a, true, POINT{r.left, r.bottom}) : 0;
          UiScript::Log("menu bar: answered " + Describe(a) + " -> " + std::to_string(cmd));
          // Posted, so the command is handled after the click has returned. The zero high word
          // marks it as coming from a menu.
          if (cmd) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
          return;
        }
        // With an answer taken, a click beside the items ends here and does not reach BarClick.
        return;
      }
      BarClick(hwnd, screen);
    };
    h.keyMenu = [](HWND hwnd, UINT ch) { BarKey(hwnd, ch); };
    kr::ui::SetMenuBarHandler(h);
    return true;
  }();
  (void)done;
}

}  // namespace kr::menu

extern "C" {

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm) {
  if (!kr::menu::Get(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // With TPM_RETURNCMD the id goes back to the caller and no command is posted, so the window is
  // not checked.
  if (!(uFlags & TPM_RETURNCMD) && hwnd && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The exclude rectangle is read only when cbSize says the caller's structure is large enough to
  // hold it.
  UINT cmd = kr::menu::Track(hMenu, uFlags, x, y, hwnd, lptpm && lptpm->cbSize >= sizeof(TPMPARAMS) ? &lptpm->rcExclude : nullptr);
  if (uFlags & TPM_RETURNCMD) return (BOOL)cmd;
  if (cmd && hwnd && !(uFlags & TPM_NONOTIFY)) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
  return cmd ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

BOOL EndMenu(void) {
  kr::menu::EndTracking();
  return TRUE;
}

BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem) {
  if (!lprcItem) return FALSE;
  if (kr::menu::OpenItemRect(hWnd, hMenu, uItem, lprcItem)) return TRUE;
  // A popup answered by the script was only drawn: its last picture says where.
  kr::menu::PopupImage img = kr::menu::LastPopup();
  // uItem is taken as a position here, and only the popup drawn last can answer.
  if (img.menu != hMenu || uItem >= img.items.size()) return FALSE;
  *lprcItem = img.items[uItem].rect;
  OffsetRect(lprcItem, img.screen.x, img.screen.y);
  return TRUE;
}

int MenuItemFromPoint(HWND hWnd, HMENU hMenu, POINT ptScreen) {
  bool known = false;
  return kr::menu::OpenItemFromPoint(hWnd, hMenu, ptScreen, &known);
}

}  // extern "C"
