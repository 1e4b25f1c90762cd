#include "kr/cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace kr {

int UsableCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return count;
  }
  // A mask larger than cpu_set_t holds (over 1,024 processors) fails above.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace kr
