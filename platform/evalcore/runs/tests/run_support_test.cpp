// The runs' kept worker threads: threads with file tables of their own hold none of the
// process's files, so that a file another thread closes is closed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "../src/run_support.h"

namespace {

using kr::eval::runs::ThreadFiles;
using kr::eval::runs::WorkerGroup;

TEST(RunWorkers, ThreadsWithTheirOwnFileTablesKeepNoneOfTheProcesssFiles) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "under the thread sanitizer the threads share the process's table";
#endif
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // More bodies at once than any earlier group: some threads are made after the pipe.
  constexpr int kCount = 48;
  std::mutex lock;
  std::condition_variable changed;
  int started = 0, ownTable = 0, standardKept = 0;
  bool release = false;
  {
    WorkerGroup group(
        kCount,
        [&] {
          const bool own = ::fcntl(ends[0], F_GETFD) == -1 && errno == EBADF;
          const bool standard = ::fcntl(2, F_GETFD) != -1;
          std::unique_lock hold(lock);
          ++started;
          ownTable += own;
          standardKept += standard;
          changed.notify_all();
          changed.wait(hold, [&] { return release; });
        },
        ThreadFiles::Own);
    {
      std::unique_lock hold(lock);
      changed.wait(hold, [&] { return started == kCount; });
    }
    // Every thread of the group is in its body now: none may hold the write end.
    ::close(ends[1]);
    pollfd p{ends[0], POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 1);
    EXPECT_TRUE(p.revents & POLLHUP) << "a worker's file table keeps the pipe's write end open";
    {
      std::lock_guard hold(lock);
      release = true;
    }
    changed.notify_all();
  }
  ::close(ends[0]);
  EXPECT_EQ(ownTable, kCount);
  EXPECT_EQ(standardKept, kCount);
}

}  // namespace
