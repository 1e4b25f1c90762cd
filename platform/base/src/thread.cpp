// Threads as waitable kernel objects, and thread-local storage slots.
#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "synch_internal.h"
#include "win/winbase.h"

namespace kr::detail {
namespace {

class ThreadObject : public Waitable {
 public:
  const char* TypeName() const override { return "Thread"; }
  bool IsSignaled(DWORD) override { return ended; }

  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID param = nullptr;
  DWORD id = 0;
  DWORD suspendCount = 0;
  bool started = false;  // left the suspended start
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;
  std::shared_ptr<ThreadObject> self;  // keeps the object while the thread runs
};

// The object of the current thread: made at start for our threads, on first use for any
// other thread (the main thread, std::thread), and marked ended when the thread goes.
struct CurrentThread {
  std::shared_ptr<ThreadObject> obj;
  DWORD pendingExit = 0;
  ~CurrentThread() {
    if (!obj) return;
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      if (!obj->ended) {
        obj->ended = true;
        obj->exitCode = pendingExit;
      }
      obj->self.reset();
    }
    WakeWaiters();
  }
};
thread_local CurrentThread t_current;

std::shared_ptr<ThreadObject> CurrentObject() {
  if (!t_current.obj) {
    auto o = std::make_shared<ThreadObject>();
    o->id = CurrentThreadId();
    o->started = true;
    t_current.obj = o;
  }
  return t_current.obj;
}

void* ThreadMain(void* arg) {
  auto obj = ((ThreadObject*)arg)->self;
  {
    std::unique_lock<std::mutex> lock(WaitLock());
    obj->id = CurrentThreadId();
    t_current.obj = obj;
  }
  WakeWaiters();  // CreateThread waits for the id
  EnsureAlternateSignalStack();  // a crash of this thread must still reach the filter
  // A suspended start: ResumeThread wakes every waiter, so look again each time.
  WaitForObjects({}, false, INFINITE, [&] { return obj->suspendCount == 0; });
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    obj->started = true;
  }
  DWORD code = obj->start(obj->param);
  // A normal return: the thread-local destructor ends the object with this code.
  t_current.pendingExit = code;
  return nullptr;
}

// Thread-local storage: a slot's value in a thread counts only for the allocation it was
// set under, so a slot given out again reads NULL in every thread, as on Windows.
constexpr DWORD kTlsSlots = 1088;
std::mutex g_tlsMu;
bool g_tlsUsed[kTlsSlots];
uint32_t g_tlsGen[kTlsSlots];
struct TlsValue {
  uint32_t gen = 0;
  void* value = nullptr;
};
thread_local TlsValue t_tls[kTlsSlots];

}  // namespace

std::shared_ptr<Waitable> CurrentThreadWaitable() { return CurrentObject(); }

}  // namespace kr::detail

using namespace kr::detail;

extern "C" {

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID param,
                    DWORD flags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto obj = std::make_shared<ThreadObject>();
  obj->start = start;
  obj->param = param;
  obj->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
  obj->self = obj;

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stackSize) {
    size_t sz = stackSize < 65536 ? 65536 : stackSize;
    pthread_attr_setstacksize(&attr, sz);
  }
  pthread_t th;
  int rc = pthread_create(&th, &attr, ThreadMain, obj.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    obj->self.reset();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Windows gives the id at once; ours is known once the thread runs.
  kr::WaitForObjects({}, false, INFINITE, [&] { return obj->id != 0; });
  if (threadId) *threadId = obj->id;
  HANDLE h = kr::RegisterKernelObject(obj);
  SetLastError(ERROR_SUCCESS);
  return h;
}

void ExitThread(DWORD code) {
  t_current.pendingExit = code;
  // Unwinds the thread's stack (destructors run) and then the thread-local state ends
  // the object with the code.
  pthread_exit(nullptr);
}

