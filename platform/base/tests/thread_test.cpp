/*
 * These tests pin down thread behaviour through three layers: the Win32 calls, the C runtime start
 * and the MFC classes. Most follow one path: start a thread, wait on its handle until it is
 * signalled, then read the exit code the thread function left. Where a test must look at a thread
 * before it runs or ends, an event or a suspended start holds it, so no result hangs on timing.
 * The counter, flag and event at file scope carry results out of the threads.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "afxwin.h"
#include "windows.h"

namespace {

std::atomic<int> g_runs{0};

DWORD WINAPI CountAndReturn(LPVOID p) {
  ++g_runs;
  return (DWORD)(uintptr_t)p;
}

// The parameter is an event handle. The thread cannot end before the test sets that event, so the
// still-active checks cannot race with its exit.
DWORD WINAPI WaitThenReturn(LPVOID p) {
  WaitForSingleObject((HANDLE)p, INFINITE);
  return 42;
}

// Its destructor is the only thing that sets the flag, so a set flag proves the frame holding it
// was unwound.
struct SetsFlag {
  bool* flag;
  ~SetsFlag() { *flag = true; }
};
bool g_unwound = false;
[[noreturn]] void ExitFromDeep() { ExitThread(17); }
[[noreturn]] DWORD WINAPI ExitsEarly(LPVOID) {
  SetsFlag f{&g_unwound};
  ExitFromDeep();
}

}  // namespace

TEST(Threads, HandleSignalsAtEndAndCarriesExitCode) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, WaitThenReturn, go, 0, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetThreadId(t), id);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_FALSE(TerminateThread(t, 1));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
  CloseHandle(t);
  CloseHandle(go);

  HANDLE e = CreateThread(nullptr, 0, ExitsEarly, nullptr, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(e, &code));
  EXPECT_EQ(code, 17u);
  EXPECT_TRUE(g_unwound);  // ExitThread unwinds the stack
  CloseHandle(e);
}

// The checks follow the suspend count, since each call returns the count before it acts. Created
// suspended is 1; SuspendThread returns 1 and makes it 2; the first ResumeThread returns 2 and
// leaves 1, so the thread is still held; the second returns 1 and lets it run.
TEST(Threads, SuspendedStartRunsOnlyAfterEnoughResumes) {
  g_runs = 0;
  HANDLE t = CreateThread(nullptr, 0, CountAndReturn, (LPVOID)5, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(SuspendThread(t), 1u);
  EXPECT_EQ(ResumeThread(t), 2u);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
  EXPECT_EQ(g_runs, 0);
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(ResumeThread(t), 0u);
  EXPECT_EQ(SuspendThread(t), (DWORD)-1);  // a started thread cannot be held
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
  CloseHandle(t);

  unsigned tid = 0;
  uintptr_t h = _beginthreadex(nullptr, 0, CountAndReturn, (void*)9, 0, &tid);
  ASSERT_NE(h, 0u);
  EXPECT_NE(tid, 0u);
  EXPECT_EQ(WaitForSingleObject((HANDLE)h, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread((HANDLE)h, &code);
  EXPECT_EQ(code, 9u);
  CloseHandle((HANDLE)h);
}

TEST(Threads, TlsSlotsArePerThreadAndFreshWhenReused) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1, theirs = 2;
  EXPECT_TRUE(TlsSetValue(slot, &mine));
  std::thread([&] {
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    TlsSetValue(slot, &theirs);
    EXPECT_EQ(TlsGetValue(slot), &theirs);
  }).join();
  EXPECT_EQ(TlsGetValue(slot), &mine);
  EXPECT_TRUE(TlsFree(slot));
  EXPECT_FALSE(TlsSetValue(slot, &mine));
  DWORD again = TlsAlloc();
  EXPECT_EQ(again, slot);
  // The slot still held the address of mine when it was freed, so a null here shows that reuse
  // does not bring an old value back.
  EXPECT_EQ(TlsGetValue(again), nullptr);
  TlsFree(again);
}

namespace {
UINT Worker(LPVOID p) {
  if (p) AfxEndThread(23);
  return 11;
}

HANDLE g_deleted = nullptr;
class CountingThread : public CWinThread {
 public:
  BOOL InitInstance() override { return TRUE; }
  int ExitInstance() override { return 5; }
  ~CountingThread() override { SetEvent(g_deleted); }
};
}  // namespace

TEST(WinThreads, WorkerFormAndDerivedThread) {
  // A null parameter makes Worker return 11; a non-null one ends it inside AfxEndThread with 23.
  for (LPVOID param : {(LPVOID) nullptr, (LPVOID)1}) {
    CWinThread* t = AfxBeginThread(Worker, param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->m_nThreadID, 0u);
    // This must come before ResumeThread: an auto-deleting object could be gone before its handle
    // is waited on, and the delete below would free it twice.
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(code, param ? 23u : 11u);
    delete t;
  }

  // The event has to exist before the thread starts, because the destructor signals it, and that
  // signal is the test's only sign that the object was deleted.
  g_deleted = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  auto* derived = new CountingThread;  // auto-delete: gone when its thread ends
  ASSERT_TRUE(derived->CreateThread());
  EXPECT_EQ(WaitForSingleObject(g_deleted, INFINITE), WAIT_OBJECT_0);
  CloseHandle(g_deleted);
}

TEST(WinThreadClasses, ThreadAndSyncObjectsAreRunTimeClasses) {
  CWinThread* t = AfxBeginThread([](LPVOID) -> UINT { return 0; }, nullptr, THREAD_PRIORITY_NORMAL, 0,
                                 CREATE_SUSPENDED);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_STREQ(t->GetRuntimeClass()->m_lpszClassName, "CWinThread");
  t->m_bAutoDelete = FALSE;
  t->ResumeThread();
  WaitForSingleObject(t->m_hThread, INFINITE);
  delete t;
  CCriticalSection cs;
  EXPECT_TRUE(cs.IsKindOf(RUNTIME_CLASS(CSyncObject)));
}
