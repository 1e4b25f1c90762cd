// What the data set asks of its page: taking another set's bars as an answer, and asking
// for its own instrument's bars.
#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "StockManager.h"

void AnalisysObjData::CopyData(AnalisysObjData* other) {
  Free();
  if (other == nullptr || other == this || m_pPage == nullptr) return;
  m_pPage->HandleDayData(this, other->m_pDay, other->m_nDayCount, m_pPage->GetView(), 0, 0);
}

void AnalisysObjData::RequestData(int period, int a, int b) {
  if (m_pPage == nullptr) return;
  m_pPage->m_nRequested = 0;
  // The page keeps the instrument in the request it batches: only the stock table's record
  // outlives the batch.
  auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&m_ciCode, 0));
  if (stock == nullptr) return;
  m_pPage->RequestDayLineData(stock, period, a, b, 0, -1);
}
