/*
 * Passes the shell's calls for windows on to functions that other parts put into a table of slots.
 * Each wrapper looks up its slot when called, so a slot may be filled at any time before its first
 * use. With an empty slot, callers get the same 0 or null as from a window that was cancelled or
 * could not be made, and must be ready for it.
 */
#include "frame/host/ShellWindowHooks.h"

#include <Log.h>

namespace kr::quote {

// The table is made on first use and handed out by reference, so what a part writes into it is
// seen by all later calls.
ShellWindowHooks& GetShellWindowHooks() {
  static ShellWindowHooks hooks;
  return hooks;
}

// No wrapper below covers these slots, so whoever calls one must test it for null first.
ShellViewHooks& GetShellViewHooks() {
  static ShellViewHooks hooks;
  return hooks;
}

namespace {
void Missing(const char* what) { Log::info("shell window %s: not in the client yet, nothing opened", what); }
}  // namespace

int RunBlockManagerWindow(CWnd* owner, DWORD mode) {
  if (auto f = GetShellWindowHooks().runBlockManager) return f(owner, mode);
  Missing("block manager");
  return 0;
}

int RunIncludedStocksWindow(CWnd* owner, int mode) {
  if (auto f = GetShellWindowHooks().runIncludedStocks) return f(owner, mode);
  Missing("range chooser");
  return 0;
}

CWnd* CreateSelectResultGridWindow(CWnd* parent, UINT id) {
  if (auto f = GetShellWindowHooks().createSelectResultGrid) return f(parent, id);
  Missing("selection result table");
  return nullptr;
}

void ClearSelectResultGridWindow(CWnd* grid) {
  if (auto f = GetShellWindowHooks().clearSelectResultGrid) return f(grid);
  Missing("selection result table's clearing");
}

CWnd* CreatePriceAlarmListWindow(CWnd* parent, CWnd** backPointer) {
  if (auto f = GetShellWindowHooks().createPriceAlarmList) return f(parent, backPointer);
  Missing("price-alert list");
  return nullptr;
}

// The one wrapper that stays silent on an empty slot: it is only a question, and 0 reads as not
// shown.
int IsPriceAlarmListShown() {
  auto f = GetShellWindowHooks().priceAlarmListShown;
  return f ? f() : 0;
}

int RunPriceAlarmSheetWindow(CWnd* owner, CWnd* alarmList) {
  if (auto f = GetShellWindowHooks().runPriceAlarmSheet) return f(owner, alarmList);
  Missing("price-alert settings sheet");
  return 0;
}

int RunIndexDialogWindow(CWnd* owner) {
  if (auto f = GetShellWindowHooks().runIndexDialog) return f(owner);
  Missing("index dialog");
  return 0;
}

CWnd* CreatePictureExWindow(CWnd* parent, UINT id) {
  if (auto f = GetShellWindowHooks().createPictureEx) return f(parent, id);
  Missing("animated picture");
  return nullptr;
}

int RunScreenReportWindow(const CString& imagePath, const CString& pictureName) {
  if (auto f = GetShellWindowHooks().runScreenReport) return f(imagePath, pictureName);
  Missing("screenshot report");
  return 0;
}

namespace {
// Indexed by ShellDialog, so the names must stand in the order of the enum; they serve only the
// log line.
const char* const kDialogNames[] = {"multi-period input", "system settings", "block batch", "block calculation",
                                    "futures calculator", "arbitrage analysis", "profit and loss calculator",
                                    "interval statistics", "user index", "program icon", "stock selection",
                                    "interval analysis", "information grade", "data manager", "tip of the day",
                                    "password change", "screen capture", "table settings",
                                    "information publishing", "shortcut keys", "information settings",
                                    "report columns", "move-cost settings"};
const char* const kWindowNames[] = {"stock calculator", "option report", "broker list", "browser dialog",
                                    "memo browser", "blocks of a stock", "linked analysis", "server selection",
                                    "information search", "A and H shares"};
// Catches a dialog added without a name or the reverse. It compares counts only, so two swapped
// names would still compile.
static_assert(sizeof kDialogNames / sizeof *kDialogNames == (size_t)ShellDialog::Count);
static_assert(sizeof kWindowNames / sizeof *kWindowNames == (size_t)ShellWindow::Count);
}  // namespace

// The value indexes both tables directly and must be below ShellDialog::Count, which is no dialog
// itself.
int RunShellDialog(ShellDialog which, const ShellDialogArgs& args) {
  if (auto f = GetShellWindowHooks().runDialog[(int)which]) return f(args);
  Missing(kDialogNames[(int)which]);
  return 0;
}

// backPointer goes to the slot's function unchanged. When the slot is empty nothing is written
// through it, and the caller's pointer keeps its value.
CWnd* MakeShellWindow(ShellWindow which, CWnd* owner, CWnd** backPointer, const StockUserInfo* stock) {
  if (auto f = GetShellWindowHooks().makeWindow[(int)which]) return f(owner, backPointer, stock);
  Missing(kWindowNames[(int)which]);
  return nullptr;
}

}  // namespace kr::quote
