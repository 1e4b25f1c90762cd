// The calculators in the shell's slots: the floating profit and loss and the futures
// calculators run modal without a parent, the stock calculator is the router's one
// modeless instance.
#include <afxwin.h>

#include "dialogs/calculators/DlgFuturesCalc.h"
#include "dialogs/calculators/DlgInvestCalc.h"
#include "dialogs/calculators/VuwYKCalcDlg.h"
#include "frame/host/ShellWindowHooks.h"

namespace {

using kr::quote::ShellDialog;
using kr::quote::ShellDialogArgs;
using kr::quote::ShellWindow;

int RunProfitLoss(const ShellDialogArgs&) {
  CVuwYKCalcDlg dlg(nullptr);
  return (int)dlg.DoModal();
}

int RunFutures(const ShellDialogArgs&) {
  CDlgFuturesCalc dlg(nullptr);
  return (int)dlg.DoModal();
}

CWnd* MakeInvestCalc(CWnd* owner, CWnd** backPointer, const StockUserInfo*) {
  auto* dlg = new CDlgInvestCalc(owner);
  if (!::IsWindow(dlg->GetSafeHwnd())) {
    delete dlg;
    return nullptr;
  }
  if (backPointer) dlg->SetThisParam(backPointer);
  return dlg;
}

const bool g_filled = [] {
  auto& hooks = kr::quote::GetShellWindowHooks();
  hooks.runDialog[(int)ShellDialog::ProfitLoss] = &RunProfitLoss;
  hooks.runDialog[(int)ShellDialog::FuturesCalc] = &RunFutures;
  hooks.makeWindow[(int)ShellWindow::InvestCalc] = &MakeInvestCalc;
  return true;
}();

}  // namespace
