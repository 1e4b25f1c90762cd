// Thread message queues: sending (direct on the same thread, blocking across threads
// while the sender keeps serving sends to itself), posting, retrieval with filters,
// WM_PAINT and WM_TIMER generated only when nothing else is queued, and waits that wake
// on the process clock.
#include <unistd.h>

#include <chrono>
#include <map>

#include "kr/clock.h"
#include "kr/waitable.h"
#include "win/winbase.h"
#include "wnd_private.h"

namespace kr::ui {
namespace {

// The map is allocated once and not freed, so a QueueHolder destroyed late in the process's end
// still finds it. Hold WaitLock while using it.
std::map<DWORD, std::shared_ptr<ThreadQueue>>& Queues() {
  static auto* m = new std::map<DWORD, std::shared_ptr<ThreadQueue>>;
  return *m;
}

// A sender waiting on its own signal learns that its send is done. WaitLock held.
void WakeSenderLocked(const SentMessage& s) {
  if (s.waiter) s.waiter->wake.notify_one();
}

// Ends the thread's queue with the thread: windows go, waiting senders get 0.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> q;
  ~QueueHolder() {
    if (!q) return;
    // Done without the lock and while the queue is still registered and alive, so that code run by
    // the windows' destruction can still reach this queue.
    DestroyWindowsOfThread(q->tid);
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      // Posters and senders may already hold a pointer to this queue. They test alive under the
      // same lock, so nothing can be added once the loop below has answered the waiting senders.
      q->alive = false;
      for (auto& s : q->incoming) {
        s->result = 0;
        s->done = true;
        WakeSenderLocked(*s);
      }
      q->incoming.clear();
      Queues().erase(q->tid);
    }
    // Senders with a timeout have no waiter set and sleep in WaitForObjects; only this wake
    // reaches them.
    WakeWaiters();
  }
};
// Created empty; CurrentQueuePtr fills it on the thread's first use of a queue. A thread that
// never did so has nothing to clean up.
thread_local QueueHolder t_queue;

bool InRange(UINT msg, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  if (lo > hi) return msg < hi || msg > lo;  // Windows treats an inverted range as its complement
  return msg >= lo && msg <= hi;
}

bool MatchesWindow(HWND filter, HWND hwnd) {
  if (!filter) return true;
  if (filter == (HWND)(LONG_PTR)-1) return hwnd == nullptr;  // thread messages only
  return hwnd == filter || IsChild(filter, hwnd);
}

bool RemoveFlagsAllow(UINT flags, UINT qs) {
  // The PM_QS_ flags of PeekMessage are QS_ bits shifted up by 16. PM_QS_PAINT gives kinds 0x20,
  // which lets QS_PAINT through and stops QS_KEY (0x01). No bits at all means no restriction.
  UINT kinds = flags >> 16;
  return kinds == 0 || (kinds & qs) != 0;
}

UINT KindOf(UINT msg) {
  if ((msg >= WM_KEYFIRST && msg <= WM_KEYLAST)) return QS_KEY;
  // Tested before the button ranges, because WM_MOUSEMOVE equals WM_MOUSEFIRST and WM_NCMOUSEMOVE
  // starts the other range.
  if (msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
  if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK))
    return QS_MOUSEBUTTON;
  return QS_POSTMESSAGE;
}

uint64_t NowMs() { return kr::ProcessClock().TickMs(); }

// Earliest timer due time; UINT64_MAX without timers. WaitLock held.
uint64_t NextDueLocked(const ThreadQueue& q) {
  uint64_t d = UINT64_MAX;
  for (auto& t : q.timers) d = std::min(d, t.due);
  return d;
}

void RunCallbacks(ThreadQueue& q) {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      if (q.callbacks.empty()) return;
      // Taken off the queue before it runs and run without the lock. A callback may send or look
      // at the queue itself, and that nested look must not run it a second time.
      fn = std::move(q.callbacks.front());
      q.callbacks.pop_front();
    }
    fn();
  }
}

// Records the answer to a send and lets the sender know: directly when it sleeps on its own
// signal, through its callback list when it asked for a callback, and through the shared wake
// otherwise.
void Complete(const std::shared_ptr<SentMessage>& s, LRESULT result) {
  std::function<void()> cb;
  std::shared_ptr<ThreadQueue> sender;
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    if (s->done) return;  // replied early
    s->result = result;
    s->done = true;
    // The sender alone waits for this answer: waking every waiting thread of the process
    // would cost this thread a wake of each.
    if (s->waiter && !s->callback) {
      WakeSenderLocked(*s);
      return;
    }
    if (s->callback) {
      // The sending thread may have ended in the meantime; then nobody is left to run the callback
      // and the answer is dropped.
      sender = Queues().count(s->senderTid) ? Queues()[s->senderTid] : nullptr;
      if (sender) {
        auto sm = s;
        // The callback has to run on the sender's thread, so it is queued there for RunCallbacks.
        // Capturing the shared pointer keeps the message alive until then.
        sender->callbacks.push_back([sm] { sm->callback(sm->hwnd, sm->msg, sm->callbackData, sm->result); });
        NoteArrivalLocked(*sender);
      }
    }
  }
  WakeWaiters();
}

