// Menu objects, their items, menu templates and menu bars.
#include "menu_internal.h"

#include <cctype>
#include <cstring>

#include "kr/gbk.h"
#include "kr/ui_internal.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace kr::menu {

// Keeps menus as shared records behind HMENU handles and implements the Win32 menu calls on them.
// Calls such as ModifyMenuA and CheckMenuItem turn an id or a position into a record and an index
// through Locate, then read or change that entry under Lock(). Submenus are held as handles inside
// items, so searching a menu and destroying one both recurse through Get. Templates are parsed
// into menus made by CreateMenu and CreatePopupMenu, and a failed parse destroys what it had
// built. A window's bar lives in its window record under the separate TreeLock, while system menus
// are cached per window under Lock().
HandleTable<Menu>& Menus() {
  static auto* t = new HandleTable<Menu>(0x00E00000);
  return *t;
}

std::shared_ptr<Menu> Get(HMENU h) { return Menus().Get((uint32_t)(uintptr_t)h); }

HMENU Create(bool popup) {
  auto m = std::make_shared<Menu>();
  m->popup = popup;
  return (HMENU)(uintptr_t)Menus().Add(m);
}

// By position, looks in h alone. By command, tries the direct plain items, then the direct popups,
// then the submenus depth first, so an id used both here and in a submenu resolves to the one
// here. On failure *out is left as it was. The index stays valid only until the items of that menu
// change.
bool Locate(HMENU h, UINT item, UINT flags, Found* out, int depth) {
  auto m = Get(h);
  // The depth limit ends the search even when a menu has been placed inside itself.
  if (!m || depth > 16) return false;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    *out = {m, h, (int)item};
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i)
    if (!m->items[i].sub && m->items[i].id == item) {
      *out = {m, h, (int)i};
      return true;
    }
  // Popups are found by command too, as their handle; then the submenus are searched.
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].sub && (UINT)(uintptr_t)m->items[i].sub == item) {
      *out = {m, h, (int)i};
      return true;
    }
  // Each level takes Lock() again while the caller still holds it, which works because the mutex
  // is recursive.
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].sub && Locate(m->items[i].sub, item, flags, out, depth + 1)) return true;
  return false;
}

// Recursive because locked code calls back into functions that lock again: InsertMenuA calls
// Locate, and GetSystemMenu calls AppendMenuA. It guards the SystemMenus() map as well. The mutex
// is allocated and not destroyed, so it can still be used while static objects are torn down at
// exit.
std::recursive_mutex& Lock() {
  static auto* mu = new std::recursive_mutex;
  return *mu;
}

// Walks by GBK character, so a two-byte character is copied whole. "&Save && Exit\tCtrl+S" gives
// "Save & Exit".
std::string Caption(const std::string& text) {
  std::string out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    size_t n = kr::GbkCharLen(p, end);
    if (n == 1 && *p == '\t') break;
    if (n == 1 && *p == '&') {
      // A single '&' is dropped and the character after it is copied by the next round; of a pair,
      // the second is kept. A lone '&' at the end vanishes.
      ++p;
      if (p < end && *p == '&') out += *p++;
      continue;
    }
    out.append(p, n);
    p += n;
  }
  return out;
}

std::map<HWND, HMENU>& SystemMenus() {
  static auto* menus = new std::map<HWND, HMENU>;
  return *menus;
}

// Scans the map's values, since it is keyed by window and not by menu.
bool IsSystemMenu(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(Lock());
  for (const auto& [wnd, menu] : SystemMenus())
    if (menu == h) return true;
  return false;
}

// Returns an empty list for an unknown handle, the same as for a menu without items. Submenus are
// not copied: the sub handles in the result still name the live menus.
std::vector<Item> Snapshot(HMENU h) {
  auto m = Get(h);
  if (!m) return {};
  std::lock_guard<std::recursive_mutex> lock(Lock());
  return m->items;
}

// Follows the same '&' and tab rules as Caption. "A&&B &Save" gives 's': the pair is skipped as a
// literal and the next single '&' decides.
unsigned Mnemonic(const std::string& text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    size_t n = kr::GbkCharLen(p, end);
    if (n == 1 && *p == '\t') break;
    if (n == 1 && *p == '&') {
      // A '&' with nothing after it marks no character.
      if (p + 1 >= end) return 0;
      if (p[1] == '&') {
        p += 2;
        continue;
      }
      unsigned c = (unsigned char)p[1];
      // Only ASCII is folded to lower case; a higher byte is returned unchanged.
      return c < 0x80 ? (unsigned)std::tolower((int)c) : c;
    }
    p += n;
  }
  return 0;
}

