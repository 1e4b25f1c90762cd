// CInputPassPwD: the one-line prompt of the formula library — a name (mode 1, plain text) or
// a password checked against a confirmation or against a formula's own password.
#pragma once

#include <ZetBaseDialog.h>

class CExpression;

class CInputPassPwD : public CZetBaseDialog {
 public:
  enum : BYTE { kModeName = 1, kModePassword = 0 };
  CInputPassPwD(CWnd* parent, const CString& caption, const CString& prompt, BYTE mode);

  CString m_strText;      // the entry; a caller may preset it
  CString m_strCaption;
  CString m_strPrompt;
  BYTE m_cMode = kModePassword;
  CExpression* m_pExpression = nullptr;  // whose password the entry must match
  CString m_strConfirm;                  // when set, the entry must repeat it exactly

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void Refuse(const char* text);
};
