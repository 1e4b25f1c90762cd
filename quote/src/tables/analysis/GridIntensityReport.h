// CGridIntensityReport: the strength report ("强弱分析报表", command 29890): each stock's
// strength against the market, its change and its turnover over five periods and the last
// day, ranked by the last column.
#pragma once

#include "tables/analysis/GridReportAnalysisBase.h"

class CGridIntensityReport : public CGridReportAnalysisBase {
  DECLARE_DYNCREATE(CGridIntensityReport)

 public:
  static constexpr int kCode = 29890;
  CGridIntensityReport();

  // The default period of a position (3, 5, 10, 20, 60; others 3); -1 resets the periods.
  int GetDefaultPeriod(int nPosition);

  void BuildColumnDefs() override;
  void ResetReport() override;
  LRESULT OnCompileData(WPARAM wParam, LPARAM lParam) override;
  int OnReportCommand(int nCommand) override;
  int GetColumnKind(int) override { return 2; }
  DWORD GetColFlagsByTitle(const CString& strTitle) override;
  int GetColorIdByTitle(const CString& strTitle) override;

  CArray<int, int> m_ayPeriod;
};
