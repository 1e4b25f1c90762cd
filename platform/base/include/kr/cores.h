// How many processors this process may run on: the ones its affinity mask allows, which
// a container's cpu set or `taskset` narrows below the machine's count.
#pragma once

namespace kr {

// At least 1. Counted at each call (the mask can change while the process runs).
int UsableCores();

}  // namespace kr
