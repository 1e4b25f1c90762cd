// CHeaderCtrlEx: a list header with a right-click menu for its grandparent (list → dialog):
// mode 0 the block statistics' "PROJECT" menu (7014) over the user columns, mode 1 the
// linked table's items by share class from the host's "联动分析" column names. The owner
// hears the clicked column with "Compile Data" 10, then gets the chosen command.
#pragma once

#include <afxcmn.h>

class CMapStringToPtr;

namespace formulary::blocks {

class CHeaderCtrlEx : public CHeaderCtrl {
 public:
  explicit CHeaderCtrlEx(int mode) : m_nMode(mode) {}

  // The header item whose rectangle holds a screen point, else the item count.
  int ColumnAt(CPoint screen);
  // The linked items' popup from the host's column names: "删除..." first when it has a
  // text, then a sub-menu per class that has items. Null when the names give none.
  static HMENU BuildLinkedMenu(CMapStringToPtr* groups);
  // The text of a linked item in the host's names, empty without one.
  static CString LinkedItemText(CMapStringToPtr* groups, UINT id);

 protected:
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nMode;
};

}  // namespace formulary::blocks
