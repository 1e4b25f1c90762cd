// The chart tools in the shell's slots: both run modal without a parent.
#include <afxwin.h>

#include "dialogs/charttools/MoveCostDlg.h"
#include "dialogs/charttools/TLFXdlg.h"
#include "frame/host/ShellWindowHooks.h"

namespace {

using kr::quote::ShellDialog;
using kr::quote::ShellDialogArgs;

int RunArbitrage(const ShellDialogArgs&) {
  CTLFXdlg dlg(nullptr);
  return (int)dlg.DoModal();
}

int RunMoveCost(const ShellDialogArgs&) {
  CMoveCostDlg dlg(nullptr);
  return (int)dlg.DoModal();
}

const bool g_filled = [] {
  auto& hooks = kr::quote::GetShellWindowHooks();
  hooks.runDialog[(int)ShellDialog::Arbitrage] = &RunArbitrage;
  hooks.runDialog[(int)ShellDialog::MoveCost] = &RunMoveCost;
  return true;
}();

}  // namespace