BOOL GetExitCodeThread(HANDLE h, LPDWORD code) {
  std::shared_ptr<ThreadObject> t = h == (HANDLE)(LONG_PTR)-2 ? CurrentObject() : kr::LookupKernelObjectAs<ThreadObject>(h);
  if (!t || !code) {
    SetLastError(t ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(kr::WaitLock());
  *code = t->ended ? t->exitCode : STILL_ACTIVE;
  return TRUE;
}

DWORD ResumeThread(HANDLE h) {
  auto t = kr::LookupKernelObjectAs<ThreadObject>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return (DWORD)-1;
  }
  DWORD prev;
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    prev = t->suspendCount;
    if (t->suspendCount > 0) --t->suspendCount;
  }
  kr::WakeWaiters();
  return prev;
}

DWORD SuspendThread(HANDLE h) {
  auto t = kr::LookupKernelObjectAs<ThreadObject>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return (DWORD)-1;
  }
  std::lock_guard<std::mutex> lock(kr::WaitLock());
  // Only a thread still held at its suspended start can be held further.
  if (t->started || t->suspendCount == 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return (DWORD)-1;
  }
  return t->suspendCount++;
}

BOOL TerminateThread(HANDLE, DWORD) {
  // Killing a thread mid-way leaves locks held and memory half written; not offered.
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

DWORD GetCurrentThreadId() { return CurrentThreadId(); }
HANDLE GetCurrentThread() { return (HANDLE)(LONG_PTR)-2; }

DWORD GetThreadId(HANDLE h) {
  std::shared_ptr<ThreadObject> t = h == (HANDLE)(LONG_PTR)-2 ? CurrentObject() : kr::LookupKernelObjectAs<ThreadObject>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return t->id;
}

BOOL SetThreadPriority(HANDLE h, int priority) {
  // Priorities are recorded but not applied: an unprivileged process cannot raise them.
  std::shared_ptr<ThreadObject> t = h == (HANDLE)(LONG_PTR)-2 ? CurrentObject() : kr::LookupKernelObjectAs<ThreadObject>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  t->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE h) {
  std::shared_ptr<ThreadObject> t = h == (HANDLE)(LONG_PTR)-2 ? CurrentObject() : kr::LookupKernelObjectAs<ThreadObject>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0x7FFFFFFF;  // THREAD_PRIORITY_ERROR_RETURN
  }
  return t->priority;
}

DWORD TlsAlloc() {
  std::lock_guard<std::mutex> lock(g_tlsMu);
  for (DWORD i = 0; i < kTlsSlots; ++i)
    if (!g_tlsUsed[i]) {
      g_tlsUsed[i] = true;
      ++g_tlsGen[i];
      return i;
    }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
  std::lock_guard<std::mutex> lock(g_tlsMu);
  if (index >= kTlsSlots || !g_tlsUsed[index]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_tlsUsed[index] = false;
  return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
  uint32_t gen;
  {
    std::lock_guard<std::mutex> lock(g_tlsMu);
    if (index >= kTlsSlots || !g_tlsUsed[index]) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    gen = g_tlsGen[index];
  }
  SetLastError(ERROR_SUCCESS);  // callers tell a stored NULL from a failure this way
  return t_tls[index].gen == gen ? t_tls[index].value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  std::lock_guard<std::mutex> lock(g_tlsMu);
  if (index >= kTlsSlots || !g_tlsUsed[index]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_tls[index] = {g_tlsGen[index], value};
  return TRUE;
}

uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned(__stdcall* start)(void*), void* arg,
                         unsigned initflag, unsigned* thrdaddr) {
  DWORD id = 0;
  HANDLE h = CreateThread((LPSECURITY_ATTRIBUTES)security, stackSize, start, arg,
                          initflag, &id);
  if (h && thrdaddr) *thrdaddr = id;
  return (uintptr_t)h;
}

void _endthreadex(unsigned code) { ExitThread(code); }

}  // extern "C"
