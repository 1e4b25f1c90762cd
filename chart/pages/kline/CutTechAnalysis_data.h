// The rules of the K-line page's data path that need no page: the day-data request record,
// the merge of received bars, the walk of a bar answer, the history count, and the bar a
// real-time push makes. The page's operations call them; tests hold them to tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AnalisysObjData.h"
#include "DayBarRequest.h"

class CCutTechAnalysis;
class CKqDataSource;
class CKqDisk;
struct KqDayDataRet;

namespace kline {

// Forgets the packet indexes a page issued (the page goes away; another may take its
// address).
void ForgetIssued(const CCutTechAnalysis* page);

// The formula engine reads CAPITAL and the finance figures from its data source beside the
// bars: they go there from the stock's finance record with the stock's bars, a stock
// without a record (or a figure without a value) leaving none rather than the last
// stock's.
void FinanceToSource(CKqDataSource* src, const CodeInfo& code);

// The base bars of param's instrument and period from the local store, as a 0x0414 request
// for them reads it (param's multiple says the period; the base bars come back): the disk's
// own result, valid until its next call; null for none.
const KqDayDataRet* ReadStoredBars(CKqDisk* disk, const ReqDayData& param);

// A formula's "CODE$FIELD" reads that instrument's local bars of the page's period (as an
// overlay reads them), each code once per data update; an unknown code or no local bars
// gives no values. The bars are read through the main window's disk when they are asked.
void OtherInstrumentsToSource(CKqDataSource* src, const ReqDayData& request, int period, long volumeDivisor);

inline constexpr int kMaxRequestCount = 32000;

// The count of base bars a request asks: fewer than 30 bars count as 80, times the base
// bars per bar, worked out in 32 bits and capped at 32000 (a 16-bit product wraps).
uint16_t RequestCount(int bars, int basePerBar);

// Base bars to ask when the user scrolls past the oldest bar: the period's bars per
// hundred (nDays for period 9), at least half the begin position, capped at 32000; 0 once
// the server said it has no more (begin -1) or a request is still out (gate set).
int LastTransDayCount(int period, int nDays, int32_t beginPos, int32_t gate);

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
