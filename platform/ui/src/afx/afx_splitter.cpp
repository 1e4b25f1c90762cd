// Splitters: pane layout from row and column info, bars dragged with the mouse; dynamic
// splitters add and remove rows and columns of views made from their creation context.
#include "afx/afxwin_ui.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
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
  if (!pParentWnd || !pContext || !pContext->m_pNewViewClass || nMaxRows < 1 || nMaxCols < 1 || nMaxRows > 16 ||
      nMaxCols > 16 || m_hWnd)
    return FALSE;
  m_bDynamic = TRUE;
  m_nMaxRows = nMaxRows;
  m_nMaxCols = nMaxCols;
  m_nRows = m_nCols = 1;
  m_rows.assign(1, Info{0, std::max(0, (int)sizeMin.cy), 0});
  m_cols.assign(1, Info{0, std::max(0, (int)sizeMin.cx), 0});
  m_pDynamicViewClass = pContext->m_pNewViewClass;
  m_dynamicContext = *pContext;
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  CRect rc;
  pParentWnd->GetClientRect(&rc);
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

BOOL CSplitterWnd::SplitRow(int cyBefore) {
  if (!m_bDynamic || !m_hWnd || m_nRows >= m_nMaxRows) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  int minimum = m_rows[0].minimum;
  int rest = rc.Height() - cyBefore - m_cySplitter;
  if (cyBefore < std::max(minimum, 1) || rest < std::max(minimum, 1)) return FALSE;
  int row = m_nRows;
  m_rows[(size_t)row - 1].ideal = cyBefore;
  m_rows.push_back(Info{0, minimum, 0});
  ++m_nRows;
  for (int c = 0; c < m_nCols; ++c) {
    if (!CreatePaneView(row, c, GetPane(row - 1, c))) {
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

BOOL CSplitterWnd::SplitColumn(int cxBefore) {
  if (!m_bDynamic || !m_hWnd || m_nCols >= m_nMaxCols) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  int minimum = m_cols[0].minimum;
  int rest = rc.Width() - cxBefore - m_cxSplitter;
  if (cxBefore < std::max(minimum, 1) || rest < std::max(minimum, 1)) return FALSE;
  int col = m_nCols;
  m_cols[(size_t)col - 1].ideal = cxBefore;
  m_cols.push_back(Info{0, minimum, 0});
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

void CSplitterWnd::DeleteRow(int rowDelete) {
  if (!m_bDynamic || rowDelete < 0 || rowDelete >= m_nRows || m_nRows <= 1) return;
  for (int c = 0; c < m_nCols; ++c) DeleteView(rowDelete, c);
  for (int r = rowDelete + 1; r < m_nRows; ++r) RenumberPanes(r, r - 1, -1, -1);
  m_rows.erase(m_rows.begin() + rowDelete);
  --m_nRows;
  // The row that takes the room keeps no ideal size of its own.
  if (m_nRows == 1) m_rows[0].ideal = 0;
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
  if (m_nCols == 1) m_cols[0].ideal = 0;
  CFrameWnd* frame = GetParentFrame();
  if (frame && !frame->GetActiveView())
    if (auto* v = dynamic_cast<CView*>(GetPane(0, std::min(colDelete, m_nCols - 1)))) frame->SetActiveView(v);
  RecalcLayout();
}

bool CSplitterWnd::HitRowSplitBox(CPoint pt) const { return RowBoxHeight() > 0 && pt.y >= 0 && pt.y < RowBoxHeight(); }
bool CSplitterWnd::HitColumnSplitBox(CPoint pt) const {
  return ColumnBoxWidth() > 0 && pt.x >= 0 && pt.x < ColumnBoxWidth() && pt.y >= RowBoxHeight();
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col)) return FALSE;
  auto* wnd = dynamic_cast<CWnd*>(pViewClass->CreateObject());
  if (!wnd) return FALSE;
  m_rows[(size_t)row].ideal = sizeInit.cy;
  m_cols[(size_t)col].ideal = sizeInit.cx;
  CCreateContext ctx;
  if (pContext) ctx = *pContext;
  if (!wnd->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, CRect(0, 0, 0, 0), this,
                   (UINT)IdFromRowCol(row, col), &ctx)) {
    return FALSE;  // the view frees itself
  }
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  if (row < 0 || row >= m_nRows) return;
  cyCur = m_rows[(size_t)row].current;
  cyMin = m_rows[(size_t)row].minimum;
}
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nRows) return;
  m_rows[(size_t)row].ideal = std::max(0, cyIdeal);
  m_rows[(size_t)row].minimum = std::max(0, cyMin);
}
void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  if (col < 0 || col >= m_nCols) return;
  cxCur = m_cols[(size_t)col].current;
  cxMin = m_cols[(size_t)col].minimum;
}
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nCols) return;
  m_cols[(size_t)col].ideal = std::max(0, cxIdeal);
  m_cols[(size_t)col].minimum = std::max(0, cxMin);
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (!m_hWnd) return nullptr;
  return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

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
    int size = last ? left : std::min(in.ideal, std::max(0, left - bar));
    if (size < in.minimum) size = 0;
    in.current = std::max(0, size);
    left -= in.current + (last ? 0 : bar);
    if (left < 0) left = 0;
  }
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  Layout(m_cols, rc.Width() - ColumnBoxWidth(), m_cxSplitter);
  Layout(m_rows, rc.Height() - RowBoxHeight(), m_cySplitter);
  int y = RowBoxHeight();
  for (int r = 0; r < m_nRows; ++r) {
    int x = ColumnBoxWidth();
    for (int c = 0; c < m_nCols; ++c) {
      if (CWnd* pane = GetPane(r, c)) {
        int w = m_cols[(size_t)c].current, h = m_rows[(size_t)r].current;
        pane->MoveWindow(x, y, w, h, TRUE);
        pane->ShowWindow(w > 0 && h > 0 ? SW_SHOWNA : SW_HIDE);
      }
      x += m_cols[(size_t)c].current + m_cxSplitter;
    }
    y += m_rows[(size_t)r].current + m_cySplitter;
  }
  Invalidate();
}

