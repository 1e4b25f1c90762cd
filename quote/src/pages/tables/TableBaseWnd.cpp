// The least report window a grid scrolls through.
#include "pages/tables/TableBaseWnd.h"

#include "ZetScrollBar.h"
#include "tables/quote/KqGridTable.h"

IMPLEMENT_DYNAMIC(CTableBaseWnd, CWnd)

CZetScrollBar* CTableBaseWnd::AttachScrollBar(int nBar, CWnd* pGrid) {
  CZetScrollBar* pBar = nBar == 1 ? m_pVertBar : nBar == 0 ? m_pHorzBar : nullptr;
  if (pBar && pGrid) {
    pBar->SetOwner(pGrid);
    pBar->SetOnerWnd(pGrid->GetSafeHwnd());
  }
  return pBar;
}

int CTableBaseWnd::GetDataAtPoint(UINT nFlags, CPoint point, void* pRecord) {
  auto* table = dynamic_cast<CKqGridTable*>(GetGrid());
  if (!table || !::IsWindow(table->GetSafeHwnd()) || !::IsWindow(m_hWnd)) return 0;
  ::MapWindowPoints(m_hWnd, table->GetSafeHwnd(), &point, 1);
  return table->GetStockPriceAt((int)nFlags, point, pRecord);
}
