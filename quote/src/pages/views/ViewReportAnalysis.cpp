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
}

LRESULT CViewReportAnalysis::OnTableMessage(WPARAM wParam, LPARAM lParam) {
  if (!IsTableValid()) return 0;
  return m_pTableWnd->SendMessage(WM_USER + 10, wParam, lParam);
}
