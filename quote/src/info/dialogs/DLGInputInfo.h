// CDLGInputInfo: asks for a multi-line text under a caption and a label the caller picks;
// the text can be loaded from a file and saved to one.
#pragma once

#include <ZetBaseDialog.h>
#include <afxwin.h>

class CDLGInputInfo : public CZetBaseDialog {
 public:
  explicit CDLGInputInfo(CWnd* pParent = nullptr);

  CString m_strCaption;
  CString m_strLabel;  // also the name an export proposes
  CString m_strText;   // the initial text; after OK the entered one
  DWORD m_dwEditExStyle = 0;

  // Copies what is not null, stores the style and runs the dialog: IDOK or IDCANCEL.
  INT_PTR ShowInputInfo(LPCTSTR lpszCaption, LPCTSTR lpszLabel, LPCTSTR lpszText, DWORD dwEditExStyle);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void ExportInputText();
  afx_msg void ImportInputText();
  DECLARE_MESSAGE_MAP()
};
