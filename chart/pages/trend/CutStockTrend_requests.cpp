// Stand-in for the page's data side (requests, answers, pushes, days): the page sets its
// instrument and axis, asks for nothing and takes no answers until that side lands.
#include <cstring>

#include "CutStockTrend.h"
#include "KqView.h"
#include "StockManager.h"

void CCutStockTrend::RequestData() {}

char* CCutStockTrend::GetRequestData(StockUserInfo*&, int, short& length, int, CArray<StockUserInfo*, StockUserInfo*>*,
                                     CArray<char*, char*>*, CArray<short, short>*) {
  length = 0;
  return nullptr;
}

char* CCutStockTrend::GetETFRequestData(StockUserInfo*, int, short& length, int, ETFDataGroup*) {
  length = 0;
  return nullptr;
}

int CCutStockTrend::SetIndexTrend(const CodeInfo* code) {
  const long type = code != nullptr ? CStockManager::GetPageTypeByCode(code) : 0;
  m_cScaleMode[3] = type == 18 || type == 27 ? 1 : 0;
  return m_cScaleMode[3] ? 777 : 772;
}

void CCutStockTrend::HandleHisTrendData(AnsHisTrend*) {}
void CCutStockTrend::SetHisTrend(StockHistoryTrendHead* head) {
  if (head != nullptr) m_hisHead.m_head = *head;
}
void CCutStockTrend::SwitchPage(const StockUserInfo* stock) { SetStockInfo(stock); }

int CCutStockTrend::SetStockInfo(const StockUserInfo* stock) {
  if (stock == nullptr) return 0;
  SetStock(const_cast<StockUserInfo*>(stock));
  m_fPriceUnit = (float)CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  if (m_fPriceUnit <= 0) m_fPriceUnit = 1000.0f;
  m_nDecimal = CStockManager::GetStockPriceDecimal(stock);
  m_lReference = stock->m_prevClose;
  const int total = CKqBourseInfo::GetBourseTotalTime(stock->m_stockCode.m_marketType);
  m_nDayPoints = total > 0 ? total : 241;
  SetHoriPoints(0, 0, 0, m_nDayPoints);
  m_nValid = 0;
  return 1;
}

void CCutStockTrend::OnUpdateData(void*, CKqView*) {}
void CCutStockTrend::OnHttpUpdateData(void*, CKqView*) {}
int CCutStockTrend::OnUpdateAddStockTu(void*, CKqView*) { return 0; }

long CCutStockTrend::MultiDayMenu(UINT command) {
  if (command == 29851) {
    RemoveStyle(kMultiDay);
    m_nExtraDays = 0;
    return 1;
  }
  if (command < 29930 || command > 29940) return 0;
  RemoveStyle(kTickChart);
  AddStyle(kMultiDay);
  m_nExtraDays = (int)command - 29929;
  return 1;
}