// Waits until something new arrives for q (seq moves), a timer of q is due, one of the
// objects is signaled, or the timeout passes. Returns WaitForObjects' answer.
DWORD WaitForQueue(ThreadQueue& q, const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll,
                   DWORD timeoutMs, UINT wakeMask, bool inputAvailable) {
  uint64_t seen;
  uint64_t due;
  bool pendingNow;
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // The number of the last look, not the present one. Something that arrived between that look
    // and this wait makes seq differ from seen, so the wait ends at once instead of missing it.
    seen = q.lookedSeq;
    due = NextDueLocked(q);
    // Counts messages that an earlier look saw and left in the queue, which the seq comparison
    // below would ignore.
    pendingNow = inputAvailable && (!q.posted.empty() || !q.incoming.empty());
  }
  if (pendingNow) return WAIT_OBJECT_0 + (DWORD)objects.size();
  uint64_t now = NowMs();
  DWORD wait = timeoutMs;
  bool timerWake = false;
  if ((wakeMask & QS_TIMER) && due != UINT64_MAX) {
    // With a timer due at 1500, now 1200 and a timeout of 1000, the wait is cut to 300 and
    // timerWake is set, so its running out is reported as queue input and not as a timeout. An
    // overdue timer gives 0.
    uint64_t left = due > now ? due - now : 0;
    if (wait == INFINITE || left < wait) {
      wait = (DWORD)left;
      timerWake = true;
    }
  }
  auto extra = [&]() -> bool {
    // Messages that were there at the last look do not end the wait; otherwise a caller that
    // filters them out would spin.
    if (q.seq != seen) {
      if (wakeMask & QS_SENDMESSAGE && !q.incoming.empty()) return true;
      if (wakeMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE | QS_INPUT) && !q.posted.empty()) return true;
      if (wakeMask & QS_PAINT && !q.paintPending.empty()) return true;
      // Quit, callbacks and sends end the wait whatever the mask says, since this thread has to
      // serve them itself.
      if (q.quit || !q.callbacks.empty() || !q.incoming.empty()) return true;
    }
    return false;
  };
  if (wait == 0 && timerWake) return WAIT_OBJECT_0 + (DWORD)objects.size();
  if (objects.empty() && wait == INFINITE && due == UINT64_MAX) {
    // Nothing but the queue to wait for: asleep on the thread's own signal, which every
    // arrival gives. A timer set meanwhile ends the wait, so the caller waits again for it.
    std::unique_lock<std::mutex> lock(WaitLock());
    while (!extra() && q.timers.empty()) {
      // Tells NoteArrivalLocked to signal q.wake. It is set and cleared under the same lock that
      // wait() releases, so no arrival can slip in between.
      q.sleepsDirect = true;
      q.wake.wait(lock);
      q.sleepsDirect = false;
    }
    return WAIT_OBJECT_0;
  }
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // Raised before the wait starts, so that a poster sees it and calls WakeWaiters. A poster that
    // came earlier has already moved seq, which the wait's condition notices.
    ++q.sleepsShared;
  }
  DWORD r = kr::WaitForObjects(objects, waitAll, wait, extra, 0);
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    --q.sleepsShared;
  }
  if (r == WAIT_TIMEOUT && timerWake) return WAIT_OBJECT_0 + (DWORD)objects.size();
  return r;
}

