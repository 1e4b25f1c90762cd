// Splitters: pane layout from row and column info, bars dragged with the mouse; dynamic
// splitters add and remove rows and columns of views made from their creation context.
#include "afx/afxwin_ui.h"

// Divides a window into a grid of panes separated by bars that the mouse or the keyboard can move.
// A pane is found by its child id, which encodes row and column, while m_rows and m_cols hold the
// sizes; RecalcLayout turns ideal sizes into current ones and moves the panes. A drag runs from
// HitTest through StartTracking to StopTracking, which resizes, splits or deletes and has the
// layout redone. The entries in m_rows and m_cols must match m_nRows and m_nCols, and ids must be
// renumbered when a row or column goes.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  // The limit of 16 fits the id scheme, which has 16 places per row, and the hit codes, which have
  // 15 bars per direction.
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
  m_nRows = nRows;
  m_nCols = nCols;
  m_rows.assign((size_t)nRows, Info{});
  m_cols.assign((size_t)nCols, Info{});
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  CRect rc;
  pParentWnd->GetClientRect(&rc);
  return CWnd::CreateEx(0, cls, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rc, pParentWnd, nID);
}

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID) {
  // The view class is required up front because later splits create their panes from it without
  // asking the caller again.
  if (!pParentWnd || !pContext || !pContext->m_pNewViewClass || nMaxRows < 1 || nMaxCols < 1 || nMaxRows > 16 ||
      nMaxCols > 16 || m_hWnd)
    return FALSE;
  m_bDynamic = TRUE;
  m_nMaxRows = nMaxRows;
  m_nMaxCols = nMaxCols;
  m_nRows = m_nCols = 1;
  m_rows.assign(1, Info{std::max(0, (int)sizeMin.cy), 0, 0});
  m_cols.assign(1, Info{std::max(0, (int)sizeMin.cx), 0, 0});
  m_pDynamicViewClass = pContext->m_pNewViewClass;
  // Copied whole, since splits made long after this call still build their contexts from it.
  m_dynamicContext = *pContext;
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  CRect rc;
  pParentWnd->GetClientRect(&rc);
  // Scroll bar styles are removed from the splitter's own window even when the caller passes them.
  if (!CWnd::CreateEx(0, cls, nullptr, (dwStyle | WS_CHILD | WS_CLIPCHILDREN) & ~(DWORD)(WS_HSCROLL | WS_VSCROLL), rc,
                      pParentWnd, nID))
    return FALSE;
  if (!CreatePaneView(0, 0, nullptr)) {
    DestroyWindow();
    return FALSE;
  }
  RecalcLayout();
  return TRUE;
}

// Makes one view for a dynamic splitter. With pLike the view joins that pane's document and gets
// WM_INITIALUPDATE here; the first pane, made by Create with null, is not sent it.
BOOL CSplitterWnd::CreatePaneView(int row, int col, CWnd* pLike) {
  if (!m_pDynamicViewClass) return FALSE;
  auto* wnd = dynamic_cast<CWnd*>(m_pDynamicViewClass->CreateObject());
  if (!wnd) return FALSE;
  // A new pane shows the document of the pane it was split from.
  CCreateContext ctx = m_dynamicContext;
  ctx.m_pNewViewClass = m_pDynamicViewClass;
  if (auto* like = dynamic_cast<CView*>(pLike)) {
    ctx.m_pLastView = like;
    if (like->GetDocument()) ctx.m_pCurrentDoc = like->GetDocument();
  }
  ctx.m_pCurrentFrame = GetParentFrame();
  if (!wnd->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, CRect(0, 0, 0, 0), this,
                   (UINT)IdFromRowCol(row, col), &ctx))
    return FALSE;  // the view frees itself
  if (pLike) wnd->SendMessage(WM_INITIALUPDATE);
  return TRUE;
}

