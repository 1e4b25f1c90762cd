// CGridFinance: the "财务报表" table beside a chart: the day's price limits, the valuation
// figures of the stock's finance data and the day's trading summary, one label and value per
// row, fed by the limit (0x0207) and summary (0x0606) answers and moved by the stock's pushes.
// The readers and row texts are free functions so that tests and the fuzz target reach them
// without a window.
#pragma once

#include <afxwin.h>

#include <cstddef>
#include <cstdint>

#include "pages/right/GridRightBase.h"

namespace kr::quote::right {

#pragma pack(push, 1)
// The first 68 bytes of a summary answer (offsets are the answer's).
struct FinanceSummaryRecord {
  unsigned char m_head[16];  // the answer's head; zero when a push made the record
  int32_t m_nMinutes;        // minutes of the trading day; not positive: not known yet
  uint32_t m_nVolume;        // total volume, shares
  float m_fAmount;           // total amount
  int32_t m_nPrice;          // latest price
  int32_t m_nTrades;
  int32_t m_nAverage10;
  int32_t m_nAverage20;
  int32_t m_nAverage50;
  int32_t m_nMonthHigh;
  int32_t m_nMonthLow;
  int32_t m_nYearHigh;
  int32_t m_nYearLow;
  unsigned char m_tail[4];
};
#pragma pack(pop)
static_assert(sizeof(FinanceSummaryRecord) == 68);

constexpr int kFinanceRows = 18;
// The labels of the 18 rows, in row order.
const char* FinanceRowLabel(int nRow);

// The limit answer's prices (f32 at 28 and 32): false when the answer is shorter.
bool ReadLimitAnswer(const void* pData, size_t nReceived, float* pUp, float* pDown);
// The summary answer's first 68 bytes: false, and nothing copied, when fewer arrived.
bool ReadSummaryAnswer(const void* pData, size_t nReceived, FinanceSummaryRecord* pOut);
// The record of a code (null: the first) in a quote push (i32 count at 16, records from 20):
// its price at 44, volume at 48 and amount at 52; false when there is none whole inside the
// bytes received. A push carries every stock asked for, the panel's not always first.
struct FinancePush {
  unsigned char m_code[8];
  int32_t m_nPrice;
  uint32_t m_nVolume;
  float m_fAmount;
};
bool FindPushRecord(const void* pPacket, size_t nReceived, const void* pCode, FinancePush* pOut);

// What the summary rows are computed from besides the record.
struct FinanceInputs {
  double dEarnings = 0;           // per share; 0 when missing
  double dCapital = 0;            // circulating capital
  bool bCapitalMissing = true;
  long lUnit = 1;                 // price unit
  int nDecimals = 2;
};
// The row's value text for rows 2 to 17 of the saved record.
CString SummaryRowText(int nRow, const FinanceSummaryRecord& r, const FinanceInputs& in);
// A limit price (rows 0 and 1) against the previous close.
CString LimitRowText(float fLimit, long lPrevClose, long lUnit, int nDecimals);

}  // namespace kr::quote::right

class CGridFinance : public CGridRightBase {
  DECLARE_DYNAMIC(CGridFinance)

 public:
  CGridFinance();
  ~CGridFinance() override;

  // ---- operations of the bases, in slot order -------------------------------------------
  // The mouse goes straight to the grid: no stock to drag out, no row to open.
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point) override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) override;
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point) override;
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point) override;
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  afx_msg void OnMouseMove(UINT nFlags, CPoint point) override;
  CString GetTableName() override;
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  // Every key to the table's own handling: "+" and "-" stay here.
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point) override;
  BOOL CanSortColumn(int nRow, int nCol) override;
  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  void OnColumnsChanged(CString strColumnSet) override;
  afx_msg void OnSize(UINT nType, int cx, int cy) override;

  // ---- own operations -------------------------------------------------------------------
  // The limit answer's rows; the summary answer saved and its rows.
  void OnLimitAnswer(const char* pData, size_t nReceived);
  void OnSummaryAnswer(const char* pData, size_t nReceived);
  // A quote push of the panel's stock moves the summary.
  void OnSummaryPush(const char* pData, size_t nReceived);
  // Label and value into row k; a row appended when there is none yet.
  void WriteRow(int nRow, const CString& strValue);
  void WriteSummaryRows();
  // One label and value per entry from the first row; rows beyond them go. The finance
  // panel's figures.
  void SetRows(const CStringArray& labels, const CStringArray& values);
  // The labels take the widest label's room, the values the rest.
  void FitColumns();

  const kr::quote::right::FinanceSummaryRecord* GetSummary() const { return m_pFinanceRecord; }

 protected:
  // Answers only under the chart-value panel.
  BOOL IsUnderChartValue();
  StockUserInfo* PanelStock();
  // The active page's stock, else the panel's.
  StockUserInfo* Stock();
  void GetUnit(long& lUnit, int& nDecimals);

  DECLARE_MESSAGE_MAP()

  kr::quote::right::FinanceSummaryRecord* m_pFinanceRecord = nullptr;
};
