// CDefRightBase: a small panel window of the right-hand view, shown under one right-tab id
// in place of the chart library's panel, with the grid it creates on its first instrument.
// The four panels of the view's own: finance figures (40030), the buy/sell book (40031,
// DefBuySellOrder.h), placings (40032) and chart values (40034).
#pragma once

#include <afxwin.h>

class StockUserInfo;

class CKqGridTable;

class CDefRightBase : public CWnd {
  DECLARE_DYNCREATE(CDefRightBase)

 public:
  CDefRightBase() = default;
  ~CDefRightBase() override;

  // A visible child of the parent (empty rectangle) with the id as control id.
  virtual BOOL Create(CWnd* pParent, UINT nId);

  // ---- own operations, in slot order ---------------------------------------------------
  virtual void DestroyGrid();
  virtual BOOL OnPanelKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnPanelDblClk(UINT nFlags, int x, int y);
  // Ids 40029-40035 with an instrument: SetData with it.
  virtual void SetStock(UINT nId, StockUserInfo* pStock);
  // Records the instrument and makes the grid when there is none.
  virtual void SetData(StockUserInfo* pStock);
  virtual CKqGridTable* CreateGrid() { return nullptr; }
  // A request record of the view; the base has no grid to ask.
  virtual LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam);
  virtual void LayoutGrid(const CRect& rc);
  virtual void PaintPanel(CDC*, const CRect&) {}

  StockUserInfo* GetStock() const { return m_pStock; }
  CKqGridTable* GetGrid() const { return m_pGrid; }

 protected:
  // A panel grid as a child over an empty rectangle, given the table's set-up of that kind.
  static BOOL CreatePanelGrid(CKqGridTable* pGrid, CWnd* pParent, UINT nId, int nKind);
  // The grid's own request for a record whose first word is nOwnId; else the base's handling.
  LRESULT AskGrid(UINT nOwnId, WPARAM wParam, LPARAM lParam);

  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg LRESULT OnZetParentMsg(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 protected:
  StockUserInfo* m_pStock = nullptr;
  CKqGridTable* m_pGrid = nullptr;
};

class CDefFinance : public CDefRightBase {
  DECLARE_DYNCREATE(CDefFinance)

 public:
  CKqGridTable* CreateGrid() override;
  // One row per finance field of the instrument's record, in the panel's order.
  void SetData(StockUserInfo* pStock) override;

  unsigned char m_finance[160] = {};
};

class CDefRightChartValue : public CDefRightBase {
  DECLARE_DYNCREATE(CDefRightChartValue)

 public:
  CKqGridTable* CreateGrid() override;
  void SetData(StockUserInfo* pStock) override;
  // The request record of 40034: the grid's summary request, its limit request into the
  // record's arrays.
  LRESULT OnParentMsg(WPARAM wParam, LPARAM lParam) override;
};

class CDefRightPlacing : public CDefRightBase {
  DECLARE_DYNCREATE(CDefRightPlacing)

 public:
  CKqGridTable* CreateGrid() override;
  // One row per ex-rights record of the instrument; rows of an earlier instrument go.
  void SetData(StockUserInfo* pStock) override;
};

namespace kr::quote::right {
// A finance field's value as the panel shows it: divided and given its unit by field, a
// blank before a positive value, empty for zero.
CString FinanceValueText(int nFieldId, double dValue);
// The ordered string ids of the finance panel's rows.
const int* FinanceFieldOrder(int& nCount);
// The text of one ex-rights record's row: date, then the nonzero bonus, rights, rights
// price and dividend parts.
CString PlacingRowText(long nDate, float fGive, float fPlace, float fPlacePrice, float fBonus);
}  // namespace kr::quote::right