// An axis given as -1 is left alone. The target ids must be free, or GetPane could find the wrong
// window, so DeleteRow and DeleteColumn destroy the old panes first and then go upwards: with row
// 0 gone, row 1 becomes 0, then row 2 becomes 1.
void CSplitterWnd::RenumberPanes(int rowFrom, int rowTo, int colFrom, int colTo) {
  // Panes move one place: (rowFrom, colFrom) becomes (rowTo, colTo) for every pane of the
  // row or column given.
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c) {
      bool inRow = rowFrom >= 0 && r == rowFrom, inCol = colFrom >= 0 && c == colFrom;
      if (!inRow && !inCol) continue;
      if (CWnd* pane = GetPane(r, c))
        pane->SetDlgCtrlID(IdFromRowCol(inRow ? rowTo : r, inCol ? colTo : c));
    }
}

// Adds a row below the last one, which keeps cyBefore as its ideal height. Fails without changes
// when the row limit is reached or either side would be smaller than the minimum, or than 1 when
// the minimum is 0.
BOOL CSplitterWnd::SplitRow(int cyBefore) {
  if (!m_bDynamic || !m_hWnd || m_nRows >= m_nMaxRows) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  int minimum = m_rows[0].nMinSize;
  // With one row, a client height of 300, cyBefore of 100 and a gap of 7, the new row has 193
  // left.
  int rest = rc.Height() - cyBefore - m_cySplitterGap;
  if (cyBefore < std::max(minimum, 1) || rest < std::max(minimum, 1)) return FALSE;
  int row = m_nRows;
  m_rows[(size_t)row - 1].nIdealSize = cyBefore;
  m_rows.push_back(Info{minimum, 0, 0});
  ++m_nRows;
  for (int c = 0; c < m_nCols; ++c) {
    if (!CreatePaneView(row, c, GetPane(row - 1, c))) {
      // Undoes a half-made row: the panes created so far go first, then the entry and the count,
      // so that m_rows and m_nRows agree again before the layout runs.
      for (int k = 0; k < c; ++k) DeleteView(row, k);
      m_rows.pop_back();
      --m_nRows;
      RecalcLayout();
      return FALSE;
    }
  }
  RecalcLayout();
  return TRUE;
}

// The same steps as SplitRow along the other axis: one new pane per row, each taking its document
// from the pane to its left.
BOOL CSplitterWnd::SplitColumn(int cxBefore) {
  if (!m_bDynamic || !m_hWnd || m_nCols >= m_nMaxCols) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  int minimum = m_cols[0].nMinSize;
  int rest = rc.Width() - cxBefore - m_cxSplitterGap;
  if (cxBefore < std::max(minimum, 1) || rest < std::max(minimum, 1)) return FALSE;
  int col = m_nCols;
  m_cols[(size_t)col - 1].nIdealSize = cxBefore;
  m_cols.push_back(Info{minimum, 0, 0});
  ++m_nCols;
  for (int r = 0; r < m_nRows; ++r) {
    if (!CreatePaneView(r, col, GetPane(r, col - 1))) {
      for (int k = 0; k < r; ++k) DeleteView(k, col);
      m_cols.pop_back();
      --m_nCols;
      RecalcLayout();
      return FALSE;
    }
  }
  RecalcLayout();
  return TRUE;
}

void CSplitterWnd::DeleteView(int row, int col) {
  CWnd* pane = GetPane(row, col);
  if (!pane) return;
  // The frame must not keep a view that is about to go.
  CFrameWnd* frame = GetParentFrame();
  if (frame && frame->GetActiveView() == pane) frame->SetActiveView(nullptr, FALSE);
  pane->DestroyWindow();
}

