// CGridTechSortResult: the indicator ranking report ("指标排列报表", command 29863): the six
// day columns and the lines of the chosen indicators for every stock, ranked by the last.
#pragma once

#include "tables/analysis/GridReportAnalysisBase.h"

class CGridTechSortResult : public CGridReportAnalysisBase {
  DECLARE_DYNCREATE(CGridTechSortResult)

 public:
  CGridTechSortResult();

  LRESULT OnCompileData(WPARAM wParam, LPARAM lParam) override;
  void ResetReport() override;
  int OnReportCommand(int nCommand) override;
  void ShowStatusText() override;
  // The text ShowStatusText writes: "指标:" and the indicators' names.
  CString GetIndicatorText() const;
};
