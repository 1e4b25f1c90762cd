// Static splitters: pane layout from row and column info, bars dragged with the mouse.
#include "afx/afxwin_ui.h"

// Divides a window into a fixed grid of panes separated by bars. Each row and column has an ideal
// size, a minimum and a current size; Layout derives the current sizes and RecalcLayout moves the
// pane windows to match. Dropping a bar changes just the ideal size of the pane before it and lays
// out again. CreateStatic must come first, since it sets up the row and column tables that the
// other methods index.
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
  // The limit of 16 matches IsChildPane, which splits a pane's control ID by 16.
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
  m_nRows = nRows;
  m_nCols = nCols;
  // Filled before the window is created, so that a size message during creation finds tables of
  // the right length.
  m_rows.assign((size_t)nRows, Info{});
  m_cols.assign((size_t)nCols, Info{});
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  CRect rc;
  pParentWnd->GetClientRect(&rc);
  return CWnd::CreateEx(0, cls, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rc, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col)) return FALSE;
  auto* wnd = dynamic_cast<CWnd*>(pViewClass->CreateObject());
  if (!wnd) return FALSE;
  // The size belongs to the whole row and column, so the last view created in a row decides its
  // height.
  m_rows[(size_t)row].ideal = sizeInit.cy;
  m_cols[(size_t)col].ideal = sizeInit.cx;
  CCreateContext ctx;
  if (pContext) ctx = *pContext;
  // Created with an empty rectangle; the pane gets its real place from RecalcLayout.
  if (!wnd->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, CRect(0, 0, 0, 0), this,
                   (UINT)IdFromRowCol(row, col), &ctx)) {
    return FALSE;  // the view frees itself
  }
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  // A bad index leaves the caller's variables untouched.
  if (row < 0 || row >= m_nRows) return;
  cyCur = m_rows[(size_t)row].current;
  cyMin = m_rows[(size_t)row].minimum;
}
// Stores the sizes only; the panes do not move until RecalcLayout runs.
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
  // Row 1, column 2 has the offset 1 * 16 + 2 = 18, which splits back into 18 / 16 = 1 and 18 % 16
  // = 2.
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
    // With a total of 300, a bar of 5 and ideals of 100, the first pane gets 100 and the last 300
    // - 100 - 5 = 195. With a total of 60, ideals of 50 and minimums of 30, the first gets 50, and
    // the 5 left for the last are below its minimum, so it gets 0.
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
  Layout(m_cols, rc.Width(), m_cxSplitter);
  Layout(m_rows, rc.Height(), m_cySplitter);
  int y = 0;
  for (int r = 0; r < m_nRows; ++r) {
    int x = 0;
    for (int c = 0; c < m_nCols; ++c) {
      // A cell without a pane is skipped but keeps its space, so the other panes stay on the grid.
      if (CWnd* pane = GetPane(r, c)) {
        int w = m_cols[(size_t)c].current, h = m_rows[(size_t)r].current;
        pane->MoveWindow(x, y, w, h, TRUE);
        // Hides collapsed panes, and shows them again without activation once there is room.
        pane->ShowWindow(w > 0 && h > 0 ? SW_SHOWNA : SW_HIDE);
      }
      x += m_cols[(size_t)c].current + m_cxSplitter;
    }
    y += m_rows[(size_t)r].current + m_cySplitter;
  }
  // Moved panes uncover old bar positions, which need repainting.
  Invalidate();
}

void CSplitterWnd::OnSize(UINT nType, int, int) {
  Default();
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

int CSplitterWnd::HitColumnBar(CPoint pt) const {
  int x = 0;
  // The last column has no bar after it. With a first column of 100 and a bar of 5, x from 100 to
  // 104 hits bar 0 and the next column starts at 105.
  for (int c = 0; c + 1 < m_nCols; ++c) {
    x += m_cols[(size_t)c].current;
    if (pt.x >= x && pt.x < x + m_cxSplitter) return c;
    x += m_cxSplitter;
  }
  return -1;
}

int CSplitterWnd::HitRowBar(CPoint pt) const {
  int y = 0;
  for (int r = 0; r + 1 < m_nRows; ++r) {
    y += m_rows[(size_t)r].current;
    if (pt.y >= y && pt.y < y + m_cySplitter) return r;
    y += m_cySplitter;
  }
  return -1;
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  m_trackCol = HitColumnBar(point);
  m_trackRow = HitRowBar(point);
  // Both indexes are set where two bars cross, so one drag can move both. Capture brings the
  // button release here even when it happens outside the window.
  if (m_trackCol >= 0 || m_trackRow >= 0) SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint) {}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point) {
  if (m_trackCol < 0 && m_trackRow < 0) return;
  // The pane before the bar ends where the bar was dropped.
  if (m_trackCol >= 0) {
    int start = 0;
    // Finds the left edge of the pane being resized. With column 0 at 100 and a bar of 5, column 1
    // starts at 105, so a drop at x = 180 makes its ideal width 75. A drop left of that edge gives
    // 0.
    for (int c = 0; c < m_trackCol; ++c) start += m_cols[(size_t)c].current + m_cxSplitter;
    m_cols[(size_t)m_trackCol].ideal = std::max(0, (int)point.x - start);
  }
  if (m_trackRow >= 0) {
    int start = 0;
    for (int r = 0; r < m_trackRow; ++r) start += m_rows[(size_t)r].current + m_cySplitter;
    m_rows[(size_t)m_trackRow].ideal = std::max(0, (int)point.y - start);
  }
  m_trackCol = m_trackRow = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Panes pass this message up to their parent, so the test on pWnd leaves their cursors alone.
  if (nHitTest == HTCLIENT && pWnd == this) {
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    bool col = HitColumnBar(pt) >= 0, row = HitRowBar(pt) >= 0;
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
  // Panes are clipped out by WS_CLIPCHILDREN, so the fill shows in the bars and empty cells.
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CWnd* focus = CWnd::GetFocus();
  CWnd* pane = nullptr;
  if (focus && IsChildPane(focus, pRow, pCol)) pane = focus;
  // Focus may be on a control inside a pane, which is not a direct child of the splitter; the
  // frame's active view then decides.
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
  // The frame is told about a view before focus moves, so its active view is already up to date
  // when focus handlers run.
  if (auto* v = dynamic_cast<CView*>(pane))
    if (CFrameWnd* f = GetParentFrame()) f->SetActiveView(v);
  pane->SetFocus();
}
