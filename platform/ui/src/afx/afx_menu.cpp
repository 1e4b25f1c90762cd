// CMenu: the wrapper of a menu handle, with temporary wrappers for handles it did not make.
#include <memory>
#include <unordered_map>

#include "afx/afxwin_ui.h"

// Wraps a menu handle and passes menu calls straight to the system with the held handle. Creating
// and loading both go through Attach, which makes the wrapper the owner. FromHandle instead hands
// out per-thread wrappers that are marked temporary and leave their handle alone when destroyed.
// Popup tracking also records its window and menu in the thread state for as long as the popup is
// up.
IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {
std::unordered_map<HMENU, std::unique_ptr<CMenu>>& TempMenus() {
  // The map holds pointers, so a wrapper handed out by FromHandle keeps its address when the map
  // grows.
  thread_local std::unordered_map<HMENU, std::unique_ptr<CMenu>> temps;
  return temps;
}
}  // namespace

_AFX_THREAD_STATE* AfxGetThreadState() {
  thread_local _AFX_THREAD_STATE state;
  return &state;
}

CMenu::~CMenu() {
  // Only menus created, loaded or attached through this object are ours to free.
  if (m_hMenu && !m_krTemporary) ::DestroyMenu(m_hMenu);
}
// The null test sits in a separate function, kept out of line, because inside a member function
// the compiler may take this as non-null and drop the test.
__attribute__((noinline)) static HMENU SafeHmenu(const CMenu* m) { return m ? m->m_hMenu : nullptr; }
HMENU CMenu::GetSafeHmenu() const { return SafeHmenu(this); }
CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  auto& slot = TempMenus()[hMenu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = hMenu;
    slot->m_krTemporary = true;
  }
  return slot.get();
}
BOOL CMenu::Attach(HMENU hMenu) {
  // A null handle is refused here, so a failed create or load reaches the caller as FALSE.
  if (m_hMenu || !hMenu) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  return h;
}
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  return Attach(::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detach empties the wrapper first, so the destructor does not destroy the same handle again.
  return ::DestroyMenu(Detach());
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return (UINT)::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  char buf[512];
  int n = ::GetMenuStringA(m_hMenu, nIDItem, buf, sizeof buf, nFlags);
  // The buffer is uninitialised, so it is read only when something was copied. Text is cut at 511
  // characters plus the terminator.
  rString = n > 0 ? buf : "";
  return rString.GetLength();
}
// The parent menu owns its submenu, which is why a temporary wrapper is returned; an item without
// a submenu gives null.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  // A handler of the popup's messages may track another popup: the outer tracking is put
  // back when the inner one ends.
  _AFX_THREAD_STATE* ts = AfxGetThreadState();
  const HWND outerWnd = ts->m_hTrackingWindow;
  const HMENU outerMenu = ts->m_hTrackingMenu;
  // Set before the call, because the popup's messages are handled while ::TrackPopupMenu is still
  // running.
  ts->m_hTrackingWindow = pWnd->GetSafeHwnd();
  ts->m_hTrackingMenu = m_hMenu;
  BOOL result = ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, ts->m_hTrackingWindow, lpRect);
  ts->m_hTrackingWindow = outerWnd;
  ts->m_hTrackingMenu = outerMenu;
  return result;
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }

