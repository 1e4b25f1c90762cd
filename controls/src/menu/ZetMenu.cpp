// CZetMenu: plain system menu items behind the calls of an owner-drawn menu.
#include "ZetMenu.h"

IMPLEMENT_DYNCREATE(CZetMenu, CMenu)

namespace {
// Some callers give -1 for separators and popups: it means no id.
UINT_PTR ItemId(UINT_PTR nID) { return (UINT)nID == (UINT)-1 ? 0 : nID; }
}  // namespace

BOOL CZetMenu::LoadMenu(LPCTSTR lpszResourceName) {
  HMENU menu = ::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName);
  if (!menu) return FALSE;
  if (!Attach(menu)) {
    ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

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
  return ModifyMenu(nID, MF_BYCOMMAND | MF_STRING, nID, lpstrText);
}
BOOL CZetMenu::ModifyODMenu(LPCTSTR lpstrText, UINT nID, CImageList*, int) { return ModifyODMenu(lpstrText, nID); }
BOOL CZetMenu::ModifyODMenu(LPCTSTR lpstrText, UINT nID, CBitmap*) { return ModifyODMenu(lpstrText, nID); }
BOOL CZetMenu::ModifyODMenu(LPCTSTR, LPCTSTR, int) { return FALSE; }

int CZetMenu::GetMenuText(UINT id, CString& string, UINT nFlags) const {
  return GetMenuString(id, string, nFlags & MF_BYPOSITION ? MF_BYPOSITION : MF_BYCOMMAND);
}

BOOL CZetMenu::SetMenuData(UINT, CKqMenuDataEx) { return TRUE; }
CKqMenuDataEx* CZetMenu::FindMenuListEx(UINT) { return nullptr; }
BOOL CZetMenu::LoadToolbar(UINT) { return FALSE; }

BOOL CZetMenu::IsMenu(CMenu*) { return TRUE; }
BOOL CZetMenu::IsMenu(HMENU) { return TRUE; }
