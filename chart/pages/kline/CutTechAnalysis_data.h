// The rules of the K-line page's data path that need no page: the day-data request record,
// the merge of received bars, the walk of a bar answer, the history count, and the bar a
// real-time push makes. The page's operations call them; tests hold them to tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AnalisysObjData.h"

class CCutTechAnalysis;

namespace kline {

// Forgets the packet indexes a page issued (the page goes away; another may take its
// address).
void ForgetIssued(const CCutTechAnalysis* page);

inline constexpr uint16_t kAskDayData = 0x0414;
inline constexpr int kDayRequestLength = 44;
inline constexpr int kMaxRequestCount = 32000;

// The count of base bars a request asks: fewer than 30 bars count as 80, times the base
// bars per bar, worked out in 32 bits and capped at 32000 (a 16-bit product wraps).
uint16_t RequestCount(int bars, int basePerBar);

// The 44-byte 0x0414 record: index, requester key, instrument (private key and offsets
// 32-39), three 8-byte units, the request parameters at 20.
void BuildDayRequest(unsigned char out[kDayRequestLength], uint8_t index, uint32_t key, const CodeInfo& code,
                     const ReqDayData& params);

// Base bars to ask when the user scrolls past the oldest bar: the period's bars per
// hundred (nDays for period 9), at least half the begin position, capped at 32000; 0 once
// the server said it has no more (begin -1) or a request is still out (gate set).
int LastTransDayCount(int period, int nDays, int32_t beginPos, int32_t gate);

// The bars of a 0x0400/0x0402/0x0413/0x0414 answer of `length` bytes: the count at offset
// 16, bars from 24, never more than the received length holds.
int AnswerBarCount(const void* answer, size_t length);

// The merge of received bars (new) into stored ones (old), both ascending by unsigned key.
// True with the result in `out` when something changes; false leaves the stored bars.
bool MergeBars(const StockDay* old, int oldCount, const StockDay* fresh, int freshCount, std::vector<StockDay>& out);

// The bars of a first answer worth keeping: a key and all four prices positive.
std::vector<StockDay> ValidBars(const StockDay* bars, int count);

// What a real-time push brings to the bar it updates or makes.
struct TickInput {
  int period = 6;          // 1-5 minutes, 6 day, 7 week, 8 month, 9 n days or n minutes
  bool nMinutes = false;   // period 9 counts minutes
  int barMinutes = 1;      // r: 1, 5, 15, 30, 60 or the n of n minutes
  uint32_t tradingDate = 0;  // YYYYMMDD of the market's current trading day
  int clockMinutes = 0;    // s: clock time of the bar's end (minute periods) or of the tick
  int dayOffset = 0;       // days past the trading date (sessions after midnight)
  int barSessionPos = 0;   // n minutes: the bar's session position and the tick's
  int tickSessionPos = 0;
  long hand = 100;
  long amountFactor = 1;
  long priceUnit = 1000;
  bool integerAmount = false;  // 0x4000 group: the amount is an int32
  // The record.
  int32_t open = 0, high = 0, low = 0, last = 0;
  int32_t volume = 0;      // cumulative
  float amount = 0;        // cumulative
  int32_t amountInt = 0;   // cumulative, for integerAmount
  int32_t holding = 0;
};

// The bar time of a period: (year - 1990) x 10^8 + MMDDhhmm for minute periods, YYYYMMDD
// for day periods.
uint32_t BarKey(uint32_t ymd, int minutesOfDay, bool minutePeriod);

// Updates `bar` from the push (1: a new bar, 0: the bar was updated); lastVolume and
// lastMoney are the data set's previous-tick totals, updated.
int MakeTickBar(StockDay& bar, const TickInput& in, int32_t& lastVolume, int32_t& lastMoney);

}  // namespace kline
