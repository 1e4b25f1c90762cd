// The pane-hiding splitter's windows: panes by position, creation of the split and of
// nested splitters, alternative windows per pane, and the notification passed to panes.
#include <SysbenchMessages.h>

#include "pages/splitpane/STSplitterWnd.h"

// Decides which window stands in each pane, through the control ID that GetPane looks up for a row
// and column. AttachPaneWnd gives a window that ID and DetachPaneWnd takes it away; AddPaneView
// and SwitchPaneView detach the present window before they attach another. A detached window is
// hidden, not destroyed, so it can return later. Child splitters are remembered together with
// their window handles, because they delete themselves when their window goes.
CWnd* ST_SplitterWnd::GetPaneChecked(int nRow, int nCol) {
  if (nRow < 0 || nCol < 0 || nRow >= m_nRows || nCol >= m_nCols) return nullptr;
  return GetPane(nRow, nCol);
}

void ST_SplitterWnd::AttachPaneWnd(int nRow, int nCol, CWnd* pWnd) {
  if (!pWnd || !::IsWindow(pWnd->m_hWnd)) return;
  pWnd->SetDlgCtrlID(IdFromRowCol(nRow, nCol));
  pWnd->ShowWindow(SW_SHOW);
}

void ST_SplitterWnd::DetachPaneWnd(int nRow, int nCol) {
  CWnd* pane = GetPane(nRow, nCol);
  if (!pane) return;
  pane->SetDlgCtrlID(0);
  pane->ShowWindow(SW_HIDE);
}

BOOL ST_SplitterWnd::CreateSplit(CWnd* pParent, CRuntimeClass* pView0, CRuntimeClass* pView1,
                                 CCreateContext* pContext, BOOL bSideBySide, UINT nParentId) {
  // Set before any window exists, because the layout and the pane positions depend on the
  // direction.
  m_bSideBySide = bSideBySide;
  const int rows = bSideBySide ? 1 : 2, cols = bSideBySide ? 2 : 1;
  if (!CreateStatic(pParent, rows, cols, WS_CHILD | WS_VISIBLE | WS_BORDER, nParentId)) return FALSE;
  if (pView0) CreateView(0, 0, pView0, CSize(100, 100), pContext);
  if (pView1) CreateView(bSideBySide ? 0 : 1, bSideBySide ? 1 : 0, pView1, CSize(100, 100), pContext);
  return TRUE;
}

ST_SplitterWnd* ST_SplitterWnd::CreateChildSplitter(int nIndex, CRuntimeClass* pView0, CRuntimeClass* pView1,
                                                    CCreateContext* pContext, BOOL bSideBySide) {
  if (nIndex < 0 || nIndex > 1 || !m_hWnd) return nullptr;
  int row = 0, col = 0;
  PanePosition(nIndex, row, col);
  auto* child = new ST_SplitterWnd(m_nId + 1, bSideBySide);
  // The child is created with the pane's own control ID, which makes it the window GetPane finds
  // there.
  if (!child->CreateSplit(this, pView0, pView1, pContext, bSideBySide, (UINT)IdFromRowCol(row, col))) {
    delete child;
    return nullptr;
  }
  // Set only after creation succeeded: until then this method owns the child and deletes it on
  // failure. From here on the caller must not delete it.
  child->m_bDeleteWithWindow = true;
  m_pChildSplitter[nIndex] = child;
  m_hChildSplitter[nIndex] = child->m_hWnd;
  return child;
}

// A live handle alone proves nothing, as the platform can reuse it for another window; it must
// also still map to the remembered object.
ST_SplitterWnd* ST_SplitterWnd::GetChildSplitter(int nIndex) {
  if (nIndex < 0 || nIndex > 1 || !m_pChildSplitter[nIndex]) return nullptr;
  // A child whose window went has deleted itself: its pointer is dropped, never used.
  if (!::IsWindow(m_hChildSplitter[nIndex]) ||
      CWnd::FromHandlePermanent(m_hChildSplitter[nIndex]) != m_pChildSplitter[nIndex]) {
    m_pChildSplitter[nIndex] = nullptr;
    m_hChildSplitter[nIndex] = nullptr;
    return nullptr;
  }
  return m_pChildSplitter[nIndex];
}

int ST_SplitterWnd::AddPaneView(int nIndex, CRuntimeClass* pViewClass, CCreateContext* pContext) {
  if (nIndex < 0 || nIndex > 1 || !m_hWnd) return -1;
  int row = 0, col = 0;
  PanePosition(nIndex, row, col);
  CWnd* former = GetPane(row, col);
  // The pane's ID has to be free first, since the framework's CreateView refuses a place that
  // already holds a window.
  DetachPaneWnd(row, col);
  if (!CreateView(row, col, pViewClass, CSize(10, 10), pContext)) {
    // The window that was there stays the pane.
    if (former) AttachPaneWnd(row, col, former);
    return -1;
  }
  CWnd* view = GetPane(row, col);
  int index = (int)m_paneViews[nIndex].Add(view);
  m_nCurrentPaneView[nIndex] = index;
  AttachPaneWnd(row, col, view);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  return index;
}

void ST_SplitterWnd::SwitchPaneView(int nIndex, int nWhich) {
  if (nIndex < 0 || nIndex > 1) return;
  CArray<CWnd*, CWnd*>& views = m_paneViews[nIndex];
  if (nWhich == -1) {
    // With three views and the last one current, 2 + 1 reaches the count and wraps to 0. An empty
    // list also gives 0, which the range check below rejects.
    nWhich = m_nCurrentPaneView[nIndex] + 1;
    if (nWhich >= views.GetSize()) nWhich = 0;
  }
  if (nWhich < 0 || nWhich >= views.GetSize()) return;
  int row = 0, col = 0;
  if (!IsPaneHidden(0)) PanePosition(nIndex, row, col);
  DetachPaneWnd(row, col);
  AttachPaneWnd(row, col, views[nWhich]);
  m_nCurrentPaneView[nIndex] = nWhich;
  RecalcLayout();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

int ST_SplitterWnd::GetPaneViewCount(int nIndex) const {
  return nIndex == 0 || nIndex == 1 ? (int)m_paneViews[nIndex].GetSize() : 0;
}

int ST_SplitterWnd::GetCurrentPaneView(int nIndex) const {
  return nIndex == 0 || nIndex == 1 ? m_nCurrentPaneView[nIndex] : -1;
}

// Sends rather than posts, so each pane has handled the message before the next one gets it. Views
// set aside by DetachPaneWnd no longer carry a pane ID and receive nothing.
LRESULT ST_SplitterWnd::OnNotifyMessage(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0 || m_nRows <= 0) return 0;
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c)
      if (CWnd* pane = GetPane(r, c); pane && ::IsWindow(pane->m_hWnd))
        pane->SendMessage(g_nNotifyMessage, wParam, lParam);
  return 0;
}
