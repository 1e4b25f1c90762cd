/*
 * Adds a title bar made from a template to a table page, lays it out after the base class has
 * placed its tabs, and forwards the message WM_USER + 10 to the table window.
 */
#include "pages/views/ViewReportAnalysis.h"

#include "pages/tables/TableBaseWnd.h"

IMPLEMENT_DYNCREATE(CViewReportAnalysis, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewReportAnalysis, CViewCutPage)
  ON_MESSAGE(WM_USER + 10, &CViewReportAnalysis::OnTableMessage)
END_MESSAGE_MAP()

CViewReportAnalysis::~CViewReportAnalysis() { DeleteTitleBar(); }

void CViewReportAnalysis::OnInitialUpdate() {
  CViewCutPage::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, CSize(100, 100));
}

void CViewReportAnalysis::CreateSupperTitle() { MakeTitleBar(kTitleTemplate); }

void CViewReportAnalysis::SetTitleTabSize() {
  CViewCutPage::SetTitleTabSize();
  LayoutTitleBar();
}

LRESULT CViewReportAnalysis::OnTableMessage(WPARAM wParam, LPARAM lParam) {
  // Without a valid table the message is answered with 0.
  if (!IsTableValid()) return 0;
  return m_pTableWnd->SendMessage(WM_USER + 10, wParam, lParam);
}
