// CDragListBox over the drag-list API.
#include "afx/cmn/drag_list_box.h"

// Lets the user reorder the items of a list box by dragging. PreSubclassWindow hands the window to
// the common controls, whose registered message comes back through OnChildNotify and is split into
// begin, drag, drop and cancel steps. These steps share m_nLast, the item last marked as insert
// position.
UINT CDragListBox::DragListMessage() {
  static const UINT m = ::RegisterWindowMessageA(DRAGLISTMSGSTRING);
  return m;
}

void CDragListBox::PreSubclassWindow() {
  CListBox::PreSubclassWindow();
  ::MakeDragList(m_hWnd);
}

int CDragListBox::ItemFromPt(CPoint pt, BOOL bAutoScroll) const { return ::LBItemFromPt(m_hWnd, pt, bAutoScroll); }

BOOL CDragListBox::BeginDrag(CPoint pt) {
  m_nLast = -1;
  DrawInsert(ItemFromPt(pt));
  return TRUE;
}

void CDragListBox::CancelDrag(CPoint) { DrawInsert(-1); }

UINT CDragListBox::Dragging(CPoint pt) {
  const int index = ItemFromPt(pt, FALSE);
  DrawInsert(index);
  return index >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR;
}

void CDragListBox::Dropped(int nSrcIndex, CPoint pt) {
  DrawInsert(-1);
  int dest = ItemFromPt(pt);
  if (nSrcIndex == -1 || dest == -1 || dest == nSrcIndex || dest == nSrcIndex + 1) return;
  CString text;
  GetText(nSrcIndex, text);
  const DWORD_PTR data = GetItemData(nSrcIndex);
  DeleteString((UINT)nSrcIndex);
  // The target index counts the list before the deletion. Moving A of A B C D onto C (0 to 2)
  // leaves B C D, so the insert goes to 1 and gives B A C D.
  if (nSrcIndex < dest) --dest;
  dest = InsertString(dest, text);
  SetItemData(dest, data);
  SetCurSel(dest);
}

void CDragListBox::DrawInsert(int nItem) {
  // Repeated reports over the same item stop here, so the mark is redrawn only when it moves.
  if (m_nLast == nItem) return;
  m_nLast = nItem;
  CWnd* parent = GetParent();
  ::DrawInsert(parent ? parent->m_hWnd : nullptr, m_hWnd, nItem);
}

BOOL CDragListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != DragListMessage()) return CListBox::OnChildNotify(message, wParam, lParam, pResult);
  auto* info = reinterpret_cast<DRAGLISTINFO*>(lParam);
  if (!info) return FALSE;
  LRESULT r = 0;
  const CPoint pt(info->ptCursor);
  switch (info->uNotification) {
    case DL_BEGINDRAG: r = BeginDrag(pt); break;
    case DL_DRAGGING: r = Dragging(pt); break;
    case DL_DROPPED: Dropped(GetCurSel(), pt); break;
    case DL_CANCELDRAG: CancelDrag(pt); break;
    default: return FALSE;
  }
  if (pResult) *pResult = r;
  return TRUE;
}
