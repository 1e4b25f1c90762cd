/*
 * Holds the one host state of the process and frees what it owns. ReleaseHostState ends the
 * statistics run first, then takes down the dialogs and forgets the windows. Freed pointers are
 * nulled, so both release functions may run again. The status window has a slot of its own, which
 * they leave alone.
 */
#include "frame/host/HostState.h"

#include <BlockRecords.h>
#include <evalcore/records.h>

#include "frame/host/HostProgress.h"
#include "frame/services/ShellServices.h"

namespace kr::quote::host {

HostState& GetHostState() {
  static HostState state;
  return state;
}

namespace {
KeptWindow& StatusSlot() {
  static KeptWindow slot;
  return slot;
}
}  // namespace

void SetStatusWindow(CWnd* wnd) { StatusSlot().Set(wnd); }

HWND StatusWindow() {
  if (HWND kept = StatusSlot().Handle()) return kept;
  CWnd* status = GetStatusWnd();
  return status && ::IsWindow(status->GetSafeHwnd()) ? status->GetSafeHwnd() : nullptr;
}

void EndBlockStatistics() {
  HostState& s = GetHostState();
  if (s.pBlockTypeList) {
    // The arrays hold bare pointers and don't delete what these point to, so the elements go
    // first.
    for (INT_PTR i = 0; i < s.pBlockTypeList->GetSize(); ++i) delete s.pBlockTypeList->GetAt(i);
    delete s.pBlockTypeList;
    s.pBlockTypeList = nullptr;
  }
  s.blockAnalysisWnd.Clear();
  if (s.pUnionCondition) {
    s.pUnionCondition->Free();
    delete s.pUnionCondition;
    s.pUnionCondition = nullptr;
  }
  if (s.pStockAreaList) {
    for (INT_PTR i = 0; i < s.pStockAreaList->GetSize(); ++i) delete s.pStockAreaList->GetAt(i);
    delete s.pStockAreaList;
    s.pStockAreaList = nullptr;
  }
}

void ReleaseHostState() {
  EndBlockStatistics();
  HostState& s = GetHostState();
  DeleteProgress(s.pSelectProgressDlg);
  DeleteProgress(s.pBatchProgressDlg);
  s.alarmWnd.Clear();
  s.blockNameWnd.Clear();
  s.nCurBlockType = 0;
  if (s.pPriceAlarmListDlg) {
    CWnd* list = s.pPriceAlarmListDlg;
    // Emptied before the window is destroyed, so nothing reached during the destruction finds the
    // dying list here.
    s.pPriceAlarmListDlg = nullptr;
    if (::IsWindow(list->GetSafeHwnd())) list->DestroyWindow();
  }
}

}  // namespace kr::quote::host
