// The splash picture shown while the manifest is fetched.
#pragma once

#include <afxwin.h>

class CDialogSplash : public CDialog {
 public:
  CDialogSplash();
  BOOL OnInitDialog() override;

 protected:
  void OnOK() override {}
  void OnCancel() override {}
};
