// CDlgAgreement: a text the user must accept, under a caption the caller chooses.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <afxwin.h>

class CDlgAgreement : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDlgAgreement)

 public:
  explicit CDlgAgreement(CWnd* pParent = nullptr);

  // Null leaves the member (and so the template's caption) as it is. IDOK: agreed.
  INT_PTR ShowAgreement(LPCSTR caption, LPCSTR body);

  CString m_strCaption;
  CString m_strBody;
  CRichEditCtrl m_edit;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};
