#include "kr/cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace {

// The count follows the affinity mask, so a process held to fewer processors than the
// machine has makes no more workers than it can run.
TEST(UsableCores, FollowsTheAffinityMask) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  const int all = kr::UsableCores();
  EXPECT_EQ(all, CPU_COUNT(&before));
  EXPECT_LE(all, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));

  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(kr::UsableCores(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(kr::UsableCores(), all);
}

}  // namespace
