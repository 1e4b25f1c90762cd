// The data jobs of the workspace: the records the job senders hand over with
// m_ZET_DOWNLOADDATA_MSG, the day-file worker that passes them to the data-file manager,
// and the restart through the auto-start program.
#pragma once

#include <afxwin.h>

#include <cstdint>

class CKqDisk;

namespace kr::quote::jobs {

// Job flags: the kinds and the hand-over bit the worker clears once it has copied what it
// needs from the sender's record. A file job carries one format bit.
constexpr uint16_t kJobOne = 0x8;
constexpr uint16_t kJobWithText = 0x800;
constexpr uint16_t kJobNameList = 0x2000;
constexpr uint16_t kJobHandOver = 0x10;
constexpr uint16_t kFormatArchive = 0x0020, kFormatFolder = 0x0040, kFormatFinance = 0x8000;

#pragma pack(push, 1)
// What every job record starts with; the rest depends on the kind.
struct JobHead {
  uint16_t m_wFlags;
  uint32_t m_hWnd;  // the window the data-file manager reports to (a handle value)
};
// The records keep their 32-bit layout: a path travels as the address id of its text
// (DqtAddressToId), which the worker releases once it has copied the text.
// Kind 0x8: one operation on a path (an install: the format number and 0, 0, 0xFF).
struct StartupFileRequest : JobHead {
  uint32_t m_nPath;
  uint8_t m_cArgs[4];
  int32_t m_nValue1;
  int32_t m_nValue2;
};
static_assert(sizeof(StartupFileRequest) == 22);
// Kind 0x2000: one kind-8 operation for each name of a list.
struct JobNameList : JobHead {
  uint32_t m_nUnused;
  const char* const* m_ppNames;
  uint32_t m_nCount;
};
// Kind 0x800: a build: the first date, a last date or day count, the output path, 0 and
// the bar kind (0 day, 1 five-minute).
struct DataBuildRequest : JobHead {
  int32_t m_nFirst;
  int32_t m_nLast;
  uint32_t m_nPath;
  int32_t m_nZero;
  int32_t m_nKind;
};
static_assert(sizeof(DataBuildRequest) == 26);
#pragma pack(pop)

// The progress record of code 2 (sub-code, total, done), and the notice of code 8.
struct JobProgress {
  int32_t m_nKind;
  int32_t m_nTotal;
  int32_t m_nDone;
};
struct JobNotice {
  BYTE m_cStatus;
  const char* m_pszText;
};

// True (and logged) for a data-job code whose address another process sent.
bool RefusesForeignJobAddress(int code, LPARAM lParam);

// The worker thread's routine (one thread per job), given the sender's record. It clears
// the hand-over bit and releases the record's path id on every path, also without a store
// or for an unknown kind.
DWORD WINAPI DayFileJobWorker(LPVOID record);

// The day-file store the worker hands jobs to; tests put their own (null: none).
using DiskSource = CKqDisk* (*)();
void SetDiskSourceForTest(DiskSource source);

// How the auto-start program is started (path, parameters); tests record it. Null puts
// the shell's open action back.
using ProgramStarter = void (*)(const CString& path, const CString& parameters);
void SetProgramStarterForTest(ProgramStarter starter);

// How notices are shown; tests record them. Null puts the notice window back.
using NoticeShower = void (*)(const CString& text);
void SetNoticeShowerForTest(NoticeShower shower);
void ShowJobNotice(const CString& text);

// How the question of a second job is asked (IDYES / IDNO); tests answer it.

// The restart: Kickoff.EXE of the program folder touched and started with "/" and the
// program's drive and folder, quoted; the frame is told to exit first.
void RestartThroughKickoff(CWnd* frame);

}  // namespace kr::quote::jobs
