/*
 * Registers the search page and its two HTML panes for creation by runtime class, and gives the
 * page fixed scroll sizes at its first update.
 */
#include "pages/views/ViewSearch.h"

IMPLEMENT_DYNCREATE(CViewSearch, CViewCutPage)
IMPLEMENT_DYNCREATE(CViewSearchContent, CKqHtmlView)
IMPLEMENT_DYNCREATE(CViewSearchIndex, CKqHtmlView)

BEGIN_MESSAGE_MAP(CViewSearchContent, CKqHtmlView)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CViewSearchIndex, CKqHtmlView)
END_MESSAGE_MAP()

void CViewSearch::OnInitialUpdate() {
  CViewCutPage::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, CSize(100, 100));
}
