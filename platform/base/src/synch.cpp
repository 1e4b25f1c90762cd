// The wait loop shared by every waitable object, critical sections, and the event, mutex
// and semaphore objects.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <set>

#include "kr/clock.h"
#include "synch_internal.h"
#include "win/winbase.h"

namespace kr {
namespace {

std::condition_variable& WaitCv() {
  static auto* cv = new std::condition_variable;  // outlives threads still waiting at exit
  return *cv;
}

// Registers the listener once, on the first wait, through the static initialiser. The listener
// takes and drops WaitLock before notifying: a waiter that read the old time still holds the lock
// until it sleeps, so the wake cannot fall between its check and its sleep.
void EnsureClockListener() {
  static const int id = AddClockListener([] {
    { std::lock_guard<std::mutex> lock(WaitLock()); }
    WaitCv().notify_all();
  });
  (void)id;
}

}  // namespace

// One process-wide lock guards the state of all waitable objects here, which lets a wait for
// several objects test and take them as one step. It is never deleted, so threads that end late
// can still lock it.
std::mutex& WaitLock() {
  static auto* mu = new std::mutex;
  return *mu;
}

// Callers change an object's state under WaitLock, then call this. It has to be notify_all: one
// condition variable serves every object, so a single wake could land on a thread waiting for
// something else.
void WakeWaiters() { WaitCv().notify_all(); }

// The values -2 and -1 are pseudo handles for the calling thread and process; they are not in the
// handle table and must be caught before the lookup.
std::shared_ptr<Waitable> LookupWaitable(HANDLE h) {
  if (h == (HANDLE)(LONG_PTR)-2) return detail::CurrentThreadWaitable();
  if (h == (HANDLE)(LONG_PTR)-1) return detail::CurrentProcessWaitable();
  return LookupKernelObjectAs<Waitable>(h);
}

// Returns WAIT_OBJECT_0 + i or WAIT_ABANDONED_0 + i for the object taken, and WAIT_OBJECT_0 + n
// when extra() ends the wait. With waitAll the offset is 0, or the index of the first abandoned
// object. extra runs with WaitLock held, so it must not lock it again.
DWORD WaitForObjects(const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll, DWORD timeoutMs,
                     const std::function<bool()>& extra, uint32_t extraPollMs) {
  // Compares objects rather than handles, so two handles to one object also count as a duplicate.
  if (waitAll) {
    std::set<Waitable*> seen;
    for (auto& o : objects)
      if (!seen.insert(o.get()).second) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
      }
  }
  EnsureClockListener();
  const DWORD tid = detail::CurrentThreadId();
  const DWORD n = (DWORD)objects.size();
  // The shortest nonzero interval wins, and 0 means no polling is needed. With extraPollMs 50 and
  // one named event at 10, the loop polls every 10 ms.
  uint32_t poll = extraPollMs;
  for (auto& o : objects) {
    uint32_t p = o->PollIntervalMs();
    if (p && (!poll || p < poll)) poll = p;
  }

  std::unique_lock<std::mutex> lock(WaitLock());
  for (auto& o : objects) o->WaitBegins();
  // Declared after the lock, so it is destroyed first: WaitEnds runs on every return path while
  // WaitLock is still held.
  struct EndWait {
    const std::vector<std::shared_ptr<Waitable>>& objs;
    ~EndWait() {
      for (auto& o : objs) o->WaitEnds();
    }
  } endWait{objects};

