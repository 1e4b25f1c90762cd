// The report pages' quote-list grid, as the quote table stands for it.
#include "tables/quote/GridTableReport.h"

#include "KqBourseInfo.h"
#include "KqTools.h"
#include "MarketRecords.h"

IMPLEMENT_DYNCREATE(CGridTableReport, CKqGridTable)

namespace {

// Page categories of the page options.
constexpr int kCategoryMask = 0x0F00;
constexpr int kMarket = 0x100;
constexpr int kSystemBlock = 0x200;
constexpr int kOwnBlock = 0x300;
constexpr int kEverything = 0x500;

// The stocks of one market type: a whole exchange for a type without its low byte.
void AddMarket(short market, CKqGridTable::StockList& out) {
  CKqBourseInfo* exchange = CKqBourseInfo::GetMarketByID((short)(market & 0xFF00));
  for (int i = 0; exchange && i < exchange->GetStockCount(); ++i) {
    auto* stock = const_cast<StockUserInfo*>(exchange->GetAt(i));
    if (stock && ((market & 0x00FF) == 0 || stock->m_stockCode.m_marketType == market)) out.Add(stock);
  }
}

// 序, 代码, 名称 and the price, change and volume figures (the catalogue's ids).
constexpr WORD kDefaultColumns[] = {10073, 10058, 10047, 10049, 10057, 10048, 10050, 10051, 10053, 10054};

}  // namespace

int CGridTableReport::SetupTable(DealInitDataParam* pParam) {
  if (pParam && (pParam->dwFlags & TABLE_SETUP_COLUMNS) && m_ayColumn.GetSize() == 0)
    for (WORD id : kDefaultColumns) AddColumn(id);
  return CKqGridTable::SetupTable(pParam);
}

void CGridTableReport::RefreshPage(int, int) {
  if (GetSafeHwnd() == nullptr) return;
  if (IsLocalSortStale())
    RequestDataOnly(m_nSortColumn, -1, TRUE);
  else
    RequestData(-1, -1, 1, 0);
}

void CGridTableReport::FillRows(int nRows, BOOL bFromStart) {
  CKqGridTable::FillRows(nRows, bFromStart);
  if (!bFromStart) RefreshPage(0, 0);
}

void CGridTableReport::CollectPageStocks(const PageViewInfo& page, StockList& out) {
  const int category = page.m_nOptions & kCategoryMask;
  if (category == kSystemBlock || category == kOwnBlock) {
    CKqTools::ReadBlock(&out, page.GetBlockName());
    return;
  }
  if (category != kMarket && category != kEverything) return;
  if (page.m_nMarket != 0) {
    AddMarket(page.m_nMarket, out);
    return;
  }
  bool listed = false;
  for (short market : page.m_nMarketTypes) {
    if (market <= 0) break;
    AddMarket(market, out);
    listed = true;
  }
  // Every instrument: the A shares of both exchanges.
  if (!listed && category == kEverything)
    for (short market : {(short)0x1101, (short)0x1201}) AddMarket(market, out);
}

BOOL CGridTableReport::SetPage(const PageViewInfo* pPage, int nFlag) {
  if (pPage == nullptr) return FALSE;
  SetPageInfo(pPage);
  StockList stocks;
  CollectPageStocks(*pPage, stocks);
  ClearStocks();
  ResetRows(0);
  if (stocks.GetSize() > 0) SetStocks(&stocks, (int)stocks.GetSize());
  DealInitDataParam rows;
  rows.dwFlags = TABLE_SETUP_STOCK_ROWS;
  SetupTable(&rows);
  if (nFlag && GetSafeHwnd()) RequestData(0, 0, 0, 0);
  return TRUE;
}
