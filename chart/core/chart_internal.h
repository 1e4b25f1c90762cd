// What the chart library's own sources share and no caller needs.
#pragma once

#include <set>

namespace kr::chart {

struct RequestBatch;

// The batches that wait for their timer (at most one) or are being sent.
std::set<RequestBatch*>& LiveBatches();

// Frees every live batch (the library is unloading).
void FreeLiveBatches();

}  // namespace kr::chart
