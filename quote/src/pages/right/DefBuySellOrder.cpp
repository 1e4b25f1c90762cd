// The order-book panel: its grid and its request.
#include "pages/right/DefBuySellOrder.h"

#include "CutRBottom.h"
#include "tables/right/GridBuySellOrder.h"

// Builds the order-book grid when the base first gets an instrument, and answers a 40031 request
// record by taking over the record's instrument before the grid composes its request.
IMPLEMENT_DYNCREATE(CDefBuySellOrder, CDefRightBase)

CKqGridTable* CDefBuySellOrder::CreateGrid() {
  auto* grid = new CGridBuySellOrder;
  grid->m_bAutoDelete = FALSE;
  if (!grid->Create(CRect(0, 0, 0, 0), this, kGridId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP)) {
    delete grid;
    return nullptr;
  }
  DealInitDataParam param;
  param.dwFlags = TABLE_SETUP_COLUMNS;
  grid->SetupTable(&param);
  grid->SetFixedColumnCount(0);
  grid->FitColumns();
  return grid;
}

CGridBuySellOrder* CDefBuySellOrder::GetBookGrid() const { return dynamic_cast<CGridBuySellOrder*>(m_pGrid); }

LRESULT CDefBuySellOrder::OnParentMsg(WPARAM wParam, LPARAM lParam) {
  const auto* ask = reinterpret_cast<const RightTabMsgData*>(lParam);
  // SetData comes before AskGrid because it creates the grid; AskGrid answers 0 while there is
  // none.
  if (ask && (UINT)ask->m_nTab == 40031 && ask->m_pStock) SetData(ask->m_pStock);
  return AskGrid(40031, wParam, lParam);
}
