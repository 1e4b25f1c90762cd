// CViewReportAnalysis: the view of the analysis-report page: a table page with a title bar
// of its own (template 30846) over its table window.
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CViewReportAnalysis : public CViewCutPage {
  DECLARE_DYNCREATE(CViewReportAnalysis)

 public:
  static constexpr UINT kTitleTemplate = 30846;
  ~CViewReportAnalysis() override;

  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
  void CreateSupperTitle() override;
  // The title bar stands at the top of the page as its tab strip.
  void SetTitleTabSize() override;

 protected:
  // WM_USER+10 goes to the table window while the table is valid.
  afx_msg LRESULT OnTableMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
