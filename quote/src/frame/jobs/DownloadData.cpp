// The data-job message of the workspace: progress of a running job in the batch progress
// dialog, day-file jobs, notices and the restart.
#include <SysbenchMessages.h>
#include <kr/ui_internal.h>

#include <Log.h>

#include "frame/KqChildFrame.h"
#include "frame/host/HostProgress.h"
#include "frame/jobs/DayFileJobs.h"
#include "frame/host/HostState.h"

using namespace kr::quote::jobs;
namespace host = kr::quote::host;

namespace {
constexpr UINT kNoEffectCommand = 30009;

// slot refers to the pointer in the host state, so the steps of a job, which arrive as separate
// messages, find the dialog that sub-code 0 asked for. The answer -1 is kept for sub-code 9.
LRESULT JobProgressStep(const JobProgress* record) {
  CProgressDlg*& slot = host::GetHostState().pBatchProgressDlg;
  switch (record->m_nKind) {
    case 0: {
      CProgressDlg* dlg = host::EnsureProgress(slot, nullptr, 4);
      host::SetProgressKind(dlg, 4);
      host::SetProgressText(dlg, "准备...");
      host::ShowProgress(dlg);
      host::WriteJobFlag(1);
      // The sender gets the flag's address and can watch it. StartDayFileJob writes 0 there when
      // the user agrees to end the running job.
      return (LRESULT)&host::JobRunningFlag();
    }
    case 1:
      if (slot) host::SetProgressText(slot, "进行中...");
      return 0;
    case 2:
      if (slot) {
        host::SetProgressText(slot, "终止...");
        host::DeleteProgress(slot);
      }
      return 0;
    case 4:
    case 5: {
      if (!slot) return 0;
      // The division uses the counts as unsigned values: 3 done of 4 sets the bar to 0.75.
      const uint32_t total = (uint32_t)record->m_nTotal;
      const uint32_t done = (uint32_t)record->m_nDone;
      // A total of 0 leaves the bar where it was.
      if (total != 0) host::SetProgressPos(slot, (float)((double)done / (double)total));
      host::ShowProgress(slot);
      CString text;
      text.Format("进行中: %i / %i", (int)done, (int)total);
      host::SetProgressText(slot, text);
      return 0;
    }
    case 9:
      return -1;  // the caller restarts
    default:
      return 0;
  }
}
}  // namespace

namespace kr::quote::jobs {
// These are the codes whose lParam is read as a pointer, which means nothing when it comes from
// another address space. A null lParam passes, because each handler tests for it. A new code that
// carries a pointer must be added to this list.
bool RefusesForeignJobAddress(int code, LPARAM lParam) {
  const bool address = code == 2 || code == 4 || code == 5 || code == 8 || code == 10;
  if (!address || !lParam || kr::ui::SenderProcessId() == ::GetCurrentProcessId()) return false;
  Log::warn("data-job message %d with an address from another process: refused", code);
  return true;
}
}  // namespace kr::quote::jobs

LRESULT CKqChildFrame::OnDownloadData(WPARAM wParam, LPARAM lParam) {
  const int code = (int)wParam;
  if (RefusesForeignJobAddress(code, lParam)) return 0;
  switch (code) {
    case 2: {
      if (!lParam) return 0;
      const LRESULT answer = JobProgressStep(reinterpret_cast<const JobProgress*>(lParam));
      if (answer != -1) return answer;
      RestartThroughKickoff(this);
      return 0;
    }
    case 4:
    case 5:
      if (lParam) StartDayFileJob(reinterpret_cast<void*>(lParam));
      return 0;
    case 8: {
      const auto* notice = reinterpret_cast<const JobNotice*>(lParam);
      if (!notice || !notice->m_pszText) return 0;
      CString text;
      // The text is an argument and not the format, so percent signs in it stay as they are.
      text.Format("%s", notice->m_pszText);
      ShowJobNotice(text);
      return 0;
    }
    case 9:
      if (m_hWnd) SendMessage(WM_COMMAND, kNoEffectCommand, 0);
      return 1;
    case 10: {
      auto* head = reinterpret_cast<JobHead*>(lParam);
      if (!head) return 0;
      // The code alone decides the kind: whatever flags the sender had set are overwritten in its
      // own record.
      head->m_wFlags = kJobNameList;
      if (head->m_hWnd == 0) head->m_hWnd = (uint32_t)(UINT_PTR)m_hWnd;
      StartDayFileJob(head);
      return 0;
    }
    default:
      return 0;
  }
}
