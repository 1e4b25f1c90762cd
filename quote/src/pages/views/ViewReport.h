// CViewReport: the view of the quote-list page, whose content is a table window. Keys the
// keyboard finder replays with a two-digit entry become the table's function keys.
#pragma once

#include "pages/cutpage/ViewCutPage.h"

class CViewReport : public CViewCutPage {
  DECLARE_DYNCREATE(CViewReport)

 public:
  // The page type of a report table built for a description.
  static constexpr int kReportTableType = 130;

  void OnInitialUpdate() override;
  // A page made larger shows rows nobody asked for: the table asks for its rows again.
  void OnSize(UINT nType, int cx, int cy) override;
  int IsReportView() override { return 1; }
  CString GetTitle() override;
  void FocusContent() override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) override;
  LRESULT SendToContent(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The description shown again as a report table (mode 1: in the table window there is).
  int ResetReportTable(PageViewInfo* pInfo, int a, int nMode) override;
};
