// The price alarm in the shell's slots: the list window the host codes 40-42 make, the
// pop-up flag the list's showing asks, the settings sheet, and the list's place in the
// answer fan-out (only while the alarm runs).
#include <SysbenchMessages.h>

#include "alarm/DlgHQAlarmList.h"
#include "alarm/HQAlarmSetSheet.h"
#include "frame/host/HostState.h"
#include "frame/host/ShellWindowHooks.h"
#include "net/CommDispatch.h"

namespace {

CWnd* CreateList(CWnd* parent, CWnd** backPointer) {
  auto* dlg = new CDlgHQAlarmList(parent, backPointer);
  if (!::IsWindow(dlg->GetSafeHwnd())) {
    delete dlg;
    return nullptr;
  }
  return dlg;
}

int PopupShown() { return GetAlarmPopupFlag() ? 1 : 0; }

void ForwardToList(CKqChildFrame*, CNI_ReceiveData* rec) {
  CWnd* list = kr::quote::host::GetHostState().pPriceAlarmListDlg;
  if (!list || !::IsWindow(list->GetSafeHwnd())) return;
  if (list->SendMessage(JW_USER_COMPILEDATA, 5, 0) != 1) return;
  list->SendMessage(g_nNotifyMessage, 0, (LPARAM)rec);
}

const bool g_filled = [] {
  auto& hooks = kr::quote::GetShellWindowHooks();
  hooks.createPriceAlarmList = &CreateList;
  hooks.priceAlarmListShown = &PopupShown;
  hooks.runPriceAlarmSheet = &RunHQAlarmSetSheet;
  GetCommAnswerHooks().priceAlarm = &ForwardToList;
  return true;
}();

}  // namespace
