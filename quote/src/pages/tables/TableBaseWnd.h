// The report window that hosts a quote table, as little of it as the grid and the cut page
// need: its own skinned scroll bars, which a grid inside it scrolls with instead of the
// grid's own, and the operations a page routes requests, answers, keys and layout through.
// The table windows of the report pages fill these in; here each gives a neutral answer.
#pragma once

#include <afxwin.h>

#include <evalcore/records.h>

class CZetScrollBar;
class CKqGridCtrl;
class CViewCutPage;
class StockUserInfo;

class CTableBaseWnd : public CWnd {
  DECLARE_DYNAMIC(CTableBaseWnd)

 public:
  using StockArray = CArray<StockUserInfo*, StockUserInfo*>;

  CTableBaseWnd() = default;
  ~CTableBaseWnd() override = default;

  // Binds the window's bar (0 horizontal, 1 vertical) to the grid as its owner and returns
  // it; null for another value or while the window has no such bar.
  virtual CZetScrollBar* AttachScrollBar(int nBar, CWnd* pGrid);
  void SetScrollBars(CZetScrollBar* pHorz, CZetScrollBar* pVert) {
    m_pHorzBar = pHorz;
    m_pVertBar = pVert;
  }

  // ---- what the page routes through its table window
  // The page description the table shows; null: the page's own.
  virtual PageViewInfo* GetPageInfo() { return nullptr; }
  // Rows nFirst..nLast (-1, -1: all) asked for again; bNew takes a new packet index.
  virtual void RequestTableData(int nFirst, int nLast, int bNew, int nReserved) {
    (void)nFirst, (void)nLast, (void)bNew, (void)nReserved;
  }
  // The table's request in the form of the chart objects' request builder.
  virtual char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                               CArray<char*, char*>* requests, CArray<short, short>* lengths) {
    (void)stock, (void)n, (void)kind, (void)stocks, (void)requests, (void)lengths;
    length = 0;
    return nullptr;
  }
  virtual LRESULT OnTableAnswer(WPARAM wParam, LPARAM lParam) {
    (void)wParam, (void)lParam;
    return 0;
  }
  virtual void RedrawTable(int bAll, int nReserved) { (void)bAll, (void)nReserved; }
  // Lays the table out again after its window moved.
  virtual void RecalcTableLayout() {}
  virtual CKqGridCtrl* GetGrid() { return nullptr; }
  // The instrument and price at a point of this window's client area into the caller's
  // 56-byte record (the chart objects' data at a point): from the grid when it is a quote
  // table. 1 when the record was filled, else 0.
  virtual int GetDataAtPoint(UINT nFlags, CPoint point, void* pRecord);
  // Nonzero when a table is shown in the window.
  virtual int HasTable() { return 0; }
  virtual StockUserInfo* GetSelectedStock() { return nullptr; }
  // The table's instruments appended to the list; their number.
  virtual int GetTableStocks(StockArray* list) {
    (void)list;
    return 0;
  }
  virtual CString GetTableTitle() { return CString(); }
  // The page view the table reports to.
  virtual void SetOwnerPage(CViewCutPage* pPage) { m_pOwnerPage = pPage; }
  CViewCutPage* GetOwnerPage() const { return m_pOwnerPage; }

 protected:
  CZetScrollBar* m_pHorzBar = nullptr;  // not owned
  CZetScrollBar* m_pVertBar = nullptr;  // not owned
  CViewCutPage* m_pOwnerPage = nullptr;
};