  Clock& clock = ProcessClock();
  uint32_t clockChanges = ProcessClockChanges();
  uint64_t start = clock.TickMs();
  for (;;) {
    if (waitAll && n > 0) {
      // IsSignaled takes nothing, so a set that is only partly ready is left untouched.
      bool all = std::all_of(objects.begin(), objects.end(), [&](auto& o) { return o->IsSignaled(tid); });
      if (all) {
        DWORD taken = 0;
        int firstAbandoned = -1;
        for (; taken < n; ++taken) {
          bool ab = false;
          // This can fail even after IsSignaled said yes, because another process may take a named
          // object in between. The objects already taken are then given back in reverse order and
          // the wait goes on.
          if (!objects[taken]->TryAcquire(tid, &ab)) break;
          if (ab && firstAbandoned < 0) firstAbandoned = (int)taken;
        }
        if (taken == n) return firstAbandoned >= 0 ? WAIT_ABANDONED_0 + (DWORD)firstAbandoned : WAIT_OBJECT_0;
        while (taken > 0) objects[--taken]->Undo(tid);
      }
    } else if (!waitAll) {
      // The lowest ready index wins and later objects are left alone: if 1 and 2 are both
      // signaled, only 1 is taken.
      for (DWORD i = 0; i < n; ++i) {
        bool ab = false;
        if (objects[i]->IsSignaled(tid) && objects[i]->TryAcquire(tid, &ab))
          return ab ? WAIT_ABANDONED_0 + i : WAIT_OBJECT_0 + i;
      }
    }
    if (extra && extra()) return WAIT_OBJECT_0 + n;
    // Checked after one full attempt, so a zero timeout works as a poll that can still acquire.
    if (timeoutMs == 0) return WAIT_TIMEOUT;
    // A wait that saw the clock change times out by the new clock, from the change on.
    if (const uint32_t changes = ProcessClockChanges(); changes != clockChanges) {
      clockChanges = changes;
      // Restarting also protects the unsigned subtraction below: if the new clock read less than
      // the old start, elapsed would wrap to a huge value and end the wait at once.
      start = clock.TickMs();
    }
    uint64_t elapsed = clock.TickMs() - start;
    if (timeoutMs != INFINITE && elapsed >= timeoutMs) return WAIT_TIMEOUT;

    // Under a manual clock only an advance of the clock (which wakes us) ends a timeout.
    using std::chrono::milliseconds;
    milliseconds slice = milliseconds::max();
    // For a 100 ms timeout with 30 ms gone the slice is 70 ms, and a 10 ms poll then cuts it to
    // 10.
    if (timeoutMs != INFINITE && !IsManualClock()) slice = milliseconds(timeoutMs - elapsed);
    if (poll) slice = std::min(slice, milliseconds(poll));
    // The maximum stands for "no limit" and needs the plain wait: wait_for would add it to the
    // current time and overflow.
    if (slice == milliseconds::max())
      WaitCv().wait(lock);
    else
      WaitCv().wait_for(lock, slice);
  }
}

namespace detail {

DWORD CurrentThreadId() {
  static thread_local DWORD id = (DWORD)syscall(SYS_gettid);
  return id;
}

namespace {

// Mutexes owned by the current thread, abandoned when the thread ends still owning them.
class MutexObject;
struct OwnedMutexes {
  // Weak pointers, so the list does not keep a closed mutex alive. Releasing a mutex does not
  // remove its entry; Abandon checks the owner instead.
  std::vector<std::weak_ptr<MutexObject>> list;
  ~OwnedMutexes();
};
thread_local OwnedMutexes t_owned;

// An unnamed event keeps its state in signaled_, a named one in its shared file. Pulses and waiter
// counts belong to this process alone. The methods rely on the caller holding WaitLock.
class EventObject : public Waitable {
 public:
  EventObject(bool manual, bool initial, std::unique_ptr<NamedFile> file)
      : manual_(manual), signaled_(initial), file_(std::move(file)) {
    // The kind stored in the file overrides the argument, so every process treats the event alike;
    // OpenEvent passes a mere placeholder.
    if (file_) manual_ = file_->Get(NamedFile::kManual) != 0;
  }
  const char* TypeName() const override { return "Event"; }

  bool IsSignaled(DWORD) override { return pulses_ > 0 || State(); }
  bool TryAcquire(DWORD, bool* abandoned) override {
    *abandoned = false;
    // Remembers what this attempt used up, so that Undo can return exactly that. For a manual
    // event's lasting signal it stays kNothing.
    took_ = Took::kNothing;
    if (pulses_ > 0) {
      --pulses_;
      took_ = Took::kPulse;
      return true;
    }
    if (manual_) return State();
    if (file_) {
      // WaitLock only covers this process. The byte lock makes the read and clear one step between
      // processes; otherwise two of them could both consume a single signal.
      file_->LockByte(NamedFile::kUpdateLock, true);
      bool was = file_->Get(NamedFile::kState) != 0;
      if (was) file_->Put(NamedFile::kState, 0);
      file_->UnlockByte(NamedFile::kUpdateLock);
      if (was) took_ = Took::kSignal;
      return was;
    }
    if (!signaled_) return false;
    signaled_ = false;
    took_ = Took::kSignal;
    return true;
  }
  // Valid only right after a successful TryAcquire, with WaitLock held throughout, since took_
  // describes just the latest attempt.
  void Undo(DWORD) override {
    if (took_ == Took::kPulse) ++pulses_;
    if (took_ == Took::kSignal) SetState(true);
    took_ = Took::kNothing;
  }
  void WaitBegins() override { ++waiters_; }
  void WaitEnds() override {
    // Pulses nobody used vanish with the last waiter, so an old pulse cannot release a later wait.
    if (--waiters_ == 0) pulses_ = 0;
  }
  // Another process that sets the event cannot notify this process's condition variable, so
  // file-backed events have to be polled.
  uint32_t PollIntervalMs() const override { return file_ ? 10 : 0; }

