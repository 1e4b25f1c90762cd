/*
 * Pairs a DC's recorded calls with the mutex for changing them.
 */
#pragma once

#include <mutex>
#include <vector>

#include "kr/recording_dc.h"

namespace kr::gdi {

struct Recorder {
  std::mutex mu;
  std::vector<RecordedCall> calls;
};

}  // namespace kr::gdi
