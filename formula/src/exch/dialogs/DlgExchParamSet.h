// 参数优选设置: the parameter grid of an optimisation, on a working copy of the caller's
// record that OK copies back.
#pragma once

#include <ZetBaseDialog.h>
#include <evalcore/records.h>

class CDlgExchParamSet : public CZetBaseDialog {
 public:
  static constexpr int kRows = 4;
  static constexpr int kMostCombinations = 10000;
  CDlgExchParamSet(TExchOptimize* record, CWnd* parent);
  TExchOptimize m_work;
  BOOL m_bChanged = FALSE;  // a check box clicked or a value edited

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void ShowCount();
  void EnableRow(int row, bool on);
  TExchOptimize* m_pRecord;
  bool m_bFilling = false;
};
