// The right-hand panels' grids.
#include "pages/right/GridRightBase.h"

#include <algorithm>

#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"

IMPLEMENT_DYNCREATE(CGridRightBase, CKqGridTable)
IMPLEMENT_DYNCREATE(CGridRightPlacing, CGridRightBase)
IMPLEMENT_DYNCREATE(CGridRightFinance, CGridRightBase)

namespace {
constexpr WORD kDateColumn = 11090;
}

StockUserInfo* CGridRightBase::GetCurrentStock() {
  CKqChildFrame* frame = GetActiveChildFrame();
  auto* page = frame ? dynamic_cast<CViewCutPage*>(frame->GetActivePageView()) : nullptr;
  return page ? static_cast<CKqView*>(page)->GetCurStock(nullptr) : nullptr;
}

void CGridRightBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ADD || nChar == VK_SUBTRACT) {
    if (CWnd* panel = GetParent()) panel->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    return;
  }
  CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGridRightBase::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (CWnd* panel = GetParent()) {
    CPoint at = point;
    ClientToScreen(&at);
    panel->ScreenToClient(&at);
    panel->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(at.x, at.y));
  }
  CKqGridTable::OnLButtonDblClk(nFlags, point);
}

CGridRightPlacing::CGridRightPlacing() { SetKqHelpID("[个股-右小图配]"); }

void CGridRightPlacing::OnColumnsChanged(CString strColumnSet) {
  // The table's own removal: it deletes the columns as what they are.
  RemoveColumns(-1, -1);
  AddColumn(kDateColumn);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

void CGridRightPlacing::OnSize(UINT nType, int cx, int cy) {
  CGridRightBase::OnSize(nType, cx, cy);
  FitDateColumn();
}

void CGridRightPlacing::FitDateColumn() {
  const int col = FindColumnIndex(kDateColumn);
  if (col < 0 || !::IsWindow(m_hWnd)) return;
  CRect rc;
  GetClientRect(&rc);
  if (rc.Width() > 0) SetColumnWidth(col, rc.Width());
}

void CGridRightFinance::SetRows(const CStringArray& labels, const CStringArray& values) {
  if (GetColumnCount() < 2) SetColumnCount(2);
  const int first = m_nFixedRows;
  const int rows = (int)labels.GetSize();
  if (GetRowCount() != first + rows) SetRowCount(first + rows);
  for (int i = 0; i < rows; ++i) {
    SetItemText(first + i, 0, labels[i]);
    SetItemFormat(first + i, 0, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SetItemText(first + i, 1, i < values.GetSize() ? values[i] : CString());
    SetItemFormat(first + i, 1, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  FitColumns();
  Invalidate();
}

void CGridRightFinance::OnSize(UINT nType, int cx, int cy) {
  CGridRightBase::OnSize(nType, cx, cy);
  FitColumns();
}

void CGridRightFinance::FitColumns() {
  if (!::IsWindow(m_hWnd) || GetColumnCount() < 2) return;
  CRect rc;
  GetClientRect(&rc);
  if (rc.Width() <= 0) return;
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  int label = 0;
  for (int r = m_nFixedRows; r < GetRowCount(); ++r) label = std::max(label, (int)dc.GetTextExtent(GetItemText(r, 0)).cx);
  if (old) dc.SelectObject(old);
  label = std::min(label + 6, rc.Width() * 2 / 3);
  SetColumnWidth(0, label);
  SetColumnWidth(1, std::max(0, rc.Width() - label));
}
