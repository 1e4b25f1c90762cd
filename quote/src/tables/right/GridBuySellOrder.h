// CGridBuySellOrder: the order book beside a chart ("[个股-右小图盘]"): one row per trade of
// the panel's instrument, its time, price, volume and side over the five ask and bid levels
// of that moment, four coloured lines a cell. Its panel asks it for the request record and
// sends it; the table fills itself from the answer and adds a row for each pushed trade that
// differs from the last row, keeping the newest kMaxRows.
#pragma once

#include "MarketRecords.h"
#include "pages/right/GridRightBase.h"

namespace kr::quote::right {
struct BookRow;
struct BookFormat;
}  // namespace kr::quote::right

class CGridBuySellOrder : public CGridRightBase {
  DECLARE_DYNCREATE(CGridBuySellOrder)

 public:
  static constexpr int kMaxRows = 5000;
  static constexpr int kDefaultRowHeight = 86;
  static constexpr UINT kDetailCommand = 26233;  // "买卖盘明细\tCtrl+P"

  CGridBuySellOrder();
  ~CGridBuySellOrder() override;

  // ==== own operations, in slot order ========================================================
  virtual void OnFuturesBuySellOrderData(const char* pRecords, int nCount);
  virtual void OnHKBuySellOrderData(const char* pRecords, int nCount);
  virtual void OnBuySellOrderData(const char* pRecords, int nCount);

  // ==== operations replaced ==================================================================
  // The grid window at an empty rectangle, 86-pixel rows and no fixed rows.
  int Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle);
  DWORD GetGridLineSetting() override;
  // The cell's lines coloured by their markers; a row takes four lines' height and 4 pixels.
  BOOL PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                 UINT* pFormat, CFont* pFont, CFont* pFloatFont, GRID_ITEM* pItem, GridColorPair* pColors) override;
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point) override;
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point) override;
  BOOL CanSortColumn(int, int) override { return FALSE; }
  void RequestData(int, int, int, int) override {}
  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  void OnRealTimeData(DataHead*, const char*, int) override {}
  // A pushed quote record of the instrument: a new row when its trade is not the last row's.
  void OnAutoPushData(DataHead* pHead, const char* pRecords, int nCount) override;
  void OnColumnsChanged(CString strColumnSet) override;
  // The six columns share the panel's width.
  afx_msg void OnSize(UINT nType, int cx, int cy) override;
  void FitColumns();
  // The font the cells are drawn in: the grid's own, or a smaller one made from it when a
  // column is too narrow for a five-digit price.
  CFont* BookFont(int nRow, int nCol);

  // The panel's current instrument (the parent's), or the page's when the parent has none.
  StockUserInfo* HostStock();
  // The last row into view (the newest trade).
  void ShowLastRow();
  // A history record's row added at the end; false when the grid takes no more rows.
  bool AppendBookRow(const kr::quote::right::BookRow& row, const kr::quote::right::BookFormat& f);
  // At the cap: the oldest row moved to the end for the newest trade; its index.
  int RecycleOldestRow();
  // Data rows (there are no fixed rows).
  int DataRows() const { return GetRowCount() - m_nFixedRows; }

  StockUserInfo m_LastStock;
  int32_t m_lLastHolding = 0;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // The size of the pushed record being handled (its market's rule).
  int m_nPushSize = 0;
  CFont m_narrowFont;
  int m_nNarrowFor = -1;  // the column width the narrow font was made for; -1: none needed
};
