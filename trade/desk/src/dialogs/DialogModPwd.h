// The password change: trade or fund password, free or forced. On OK the frame takes the
// plain old and new passwords and the type and sends the change.
#pragma once

#include "toolkit/XTPResize.h"

class CDialogModPwd : public CXTPResizeDialog {
 public:
  // preset: 1-based entry chosen first (1 trade, 2 fund); forced: no way out but a change.
  CDialogModPwd(int preset, bool forced, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;

  CString m_strOld, m_strNew, m_strRepeat;
  int m_nType = 0;  // 0 trade password, 1 fund password

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nPreset;
  bool m_bForced;
};
