// The trend page's data side free of windows: the points of its answers read within their
// length, the rules that turn them into per-position series, and the live extension by
// pushed quotes and ticks. The page's files wrap these around its own series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <afx.h>

#include "AnalisysObjData.h"

class CCutStockTrend;
class StockUserInfo;

namespace trenddata {

// The page's series, as the rules see them; any pointer may be null.
struct Series {
  DrawFenShiData* price = nullptr;
  int32_t* volume = nullptr;
  int32_t* average = nullptr;
  int32_t* ratio = nullptr;
  int32_t* buy = nullptr;
  int32_t* sell = nullptr;
  int32_t* holding = nullptr;
  int points = 0;  // positions every series holds
};

// One point of an answer: price, the volume value (a running total for most markets), the
// unweighted-index offset of day trends and the time of ticks.
struct Point {
  int32_t price = 0;
  uint32_t volume = 0;
  float offset = 0;
  int32_t time = 0;
};

// The running totals of a derivation: volume T and amount A.
struct Running {
  double volume = 0;
  double amount = 0;
};

// How an answer's points become series.
struct Rules {
  short market = 0;           // market type of the instrument
  bool simpleMean = false;    // the average is the running mean of the prices
  bool fallbackAverage = false;  // the average is always the fallback (weighted answers under AvgAlg 1)
  bool openRule = false;      // a stock's first minutes up to the first volume show the open
  int32_t open = 0;           // the quote's open price
  int32_t fallback = 0;       // position 0 without a price; the average without volume
  int32_t prevClose = 0;      // below-1 fallbacks end here
  uint32_t dailyVolume = 0;   // the instrument's volume the ratio is taken against
  int ratioPoints = 0;        // the point count of the ratio formula
  bool indexAverage = false;  // day trends of an index: the average is the unweighted index
  bool storeTime = false;     // tick charts: each position keeps its tick's time
};

// "YYYY/MM/DD w" of a date, w the weekday's name; empty for a date that is not one.
CString DayTitle(int32_t yyyymmdd);

inline int Category(short market) { return (int)(uint16_t)market & 0xF000; }
inline bool IsForex(short market) { return Category(market) == 0x8000; }

// Volume ratio x 100 of position i after a running total.
int32_t VolumeRatio(const Rules& rules, double total, int i);

// The fallback after the rule that a value below 1 gives the previous close.
inline int32_t OrPrevClose(int32_t v, int32_t prevClose) { return v < 1 ? prevClose : v; }

// Derives positions from, from + 1, ... of the series from the points (never beyond the
// series); the running totals go on from run. Returns the positions written.
int Derive(const Rules& rules, const Point* points, int count, Series& s, int from, Running& run);

// ---- answers, read only as far as their received length ---------------------------------

// 769 / 770: int16 count at 16, points of 8 bytes from 156.
std::vector<Point> MinutePoints(const char* answer, int length);
// 772 / 777: int16 count at 136, points of 20 bytes from 140 (price, volume, float offset).
std::vector<Point> DayPoints(const char* answer, int length);
// 773: int32 count at 152, ticks of 24 bytes from 156 (time, price, volume).
std::vector<Point> TickPoints(const char* answer, int length);
// 1795: int16 count at 96, points of 8 bytes from 100.
std::vector<Point> IndexPoints(const char* answer, int length);
// 771: int16 count at 16, pairs of int32 from 20. 1547: int16 count at 16, int32 from 20.
int ForcePairs(const char* answer, int length, std::vector<int32_t>& buy, std::vector<int32_t>& sell);
int HoldingValues(const char* answer, int length, std::vector<int32_t>& values);
// An int32 of the answer at an offset, 0 when the answer is shorter.
int32_t At32(const char* answer, int length, int offset);

// Copies values into a series, a 0 repeating the previous value from position 1.
void FillRepeating(int32_t* series, const std::vector<int32_t>& values, int count);

// ---- live extension ---------------------------------------------------------------------

// A real-time push for minute position p: updates the last valid position or fills the
// gap up to p and sets it. Returns the previous valid count (the figures redraw from its
// last position), -1 when the push changes nothing.
struct MinutePush {
  int position = 0;      // minute position on the page's axis
  int32_t price = 0;
  uint32_t total = 0;    // the day's volume so far
  int32_t holding = 0;   // futures: open interest
  int16_t indexOffset = 0;  // 1/10000 of the previous close
  bool indexAverage = false;
};
int ApplyMinutePush(const Rules& rules, const MinutePush& push, Series& s, int& valid, Running& run);

// A real-time push on a tick chart: one more position when the total grew.
int ApplyTickChartPush(const Rules& rules, int32_t time, int32_t price, uint32_t total, Series& s, int& valid,
                       Running& run);

// A pushed tick (its own volume, or the running total for simple-mean instruments) for
// minute position p.
int ApplyPushedTick(const Rules& rules, int position, int32_t price, uint32_t volume, Series& s, int& valid,
                    Running& run);

// ---- the page's side ----------------------------------------------------------------------

// The page's series and the rules of its instrument (reference, daily volume, points).
Series PageSeries(CCutStockTrend& page);
Rules PageRules(const CCutStockTrend& page, const StockUserInfo& stock);
// The hand of the instrument by its quote record (1 at least), handed to the figures that
// divide volumes by it.
void SetPageHand(CCutStockTrend& page, const StockUserInfo& stock, const void* quote);
// The page's valid points derived from position 0, with the day's running totals kept.
void DeriveValid(CCutStockTrend& page, const Rules& rules, const Point* points);
// Simple-mean instruments: foreign markets, AvgAlg 1 (when read), the wrapped 0x4800 and
// 0x4900 futures.
bool IsSimpleMean(short market, bool readAvgAlg);
// A trade's time as the tick chart keeps it (HHMMSS): a minute position of the day (what a
// push carries) becomes the session time of that minute; any other value is kept.
int32_t TickTime(short market, int dayPoints, int32_t time);

}  // namespace trenddata
