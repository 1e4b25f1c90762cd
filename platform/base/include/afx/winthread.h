// CWinThread and the worker form of AfxBeginThread. A worker thread runs its controlling
// function; a derived thread class runs InitInstance, then Run, then ExitInstance. With
// m_bAutoDelete (the default) the object deletes itself when its thread ends.
#pragma once
#include "windows.h"
#include "afx/cobject.h"

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CWnd;
struct tagMSG;

class CWinThread : public CObject {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
  DWORD ResumeThread();
  DWORD SuspendThread();
  // Recorded only: an unprivileged process cannot change its threads' priorities.
  BOOL SetThreadPriority(int nPriority);
  int GetThreadPriority();
  operator HANDLE() const { return m_hThread; }

  virtual BOOL InitInstance();
  // The thread's loop. Here it ends at once with ExitInstance(); the window library puts
  // its message loop in through kr::SetWinThreadRunHook.
  virtual int Run();
  virtual int ExitInstance();
  virtual void Delete();
  // One message of the thread's loop (FALSE at WM_QUIT), and whether a message taken
  // starts idle work again; loops of a class's own use both. The window library puts them
  // in through kr::SetWinThreadMessageHooks.
  virtual BOOL PumpMessage();
  virtual BOOL IsIdleMessage(tagMSG* pMsg);

  HANDLE m_hThread = NULL;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;
  CWnd* m_pMainWnd = NULL;
  CWnd* m_pActiveWnd = NULL;
  LPVOID m_pThreadParams = NULL;
  AFX_THREADPROC m_pfnThreadProc = NULL;

  // Used by the thread's start; not for callers.
  UINT RunThread();
};

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
// Ends the calling thread (deleting its CWinThread when bDelete and m_bAutoDelete).
[[noreturn]] void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);

namespace kr {
// The message loop that CWinThread::Run runs for threads without a loop of their own.
using WinThreadRunHook = int (*)(CWinThread* thread);
void SetWinThreadRunHook(WinThreadRunHook hook);
using WinThreadPumpHook = BOOL (*)(CWinThread* thread);
using WinThreadIdleHook = BOOL (*)(CWinThread* thread, tagMSG* msg);
void SetWinThreadMessageHooks(WinThreadPumpHook pump, WinThreadIdleHook isIdle);
// The CWinThread of the calling thread, NULL for threads not started through one.
CWinThread* CurrentWinThread();
}  // namespace kr