namespace {

// Items from flags as AppendMenu/InsertMenu/ModifyMenu take them.
bool ItemFromFlags(UINT flags, UINT_PTR idOrPopup, LPCSTR text, Item* it) {
  // MF_HELP shares its bit with MFT_RIGHTJUSTIFY, which LayoutBar reads to move items to the right
  // end of a bar.
  it->type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
  it->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  // MFS_GRAYED is both bits together, so MF_DISABLED alone (2) is stored as 3.
  if (it->state & (MF_GRAYED | MF_DISABLED)) it->state |= MFS_GRAYED;
  it->sub = nullptr;
  it->id = 0;
  if (flags & MF_POPUP) {
    if (!IsMenu((HMENU)idOrPopup)) return false;
    it->sub = (HMENU)idOrPopup;
  } else {
    // -1 (used by some callers for separators) is stored as 0xFFFF and read back as 0.
    it->id = (UINT)idOrPopup;
  }
  it->text.clear();
  it->data = 0;
  // The text argument means different things by type: a value for the owner, kept as it is, a
  // bitmap handle, or a string that is copied. Owner-draw is tested first, so it wins when both
  // flags are set.
  if (it->type & MF_OWNERDRAW) it->data = (ULONG_PTR)text;
  else if (it->type & MF_BITMAP) it->bitmap = (HBITMAP)text;
  else if (!(it->type & MF_SEPARATOR) && text) it->text = text;
  return true;
}

// Removes the menu's own handle, then does the same for each submenu. The submenu handles are
// collected under the lock first, and the recursion runs after it is released. The shared_ptr
// keeps the record alive while it is read, even if another holder lets go.
void DestroyTree(HMENU h, int depth) {
  auto m = Get(h);
  if (!m || depth > 16) return;
  std::vector<HMENU> subs;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    for (auto& it : m->items)
      if (it.sub) subs.push_back(it.sub);
  }
  Menus().Remove((uint32_t)(uintptr_t)h);
  for (HMENU s : subs) DestroyTree(s, depth + 1);
}

// ---- templates ----

struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  const uint8_t* start;
  bool ok = true;
  // Low byte first: 0x34 0x12 reads as 0x1234. A short read returns 0 without moving p, so callers
  // must look at ok to tell it from a real zero.
  uint32_t U16() {
    if (end - p < 2) {
      ok = false;
      return 0;
    }
    uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8);
    p += 2;
    return v;
  }
  uint32_t U32() { return U16() | (U16() << 16); }
  // Reads UTF-16 units up to a zero unit and converts them to GBK, the encoding of Item::text.
  // Running out of data ends the loop too, with ok false.
  std::string Text() {
    std::u16string w;
    for (;;) {
      uint32_t c = U16();
      if (!ok || c == 0) break;
      w.push_back((char16_t)c);
    }
    return kr::Utf16ToGbk(w);
  }
  // Pads relative to the start of the template and not to the memory address: offset 6 skips 2
  // bytes, offset 8 none. Missing padding moves p to the end without clearing ok, so a last item
  // may stop right after its text.
  void Align4() {
    size_t off = (size_t)(p - start);
    size_t pad = (4 - off % 4) % 4;
    if ((size_t)(end - p) < pad) p = end;
    else p += pad;
  }
};

// Reads items of the version 0 layout into a menu until one carries MF_END. A popup's children
// follow its text directly and end with their own MF_END; the popup's own flag then decides
// whether this level ends too. Returns false on a short read or when nesting passes the depth
// limit.
bool ParseItems(Reader& r, HMENU into, int depth) {
  if (depth > 16) return false;
  for (;;) {
    uint32_t opt = r.U16();
    if (!r.ok) return false;
    Item it;
    // A popup entry has no id word: its text comes straight after the flags.
    if (opt & MF_POPUP) {
      it.text = r.Text();
      HMENU sub = CreatePopupMenu();
      if (!ParseItems(r, sub, depth + 1)) {
        // The submenu is not attached to a parent yet, so destroying the root later would miss it.
        // Items already attached are left for FromTemplate to destroy.
        DestroyMenu(sub);
        return false;
      }
      it.sub = sub;
    } else {
      it.id = r.U16();
      it.text = r.Text();
      // An entry with no id, no text and no flag other than MF_END is a separator. The type bits
      // are therefore added with |= below, to keep this one.
      if (it.id == 0 && it.text.empty() && !(opt & ~MF_END)) it.type |= MF_SEPARATOR;
    }
    if (!r.ok) return false;
    it.type |= opt & (MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_OWNERDRAW | MF_BITMAP);
    // MF_END has the same value as MF_HILITE, so it must stay out of the stored state.
    it.state = opt & (MF_CHECKED | MF_GRAYED | MF_DISABLED);
    if (it.state & (MF_GRAYED | MF_DISABLED)) it.state |= MFS_GRAYED;
    auto m = Get(into);
    {
      std::lock_guard<std::recursive_mutex> lock(Lock());
      m->items.push_back(it);
    }
    if (opt & MF_END) return true;
  }
}

