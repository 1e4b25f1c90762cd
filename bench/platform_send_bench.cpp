// A worker's SendMessage to a window of the thread that runs the benchmark, which waits in
// its message loop (the way a back-test's worker asks the client's main window), against
// the cheapest hand-off two threads can make: a round trip over a mutex and a condition
// variable. Wall time per send; the CPU column is the receiving thread's.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ratio_reporter.h"
#include "win/winbase.h"
#include "win/winuser.h"

namespace {

constexpr int kSends = 2000;
constexpr UINT kAsk = WM_USER + 1, kEnd = WM_USER + 2;
bool g_ended = false;  // set on the receiving thread, by the last send

LRESULT CALLBACK ReceiverProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kAsk) return static_cast<LRESULT>(w + 1);
  if (m == kEnd) {
    g_ended = true;
    PostMessageA(h, WM_NULL, 0, 0);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

HWND Receiver() {
  static HWND hwnd = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ReceiverProc;
    wc.lpszClassName = "SendBenchReceiver";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "SendBenchReceiver", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }();
  return hwnd;
}

// Threads of the process asleep in waits of their own (a client's workers waiting for work,
// its other windows' threads), which a send should not wake.
class IdleWaiters {
 public:
  explicit IdleWaiters(int count) : release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { WaitForSingleObject(release_, INFINITE); });
  }
  ~IdleWaiters() {
    SetEvent(release_);
    for (auto& t : threads_) t.join();
    CloseHandle(release_);
  }

 private:
  HANDLE release_;
  std::vector<std::thread> threads_;
};

void BM_SendToWaitingWindow(benchmark::State& state) {
  IdleWaiters idle(static_cast<int>(state.range(0)));
  HWND hwnd = Receiver();
  long long wrong = 0;
  for (auto _ : state) {
    g_ended = false;
    std::thread worker([&] {
      for (int i = 0; i < kSends; ++i)
        if (SendMessageA(hwnd, kAsk, static_cast<WPARAM>(i), 0) != i + 1) ++wrong;
      SendMessageA(hwnd, kEnd, 0, 0);
    });
    MSG m;
    while (!g_ended && GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    worker.join();
  }
  if (wrong) state.SkipWithError("a send got a wrong answer");
  state.SetItemsProcessed(state.iterations() * kSends);
}

// The baseline: the same number of round trips between two threads over a condition
// variable, the receiver asleep between them.
void BM_ConditionVariableRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    std::mutex mu;
    std::condition_variable cv;
    int asked = 0, answered = 0;
    bool done = false;
    std::thread worker([&] {
      for (int i = 1; i <= kSends; ++i) {
        {
          std::lock_guard lock(mu);
          asked = i;
        }
        cv.notify_all();
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return answered == i; });
      }
      std::lock_guard lock(mu);
      done = true;
      cv.notify_all();
    });
    std::unique_lock lock(mu);
    for (;;) {
      cv.wait(lock, [&] { return done || asked != answered; });
      if (done) break;
      answered = asked;
      lock.unlock();
      cv.notify_all();
      lock.lock();
    }
    lock.unlock();
    worker.join();
  }
  state.SetItemsProcessed(state.iterations() * kSends);
}

BENCHMARK(BM_ConditionVariableRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);
BENCHMARK(BM_SendToWaitingWindow)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krbench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string base = "BM_ConditionVariableRoundTrip/min_time:0.300/real_time";
  for (const char* idle : {"0", "8"}) {
    const std::string send = std::string("BM_SendToWaitingWindow/") + idle + "/min_time:0.300/real_time";
    if (reporter.wall[base] <= 0 || reporter.wall[send] <= 0) continue;
    std::printf("a send, %s other threads waiting: %.1f us, %.2f x the plain round trip; receiver's processor "
                "time %.1f us a send, %.2f x\n",
                idle, reporter.wall[send] * 1000 / kSends, reporter.wall[send] / reporter.wall[base],
                reporter.cpu[send] * 1000 / kSends, reporter.cpu[send] / reporter.cpu[base]);
  }
  benchmark::Shutdown();
  return 0;
}
