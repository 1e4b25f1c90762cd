/*
 * Turns a right click on a list's header into a popup menu for the dialog that holds the list. The
 * click is mapped to a column, the menu is loaded from resources or built from the host's names,
 * and the dialog is told the column before the menu opens. The chosen command then goes straight
 * to the dialog, so the header keeps no state but its mode.
 */
#include "blocks/HeaderCtrlEx.h"

#include <ColumnCatalogue.h>
#include <SysbenchMessages.h>

#include "app/ModuleState.h"
#include "blocks/blocks_res.h"

namespace formulary::blocks {

namespace {
// Must equal the value that the owner's JW_USER_COMPILEDATA handler tests for.
constexpr WPARAM kClickedColumn = 10;
// Both ends of a range are included. The order here is the order of the sub-menus.
const struct {
  const char* label;
  UINT first, last;
} kClasses[] = {{"A股", 11223, 11236}, {"B股", 11237, 11250}, {"H股", 11251, 11264}, {"其他", 11265, 11270}};

CMapWordToPtr* LinkedNames(CMapStringToPtr* groups) {
  void* map = nullptr;
  if (!groups || !groups->Lookup("联动分析", map) || !map) return nullptr;
  return static_cast<CMapWordToPtr*>(map);
}
}  // namespace

BEGIN_MESSAGE_MAP(CHeaderCtrlEx, CHeaderCtrl)
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CString CHeaderCtrlEx::LinkedItemText(CMapStringToPtr* groups, UINT id) {
  CMapWordToPtr* names = LinkedNames(groups);
  void* item = nullptr;
  if (!names || !names->Lookup(static_cast<WORD>(id), item) || !item) return CString();
  return static_cast<CZetTableColProperty*>(item)->m_strName;
}

// The caller owns the returned handle and has to destroy it.
HMENU CHeaderCtrlEx::BuildLinkedMenu(CMapStringToPtr* groups) {
  CMapWordToPtr* names = LinkedNames(groups);
  if (!names || names->GetCount() == 0) return nullptr;
  CMenu popup;
  if (!popup.CreatePopupMenu()) return nullptr;
  const CString remove = LinkedItemText(groups, IDS_UNITE_DELETE);
  if (!remove.IsEmpty()) popup.AppendMenu(MF_STRING, IDS_UNITE_DELETE, remove);
  for (const auto& c : kClasses) {
    CMenu sub;
    for (UINT id = c.first; id <= c.last; ++id) {
      const CString text = LinkedItemText(groups, id);
      if (text.IsEmpty()) continue;
      // The sub-menu is created at its first item with a text, so a class without any adds no
      // empty entry.
      if (!sub.GetSafeHmenu() && !sub.CreatePopupMenu()) break;
      sub.AppendMenu(MF_STRING, id, text);
    }
    // Detach hands the sub-menu to the popup; otherwise sub's destructor would destroy it while
    // the popup still refers to it.
    if (sub.GetSafeHmenu()) popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), c.label);
  }
  if (popup.GetMenuItemCount() == 0) {
    popup.DestroyMenu();
    return nullptr;
  }
  return popup.Detach();
}

int CHeaderCtrlEx::ColumnAt(CPoint screen) {
  const int n = GetItemCount();
  for (int i = 0; i < n; ++i) {
    CRect rc;
    GetItemRect(i, &rc);
    ClientToScreen(&rc);
    if (rc.PtInRect(screen)) return i;
  }
  // A point past the last column gives the count, which the linked table takes as a request for a
  // new column.
  return n;
}

void CHeaderCtrlEx::OnRButtonDown(UINT flags, CPoint point) {
  CHeaderCtrl::OnRButtonDown(flags, point);
  CWnd* list = GetParent();
  CWnd* owner = list ? list->GetParent() : nullptr;
  if (!owner) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  CMenu menu;
  HMENU popup = nullptr;
  if (m_nMode == 0) {
    const int column = ColumnAt(screen);
    // The first two columns have no menu in this mode, and the owner is not told of the click.
    if (column < 2) return;
    AFX_MANAGE_STATE(formulary::LibraryModuleState());
    if (!menu.LoadMenu(IDR_BLOCK_PROJECT_MENU)) return;
    popup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    if (!popup) return;
    owner->SendMessage(JW_USER_COMPILEDATA, kClickedColumn, column);
  } else if (m_nMode == 1) {
    // Attach fails on a null handle, so without names no menu opens and the owner hears nothing.
    if (!menu.Attach(BuildLinkedMenu(formulary::g_pGroupMap))) return;
    popup = menu.GetSafeHmenu();
    owner->SendMessage(JW_USER_COMPILEDATA, kClickedColumn, ColumnAt(screen));
  } else {
    return;
  }
  ::TrackPopupMenu(popup, TPM_LEFTBUTTON, screen.x, screen.y, 0, owner->GetSafeHwnd(), nullptr);
  menu.DestroyMenu();
}

void CHeaderCtrlEx::OnLButtonDown(UINT flags, CPoint point) { CHeaderCtrl::OnLButtonDown(flags, point); }
void CHeaderCtrlEx::OnRButtonUp(UINT flags, CPoint point) { CHeaderCtrl::OnRButtonUp(flags, point); }
void CHeaderCtrlEx::OnLButtonUp(UINT flags, CPoint point) { CHeaderCtrl::OnLButtonUp(flags, point); }
void CHeaderCtrlEx::OnKeyDown(UINT key, UINT repeat, UINT flags) { CHeaderCtrl::OnKeyDown(key, repeat, flags); }

}  // namespace formulary::blocks
