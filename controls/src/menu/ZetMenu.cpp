// CZetMenu: plain system menu items behind the calls of an owner-drawn menu.
#include "ZetMenu.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

IMPLEMENT_DYNCREATE(CZetMenu, CMenu)

namespace {
// Some callers give -1 for separators and popups: it means no id.
UINT_PTR ItemId(UINT_PTR nID) { return (UINT)nID == (UINT)-1 ? 0 : nID; }
}  // namespace

BOOL CZetMenu::LoadMenu(LPCTSTR lpszResourceName) {
  HMENU menu = ::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName);
  if (!menu) return FALSE;
  // Once attached, the handle belongs to this object; until then it has to be destroyed by hand.
  if (!Attach(menu)) {
    ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

// The three InsertMenu overloads differ only in their image arguments, which are ignored. Item
// pictures come from LoadToolbar instead.
BOOL CZetMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, int) {
  return CMenu::InsertMenu(nPosition, nFlags, ItemId(nIDNewItem), lpszNewItem);
}
BOOL CZetMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, CImageList*, int) {
  return CMenu::InsertMenu(nPosition, nFlags, ItemId(nIDNewItem), lpszNewItem);
}
BOOL CZetMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, CBitmap*) {
  return CMenu::InsertMenu(nPosition, nFlags, ItemId(nIDNewItem), lpszNewItem);
}

BOOL CZetMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, int) {
  return CMenu::AppendMenu(nFlags, ItemId(nIDNewItem), lpszNewItem);
}
BOOL CZetMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, CImageList*, int) {
  return CMenu::AppendMenu(nFlags, ItemId(nIDNewItem), lpszNewItem);
}
BOOL CZetMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem, CBitmap*) {
  return CMenu::AppendMenu(nFlags, ItemId(nIDNewItem), lpszNewItem);
}

BOOL CZetMenu::ModifyODMenu(LPCTSTR lpstrText, UINT nID, int) {
  // The id is passed twice: first to find the item, then as the id it keeps.
  return ModifyMenu(nID, MF_BYCOMMAND | MF_STRING, nID, lpstrText);
}
BOOL CZetMenu::ModifyODMenu(LPCTSTR lpstrText, UINT nID, CImageList*, int) { return ModifyODMenu(lpstrText, nID); }
BOOL CZetMenu::ModifyODMenu(LPCTSTR lpstrText, UINT nID, CBitmap*) { return ModifyODMenu(lpstrText, nID); }
// Finding an item by its old text is not supported, so this overload reports failure and changes
// nothing.
BOOL CZetMenu::ModifyODMenu(LPCTSTR, LPCTSTR, int) { return FALSE; }

int CZetMenu::GetMenuText(UINT id, CString& string, UINT nFlags) const {
  // MF_BYCOMMAND is 0 and cannot be tested for, so the position bit alone decides and other bits
  // are dropped.
  return GetMenuString(id, string, nFlags & MF_BYPOSITION ? MF_BYPOSITION : MF_BYCOMMAND);
}

BOOL CZetMenu::SetMenuData(UINT, CKqMenuDataEx) { return TRUE; }
// There is no per-item data to find, so callers must expect null.
CKqMenuDataEx* CZetMenu::FindMenuListEx(UINT) { return nullptr; }
namespace {

// The item images of a tool bar by command id, cut once from its strip and kept for the
// process: menus only point at them.
using ImageKey = std::pair<UINT, UINT>;  // tool bar, command

// The lock covers both maps. A failed load is recorded as false in loaded, so a tool bar without a
// resource is searched for only once.
struct ToolbarImages {
  std::mutex lock;
  std::map<UINT, bool> loaded;  // tool bar -> found
  std::map<ImageKey, HBITMAP> images;
};

ToolbarImages& Images() {
  // Never deleted, so the bitmaps stay valid for menus that are still alive while the process
  // shuts down.
  static ToolbarImages* images = new ToolbarImages;
  return *images;
}

// The TOOLBAR resource's commands (separators left out, as the strip has no image for them)
// and its image size; false when the module has none.
bool ReadToolbar(HINSTANCE inst, UINT nToolBar, std::vector<UINT>& ids, SIZE& size) {
  HRSRC res = ::FindResourceA(inst, MAKEINTRESOURCE(nToolBar), RT_TOOLBAR);
  if (!res) return false;
  const auto* p = (const BYTE*)::LockResource(::LoadResource(inst, res));
  const DWORD bytes = ::SizeofResource(inst, res);
  auto word = [&](DWORD i) { return (UINT)p[2 * i] | ((UINT)p[2 * i + 1] << 8); };
  if (!p || bytes < 8 || word(0) != 1) return false;
  size = SIZE{(LONG)word(1), (LONG)word(2)};
  const UINT count = word(3);
  // The count comes from the resource, so its size is checked before any command is read.
  if (size.cx <= 0 || size.cy <= 0 || bytes < 8 + 2 * count) return false;
  for (UINT i = 0; i < count; ++i)
    if (const UINT id = word(4 + i)) ids.push_back(id);
  return true;
}

// Cuts the strip into one bitmap per command; magenta becomes the menu's background.
void CutImages(UINT nToolBar, ToolbarImages& all) {
  LPCSTR name = MAKEINTRESOURCE(nToolBar);
  HINSTANCE inst = AfxFindResourceHandle(name, RT_TOOLBAR);
  std::vector<UINT> ids;
  SIZE size{};
  // The strip is a bitmap resource with the same number as the tool bar.
  HBITMAP strip = inst && ReadToolbar(inst, nToolBar, ids, size) ? ::LoadBitmapA(inst, name) : nullptr;
  all.loaded[nToolBar] = strip != nullptr;
  if (!strip) return;
  HDC screen = ::GetDC(nullptr);
  HDC from = ::CreateCompatibleDC(screen), to = ::CreateCompatibleDC(screen);
  HGDIOBJ oldFrom = ::SelectObject(from, strip);
  const COLORREF back = ::GetSysColor(COLOR_MENU);
  for (size_t i = 0; i < ids.size(); ++i) {
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give a
    // monochrome image.
    HBITMAP image = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
    HGDIOBJ oldTo = ::SelectObject(to, image);
    ::BitBlt(to, 0, 0, size.cx, size.cy, from, (int)i * size.cx, 0, SRCCOPY);
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        if (::GetPixel(to, x, y) == RGB(255, 0, 255)) ::SetPixel(to, x, y, back);
    ::SelectObject(to, oldTo);
    // Stored only after it has left the DC, since a menu must be able to select it for drawing.
    all.images[{nToolBar, ids[i]}] = image;
  }
  ::SelectObject(from, oldFrom);
  ::DeleteDC(from);
  ::DeleteDC(to);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(strip);
}

void PutImages(HMENU menu, UINT nToolBar, const ToolbarImages& all) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // Popups are handled first, because GetMenuItemID has no command id for them.
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      PutImages(sub, nToolBar, all);
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, i);
    auto found = id ? all.images.find({nToolBar, id}) : all.images.end();
    if (found == all.images.end()) continue;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // With this mask only the picture changes; text, id and state stay as they are.
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = found->second;
    ::SetMenuItemInfoA(menu, (UINT)i, TRUE, &info);
  }
}

}  // namespace

// Call it after the menu is filled: items added later get their images only from another call.
// Without a menu handle it still cuts and keeps the images, and returns TRUE.
BOOL CZetMenu::LoadToolbar(UINT nToolBar) {
  ToolbarImages& all = Images();
  std::lock_guard<std::mutex> guard(all.lock);
  if (!all.loaded.count(nToolBar)) CutImages(nToolBar, all);
  if (!all.loaded[nToolBar]) return FALSE;
  if (GetSafeHmenu()) PutImages(GetSafeHmenu(), nToolBar, all);
  return TRUE;
}

BOOL CZetMenu::IsMenu(CMenu*) { return TRUE; }
BOOL CZetMenu::IsMenu(HMENU) { return TRUE; }
