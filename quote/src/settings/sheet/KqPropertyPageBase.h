// The base of every page of the system settings sheet: the skinned page, with the window
// the page reports to recorded as its dialog parent.
#pragma once

#include "ZetPropertyPage.h"

class CKqPropertyPageBase : public CZetPropertyPage {
 public:
  CKqPropertyPageBase() = default;
  explicit CKqPropertyPageBase(UINT nIDTemplate, UINT nIDCaption = 0) : CZetPropertyPage(nIDTemplate, nIDCaption) {}
  explicit CKqPropertyPageBase(LPCTSTR lpszTemplateName, UINT nIDCaption = 0)
      : CZetPropertyPage(lpszTemplateName, nIDCaption) {}
  CKqPropertyPageBase(UINT nIDTemplate, CWnd* pParent) : CZetPropertyPage(nIDTemplate, 0) { m_pParentWnd = pParent; }
};
