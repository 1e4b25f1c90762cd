// CGridMassData: the big orders of the market of the current stock ("[个股-右小图单]"): time,
// name, price, volume and number of trades of each trade whose size lies in the class range
// the user set. It asks the quote server itself (0x0901, once per market unless forced),
// lists the answer and appends each pushed big trade, paging with Up and Down.
#pragma once

#include <afxtempl.h>

#include "tables/analysis/GridReportAnalysisBase.h"
#include "tables/right/MassDataRecords.h"

class CGridMassData : public CGridReportAnalysisBase {
  DECLARE_DYNCREATE(CGridMassData)

 public:
  static constexpr int kDefaultBegin = 4;
  static constexpr int kDefaultEnd = 8;
  static constexpr UINT_PTR kMassTimer = 0x09010064;  // the one-shot refresh
  static constexpr UINT kMassTimerMs = 100000;
  // Pushed trades append; the oldest go beyond this many.
  static constexpr int kMaxTrades = 5000;

  CGridMassData();
  ~CGridMassData() override;

  // ==== operations replaced ==================================================================
  // 时间, 名称, 现价, 现手, 实际笔数.
  void OnColumnsChanged(CString strColumnSet) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  afx_msg void OnDestroy() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent) override;
  // The request for the page's stock, sent with the page's stocks; nValue3 non-zero forces it.
  void RequestData(int nValue1, int nValue2, int nValue3, int nValue4) override;
  // The request for the panel's stock, not forced (the panel's page collects it).
  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point) override;
  int GetAllStocks(StockList* pOut) override;
  // Laid out as asked, the columns then fitted into the panel's width.
  int SetupTable(DealInitDataParam* pParam) override;
  // The page, its columns then fitted into the panel's width.
  void ShowPage(PAGEINFO* pPage) override;
  afx_msg void OnSize(UINT nType, int cx, int cy) override;
  StockUserInfo* GetCurrentStock() override;
  // Every cell in the chart settings' fixed-column font.
  CFont* GetOwnFont() override;
  DWORD GetGridLineSetting() override { return 0x80001; }
  BOOL HasVertScrollBar() override { return FALSE; }
  BOOL HasHorzScrollBar() override { return FALSE; }

  // ==== own operations =======================================================================
  // The window as a child of the parent, its columns laid out; FALSE when it failed.
  BOOL CreateList(CWnd* pParent, UINT nId, const CRect& rect, DWORD dwStyle);
  // The request record for a stock: null when the class range starts at 0, without a stock,
  // or (unforced) for the market asked last. A request empties the list.
  char* BuildRequest(StockUserInfo* pStock, char cIndex, short* pLength, int nForce);
  // The 0x0901 answer: the listed trades replaced by those in the class range.
  void OnMassAnswer(const char* pData, int nReceived);
  // The big-order push: its trades in the class range appended.
  void OnMassPush(const char* pData, int nReceived);
  // With -1 every copy goes; else the oldest beyond nKeep with their rows.
  void TrimMassStocks(int nKeep);
  // Lays the listed trades out, the last page current when the current one is gone, by time.
  void LayOutTrades();
  int GetClassBegin() const { return m_massRequest.nClassBegin; }
  int GetClassEnd() const { return m_massRequest.nClassEnd; }
  void SetClassRange(int nBegin, int nEnd);
  int GetTradeCount() const { return (int)m_ayMassStock.GetSize(); }
  // The columns scaled to the client width (the panel shows no horizontal bar).
  void FitToWidth();
  // The panel's stock, else the active page's.
  StockUserInfo* HostStock();

  kr::quote::right::MassRequestBlock m_massRequest;
  UINT_PTR m_nMassTimer = 0;
  CArray<StockUserInfo*, StockUserInfo*> m_ayMassStock;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // A listed copy of the trade's stock with its cells; false when the code is unknown.
  StockUserInfo* AddTrade(const kr::quote::right::MassTrade& t, bool bPushed);
};
