// CTreeDropTarget: the drop target every formula tree registers, through which a formula
// dragged from another formula tree would move between trees. No drag of this library
// starts one; the source of such a drag names its tree with SetDragSource.
#pragma once

#include <afxole.h>

class CTreeCtrlFormula;

class CTreeDropTarget : public COleDropTarget {
 public:
  CTreeCtrlFormula* m_pSourceTree = nullptr;  // taken at the drop
  CTreeCtrlFormula* m_pTargetTree = nullptr;  // the window of the last enter, over or leave
  HTREEITEM m_hStopItem = nullptr;            // the copy the current drop made

  // Shift moves, anything else copies.
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;

  // The tree a drag between trees starts from (its selected item goes); null when the drag
  // is over. Without one a drop is refused.
  static void SetDragSource(CTreeCtrlFormula* tree);
  static CTreeCtrlFormula* GetDragSource();

 private:
  BOOL CanDrop(HTREEITEM source, HTREEITEM target) const;
  HTREEITEM CopyBranch(HTREEITEM item, HTREEITEM parent);
};
