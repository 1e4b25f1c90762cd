/*
 * Holds a tab strip that is made on request and not with the bar; until then layout and teardown
 * have nothing to do.
 */
#include "bars/main/DlgToolBarPage.h"

#include "pages/tabs/ZetCoolTab.h"

IMPLEMENT_DYNAMIC(CDlgToolBarPage, CDlgToolBarBase)

CDlgToolBarPage::CDlgToolBarPage() {
  m_sizeDefault = CSize(20, 20);
  m_sizeRestore = CSize(20, 20);
}

CDlgToolBarPage::~CDlgToolBarPage() { DestroyContents(); }

CZetCoolTab* CDlgToolBarPage::CreateTabStrip() {
  if (!m_pTabStrip) m_pTabStrip = CZetCoolTab::CreateCoolTabWnd(this, 0x80000);
  return m_pTabStrip;
}

// The framework's creation only: the page bar has no close button.
int CDlgToolBarPage::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CDialogBarBase::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL CDlgToolBarPage::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }

void CDlgToolBarPage::DestroyContents() {
  delete m_pTabStrip;
  // Cleared so that a further call deletes nothing.
  m_pTabStrip = nullptr;
}

void CDlgToolBarPage::RepositionContents() {
  if (!m_pTabStrip || !::IsWindow(m_pTabStrip->GetSafeHwnd())) return;
  CRect rc;
  GetClientRect(&rc);
  GetEdgeRect(rc, 0, 2);
  // The strip reaches 2 pixels above and 3 pixels below the rectangle that GetEdgeRect gives.
  rc.top -= 2;
  rc.bottom += 3;
  m_pTabStrip->MoveWindow(&rc);
}
