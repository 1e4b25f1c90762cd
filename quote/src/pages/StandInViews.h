// One stand-in view per page template: a base view that paints its class name and page id,
// so a page that opens is seen to be the right one. Each page's own view replaces its class.
#pragma once

#include "pages/base/KqBaseView.h"

class CQuoteStandInView : public CKqBaseView {
  DECLARE_DYNAMIC(CQuoteStandInView)

 public:
  void OnDraw(CDC* pDC) override;
  // The text the view paints: class name and page id.
  CString Caption();
};

#define KR_QUOTE_STANDIN_VIEW(name)        \
  class name : public CQuoteStandInView {  \
    DECLARE_DYNCREATE(name)                \
  };

KR_QUOTE_STANDIN_VIEW(CKqSplitViewBase)
KR_QUOTE_STANDIN_VIEW(CViewQuote)
KR_QUOTE_STANDIN_VIEW(CViewMulti)
KR_QUOTE_STANDIN_VIEW(CViewReport)
KR_QUOTE_STANDIN_VIEW(CKqHtmlView)
KR_QUOTE_STANDIN_VIEW(CViewInfo)
KR_QUOTE_STANDIN_VIEW(CViewSpecial)
KR_QUOTE_STANDIN_VIEW(CViewDetail)
KR_QUOTE_STANDIN_VIEW(CViewReportAnalysis)
KR_QUOTE_STANDIN_VIEW(CViewFinanceAnalysis)
KR_QUOTE_STANDIN_VIEW(CViewSearch)
KR_QUOTE_STANDIN_VIEW(CFLHomeView)
KR_QUOTE_STANDIN_VIEW(CInfoTreeDisp)
KR_QUOTE_STANDIN_VIEW(CKqGraphicFinanceView)
KR_QUOTE_STANDIN_VIEW(CViewCompare)