  void Set(bool on) { SetState(on); }
  void Pulse() {
    // With three waiters a manual event gets three passes and an auto-reset one gets a single
    // pass; with no waiters the pulse is lost. Counting passes lets waiters that wake later still
    // see a pulse whose signal is already cleared.
    pulses_ = waiters_ == 0 ? 0 : (manual_ ? waiters_ : 1);
    SetState(false);
  }

 private:
  enum class Took { kNothing, kPulse, kSignal };
  bool State() const { return file_ ? file_->Get(NamedFile::kState) != 0 : signaled_; }
  void SetState(bool on) {
    if (file_)
      file_->Put(NamedFile::kState, on ? 1 : 0);
    else
      signaled_ = on;
  }
  bool manual_;
  bool signaled_;
  int waiters_ = 0;
  int pulses_ = 0;
  Took took_ = Took::kNothing;
  std::unique_ptr<NamedFile> file_;
};

// owner_ and count_ track ownership within this process. For a named mutex the kOwnerLock byte
// shuts out other processes, and the kState byte is 1 while it is owned. Finding kState at 1 after
// winning the byte lock means the last owner never released it.
class MutexObject : public Waitable, public std::enable_shared_from_this<MutexObject> {
 public:
  explicit MutexObject(std::unique_ptr<NamedFile> file) : file_(std::move(file)) {}
  const char* TypeName() const override { return "Mutex"; }

  bool IsSignaled(DWORD tid) override {
    if (owner_ == tid) return true;
    if (owner_ != 0) return false;
    return !file_ || file_->ByteFree(NamedFile::kOwnerLock);
  }
  bool TryAcquire(DWORD tid, bool* abandoned) override {
    *abandoned = false;
    if (owner_ == tid) {
      // Re-entry by the owner only raises the count: a second acquire gives 2 and needs two
      // releases. tookNew_ tells Undo to lower the count rather than give up ownership.
      ++count_;
      tookNew_ = false;
      return true;
    }
    if (owner_ != 0) return false;
    if (file_) {
      if (!file_->LockByte(NamedFile::kOwnerLock, false)) return false;
      // The old state must be read before the 1 is written over it; it decides the abandoned
      // result and is what Undo restores.
      savedAbandoned_ = file_->Get(NamedFile::kState) != 0;
      file_->Put(NamedFile::kState, 1);
    } else {
      savedAbandoned_ = abandoned_;
      abandoned_ = false;
    }
    *abandoned = savedAbandoned_;
    owner_ = tid;
    count_ = 1;
    tookNew_ = true;
    auto& owned = t_owned.list;
    if (owned.size() >= 16)
      std::erase_if(owned, [tid](auto& w) {
        auto m = w.lock();
        return !m || m->owner_ != tid;
      });
    owned.push_back(weak_from_this());
    return true;
  }
  void Undo(DWORD) override {
    if (!tookNew_) {
      --count_;
      return;
    }
    owner_ = 0;
    count_ = 0;
    if (file_) {
      // Restored before the byte is unlocked, so the next process to take it sees the earlier
      // abandoned state and not the 1 written by the undone attempt.
      file_->Put(NamedFile::kState, savedAbandoned_ ? 1 : 0);
      file_->UnlockByte(NamedFile::kOwnerLock);
    } else {
      abandoned_ = savedAbandoned_;
    }
  }
  uint32_t PollIntervalMs() const override { return file_ ? 10 : 0; }

  bool Release(DWORD tid) {
    // Only the owning thread may release; ReleaseMutex turns this false into ERROR_NOT_OWNER.
    if (owner_ != tid || count_ == 0) return false;
    if (--count_ == 0) {
      owner_ = 0;
      if (file_) {
        // Cleared while the owner byte is still locked. In the other order, another process could
        // take the mutex in between and report a normal release as abandoned.
        file_->Put(NamedFile::kState, 0);
        file_->UnlockByte(NamedFile::kOwnerLock);
      }
    }
    return true;
  }
  // The owning thread ended: the next wait that takes the mutex reports it abandoned (in
  // any process: the state byte stays set for a named one).
  void Abandon(DWORD tid) {
    // The ending thread's list can name mutexes it has already released, or that another thread
    // now owns; these are skipped.
    if (owner_ != tid) return;
    owner_ = 0;
    count_ = 0;
    if (file_)
      file_->UnlockByte(NamedFile::kOwnerLock);
    else
      abandoned_ = true;
  }

