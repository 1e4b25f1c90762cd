// The page template table: one row per page id, the order of registration.
#include "app/page_templates.h"

#include "info/f10/InfoAdvanceFrame.h"
#include "info/f10/InfoAdvanceViewBase.h"
#include "pages/StandInViews.h"

namespace kr::quote {

// The table is a function-local static, so the returned pointer stays valid after the call and the
// caller must not free it. The count follows from the array's size, 17 with these rows.
const PageTemplateRow* PageTemplateRows(int* count) {
  // A row without a third value keeps the null frameClass; only 26045 names a frame of its own. A
  // view class does not identify a row: 28491 and 28691 both use CViewInfo.
  static const PageTemplateRow rows[] = {
      {26043, RUNTIME_CLASS(CKqSplitViewBase)},
      {-1, RUNTIME_CLASS(CViewQuote)},
      {29849, RUNTIME_CLASS(CViewMulti)},
      {26201, RUNTIME_CLASS(CViewReport)},
      {30114, RUNTIME_CLASS(CKqHtmlView)},
      {28491, RUNTIME_CLASS(CViewInfo)},
      {28691, RUNTIME_CLASS(CViewInfo)},
      {26040, RUNTIME_CLASS(CViewSpecial)},
      {26023, RUNTIME_CLASS(CViewDetail)},
      {26024, RUNTIME_CLASS(CViewReportAnalysis)},
      {26025, RUNTIME_CLASS(CViewFinanceAnalysis)},
      {26041, RUNTIME_CLASS(CViewSearch)},
      {28784, RUNTIME_CLASS(CFLHomeView)},
      {28496, RUNTIME_CLASS(CInfoTreeDisp)},
      {30642, RUNTIME_CLASS(CKqGraphicFinanceView)},
      {29892, RUNTIME_CLASS(CViewCompare)},
      {26045, RUNTIME_CLASS(CInfoAdvanceViewBase), RUNTIME_CLASS(CInfoAdvanceFrame)},
  };
  *count = (int)(sizeof rows / sizeof rows[0]);
  return rows;
}

}  // namespace kr::quote
