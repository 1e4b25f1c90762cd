// The lock page: the trading screen hidden until the logged-in user's password.
#pragma once

#include "views/BaseFormView.h"

class CFormViewLock : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewLock)

 public:
  CFormViewLock();
  // Whether text is the logged-in user's password, hashed as the login hashes it.
  static bool PasswordMatches(const CString& text);

 protected:
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnUnlock();
  DECLARE_MESSAGE_MAP()
};