 private:
  DWORD owner_ = 0;
  LONG count_ = 0;
  bool abandoned_ = false;
  bool savedAbandoned_ = false;
  bool tookNew_ = false;
  std::unique_ptr<NamedFile> file_;
};

// Runs as the thread ends, through the thread_local t_owned. Waiters are woken afterwards because
// an abandoned mutex can be acquired again.
OwnedMutexes::~OwnedMutexes() {
  if (list.empty()) return;
  DWORD tid = CurrentThreadId();
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    for (auto& w : list)
      if (auto m = w.lock()) m->Abandon(tid);
  }
  WakeWaiters();
}

// Held in memory only, so a named semaphore is shared within this process but not with others.
class SemaphoreObject : public Waitable {
 public:
  SemaphoreObject(LONG initial, LONG maximum) : count_(initial), max_(maximum) {}
  const char* TypeName() const override { return "Semaphore"; }
  bool IsSignaled(DWORD) override { return count_ > 0; }
  bool TryAcquire(DWORD, bool* abandoned) override {
    *abandoned = false;
    if (count_ <= 0) return false;
    --count_;
    return true;
  }
  void Undo(DWORD) override { ++count_; }
  bool Release(LONG n, LONG* prev) {
    // The sum is widened to 64 bits so a large n cannot overflow. With count 8 and maximum 10,
    // releasing 3 is refused and neither the count nor *prev changes.
    if (n <= 0 || (int64_t)count_ + n > max_) return false;
    if (prev) *prev = count_;
    count_ += n;
    return true;
  }

