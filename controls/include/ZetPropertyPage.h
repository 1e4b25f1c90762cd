// CZetPropertyPage: the base of the settings sheets' pages; its push buttons are shaded
// while the page lives.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "ZetBaseDialog.h"

class CZetPropertyPage : public CPropertyPage {
  DECLARE_DYNCREATE(CZetPropertyPage)

 public:
  CZetPropertyPage();
  explicit CZetPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CZetPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
  ~CZetPropertyPage() override;

  BOOL OnInitDialog() override;

  CZetCtrlManager m_ctrlManager;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
