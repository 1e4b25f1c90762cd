// The parameter pages: every value setting of the chart settings whose control id is on
// the page's template is shown and edited there (edits, drop-down lists, check boxes and
// the hot-key control, by the id's range).
#pragma once

#include "settings/sheet/KqPropertyPageBase.h"

struct ZetSettingProperty;

class CSysParamSetting : public CKqPropertyPageBase {
 public:
  CSysParamSetting(UINT nIDTemplate, CWnd* pParent);
  explicit CSysParamSetting(CWnd* pParent);

  void LoadValues();
  void ValidateNumbers();
  // What the control of the entry shows, as its value text; false without the control.
  bool ReadValue(const ZetSettingProperty& entry, CString& value);

  ZetSettingProperty* m_pFocusEntry = nullptr;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
