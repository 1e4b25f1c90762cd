// The data-job message: the batch progress of a running job, the day-file jobs of the three
// kinds at a recording data-file manager, a second job while one runs, no store, notices
// and the restart through the auto-start program.
#include <CommunicationDllConnect.h>
#include <datavault/KqDisk.h>
#include <kr/uiscript.h>

#include <string>

#include "../host/host_fixture.h"
#include "frame/jobs/DayFileJobs.h"
#include "net/InitialLoad.h"
#include "AnalisysObjData.h"

namespace kr::quote::test {
namespace {

using namespace kr::quote::jobs;
using kr::quote::host::ProgressPos;
using kr::quote::host::ProgressText;

// The disk source lambdas capture nothing, so the fixture's disk reaches them through this
// pointer. It is set before the source is installed and cleared after the source is removed.
CKqDisk* g_disk = nullptr;
std::vector<std::pair<std::string, std::string>>& Started() {
  static std::vector<std::pair<std::string, std::string>> started;
  return started;
}
std::vector<std::string>& Notices() {
  static std::vector<std::string> notices;
  return notices;
}

class DataJobs : public HostFrames {
 protected:
  void SetUp() override {
    HostFrames::SetUp();
    g_disk = &disk;
    SetDiskSourceForTest([] { return g_disk; });
    // The taken operations are kept by the class, not by the fixture's disk, so those of an
    // earlier test would count towards the next Taken call.
    CKqDisk::ClearTakenOperations();
    Started().clear();
    Notices().clear();
    SetProgramStarterForTest([](const CString& path, const CString& parameters) {
      Started().push_back({(LPCSTR)path, (LPCSTR)parameters});
    });
    SetNoticeShowerForTest([](const CString& text) { Notices().push_back((LPCSTR)text); });
  }
  void TearDown() override {
    // Progress(0) raises the job flag, and a flag left at 1 would make the next test's job ask
    // about a running job instead of starting.
    kr::quote::host::WriteJobFlag(0);
    SetDiskSourceForTest(nullptr);
    SetProgramStarterForTest(nullptr);
    SetNoticeShowerForTest(nullptr);
    g_disk = nullptr;
    HostFrames::TearDown();
  }
  // SendMessage returns after the frame has handled the message, so a test can check the result
  // and the changed record at once, and the record may live on the stack.
  LRESULT Job(WPARAM code, void* record) { return frame->SendMessage(m_ZET_DOWNLOADDATA_MSG, code, (LPARAM)record); }
  LRESULT Progress(int kind, int total = 0, int done = 0) {
    JobProgress p{kind, total, done};
    return Job(2, &p);
  }
  // The worker hands the operation over after the starter returned.
  std::vector<KqDiskOperation> Taken(size_t count) {
    // Operations arrive from another thread, so the messages are pumped until enough are there. A
    // fatal assertion can't be used in a function that returns a value; callers check the size
    // themselves before indexing.
    EXPECT_TRUE(kr::test::PumpUntil([&] { return CKqDisk::GetTakenOperations().size() >= count; }));
    return CKqDisk::GetTakenOperations();
  }
  // The records hold a window as a 32-bit number, so the handle is narrowed by way of UINT_PTR.
  uint32_t Handle(CWnd* w) { return (uint32_t)(UINT_PTR)w->GetSafeHwnd(); }
  CKqDisk disk;
};

TEST_F(DataJobs, ProgressOfARunningJobShowsInTheBatchDialog) {
  const LRESULT flag = Progress(0);
  // Starting a job answers with the address of the running flag, so the sender can watch it and
  // see when the user stops the job.
  EXPECT_EQ(flag, (LRESULT)&kr::quote::host::JobRunningFlag());
  EXPECT_EQ(kr::quote::host::ReadJobFlag(), 1);
  ASSERT_NE(Batch(), nullptr);
  EXPECT_EQ(std::string(ProgressText(Batch())), "准备...");
  EXPECT_EQ(Progress(4, 4, 1), 0);
  EXPECT_EQ(std::string(ProgressText(Batch())), "进行中: 1 / 4");
  EXPECT_FLOAT_EQ(ProgressPos(Batch()), 0.25f);
  // Counts are read unsigned: 3,000,000,000 of 4,000,000,000 is three quarters.
  EXPECT_EQ(Progress(5, (int)4000000000u, (int)3000000000u), 0);
  EXPECT_FLOAT_EQ(ProgressPos(Batch()), 0.75f);
  Progress(5, 0, 7);
  EXPECT_FLOAT_EQ(ProgressPos(Batch()), 0.75f) << "a total of 0 leaves the bar";
  EXPECT_EQ(Progress(2), 0);
  EXPECT_EQ(Batch(), nullptr);
  // Without the dialog, steps do nothing.
  EXPECT_EQ(Progress(4, 4, 2), 0);
  EXPECT_EQ(Batch(), nullptr);
}

TEST_F(DataJobs, EachKindReachesTheDataFileManagerAsItsOperations) {
  // Only an id for this address travels in the record, so the text itself has to stay alive until
  // the worker has read it; static storage sees to that.
  static char dayText[] = "日线";
  StartupFileRequest one{};
  one.m_wFlags = kJobOne;
  one.m_nPath = DqtAddressToId(dayText);
  const uint8_t args[4] = {1, 2, 3, 4};
  std::memcpy(one.m_cArgs, args, 4);
  one.m_nValue1 = 5;
  one.m_nValue2 = 6;
  EXPECT_EQ(Job(4, &one), 0);
  // The caller's record has the hand-over bit cleared while the worker's copy, checked below,
  // still carries it. The cleared bit tells that the worker is done with the record.
  EXPECT_EQ(one.m_wFlags & kJobHandOver, 0) << "handed over before the starter returned";
  auto ops = Taken(1);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].m_wFlags, kJobOne | kJobHandOver) << "the flags as the worker got them";
  EXPECT_EQ(ops[0].m_hWnd, child->GetSafeHwnd()) << "no live window: the frame's own";
  EXPECT_EQ(ops[0].m_strText, "日线");
  // The id is good for one job: once the worker has released it, it no longer leads to the text.
  EXPECT_EQ(DqtIdToAddress(one.m_nPath), nullptr) << "the worker gave the path's id back";
  EXPECT_EQ(std::memcmp(ops[0].m_cArgs, args, 4), 0);
  EXPECT_EQ(ops[0].m_nValues[0], 5u);
  EXPECT_EQ(ops[0].m_nValues[1], 6u);

