#include "pages/views/ViewReportAnalysis.h"

#include "pages/tables/TableBaseWnd.h"
#include "standins/SuperTitle.h"

IMPLEMENT_DYNCREATE(CViewReportAnalysis, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewReportAnalysis, CViewCutPage)
  ON_MESSAGE(WM_USER + 10, &CViewReportAnalysis::OnTableMessage)
END_MESSAGE_MAP()

CViewReportAnalysis::~CViewReportAnalysis() {
  delete m_pSuperTitle;
  m_pSuperTitle = nullptr;
}

void CViewReportAnalysis::OnInitialUpdate() {
  CViewCutPage::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, CSize(100, 100));
}

void CViewReportAnalysis::CreateSupperTitle() {
  if (m_pSuperTitle) return;
  m_pSuperTitle = new CSuperTitle(this, kTitleTemplate, 1);
  // Laid out as the page's tab strip, not once more as a title along the bottom.
  RemoveViewStyle(KQ_VIEW_TITLE_SHOWN, 0);
}

void CViewReportAnalysis::SetTitleTabSize() {
  CViewCutPage::SetTitleTabSize();
  if (!m_pSuperTitle || !::IsWindow(m_pSuperTitle->GetSafeHwnd())) return;
  CRect client;
  CWnd::GetClientRect(&client);
  int height = 0;
  LayoutTabWnd(height, client);
  m_pSuperTitle->Invalidate(FALSE);
}

LRESULT CViewReportAnalysis::OnTableMessage(WPARAM wParam, LPARAM lParam) {
  if (!IsTableValid()) return 0;
  return m_pTableWnd->SendMessage(WM_USER + 10, wParam, lParam);
}
