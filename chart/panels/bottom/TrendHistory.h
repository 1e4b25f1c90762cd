// What the panel reads of a trend page shown beside it.
#pragma once

#include <cstdint>

class CKqDrawObj;

namespace kr::chart {

// The trading date a trend page shows in history mode (the first field of its history
// header), 0 when the object is no trend page or shows no past day.
uint32_t TrendHistoryDate(CKqDrawObj* obj);

}  // namespace kr::chart