// One look at the queue in Windows' order: sent, posted, quit, paint, timer.
bool PeekCore(ThreadQueue& q, MSG* out, HWND filter, UINT lo, UINT hi, UINT flags) {
  // From here on the thread has looked: what arrives later, even during this look, is new
  // to the next wait (a wait itself marks nothing as seen, as on Windows).
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    q.lookedSeq = q.seq;
  }
  DisplayPump();
  // Sent messages go straight to their window procedures here and do not come out as an MSG. This
  // happens whatever the caller's filter is, so even a look that finds nothing may run window
  // code.
  ServeIncomingSends();
  RunCallbacks(q);
  bool remove = (flags & PM_REMOVE) != 0;
  // Posted messages and input. The window filter needs the tree, so copy candidates first.
  {
    std::vector<std::pair<size_t, QueuedMessage>> cands;
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      for (size_t i = 0; i < q.posted.size(); ++i) {
        const MSG& m = q.posted[i].msg;
        if (InRange(m.message, lo, hi) && RemoveFlagsAllow(flags, KindOf(m.message))) cands.push_back({i, q.posted[i]});
      }
    }
    for (auto& [idx, qm] : cands) {
      if (!MatchesWindow(filter, qm.msg.hwnd)) continue;
      const MSG& cm = qm.msg;
      bool isKey = cm.message == WM_KEYDOWN || cm.message == WM_KEYUP || cm.message == WM_SYSKEYDOWN ||
                   cm.message == WM_SYSKEYUP;
      bool isMouse = KindOf(cm.message) != QS_POSTMESSAGE && !isKey && cm.message != WM_CHAR &&
                     cm.message != WM_SYSCHAR && cm.message != WM_DEADCHAR && cm.message != WM_SYSDEADCHAR;
      if ((isKey && HasHooks(WH_KEYBOARD)) || (isMouse && HasHooks(WH_MOUSE))) {
        // The hooks see input before the window; a non-zero answer swallows it.
        LRESULT hr;
        // Tells the hook whether the message is being taken or only looked at, as the same message
        // can pass it several times.
        int code = remove ? HC_ACTION : HC_NOREMOVE;
        if (isKey) {
          hr = RunHooks(WH_KEYBOARD, code, cm.wParam, cm.lParam);
        } else {
          MOUSEHOOKSTRUCT mh{cm.pt, cm.hwnd, HTCLIENT, 0};
          // The wParam of these non-client mouse messages is the hit-test code; the rest are
          // reported as HTCLIENT.
          if (cm.message >= WM_NCMOUSEMOVE && cm.message <= WM_NCMBUTTONDBLCLK) mh.wHitTestCode = (UINT)cm.wParam;
          hr = RunHooks(WH_MOUSE, code, cm.message, (LPARAM)&mh);
        }
        if (hr) {
          // A swallowed message leaves the queue even when the caller only peeks, or it would come
          // up again at the next look.
          std::lock_guard<std::mutex> lock(WaitLock());
          for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (memcmp(&it->msg, &cm, sizeof(MSG)) == 0) {
              q.posted.erase(it);
              break;
            }
          }
          continue;
        }
      }
      if (remove) {
        std::lock_guard<std::mutex> lock(WaitLock());
        // The queue only grows at the back or front from other threads while we looked;
        // find the entry again by identity of its fields.
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
          if (memcmp(&it->msg, &qm.msg, sizeof(MSG)) == 0) {
            q.posted.erase(it);
            break;
          }
        }
      }
      *out = qm.msg;
      q.msgPos = qm.msg.pt;
      q.msgTime = qm.msg.time;
      if (remove) {
        // Remembers whether the message just taken came from another process, for DispatchMessageA
        // and MessageFromOtherProcess. A local message clears it, so that an equal one posted
        // later from here is not mistaken for a foreign one.
        q.lastBusPost = qm.fromBus ? qm.msg : MSG{};
        q.lastBusPostPid = qm.fromBus ? qm.senderPid : 0;
      }
      if (remove && qm.keys) {
        // The key state follows the messages taken, not the keyboard of this moment: a program
        // that is behind still sees Shift as it was when the key was pressed.
        q.keys = *qm.keys;
        q.keysTaken = true;
      }
      if (qm.msg.message == WM_KEYDOWN || qm.msg.message == WM_SYSKEYDOWN) {
        // An MSG has no room for the text, so it is kept beside the queue, with the key-down it
        // belongs to, until TranslateMessage asks for it.
        q.lastKeyText = qm.text;
        q.lastKeyMsg = qm.msg;
      }
      // Last of all, because the hook gets the caller's MSG and may change it. A key-down altered
      // here no longer equals lastKeyMsg, so TranslateMessage does not use the stored text for it.
      if (HasHooks(WH_GETMESSAGE)) RunHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, (LPARAM)out);
      return true;
    }
  }
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    if (q.quit && (filter == nullptr || true) && InRange(WM_QUIT, lo, hi)) {
      // Quit is a flag and not a queued message, so WM_QUIT is made up here, after the posted
      // messages that match have been handed out. It is reported again until a look removes it.
      MSG m{};
      m.message = WM_QUIT;
      m.wParam = (WPARAM)q.quitCode;
      m.time = (DWORD)NowMs();
      if (remove) q.quit = false;
      *out = m;
      return true;
    }
  }
  if (InRange(WM_PAINT, lo, hi) && RemoveFlagsAllow(flags, QS_PAINT)) {
    std::vector<HWND> pending;
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      // Copied, because the checks below look at windows and may call back into SetPaintPending,
      // which takes this lock itself.
      pending.assign(q.paintPending.begin(), q.paintPending.end());
    }
    std::stable_sort(pending.begin(), pending.end(), PaintsBefore);
    for (HWND h : pending) {
      if (!IsLiveWindow(h)) {
        // The window is gone, so its entry would only keep waking waits for a paint that cannot
        // happen.
        SetPaintPending(q.tid, h, false);
        continue;
      }
      if (!MatchesWindow(filter, h)) continue;
      // Invalidated before it or a parent was hidden: a hidden window draws nothing, and
      // showing it again invalidates it whole.
      if (!IsWindowVisible(h)) {
        ::ValidateRect(h, nullptr);
        continue;
      }
      // The entry stays in paintPending even with PM_REMOVE. The same WM_PAINT is therefore
      // reported again until SetPaintPending clears the window.
      MSG m{};
      m.hwnd = h;
      m.message = WM_PAINT;
      m.time = (DWORD)NowMs();
      m.pt = q.msgPos;
      *out = m;
      return true;
    }
  }
  if (InRange(WM_TIMER, lo, hi) && RemoveFlagsAllow(flags, QS_TIMER)) {
    uint64_t now = NowMs();
    std::vector<Timer> due;
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      for (auto& t : q.timers)
        if (t.due <= now) due.push_back(t);
    }
    // The timer that has waited longest goes first, so one with a short period cannot crowd out
    // the others.
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
    for (auto& t : due) {
      if (!MatchesWindow(filter, t.hwnd)) continue;
      if (remove) {
        // The next due time counts from now, so missed ticks merge into one. With a period of 100,
        // due at 1000 and looked at in 1350, there is one WM_TIMER and the next is due at 1450. A
        // period of 0 counts as 1.
        std::lock_guard<std::mutex> lock(WaitLock());
        for (auto& live : q.timers)
          if (live.hwnd == t.hwnd && live.id == t.id) live.due = now + std::max<UINT>(live.period, 1);
      }
      MSG m{};
      m.hwnd = t.hwnd;
      m.message = WM_TIMER;
      m.wParam = t.id;
      // DispatchMessageA finds the timer procedure here; 0 means that the window gets the message.
      m.lParam = (LPARAM)t.proc;
      m.time = (DWORD)now;
      m.pt = q.msgPos;
      *out = m;
      return true;
    }
  }
  return false;
}

