// "请输入分析周期": the period of the multi-period chart, in days or (ticked) minutes, kept
// in the application profile's section "多日线天数" for the chart to read.
#pragma once

#include "ZetBaseDialog.h"

class CInputMultiPeriod : public CZetBaseDialog {
 public:
  explicit CInputMultiPeriod(CWnd* pParent = nullptr);

  int m_nPeriod = 10;
  int m_nType = 0;  // 0 days, 1 minutes

  void OnTypeClicked();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()

 private:
  // The stored period of the current type, and the unit label that goes with it.
  void LoadPeriod();
};
