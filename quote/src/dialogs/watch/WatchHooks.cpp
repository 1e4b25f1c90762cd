// The watch windows in the shell's slots: the router's server condition selection (27204)
// A-share and H-share comparison (28785), broker seat tracking (29984, finder 0x100d) and
// the linked A/B/H analysis (29802).
#include <afxwin.h>

#include "dialogs/watch/DlgBrokerList.h"
#include "dialogs/watch/DlgUniteAnalysis.h"
#include "dialogs/watch/PmoDlgSrvCondition.h"
#include "dialogs/watch/Stock2HKDlg.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/ShellObjects.h"
#include "net/CommDispatch.h"

namespace {

CWnd* MakeServerCondition(CWnd* owner, CWnd** holder, const StockUserInfo*) {
  auto* dlg = new PmoDlgSrvCondition(owner, holder);
  if (!::IsWindow(dlg->GetSafeHwnd())) {
    delete dlg;
    return nullptr;
  }
  return dlg;
}

CWnd* MakeStockToHK(CWnd* owner, CWnd** holder, const StockUserInfo*) {
  auto* dlg = new CStock2HKDlg(owner, holder);
  if (!::IsWindow(dlg->GetSafeHwnd())) {
    delete dlg;
    return nullptr;
  }
  return dlg;
}

CWnd* MakeBrokerList(CWnd* owner, CWnd** holder, const StockUserInfo*) {
  auto* dlg = new CDlgBrokerList(owner, holder);
  if (!::IsWindow(dlg->GetSafeHwnd())) {
    delete dlg;
    return nullptr;
  }
  return dlg;
}

// Every notification record goes to the broker window while it exists and is visible.
void ForwardToBrokerList(CKqChildFrame*, CNI_ReceiveData* rec) {
  CWnd* w = kr::quote::GetShellObjects().pBrokerList;
  if (!w || !::IsWindow(w->GetSafeHwnd()) || !w->IsWindowVisible()) return;
  if (auto* dlg = dynamic_cast<CDlgBrokerList*>(w)) dlg->OnAnswer(rec);
}

CWnd* MakeUniteAnalysis(CWnd* owner, CWnd**, const StockUserInfo*) {
  auto* dlg = new CDlgUniteAnalysis(owner);
  if (!::IsWindow(dlg->GetSafeHwnd())) {
    delete dlg;
    return nullptr;
  }
  return dlg;
}

// The linked analysis's answer operation, called directly while its window is visible.
void ForwardToUniteAnalysis(CKqChildFrame*, CNI_ReceiveData* rec) {
  CWnd* w = kr::quote::GetShellObjects().pUniteAnalysisDlg;
  if (!w || !::IsWindow(w->GetSafeHwnd()) || !w->IsWindowVisible()) return;
  if (auto* dlg = dynamic_cast<CDlgUniteAnalysis*>(w)) dlg->OnAnswer(rec);
}

const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::UniteAnalysis] = &MakeUniteAnalysis;
  kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::BrokerList] = &MakeBrokerList;
  GetCommAnswerHooks().brokerList = &ForwardToBrokerList;
  GetCommAnswerHooks().uniteAnalysis = &ForwardToUniteAnalysis;
  kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::StockToHK] = &MakeStockToHK;
  kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::ServerCondition] = &MakeServerCondition;
  return true;
}();

}  // namespace