// The last remaining row cannot be deleted. The order matters: panes are destroyed, later rows
// take over the lower ids, and only then does the count shrink, because RenumberPanes and its
// callers loop up to the old m_nRows.
void CSplitterWnd::DeleteRow(int rowDelete) {
  if (!m_bDynamic || rowDelete < 0 || rowDelete >= m_nRows || m_nRows <= 1) return;
  for (int c = 0; c < m_nCols; ++c) DeleteView(rowDelete, c);
  for (int r = rowDelete + 1; r < m_nRows; ++r) RenumberPanes(r, r - 1, -1, -1);
  m_rows.erase(m_rows.begin() + rowDelete);
  --m_nRows;
  // The row that takes the room keeps no ideal size of its own.
  if (m_nRows == 1) m_rows[0].nIdealSize = 0;
  // DeleteView leaves the frame without an active view if that view was in this row. The pane now
  // in its place takes over, or the last row's when the bottom one went: deleting row 1 of two
  // gives min(1, 0) = 0.
  CFrameWnd* frame = GetParentFrame();
  if (frame && !frame->GetActiveView())
    if (auto* v = dynamic_cast<CView*>(GetPane(std::min(rowDelete, m_nRows - 1), 0))) frame->SetActiveView(v);
  RecalcLayout();
}

void CSplitterWnd::DeleteColumn(int colDelete) {
  if (!m_bDynamic || colDelete < 0 || colDelete >= m_nCols || m_nCols <= 1) return;
  for (int r = 0; r < m_nRows; ++r) DeleteView(r, colDelete);
  for (int c = colDelete + 1; c < m_nCols; ++c) RenumberPanes(-1, -1, c, c - 1);
  m_cols.erase(m_cols.begin() + colDelete);
  --m_nCols;
  if (m_nCols == 1) m_cols[0].nIdealSize = 0;
  CFrameWnd* frame = GetParentFrame();
  if (frame && !frame->GetActiveView())
    if (auto* v = dynamic_cast<CView*>(GetPane(0, std::min(colDelete, m_nCols - 1)))) frame->SetActiveView(v);
  RecalcLayout();
}

bool CSplitterWnd::HitRowSplitBox(CPoint pt) const { return RowBoxHeight() > 0 && pt.y >= 0 && pt.y < RowBoxHeight(); }
// The strip for splitting columns starts below the one for splitting rows, so a point in the
// shared corner counts for the row box.
bool CSplitterWnd::HitColumnSplitBox(CPoint pt) const {
  return ColumnBoxWidth() > 0 && pt.x >= 0 && pt.x < ColumnBoxWidth() && pt.y >= RowBoxHeight();
}

// Fills one empty cell of the grid. sizeInit becomes the ideal size of the whole row and column,
// so the last call made for a row decides its height.
BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col)) return FALSE;
  auto* wnd = dynamic_cast<CWnd*>(pViewClass->CreateObject());
  if (!wnd) return FALSE;
  m_rows[(size_t)row].nIdealSize = sizeInit.cy;
  m_cols[(size_t)col].nIdealSize = sizeInit.cx;
  CCreateContext ctx;
  if (pContext) ctx = *pContext;
  if (!wnd->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, CRect(0, 0, 0, 0), this,
                   (UINT)IdFromRowCol(row, col), &ctx)) {
    return FALSE;  // the view frees itself
  }
  return TRUE;
}

// Outside the grid both outputs keep the values the caller gave them.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  if (row < 0 || row >= m_nRows) return;
  cyCur = m_rows[(size_t)row].nCurSize;
  cyMin = m_rows[(size_t)row].nMinSize;
}
// Only stores the sizes, with negative ones raised to 0; nothing moves until RecalcLayout runs.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nRows) return;
  m_rows[(size_t)row].nIdealSize = std::max(0, cyIdeal);
  m_rows[(size_t)row].nMinSize = std::max(0, cyMin);
}
void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  if (col < 0 || col >= m_nCols) return;
  cxCur = m_cols[(size_t)col].nCurSize;
  cxMin = m_cols[(size_t)col].nMinSize;
}
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nCols) return;
  m_cols[(size_t)col].nIdealSize = std::max(0, cxIdeal);
  m_cols[(size_t)col].nMinSize = std::max(0, cxMin);
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (!m_hWnd) return nullptr;
  return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