// A wait woken by sends and nothing else serves them where it is, as the next look would,
// and waits again: a look would pump and present the display for each send. What the
// sends drew is presented. False when anything but sends is there to look at.
bool ServeSendsAlone(ThreadQueue& q) {
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // The test and the serving are separate steps. Something posted in between is not lost: it
    // moves seq past lookedSeq, so the caller's next wait returns at once.
    if (q.incoming.empty() || !q.posted.empty() || !q.paintPending.empty() || q.quit || !q.callbacks.empty() ||
        NextDueLocked(q) <= NowMs())
      return false;
  }
  ServeIncomingSends();
  if (DisplayHasDirty()) DisplayPresentAll();
  return true;
}

}  // namespace

// Call it after adding something to q, with WaitLock held. It wakes a thread that sleeps on its
// own signal; for one inside WaitForObjects the caller must also call WakeWaiters after releasing
// the lock.
void NoteArrivalLocked(ThreadQueue& q) {
  ++q.seq;
  if (q.sleepsDirect) q.wake.notify_one();
}
// Read it in the same locked section as the arrival. When it is false, the costly wake of all
// waiters can be left out.
bool ArrivalNeedsSharedWakeLocked(const ThreadQueue& q) { return q.sleepsShared > 0; }
void WakeAll() { WakeWaiters(); }

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD tid, bool create) {
  // Only the running thread can create its queue, because the owner is a thread-local. This comes
  // before the lock since CurrentQueuePtr takes the same non-recursive mutex.
  if (create && tid == GetCurrentThreadId()) return CurrentQueuePtr();
  std::lock_guard<std::mutex> lock(WaitLock());
  auto it = Queues().find(tid);
  return it == Queues().end() ? nullptr : it->second;
}

// The first call of a thread creates and registers its queue and takes WaitLock to do so; do not
// make that call with the lock held. Other threads can find the queue only from then on.
std::shared_ptr<ThreadQueue> CurrentQueuePtr() {
  if (!t_queue.q) {
    auto q = std::make_shared<ThreadQueue>();
    q->tid = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(WaitLock());
    Queues()[q->tid] = q;
    t_queue.q = q;
  }
  return t_queue.q;
}

ThreadQueue& CurrentQueue() { return *CurrentQueuePtr(); }
DWORD CurrentThreadId() { return GetCurrentThreadId(); }

// While this is set, what the thread posts or sends is marked as coming from another process, with
// BusSenderPid as its origin. The reference lets the caller set and reset it.
bool& BusServingThread() {
  thread_local bool serving = false;
  return serving;
}

DWORD& BusSenderPid() {
  thread_local DWORD pid = 0;
  return pid;
}

namespace {
// The process whose message is being handled on this thread; 0 stands for our own.
thread_local DWORD t_deliveredFor = 0;
}

// Scopes nest. While a message from process 42 is handled, a send to a window of the same thread
// opens a scope with 0, so the inner handler sees our own process; when it returns, 42 is back.
SenderScope::SenderScope(DWORD pid) : saved_(t_deliveredFor) { t_deliveredFor = pid; }
SenderScope::~SenderScope() { t_deliveredFor = saved_; }

DWORD SenderProcessId() { return t_deliveredFor ? t_deliveredFor : (DWORD)GetCurrentProcessId(); }

bool MessageFromOtherProcess(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ThreadQueue& q = CurrentQueue();
  // The innermost send being served is asked first. If its fields differ, the message may still be
  // the one last taken from the queue, which lastBusPost describes; a cleared record has message 0
  // and matches nothing.
  if (!q.serving.empty()) {
    const SentMessage& s = *q.serving.back();
    if (s.hwnd == hwnd && s.msg == msg && s.wParam == wParam && s.lParam == lParam) return s.fromBus;
  }
  const MSG& p = q.lastBusPost;
  return p.message && p.hwnd == hwnd && p.message == msg && p.wParam == wParam && p.lParam == lParam;
}

bool PostToQueue(ThreadQueue& q, const MSG& msg, const std::string& text, bool front) {
  bool shared = false;
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // The caller's pointer can outlive the thread, so the queue may have closed since it was
    // looked up. The caller then gets false and nothing is stored.
    if (!q.alive) return false;
    QueuedMessage qm{msg, text, nullptr};
    qm.fromBus = BusServingThread();
    if (qm.fromBus) qm.senderPid = BusSenderPid();
    if (front)
      q.posted.push_front(qm);
    else
      q.posted.push_back(qm);
    NoteArrivalLocked(q);
    shared = ArrivalNeedsSharedWakeLocked(q);
  }
  // Called after the lock is released, with the answer that was read under it.
  if (shared) WakeWaiters();
  return true;
}

bool PostInputToQueue(ThreadQueue& q, const MSG& msg, const std::string& text, const KeySnapshot& keys) {
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    if (!q.alive) return false;
    // The snapshot is a shared constant, so the copies PeekCore makes of the entry stay cheap and
    // later key changes cannot reach it.
    q.posted.push_back(QueuedMessage{msg, text, std::make_shared<const KeySnapshot>(keys)});
    NoteArrivalLocked(q);
  }
  WakeWaiters();
  return true;
}

