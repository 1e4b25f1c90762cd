// CDlgDialParam: the user name, password and telephone number of the dial-up entry,
// edited in the caller's dial parameters. OK means the entry is to be dialled.
#pragma once

#include <afxwin.h>

#include <win/ras_api.h>

#include "ZetBaseDialog.h"
#include "res/dlg_res.h"

class CDlgDialParam : public CZetBaseDialog {
 public:
  enum { IDD = IDD_DIAL_PARAM };

  CDlgDialParam(RASDIALPARAMSA* pParams, CWnd* pParent = nullptr);

  // Stands in the number's place when the entry has none; a number that begins with "<"
  // is never stored.
  static const char kDefaultNumber[];

  CString m_strEntry;
  CString m_strPhone;
  CString m_strUser;
  CString m_strPassword;
  BOOL m_bSavePassword = FALSE;  // set by the caller before, read after OK

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  HICON m_hIcon = nullptr;
  RASDIALPARAMSA* m_pParams;
};