// Accepts direct children only, so a control inside a pane is not taken for the pane. The id is
// split by 16: an offset of 18 means row 1, column 2. The outputs are written only on success.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  if (!pWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
  if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols) return FALSE;
  if (pRow) *pRow = id / 16;
  if (pCol) *pCol = id % 16;
  return TRUE;
}

void CSplitterWnd::Layout(std::vector<Info>& infos, int total, int bar) {
  // Each pane but the last gets its ideal size while room lasts; the last takes the rest.
  // A pane squeezed below its minimum gets nothing.
  int left = total;
  for (size_t i = 0; i < infos.size(); ++i) {
    Info& in = infos[i];
    bool last = i + 1 == infos.size();
    // With a total of 300, a bar of 6 and an ideal of 100 for the first of two panes, the first
    // gets 100 and the last 194. With a total of 90 the first gets 84 and the last nothing.
    int size = last ? left : std::min(in.nIdealSize, std::max(0, left - bar));
    if (size < in.nMinSize) size = 0;
    in.nCurSize = std::max(0, size);
    // The bar is charged even after a pane of size 0, so a collapsed pane keeps a bar that can be
    // dragged open again.
    left -= in.nCurSize + (last ? 0 : bar);
    if (left < 0) left = 0;
  }
}

void CSplitterWnd::GetInsideRect(CRect& rect) const {
  rect.SetRectEmpty();
  if (!m_hWnd) return;
  ::GetClientRect(m_hWnd, &rect);
  rect.DeflateRect(m_cxBorder, m_cyBorder);
  // A window smaller than its borders would turn the rectangle inside out; it is held at zero
  // width or height.
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

// Has to follow changes to the row and column entries, since hit testing and painting work from
// the nCurSize values computed here.
void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd) return;
  CRect rc;
  GetInsideRect(rc);
  // The split box strips come off before the division, and the positions below start after them by
  // the same amount.
  Layout(m_cols, rc.Width() - ColumnBoxWidth(), m_cxSplitterGap);
  Layout(m_rows, rc.Height() - RowBoxHeight(), m_cySplitterGap);
  int y = rc.top + RowBoxHeight();
  for (int r = 0; r < m_nRows; ++r) {
    int x = rc.left + ColumnBoxWidth();
    for (int c = 0; c < m_nCols; ++c) {
      if (CWnd* pane = GetPane(r, c)) {
        int w = m_cols[(size_t)c].nCurSize, h = m_rows[(size_t)r].nCurSize;
        pane->MoveWindow(x, y, w, h, TRUE);
        // A pane with no width or height is hidden but keeps its window, so a later layout can
        // show it again. SW_SHOWNA does so without activating it.
        pane->ShowWindow(w > 0 && h > 0 ? SW_SHOWNA : SW_HIDE);
      }
      x += m_cols[(size_t)c].nCurSize + m_cxSplitterGap;
    }
    y += m_rows[(size_t)r].nCurSize + m_cySplitterGap;
  }
  Invalidate();
}

