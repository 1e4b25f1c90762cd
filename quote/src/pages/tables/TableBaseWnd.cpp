// The least report window a grid scrolls through.
#include "pages/tables/TableBaseWnd.h"

#include "ZetScrollBar.h"

IMPLEMENT_DYNAMIC(CTableBaseWnd, CWnd)

CZetScrollBar* CTableBaseWnd::AttachScrollBar(int nBar, CWnd* pGrid) {
  CZetScrollBar* pBar = nBar == 1 ? m_pVertBar : nBar == 0 ? m_pHorzBar : nullptr;
  if (pBar && pGrid) {
    pBar->SetOwner(pGrid);
    pBar->SetOnerWnd(pGrid->GetSafeHwnd());
  }
  return pBar;
}