void SetPaintPending(DWORD tid, HWND hwnd, bool pending) {
  auto q = QueueOfThread(tid, tid == GetCurrentThreadId());
  if (!q) return;
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    if (pending) {
      // A window already waiting for its paint needs no second wake; many small invalidations cost
      // one.
      if (!q->paintPending.insert(hwnd).second) return;
      NoteArrivalLocked(*q);
    } else {
      q->paintPending.erase(hwnd);
      return;
    }
  }
  WakeWaiters();
}

// Removes what the queue still holds for a window, so that nothing reaches a later window that
// might get the same handle. Sends not yet begun are answered with 0.
void ForgetWindowInQueues(DWORD tid, HWND hwnd) {
  std::vector<std::shared_ptr<SentMessage>> cancelled;
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    auto it = Queues().find(tid);
    if (it == Queues().end()) return;
    ThreadQueue& q = *it->second;
    q.paintPending.erase(hwnd);
    std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(q.posted, [&](const QueuedMessage& m) { return m.msg.hwnd == hwnd; });
    for (auto i = q.incoming.begin(); i != q.incoming.end();) {
      if ((*i)->hwnd == hwnd) {
        cancelled.push_back(*i);
        i = q.incoming.erase(i);
      } else {
        ++i;
      }
    }
  }
  // Only now, with the lock released: Complete takes it itself. Without this answer the senders
  // would go on waiting.
  for (auto& s : cancelled) Complete(s, 0);
}

void ServeIncomingSends() {
  auto qp = CurrentQueuePtr();
  ThreadQueue& q = *qp;
  for (;;) {
    std::shared_ptr<SentMessage> s;
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      if (q.incoming.empty()) break;
      s = q.incoming.front();
      // Taken off before it is handled, so that a nested look or send from the window procedure
      // serves the following sends and not this one again.
      q.incoming.pop_front();
      s->started = true;
    }
    LRESULT r = 0;
    if (s->call) {
      // Such an entry carries a function to run on this thread instead of a window message; its
      // result is 0.
      s->call();
    } else if (IsLiveWindow(s->hwnd)) {
      // serving is a stack, since a handler can itself serve further sends. Its top is what
      // InSendMessage and ReplyMessage refer to.
      q.serving.push_back(s);
      {
        SenderScope from(s->fromBus ? s->senderPid : 0);
        r = CallWindowProcedure(s->hwnd, s->msg, s->wParam, s->lParam);
      }
      q.serving.pop_back();
    }
    Complete(s, r);
  }
}

LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (HasHooks(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
    RunHooks(WH_CALLWNDPROC, HC_ACTION, 0, (LPARAM)&cwp);
  }
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    // Looked up after the hooks, which may have destroyed the window. The procedure is copied and
    // called without the tree lock, because it may wait for another thread that needs that lock.
    auto w = GetWindowRecord(hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

namespace {

constexpr int kAnswerSpinUs = 50;

// Waits without a timeout for the answer of a send queued from this thread, serving the
// sends that come to it meanwhile, asleep on the thread's own signal.
bool AwaitAnswer(ThreadQueue& me, const std::shared_ptr<SentMessage>& s, LRESULT* result) {
  // A thread that answers at once answers within microseconds: looking a moment before
  // sleeping spares it the wake of this one, which costs it more than most answers.
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kAnswerSpinUs);
  for (int i = 1; !s->done.load(std::memory_order_acquire); ++i) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    // The clock is read only every 64 turns, so the spin mostly watches done.
    if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
  }
  std::unique_lock<std::mutex> lock(WaitLock());
  for (;;) {
    if (s->done) {
      // The answering thread may still hold s after this thread has gone on; clearing the pointer
      // keeps it from being used once this queue is gone.
      s->waiter = nullptr;
      *result = s->result;
      return true;
    }
    // Serving here is what keeps two threads that send to each other from waiting forever.
    if (!me.incoming.empty()) {
      lock.unlock();
      ServeIncomingSends();
      lock.lock();
      continue;
    }
    me.sleepsDirect = true;
    me.wake.wait(lock);
    me.sleepsDirect = false;
  }
}

// Sends to a window of another thread and waits, serving sends to our own windows.
bool SendAcrossThreads(HWND hwnd, DWORD tid, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                       bool notify, SENDASYNCPROC cb, ULONG_PTR cbData, LRESULT* result) {
  auto target = QueueOfThread(tid, false);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  auto me = CurrentQueuePtr();
  auto s = std::make_shared<SentMessage>();
  s->hwnd = hwnd;
  s->msg = msg;
  s->wParam = wParam;
  s->lParam = lParam;
  // A send with a callback does not wait either: its answer comes later through the callback list.
  s->notify = notify || cb;
  s->senderTid = me->tid;
  s->fromBus = BusServingThread();
  if (s->fromBus) s->senderPid = BusSenderPid();
  s->callback = cb;
  s->callbackData = cbData;
  // Waited for without a timeout: the answer wakes this thread alone (AwaitAnswer).
  if (!s->notify && timeoutMs == INFINITE) s->waiter = me.get();
  bool shared = false;
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // The thread may have ended since the lookup above. Checked under the lock that closes the
    // queue, so s is either refused here or answered.
    if (!target->alive) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    target->incoming.push_back(s);
    NoteArrivalLocked(*target);
    shared = ArrivalNeedsSharedWakeLocked(*target);
  }
  if (shared) WakeWaiters();
  if (s->notify) return true;
  if (timeoutMs == INFINITE) return AwaitAnswer(*me, s, result);
  uint64_t start = NowMs();
  uint32_t clockChanges = kr::ProcessClockChanges();
  for (;;) {
    DWORD left = INFINITE;
    if (timeoutMs != INFINITE) {
      // A send that saw the clock change times out by the new clock, from the change on: the
      // old clock's start means nothing to the new one.
      if (const uint32_t changes = kr::ProcessClockChanges(); changes != clockChanges) {
        clockChanges = changes;
        start = NowMs();
      }
      // With a timeout of 500, started at 1000 and now 1300, 200 are left. Time spent serving
      // other sends counts too, so they cannot stretch the limit.
      uint64_t spent = NowMs() - start;
      left = spent >= timeoutMs ? 0 : (DWORD)(timeoutMs - spent);
    }
    ThreadQueue& q = *me;
    auto extra = [&]() -> bool { return s->done || !q.incoming.empty(); };
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      ++q.sleepsShared;
    }
    DWORD r = kr::WaitForObjects({}, false, left, extra, 0);
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      --q.sleepsShared;
    }
    {
      // The answer is looked at before the timeout, so one that came in at the last moment still
      // counts.
      std::lock_guard<std::mutex> lock(WaitLock());
      if (s->done) {
        *result = s->result;
        return true;
      }
    }
    if (r == WAIT_TIMEOUT) {
      std::lock_guard<std::mutex> lock(WaitLock());
      if (s->done) {
        *result = s->result;
        return true;
      }
      s->abandoned = true;
      // A message not yet begun is withdrawn and will not be delivered. One already being handled
      // runs to its end, and its answer goes into s, which the other thread keeps alive.
      std::erase(target->incoming, s);
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    ServeIncomingSends();
  }
}