void CSplitterWnd::OnSize(UINT nType, int, int) {
  Default();
  // A minimised window has no useful client area, so the current sizes are left as they were.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

// Returns the column left of the bar under the point, or -1. The last column has no bar after it,
// and y is not looked at, so HitTest can combine this with HitRowBar to find crossings.
int CSplitterWnd::HitColumnBar(CPoint pt) const {
  CRect in;
  GetInsideRect(in);
  int x = in.left + ColumnBoxWidth();
  for (int c = 0; c + 1 < m_nCols; ++c) {
    x += m_cols[(size_t)c].nCurSize;
    if (pt.x >= x && pt.x < x + m_cxSplitterGap) return c;
    x += m_cxSplitterGap;
  }
  return -1;
}

int CSplitterWnd::HitRowBar(CPoint pt) const {
  CRect in;
  GetInsideRect(in);
  int y = in.top + RowBoxHeight();
  for (int r = 0; r + 1 < m_nRows; ++r) {
    y += m_rows[(size_t)r].nCurSize;
    if (pt.y >= y && pt.y < y + m_cySplitterGap) return r;
    y += m_cySplitterGap;
  }
  return -1;
}

// The boxes are tested before the bars. A crossing is coded as row * 15 + col: row 1 and column 2
// give an offset of 17, which is decoded as 17 / 15 = 1 and 17 % 15 = 2. Note that vSplitterBox
// splits rows, while the vSplitterBar codes are bars between columns.
int CSplitterWnd::HitTest(CPoint pt) const {
  if (HitRowSplitBox(pt)) return vSplitterBox;
  if (HitColumnSplitBox(pt)) return hSplitterBox;
  int col = HitColumnBar(pt), row = HitRowBar(pt);
  if (col >= 0 && row >= 0) return splitterIntersection1 + row * 15 + col;
  if (col >= 0) return vSplitterBar1 + col;
  if (row >= 0) return hSplitterBar1 + row;
  return noHit;
}

// The inverse of HitTest: gives the resting rectangle of a box, bar or crossing. A code for a bar
// that does not exist in the present grid leaves the rectangle empty.
void CSplitterWnd::GetHitRect(int ht, CRect& rect) const {
  CRect in;
  GetInsideRect(in);
  rect.SetRectEmpty();
  // Left edge of the bar after column col. With widths 100 and 80 and a gap of 6, column 1 gives
  // 100 + 6 + 80 = 186 from the start; its own gap is not counted because the bar begins there.
  auto colX = [&](int col) {
    int x = in.left + ColumnBoxWidth();
    for (int c = 0; c <= col; ++c) x += m_cols[(size_t)c].nCurSize + (c < col ? m_cxSplitterGap : 0);
    return x;
  };
  auto rowY = [&](int row) {
    int y = in.top + RowBoxHeight();
    for (int r = 0; r <= row; ++r) y += m_rows[(size_t)r].nCurSize + (r < row ? m_cySplitterGap : 0);
    return y;
  };
  if (ht == vSplitterBox) {
    rect.SetRect(in.left, in.top, in.right, in.top + RowBoxHeight());
  } else if (ht == hSplitterBox) {
    rect.SetRect(in.left, in.top + RowBoxHeight(), in.left + ColumnBoxWidth(), in.bottom);
  } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15 && ht - vSplitterBar1 + 1 < m_nCols) {
    int x = colX(ht - vSplitterBar1);
    rect.SetRect(x, in.top, x + m_cxSplitterGap, in.bottom);
  } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15 && ht - hSplitterBar1 + 1 < m_nRows) {
    int y = rowY(ht - hSplitterBar1);
    rect.SetRect(in.left, y, in.right, y + m_cySplitterGap);
  } else if (ht >= splitterIntersection1 && ht <= splitterIntersection225) {
    int row = (ht - splitterIntersection1) / 15, col = (ht - splitterIntersection1) % 15;
    if (row + 1 < m_nRows && col + 1 < m_nCols) {
      int x = colX(col), y = rowY(row);
      rect.SetRect(x, y, x + m_cxSplitterGap, y + m_cySplitterGap);
    }
  }
}

