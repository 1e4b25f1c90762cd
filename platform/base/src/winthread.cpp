/*
 * Runs CWinThread objects on the Win32-style thread calls. AfxBeginThread or
 * CWinThread::CreateThread starts ThreadStart, which enters RunThread; that notes the object in
 * thread-local state, then runs either the given procedure or InitInstance, Run and ExitInstance.
 * Message work goes to process-wide hooks, with fixed answers when none is set. As the thread
 * ends, a thread-local destructor deletes an auto-delete object.
 */
#include <pthread.h>

#include <atomic>

#include "afx/winthread.h"
#include "afx/sync.h"

IMPLEMENT_DYNAMIC(CWinThread, CObject)
IMPLEMENT_DYNAMIC(CSyncObject, CObject)

namespace {
std::atomic<kr::WinThreadRunHook> g_runHook{nullptr};
std::atomic<kr::WinThreadPumpHook> g_pumpHook{nullptr};
std::atomic<kr::WinThreadIdleHook> g_idleHook{nullptr};
thread_local CWinThread* t_thread = nullptr;

// Deletes an auto-delete thread object however the thread ends (return or AfxEndThread).
struct ThreadExit {
  CWinThread* thread = nullptr;
  bool deleteIt = true;
  ~ThreadExit() {
    // Delete comes before t_thread is cleared, so code run by the destructor can still use
    // CurrentWinThread.
    if (thread && deleteIt && thread->m_bAutoDelete) thread->Delete();
    t_thread = nullptr;
  }
};
thread_local ThreadExit t_exit;

DWORD WINAPI ThreadStart(LPVOID p) { return ((CWinThread*)p)->RunThread(); }
}  // namespace

namespace kr {
void SetWinThreadRunHook(WinThreadRunHook hook) { g_runHook = hook; }
void SetWinThreadMessageHooks(WinThreadPumpHook pump, WinThreadIdleHook isIdle) {
  g_pumpHook = pump;
  g_idleHook = isIdle;
}
CWinThread* CurrentWinThread() { return t_thread; }
}  // namespace kr

CWinThread::CWinThread() = default;
CWinThread::CWinThread(AFX_THREADPROC pfn, LPVOID param) : m_pThreadParams(param), m_pfnThreadProc(pfn) {}

CWinThread::~CWinThread() {
  if (m_hThread) ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES sa) {
  // Started suspended so that m_hThread and m_nThreadID are set before the thread runs.
  DWORD id = 0;
  // The call waits for the new thread to record its id, so id is valid even while the thread is
  // held.
  HANDLE h = ::CreateThread(sa, stackSize, ThreadStart, this, flags | CREATE_SUSPENDED, &id);
  if (!h) return FALSE;
  m_hThread = h;
  m_nThreadID = id;
  // Uses the local h and touches no member afterwards: an auto-delete object may be gone once the
  // thread runs.
  if (!(flags & CREATE_SUSPENDED)) ::ResumeThread(h);
  return TRUE;
}

UINT CWinThread::RunThread() {
  t_thread = this;
  t_exit.thread = this;
  if (m_pfnThreadProc) return m_pfnThreadProc(m_pThreadParams);
  if (!InitInstance()) return (UINT)ExitInstance();
  return (UINT)Run();
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
BOOL CWinThread::SetThreadPriority(int p) { return ::SetThreadPriority(m_hThread, p); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() {
  // The hook's result becomes the exit code; ExitInstance is not called from here in that case.
  if (auto hook = g_runHook.load()) return hook(this);
  return ExitInstance();
}

int CWinThread::ExitInstance() { return 0; }
// Without a window library there are no messages: the loop has nothing to pump.
BOOL CWinThread::PumpMessage() {
  auto hook = g_pumpHook.load();
  return hook ? hook(this) : FALSE;
}
BOOL CWinThread::IsIdleMessage(tagMSG* pMsg) {
  auto hook = g_idleHook.load();
  return hook ? hook(this, pMsg) : TRUE;
}
void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfn, LPVOID param, int priority, UINT stackSize, DWORD flags,
                           LPSECURITY_ATTRIBUTES sa) {
  auto* t = new CWinThread(pfn, param);
  if (!t->CreateThread(flags | CREATE_SUSPENDED, stackSize, sa)) {
    delete t;
    return nullptr;
  }
  t->SetThreadPriority(priority);
  // After this an auto-delete object may already be deleted, so a caller that needs the pointer
  // should pass CREATE_SUSPENDED.
  if (!(flags & CREATE_SUSPENDED)) t->ResumeThread();
  return t;
}

void AfxEndThread(UINT code, BOOL bDelete) {
  // Set before ExitThread, which does not return: the ThreadExit destructor reads it during the
  // unwinding. FALSE keeps even an auto-delete object.
  t_exit.deleteIt = bDelete != 0;
  ::ExitThread(code);
}
