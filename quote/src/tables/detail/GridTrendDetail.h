// CGridTrendDetail: the tick-by-tick detail of one instrument ("成交明细"): one row per trade
// with time, price, change, buy and sell price and the volume with its direction (futures
// add the open-interest change and the trade's nature). It asks for the day's ticks,
// shows the newest page first and appends the pushed quotes and ticks as they come.
#pragma once

#include <vector>

#include "tables/detail/DetailRecords.h"
#include "tables/detail/GridTableDetailBase.h"

namespace kr::quote::detail {

// The ticks of a 0x0601 answer as the table keeps them: per-trade volumes, the records that
// break the time order or the volume rules dropped. lastMinute is the stock type's last
// minute index (-1 when unknown); lastTotal receives the cumulative volume already taken.
void FoldTickAnswer(const StockTick* records, int count, short marketType, long hand, int lastMinute,
                    std::vector<StockTick>& out, long& lastTotal);

}  // namespace kr::quote::detail

class CGridTrendDetail : public CGridTableDetailBase {
  DECLARE_DYNCREATE(CGridTrendDetail)

 public:
  using StockTick = kr::quote::detail::StockTick;

  explicit CGridTrendDetail(void* pHostWnd = nullptr);
  ~CGridTrendDetail() override;

  // ==== operations replaced or added, in slot order =========================================
  CString GetTableName() override;
  void RequestData(int nValue1, int nValue2, int nValue3, int nValue4) override;
  void OnRecordsLoaded() override;
  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  void OnColumnsChanged(CString strColumnSet) override;
  void SetPageInfo(const PageViewInfo* pPage) override;
  int FillRow(int nRow, int nRecord, CKqChildFrame* pFrame, long lUnit, int nDecimals, long lPrevClose) override;
  void SortRecords(WORD nColumnID) override;
  virtual void FreeRecords();
  virtual double GetSortValue(const void* pRecord, const void* pPrevious, WORD nColumnID);

  // The held ticks as a pushed quote or a pushed block adds them (exposed for the tests).
  void AppendQuote(const char* pRecord);
  void AppendTicks(const StockTick* pTicks, int nCount);
  int GetTickCount() const { return (int)m_ayTick.GetSize(); }
  const StockTick* GetTick(int i) const { return i >= 0 && i < m_ayTick.GetSize() ? (StockTick*)m_ayTick[i] : nullptr; }

  // The records in display order: ticks here, order-book snapshots in the order-book table.
  CArray<void*, void*> m_ayTick;
  long m_lHand = 0;
  long m_lLastTotalVolume = 0;

 protected:
  void TakeAnswer(const char* pData, int nReceived);
  // Sorts the records by GetSortValue and shows the page again.
  void SortHeldRecords(WORD nColumnID);
  DECLARE_MESSAGE_MAP()
};
