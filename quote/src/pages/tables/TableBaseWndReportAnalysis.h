// CTableBaseWndReportAnalysis: the table window of the analysis reports (indicator ranking,
// strength, phase ranking, hot blocks). Like the detail window it has no report tabs; its
// grid is closed and made anew by page type, and a computing report asks its first step of
// the user.
#pragma once

#include "pages/tables/TableBaseWnd.h"

class CTableBaseWndReportAnalysis : public CTableBaseWnd {
  DECLARE_DYNCREATE(CTableBaseWndReportAnalysis)

 public:
  // The message that carries the indicator ranking's computation parameter to the grid.
  static constexpr UINT kComputeMessage = WM_USER + 10;

  CTableBaseWndReportAnalysis() = default;
  ~CTableBaseWndReportAnalysis() override = default;

  CString GetTabCaption(PageViewInfo* pPage, CString& strText) override;
  CKqGridTable* CreateTable(const CString& strCaption, PageViewInfo* pPage, TabItemData* pTab, UINT nID) override;
  TabItemData* SelectTabByNameCopy(CString strName, PageViewInfo* pPage, int* pIndex) override;
  // A shown page drops the bar's side items.
  virtual void OnPageShown(PageViewInfo* pPage, int nFlag);

  // The analysis grid class of a page type; null for a type without one.
  static const char* GridClassOf(int nPageType);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
