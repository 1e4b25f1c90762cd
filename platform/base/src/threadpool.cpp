// The process's one work-item pool. A thread is added whenever an item arrives and no
// idle thread is free for it, so items that block on each other still all run; threads
// that stay idle a while end, so a quiet process holds none.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "win/threadpool.h"
#include "win/winbase.h"

namespace {

struct Item {
  LPTHREAD_START_ROUTINE function;
  PVOID context;
};

constexpr auto kIdleLife = std::chrono::seconds(20);

struct Pool {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<Item> queue;
  int threads = 0;
  int idle = 0;
};

// Never destroyed: pool threads may still be running while static objects go at exit.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

void Worker(Pool* pool) {
  std::unique_lock<std::mutex> hold(pool->lock);
  for (;;) {
    if (pool->queue.empty()) {
      ++pool->idle;
      bool woken = pool->wake.wait_for(hold, kIdleLife, [&] { return !pool->queue.empty(); });
      --pool->idle;
      if (!woken) break;
    }
    Item item = pool->queue.front();
    pool->queue.pop_front();
    hold.unlock();
    item.function(item.context);
    hold.lock();
  }
  --pool->threads;
}

}  // namespace

extern "C" BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE Function, PVOID Context, ULONG) {
  if (!Function) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  pool.queue.push_back(Item{Function, Context});
  if ((size_t)pool.idle >= pool.queue.size()) {
    pool.wake.notify_one();
    return TRUE;
  }
  try {
    std::thread(Worker, &pool).detach();
    ++pool.threads;
  } catch (const std::system_error&) {
    // The threads there will come to it; with none, it would never run.
    if (pool.threads == 0) {
      pool.queue.pop_back();
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
  }
  return TRUE;
}
