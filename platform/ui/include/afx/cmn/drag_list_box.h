// CDragListBox: a list box whose items the user reorders by dragging; the parent's drag
// list messages come back here as BeginDrag, Dragging, Dropped and CancelDrag.
#pragma once

#include "afx/cmn/list_box.h"
#include "win/commctrl_draglist.h"

class CDragListBox : public CListBox {
 public:
  CDragListBox() = default;

  virtual BOOL BeginDrag(CPoint pt);
  virtual void CancelDrag(CPoint pt);
  virtual UINT Dragging(CPoint pt);
  virtual void Dropped(int nSrcIndex, CPoint pt);
  virtual void DrawInsert(int nItem);
  // The item under the screen point; -1 outside the items.
  int ItemFromPt(CPoint pt, BOOL bAutoScroll = TRUE) const;

  // The registered message the parent hears.
  static UINT DragListMessage();

 protected:
  void PreSubclassWindow() override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  int m_nLast = -1;
};
