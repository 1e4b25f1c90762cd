// The login dialog: the account, the password and the server; on OK the password field
// holds the hash the login request carries.
#pragma once

#include <afxwin.h>

#include "toolkit/XTPButton.h"

class CDlgLogin : public CDialog {
 public:
  explicit CDlgLogin(CWnd* pParent = nullptr);
  ~CDlgLogin() override;

  // Set while a login dialog exists: the frame opens no second one.
  static bool IsOpen();

  BOOL OnInitDialog() override;
  // Servers and accounts from the stores; with no server neither list changes.
  void FillLists();

  CString m_strUser;
  CString m_strPassword;
  CString m_strServer;

 protected:
  void OnOK() override { OnLogin(); }
  afx_msg void OnLogin();
  afx_msg void OnLoginDropDown();
  afx_msg void OnRegister();
  afx_msg void OnRecover();
  afx_msg void OnRiskLink();
  DECLARE_MESSAGE_MAP()

 private:
  CMenu m_menu;
  CXTPButton m_btnLogin, m_btnRegister, m_btnRecover, m_chkRisk;
};

// The password hash of a login: MD5 hex of account + password when "usejwpassword" is on,
// else of the password alone.
CString LoginPasswordHash(const CString& user, const CString& password);
