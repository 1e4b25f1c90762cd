// CViewFinancialTable: the page of the company-information window's finance comparisons
// (图表分析 30780, 同业对比 30781, 板块对比 30782): one finance table by module id fills the
// page, takes the page's answers, and the current finance formula goes into the title bar.
#pragma once

#include "info/f10/F10ModulePage.h"
#include "pages/cutpage/ViewCutPage.h"

class CInfoModuleBaseTable;

class CViewFinancialTable : public CViewCutPage, public CF10ModulePage {
  DECLARE_DYNCREATE(CViewFinancialTable)

 public:
  static constexpr int kChartAnalysis = 30780, kSameIndustry = 30781, kBlocks = 30782;
  static constexpr DWORD kTableStyle = 0x50810000;

  CViewFinancialTable() = default;
  ~CViewFinancialTable() override;

  // The table is made once by module id; every call reloads it for the page description.
  int CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) override;
  void SetSize(CRect rect, int nFlag) override;
  void RequestData() override;
  char* GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                       CArray<char*, char*>* requests, CArray<short, short>* lengths) override;
  // Whether the finance table's window exists (never while the program closes). The
  // page's own table checks stay the base's: they mean a table window of the page itself.
  int HasFinanceTable();
  LRESULT OnPageAnswer(WPARAM wParam, LPARAM lParam) override;
  LRESULT RefreshPage(WPARAM wParam, LPARAM lParam) override;
  // Below 0x10000 the page takes the instrument; a non-zero low word asks the data again.
  int ChangeStock(StockUserInfo* pStock, int nFlags, PageViewInfo* pUnused, StockArray* pList) override;
  // " 财务指标:<formula>" (empty without one) into the given title bar, else this page's,
  // else its parent page's.
  void UpdateTitleBar(CWnd* pTitle);
  CString TitleText() const;
  int SaveAsText(LPCTSTR pszPath, int nMode);

  CInfoModuleBaseTable* GetFinanceTable() const { return m_pTable; }
  // The module the page shows: the one the window made it for, else the second word of its
  // page description.
  int GetModule() { return m_nModuleId ? m_nModuleId : CKqView::GetPageInfo() ? (int)CKqView::GetPageInfo()->m_nOptions : 0; }

 protected:
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CInfoModuleBaseTable* m_pTable = nullptr;  // owned
};