bool SendCore(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, bool notify, SENDASYNCPROC cb,
              ULONG_PTR cbData, LRESULT* result) {
  *result = 0;
  if (hwnd == HWND_BROADCAST) {
    // One window after the other, each with the full timeout. Single results are dropped and the
    // caller's stays 0.
    for (HWND h : TopLevelWindows()) {
      LRESULT ignored;
      SendCore(h, msg, wParam, lParam, timeoutMs, notify, nullptr, 0, &ignored);
    }
    return true;
  }
  DWORD tid = 0;
  bool remote = false;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto w = GetWindowRecord(hwnd);
    if (w) tid = w->threadId;
    else remote = true;
  }
  // Without the tree lock: the other process may send back to us before it answers.
  if (remote) {
    if (BusIsRemoteWindow(hwnd)) return BusSend(hwnd, msg, wParam, lParam, notify, timeoutMs, result);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (tid == GetCurrentThreadId()) {
    {
      // A direct call comes from our own process, even while a message from another one is being
      // handled further up.
      SenderScope from(0);
      *result = CallWindowProcedure(hwnd, msg, wParam, lParam);
    }
    if (cb) {
      auto q = CurrentQueuePtr();
      LRESULT r = *result;
      std::lock_guard<std::mutex> lock(WaitLock());
      // Queued rather than called here, so the callback runs at this thread's next look at its
      // queue, as it would for a window of another thread.
      q->callbacks.push_back([=] { cb(hwnd, msg, cbData, r); });
      NoteArrivalLocked(*q);
    }
    return true;
  }
  return SendAcrossThreads(hwnd, tid, msg, wParam, lParam, timeoutMs, notify, cb, cbData, result);
}

}  // namespace

// done() is asked before each message is fetched, so a condition changed by the last dispatch ends
// the loop at once. A filter that returns true has dealt with the message itself.
bool RunModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& filter) {
  MSG msg;
  while (!done()) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // GetMessageA took the quit flag away. It is set again so that the loop around this one ends
      // too.
      PostQuitMessage((int)msg.wParam);
      return false;
    }
    if (filter && filter(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

int PumpPending() {
  ThreadQueue& q = CurrentQueue();
  int n = 0;
  MSG msg;
  // The limit is needed because a window that does not validate itself gets its WM_PAINT again at
  // each look, which would keep this loop going forever.
  for (int guard = 0; guard < 100000; ++guard) {
    if (!PeekCore(q, &msg, nullptr, 0, 0, PM_REMOVE)) break;
    if (msg.message == WM_QUIT) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++n;
  }
  DisplayPresentAll();
  return n;
}

}  // namespace kr::ui

using namespace kr::ui;
using kr::WaitLock;
using kr::WakeWaiters;

extern "C" {

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  SendCore(hWnd, Msg, wParam, lParam, INFINITE, false, nullptr, 0, &r);
  return r;
}

LRESULT SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                            PDWORD_PTR lpdwResult) {
  (void)fuFlags;
  LRESULT r = 0;
  bool ok = SendCore(hWnd, Msg, wParam, lParam, uTimeout, false, nullptr, 0, &r);
  if (lpdwResult) *lpdwResult = (DWORD_PTR)r;
  return ok ? 1 : 0;
}

BOOL SendNotifyMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // SendCore needs a place for the result, but for another thread's window it returns before there
  // is one. A window of this thread is still called directly.
  LRESULT r;
  return SendCore(hWnd, Msg, wParam, lParam, INFINITE, true, nullptr, 0, &r);
}

