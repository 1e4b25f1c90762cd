// CDlgDialClose: asks whether the open dial-up connection is to be closed; "是" is OK,
// "否" (the default) cancel.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "res/dlg_res.h"

class CDlgDialClose : public CZetBaseDialog {
 public:
  enum { IDD = IDD_DIAL_CLOSE };

  explicit CDlgDialClose(CWnd* pParent = nullptr);

 protected:
  BOOL OnInitDialog() override;
};
