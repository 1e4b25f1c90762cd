// CDlgEstopPeriod (338): the analysis periods a formula may not be used in, and its default
// period among the others. Modeless, made once and shown again; the boxes keep their ticks.
#pragma once

#include <ZetBaseDialog.h>

class CDlgEstopPeriod : public CZetBaseDialog {
 public:
  static constexpr int kPeriods = 10;
  explicit CDlgEstopPeriod(CWnd* parent = nullptr);

  // Clears the flags (not the boxes) and selects 日线 as the default.
  void Reset();
  // The ticked periods as bits 0x001 (分笔成交) to 0x200 (多日线).
  WORD GetDisabledPeriods();
  // The default period's bit, 0 without one.
  WORD GetDefaultPeriod();
  // The default list again from the periods not ticked, keeping the choice when it stays.
  void RefillDefaults();
  static const char* PeriodName(int i);

  BOOL m_bCheck[kPeriods] = {};

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override {}
  afx_msg void OnPeriodClicked(UINT id);
  DECLARE_MESSAGE_MAP()
};
