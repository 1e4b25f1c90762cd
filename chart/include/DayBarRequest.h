// The day-data request of a chart page and the bars of its answer, for every reader of bars:
// the K-line page and the windows that want a share's last closes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AnalisysObjData.h"

namespace kline {

inline constexpr uint16_t kAskDayData = 0x0414;
inline constexpr int kDayRequestLength = 44;

// The 44-byte 0x0414 record: index, requester key, instrument (private key and offsets
// 32-39), three 8-byte units, the request parameters at 20.
void BuildDayRequest(unsigned char out[kDayRequestLength], uint8_t index, uint32_t key, const CodeInfo& code,
                     const ReqDayData& params);

// The answer types that carry bars.
bool IsBarAnswer(uint16_t type);

// The bars of a 0x0400/0x0402/0x0413/0x0414 answer of `length` bytes: the count at offset
// 16, bars from 24, never more than the received length holds.
int AnswerBarCount(const void* answer, size_t length);

}  // namespace kline
