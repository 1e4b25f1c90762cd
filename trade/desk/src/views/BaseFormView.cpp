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

IMPLEMENT_DYNAMIC(CBaseFormView, CXTPResizeFormView)

CBaseFormView::CBaseFormView(UINT nIDTemplate) : CXTPResizeFormView(nIDTemplate) {}
CBaseFormView::~CBaseFormView() = default;

CRuntimeClass* FindTradeViewClass(LPCSTR name) {
  // The order the layouts' class names are tried in. A view's class is added here with
  // the view; until then its name is known but answers null.
  struct Entry {
    const char* name;
    CRuntimeClass* cls;
  };
  static const Entry kViews[] = {
      {"CFormViewEntrustOpen", RUNTIME_CLASS(CFormViewEntrustOpen)}, {"CFormViewEntrustClose", RUNTIME_CLASS(CFormViewEntrustClose)}, {"CFormViewBuy", RUNTIME_CLASS(CFormViewBuy)},
      {"CFormViewSell", RUNTIME_CLASS(CFormViewSell)},        {"CFormViewQueue", RUNTIME_CLASS(CFormViewQueue)},        {"CFormViewReport", nullptr},
      {"CFormViewContract", nullptr},    {"CFormViewPosition", nullptr},     {"CFormViewTrade", nullptr},
      {"CFormViewTradeStats", nullptr},  {"CFormViewUndone", nullptr},       {"CFormViewAllOrder", nullptr},
      {"CFormViewPreOrder", nullptr},    {"CFormViewAccount", nullptr},      {"CFormViewFund", nullptr},
      {"CFormViewVFund", RUNTIME_CLASS(CFormViewVFund)},       {"CFormViewLock", RUNTIME_CLASS(CFormViewLock)},
  };
  static_assert(sizeof kViews / sizeof kViews[0] == 17);
  // The trading lists, one row a view; the position details come after the 17 names.
  static const Entry kLists[] = {
      {"CFormViewPosition", RUNTIME_CLASS(CFormViewPosition)},
      {"CFormViewPosdetail", RUNTIME_CLASS(CFormViewPosdetail)},
      {"CFormViewAllOrder", RUNTIME_CLASS(CFormViewAllOrder)},
      {"CFormViewUndone", RUNTIME_CLASS(CFormViewUndone)},
      {"CFormViewTrade", RUNTIME_CLASS(CFormViewTrade)},
      {"CFormViewAccount", RUNTIME_CLASS(CFormViewAccount)},
      {"CFormViewTradeStats", RUNTIME_CLASS(CFormViewTradeStats)},
      {"CFormViewContract", RUNTIME_CLASS(CFormViewContract)},
      {"CFormViewFund", RUNTIME_CLASS(CFormViewFund)},
      {"CFormViewPreOrder", RUNTIME_CLASS(CFormViewPreOrder)},
      {"CFormViewReport", RUNTIME_CLASS(CFormViewReport)},
  };
  if (!name) return nullptr;
  for (const Entry& e : kViews)
    if (std::strcmp(e.name, name) == 0 && e.cls) return e.cls;
  for (const Entry& e : kLists)
    if (std::strcmp(e.name, name) == 0) return e.cls;
  return nullptr;
}
