// CGridMajorIndexDetail: an index's minute detail: one row per minute (or per five minutes
// on the five-minute page, type 103) with the value, its change, the rising and falling
// stocks and the amount and volume of the day and of the interval. Asks for the day's
// minutes and adds a row for the first push of every new minute.
#pragma once

#include <vector>

#include "tables/detail/DetailRecords.h"
#include "tables/detail/GridTableDetailBase.h"

class CGridMajorIndexDetail : public CGridTableDetailBase {
  DECLARE_DYNCREATE(CGridMajorIndexDetail)

 public:
#pragma pack(push, 1)
  struct StockNewTolRiseDataEx {
    int32_t lValue;
    uint32_t lTotalVolume;
    float fTotalAmount;
    int16_t nRiseCount;
    int16_t nFallCount;
    uint16_t nTime;
    uint32_t lVolume;
    float fAmount;
  };
#pragma pack(pop)
  static_assert(sizeof(StockNewTolRiseDataEx) == 26);
  static constexpr int kFiveMinutePage = 103;

  explicit CGridMajorIndexDetail(void* pHostWnd = nullptr);
  ~CGridMajorIndexDetail() override;

  // ==== operations replaced, in slot order ===================================================
  CString GetTableName() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnRecordsLoaded() override;
  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  void OnColumnsChanged(CString strColumnSet) override;
  int FillRow(int nRow, int nRecord, CKqChildFrame* pFrame, long lUnit, int nDecimals, long lPrevClose) override;
  void SortRecords(WORD nColumnID) override;

  void ClearRecords();
  // The minutes of a 0x0605 answer (count of them from minute 0 of the day).
  void TakeMinutes(const kr::quote::detail::IndexMinute* pMinutes, int nCount);
  void AddPushedRecord(const char* pRecord, int nCount);
  double GetSortValue(const StockNewTolRiseDataEx& record, WORD nColumnID) const;
  int GetRecordCount() const { return (int)m_ayRecord.GetSize(); }
  const StockNewTolRiseDataEx* GetRecord(int i) const {
    return i >= 0 && i < m_ayRecord.GetSize() ? m_ayRecord[i] : nullptr;
  }
  bool IsFiveMinutePage() const;

  uint32_t m_lLastTotal = 0;
  float m_fLastAmount = 0;
  CArray<StockNewTolRiseDataEx*, StockNewTolRiseDataEx*> m_ayRecord;

 protected:
  DECLARE_MESSAGE_MAP()
};
