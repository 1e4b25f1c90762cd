// The option report in the router's slot (30053).
#include "dialogs/option/VuwQZReportDlg.h"
#include "frame/host/ShellWindowHooks.h"

namespace {

CWnd* MakeOptionReport(CWnd*, CWnd** holder, const StockUserInfo*) { return CVuwQZReportDlg::Open(holder); }

const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().makeWindow[(int)kr::quote::ShellWindow::OptionReport] = &MakeOptionReport;
  return true;
}();

}  // namespace
