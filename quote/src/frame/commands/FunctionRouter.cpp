// CKqChildFrame: the one handler of the function commands. Each family answers whether it
// took the id; the order below decides where the families' ranges meet.
#include <cstring>

#include <KqView.h>

#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/commands/RouterSupport.h"
#include "bars/base/DlgToolBarBase.h"
#include "bars/factory/FrameSideBars.h"
#include "pages/ViewCutPage.h"
#include "pages/views/ViewMenuPage.h"

namespace kr::quote::router {

bool IsClass(const CObject* obj, const char* name) {
  if (!obj) return false;
  for (const CRuntimeClass* cls = obj->GetRuntimeClass(); cls; cls = cls->m_pBaseClass)
    if (std::strcmp(cls->m_lpszClassName, name) == 0) return true;
  return false;
}

void SendKey(CWnd* view, UINT key, LPARAM lParam, bool raise) {
  if (!view || !::IsWindow(view->GetSafeHwnd())) return;
  if (raise) g_bNotOpenKeyboard = 1;
  view->SendMessage(WM_KEYDOWN, key, lParam);
  if (raise) g_bNotOpenKeyboard = 0;
}

void Forward(CViewCutPage* view, UINT id) {
  if (view && ::IsWindow(view->GetSafeHwnd())) view->SendMessage(WM_COMMAND, id, 0);
}

CMainFrame* MainFrame() {
  CWinApp* app = AfxGetApp();
  return dynamic_cast<CMainFrame*>(app ? app->m_pMainWnd : nullptr);
}

StockUserInfo* CurrentStock(CViewCutPage* view) {
  auto* chart = dynamic_cast<CKqView*>(view);
  return chart ? chart->GetCurStock(nullptr) : nullptr;
}

void RunMenuItemStep(const Context& c) {
  CString target;
  if (c.id >= 29880 && c.id <= 29882) {
    static const int kLists[] = {768, 256, 512};
    target.Format("%i;%i", 130, kLists[c.id - 29880]);
  } else if (c.id >= 29884 && c.id <= 29886) {
    target.Format("%i;%i", 96, 48 + (int)(c.id - 29884));
  }
  if (!target.IsEmpty()) CViewMenuPage::RunMenuItem(target);
}

// The information bar of the frame (4097): made on first use, then shown or hidden.
void ToggleInformationBar(CKqChildFrame& frame) {
  // The bar's tab views are made active as they come: the page keeps the keys.
  CView* page = frame.GetActiveView();
  auto* bar = dynamic_cast<CDlgToolBarBase*>(MapWordLookup(&frame.GetBarMap(), kBarInformation));
  if (bar && ::IsWindow(bar->GetSafeHwnd())) {
    bar->ShowBar(-1);
  } else {
    bar = dynamic_cast<CDlgToolBarBase*>(CreateFrameSideBars(&frame.GetBarMap(), &frame, nullptr, kBarInformation));
    if (bar) bar->ShowBar(5);
  }
  frame.RecalcLayout(TRUE);
  if (page && ::IsWindow(page->GetSafeHwnd())) {
    if (frame.GetActiveView() != page) frame.SetActiveView(page, TRUE);
    if (::GetFocus() != page->GetSafeHwnd()) page->SetFocus();
  }
}

}  // namespace kr::quote::router

void CKqChildFrame::OnFunctionCommand(UINT nID) {
  using namespace kr::quote::router;
  const Context c{*this, GetActiveCutPageView(), nID};
  if (nID == 30011) return;
  if (nID == 29868) {
    ToggleInformationBar(*this);
    return;
  }
  if (nID == 29875) {
    if (c.view) SendKey(c.view, VK_DELETE);
    return;
  }
  if (RouteEarly(c)) return;
  if (nID >= 29789 && nID <= 29792) {
    RouteBars(c);
    return;
  }
  if ((nID >= 29880 && nID <= 29882) || (nID >= 29884 && nID <= 29886)) {
    RunMenuItemStep(c);
    Forward(c.view, nID);
    return;
  }
  if (nID >= 29794 && nID <= 29816 && RouteFirstTable(c)) return;
  if (nID >= 30074 && nID <= 30104) {
    Forward(c.view, nID);
    return;
  }
  if (RouteCharts(c)) return;
  if (nID >= 29801 && nID <= 30059) {
    if (RouteViewCommands(c) || RouteDisplay(c) || RoutePages(c) || RouteTools(c) || RouteBlocks(c) ||
        RouteExRights(c) || RouteSettings(c) || RouteConnection(c))
      return;
  }
  // These are taken and do nothing.
  static const UINT kNothing[] = {29788, 29793, 29798, 29800, 29809, 29810, 29812, 29813, 29814, 29817,
                                  29818, 29870, 29923, 29924, 29925, 30009, 30011, 30014, 30028, 30045};
  for (UINT quiet : kNothing)
    if (quiet == nID) return;
  Forward(c.view, nID);
}
