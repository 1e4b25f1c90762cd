// Moving columns and rows by dragging: the modal drag loop, the insertion mark, the column
// move that keeps the sort on its column, and the hand-over of a stock dragged out.
#include "PublicData.h"
#include "evalcore/expression.h"
#include "tables/columns/jwTableColume.h"
#include "tables/grid/KqGridCtrl.h"
#include "tables/grid/ZETDragWnd.h"
#include "pages/ViewCutPage.h"

namespace {

// Runs the drag that starts on a grid cell and applies its result. DragRowOrColumn holds the mouse
// capture and pumps messages itself, passing each mouse move to TrackDragTarget, which draws the
// mark and, for a column, answers the column to insert before. After the loop a column goes to
// MoveColumn, while a row goes to the virtual MoveRow or, when dropped outside the grid, to the
// page view. The press cell, mouse mode and auto-scroll timer id are grid members shared by these
// steps.
constexpr int kNameColumnID = 10047;
constexpr int kMouseModeNone = 0;
constexpr int kMouseModeDragRow = 13;

// The mark stands out against the grid's background, whatever the colour scheme.
COLORREF MarkColour() {
  CPublicData* data = GetZetPublicData();
  ColorProperty* bg = data ? data->GetColorEntry(4) : nullptr;
  return ColorProperty(bg ? bg->GetColor() : RGB(0, 0, 0), 0, 1).GetInvertColor();
}

// A zero-width rectangle covers no pixels, so it is grown by 2 on each side: x = 50 becomes 48 to
// 52.
CRect Widened(const CRect& rc) {
  CRect r = rc;
  if (r.Width() == 0) r.InflateRect(2, 0);
  return r;
}

}  // namespace

// Copies the column in before nTo, then deletes the source. Moving 1 to 4 puts the copy at 4, and
// deleting 1 slides it to 3; moving 4 to 1 pushes the source to 5, hence the nFrom + 1 below.
BOOL CKqGridCtrl::MoveColumn(int nFrom, int nTo, int) {
  if (nFrom < m_nFixedCols || nFrom >= m_nCols || nTo < m_nFixedCols || nTo >= m_nCols) return FALSE;
  if (nTo == nFrom || nTo == nFrom + 1) return FALSE;  // both leave the order as it is
  if (InsertColumnCopy(nFrom, nTo, FALSE) < 0) return FALSE;

  // Worked out in the indexes from before the move. For a move of 1 to 4, a sort on 1 becomes 3,
  // on 3 becomes 2, and on 4 stays; -1 matches no branch and stays -1.
  int nSort = m_nSortColumn;
  if (nSort == nFrom)
    nSort = nFrom < nTo ? nTo - 1 : nTo;
  else if (nFrom < nTo && nSort > nFrom && nSort < nTo)
    --nSort;
  else if (nTo < nFrom && nSort >= nTo && nSort < nFrom)
    ++nSort;

  DeleteColumn(nFrom < nTo ? nFrom : nFrom + 1, FALSE);
  m_nSortColumn = nSort;
  // The copy and the deletion both passed FALSE, so the scroll bars are reset once, for the final
  // layout.
  ResetScrollBars();
  Invalidate(FALSE);
  OnColumnsMoved();
  return TRUE;
}

// The base grid refuses row moves; a table that allows them overrides this.
BOOL CKqGridCtrl::MoveRow(int, int, int) { return FALSE; }
void CKqGridCtrl::OnColumnsMoved() {}
// While this answers FALSE, a row dropped outside the grid is not handed to the page view.
BOOL CKqGridCtrl::GetPageView() { return FALSE; }

int CKqGridCtrl::TrackDragTarget(CRect& rcMark, CPoint ptCursor, const CRect&) {
  CPoint pt = ptCursor;
  ScreenToClient(&pt);
  CRect rcClient;
  GetClientRect(&rcClient);

  auto replaceMark = [&](const CRect& rcNew) {
    if (!rcMark.IsRectEmpty() && rcMark != rcNew) InvalidateRect(Widened(rcMark), TRUE);
    rcMark = rcNew;
  };

  if (m_nMouseMode == kMouseModeDragRow) {
    CCellID cell = GetCellFromPt(pt, TRUE);
    CRect rc;
    if (IsValid(cell) && cell.row != m_LeftClickDownCell.row && GetCellRect(cell.row, 0, &rc)) {
      replaceMark(rc);
      if (CDC* pDC = GetDC()) {
        CBrush brush(MarkColour());
        pDC->FrameRect(&rc, &brush);
        ReleaseDC(pDC);
      }
    }
    // A row drag has no column target; its row is looked up from the cursor at the drop.
    return -1;
  }

  const CCellRange visible = GetVisibleNonFixedCellRange();
  int nTarget = -1;
  bool insideLast = false;
  for (int c = visible.minCol; c >= 0 && c < visible.maxCol; ++c) {
    CRect rc;
    if (!GetCellRect(m_LeftClickDownCell.row < 0 ? 0 : m_LeftClickDownCell.row, c, &rc)) continue;
    // Each zone is centred on a column's left edge: a column from 100 to 160 owns 70 to 129. Zones
    // of unequal columns can overlap, and the leftmost match wins.
    const int half = rc.Width() / 2;
    const bool inside = pt.x >= rc.left - half && pt.x < rc.left + half;
    if (c == visible.maxCol - 1) insideLast = inside;
    if (nTarget < 0 && inside && c != m_LeftClickDownCell.col) nTarget = c;
  }
  // Past the last zone the grid scrolls under the cursor, as while selecting.
  if (!insideLast && nTarget < 0) {
    // Started only when none is running, so further mouse moves do not restart the interval.
    if (m_nTimerID == 0) m_nTimerID = SetTimer(GRID_TIMER_AUTOSCROLL, m_nTimerInterval, nullptr);
  } else if (m_nTimerID != 0) {
    KillTimer(m_nTimerID);
    m_nTimerID = 0;
  }
  if (nTarget < 0) return -1;

  CRect rcTarget;
  GetCellRect(0, nTarget, &rcTarget);
  const CRect rcLine(rcTarget.left - 2, 0, rcTarget.left + 1,
                     rcClient.bottom + ::GetSystemMetrics(SM_CYHSCROLL));
  replaceMark(rcLine);
  if (CDC* pDC = GetDC()) {
    pDC->FillSolidRect(&rcLine, MarkColour());
    ReleaseDC(pDC);
  }
  return nTarget;
}

