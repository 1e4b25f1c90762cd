/*
 * Exercises the message queue: sends between threads, timed sends, the order of retrieval, key
 * translation, waits and window-procedure hooks. The test windows share one class whose procedure
 * looks up a std::function for the window in a locked table, and the handler runs on the thread
 * that created the window. Threads pass window handles through atomics. A worker blocked in an
 * infinite wait is ended by setting its stop flag and then posting to it, because the flag alone
 * does not wake it. Tests that install a manual clock must put the null clock back before that
 * local clock goes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kr/clock.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {

// A window whose procedure is a std::function kept in a property-free side table.
std::map<HWND, std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>>& Handlers() {
  static std::map<HWND, std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>> m;
  return m;
}
// Guards Handlers(), which MakeWindow writes and FnProc reads from several threads.
std::mutex g_handlersMu;

// Copies the handler out under the lock and calls it after the lock is released. Handlers send to
// other windows, whose procedure takes the same non-recursive mutex, so calling under the lock
// would deadlock.
LRESULT CALLBACK FnProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> fn;
  {
    std::lock_guard<std::mutex> lock(g_handlersMu);
    auto it = Handlers().find(h);
    if (it != Handlers().end()) fn = it->second;
  }
  if (fn) return fn(h, m, w, l);
  return DefWindowProc(h, m, w, l);
}

// The static initializer registers the class once, and the language makes other threads wait for
// it, so workers may create windows at the same time.
const char* Class() {
  static bool done = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = FnProc;
    wc.lpszClassName = "MsgTestWindow";
    return RegisterClass(&wc) != 0;
  }();
  (void)done;
  return "MsgTestWindow";
}

// The handler is stored only after creation, so it misses messages such as WM_CREATE. The window
// belongs to the calling thread, which has to serve its messages and destroy it. Handlers
// capturing by reference need the test's locals to outlive the window.
HWND MakeWindow(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> fn = nullptr) {
  HWND h = CreateWindowEx(0, Class(), "t", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  if (h && fn) {
    std::lock_guard<std::mutex> lock(g_handlersMu);
    Handlers()[h] = std::move(fn);
  }
  return h;
}

// Empties the calling thread's queue. PeekMessage also serves sends waiting from other threads,
// and the tests' workers rely on that.
void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

}  // namespace

TEST(Messages, CrossThreadSendReturnsTheReceiversResultAndServesSendsWhileBlocked) {
  std::atomic<HWND> workerWnd{nullptr};
  std::atomic<bool> stop{false};
  HWND mine = MakeWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 2) return (LRESULT)w * 10;
    return DefWindowProc(h, m, w, l);
  });
  std::thread worker([&] {
    HWND h = MakeWindow([&](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_USER + 1) {
        EXPECT_TRUE(InSendMessage());
        // Sending back to the blocked sender's window must not deadlock.
        return SendMessage(mine, WM_USER + 2, w + 1, 0) + 7;
      }
      return DefWindowProc(hw, m, w, l);
    });
    workerWnd = h;
    while (!stop) {
      // Sends wake this wait as well as posts; the Drain after it does the serving.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
      Drain();
    }
    DestroyWindow(h);
  });
  while (!workerWnd) std::this_thread::yield();
  EXPECT_FALSE(InSendMessage());
  // While this thread is blocked here, its own window's handler runs for the worker's send back
  // and returns 50.
  EXPECT_EQ(SendMessage(workerWnd, WM_USER + 1, 4, 0), 57);  // (4+1)*10 + 7

  // Two threads sending to each other at the same moment both finish.
  std::atomic<int> done{0};
  std::thread other([&] {
    EXPECT_EQ(SendMessage(mine, WM_USER + 2, 3, 0), 30);
    ++done;
  });
  // (1 + 1) * 10 + 7.
  EXPECT_EQ(SendMessage(workerWnd, WM_USER + 1, 1, 0), 27);
  // The other thread may still need an answer from this thread's window, so the queue is served
  // until it is done. The 50 ms limit is there because a change of the counter wakes nothing.
  while (done == 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Drain();
  }
  other.join();
  stop = true;
  // The message does nothing itself; it gets the worker out of its infinite wait to see the flag.
  PostMessage(workerWnd, WM_NULL, 0, 0);
  worker.join();
  DestroyWindow(mine);
}

TEST(Messages, DestroyingTheWindowWhileASendIsPendingMakesTheSendReturnZero) {
  std::atomic<HWND> target{nullptr};
  HANDLE sent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread owner([&] {
    target = MakeWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // The handler would answer 99, so a result of 0 shows the send was never served.
      if (m == WM_USER) return 99;
      return DefWindowProc(h, m, w, l);
    });
    // Busy until the sender is waiting; then the window goes without serving the send.
    WaitForSingleObject(sent, INFINITE);
    Sleep(0);
    for (int i = 0; i < 50; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DestroyWindow(target);
  });
  while (!target) std::this_thread::yield();
  // The main thread is about to block in the send, so a helper has to release the owner. The 20 ms
  // here and the roughly 50 ms in the owner give the send time to be pending before the window
  // goes. WaitForSingleObject serves no sends meanwhile.
  std::thread signal([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(sent);
  });
  SetLastError(0);
  EXPECT_EQ(SendMessage(target, WM_USER, 0, 0), 0);
  signal.join();
  owner.join();
  EXPECT_FALSE(IsWindow(target));
  CloseHandle(sent);
}

TEST(Messages, AThreadWaitingForMessagesServesSendsInOrderAndAnEarlyReplyFreesTheSender) {
  // Filled only on this thread, where the handler runs, so it needs no lock.
  std::vector<int> served;
  HANDLE answered = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HWND mine = MakeWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 3) {
      served.push_back(static_cast<int>(w));
      return static_cast<LRESULT>(w) + 1;
    }
    if (m == WM_USER + 4) {
      // The sender has its answer before the handler returns, or it never sets the event.
      // Replied late enough that the sender no longer looks for it but sleeps.
      Sleep(20);
      // The sender goes on with 5 here, and the 6 returned later reaches nobody. The wait that
      // follows is limited to ten seconds, so a failure is reported instead of hanging the test.
      EXPECT_TRUE(ReplyMessage(5));
      EXPECT_EQ(WaitForSingleObject(answered, 10000), WAIT_OBJECT_0);
      return 6;
    }
    return DefWindowProc(h, m, w, l);
  });
  std::thread sender([&] {
    for (int i = 0; i < 200; ++i) EXPECT_EQ(SendMessage(mine, WM_USER + 3, i, 0), i + 1);
    EXPECT_EQ(SendMessage(mine, WM_USER + 4, 0, 0), 5);
    SetEvent(answered);
    // Served sends do not make GetMessage return; without this post it would wait on.
    PostMessage(mine, WM_APP, 0, 0);
  });
  MSG m;
  // The post comes after every send was served, and GetMessage hands over the post alone.
  ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.message, (UINT)WM_APP);
  sender.join();
  std::vector<int> expected(200);
  for (int i = 0; i < 200; ++i) expected[i] = i;
  EXPECT_EQ(served, expected);
  DestroyWindow(mine);
  CloseHandle(answered);
}

TEST(Messages, SendTimeoutAndNotify) {
  std::atomic<HWND> target{nullptr};
  std::atomic<bool> release{false};
  std::atomic<int> notified{0};
  std::thread owner([&] {
    target = MakeWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_USER + 5) ++notified;
      return DefWindowProc(h, m, w, l);
    });
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Drain();
    DestroyWindow(target);
  });
  while (!target) std::this_thread::yield();
  DWORD_PTR r = 5;
  // The owner only sleeps and does not look at its queue, so the 20 ms must run out.
  EXPECT_EQ(SendMessageTimeout(target, WM_USER, 0, 0, SMTO_NORMAL, 20, &r), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
  EXPECT_TRUE(SendNotifyMessage(target, WM_USER + 5, 0, 0));  // returns at once
  release = true;
  // The owner serves the notification in its last Drain, so the count is final only after the
  // join.
  owner.join();
  EXPECT_EQ(notified, 1);
}

// A timed send begun under one clock and waiting on across a change to another measures by
// the new clock, also after serving a send to its own thread (the second clock's ticks are
// far from the first's: against the first's start, the send would give up at once).
TEST(Messages, ATimedSendAcrossAChangeOfClockTimesOutByTheNewClock) {
  kr::ManualClock first(1000), second(500000000);
  kr::SetProcessClock(&first);
  std::atomic<HWND> target{nullptr}, mine{nullptr};
  std::atomic<bool> release{false}, arrived{false};
  std::thread owner([&] {
    target = MakeWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); });
    while (!release) {
      // Looks at the queue without serving it: the flag goes up once the send is pending, and the
      // send stays unanswered.
      if (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) arrived = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Drain();
    DestroyWindow(target);
  });
  while (!target) std::this_thread::yield();
  std::atomic<bool> done{false};
  // Starts at -1 so that the 0 expected at the end can only come from the send.
  std::atomic<LRESULT> sent{-1};
  std::thread sender([&] {
    mine = MakeWindow([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); });
    DWORD_PTR r = 0;
    sent = SendMessageTimeout(target, WM_USER, 0, 0, SMTO_NORMAL, 5000, &r);
    done = true;
    DestroyWindow(mine);
  });
  while (!arrived) std::this_thread::yield();
  // Changed only after the send is known to be pending, so its wait began under the first clock.
  kr::SetProcessClock(&second);
  // Gives the sender something to serve in the middle of its wait. Its window still exists, as it
  // is destroyed only after the timed send returns.
  EXPECT_TRUE(SendNotifyMessage(mine, WM_USER + 1, 0, 0));
  int advances = 0;
  // Each step adds 1000 ms, so the 5000 ms timeout needs at least five of them. The cap keeps a
  // send that never times out from looping forever.
  while (!done && advances < 1000) {
    second.Advance(1000);
    ++advances;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  sender.join();
  release = true;
  owner.join();
  EXPECT_EQ(sent, 0);
  EXPECT_GE(advances, 5);
  // Leaves room for steps made before the sender thread gets to run.
  EXPECT_LT(advances, 100);
  kr::SetProcessClock(nullptr);
}

TEST(Messages, PostedInOrderThenQuitPaintAndTimerOnlyWhenNothingElseIsQueued) {
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  std::vector<UINT> seen;
  HWND h = MakeWindow([&](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT || m == WM_TIMER || (m >= WM_USER && m < WM_USER + 10)) seen.push_back(m);
    return DefWindowProc(hw, m, w, l);
  });
  ShowWindow(h, SW_SHOWNA);
  Drain();
  // Showing the window may have painted it already; those messages must not count below.
  seen.clear();
  SetTimer(h, 1, 100, nullptr);
  clock.Advance(100);
  // Timer and paint are both due before anything is posted, yet they are expected last.
  InvalidateRect(h, nullptr, FALSE);
  for (UINT i = 0; i < 3; ++i) PostMessage(h, WM_USER + i, 0, 0);
  Drain();
  // Three posts, one paint and one timer; DefWindowProc validates the window, so the paint does
  // not repeat.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], (UINT)WM_USER);
  EXPECT_EQ(seen[1], (UINT)WM_USER + 1);
  EXPECT_EQ(seen[2], (UINT)WM_USER + 2);
  EXPECT_EQ(seen[3], (UINT)WM_PAINT);
  EXPECT_EQ(seen[4], (UINT)WM_TIMER);

  // Filters: a range picks the later message first; PM_NOREMOVE leaves it.
  PostMessage(h, WM_USER + 1, 0, 0);
  PostMessage(h, WM_USER + 3, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, h, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&m, h, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_USER + 3);
  EXPECT_FALSE(PeekMessage(&m, h, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_USER + 1);

  // Thread messages and WM_QUIT after the posted ones.
  PostQuitMessage(3);
  // Posted after the quit request but retrieved before it, because WM_QUIT is produced only when
  // no posted message is left.
  PostThreadMessage(GetCurrentThreadId(), WM_APP, 1, 2);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)WM_APP);
  EXPECT_EQ(m.hwnd, nullptr);
  // GetMessage returns 0 for WM_QUIT, and the exit code 3 comes in wParam.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, (UINT)WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PostThreadMessage(0x7FFFFFF, WM_APP, 0, 0));
  KillTimer(h, 1);
  DestroyWindow(h);
  kr::SetProcessClock(nullptr);
}

TEST(Messages, TranslateGivesCharactersAndGbkDoubleBytesAsTwoChars) {
  std::string chars;
  HWND h = MakeWindow([&](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Each WM_CHAR carries one byte, so the Chinese character arrives as two messages and the text
    // is put together bytewise.
    if (m == WM_CHAR) chars += (char)w;
    return DefWindowProc(hw, m, w, l);
  });
  ShowWindow(h, SW_SHOW);
  // Key messages go to the window with the focus.
  SetFocus(h);
  Drain();
  kr::ui::testinput::Type("aB1 行");
  Drain();
  EXPECT_EQ(chars, "aB1 行");
  chars.clear();
  // A hand-made key press: translating Return posts a WM_CHAR that the Drain delivers, while F5
  // has no character and reports false.
  MSG m{h, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
  EXPECT_TRUE(TranslateMessage(&m));
  m.wParam = VK_F5;
  EXPECT_FALSE(TranslateMessage(&m));
  Drain();
  EXPECT_EQ(chars, "\r");
  DestroyWindow(h);
}

// Keys queued without text (as a device that sends only key codes) still type their
// character; Alt, F10 and keys held with Alt are system keys, Ctrl+Alt is not.
TEST(Messages, KeysWithoutTextTypeTheirCharacterAndAltKeysAreSystemKeys) {
  namespace ti = kr::ui::testinput;
  std::string log;
  HWND h = MakeWindow([&](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    const char* name = m == WM_KEYDOWN ? "kd" : m == WM_KEYUP ? "ku" : m == WM_SYSKEYDOWN ? "sd" : m == WM_SYSKEYUP ? "su"
                       : m == WM_CHAR ? "c" : m == WM_SYSCHAR ? "sc" : nullptr;
    if (!name) return DefWindowProc(hw, m, w, l);
    // Character messages are logged by their character and key messages by their key number, so
    // pressing and releasing F, key 70, reads "kd70 cf ku70 ".
    log += std::string(name) + (m == WM_CHAR || m == WM_SYSCHAR ? std::string(1, (char)w) : std::to_string(w)) + " ";
    return 0;  // no menu-bar entry: the keys alone are looked at
  });
  ShowWindow(h, SW_SHOW);
  SetFocus(h);
  Drain();
  const std::string F = std::to_string('F'), S = std::to_string(VK_SHIFT), A = std::to_string(VK_MENU),
                    C = std::to_string(VK_CONTROL), K = std::to_string(VK_CAPITAL);
  // The cases share one keyboard state, so each releases what it presses. The third switches caps
  // lock off again at its end, or the Alt case would type a capital. With caps lock on, F gives
  // "F" and Shift+F gives "f".
  const struct {
    std::vector<std::pair<UINT, bool>> keys;  // key, down
    std::string want;
  } cases[] = {
      {{{'F', true}, {'F', false}}, "kd" + F + " cf ku" + F + " "},
      {{{VK_SHIFT, true}, {'F', true}, {'F', false}, {VK_SHIFT, false}},
       "kd" + S + " kd" + F + " cF ku" + F + " ku" + S + " "},
      {{{VK_CAPITAL, true}, {VK_CAPITAL, false}, {'F', true}, {'F', false}, {VK_SHIFT, true}, {'F', true}, {'F', false},
        {VK_SHIFT, false}, {VK_CAPITAL, true}, {VK_CAPITAL, false}},
       "kd" + K + " ku" + K + " kd" + F + " cF ku" + F + " kd" + S + " kd" + F + " cf ku" + F + " ku" + S + " kd" + K +
           " ku" + K + " "},
      {{{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}},
       "sd" + A + " sd" + F + " scf su" + F + " su" + A + " "},
      {{{VK_F10, true}, {VK_F10, false}}, "sd" + std::to_string(VK_F10) + " su" + std::to_string(VK_F10) + " "},
      {{{VK_CONTROL, true}, {VK_MENU, true}, {VK_MENU, false}, {VK_CONTROL, false}},
       "kd" + C + " kd" + A + " ku" + A + " ku" + C + " "},
  };
  for (const auto& c : cases) {
    log.clear();
    // All keys are queued before any is handled, so Shift is already up when the Drain begins; the
    // character must follow the state at its own key press.
    for (auto [vk, down] : c.keys) down ? ti::KeyDown(vk) : ti::KeyUp(vk);
    Drain();
    EXPECT_EQ(log, c.want);
  }
  DestroyWindow(h);
}

TEST(Messages, MsgWaitSeesObjectsAndQueueInput) {
  HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // Input left in the queue would end the first wait, which is expected to time out.
  Drain();
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_ALLINPUT), (DWORD)WAIT_TIMEOUT);
  SetEvent(ev);
  // The event resets itself when a wait succeeds, so the infinite wait below can be ended only by
  // the post.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_ALLINPUT), (DWORD)WAIT_OBJECT_0);
  // The id is taken in the capture, on this thread; inside the body it would be the poster's own.
  std::thread poster([tid = GetCurrentThreadId()] { PostThreadMessage(tid, WM_APP + 1, 0, 0); });
  // One object was passed, so index 1, just past it, stands for queue input.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, INFINITE, QS_ALLINPUT), (DWORD)WAIT_OBJECT_0 + 1);
  poster.join();
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, (UINT)WM_APP + 1);
  CloseHandle(ev);
}

namespace {
struct HookSeen {
  DWORD tid;
  HWND hwnd;
};
std::mutex g_hookMu;
std::vector<HookSeen> g_hookSeen;
constexpr UINT kHooked = WM_USER + 5;

// Records the thread the hook runs on next to the window that gets the message. Only kHooked is
// kept, so other sends do not disturb the lists. The lock is needed because the hook runs on both
// threads, and the call is passed on to keep the hook chain going.
LRESULT CALLBACK CallProcHook(int code, WPARAM w, LPARAM l) {
  auto* cwp = reinterpret_cast<const CWPSTRUCT*>(l);
  if (code == HC_ACTION && cwp->message == kHooked) {
    std::lock_guard<std::mutex> lock(g_hookMu);
    g_hookSeen.push_back({GetCurrentThreadId(), cwp->hwnd});
  }
  return CallNextHookEx(nullptr, code, w, l);
}

// Returns the records and empties the list, so each check covers only the sends since the last
// one. Pairs are used because they compare with ==, which HookSeen does not define.
std::vector<std::pair<DWORD, HWND>> TakeHookSeen() {
  std::lock_guard<std::mutex> lock(g_hookMu);
  std::vector<std::pair<DWORD, HWND>> out;
  for (auto& s : g_hookSeen) out.emplace_back(s.tid, s.hwnd);
  g_hookSeen.clear();
  return out;
}
}  // namespace

TEST(Messages, HooksOfAnotherThreadOrOfEveryThreadRunOnTheThreadWhoseMessagesTheySee) {
  using Seen = std::vector<std::pair<DWORD, HWND>>;
  constexpr UINT kSetGlobalHook = WM_USER + 6;
  std::atomic<HWND> workerWnd{nullptr};
  std::atomic<DWORD> workerTid{0};
  std::atomic<bool> stop{false};
  HWND mine = MakeWindow();
  const DWORD me = GetCurrentThreadId();
  std::thread worker([&] {
    HWND h = MakeWindow([](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // Runs on the worker, which makes the worker the hook's owner. The hook handle goes back as
      // the send's result, so nonzero means it was set.
      if (m == kSetGlobalHook) return (LRESULT)SetWindowsHookEx(WH_CALLWNDPROC, CallProcHook, nullptr, 0);
      return DefWindowProc(hw, m, w, l);
    });
    // Stored before the window handle, because the main thread waits only for the latter and then
    // uses both.
    workerTid = GetCurrentThreadId();
    workerWnd = h;
    while (!stop) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
      Drain();
    }
    DestroyWindow(h);
  });
  while (!workerWnd) std::this_thread::yield();
  // Sends return after the handler has run, so both records are in place afterwards, the worker's
  // first.
  auto sendBoth = [&] {
    SendMessage(workerWnd, kHooked, 0, 0);
    SendMessage(mine, kHooked, 0, 0);
  };

  HHOOK other = SetWindowsHookEx(WH_CALLWNDPROC, CallProcHook, nullptr, workerTid);
  ASSERT_NE(other, nullptr);
  sendBoth();
  EXPECT_EQ(TakeHookSeen(), (Seen{{workerTid, workerWnd}}));
  EXPECT_TRUE(UnhookWindowsHookEx(other));  // another thread's hook goes from here

  // Thread id 0 asks for every thread, so this time the send to the main thread's own window is
  // seen too.
  HHOOK all = SetWindowsHookEx(WH_CALLWNDPROC, CallProcHook, nullptr, 0);
  ASSERT_NE(all, nullptr);
  sendBoth();
  EXPECT_EQ(TakeHookSeen(), (Seen{{workerTid, workerWnd}, {me, mine}}));
  EXPECT_TRUE(UnhookWindowsHookEx(all));
  sendBoth();
  EXPECT_EQ(TakeHookSeen(), Seen{});

  SetLastError(0);
  EXPECT_EQ(SetWindowsHookEx(WH_CALLWNDPROC, CallProcHook, nullptr, 0x7FFFFFF0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  // A hook ends with the thread that set it, even when it watches every thread.
  ASSERT_NE(SendMessage(workerWnd, kSetGlobalHook, 0, 0), 0);
  // Shows the worker's hook reaching this thread; the same send after the join must leave no
  // record.
  SendMessage(mine, kHooked, 0, 0);
  EXPECT_EQ(TakeHookSeen(), (Seen{{me, mine}}));
  stop = true;
  PostMessage(workerWnd, WM_NULL, 0, 0);
  worker.join();
  SendMessage(mine, kHooked, 0, 0);
  EXPECT_EQ(TakeHookSeen(), Seen{});
  DestroyWindow(mine);
}
