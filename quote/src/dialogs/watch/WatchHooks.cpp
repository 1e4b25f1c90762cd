// The watch windows in the shell's slots: the router's server condition selection (27204)
// and A-share and H-share comparison (28785).
#include <afxwin.h>

#include "dialogs/watch/PmoDlgSrvCondition.h"
#include "dialogs/watch/Stock2HKDlg.h"
#include "frame/host/ShellWindowHooks.h"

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

const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::StockToHK] = &MakeStockToHK;
  kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::ServerCondition] = &MakeServerCondition;
  return true;
}();

}  // namespace
