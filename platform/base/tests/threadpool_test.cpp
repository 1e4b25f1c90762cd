#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "windows.h"

namespace {

// Every item waits until all have started: only a pool that adds threads while its
// threads are busy can finish, which is what callers rely on when a worker waits for a
// completion that is itself a queued item.
struct Gathering {
  std::mutex mu;
  std::condition_variable cv;
  int started = 0;
  int finished = 0;
  int expected = 0;
  std::set<std::thread::id> threads;
};

DWORD WINAPI Gather(LPVOID p) {
  auto* g = static_cast<Gathering*>(p);
  std::unique_lock<std::mutex> lock(g->mu);
  ++g->started;
  g->threads.insert(std::this_thread::get_id());
  g->cv.notify_all();
  g->cv.wait(lock, [&] { return g->started == g->expected; });
  ++g->finished;
  g->cv.notify_all();
  return 0;
}

}  // namespace

TEST(ThreadPool, ItemsThatWaitForEachOtherAllRun) {
  for (ULONG flags : {WT_EXECUTEDEFAULT, WT_EXECUTELONGFUNCTION}) {
    Gathering g;
    g.expected = 40;
    for (int i = 0; i < g.expected; ++i) ASSERT_TRUE(QueueUserWorkItem(Gather, &g, flags));
    std::unique_lock<std::mutex> lock(g.mu);
    g.cv.wait(lock, [&] { return g.finished == g.expected; });
    EXPECT_EQ(g.threads.size(), (size_t)g.expected);
    EXPECT_EQ(g.threads.count(std::this_thread::get_id()), 0u);
  }
}

TEST(ThreadPool, NullFunctionIsRefused) {
  SetLastError(0);
  EXPECT_FALSE(QueueUserWorkItem(nullptr, nullptr, WT_EXECUTEDEFAULT));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