BOOL CKqGridCtrl::DragRowOrColumn(UINT, int x, int y) {
  const bool bRowDrag = m_nMouseMode == kMouseModeDragRow;
  CRect rcImage;
  if (!GetCellRect(m_LeftClickDownCell, &rcImage)) return FALSE;
  ClientToScreen(&rcImage);

  CRect rcClip = rcImage;
  if (bRowDrag) {
    if (IsLocalSortStale() || m_LeftClickDownCell.row < m_nFixedRows) return FALSE;
    if (m_nPagingMode != 0 && m_nCurPage > 0) return FALSE;
    jwTableColume* pColumn = GetColumnObject(m_LeftClickDownCell.col);
    if (pColumn != nullptr && pColumn->GetColumnID() != kNameColumnID) return FALSE;
    if (GetCurrentStock() == nullptr) return FALSE;
    GetClientRect(&rcClip);
    ClientToScreen(&rcClip);
  }

  auto* pDragWnd = new CZETDragWnd;
  if (!pDragWnd->Create(rcImage.left, rcImage.top, rcImage.right, rcImage.bottom, rcClip.left, rcClip.top,
                        rcClip.right, rcClip.bottom, this, m_LeftClickDownCell.row, m_LeftClickDownCell.col,
                        bRowDrag, 0)) {
    pDragWnd->Release();
    return FALSE;
  }
  pDragWnd->ShowWindow(SW_HIDE);
  SetCapture();
  CRect rcMark(0, 0, 0, 0);
  int nTarget = -1;
  int dx = 0, dy = 0;
  bool shown = false;
  CPoint ptLast(x, y);
  ClientToScreen(&ptLast);

  MSG msg;
  while (::GetCapture() == m_hWnd && ::GetMessage(&msg, nullptr, 0, 0)) {
    // The ending message is not dispatched, so the grid's button handlers never see it and the
    // mouse mode is reset below.
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN ||
        (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
      break;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    if (msg.message == WM_MOUSEMOVE) {
      // The move's own window: one queued before the capture may belong to another.
      CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
      ::ClientToScreen(msg.hwnd, &pt);
      ptLast = pt;
      CPoint ptClient = pt;
      ScreenToClient(&ptClient);
      dx = ptClient.x - x;
      dy = ptClient.y - y;
      const int w = rcImage.Width(), h = rcImage.Height();
      if (!shown && (dx != 0 || dy != 0)) {
        pDragWnd->ShowWindow(SW_SHOWNOACTIVATE);
        shown = true;
      }
      pDragWnd->SetWindowPos(nullptr, pt.x - w / 2, pt.y - h / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
      nTarget = TrackDragTarget(rcMark, pt, rcImage);
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }

  // Capture may already have passed to another window, which must keep it.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_nTimerID != 0) {
    KillTimer(m_nTimerID);
    m_nTimerID = 0;
  }
  pDragWnd->DestroyWindow();
  if (!rcMark.IsRectEmpty() || rcMark.Width() == 0) InvalidateRect(Widened(rcMark), TRUE);

  if (dx == 0 && dy == 0) {
    m_nMouseMode = kMouseModeNone;
    return FALSE;
  }
  if (!bRowDrag) {
    m_nMouseMode = kMouseModeNone;
    if (nTarget < 0) return FALSE;
    // The result is ignored: dropping column 3 before column 4 changes nothing, yet the drag still
    // counts as handled.
    if (nTarget != m_LeftClickDownCell.col) MoveColumn(m_LeftClickDownCell.col, nTarget, 0);
    return TRUE;
  }

  CPoint pt = ptLast;
  ScreenToClient(&pt);
  CRect rcClient;
  GetClientRect(&rcClient);
  if (rcClient.PtInRect(pt)) {
    CCellID cell = GetCellFromPt(pt, TRUE);
    if (IsValid(cell) && cell.row >= m_nFixedRows) MoveRow(m_LeftClickDownCell.row, cell.row, 0);
  } else if (GetPageView() && HasPageView()) {
    // This record lives on the stack; SendMessage returns only after the receiver is done, so its
    // address must not be kept.
    struct {
      int nKind;
      CKqGridCtrl* pGrid;
      StockUserInfo* pStock;
    } drop{1, this, GetCurrentStock()};
    ::SendMessage(m_pPageView->GetSafeHwnd(), WM_GRID_ROWDROP, (WPARAM)m_hWnd, (LPARAM)&drop);
  }
  m_nMouseMode = kMouseModeNone;
  return TRUE;
}