// Reads the version 1 layout: each item is aligned to 4 bytes and has full 32-bit type, state and
// id, stored unmasked. In the flag word, 0x01 announces a submenu and 0x80 the last item of the
// level.
bool ParseItemsEx(Reader& r, HMENU into, int depth) {
  if (depth > 16) return false;
  for (;;) {
    r.Align4();
    Item it;
    it.type = r.U32();
    it.state = r.U32();
    it.id = r.U32();
    uint32_t res = r.U16();
    it.text = r.Text();
    r.Align4();
    if (!r.ok) return false;
    if (res & 0x01) {
      // Read only to step over it. If it is cut short, ok stays false and the nested parse fails
      // on its first check.
      r.U32();  // help id
      HMENU sub = CreatePopupMenu();
      if (!ParseItemsEx(r, sub, depth + 1)) {
        DestroyMenu(sub);
        return false;
      }
      it.sub = sub;
    }
    auto m = Get(into);
    {
      std::lock_guard<std::recursive_mutex> lock(Lock());
      m->items.push_back(it);
    }
    if (res & 0x80) return true;
  }
}

// Picks the layout by version and finds the first item from the header's offset. A template that
// ends exactly where the items would start gives an empty menu and not an error.
HMENU FromTemplate(const void* data, size_t size) {
  Reader r{static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size,
           static_cast<const uint8_t*>(data)};
  uint32_t version = r.U16();
  uint32_t offset = r.U16();
  if (!r.ok || version > 1) return nullptr;
  HMENU menu = CreateMenu();
  bool ok;
  if (version == 0) {
    // In version 0 the offset counts from the end of the 4-byte header, so 0 means that items
    // start at byte 4.
    if (offset > (size_t)(r.end - r.p)) ok = false;
    else {
      r.p += offset;
      ok = r.p == r.end || ParseItems(r, menu, 0);
    }
  } else {
    // In version 1 it also counts from byte 4, but at least 4 is required: offset 4 puts the first
    // item at byte 8. Adding as size_t keeps the sum from wrapping.
    if (offset < 4 || (size_t)offset + 4 > size) ok = false;
    else {
      r.p = r.start + 4 + offset;
      ok = r.p == r.end || ParseItemsEx(r, menu, 0);
    }
  }
  if (!ok) {
    // Takes the submenus attached so far along with the root.
    DestroyMenu(menu);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return menu;
}

}  // namespace
}  // namespace kr::menu

using namespace kr::menu;

HMENU kr::menu::MenuFromTemplate(const void* data, size_t size) { return data ? FromTemplate(data, size) : nullptr; }

