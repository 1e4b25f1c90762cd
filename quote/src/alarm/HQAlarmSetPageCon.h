// CHQAlarmSetPageCon ("预警条件"): the enabled alarm kinds and their thresholds.
#pragma once

#include <afxwin.h>

#include "ZetPropertyPage.h"

class HqAlarmManager;

class CHQAlarmSetPageCon : public CZetPropertyPage {
 public:
  static constexpr UINT kTemplate = 10072;
  enum : int { kDefaults = 8 };
  static constexpr int kKinds = 11, kThresholds = 8;

  CHQAlarmSetPageCon();

  void SetModel(HqAlarmManager* model) { m_pModel = model; }
  // The model's mask and thresholds into the page (and its controls when they exist).
  void LoadFromModel();
  // Button 8: the default mask and thresholds, shown; the model is left alone.
  void OnDefaults();
  // The checked kinds' texts tested first: at the first invalid one its message shows and
  // false comes back with the model unchanged. Otherwise mask and thresholds go in.
  bool Validate();
  void SaveToModel();

  BOOL OnInitDialog() override;

  BOOL m_bChecks[kKinds] = {};
  CString m_strTexts[kThresholds];

 protected:
  void ToControls();
  void FromControls();
  DECLARE_MESSAGE_MAP()

 private:
  HqAlarmManager* m_pModel = nullptr;
};
