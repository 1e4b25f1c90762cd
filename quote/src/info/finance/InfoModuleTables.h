// The finance tables of the company-information window's comparison modules: quote tables
// that ask the server nothing themselves, share one remembered finance formula, and list
// the rows their module names (a stock's industry peers, a list of blocks).
#pragma once

#include "tables/quote/KqGridTable.h"

class CExpression;
class CViewCutPage;

// The finance formula last chosen for the information pages, one for the process; read
// from "UserData" "LastFinFormula" by the first that finds it empty.
CString& LastFinFormula();
const CString& ReadLastFinFormula();

namespace kr::quote::finance {
// A finance formula carries 0x10 in the top byte of its style.
constexpr DWORD kFinanceFormulaStyle = 0x10000000;
bool IsFinanceFormula(const CExpression* pFormula);
// The drag codes that carry a formula.
bool CarriesFormula(WPARAM nCode);
}  // namespace kr::quote::finance

class CInfoModuleBaseTable : public CKqGridTable {
  DECLARE_DYNCREATE(CInfoModuleBaseTable)

 public:
  static constexpr int kSettingId = 26190;
  // The state word while a list loads, and after.
  static constexpr int kLoading = 4, kLoaded = 3;

  CInfoModuleBaseTable() = default;
  // Writes the shared formula back when it is set and empties it.
  ~CInfoModuleBaseTable() override;

  void SetOwnerView(CViewCutPage* pView) { m_pOwner = pView; }
  CViewCutPage* GetOwnerView() const { return m_pOwner; }
  // The table's own page description (copied), null before the first.
  void SetOwnPage(const PageViewInfo* pPage);
  PageViewInfo* GetOwnPage() const { return m_pOwnPage; }
  int GetState() const { return m_nState; }
  virtual int GetSettingId() { return kSettingId; }

  // The tables never ask for data of their own.
  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  StockUserInfo* GetCurrentStock() override;
  // Loads the table for a page description: its own page takes it, then its list.
  virtual int LoadForPage(const PageViewInfo* pPage);
  // A dropped formula: 0 refused, 1 taken.
  LRESULT OnDragData(WPARAM nCode, LPARAM lParam);
  // What a formula applies to the table; the plain table applies nothing.
  virtual int ApplyFormula(CExpression* pFormula);

  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point) override;
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The tables whose rows only F5 opens: Enter and clicks do nothing.
  void F5OnlyKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void F5OnlyDblClk(UINT nFlags, CPoint point);
  // Clears the columns and adds the table's own, in order.
  void SetOwnColumns(const WORD* pIds, int nCount);
  // Runs fn with the state word at "loading", then the reload and a full repaint.
  template <class Fn>
  int Loading(Fn fn);

  CViewCutPage* m_pOwner = nullptr;
  PageViewInfo* m_pOwnPage = nullptr;  // owned
  int m_nState = kLoaded;
};

// 图表分析: names and order; only F5 opens a row.
class CTableFinanceAnalyse : public CInfoModuleBaseTable {
  DECLARE_DYNCREATE(CTableFinanceAnalyse)

 public:
  void OnColumnsChanged(CString strColumnSet) override;
  // The formula becomes the shared one and the owner's title shows it.
  int ApplyFormula(CExpression* pFormula) override;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

// 同业对比: the peers of the page's stock in its industry blocks ("行业").
class CTableSameVocation : public CInfoModuleBaseTable {
  DECLARE_DYNCREATE(CTableSameVocation)

 public:
  void OnColumnsChanged(CString strColumnSet) override;
  int ApplyFormula(CExpression*) override { return 1; }
  // The selected or focused row's stock, which the owner page takes too.
  StockUserInfo* GetCurrentStock() override;
  int LoadForPage(const PageViewInfo* pPage) override;
  // 1 when the peers were handed on, 0 without a page description.
  int LoadIndustryPeers();
};

// 板块对比: a list of blocks by name.
class CTableFinancialBlocks : public CInfoModuleBaseTable {
  DECLARE_DYNCREATE(CTableFinancialBlocks)

 public:
  void OnColumnsChanged(CString strColumnSet) override;
  int LoadForPage(const PageViewInfo* pPage) override;
  int LoadBlockList();
  CStringArray& GetBlockNames() { return m_ayBlocks; }
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) override;

 private:
  CStringArray m_ayBlocks;
};
