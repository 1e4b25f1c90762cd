// The host requests' and data jobs' use of the shell's progress dialog.
#include "frame/host/HostProgress.h"

#include <evalcore/FormulaCalc.h>

#include <atomic>

#include "dialogs/progress/ProgressDlg.h"

namespace kr::quote::host {

// Tests the window as well as the pointer, since a dialog object can be there without a window.
CProgressDlg* LiveProgress(CProgressDlg* slot) { return slot && ::IsWindow(slot->GetSafeHwnd()) ? slot : nullptr; }

// Returns the slot's dialog or makes one. An existing dialog keeps its kind and owner; the
// arguments apply only to a new one.
CProgressDlg* EnsureProgress(CProgressDlg*& slot, CWnd* owner, int kind) {
  // A calculation's Cancel stops the engine's runs.
  GetProgressDlgHooks().stopCalculations = [] { CFormulaCalc::Stop(); };
  if (slot && !::IsWindow(slot->GetSafeHwnd())) slot->Close();
  if (slot) return slot;
  // The dialog receives the slot's address; this function does not assign the slot itself.
  auto* dlg = new CProgressDlg(nullptr, &slot, owner, 0);
  if (!::IsWindow(dlg->GetSafeHwnd())) {
    dlg->Close();
    return nullptr;
  }
  dlg->SetKind(kind);
  return dlg;
}

// The text is appended to what the dialog already holds, not put in its place.
void SetProgressText(CProgressDlg* dlg, const CString& text) {
  if (dlg) dlg->AppendText(text);
}

void SetProgressPos(CProgressDlg* dlg, float fraction) {
  if (dlg) dlg->SetPos(fraction);
}

void SetProgressKind(CProgressDlg* dlg, int kind) {
  if (dlg) dlg->SetKind(kind);
}

void ShowProgress(CProgressDlg* dlg) {
  // The window test comes first, so visibility is not asked of a null dialog.
  if (LiveProgress(dlg) && !dlg->IsWindowVisible()) dlg->ShowWindow(SW_SHOW);
}

void CenterProgress(CProgressDlg* dlg, CWnd* over) {
  if (LiveProgress(dlg)) dlg->CenterWindow(over);
}

void SetProgressNoConfirm(CProgressDlg* dlg) {
  if (dlg) dlg->m_bNoConfirm = TRUE;
}

void DeleteProgress(CProgressDlg*& slot) {
  if (slot) slot->Close();
  // Leaves the slot null in every case, so the next EnsureProgress makes a new dialog.
  slot = nullptr;
}

CString ProgressText(CProgressDlg* dlg) { return dlg ? dlg->GetStatusText() : CString(); }
float ProgressPos(CProgressDlg* dlg) { return dlg ? dlg->GetPos() : 0.0f; }
int ProgressKind(CProgressDlg* dlg) { return dlg ? dlg->GetKind() : 0; }
bool ProgressShown(CProgressDlg* dlg) { return LiveProgress(dlg) && dlg->IsWindowVisible(); }

int& JobRunningFlag() { return g_nDataJobRunning; }
// The flag is a plain int, so atomic_ref keeps this read from racing with WriteJobFlag on another
// thread.
int ReadJobFlag() { return std::atomic_ref<int>(g_nDataJobRunning).load(); }
void WriteJobFlag(int value) { std::atomic_ref<int>(g_nDataJobRunning).store(value); }

}  // namespace kr::quote::host
