// The progress dialogs the host requests and data jobs show (the selection's and the batch
// one), each held in a process-wide slot that the dialog clears when its window goes.
#pragma once

#include <afxwin.h>

class CProgressDlg;

namespace kr::quote::host {

// The dialog of the slot, made over owner (may be null) when there is none; a stale one
// (object without window) is deleted first. The new dialog stays hidden until ShowProgress.
CProgressDlg* EnsureProgress(CProgressDlg*& slot, CWnd* owner, int kind);
// The slot's dialog while its window lives.
CProgressDlg* LiveProgress(CProgressDlg* slot);
// The status line (and a new line of the details log).
void SetProgressText(CProgressDlg* dlg, const CString& text);
void SetProgressPos(CProgressDlg* dlg, float fraction);
void SetProgressKind(CProgressDlg* dlg, int kind);
void ShowProgress(CProgressDlg* dlg);
void CenterProgress(CProgressDlg* dlg, CWnd* over);
// The Cancel that follows stops without asking.
void SetProgressNoConfirm(CProgressDlg* dlg);
// Destroys the slot's dialog (its window clears the slot); nothing when there is none.
void DeleteProgress(CProgressDlg*& slot);

// What the dialog shows, for callers that test it.
CString ProgressText(CProgressDlg* dlg);
float ProgressPos(CProgressDlg* dlg);
int ProgressKind(CProgressDlg* dlg);
bool ProgressShown(CProgressDlg* dlg);

// The job-running flag the data jobs hand out (0 or 1), shared with the job's sender
// thread: every access is atomic. A kind-4 dialog's Cancel clears it on Yes.
int& JobRunningFlag();
int ReadJobFlag();
void WriteJobFlag(int value);

}  // namespace kr::quote::host