 private:
  LONG count_;
  LONG max_;
};

template <class T>
HANDLE NewHandle(const std::shared_ptr<T>& obj, DWORD lastError) {
  HANDLE h = RegisterKernelObject(obj);
  // Set after registering, so the caller reads this code and not one left by the registration.
  // Successful creates also set it, to tell a new object from an existing one.
  SetLastError(lastError);
  return h;
}

// Finds or makes a named object of type T. make(file, existed) builds a new one; file is
// the cross-process file when the kind is shared between processes (fileType != 0).
template <class T, class Make>
HANDLE CreateNamed(const std::string& name, char fileType, const std::string& init, Make make) {
  // Held from the lookup until RememberNamed, so two threads cannot both create the same name.
  // make may lock WaitLock inside it, so never take this lock while holding WaitLock.
  std::lock_guard<std::mutex> lock(NamedTableLock());
  if (auto existing = FindNamed(name)) {
    auto typed = std::dynamic_pointer_cast<T>(existing);
    // All kinds share one name space: asking for an event under a name held by a mutex fails.
    if (!typed) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    return NewHandle(typed, ERROR_ALREADY_EXISTS);
  }
  std::unique_ptr<NamedFile> file;
  bool existed = false;
  if (fileType) {
    DWORD err = 0;
    file = NamedFile::Open(name, fileType, true, init, &existed, &err);
    if (!file) {
      SetLastError(err);
      return nullptr;
    }
  }
  std::shared_ptr<T> obj = make(std::move(file), existed);
  RememberNamed(name, obj);
  // existed comes from the file, so an object new to this process still reports
  // ERROR_ALREADY_EXISTS if its file was there before.
  return NewHandle(obj, existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
}

template <class T, class Make>
HANDLE OpenNamed(LPCSTR rawName, char fileType, Make make) {
  std::string name;
  if (!NormaliseName(rawName, &name)) {
    SetLastError(rawName ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(NamedTableLock());
  if (auto existing = FindNamed(name)) {
    auto typed = std::dynamic_pointer_cast<T>(existing);
    if (!typed) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    return NewHandle(typed, ERROR_SUCCESS);
  }
  // Kinds without a file live only in this process's table, so a miss there is final.
  if (!fileType) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  bool existed = false;
  DWORD err = 0;
  auto file = NamedFile::Open(name, fileType, false, "", &existed, &err);
  if (!file) {
    SetLastError(err);
    return nullptr;
  }
  std::shared_ptr<T> obj = make(std::move(file));
  RememberNamed(name, obj);
  return NewHandle(obj, ERROR_SUCCESS);
}

template <class T>
std::shared_ptr<T> Lookup(HANDLE h) {
  auto obj = LookupKernelObjectAs<T>(h);
  if (!obj) SetLastError(ERROR_INVALID_HANDLE);
  return obj;
}

// The LockSemaphore field holds a pointer to a heap-allocated pthread mutex, recursive so that the
// owner can enter again.
pthread_mutex_t* CsMutex(LPCRITICAL_SECTION cs) {
  auto* m = (pthread_mutex_t*)__atomic_load_n(&cs->LockSemaphore, __ATOMIC_ACQUIRE);
  if (m) return m;
  // A zeroed section that was never initialised: make its lock now, once.
  auto* fresh = new pthread_mutex_t;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(fresh, &attr);
  pthread_mutexattr_destroy(&attr);
  void* expected = nullptr;
  // If several threads get here together, one installs its mutex. The losers destroy theirs and
  // use the winner's, which the failed exchange has stored in expected.
  if (__atomic_compare_exchange_n(&cs->LockSemaphore, &expected, (void*)fresh, false, __ATOMIC_ACQ_REL,
                                  __ATOMIC_ACQUIRE))
    return fresh;
  pthread_mutex_destroy(fresh);
  delete fresh;
  return (pthread_mutex_t*)expected;
}

// Call only with the mutex held, as it guards these fields. LockCount is one below the depth: 0
// after the first entry, 1 after the second, -1 when free.
void CsEntered(LPCRITICAL_SECTION cs) {
  cs->OwningThread = (HANDLE)(uintptr_t)CurrentThreadId();
  ++cs->RecursionCount;
  cs->LockCount = cs->RecursionCount - 1;
}

}  // namespace
}  // namespace detail
}  // namespace kr

using namespace kr::detail;

extern "C" {

void InitializeCriticalSection(LPCRITICAL_SECTION cs) { InitializeCriticalSectionAndSpinCount(cs, 0); }

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spin) {
  if (!cs) return FALSE;
  // This also clears the lock pointer without freeing it, so a section must be deleted before it
  // is initialised again.
  std::memset(cs, 0, sizeof(*cs));
  cs->LockCount = -1;
  cs->SpinCount = spin;
  CsMutex(cs);
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  pthread_mutex_lock(CsMutex(cs));
  CsEntered(cs);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (pthread_mutex_trylock(CsMutex(cs)) != 0) return FALSE;
  CsEntered(cs);
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  // A call from a thread that does not own the section is ignored, which keeps the count and the
  // mutex in step.
  if (cs->OwningThread != (HANDLE)(uintptr_t)CurrentThreadId() || cs->RecursionCount <= 0) return;
  // The fields are updated before the unlock, because the next owner may write them as soon as the
  // mutex is free.
  if (--cs->RecursionCount == 0) cs->OwningThread = nullptr;
  cs->LockCount = cs->RecursionCount - 1;
  pthread_mutex_unlock(CsMutex(cs));
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  // Swapping the pointer out makes a second delete harmless. No thread may still hold or wait for
  // the section, since destroying a locked mutex is undefined.
  auto* m = (pthread_mutex_t*)__atomic_exchange_n(&cs->LockSemaphore, nullptr, __ATOMIC_ACQ_REL);
  if (m) {
    pthread_mutex_destroy(m);
    delete m;
  }
  cs->OwningThread = nullptr;
  cs->RecursionCount = 0;
  cs->LockCount = -1;
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manual, BOOL initial, LPCSTR rawName) {
  std::string name;
  // A name that NormaliseName turns down gives an unnamed event, reachable only through its
  // handle.
  if (!NormaliseName(rawName, &name))
    return NewHandle(std::make_shared<EventObject>(manual != 0, initial != 0, nullptr), ERROR_SUCCESS);
  std::string init = {'E', (char)(manual ? 1 : 0), (char)(initial ? 1 : 0)};
  return CreateNamed<EventObject>(name, 'E', init, [&](std::unique_ptr<NamedFile> f, bool) {
    return std::make_shared<EventObject>(manual != 0, initial != 0, std::move(f));
  });
}

HANDLE OpenEvent(DWORD, BOOL, LPCSTR name) {
  return OpenNamed<EventObject>(name, 'E', [](std::unique_ptr<NamedFile> f) {
    return std::make_shared<EventObject>(false, false, std::move(f));
  });
}

BOOL SetEvent(HANDLE h) {
  auto ev = Lookup<EventObject>(h);
  if (!ev) return FALSE;
  {
    // Changing the state under the lock means a waiter either sees it in its check or is already
    // asleep when the wake comes.
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    ev->Set(true);
  }
  kr::WakeWaiters();
  return TRUE;
}

// No wake is needed, as clearing an event cannot satisfy a wait.
BOOL ResetEvent(HANDLE h) {
  auto ev = Lookup<EventObject>(h);
  if (!ev) return FALSE;
  std::lock_guard<std::mutex> lock(kr::WaitLock());
  ev->Set(false);
  return TRUE;
}

BOOL PulseEvent(HANDLE h) {
  auto ev = Lookup<EventObject>(h);
  if (!ev) return FALSE;
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    ev->Pulse();
  }
  kr::WakeWaiters();
  return TRUE;
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR rawName) {
  auto takeIfAsked = [&](const std::shared_ptr<MutexObject>& m, bool existed) {
    // Windows gives initial ownership only to the creator of the object.
    if (initialOwner && !existed) {
      // Runs before the handle is returned or the name remembered, so no other thread in this
      // process can take the new mutex first.
      std::lock_guard<std::mutex> lock(kr::WaitLock());
      bool ab;
      m->TryAcquire(CurrentThreadId(), &ab);
    }
    return m;
  };
  std::string name;
  if (!NormaliseName(rawName, &name))
    return NewHandle(takeIfAsked(std::make_shared<MutexObject>(nullptr), false), ERROR_SUCCESS);
  return CreateNamed<MutexObject>(name, 'M', std::string{'M', 0, 0}, [&](std::unique_ptr<NamedFile> f, bool existed) {
    return takeIfAsked(std::make_shared<MutexObject>(std::move(f)), existed);
  });
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR name) {
  return OpenNamed<MutexObject>(
      name, 'M', [](std::unique_ptr<NamedFile> f) { return std::make_shared<MutexObject>(std::move(f)); });
}

