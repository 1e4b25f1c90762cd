// CGridTechDetail: the period bars of one instrument ("日线成交明细"): one row per bar of the
// page's period, newest last, with the 5-bar averages. It asks for the newest bars first
// and for older ones as the user pages back (Page Up to the two oldest pages, Home), merges
// every answer into one date-sorted store of base bars and makes the period bars from it.
#pragma once

#include <vector>

#include "AnalisysObjData.h"
#include "FinanceData.h"
#include "tables/detail/GridTableDetailBase.h"

namespace kr::quote::detail {

// A shown row: the bar and its 5-bar averages of close and volume.
struct ShownBar {
  StockDay bar;
  int32_t lAverageClose;
  int32_t lAverageVolume;
};

// Stored and new base bars into one ascending store: the same date keeps the later record
// unless that one says it must not replace (0x0800); dates of 0 and non-positive prices go.
std::vector<StockDay> MergeBars(const std::vector<StockDay>& stored, const StockDay* added, int n);
// The 5-bar averages of the rows, in place.
void AverageBars(std::vector<ShownBar>& rows);
// The date text of a bar by the page's period code.
CString BarDateText(uint32_t date, int period);
// The number of base bars the first request asks for.
int FirstAskCount(int columnBlocks, int clientHeight, int rowHeight);

}  // namespace kr::quote::detail

class CGridTechDetail : public CGridTableDetailBase {
  DECLARE_DYNCREATE(CGridTechDetail)

 public:
  using ShownBar = kr::quote::detail::ShownBar;

  explicit CGridTechDetail(void* pHostWnd = nullptr);
  ~CGridTechDetail() override;

  // ==== operations replaced, in slot order ===================================================
  CString GetTableName() override;
  void RefreshPage(int nValue1, int nValue2) override;
  void RequestData(int nValue1, int nValue2, int nValue3, int nValue4) override;
  void OnPageKey(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL StartsAtLastRecord(int nNotice) override;
  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  void OnColumnsChanged(CString strColumnSet) override;
  void SetPageInfo(const PageViewInfo* pPage) override;
  virtual BOOL GetTitle(CString& strTitle, CString strDefault);
  int FillRow(int nRow, int nRecord, CKqChildFrame* pFrame, long lUnit, int nDecimals, long lPrevClose) override;
  void SortRecords(WORD nColumnID) override;
  afx_msg void OnSize(UINT nType, int cx, int cy) override;

  // Merges base bars as an answer brings them and rebuilds the shown rows.
  void MergeDays(const StockDay* pBars, int nCount);

  ReqDayData m_reqDay{};
  int m_nPeriod = 0;
  CString m_strPeriodName;
  std::vector<ShownBar> m_ayShow;
  std::vector<StockDay> m_ayDay;
  int m_bNeedData = 1;
  int m_nKeepRow = -1;

 protected:
  // The bars are a history read from the newest back: the newest page is a full one and the
  // oldest takes what is left over (the grid fills its pages from the oldest).
  void AlignPagesToNewest();
  DECLARE_MESSAGE_MAP()
};
