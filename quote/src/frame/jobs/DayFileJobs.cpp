// The day-file jobs: the starter on the user-interface thread, the worker that copies the
// sender's record and hands it to the data-file manager, and the auto-start restart.
#include "frame/jobs/DayFileJobs.h"

#include <KqTools.h>
#include <Log.h>
#include <datavault/KqDisk.h>
#include <CommunicationDllConnect.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <vector>

#include "frame/KqChildFrame.h"
#include "frame/host/HostProgress.h"
#include "dialogs/notice/NoticeThread.h"
#include "net/InitialLoad.h"

namespace kr::quote::jobs {

namespace {
// Null in any of these three selects the normal route: the shared disk, the shell's open action or
// the notice window. There is no lock, and the worker thread reads g_diskSource, so change it only
// while no job is starting.
DiskSource g_diskSource = nullptr;
ProgramStarter g_starter = nullptr;
NoticeShower g_notices = nullptr;

CKqDisk* Disk() { return g_diskSource ? g_diskSource() : kr::quote::net::GetSharedDisk(); }

// The sender's thread polls the bit while the worker clears it.
std::atomic_ref<uint16_t> Flags(JobHead* head) { return std::atomic_ref<uint16_t>(head->m_wFlags); }

// The record keeps the handle in 32 bits. Going through UINT_PTR widens it with zeros, so no sign
// bit spreads into the upper half on a 64-bit build.
HWND WindowOf(const JobHead* head) { return (HWND)(UINT_PTR)head->m_hWnd; }

// The address id of a record's path; 0 for a kind without one.
uint32_t PathIdOf(const JobHead* head) {
  // The kinds are tested in the same order as in DayFileJobWorker. A record with several kind
  // bits, such as 0x808, is thus read through the same layout in both places, and the id released
  // here is the one the worker would have taken.
  if (head->m_wFlags & kJobOne) return static_cast<const StartupFileRequest*>(head)->m_nPath;
  if (head->m_wFlags & kJobNameList) return 0;
  if (head->m_wFlags & kJobWithText) return static_cast<const DataBuildRequest*>(head)->m_nPath;
  return 0;
}
// A record no worker takes gives its path id back here.
void ReleasePathOf(const JobHead* head) {
  if (const uint32_t id = PathIdOf(head)) DqtReleaseAddressId(id);
}
}  // namespace

void SetDiskSourceForTest(DiskSource source) { g_diskSource = source; }
void SetProgramStarterForTest(ProgramStarter starter) { g_starter = starter; }
void SetNoticeShowerForTest(NoticeShower shower) { g_notices = shower; }

void ShowJobNotice(const CString& text) {
  if (g_notices) return g_notices(text);
  ShowNotice(text);
}

// Each kind follows one order: copy everything needed out of the record, clear the hand-over bit,
// then call the manager. Once the bit is clear the sender may go on and its record may vanish, so
// head and job must not be touched after handedOver().
DWORD WINAPI DayFileJobWorker(LPVOID record) {
  auto* head = static_cast<JobHead*>(record);
  if (!head) return 0;
  // This copy is taken while the hand-over bit is still set, so a file job sent as 0x28 reaches
  // the manager as 0x38. The operations made from a name list carry just 0x8.
  const uint16_t flags = Flags(head).load();
  auto handedOver = [&] { Flags(head).fetch_and((uint16_t)~kJobHandOver); };
  // The path's text, copied, and its id given back whatever happens next.
  auto takePath = [](uint32_t id) {
    CString text;
    if (!id) return text;
    if (const char* p = static_cast<const char*>(DqtIdToAddress(id))) text = p;
    DqtReleaseAddressId(id);
    return text;
  };
  CKqDisk* disk = Disk();
  KqDiskOperation op;
  op.m_wFlags = flags;
  op.m_hWnd = WindowOf(head);
  if (flags & kJobOne) {
    const auto* job = static_cast<const StartupFileRequest*>(head);
    op.m_strText = takePath(job->m_nPath);
    std::memcpy(op.m_cArgs, job->m_cArgs, sizeof op.m_cArgs);
    op.m_nValues[0] = (uint32_t)job->m_nValue1;
    op.m_nValues[1] = (uint32_t)job->m_nValue2;
    handedOver();
    if (disk) disk->OperatorData(&op, 0);
    return 0;
  }
  if (flags & kJobNameList) {
    const auto* job = static_cast<const JobNameList*>(head);
    // Both the pointer array and the strings belong to the sender, so the names are copied before
    // the bit is cleared. A null array gives no operations and null entries are skipped.
    std::vector<CString> names;
    for (uint32_t i = 0; job->m_ppNames && i < job->m_nCount; ++i)
      if (job->m_ppNames[i]) names.emplace_back(job->m_ppNames[i]);
    handedOver();
    for (const CString& name : names) {
      KqDiskOperation one;
      one.m_wFlags = kJobOne;
      one.m_hWnd = op.m_hWnd;
      one.m_strText = name;
      if (disk) disk->OperatorData(&one, 0);
    }
    return 0;
  }
  if (flags & kJobWithText) {
    const auto* job = static_cast<const DataBuildRequest*>(head);
    op.m_nValues[0] = (uint32_t)job->m_nFirst;
    op.m_nValues[1] = (uint32_t)job->m_nLast;
    op.m_strText = takePath(job->m_nPath);
    op.m_nValues[2] = (uint32_t)job->m_nZero;
    op.m_nValues[3] = (uint32_t)job->m_nKind;
    handedOver();
    if (disk) disk->OperatorData(&op, 0);
    return 0;
  }
  // The bit must be cleared here too, or StartDayFileJob would wait forever.
  Log::warn("day-file job of kind 0x%04X: no such kind, nothing done", flags);
  handedOver();
  return 0;
}

// The exit is posted, not sent, so this call goes on to start the program without waiting for the
// frame to close.
void RestartThroughKickoff(CWnd* frame) {
  CString path;
  path.Format("%sKickoff.EXE", (LPCSTR)CKqTools::ZetGetCurrentExeBasePath());
  if (::PathFileExists(path)) {
    HANDLE file = ::CreateFile(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      // FILETIME counts 100-nanosecond steps from 1601 and time() counts seconds from 1970. The
      // sum adds the 11644473600 seconds between them, then multiplies by ten million steps a
      // second.
      const uint64_t ticks = ((uint64_t)std::time(nullptr) + 11644473600ull) * 10000000ull;
      FILETIME now{(DWORD)ticks, (DWORD)(ticks >> 32)};
      ::SetFileTime(file, nullptr, nullptr, &now);
      ::CloseHandle(file);
    }
  }
  char exe[MAX_PATH] = {};
  ::GetModuleFileName(nullptr, exe, MAX_PATH);
  char drive[MAX_PATH] = {};
  char dir[MAX_PATH] = {};
  _splitpath(exe, drive, dir, nullptr, nullptr);
  CString folder;
  folder.Format("/%s%s", drive, dir);
  // A folder with spaces stays one argument; a closing backslash would escape the quote.
  if (folder.Right(1) == "\\") folder += "\\";
  const CString parameters = "\"" + folder + "\"";
  if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
  if (g_starter) return g_starter(path, parameters);
  ::ShellExecute(nullptr, "open", path, parameters, nullptr, SW_SHOWNORMAL);
}

}  // namespace kr::quote::jobs

