// The watch windows in the shell's slots: the router's server condition selection (27204).
#include <afxwin.h>

#include "dialogs/watch/PmoDlgSrvCondition.h"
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

const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::ServerCondition] = &MakeServerCondition;
  return true;
}();

}  // namespace
