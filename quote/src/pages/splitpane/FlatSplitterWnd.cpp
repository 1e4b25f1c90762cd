// The flat splitter's settings and layout. Its border is the framework's 3-D rectangle
// (button shadow at top and left, highlight at bottom and right).
#include "pages/splitpane/FlatSplitterWnd.h"

IMPLEMENT_DYNCREATE(CFlatSplitterWnd, CSplitterWnd)

CFlatSplitterWnd::CFlatSplitterWnd() {
  m_cxSplitter = m_cySplitter = 5;
  m_cxSplitterGap = m_cySplitterGap = 5;
  m_cxBorder = m_cyBorder = 1;
}

CFlatSplitterWnd::~CFlatSplitterWnd() = default;

void CFlatSplitterWnd::RecalcLayout() {
  CSplitterWnd::RecalcLayout();
  if (!m_hWnd) return;
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c) {
      CWnd* pane = GetPane(r, c);
      if (!pane || !::IsWindowVisible(pane->m_hWnd)) continue;
      const bool edged = (pane->GetExStyle() & WS_EX_CLIENTEDGE) != 0 || pane->IsKindOf(RUNTIME_CLASS(CSplitterWnd));
      if (!edged) continue;
      CRect rc;
      pane->GetWindowRect(&rc);
      ScreenToClient(&rc);
      rc.InflateRect(1, 1);
      pane->MoveWindow(&rc, TRUE);
    }
}
