// The text list of the column and indicator dialogs whose rows the user reorders by
// dragging. Mode 1 (the default) and 3 move a double-clicked row through the owning
// dialog; mode 2 tells it when the selected row is being left; mode 3 shows an icon.
#pragma once

#include <afx/cmn/drag_list_box.h>
#include <afxwin.h>

class CKqDragListBox;

// A row's record, owned by the dialog: one 32-bit field, then the row's text.
struct KqDragListRow {
  int32_t nValue = 0;
  CString strText;
};

// What the owning dialog does for the list.
class IKqDragListOwner {
 public:
  virtual ~IKqDragListOwner() = default;
  // Mode 2: the selected row is being left for another.
  virtual void OnLeaveRow(CKqDragListBox* pList, int nRow) = 0;
  // Modes 1 and 3: a double click moves the row as the dialog's mode says.
  virtual void MoveRow(CKqDragListBox* pList, int nMode, const CString& strText) = 0;
};

class CKqDragListBox : public CDragListBox {
 public:
  CKqDragListBox() = default;

  BYTE m_nMode = 1;
  // Rows are the list's own strings and their item data a plain value of the owner (a
  // column id), not a KqDragListRow; the list needs LBS_HASSTRINGS.
  bool m_bPlainData = false;

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
  void DrawInsert(int nItem) override;
  BOOL BeginDrag(CPoint pt) override;
  void CancelDrag(CPoint pt) override;
  UINT Dragging(CPoint pt) override;
  // Moves the row to the one under the point; a drop on itself or the row after it
  // changes nothing.
  void Dropped(int nSrcIndex, CPoint pt) override;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  IKqDragListOwner* Owner() const;
};
