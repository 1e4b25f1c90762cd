/*
 * Maps the class names found in a layout to MFC runtime classes, from which the views can be
 * created by name. The table ties this file to every view header, so a new view needs its include,
 * an entry and a higher count in the assertion.
 */
#include "views/BaseFormView.h"

#include <cstring>

#include "views/FormViewAccount.h"
#include "views/FormViewContract.h"
#include "views/FormViewDuiHost.h"
#include "views/FormViewEntrustClose.h"
#include "views/FormViewEntrustOpen.h"
#include "views/FormViewFund.h"
#include "views/FormViewLock.h"
#include "views/FormViewOrder.h"
#include "views/FormViewOrders.h"
#include "views/FormViewPosition.h"
#include "views/FormViewPreOrder.h"
#include "views/FormViewReport.h"

// Gives the base run-time type information for IsKindOf but no creation by name; a view that is to
// be created from its runtime class has to declare that itself.
IMPLEMENT_DYNAMIC(CBaseFormView, CXTPResizeFormView)

CBaseFormView::CBaseFormView(UINT nIDTemplate) : CXTPResizeFormView(nIDTemplate) {}
CBaseFormView::~CBaseFormView() = default;

CRuntimeClass* FindTradeViewClass(LPCSTR name) {
  // The order the layouts' class names are tried in; the position details, which the
  // dispatch feeds too, come after the first 17 so that a layout can place them.
  struct Entry {
    const char* name;
    CRuntimeClass* cls;
  };
  // Static, so the table is set up once and not on each call.
  static const Entry kViews[] = {
      {"CFormViewEntrustOpen", RUNTIME_CLASS(CFormViewEntrustOpen)},
      {"CFormViewEntrustClose", RUNTIME_CLASS(CFormViewEntrustClose)},
      {"CFormViewBuy", RUNTIME_CLASS(CFormViewBuy)},
      {"CFormViewSell", RUNTIME_CLASS(CFormViewSell)},
      {"CFormViewQueue", RUNTIME_CLASS(CFormViewQueue)},
      {"CFormViewReport", RUNTIME_CLASS(CFormViewReport)},
      {"CFormViewContract", RUNTIME_CLASS(CFormViewContract)},
      {"CFormViewPosition", RUNTIME_CLASS(CFormViewPosition)},
      {"CFormViewTrade", RUNTIME_CLASS(CFormViewTrade)},
      {"CFormViewTradeStats", RUNTIME_CLASS(CFormViewTradeStats)},
      {"CFormViewUndone", RUNTIME_CLASS(CFormViewUndone)},
      {"CFormViewAllOrder", RUNTIME_CLASS(CFormViewAllOrder)},
      {"CFormViewPreOrder", RUNTIME_CLASS(CFormViewPreOrder)},
      {"CFormViewAccount", RUNTIME_CLASS(CFormViewAccount)},
      {"CFormViewFund", RUNTIME_CLASS(CFormViewFund)},
      {"CFormViewVFund", RUNTIME_CLASS(CFormViewVFund)},
      {"CFormViewLock", RUNTIME_CLASS(CFormViewLock)},
      {"CFormViewPosdetail", RUNTIME_CLASS(CFormViewPosdetail)},
  };
  // Stops the build when an entry is added or dropped without changing the count.
  static_assert(sizeof kViews / sizeof kViews[0] == 18);
  // strcmp must not be given a null pointer.
  if (!name) return nullptr;
  // The names are all different, so the order does not affect which class is found.
  for (const Entry& e : kViews)
    if (std::strcmp(e.name, name) == 0) return e.cls;
  return nullptr;
}