  CKqDisk::ClearTakenOperations();
  const char* names[] = {"600000", "600036"};
  JobNameList list{};
  // The message code decides here: the flags sent as 0x1 come back as kJobNameList. The list is
  // then split into one kJobOne operation per name, in list order.
  list.m_wFlags = 0x1;  // code 10 makes it a list
  list.m_ppNames = names;
  list.m_nCount = 2;
  EXPECT_EQ(Job(10, &list), 0);
  EXPECT_EQ(list.m_wFlags, kJobNameList);
  ops = Taken(2);
  ASSERT_EQ(ops.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(ops[i].m_wFlags, kJobOne);
    EXPECT_EQ(ops[i].m_strText, names[i]);
    EXPECT_EQ(ops[i].m_hWnd, child->GetSafeHwnd());
  }

  CKqDisk::ClearTakenOperations();
  RequestSink reporter;
  // The window must really exist, because a record's window is kept only when it is live; the
  // first job above, with handle 0, got the frame's child instead.
  ASSERT_TRUE(reporter.Make());
  static char exportText[] = "导出";
  DataBuildRequest text{};
  text.m_wFlags = kJobWithText;
  text.m_hWnd = Handle(&reporter);
  // Four different numbers make a swapped field visible: first, last, zero and kind have to arrive
  // as values 11, 12, 13 and 14.
  text.m_nFirst = 11;
  text.m_nLast = 12;
  text.m_nPath = DqtAddressToId(exportText);
  text.m_nZero = 13;
  text.m_nKind = 14;
  EXPECT_EQ(Job(5, &text), 0);
  ops = Taken(1);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].m_hWnd, reporter.GetSafeHwnd()) << "a live window is kept";
  EXPECT_EQ(ops[0].m_strText, "导出");
  EXPECT_EQ((std::vector<uint32_t>(ops[0].m_nValues, ops[0].m_nValues + 4)),
            (std::vector<uint32_t>{11, 12, 13, 14}));
  reporter.DestroyWindow();
}

TEST_F(DataJobs, ASecondJobOnlyAsksAndNoStoreOrKindLeavesNoStarterWaiting) {
  // With the flag raised, the jobs below meet a running job and take the path that asks the user.
  Progress(0);
  static char pathText[] = "x";
  StartupFileRequest one{};
  one.m_wFlags = kJobOne;
  one.m_nPath = DqtAddressToId(pathText);
  {
    kr::UiScript ui;
    ui.MsgBox(IDNO);
    EXPECT_EQ(Job(4, &one), 0);
    // Nothing pending means the question was really shown and took the scripted answer.
    EXPECT_EQ(ui.Pending(), 0u);
  }
  EXPECT_EQ(kr::quote::host::ReadJobFlag(), 1) << "No leaves the running job alone";
  {
    kr::UiScript ui;
    ui.MsgBox(IDYES);
    Job(4, &one);
  }
  EXPECT_EQ(kr::quote::host::ReadJobFlag(), 0) << "Yes stops it";
  EXPECT_EQ(DqtIdToAddress(one.m_nPath), nullptr) << "a record no worker took gave its id back";
  // Operations come from a worker, so an empty list proves something only after it has had time to
  // deliver.
  kr::test::PumpFor(20);
  EXPECT_TRUE(CKqDisk::GetTakenOperations().empty()) << "neither answer starts the new job";

  // No store, and a kind that is none of the three: the starter returns, the bit is clear.
  SetDiskSourceForTest([]() -> CKqDisk* { return nullptr; });
  // Yes has cleared the flag, so this job isn't asked about and gets as far as the missing store.
  EXPECT_EQ(Job(4, &one), 0);
  EXPECT_EQ(one.m_wFlags, kJobOne);
  SetDiskSourceForTest([] { return g_disk; });
  StartupFileRequest odd{};
  // Unlike code 10, code 5 leaves the flags as sent, so 0x1 stays and matches no kind.
  odd.m_wFlags = 0x1;
  EXPECT_EQ(Job(5, &odd), 0);
  EXPECT_EQ(odd.m_wFlags, 0x1);
  EXPECT_TRUE(CKqDisk::GetTakenOperations().empty());
}

