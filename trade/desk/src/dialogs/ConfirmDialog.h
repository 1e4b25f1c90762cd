// The one confirmation and message box of the trading client, with a do-not-ask-again box
// whose answer is kept per user under the caller's key.
#pragma once

#include "toolkit/XTPButton.h"
#include "toolkit/XTPResize.h"

class ConfirmDialog : public CXTPResizeDialog {
 public:
  // nIDTemplate 346 (asks, section "sec_trade_control") or 347 (tells, "sec_message_alert").
  ConfirmDialog(UINT nIDTemplate, LPCSTR title, LPCSTR message, LPCSTR key, LPCSTR section, CWnd* pParent);
  ~ConfirmDialog() override;

  BOOL OnInitDialog() override;

 protected:
  void OnOK() override;

 private:
  CString m_strTitle, m_strMessage, m_strKey, m_strSection;
  CXTPEdit m_edit;
  CXTPButton m_ok, m_cancel, m_check;
};

// IDOK when confirmed or not asked (the key stored as 0), IDCANCEL when cancelled. A null
// parent is the main window; a null or empty key is always asked.
int ConfirmAsk(LPCSTR message, LPCSTR title, LPCSTR key, CWnd* pParent);
int ShowAlert(LPCSTR message, LPCSTR title, LPCSTR key, CWnd* pParent);
