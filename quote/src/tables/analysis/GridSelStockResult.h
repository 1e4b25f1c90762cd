// CGridSelStockResult: the stock-selection results inside the selection dialogs: the
// selected stocks with live quotes from the server (sorted there), the count and rate of
// the selection, and the block that receives them at the end.
#pragma once

#include "tables/analysis/GridReportAnalysisBase.h"

class CGridSelStockResult : public CGridReportAnalysisBase {
  DECLARE_DYNCREATE(CGridSelStockResult)

 public:
  CGridSelStockResult();

  // Where the run's reports go on after the table took them (the selection dialog).
  void SetRelayWindow(HWND hWnd) { m_hRelay = hWnd; }
  // The status text for the page code; empty for a code that is no selection.
  CString GetStatusText() const;
  void ShowBlockManagerDialog();

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnColumnsChanged(CString strColumnSet) override;
  BOOL CanSwitchTableKind() override { return TRUE; }
  // A new page asks the server for its quotes, sorted there when a sort column is set.
  void RefreshPage(int nValue1, int nValue2) override;
  void OnHeadingClick(CCellID cell, int nOrder = -1) override;
  LRESULT OnCompileData(WPARAM wParam, LPARAM lParam) override;
  void ResetReport() override;
  void EndCalculation() override;
  void ShowStatusText() override;

  CString m_strResultBlock;
  SingleSelCondition m_selCondition;
  UnionSelCondition m_unionCondition;

 private:
  HWND m_hRelay = nullptr;
};
