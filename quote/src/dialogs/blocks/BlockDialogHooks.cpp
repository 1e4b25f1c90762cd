// The block dialogs in the shell's slots: the block manager of the router, the host
// requests, the page views and the quote tables; the stock selection, batch addition and
// block combination of the router; the window of the blocks that hold a stock.
#include <afxwin.h>

#include "dialogs/blocks/BlockBatch.h"
#include "dialogs/blocks/BlockCalDlg.h"
#include "dialogs/blocks/BlockIncludeDlg.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "frame/host/ShellWindowHooks.h"

namespace {

using kr::quote::ShellDialog;
using kr::quote::ShellDialogArgs;
using kr::quote::ShellWindow;

int RunManager(CWnd* owner, DWORD mode) {
  CDlgBlockManager dlg((int)mode, owner);
  // A page frame is told nothing: the router's openers have no window to notify, and the
  // frame would take the report (wParam 2) as its own host request for another window.
  if (owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd))) dlg.m_pNotifyWnd = nullptr;
  return (int)dlg.DoModal();
}

int RunSelectStock(const ShellDialogArgs& args) {
  CDlgSelStock dlg(args.owner);
  dlg.m_wSelectMode = (WORD)args.mode;
  dlg.m_nMarket = args.data ? (short)*static_cast<const int*>(args.data) : 0;
  return (int)dlg.DoModal();
}

int RunBatch(const ShellDialogArgs& args) {
  CBlockBatch dlg(args.owner);
  return (int)dlg.DoModal();
}

int RunCalc(const ShellDialogArgs& args) {
  CBlockCalDlg dlg(args.owner);
  return (int)dlg.DoModal();
}

CWnd* MakeBlockInclude(CWnd* owner, CWnd** backPointer, const StockUserInfo* stock) {
  auto* dlg = new CBlockIncludeDlg(const_cast<StockUserInfo*>(stock), owner);
  if (!::IsWindow(dlg->GetSafeHwnd())) {
    delete dlg;
    return nullptr;
  }
  if (backPointer) dlg->SetThisParam(backPointer);
  return dlg;
}

const bool g_filled = [] {
  auto& hooks = kr::quote::GetShellWindowHooks();
  hooks.runBlockManager = &RunManager;
  hooks.runDialog[(int)ShellDialog::SelectStock] = &RunSelectStock;
  hooks.runDialog[(int)ShellDialog::BlockBatch] = &RunBatch;
  hooks.runDialog[(int)ShellDialog::BlockCalc] = &RunCalc;
  hooks.makeWindow[(int)ShellWindow::BlockInclude] = &MakeBlockInclude;
  return true;
}();

}  // namespace