// Splits the hit code into a row, a column or both, with -1 for an axis that does not move, so
// later steps need not decode it again. The capture brings mouse messages here even when the
// pointer leaves the window.
void CSplitterWnd::StartTracking(int ht) {
  if (ht == noHit) return;
  m_htTrack = ht;
  m_trackRowBox = ht == vSplitterBox;
  m_trackColBox = ht == hSplitterBox;
  m_trackCol = m_trackRow = -1;
  if (ht >= vSplitterBar1 && ht <= vSplitterBar15) m_trackCol = ht - vSplitterBar1;
  if (ht >= hSplitterBar1 && ht <= hSplitterBar15) m_trackRow = ht - hSplitterBar1;
  if (ht >= splitterIntersection1 && ht <= splitterIntersection225) {
    m_trackRow = (ht - splitterIntersection1) / 15;
    m_trackCol = (ht - splitterIntersection1) % 15;
  }
  GetHitRect(ht, m_rectTracker);
  m_rectTracker2.SetRectEmpty();
  m_bTracking = TRUE;
  m_bTracking2 = m_trackRow >= 0 && m_trackCol >= 0;
  m_ptTrack = m_rectTracker.TopLeft();
  SetCapture();
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  if (m_bTracking) return;
  int ht = HitTest(point);
  if (ht == noHit) return;
  StartTracking(ht);
  // Replaces the corner StartTracking put there, so a click without a move drops at the pointer.
  m_ptTrack = point;
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
  if (!m_bTracking || m_bKeyboardTracking) return;
  m_ptTrack = point;
  // The tracker follows the pointer along the axis it can move on.
  CRect rc;
  // Starts from the resting place on each move, so offsets do not add up. Only the tracker changes
  // during the drag; the panes wait for StopTracking.
  GetHitRect(m_htTrack, rc);
  if (m_trackCol >= 0 || m_trackColBox) rc.OffsetRect(point.x - rc.left, 0);
  if (m_trackRow >= 0 || m_trackRowBox) rc.OffsetRect(0, point.y - rc.top);
  m_rectTracker = rc;
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point) {
  if (!m_bTracking || m_bKeyboardTracking) return;
  m_ptTrack = point;
  StopTracking(TRUE);
}

void CSplitterWnd::OnCancelMode() {
  if (m_bTracking) StopTracking(FALSE);
  Default();
}

void CSplitterWnd::StopTracking(BOOL bAccept) {
  if (!m_bTracking) return;
  // The drag state is copied and cleared before anything is split or deleted, since that work
  // sends messages which may reach this window and must not find a drag still running.
  bool rowBox = m_trackRowBox, colBox = m_trackColBox;
  int trackCol = m_trackCol, trackRow = m_trackRow;
  CPoint point = m_ptTrack;
  m_bTracking = m_bTracking2 = m_bKeyboardTracking = FALSE;
  m_htTrack = noHit;
  m_trackRowBox = m_trackColBox = false;
  m_trackCol = m_trackRow = -1;
  m_rectTracker.SetRectEmpty();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (!bAccept) return;
  CRect in;
  GetInsideRect(in);
  // A split box dropped inside the panes splits there.
  if (rowBox) {
    // The drop point is turned into a height within the pane area: with the inside at 0 and a box
    // 7 high, a drop at 107 asks for a split at 100. A drop on the box itself does nothing.
    if (point.y >= in.top + RowBoxHeight()) SplitRow((int)point.y - in.top - RowBoxHeight());
    return;
  }
  if (colBox) {
    if (point.x >= in.left + ColumnBoxWidth()) SplitColumn((int)point.x - in.left - ColumnBoxWidth());
    return;
  }
  if (trackCol < 0 && trackRow < 0) return;
  int rows = m_nRows, cols = m_nCols;
  if (trackRow >= 0 && trackRow + 1 < m_nRows) TrackRowSize((int)point.y, trackRow);
  // A row removed by the first half leaves the column as it is.
  if (trackCol >= 0 && trackCol + 1 < m_nCols && rows == m_nRows) TrackColumnSize((int)point.x, trackCol);
  // When a row or column was deleted, DeleteRow or DeleteColumn has already redone the layout.
  if (rows == m_nRows && cols == m_nCols) RecalcLayout();
}

// Left edge of the column itself, so the gap after each earlier column counts: widths 100 and 80
// with a gap of 6 put column 2 at 192.
int CSplitterWnd::ColumnStart(int col) const {
  CRect in;
  GetInsideRect(in);
  int start = in.left + ColumnBoxWidth();
  for (int c = 0; c < col && c < m_nCols; ++c) start += m_cols[(size_t)c].nCurSize + m_cxSplitterGap;
  return start;
}