BOOL ReleaseMutex(HANDLE h) {
  auto m = Lookup<MutexObject>(h);
  if (!m) return FALSE;
  bool ok;
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    ok = m->Release(CurrentThreadId());
  }
  if (!ok) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  kr::WakeWaiters();
  return TRUE;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initial, LONG maximum, LPCSTR rawName) {
  if (maximum <= 0 || initial < 0 || initial > maximum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string name;
  if (!NormaliseName(rawName, &name))
    return NewHandle(std::make_shared<SemaphoreObject>(initial, maximum), ERROR_SUCCESS);
  return CreateNamed<SemaphoreObject>(name, 0, "", [&](std::unique_ptr<NamedFile>, bool) {
    return std::make_shared<SemaphoreObject>(initial, maximum);
  });
}

HANDLE OpenSemaphore(DWORD, BOOL, LPCSTR name) {
  // With file type 0 OpenNamed returns before it would call make, so this lambda only satisfies
  // the template.
  return OpenNamed<SemaphoreObject>(name, 0, [](std::unique_ptr<NamedFile>) { return nullptr; });
}

BOOL ReleaseSemaphore(HANDLE h, LONG n, LPLONG prev) {
  auto s = Lookup<SemaphoreObject>(h);
  if (!s) return FALSE;
  bool ok;
  {
    std::lock_guard<std::mutex> lock(kr::WaitLock());
    ok = s->Release(n, prev);
  }
  if (!ok) {
    // Release fails for two reasons; a nonpositive n is a bad argument, and otherwise the maximum
    // would be exceeded.
    SetLastError(n <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  kr::WakeWaiters();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE h, DWORD ms) { return WaitForMultipleObjects(1, &h, FALSE, ms); }

DWORD WaitForMultipleObjects(DWORD n, const HANDLE* handles, BOOL waitAll, DWORD ms) {
  if (n == 0 || n > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // The shared pointers keep the objects alive for the whole wait, even if another thread closes a
  // handle meanwhile. One bad handle fails the call before anything is acquired.
  std::vector<std::shared_ptr<kr::Waitable>> objs;
  objs.reserve(n);
  for (DWORD i = 0; i < n; ++i) {
    auto o = kr::LookupWaitable(handles[i]);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objs.push_back(std::move(o));
  }
  return kr::WaitForObjects(objs, waitAll != 0, ms);
}

}  // extern "C"
