/*
 * Sets a 100 by 100 pixel scroll range after the base initialisation.
 */
#include "pages/views/ViewFinanceAnalysis.h"

IMPLEMENT_DYNCREATE(CViewFinanceAnalysis, CViewCutPage)

void CViewFinanceAnalysis::OnInitialUpdate() {
  CViewCutPage::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, CSize(100, 100));
}
