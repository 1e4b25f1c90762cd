// CNewTabDlg: asks for the name of a new report tab set.
#pragma once

#include "ZetBaseDialog.h"

class CNewTabDlg : public CZetBaseDialog {
 public:
  explicit CNewTabDlg(CWnd* pParent = nullptr);
  CString m_strName;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};
