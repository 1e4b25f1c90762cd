// The reorderable text list.
#include "settings/lists/KqDragListBox.h"

#include "ImageListEx.h"
#include "PublicData.h"

namespace {
// Draws a text list whose rows can be dragged to a new place, and passes clicks to the parent
// window when that parent implements IKqDragListOwner; with another parent the callbacks are
// skipped. Row text comes from the list's own strings or from a KqDragListRow behind the item
// data, as m_bPlainData says, and both drawing and dropping have to follow that choice.
constexpr COLORREF kSelectedFrame = RGB(0, 125, 250);
}

BEGIN_MESSAGE_MAP(CKqDragListBox, CDragListBox)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

IKqDragListOwner* CKqDragListBox::Owner() const { return dynamic_cast<IKqDragListOwner*>(GetParent()); }

void CKqDragListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  // Done before the base handler moves the selection, so the owner is told while the old row is
  // still current.
  if (m_nMode == 2) {
    BOOL outside = FALSE;
    const int row = (int)ItemFromPoint(point, outside);
    const int sel = GetCurSel();
    if (!outside && row != sel && sel != LB_ERR)
      if (IKqDragListOwner* owner = Owner()) owner->OnLeaveRow(this, sel);
  }
  CDragListBox::OnLButtonDown(nFlags, point);
}

void CKqDragListBox::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CDragListBox::OnLButtonDblClk(nFlags, point);
  if (m_nMode == 1 || m_nMode == 3)
    if (IKqDragListOwner* owner = Owner()) owner->MoveRow(this, m_nMode, CString());
}

void CKqDragListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  TEXTMETRIC tm{};
  if (m_hWnd) {
    CClientDC dc(this);
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
  }
  const int h = tm.tmHeight + tm.tmExternalLeading;
  lpMIS->itemHeight = (UINT)(h > 0 ? h : 16);
}

void CKqDragListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  auto data = (ULONG_PTR)lpDIS->itemData;
  // An empty list can be asked to draw its focus with item -1.
  if ((int)lpDIS->itemID < 0) return;
  CString plainText;
  if (m_bPlainData)
    GetText((int)lpDIS->itemID, plainText);
  else if (data == 0 || data == (ULONG_PTR)-1)
    return;
  // With plain data the item data is a number, not a pointer, so it must not be dereferenced here.
  const CString& rowText = m_bPlainData ? plainText : reinterpret_cast<const KqDragListRow*>(data)->strText;
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  CRect item(lpDIS->rcItem);
  dc->FillSolidRect(item, ::GetSysColor(COLOR_WINDOW));
  CRect text = item;
  if (m_nMode == 3) {
    CPublicData* pub = GetZetPublicData();
    if (CImageListEx* images = pub ? pub->GetExpressImages(0) : nullptr)
      images->Draw(dc, 12, CPoint(item.left + 1, item.top + (item.Height() - 16) / 2), ILD_TRANSPARENT);
    text.left += 18;
  }
  text.left += 2;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  CFont* font = GetFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  dc->DrawText(rowText, -1, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (oldFont) dc->SelectObject(oldFont);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  const bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
  // Losing the selection paints a white frame; a full redraw of an unselected row draws none.
  if ((lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && (selected || (lpDIS->itemAction & ODA_SELECT))) {
    CBrush brush(selected ? kSelectedFrame : RGB(255, 255, 255));
    dc->FrameRect(item, &brush);
  }
}

void CKqDragListBox::DrawInsert(int nItem) { CDragListBox::DrawInsert(nItem); }
BOOL CKqDragListBox::BeginDrag(CPoint pt) { return CDragListBox::BeginDrag(pt); }
void CKqDragListBox::CancelDrag(CPoint pt) { CDragListBox::CancelDrag(pt); }
UINT CKqDragListBox::Dragging(CPoint pt) { return CDragListBox::Dragging(pt); }

void CKqDragListBox::Dropped(int nSrcIndex, CPoint pt) {
  DrawInsert(-1);
  int dest = ItemFromPt(pt);
  // A drop on the next row would put the row back where it was, because insertion is before dest.
  if (nSrcIndex < 0 || dest < 0 || dest == nSrcIndex || dest == nSrcIndex + 1) return;
  // Data and text are taken before DeleteString, after which nSrcIndex no longer names this row.
  const DWORD_PTR data = GetItemData(nSrcIndex);
  const auto* row = reinterpret_cast<const KqDragListRow*>(data);
  CString text;
  if (m_bPlainData)
    GetText(nSrcIndex, text);
  else if (row && data != (DWORD_PTR)-1)
    text = row->strText;
  DeleteString((UINT)nSrcIndex);
  // Removing an earlier row shifts the target: row 0 of A B C D dropped on 3 goes in at 2, giving
  // B C A D.
  if (nSrcIndex < dest) --dest;
  // Rows without stored strings hand the record as the item itself.
  const bool hasStrings = (GetStyle() & LBS_HASSTRINGS) != 0;
  dest = InsertString(dest, hasStrings ? (LPCTSTR)text : reinterpret_cast<LPCTSTR>(data));
  // In a list with strings InsertString stores only the text, so the item data has to be put back.
  SetItemData(dest, data);
  SetCurSel(dest);
}
