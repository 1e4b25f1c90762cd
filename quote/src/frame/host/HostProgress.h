// The progress dialogs the host requests and data jobs show (the selection's and the batch
// one), each held in a process-wide slot that the dialog clears when its window goes.
#pragma once

#include <afxwin.h>

namespace kr::quote::host {

// The dialog of the slot, made when there is none: a stale one (object without window) is
// deleted first. Owner may be null. The new dialog is hidden until ShowProgress.
CWnd* EnsureProgress(CWnd*& slot, CWnd* owner, int kind);
// The slot's dialog while its window lives.
CWnd* LiveProgress(CWnd* slot);
void SetProgressText(CWnd* dlg, const CString& text);
void SetProgressPos(CWnd* dlg, float fraction);
void SetProgressKind(CWnd* dlg, int kind);
void ShowProgress(CWnd* dlg);
void CenterProgress(CWnd* dlg, CWnd* over);
// The Cancel that follows stops without asking.
void SetProgressNoConfirm(CWnd* dlg);
// Destroys the slot's dialog (its window clears the slot); nothing when there is none.
void DeleteProgress(CWnd*& slot);

// What the dialog shows, for callers that test it.
CString ProgressText(CWnd* dlg);
float ProgressPos(CWnd* dlg);
int ProgressKind(CWnd* dlg);
bool ProgressShown(CWnd* dlg);

// The job-running flag the data jobs hand out (0 or 1); kind-4 dialogs clear it on Cancel.
int& JobRunningFlag();
int ReadJobFlag();
void WriteJobFlag(int value);

}  // namespace kr::quote::host
