// The page views the page table names, through one header, and the least view a page of no
// view of its own would show: a base view that paints its class name and page id, so a page
// that opens is seen to be the right one.
#pragma once

#include "pages/base/KqBaseView.h"
// The page views already built, so the page table names every view through this header.
#include "html/view/KqHtmlView.h"
#include "info/browser/InfoTreeDisp.h"
#include "pages/views/FLHomeView.h"
#include "pages/views/ViewBlockPage.h"
#include "pages/views/ViewCompare.h"
#include "pages/views/KqGraphicFinanceView.h"
#include "info/split/KqSplitViewBase.h"
#include "pages/views/ViewDetail.h"
#include "pages/views/ViewMulti.h"
#include "pages/views/ViewFinanceAnalysis.h"
#include "pages/views/ViewInfo.h"
#include "pages/views/ViewMenuPage.h"
#include "pages/views/ViewQZNSmall.h"
#include "pages/views/ViewQuote.h"
#include "pages/views/ViewReport.h"
#include "pages/views/ViewReportAnalysis.h"
#include "pages/views/ViewSearch.h"
#include "pages/views/ViewSpecial.h"

class CQuoteStandInView : public CKqBaseView {
  DECLARE_DYNAMIC(CQuoteStandInView)

 public:
  void OnDraw(CDC* pDC) override;
  // Escape leaves the page for the next page frame, as a chart page does when it cannot
  // step back: a page that has nothing else to show would otherwise keep the user there.
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  // The text the view paints: class name and page id.
  CString Caption();
};

#define KR_QUOTE_STANDIN_VIEW(name)        \
  class name : public CQuoteStandInView {  \
    DECLARE_DYNCREATE(name)                \
  };