BOOL SendMessageCallbackA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, SENDASYNCPROC cb, ULONG_PTR data) {
  LRESULT r;
  return SendCore(hWnd, Msg, wParam, lParam, INFINITE, true, cb, data, &r);
}

// A posted message carries the time and the cursor position of its posting.
static BOOL PostStamped(ThreadQueue& q, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hWnd;
  m.message = Msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = (DWORD)NowMs();
  GetCursorPos(&m.pt);
  return PostToQueue(q, m);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Without a window it becomes a thread message, which DispatchMessageA passes to no window.
  if (!hWnd) return PostThreadMessageA(GetCurrentThreadId(), Msg, wParam, lParam);
  if (hWnd == HWND_BROADCAST) {
    for (HWND h : TopLevelWindows()) PostMessageA(h, Msg, wParam, lParam);
    return TRUE;
  }
  DWORD tid;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    auto w = GetWindowRecord(hWnd);
    if (!w) {
      if (BusIsRemoteWindow(hWnd)) {
        LRESULT r;
        // Sent as a notification, so that posting to a window of another process does not wait for
        // an answer.
        return BusSend(hWnd, Msg, wParam, lParam, true, INFINITE, &r);
      }
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    tid = w->threadId;
  }
  // Only our own queue is created on demand. Posting to another thread that has none fails.
  auto q = QueueOfThread(tid, tid == GetCurrentThreadId());
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostStamped(*q, hWnd, Msg, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto q = QueueOfThread(idThread, idThread == GetCurrentThreadId());
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostStamped(*q, nullptr, Msg, wParam, lParam);
}

VOID PostQuitMessage(int nExitCode) {
  auto q = CurrentQueuePtr();
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // A flag, so messages posted earlier or even later are still handed out first. A second call
    // before WM_QUIT is taken only replaces the exit code.
    q->quit = true;
    q->quitCode = nExitCode;
    NoteArrivalLocked(*q);
  }
  WakeWaiters();
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi, UINT flags) {
  MSG m{};
  bool got = PeekCore(CurrentQueue(), &m, hWnd, lo, hi, flags);
  // Nothing left to do means that the program may go idle, so what it has drawn is shown now.
  if (!got) DisplayPresentAll();
  if (got && lpMsg) *lpMsg = m;
  return got;
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi) {
  ThreadQueue& q = CurrentQueue();
  for (;;) {
    MSG m{};
    if (PeekCore(q, &m, hWnd, lo, hi, PM_REMOVE)) {
      if (lpMsg) *lpMsg = m;
      return m.message != WM_QUIT;
    }
    // Shown before the thread sleeps, or the last drawing would stay invisible until the next
    // message.
    DisplayPresentAll();
    do {
      WaitForQueue(q, {}, false, INFINITE, QS_ALLINPUT, false);
    } while (ServeSendsAlone(q));
  }
}

BOOL WaitMessage(void) {
  WaitForQueue(CurrentQueue(), {}, false, INFINITE, QS_ALLINPUT, false);
  return TRUE;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds, DWORD dwWakeMask,
                                  DWORD dwFlags) {
  std::vector<std::shared_ptr<kr::Waitable>> objs;
  for (DWORD i = 0; i < nCount; ++i) {
    auto w = kr::LookupWaitable(pHandles[i]);
    if (!w) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objs.push_back(w);
  }
  ThreadQueue& q = CurrentQueue();
  // Sends are served by whoever pumps next; the wait reports them like any other input.
  return WaitForQueue(q, objs, (dwFlags & MWMO_WAITALL) != 0, dwMilliseconds, dwWakeMask | QS_SENDMESSAGE,
                      (dwFlags & MWMO_INPUTAVAILABLE) != 0);
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask) {
  return MsgWaitForMultipleObjectsEx(nCount, pHandles, dwMilliseconds, dwWakeMask, fWaitAll ? MWMO_WAITALL : 0);
}

DWORD GetQueueStatus(UINT flags) {
  ThreadQueue& q = CurrentQueue();
  DWORD status = 0;
  uint64_t now = NowMs();
  std::lock_guard<std::mutex> lock(WaitLock());
  // Asking counts as a look, like PeekCore: a following wait sleeps until something newer arrives,
  // although the messages reported here are still queued.
  q.lookedSeq = q.seq;
  for (auto& m : q.posted) status |= KindOf(m.msg.message);
  if (!q.incoming.empty()) status |= QS_SENDMESSAGE;
  if (!q.paintPending.empty()) status |= QS_PAINT;
  for (auto& t : q.timers)
    if (t.due <= now) status |= QS_TIMER;
  status &= flags;
  // Both halves carry the same bits. A queued key (0x01) and a pending paint (0x20) give
  // 0x00210021 if flags asks for both.
  return (status << 16) | status;
}

BOOL GetInputState(void) { return (GetQueueStatus(QS_INPUT) & 0xFFFF) != 0; }

BOOL InSendMessage(void) { return !CurrentQueue().serving.empty(); }

DWORD InSendMessageEx(LPVOID) {
  ThreadQueue& q = CurrentQueue();
  if (q.serving.empty()) return ISMEX_NOSEND;
  auto& s = q.serving.back();
  DWORD r = s->notify ? ISMEX_NOTIFY : ISMEX_SEND;
  if (s->callback) r = ISMEX_CALLBACK;
  if (s->done) r |= ISMEX_REPLIED;
  return r;
}

