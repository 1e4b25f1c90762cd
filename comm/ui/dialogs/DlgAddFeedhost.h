// CDlgAddFeedhost: one server of the server list (name, address, port). The opener fills
// the fields, shows it modally and stores them after OK; on OK the name is already the
// section name of the server type, and no section of the communication profile has it in
// any letter case (the entry's own section aside when it is changed under the same name).
#pragma once

#include <afxwin.h>

#include "KqConfigBase.h"
#include "ZetBaseDialog.h"
#include "res/dlg_res.h"

class CDlgAddFeedhost : public CZetBaseDialog {
 public:
  enum { IDD = IDD_FEEDHOST };
  enum { kModeNew = 1, kModeChange = 3 };
  // Longest name the entry keeps.
  enum { kMaxName = 64 };

  CDlgAddFeedhost(CWnd* pParent = nullptr, int nMode = kModeNew, char cServerType = 1);

  CString m_strName;      // in: the bare name; out: the section name
  CString m_strOldName;   // the bare name when opened; empty for a new entry
  int m_nPort = 0;
  CString m_strAddress;
  CString m_strUserID;    // carried through hidden controls for the opener
  CString m_strPassword;
  BOOL m_bSavePassword = FALSE;
  signed char m_cLineType = 0;  // 0 电信宽带, 1 网通宽带, 2 其他
  int m_nMode;
  char m_cServerType;
  // The opener's own, never read here.
  int m_nOpenerIndex = 0;
  CString m_strOpenerText;
  ZetConnectUsrInfo m_openerUser{};

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  // Shows the refusal and puts the focus on the control; the dialog stays open.
  void Refuse(LPCSTR pszText, int nControl, UINT nIcon);
  // The section names already in the communication profile.
  static void ProfileSections(CStringArray& names);
};