int CSplitterWnd::RowStart(int row) const {
  CRect in;
  GetInsideRect(in);
  int start = in.top + RowBoxHeight();
  for (int r = 0; r < row && r < m_nRows; ++r) start += m_rows[(size_t)r].nCurSize + m_cySplitterGap;
  return start;
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
  if (col < 0 || col + 1 >= m_nCols) return;
  const int start = ColumnStart(col);
  // The pane before the bar ends where the bar was dropped; in a dynamic splitter a pane
  // dragged below its minimum goes away with its column.
  int before = std::max(0, x - start);
  // The two neighbours share their present width: 100 and 200 with a drop at 130 from the start
  // leave 130 before the bar and 170 after it.
  int after = m_cols[(size_t)col].nCurSize + m_cols[(size_t)col + 1].nCurSize - before;
  if (before < m_cols[(size_t)col].nMinSize || (m_bDynamic && before < 1)) {
    if (m_bDynamic) {
      DeleteColumn(col);
      return;
    }
    // A static splitter cannot lose a column, so one dragged below its minimum collapses to 0 and
    // stays in the grid.
    before = 0;
  }
  if (m_bDynamic && after < std::max(m_cols[(size_t)col + 1].nMinSize, 1)) {
    DeleteColumn(col + 1);
    return;
  }
  // Only the column before the bar gets a new ideal size. Columns after it keep theirs, and Layout
  // gives what is left to the last one.
  m_cols[(size_t)col].nIdealSize = before;
}

// Follows the rules of TrackColumnSize for heights, deleting the row above or below the bar when a
// dynamic splitter leaves it too little room.
void CSplitterWnd::TrackRowSize(int y, int row) {
  if (row < 0 || row + 1 >= m_nRows) return;
  const int start = RowStart(row);
  int before = std::max(0, y - start);
  int after = m_rows[(size_t)row].nCurSize + m_rows[(size_t)row + 1].nCurSize - before;
  if (before < m_rows[(size_t)row].nMinSize || (m_bDynamic && before < 1)) {
    if (m_bDynamic) {
      DeleteRow(row);
      return;
    }
    before = 0;
  }
  if (m_bDynamic && after < std::max(m_rows[(size_t)row + 1].nMinSize, 1)) {
    DeleteRow(row + 1);
    return;
  }
  m_rows[(size_t)row].nIdealSize = before;
}