using namespace kr::quote::jobs;

// Blocks the calling thread until the worker has copied the record. The wait handles no window
// messages, so OperatorData, which may take long or report to a window, has to stay behind the
// clearing of the bit in the worker.
void CKqChildFrame::StartDayFileJob(void* record) {
  auto* head = static_cast<JobHead*>(record);
  if (!head) return;
  // The new record is dropped whichever button is pressed, so its path id is released here. Yes
  // also clears the flag that JobProgressStep sets to 1 and whose address it returns.
  if (kr::quote::host::ReadJobFlag()) {
    const CString text = "当前正在处理...，是否终止？";
    const CString caption = "提示：";
    CWnd* main = AfxGetMainWnd();
    const int answer =
        ::MessageBox(main ? main->GetSafeHwnd() : nullptr, text, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer == IDYES) kr::quote::host::WriteJobFlag(0);
    ReleasePathOf(head);
    return;
  }
  // The bit is set before the thread exists. Set afterwards, it could come after the worker's
  // clearing, and the loop below would never end.
  Flags(head).fetch_or(kJobHandOver);
  if (!::IsWindow(WindowOf(head))) head->m_hWnd = (uint32_t)(UINT_PTR)m_hWnd;
  HANDLE thread = ::CreateThread(nullptr, 0, &DayFileJobWorker, record, 0, nullptr);
  // Without a worker nobody else clears the bit or releases the path id.
  if (!thread) {
    Flags(head).fetch_and((uint16_t)~kJobHandOver);
    ReleasePathOf(head);
    return;
  }
  // The record lives in the sender's memory: the worker copies it before the send returns.
  while (Flags(head).load() & kJobHandOver) ::Sleep(10);
  ::CloseHandle(thread);
}
