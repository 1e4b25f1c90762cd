#include "PageWindow.h"

namespace commpages {

// The sheet's frame turns the window into its child and takes off the template's frame.
BOOL CreatePageWindow(CPropertyPage& page, LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  return page.CDialog::Create(lpszTemplateName, pParentWnd);
}

}  // namespace commpages
