// CKqPropertySheetBase: the base of the programs' settings sheets. Its push buttons are
// shaded, a sheet that is not a wizard keeps its buttons just below the pages (a modeless
// one shows none), and the caption's help button looks up the active page's text in the
// help-id file under "[sheet-page]".
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

#include "ZetBaseDialog.h"

class CKqPropertySheetBase : public CPropertySheet {
  DECLARE_DYNAMIC(CKqPropertySheetBase)

 public:
  CKqPropertySheetBase();
  CKqPropertySheetBase(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  CKqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  CKqPropertySheetBase(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                       HPALETTE hpalWatermark = nullptr, HBITMAP hbmHeader = nullptr);
  CKqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, HBITMAP hbmWatermark,
                       HPALETTE hpalWatermark = nullptr, HBITMAP hbmHeader = nullptr);
  ~CKqPropertySheetBase() override;

  BOOL OnInitDialog() override;

  CZetCtrlManager m_ctrlManager;

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  DECLARE_MESSAGE_MAP()
};
