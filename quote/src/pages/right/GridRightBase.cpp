// The right-hand panels' grids.
#include "pages/right/GridRightBase.h"

#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"

// Makes the quote table behave as part of a panel: plus, minus and double clicks go up to the
// panel, and the current instrument is that of the active page. The placing grid replaces any
// column set by one date column and fits it to the client width.
IMPLEMENT_DYNCREATE(CGridRightBase, CKqGridTable)
IMPLEMENT_DYNCREATE(CGridRightPlacing, CGridRightBase)

namespace {
constexpr WORD kDateColumn = 11090;
}

StockUserInfo* CGridRightBase::GetCurrentStock() {
  CKqChildFrame* frame = GetActiveChildFrame();
  // Null without a frame, and also when the active page is not a CViewCutPage, so callers must
  // allow for null.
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
  // The width is zero while the panel is still an empty rectangle; the column then waits for the
  // next OnSize.
  if (rc.Width() > 0) SetColumnWidth(col, rc.Width());
}
