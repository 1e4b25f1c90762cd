// The title bar that the table pages (detail and report analysis) show in place of a tab
// strip.
#include "pages/cutpage/ViewCutPage.h"
#include "bars/title/SuperTitle.h"

void CViewCutPage::MakeTitleBar(UINT nTemplate) {
  if (m_pSuperTitle) return;
  m_pSuperTitle = new CSuperTitle(this, nTemplate, 1);
  RemoveViewStyle(KQ_VIEW_TITLE_SHOWN, 0);
}

void CViewCutPage::LayoutTitleBar() {
  if (!m_pSuperTitle || !::IsWindow(m_pSuperTitle->GetSafeHwnd())) return;
  CRect client;
  CWnd::GetClientRect(&client);
  int height = 0;
  LayoutTabWnd(height, client);
  m_pSuperTitle->Invalidate(FALSE);
}

void CViewCutPage::DeleteTitleBar() {
  delete m_pSuperTitle;
  m_pSuperTitle = nullptr;
}