extern "C" {

HMENU CreateMenu(void) { return Create(false); }
HMENU CreatePopupMenu(void) { return Create(true); }

BOOL DestroyMenu(HMENU hMenu) {
  if (!Get(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  DestroyTree(hMenu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) { return Get(hMenu) ? TRUE : FALSE; }

HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName) {
  const void* data = nullptr;
  DWORD size = 0;
  // A missing name or resource is reported here; a damaged template is reported by FromTemplate as
  // ERROR_INVALID_DATA.
  if (!lpMenuName || !kr::res::Find(hInstance, RT_MENU, lpMenuName, &data, &size)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return FromTemplate(data, size);
}

HMENU LoadMenuIndirectA(const MENUTEMPLATEA* lpMenuTemplate) {
  if (!lpMenuTemplate) return nullptr;
  // The caller's block has no stated size: read until the last item's end mark.
  return FromTemplate(lpMenuTemplate, 1u << 20);
}

// Inserts before the located item. By command that item may sit in a submenu, and the new one then
// goes there and not into hMenu.
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  auto m = Get(hMenu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  Item it;
  if (!ItemFromFlags(uFlags, uIDNewItem, lpNewItem, &it)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Found f;
  // Taken before Locate and held to the end, so that the index found is still right when the
  // vector is changed.
  std::lock_guard<std::recursive_mutex> lock(Lock());
  // Position -1 means append, which is what AppendMenuA relies on.
  if (uPosition == (UINT)-1 && (uFlags & MF_BYPOSITION)) {
    m->items.push_back(it);
    return TRUE;
  }
  if (!Locate(hMenu, uPosition, uFlags, &f)) {
    if (uFlags & MF_BYPOSITION) {
      m->items.push_back(it);  // past the end: appended, as Windows does
      return TRUE;
    }
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  f.menu->items.insert(f.menu->items.begin() + f.index, it);
  return TRUE;
}

BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  return InsertMenuA(hMenu, (UINT)-1, uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

// Builds the new item completely before touching the old one, so a bad popup handle leaves the
// menu unchanged.
BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
  Found f;
  if (!Locate(hMnu, uPosition, uFlags, &f)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  Item it;
  if (!ItemFromFlags(uFlags, uIDNewItem, lpNewItem, &it)) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Item& old = f.menu->items[(size_t)f.index];
  // The replaced submenu is destroyed, unless the same handle is being set again.
  if (old.sub && old.sub != it.sub) DestroyMenu(old.sub);
  // The check-mark bitmaps belong to SetMenuItemBitmaps and survive the change.
  it.checked = old.checked;
  it.unchecked = old.unchecked;
  old = it;
  return TRUE;
}

// Shared by RemoveMenu, which leaves the submenu alive for its caller to reuse or destroy, and
// DeleteMenu, which destroys it.
static BOOL RemoveItem(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroy) {
  Found f;
  if (!Locate(hMenu, uPosition, uFlags, &f)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  HMENU sub;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    // Read before the erase, which ends the item's life.
    sub = f.menu->items[(size_t)f.index].sub;
    f.menu->items.erase(f.menu->items.begin() + f.index);
  }
  if (destroy && sub) DestroyMenu(sub);
  return TRUE;
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return RemoveItem(hMenu, uPosition, uFlags, false); }
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return RemoveItem(hMenu, uPosition, uFlags, true); }

// uCheck serves twice: its MF_BYPOSITION bit steers Locate and its MF_CHECKED bit is the new
// state. Returns the earlier check bit, or -1 when the item is not found.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  Found f;
  if (!Locate(hMenu, uIDCheckItem, uCheck, &f)) return (DWORD)-1;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Item& it = f.menu->items[(size_t)f.index];
  DWORD prev = it.state & MF_CHECKED;
  it.state = (it.state & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return prev;
}

// Checks one item and clears the others in the range. The three items must lie in the same menu,
// as their indexes are compared directly.
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
  Found a, b, c;
  if (!Locate(hmenu, first, flags, &a) || !Locate(hmenu, last, flags, &b) || !Locate(hmenu, check, flags, &c) ||
      a.menu != b.menu || a.menu != c.menu) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lock(Lock());
  // The ends may come in either order: 5 and 2 cover indexes 2 to 5.
  int lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
  for (int i = lo; i <= hi; ++i) {
    Item& it = a.menu->items[(size_t)i];
    if (i == c.index) {
      it.state |= MF_CHECKED;
      it.type |= MFT_RADIOCHECK;
    } else {
      it.state &= ~MF_CHECKED;
    }
  }
  return TRUE;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  Found f;
  if (!Locate(hMenu, uIDEnableItem, uEnable, &f)) return (BOOL)-1;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Item& it = f.menu->items[(size_t)f.index];
  BOOL prev = (BOOL)(it.state & MFS_GRAYED);
  // Clears both bits and then sets those passed, so MF_ENABLED, which is 0, enables the item.
  it.state = (it.state & ~MFS_GRAYED) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return prev;
}

BOOL HiliteMenuItem(HWND hWnd, HMENU hMenu, UINT uIDHiliteItem, UINT uHilite) {
  Found f;
  if (!Locate(hMenu, uIDHiliteItem, uHilite, &f)) return FALSE;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    Item& it = f.menu->items[(size_t)f.index];
    it.state = (it.state & ~MF_HILITE) | (uHilite & MF_HILITE);
  }
  // Runs after the item lock is released, as GetMenu takes the tree lock. Only a window whose bar
  // is this very menu is redrawn.
  if (hWnd && GetMenu(hWnd) == hMenu) DrawMenuBar(hWnd);
  return TRUE;
}

int GetMenuItemCount(HMENU hMenu) {
  auto m = Get(hMenu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  std::lock_guard<std::recursive_mutex> lock(Lock());
  return (int)m->items.size();
}

// Returns -1 for a popup item as well as for a bad position.
UINT GetMenuItemID(HMENU hMenu, int nPos) {
  auto m = Get(hMenu);
  if (!m || nPos < 0) return (UINT)-1;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  if ((size_t)nPos >= m->items.size() || m->items[(size_t)nPos].sub) return (UINT)-1;
  UINT id = m->items[(size_t)nPos].id;
  // Ids 0xFFFF and -1, which callers pass for separators, read back as 0.
  return id == 0xFFFF || id == (UINT)-1 ? 0 : id;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  Found f;
  if (!Locate(hMenu, uId, uFlags, &f)) return (UINT)-1;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  const Item& it = f.menu->items[(size_t)f.index];
  UINT s = (it.state & (MF_CHECKED | MF_HILITE | MF_DEFAULT)) | (it.type & ~MFT_RADIOCHECK);
  if (it.state & MFS_GRAYED) s |= (it.state & MFS_GRAYED);
  if (it.sub) {
    auto sm = Get(it.sub);
    // A popup reports its item count above the low byte: three items and no other flags give
    // 0x310, with MF_POPUP as the 0x10.
    s |= MF_POPUP | ((sm ? (UINT)sm->items.size() : 0) << 8);
  }
  return s;
}

// Returns the length in bytes without the terminator; 0 also stands for a missing item or one
// without text.
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
  Found f;
  if (!Locate(hMenu, uIDItem, flags, &f)) return 0;
  std::string text;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock());
    const Item& it = f.menu->items[(size_t)f.index];
    if (it.type & (MF_OWNERDRAW | MF_BITMAP | MF_SEPARATOR)) return 0;
    text = it.text;
  }
  // Without a usable buffer the full length is returned, so a caller can size one.
  if (!lpString || cchMax <= 0) return (int)text.size();
  // Leaves room for the terminator: "Paste" with cchMax 4 is copied as "Pas" and returns 3.
  size_t n = std::min(text.size(), (size_t)cchMax - 1);
  std::memcpy(lpString, text.data(), n);
  lpString[n] = '\0';
  return (int)n;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  auto m = Get(hMenu);
  if (!m || nPos < 0) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  return (size_t)nPos < m->items.size() ? m->items[(size_t)nPos].sub : nullptr;
}

BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP unchecked, HBITMAP checked) {
  Found f;
  if (!Locate(hMenu, uPosition, uFlags, &f)) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  f.menu->items[(size_t)f.index].checked = checked;
  f.menu->items[(size_t)f.index].unchecked = unchecked;
  return TRUE;
}

// Looks at this menu's own items and does not enter submenus. The third argument is ignored.
UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT) {
  auto m = Get(hMenu);
  if (!m) return (UINT)-1;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].state & MFS_DEFAULT) return fByPos ? (UINT)i : m->items[i].id;
  return (UINT)-1;
}

BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos) {
  auto m = Get(hMenu);
  if (!m) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(Lock());
  // Cleared first, so that at most one item of the menu is the default; an item of -1 stops after
  // this.
  for (auto& it : m->items) it.state &= ~MFS_DEFAULT;
  if (uItem == (UINT)-1) return TRUE;
  Found f;
  // By command Locate may find an item in a submenu; that is refused, as the default must be one
  // of this menu's own items.
  if (!Locate(hMenu, uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND, &f) || f.menu != m) return FALSE;
  m->items[(size_t)f.index].state |= MFS_DEFAULT;
  return TRUE;
}

DWORD GetMenuCheckMarkDimensions(void) { return MAKELONG(13, 13); }

// By position, a place past the end appends; by command, an unknown id is an error, because it
// names no place to insert at.
BOOL InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA mii) {
  auto m = Get(hmenu);
  if (!m || !mii) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Item it;
  SetItemFromInfo(&it, mii);
  std::lock_guard<std::recursive_mutex> lock(Lock());
  Found f;
  if (!Locate(hmenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, &f)) {
    if (!fByPosition) {
      SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
      return FALSE;
    }
    m->items.push_back(it);
    return TRUE;
  }
  f.menu->items.insert(f.menu->items.begin() + f.index, it);
  return TRUE;
}

