// The quick sign-up of a simulated account through the configured web service.
#pragma once

#include "toolkit/XTPResize.h"

class CDialogRegister : public CXTPResizeDialog {
 public:
  explicit CDialogRegister(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnRegister();
  void OnOK() override { OnRegister(); }
  DECLARE_MESSAGE_MAP()
};