BOOL ReplyMessage(LRESULT lResult) {
  ThreadQueue& q = CurrentQueue();
  if (q.serving.empty()) return FALSE;
  auto s = q.serving.back();
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // A second reply is refused. The window procedure runs on after the first, and Complete then
    // finds done set and leaves this result as it is.
    if (s->done) return FALSE;
    s->result = lResult;
    s->done = true;
    WakeSenderLocked(*s);
  }
  WakeWaiters();
  return TRUE;
}

DWORD GetMessagePos(void) {
  ThreadQueue& q = CurrentQueue();
  // The casts keep the sign in 16 bits for screens left of or above the origin: (-5, 10) gives
  // 0x000AFFFB.
  return (DWORD)MAKELONG((SHORT)q.msgPos.x, (SHORT)q.msgPos.y);
}
LONG GetMessageTime(void) { return (LONG)CurrentQueue().msgTime; }
LPARAM GetMessageExtraInfo(void) { return 0; }

// Timer messages are checked against the live timers, because one can be killed between being
// taken from the queue and being dispatched. The others go to their window if it still exists.
LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    // Only a timer that still exists calls its procedure.
    ThreadQueue& q = CurrentQueue();
    bool live = false;
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      for (auto& t : q.timers)
        if (t.hwnd == lpMsg->hwnd && t.id == lpMsg->wParam && (LPARAM)t.proc == lpMsg->lParam) live = true;
    }
    if (!live) return 0;
    ((TIMERPROC)lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, (DWORD)NowMs());
    return 0;
  }
  if (!lpMsg->hwnd) return 0;
  if (!IsLiveWindow(lpMsg->hwnd)) return 0;
  if (lpMsg->message == WM_TIMER) {
    ThreadQueue& q = CurrentQueue();
    bool live = false;
    {
      std::lock_guard<std::mutex> lock(WaitLock());
      for (auto& t : q.timers)
        if (t.hwnd == lpMsg->hwnd && t.id == lpMsg->wParam) live = true;
    }
    if (!live) return 0;
  }
  const MSG& bus = CurrentQueue().lastBusPost;
  bool fromBus = bus.message && bus.hwnd == lpMsg->hwnd && bus.message == lpMsg->message &&
                 bus.wParam == lpMsg->wParam && bus.lParam == lpMsg->lParam;
  // The origin holds only for this call. It is taken from lastBusPost if the message is the one
  // last removed, so an MSG that the program made up itself counts as our own.
  SenderScope from(fromBus ? CurrentQueue().lastBusPostPid : 0);
  LRESULT r = CallWindowProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  if (lpMsg->message == WM_PAINT) SendPendingNcPaint(lpMsg->hwnd);
  return r;
}

// Characters from key-downs: the text the input carried, else the character the key
// gives by itself; GBK double-byte characters become two WM_CHAR, lead byte first.
BOOL TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return FALSE;
  if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) return FALSE;
  ThreadQueue& q = CurrentQueue();
  std::string text;
  // Field by field: the padding inside MSG is not copied with it, so memcmp could miss.
  const MSG& last = q.lastKeyMsg;
  bool same = last.hwnd == lpMsg->hwnd && last.message == lpMsg->message && last.wParam == lpMsg->wParam &&
              last.lParam == lpMsg->lParam && last.time == lpMsg->time;
  // Used only for the very key-down the text came with; a made-up or changed one goes through the
  // table below.
  if (same && !q.lastKeyText.empty()) {
    text = q.lastKeyText;
  } else {
    UINT vk = (UINT)lpMsg->wParam;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (vk >= 'A' && vk <= 'Z') {
      // Ctrl+C gives 3. Without Ctrl, Shift and Caps Lock cancel each other out: either alone
      // gives 'C', both or neither give 'c'.
      if (ctrl)
        text = std::string(1, (char)(vk - 'A' + 1));
      else
        text = std::string(1, (char)(shift != caps ? vk : vk - 'A' + 'a'));
    } else if (vk >= '0' && vk <= '9' && !shift) {
      text = std::string(1, (char)vk);
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
      text = std::string(1, (char)('0' + vk - VK_NUMPAD0));
    } else {
      switch (vk) {
        case VK_SPACE: text = " "; break;
        case VK_RETURN: text = "\r"; break;
        case VK_BACK: text = "\b"; break;
        case VK_TAB: text = "\t"; break;
        case VK_ESCAPE: text = "\x1b"; break;
        case VK_DECIMAL: text = "."; break;
        case VK_ADD: text = "+"; break;
        case VK_SUBTRACT: text = "-"; break;
        case VK_MULTIPLY: text = "*"; break;
        case VK_DIVIDE: text = "/"; break;
        default: break;
      }
    }
  }
  // Keys without a character, such as the arrows or a shifted digit with no text of its own, post
  // nothing.
  if (text.empty()) return FALSE;
  UINT charMsg = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Front of the queue in reverse, so the characters come next and in order.
  for (size_t i = text.size(); i-- > 0;) {
    MSG m = *lpMsg;
    m.message = charMsg;
    // Through BYTE, because a plain char can be negative: 0xB2 would otherwise be widened to a
    // huge wParam.
    m.wParam = (BYTE)text[i];
    PostToQueue(q, m, std::string(), true);
  }
  return TRUE;
}

}  // extern "C"
