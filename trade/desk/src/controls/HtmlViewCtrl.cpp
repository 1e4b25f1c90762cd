/*
 * Swaps a dialog's placeholder control for a web view and swallows right-button messages before
 * the view sees them.
 */
#include "controls/HtmlViewCtrl.h"

#include "kr/html_view.h"

BOOL CHtmlViewCtrl::CreateInPlace(CWnd* pParent) {
  CWnd* placeholder = pParent ? pParent->GetDlgItem(IDC_HTML_PLACEHOLDER) : nullptr;
  if (!placeholder) return FALSE;
  kr::web::InstallHtmlView();
  CRect rc;
  // The rectangle must be read, and turned into parent coordinates, before the placeholder is
  // destroyed.
  placeholder->GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  placeholder->DestroyWindow();
  return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, pParent, IDC_HTML_PLACEHOLDER);
}

// The browser's own context menu has nothing for a statement page.
BOOL CHtmlViewCtrl::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONUP) return TRUE;
  return CHtmlView::PreTranslateMessage(pMsg);
}
