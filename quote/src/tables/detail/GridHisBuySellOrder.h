// CGridHisBuySellOrder: the order-book snapshots of one instrument and one trading day
// ("买卖盘明细"): one row per snapshot, a trade column (time, price, volume since the last
// snapshot, side) and five level columns of four lines each (sell price and volume, buy
// price and volume). The day is today until "前一日", "后一日" or "选择日期" change it; today
// grows with every pushed quote. It sends its own request through the page frame and
// receives its answers directly.
#pragma once

#include "tables/detail/DetailRecords.h"
#include "tables/detail/GridTrendDetail.h"

class CGridHisBuySellOrder : public CGridTrendDetail {
  DECLARE_DYNCREATE(CGridHisBuySellOrder)

 public:
  using BookSnapshot = kr::quote::detail::BookSnapshot;
  static constexpr UINT kChooseDate = 26217;
  static constexpr UINT kPreviousDay = 26234;
  static constexpr UINT kNextDay = 26235;

  explicit CGridHisBuySellOrder(void* pHostWnd = nullptr);
  ~CGridHisBuySellOrder() override;

  // ==== operations replaced, in slot order ===================================================
  BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                     UINT* pFormat, CFont* pFont, CFont* pFloatFont) override;
  BOOL PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                 UINT* pFormat, CFont* pFont, CFont* pFloatFont, GRID_ITEM* pItem, GridColorPair* pColors) override;
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point) override;
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void RequestData(int nValue1, int nValue2, int nValue3, int nValue4) override;
  BOOL StartsAtLastRecord(int nNotice) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  void OnColumnsChanged(CString strColumnSet) override;
  void SetPageInfo(const PageViewInfo* pPage) override;
  void OnHostCommand(UINT nCommand) override;
  int FillRow(int nRow, int nRecord, CKqChildFrame* pFrame, long lUnit, int nDecimals, long lPrevClose) override;
  void FreeRecords() override;
  double GetSortValue(const void* pRecord, const void* pPrevious, WORD nColumnID) override;

  // The pushed quote of the instrument as a snapshot (today only).
  void AppendSnapshot(const char* pRecord, int nCount);
  // The market's current date of the instrument, 0 without exchange information.
  uint32_t MarketDate() const;
  // The date dialog's run: IDOK with the chosen date (tests install their own).
  static int (*s_chooseDate)(CWnd* pParent, CTime& date);

  uint32_t m_nDate = 0;
  char* m_pLastRequest = nullptr;
  CString m_strCaption;

 protected:
  DECLARE_MESSAGE_MAP()
};
