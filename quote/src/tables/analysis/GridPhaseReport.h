// CGridPhaseReport: the interval report ("区间分析报表", commands 29906-29910): each stock's
// figures over a date interval, ranked by the figure of the page code in the first
// computed column.
#pragma once

#include "tables/analysis/GridReportAnalysisBase.h"

// The record the interval dialogs hand with codes 29906-29910.
struct PhaseSettings {
  int32_t nEndDate = -1;
  int32_t nBeginDate = 0;
  int32_t nPageCode = 0;
  int32_t bExRights = 0;
  CArray<StockArea*, StockArea*>* pAreas = nullptr;
  CExpression* pIndicator = nullptr;
};

class CGridPhaseReport : public CGridReportAnalysisBase {
  DECLARE_DYNCREATE(CGridPhaseReport)

 public:
  CGridPhaseReport();

  void BuildColumnDefs() override;
  void BuildColumnKinds() override;
  DWORD GetColFlagsByTitle(const CString& strTitle) override;
  int GetColorIdByTitle(const CString& strTitle) override;
  LRESULT OnCompileData(WPARAM wParam, LPARAM lParam) override;
  void ResetReport() override;
  int OnReportCommand(int nCommand) override;
  void SortAfterCalculation(int nUnused) override;
  void SortByColumn(int nColumnID) override;

  int GetRankColumnId();
  int ApplyIntervalSettings(const PhaseSettings* pSettings);
};
