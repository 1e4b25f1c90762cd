// One hidden text asked for (the fund password of the signing and money forms).
#pragma once

#include <afxwin.h>

class CDialogInput : public CDialog {
 public:
  explicit CDialogInput(CWnd* pParent = nullptr) : CDialog(IDD_INPUT_TEMPLATE, pParent) {}
  CString m_strText;

 protected:
  void OnOK() override {
    GetDlgItemText(1000, m_strText);
    EndDialog(IDOK);
  }

 private:
  static constexpr UINT IDD_INPUT_TEMPLATE = 148;
};