TEST_F(DataJobs, NoticesAndTheOtherCodes) {
  JobNotice notice{0, "下载完成"};
  EXPECT_EQ(Job(8, &notice), 0);
  EXPECT_EQ(Notices(), (std::vector<std::string>{"下载完成"}));
  EXPECT_EQ(Job(9, nullptr), 1);
  for (WPARAM code : {6, 7, 11, 3}) EXPECT_EQ(Job(code, nullptr), 0) << code;
  // A progress message without a record is answered with 0 and opens no dialog, as the check on
  // Batch below confirms.
  EXPECT_EQ(Job(2, nullptr), 0);
  for (int kind : {3, 6, 7, 8, 10}) EXPECT_EQ(Progress(kind), 0) << kind;
  EXPECT_EQ(Batch(), nullptr);
}

TEST_F(DataJobs, TheRestartTellsTheFrameToExitAndStartsKickoffWithTheQuotedFolder) {
  EXPECT_EQ(Progress(9), 0);
  // The exit command waits in the frame's queue; it is taken here so the test goes on.
  MSG m;
  ASSERT_TRUE(::PeekMessage(&m, child->GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(m.wParam, (WPARAM)ID_APP_EXIT);
  ASSERT_EQ(Started().size(), 1u);
  const std::string& path = Started()[0].first;
  // Kickoff.EXE is 11 characters long, so this compares the end of the path whatever folder comes
  // before it.
  EXPECT_EQ(path.substr(path.size() - 11), "Kickoff.EXE");
  const std::string& parameters = Started()[0].second;
  // Two opening characters, a closing quote and at least one character between them make four; the
  // check also keeps substr and back within the string.
  ASSERT_GE(parameters.size(), 4u);
  EXPECT_EQ(parameters.substr(0, 2), "\"/");
  EXPECT_EQ(parameters.back(), '"');
  char exe[MAX_PATH] = {};
  ::GetModuleFileName(nullptr, exe, MAX_PATH);
  char drive[MAX_PATH] = {}, dir[MAX_PATH] = {};
  _splitpath(exe, drive, dir, nullptr, nullptr);
  EXPECT_NE(parameters.find(std::string(drive) + dir), std::string::npos);
}

TEST_F(DataJobs, AnAnalysisSetsDayBarsGoToItsDayFile) {
  // This test goes through the shared store, not the fixture's disk, so the bars end up in a real
  // file.
  ASSERT_NE(kr::quote::net::GetSharedDisk(), nullptr) << "the first page frame's load makes the store";
  CodeInfo code{};
  code.m_marketType = 0x1101;
  std::memcpy(code.m_code, "T63001", 6);
  // The path is needed before the set is sent: a day file left by an earlier run is deleted first,
  // so the two bars read back can only come from this message.
  const CString path = CKqDisk::GetDayOfPath(&code, 16, 0, nullptr);
  ::DeleteFile(path);
  AnalisysObjData set(nullptr, 0, &code);
  ASSERT_TRUE(set.AllocCur(2));
  set.GetDay()[0].m_lDate = 20261215;
  set.GetDay()[1].m_lDate = 20261216;
  set.GetDay()[1].m_lClosePrice = 1234;
  EXPECT_EQ(child->SendMsg(3089, (LPARAM)&set), 1);
  CArray<StockDay, StockDay&> bars;
  ASSERT_TRUE(CKqDisk::ReadBarFile(path, bars));
  ASSERT_EQ(bars.GetSize(), 2);
  EXPECT_EQ(bars[1].m_lClosePrice, 1234);
  // A message without a set gets the same answer, 1, so the result alone doesn't show that bars
  // were written.
  EXPECT_EQ(child->SendMsg(3089, 0), 1);
  ::DeleteFile(path);
}

}  // namespace
}  // namespace kr::quote::test
