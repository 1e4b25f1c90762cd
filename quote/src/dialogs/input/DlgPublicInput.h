// One line of text asked for: a caption, a prompt, the text; digits only when asked, never
// empty, and never one of the names the caller already has.
#pragma once

#include "ZetBaseDialog.h"

class CDlgPublicInput : public CZetBaseDialog {
 public:
  explicit CDlgPublicInput(CWnd* pParent = nullptr);

  // Empty texts keep the template's; the dialog result.
  INT_PTR Run(LPCTSTR lpszCaption, LPCTSTR lpszPrompt, LPCTSTR lpszText, const CStringArray* pNames, DWORD dwStyle);

  CString m_strCaption, m_strPrompt, m_strText;
  DWORD m_dwStyle = 0;
  int m_nMaxLength = 0;
  const CStringArray* m_pNames = nullptr;
  // Names that differ only in letter case are taken too (names of INI sections).
  bool m_bIgnoreCase = false;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
