// The records the one-stock detail tables read from answers and pushes, and the readers
// that find them. Every reader takes the bytes received and answers only records that lie
// whole inside them, whatever count the answer claims.
#pragma once

#include <cstdint>
#include <cstring>

#include "FinanceData.h"
#include "MarketRecords.h"

namespace kr::quote::detail {

#pragma pack(push, 1)

// One trade: the 0x0601 answer's records, the 0x0A06 push's and the held ones.
struct StockTick {
  int16_t nTime;     // minutes from the market's first opening minute
  uint8_t cNature;   // futures: the trade's open/close nature
  int8_t cSecond;
  int32_t lPrice;    // 0: no price
  uint32_t lVolume;  // held and pushed: the trade's own; 0x0601 of most markets: the day's total
  int32_t lBuyPrice;
  int32_t lSellPrice;
  int32_t lExtra;    // futures: open interest; Hong Kong: the trade-type letter
};
static_assert(sizeof(StockTick) == 24);

struct BookLevel {
  int32_t lPrice;
  uint32_t lVolume;
};

// One order-book snapshot of the 0x0602 answer, and the one a pushed quote makes.
struct BookSnapshot {
  int16_t nTime;
  int16_t nHand;  // shares per lot; 0 means 100
  uint32_t lTotal;
  int32_t lPrice;
  int32_t lPrevClose;
  BookLevel buy[5];
  BookLevel sell[5];
};
static_assert(sizeof(BookSnapshot) == 96);

// One minute of an index in the 0x0605 answer.
struct IndexMinute {
  int32_t lValue;
  uint32_t lTotal;
  float fAmount;
  int16_t nRise;
  int16_t nFall;
};
static_assert(sizeof(IndexMinute) == 16);

#pragma pack(pop)

static_assert(sizeof(StockDay) == 40);

template <class T>
inline T ReadAt(const char* p, int offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// The records of an answer whose count sits at countAt (countBytes wide, signed) and whose
// records of recordSize bytes start at firstAt: how many lie whole in the bytes received.
inline int WholeRecords(const char* data, int received, int countAt, int countBytes, int firstAt, int recordSize) {
  if (data == nullptr || received < firstAt || received < countAt + countBytes || recordSize < 1) return 0;
  const long claimed = countBytes == 2 ? (long)ReadAt<int16_t>(data, countAt) : (long)ReadAt<int32_t>(data, countAt);
  if (claimed < 1) return 0;
  const long room = (received - firstAt) / recordSize;
  return (int)(claimed < room ? claimed : room);
}

// 0x0601: i32 count at 16, ticks from 20.
inline int TickAnswerCount(const char* data, int received) { return WholeRecords(data, received, 16, 4, 20, 24); }
// 0x0400, 0x0402, 0x0413: i32 count at 16, bars from 24.
inline int DayAnswerCount(const char* data, int received) { return WholeRecords(data, received, 16, 4, 24, 40); }
// 0x0602, 0x0607: the date at 20, i32 count at 24, snapshots from 28.
inline int BookAnswerCount(const char* data, int received) { return WholeRecords(data, received, 24, 4, 28, 96); }
// 0x0605: i16 count at 16, minutes from 20.
inline int IndexMinuteCount(const char* data, int received) { return WholeRecords(data, received, 16, 2, 20, 16); }
// A tick block of a 0x0A06 push at blockAt: {code, i32 n, n ticks}: the ticks that lie whole
// in the bytes received.
inline int TickBlockCount(const char* data, int received, int blockAt) {
  if (blockAt < 0) return 0;
  return WholeRecords(data, received, blockAt + 8, 4, blockAt + 12, 24);
}

}  // namespace kr::quote::detail