void CSplitterWnd::OnSize(UINT nType, int, int) {
  Default();
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

int CSplitterWnd::HitColumnBar(CPoint pt) const {
  int x = ColumnBoxWidth();
  for (int c = 0; c + 1 < m_nCols; ++c) {
    x += m_cols[(size_t)c].current;
    if (pt.x >= x && pt.x < x + m_cxSplitter) return c;
    x += m_cxSplitter;
  }
  return -1;
}

int CSplitterWnd::HitRowBar(CPoint pt) const {
  int y = RowBoxHeight();
  for (int r = 0; r + 1 < m_nRows; ++r) {
    y += m_rows[(size_t)r].current;
    if (pt.y >= y && pt.y < y + m_cySplitter) return r;
    y += m_cySplitter;
  }
  return -1;
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  m_trackRowBox = HitRowSplitBox(point);
  m_trackColBox = !m_trackRowBox && HitColumnSplitBox(point);
  m_trackCol = m_trackRowBox || m_trackColBox ? -1 : HitColumnBar(point);
  m_trackRow = m_trackRowBox || m_trackColBox ? -1 : HitRowBar(point);
  if (m_trackCol >= 0 || m_trackRow >= 0 || m_trackRowBox || m_trackColBox) SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint) {}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point) {
  bool rowBox = m_trackRowBox, colBox = m_trackColBox;
  int trackCol = m_trackCol, trackRow = m_trackRow;
  m_trackRowBox = m_trackColBox = false;
  m_trackCol = m_trackRow = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  // A split box dropped inside the panes splits there.
  if (rowBox) {
    if (point.y >= RowBoxHeight()) SplitRow((int)point.y - RowBoxHeight());
    return;
  }
  if (colBox) {
    if (point.x >= ColumnBoxWidth()) SplitColumn((int)point.x - ColumnBoxWidth());
    return;
  }
  if (trackCol < 0 && trackRow < 0) return;
  CRect rc;
  GetClientRect(&rc);
  // The pane before the bar ends where the bar was dropped; in a dynamic splitter a pane
  // dragged below its minimum goes away with its row or column.
  if (trackCol >= 0) {
    int start = ColumnBoxWidth();
    for (int c = 0; c < trackCol; ++c) start += m_cols[(size_t)c].current + m_cxSplitter;
    int before = std::max(0, (int)point.x - start);
    int after = m_cols[(size_t)trackCol].current + m_cols[(size_t)trackCol + 1].current - before;
    if (m_bDynamic && (before < std::max(m_cols[(size_t)trackCol].minimum, 1))) {
      DeleteColumn(trackCol);
      return;
    }
    if (m_bDynamic && after < std::max(m_cols[(size_t)trackCol + 1].minimum, 1)) {
      DeleteColumn(trackCol + 1);
      return;
    }
    m_cols[(size_t)trackCol].ideal = before;
  }
  if (trackRow >= 0) {
    int start = RowBoxHeight();
    for (int r = 0; r < trackRow; ++r) start += m_rows[(size_t)r].current + m_cySplitter;
    int before = std::max(0, (int)point.y - start);
    int after = m_rows[(size_t)trackRow].current + m_rows[(size_t)trackRow + 1].current - before;
    if (m_bDynamic && before < std::max(m_rows[(size_t)trackRow].minimum, 1)) {
      DeleteRow(trackRow);
      return;
    }
    if (m_bDynamic && after < std::max(m_rows[(size_t)trackRow + 1].minimum, 1)) {
      DeleteRow(trackRow + 1);
      return;
    }
    m_rows[(size_t)trackRow].ideal = before;
  }
  RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCLIENT && pWnd == this) {
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    bool col = HitColumnBar(pt) >= 0 || HitColumnSplitBox(pt), row = HitRowBar(pt) >= 0 || HitRowSplitBox(pt);
    if (col || row) {
      ::SetCursor(::LoadCursorA(nullptr, col && row ? IDC_SIZEALL : col ? IDC_SIZEWE : IDC_SIZENS));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
}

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
  CWnd* pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane) return;
  if (auto* v = dynamic_cast<CView*>(pane))
    if (CFrameWnd* f = GetParentFrame()) f->SetActiveView(v);
  pane->SetFocus();
}
