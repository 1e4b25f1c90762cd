// The interval statistics' values: the quantity texts, the bar form's and the tick form's
// statics, computed once when the data or the range change and kept for the paint.
#pragma once

#include <afx.h>

#include <cstdint>
#include <utility>
#include <vector>

struct StockDay;
struct StockTick;

namespace kr::quote::stats {

// value shown with its unit ("万", "亿", "千亿"): a volume in shares or an amount in
// thousands, scale 1 or 1000 (the sum was kept in thousands). The shown number times its
// unit, rounded to cents.
double FormatQuantity(CString& out, int value, int scale, bool amount);

// A static's id and the text it shows.
using StaticTexts = std::vector<std::pair<int, CString>>;

struct PriceRule {
  long unit = 1000;    // price unit
  int decimals = 2;
  long hand = 100;     // shares per hand
  short marketType = 0;
  CString Price(double v) const;  // in price units
};

struct BarInput {
  const StockDay* bars = nullptr;
  int count = 0;
  uint32_t startDate = 0;  // 0: from the first bar
  uint32_t endDate = 0;    // 0: to the last bar
  bool dayBars = true;
  bool hasFinance = false;
  double capital = 0;      // the finance record's share capital
};

struct BarValues {
  bool shown = false;        // false: the plain background only
  int first = 0, last = 0;   // the range's bar indexes [first, last)
  uint32_t startDate = 0, endDate = 0;
  CString countText;         // "%d个" of 10359
  StaticTexts texts;         // 21040 ... 21049 and, for minute bars, 10357 and 10358
};
BarValues ComputeBarValues(const BarInput& in, const PriceRule& rule);

struct TickInput {
  const StockTick* ticks = nullptr;
  int count = 0;
  int startHHMM = 0, endHHMM = 0;  // 0, 0: the whole day
  int openHHMM = 930, closeHHMM = 1500;
  int tradingMinutes = 240;
  int threshold = 500;             // a large order, in hands
  int month = 1, day = 1;          // today
  bool hongKong = false;
};

struct TickValues {
  bool shown = false;
  StaticTexts texts;        // 21040 ... 21057
  int percents[5] = {};     // 主买大单, 主买小单, 主卖大单, 主卖小单, 不明成交
};
TickValues ComputeTickValues(const TickInput& in, const PriceRule& rule);

// A tick's minute of the day: 121 is 11:31, 122 13:01.
int TickMinute(int time);
// The minutes an interval counts (minutes of the day; the lunch break left out).
int IntervalMinutes(int startMinute, int endMinute);

}  // namespace kr::quote::stats
