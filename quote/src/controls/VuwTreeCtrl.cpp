// The check-box tree: a box's change goes to the whole subtree.
#include "controls/VuwTreeCtrl.h"

BEGIN_MESSAGE_MAP(CVuwTreeCtrl, CTreeCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_NOTIFY_REFLECT_EX(NM_CLICK, &CVuwTreeCtrl::OnClick)
  ON_NOTIFY_REFLECT_EX(TVN_KEYDOWN, &CVuwTreeCtrl::OnTreeKeyDown)
END_MESSAGE_MAP()

void CVuwTreeCtrl::CheckChildren(HTREEITEM hParent, BOOL bCheck) {
  for (HTREEITEM child = GetChildItem(hParent); child; child = GetNextSiblingItem(child)) {
    SetCheck(child, bCheck);
    CheckChildren(child, bCheck);
  }
}

void CVuwTreeCtrl::SetCheckTree(HTREEITEM hItem, BOOL bCheck, BOOL bSubtree) {
  if (!hItem) return;
  SetCheck(hItem, bCheck);
  if (bSubtree) CheckChildren(hItem, bCheck);
}

void CVuwTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  m_nLastHitFlags = flags;
  if (item && (flags & TVHT_ONITEMSTATEICON)) {
    SelectItem(item);
    SetCheckTree(item, !GetCheck(item), TRUE);
  }
  CTreeCtrl::OnLButtonDown(nFlags, point);
}

BOOL CVuwTreeCtrl::OnClick(NMHDR*, LRESULT* pResult) {
  // A press on a box was taken at the press: the tree must not flip it once more.
  *pResult = (m_nLastHitFlags & TVHT_ONITEMSTATEICON) ? 1 : 0;
  return *pResult != 0;
}

void CVuwTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_SPACE) {
    if (HTREEITEM item = GetSelectedItem()) SetCheckTree(item, !GetCheck(item), TRUE);
    return;
  }
  CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CVuwTreeCtrl::OnTreeKeyDown(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  return FALSE;
}
