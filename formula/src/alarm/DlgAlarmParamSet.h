// CDlgAlarmParamSet (7092 "预警设置"): the sound file and calculation period of one alert
// (from the condition dialog) or of the manager's current alert or all of them, and the
// manager's two options.
#pragma once

#include <ZetBaseDialog.h>

#include "alarm/AlarmData.h"

class CDlgAlarmParamSet : public CZetBaseDialog {
 public:
  // One alert.
  CDlgAlarmParamSet(CAdvancedAlarmData* alarm, CWnd* parent);
  // The manager's list, its current alert and option word.
  CDlgAlarmParamSet(formulary::alarm::AlarmList* list, int current, WORD options, CWnd* parent);

  // The results the caller reads after OK.
  BOOL m_bShareSound;
  BOOL m_bSaveResults;
  // The period the up-down steps to from value by delta (up adds 1): past 86400 it wraps
  // to 1, at 0 or below to 86400.
  static int StepPeriod(int value, int delta);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnBrowse();
  afx_msg void OnSpin(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  bool ForList() const { return m_nIndex != -1; }
  CAdvancedAlarmData* m_pAlarm = nullptr;
  formulary::alarm::AlarmList* m_pList = nullptr;
  int m_nIndex = -1;
};
