// The program's one list of the window classes it registers itself: a class is added here
// and nowhere else.
#include "tables/window_classes.h"

#include "tables/grid/KqGridCtrl.h"
#include "tables/grid/ZETDragWnd.h"

namespace {
const QuoteWindowClass kClasses[] = {
    {GRIDCTRL_CLASSNAME, &CKqGridCtrl::RegisterWindowClass},
    {DRAGWND_CLASSNAME, &CZETDragWnd::RegisterWindowClass},
    {nullptr, nullptr},
};
}  // namespace

const QuoteWindowClass* GetQuoteWindowClasses() { return kClasses; }

BOOL RegisterQuoteWindowClasses() {
  BOOL bOk = TRUE;
  for (const QuoteWindowClass* p = kClasses; p->pszName; ++p) bOk = p->pfnRegister() && bOk;
  return bOk;
}