// Starts a move by keyboard on the first crossing when there are bars both ways, otherwise on the
// first bar. With a single pane, or a drag already running, it returns FALSE.
BOOL CSplitterWnd::DoKeyboardSplit() {
  if (!m_hWnd || m_bTracking) return FALSE;
  int ht = m_nRows > 1 && m_nCols > 1 ? (int)splitterIntersection1
           : m_nCols > 1             ? (int)vSplitterBar1
           : m_nRows > 1             ? (int)hSplitterBar1
                                     : (int)noHit;
  if (ht == noHit) return FALSE;
  StartTracking(ht);
  m_bKeyboardTracking = TRUE;
  // The tracker starts in the middle of the bar it moves.
  m_ptTrack = m_rectTracker.CenterPoint();
  // OnKeyDown needs the focus here, otherwise the arrow keys would go on to the pane that had it.
  SetFocus();
  return TRUE;
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT, UINT) {
  if (!m_bTracking) {
    Default();
    return;
  }
  // Arrow keys move by 8 pixels, or by 1 with Ctrl held for fine placing.
  const int step = ::GetKeyState(VK_CONTROL) < 0 ? 1 : 8;
  CRect in;
  GetInsideRect(in);
  switch (nChar) {
    case VK_RETURN:
      StopTracking(TRUE);
      return;
    case VK_ESCAPE:
      StopTracking(FALSE);
      return;
    case VK_LEFT:
      // Held within the inside rectangle, and ignored when the tracked bar does not move on this
      // axis.
      if (m_trackCol >= 0) m_ptTrack.x = std::max<LONG>(in.left, m_ptTrack.x - step);
      break;
    case VK_RIGHT:
      if (m_trackCol >= 0) m_ptTrack.x = std::min<LONG>(in.right, m_ptTrack.x + step);
      break;
    case VK_UP:
      if (m_trackRow >= 0) m_ptTrack.y = std::max<LONG>(in.top, m_ptTrack.y - step);
      break;
    case VK_DOWN:
      if (m_trackRow >= 0) m_ptTrack.y = std::min<LONG>(in.bottom, m_ptTrack.y + step);
      break;
    default:
      Default();
      return;
  }
  CRect rc;
  GetHitRect(m_htTrack, rc);
  // The keyboard point is the middle of the bar, so half the bar's width is taken off to place the
  // tracker's left edge.
  if (m_trackCol >= 0) rc.OffsetRect(m_ptTrack.x - rc.left - rc.Width() / 2, 0);
  if (m_trackRow >= 0) rc.OffsetRect(0, m_ptTrack.y - rc.top - rc.Height() / 2);
  m_rectTracker = rc;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Over a pane pWnd is not this window, so the pane's own cursor is left to the base handling.
  if (nHitTest == HTCLIENT && pWnd == this) {
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int ht = HitTest(pt);
    // Relies on the crossing codes being the highest ones HitTest returns.
    bool both = ht >= splitterIntersection1;
    bool col = ht == hSplitterBox || (ht >= vSplitterBar1 && ht <= vSplitterBar15);
    bool row = ht == vSplitterBox || (ht >= hSplitterBar1 && ht <= hSplitterBar15);
    if (both || col || row) {
      ::SetCursor(::LoadCursorA(nullptr, both ? IDC_SIZEALL : col ? IDC_SIZEWE : IDC_SIZENS));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
  // Without a device context the call is a request to repaint later: the area is invalidated,
  // leaving the panes out.
  if (!pDC) {
    ::RedrawWindow(m_hWnd, &rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    return;
  }
  if (nType == splitBorder) {
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  if (m_cxBorder > 0 || m_cyBorder > 0) OnDrawSplitter(&dc, splitBorder, rc);
  CRect part;
  if (RowBoxHeight() > 0) {
    GetHitRect(vSplitterBox, part);
    OnDrawSplitter(&dc, splitBox, part);
  }
  if (ColumnBoxWidth() > 0) {
    GetHitRect(hSplitterBox, part);
    OnDrawSplitter(&dc, splitBox, part);
  }
  for (int c = 0; c + 1 < m_nCols; ++c) {
    GetHitRect(vSplitterBar1 + c, part);
    OnDrawSplitter(&dc, splitBar, part);
  }
  for (int r = 0; r + 1 < m_nRows; ++r) {
    GetHitRect(hSplitterBar1 + r, part);
    OnDrawSplitter(&dc, splitBar, part);
  }
  // Crossings are drawn after the bars, so they end up on top where two bars meet.
  for (int r = 0; r + 1 < m_nRows; ++r)
    for (int c = 0; c + 1 < m_nCols; ++c) {
      GetHitRect(splitterIntersection1 + r * 15 + c, part);
      OnDrawSplitter(&dc, splitIntersection, part);
    }
}

// The focused window counts only if it is itself a pane. When the focus is elsewhere, such as in a
// control inside a pane, the frame's active view is used if it belongs to this splitter. With
// neither, the result is null and the outputs stay untouched.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CWnd* focus = CWnd::GetFocus();
  CWnd* pane = nullptr;
  if (focus && IsChildPane(focus, pRow, pCol)) pane = focus;
  if (!pane) {
    CFrameWnd* f = GetParentFrame();
    CView* v = f ? f->GetActiveView() : nullptr;
    if (v && IsChildPane(v, pRow, pCol)) pane = v;
  }
  return pane;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  // A given window takes precedence; row and col are then not used.
  CWnd* pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane) return;
  if (auto* v = dynamic_cast<CView*>(pane))
    if (CFrameWnd* f = GetParentFrame()) f->SetActiveView(v);
  pane->SetFocus();
}
