// CVuwTreeCtrl: a tree of check boxes whose changes spread down: checking or unchecking a
// node, by a click on its box or by the space bar, does the same to its whole subtree.
#pragma once

#include <afxcmn.h>

class CVuwTreeCtrl : public CTreeCtrl {
 public:
  CVuwTreeCtrl() = default;

  // The item's check, and with bSubtree the same on every descendant.
  void SetCheckTree(HTREEITEM hItem, BOOL bCheck, BOOL bSubtree);

  // The hit-test flags of the last left-button press.
  UINT m_nLastHitFlags = 0;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnTreeKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void CheckChildren(HTREEITEM hParent, BOOL bCheck);
};