BOOL SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA mii) {
  Found f;
  if (!mii || !Locate(hmenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, &f)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lock(Lock());
  SetItemFromInfo(&f.menu->items[(size_t)f.index], mii);
  return TRUE;
}

// Fills just the fields that fMask asks for.
BOOL GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA mii) {
  Found f;
  if (!mii || !Locate(hmenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, &f)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lock(Lock());
  const Item& it = f.menu->items[(size_t)f.index];
  if (mii->fMask & (MIIM_TYPE | MIIM_FTYPE)) mii->fType = it.type;
  if (mii->fMask & MIIM_STATE) mii->fState = it.state;
  if (mii->fMask & MIIM_ID) mii->wID = it.id;
  if (mii->fMask & MIIM_SUBMENU) mii->hSubMenu = it.sub;
  if (mii->fMask & MIIM_CHECKMARKS) {
    mii->hbmpChecked = it.checked;
    mii->hbmpUnchecked = it.unchecked;
  }
  if (mii->fMask & MIIM_DATA) mii->dwItemData = it.data;
  if (mii->fMask & MIIM_BITMAP) mii->hbmpItem = it.bitmap;
  bool textual = !(it.type & (MF_OWNERDRAW | MF_BITMAP | MF_SEPARATOR));
  // MIIM_TYPE asks for type and text in one, so it yields the text only for items that have one.
  if ((mii->fMask & MIIM_STRING) || ((mii->fMask & MIIM_TYPE) && textual)) {
    if (mii->fMask & MIIM_TYPE && !textual) return TRUE;
    // With no buffer or a zero cch, cch receives the full length, and the caller can come back
    // with a buffer one byte larger. With a buffer, cch becomes the number of bytes copied.
    if (mii->dwTypeData && mii->cch > 0) {
      size_t n = std::min(it.text.size(), (size_t)mii->cch - 1);
      std::memcpy(mii->dwTypeData, it.text.data(), n);
      mii->dwTypeData[n] = '\0';
      mii->cch = (UINT)n;
    } else {
      mii->cch = (UINT)it.text.size();
    }
  }
  return TRUE;
}

// ---- menu bars ----

HMENU GetMenu(HWND hWnd) {
  auto w = kr::ui::GetWindowRecord(hWnd);
  // Child windows have no menu bar, so they report none.
  if (!w || (w->style & WS_CHILD)) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
  return w->menu;
}

// Attaches a menu as the window's bar, or removes the bar when hMenu is null. The menu that was
// there is not destroyed and stays with the caller.
BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  auto w = kr::ui::GetWindowRecord(hWnd);
  if (!w || (w->style & WS_CHILD) || (hMenu && !IsMenu(hMenu))) {
    SetLastError(w ? ERROR_INVALID_MENU_HANDLE : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  EnsureMenuBarHandler();
  {
    std::lock_guard<std::recursive_mutex> lock(kr::ui::TreeLock());
    w->menu = hMenu;
  }
  // Keeps position, size, order and activation; SWP_FRAMECHANGED makes the window work out its
  // frame again, since a bar alters the client area. Called after the tree lock is released.
  SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hWnd) {
  if (!GetMenu(hWnd)) return FALSE;
  return RedrawWindow(hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Builds a window's system menu on first request and hands out the same one afterwards. bRevert
// destroys it and returns null, so the next plain call starts from a fresh one.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
  auto w = kr::ui::GetWindowRecord(hWnd);
  if (!w) return nullptr;
  std::map<HWND, HMENU>* menus = &SystemMenus();
  std::lock_guard<std::recursive_mutex> lock(Lock());
  auto it = menus->find(hWnd);
  if (bRevert) {
    if (it != menus->end()) {
      DestroyMenu(it->second);
      menus->erase(it);
    }
    return nullptr;
  }
  // The cached handle may have been destroyed through DestroyMenu since; a new menu then replaces
  // it in the map.
  if (it != menus->end() && IsMenu(it->second)) return it->second;
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, SC_RESTORE, "还原(&R)");
  AppendMenuA(m, MF_STRING, SC_MOVE, "移动(&M)");
  AppendMenuA(m, MF_STRING, SC_SIZE, "大小(&S)");
  AppendMenuA(m, MF_STRING, SC_MINIMIZE, "最小化(&N)");
  AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING, SC_CLOSE, "关闭(&C)\tAlt+F4");
  (*menus)[hWnd] = m;
  return m;
}

}  // extern "C"
