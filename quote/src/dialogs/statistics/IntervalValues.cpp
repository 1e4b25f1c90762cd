/*
 * Turns a stock's bars or ticks into the texts, by control id, that the dialog's paint later
 * draws. ComputeBarValues finds the index range for two dates, sums it and formats each value;
 * ComputeTickValues does the same for a day's ticks and also splits their volume into the pie's
 * percentages. The bar sums are 32-bit and go over to thousands when they would wrap, so a flag
 * travels with each sum and picks the scale handed to FormatQuantity. Both functions work only on
 * their arguments, and a result whose shown stays false carries no texts.
 */
#include "dialogs/statistics/IntervalValues.h"

#include <FinanceData.h>
#include <MarketRecords.h>
#include <QuoteRecords.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kr::quote::stats {

namespace {

// Gives back the number as the text shows it, not the exact one: 12345 shown as 1.2345万 becomes
// floor(123.95) = 123 hundredths, times 10000 / 100 = 12300.
double Rounded(double shown, double multiplier) {
  return std::floor((shown + 0.005) * 100 + 1e-15) * multiplier / 100;
}

CString Format(const char* form, double v) {
  CString s;
  s.Format(form, v);
  return s;
}

// A difference as a price with its percentage of the base.
CString Change(const PriceRule& rule, double d, double base) {
  // A base of 0 gives 0%, as there is nothing to divide by; d and base are both in price units, so
  // the unit cancels out.
  const double percent = base != 0 ? d * 100 / base : 0;
  CString s = rule.Price(d);
  CString p;
  p.Format("(%.2f%%)", percent);
  return s + p;
}

bool IsHongKong(short type) { return IsMarket(type, 0x2000) != 0; }

// The top digit must be 1, the second not 0 and the last 0 or 14: 0x1100 passes, 0x1000 and 0x1101
// do not. An index gets no mean price (21046) and no rate (21049).
bool IsIndex(short type) {
  const int kind = type & 0x0F;
  return (type & 0xF000) == 0x1000 && (type & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

// Adds to a 32-bit sum; a sum that would wrap goes on in thousands.
void AddScaled(int32_t& sum, bool& scaled, int32_t value, bool asUnsigned) {
  // The test next >= sum fails on a wrap and also on a negative value, so either one switches the
  // sum to thousands for good. With sum 2147483000 and value 1000 the sum becomes 2147483, then
  // 2147484.
  if (!scaled) {
    const int32_t next = (int32_t)((uint32_t)sum + (uint32_t)value);
    if (next >= sum) {
      sum = next;
      return;
    }
    sum /= 1000;
    scaled = true;
  }
  // Wraps as a 32-bit sum.
  sum = (int32_t)((uint32_t)sum + (asUnsigned ? (uint32_t)value / 1000 : (uint32_t)(value / 1000)));
}

struct BlockSums {
  // In units, each value taken as unsigned: a negative one alone passes 32 bits, so one test
  // of the sum finds both what would wrap and what would fall. Once scaled, the 32-bit sum
  // of thousands.
  int64_t volume = 0, amount = 0;
  // The same starting values as in ComputeBarValues, so merging a block with max and min cannot
  // disturb the range's high and low.
  int32_t high = 0, low = 999999999;
};

// One block of bars as the state of the two sums has them.
template <bool VolumeScaled, bool AmountScaled>
BlockSums SumBlock(const StockDay* b, int n) {
  // Once scaled, each bar is divided before it is added, just as AddScaled does. Dividing the
  // block's total instead would keep remainders that the bar-by-bar path drops, and the two paths
  // would disagree.
  BlockSums r;
  uint32_t volumeThousands = 0, amountThousands = 0;
  for (int k = 0; k < n; ++k) {
    const int32_t m = b[k].m_lMoney;
    if constexpr (VolumeScaled) volumeThousands += b[k].m_lTotal / 1000;
    else r.volume += b[k].m_lTotal;
    if constexpr (AmountScaled) amountThousands += (uint32_t)(m / 1000);
    else r.amount += (uint32_t)m;
    r.high = std::max(r.high, b[k].m_lMaxPrice);
    r.low = std::min(r.low, b[k].m_lMinPrice);
  }
  if constexpr (VolumeScaled) r.volume = volumeThousands;
  if constexpr (AmountScaled) r.amount = amountThousands;
  return r;
}

// Keeps the last eight digits, read as month, day, hour and minute: 2403151030 gives "03/15
// 10:30".
CString DateText(uint32_t value) {
  const uint32_t v = value % 100000000u;
  CString s;
  s.Format("%02d/%02d %02d:%02d", (int)(v / 1000000), (int)(v / 10000 % 100), (int)(v / 100 % 100), (int)(v % 100));
  return s;
}

}  // namespace

// The first Format builds the real format string, "%.2f" for 2 decimals; 12340 with unit 1000 then
// gives "12.34". A unit of 0 or less counts as 1.
CString PriceRule::Price(double v) const {
  CString form, s;
  form.Format("%%.%df", decimals);
  s.Format(form, v / (double)(unit > 0 ? unit : 1));
  return s;
}

// Tries the largest unit first and returns the rounded number behind the text. The limits are
// divided by scale instead of multiplying value, which could pass 32 bits.
double FormatQuantity(CString& out, int value, int scale, bool amount) {
  if (scale < 1) scale = 1;
  const double x = value;
  // An amount counts thousands, so 100000 is already 1亿 and 10 is 1万: 250000 at scale 1 gives
  // "2.50亿" and returns 250000000, while 5 gives "5000.00".
  if (amount) {
    if (const int t = 100000000 / scale; value >= t) {
      out = Format("%.2f千亿", x / t);
      return Rounded(x / t, 1e11);
    }
    if (const int t = 100000 / scale; value >= t) {
      out = Format("%.2f亿", x / t);
      return Rounded(x / t, 1e8);
    }
    if (x * scale >= 10) {
      out = Format("%.2f万", x * scale / 10);
      return Rounded(x * scale / 10, 1e4);
    }
    out = Format("%.2f", x * scale * 1000);
    return Rounded(x * scale * 1000, 1);
  }
  if (const int t = 100000000 / scale; value >= t) {
    out = Format("%.2f亿", x / t);
    return Rounded(x / t, 1e8);
  }
  if (const int t = 10000 / scale; value >= t) {
    out = Format("%.2f万", x / t);
    return Rounded(x / t, 1e4);
  }
  if (scale > 1 && x * scale >= 10000) {
    out = Format("%.2f万", x * scale / 10000);
    return Rounded(x * scale / 10000, 1e4);
  }
  out = Format("%.f", x * scale);
  return Rounded(x * scale, 1);
}

BarValues ComputeBarValues(const BarInput& in, const PriceRule& rule) {
  BarValues out;
  if (!in.bars || in.count <= 0) return out;
  const StockDay* b = in.bars;
  const int n = in.count;
  out.startDate = in.startDate ? in.startDate : (uint32_t)b[0].m_lDate;
  out.endDate = in.endDate ? in.endDate : (uint32_t)b[n - 1].m_lDate;
  // Both scans rely on the bars being in ascending date order. A start date after the last bar
  // falls back to the first bar, which also keeps b[s] inside the array below.
  int s = 0;
  while (s < n && (uint32_t)b[s].m_lDate < out.startDate) ++s;
  if (s == n) s = 0;
  int e = n;
  while (e > 0 && (uint32_t)b[e - 1].m_lDate > out.endDate) --e;
  out.first = s;
  out.last = e;
  const int32_t startPrice = b[s].m_lOpenPrice;
  // With an end date before the first bar e is 0 and there is no closing bar to read.
  const int32_t endPrice = e > 0 ? b[e - 1].m_lClosePrice : 0;
  const int bars = e - s > 0 ? e - s : 0;
  out.countText.Format("%d个", bars);
  int32_t high = 0, low = 999999999, volume = 0, amount = 0;
  bool volumeScaled = false, amountScaled = false;
  // Whole blocks while no sum in units would fall (a negative value or a pass of 32 bits:
  // such a sum is never below 0, so its total with the block's shows both), in loops without
  // tests; a block that would goes bar by bar by the sums' own rule until the state changes,
  // and the blocks go on in the new state.
  constexpr int kBlock = 256;
  int i = s;
  while (i < e) {
    if (i + kBlock <= e) {
      const BlockSums sums = volumeScaled ? (amountScaled ? SumBlock<true, true>(b + i, kBlock)
                                                          : SumBlock<true, false>(b + i, kBlock))
                                          : (amountScaled ? SumBlock<false, true>(b + i, kBlock)
                                                          : SumBlock<false, false>(b + i, kBlock));
      // Added in 64 bits, so the test itself cannot wrap: 2000000000 plus a block of 200000000
      // passes INT32_MAX and sends the block to the loop below.
      const bool volumeFits = volumeScaled || (int64_t)volume + sums.volume <= INT32_MAX;
      const bool amountFits = amountScaled || (int64_t)amount + sums.amount <= INT32_MAX;
      if (volumeFits && amountFits) {
        // Scaled sums wrap as 32-bit sums do.
        volume = (int32_t)((uint32_t)volume + (uint32_t)sums.volume);
        amount = (int32_t)((uint32_t)amount + (uint32_t)sums.amount);
        high = std::max(high, sums.high);
        low = std::min(low, sums.low);
        i += kBlock;
        continue;
      }
    }
    // The loop stops right after the bar that switches a sum to thousands. That bar is already
    // counted and i has moved past it, so the next block starts at the following bar in the new
    // state.
    const bool wasVolumeScaled = volumeScaled, wasAmountScaled = amountScaled;
    for (const int stop = std::min(e, i + kBlock);
         i < stop && wasVolumeScaled == volumeScaled && wasAmountScaled == amountScaled; ++i) {
      high = std::max(high, b[i].m_lMaxPrice);
      low = std::min(low, b[i].m_lMinPrice);
      AddScaled(volume, volumeScaled, (int32_t)b[i].m_lTotal, true);
      AddScaled(amount, amountScaled, b[i].m_lMoney, false);
    }
  }
  out.shown = true;
  auto& t = out.texts;
  t.emplace_back(21040, rule.Price(startPrice));
  t.emplace_back(21041, rule.Price(high));
  t.emplace_back(21042, rule.Price(low));
  t.emplace_back(21043, rule.Price(endPrice));
  CString text;
  FormatQuantity(text, volume, volumeScaled ? 1000 : 1, false);
  t.emplace_back(21044, text);
  FormatQuantity(text, amount, amountScaled ? 1000 : 1, true);
  t.emplace_back(21045, text);
  const short type = rule.marketType;
  const bool index = IsIndex(type);
  if (!index) {
    // The volume goes in as thousands; if the amount was scaled too, v is divided by another 1000
    // so that the quotient stays the same. An amount of 50000, a volume of 50000 and a hand of 100
    // give 50000 / 100 / 50 = 10.
    double mean = 0;
    // Sums below a thousand shares leave no whole thousand to divide by: 0, as an empty sum.
    int64_t v = volumeScaled ? volume : volume / 1000;
    if (amountScaled) v /= 1000;
    if (volume != 0 && v != 0) {
      mean = (double)amount / (double)(rule.hand > 0 ? rule.hand : 100) / (double)v;
      if (IsHongKong(type))
        mean /= 1000;
      else if (IsMarket(type, 0x1000)) {
        if ((type & 0x0F) == 3) mean /= 10;
        else if ((type & 0x0F) == 10) mean /= 10000;
      }
    }
    CString form;
    form.Format("%%.%df", rule.decimals);
    text.Format(form, mean);
    t.emplace_back(21046, text);
  }
  t.emplace_back(21047, Change(rule, (double)endPrice - startPrice, startPrice));
  t.emplace_back(21048, Change(rule, (double)high - low, low));
  if (!index) {
    // Cleared because it still holds the mean; without a finance record the static is emitted with
    // an empty text.
    text.Empty();
    if (in.hasFinance) {
      double c = in.capital;
      // The lowest 32-bit value counts as no capital, which leaves the rate at 0.
      if (c == -2147483648.0) c = 0;
      const double v = volumeScaled ? volume : volume / 1000;
      const double hand = (double)(rule.hand > 0 ? rule.hand : 100);
      double rate = 0;
      // Capital above 10000 is first brought down by 10000, so 100000000 and 10000 give the same
      // rate: a volume of 5000000 with a hand of 100 is 5000000 / (10000 * 100) = 5.00%.
      if (c > 10000) rate = v * 1000 / (c / 10000 * hand);
      else if (c > 0) rate = v * 1000 / (c * hand);
      text.Format("%.2f%%", rate);
    }
    t.emplace_back(21049, text);
  }
  if (!in.dayBars) {
    t.emplace_back(10357, DateText(out.startDate));
    t.emplace_back(10358, DateText(out.endDate));
  }
  return out;
}

// 570 is 9:30 and the second branch jumps over the lunch break: 121 gives 691, 122 gives 781.
int TickMinute(int time) { return time <= 121 ? 570 + time : 659 + time; }

// Both ends count. Across noon the 90 minutes of the break go and the shared end adds one, hence
// 89: 690 to 781 gives 2, 570 to 900 gives 241. A start after noon with an end before it gives 0.
int IntervalMinutes(int s, int e) {
  constexpr int kNoon = 690;
  if (s > kNoon && e > kNoon) return e - s + 1;
  if (s <= kNoon && e > kNoon) return e - s - 89;
  if (s <= kNoon && e <= kNoon) return e - s + 1;
  return 0;
}

TickValues ComputeTickValues(const TickInput& in, const PriceRule& rule) {
  TickValues out;
  if (!in.ticks || in.count <= 0) return out;
  const bool interval = in.startHHMM != 0 || in.endHHMM != 0;
  auto minutes = [](int hhmm) { return hhmm / 100 * 60 + hhmm % 100; };
  const int from = minutes(in.startHHMM), to = minutes(in.endHHMM);
  const long hand = rule.hand > 0 ? rule.hand : 100;
  int count = 0;
  int32_t first = 0, last = 0, high = 0, low = 0;
  int64_t volume = 0;
  double amount = 0;
  int64_t buyLarge = 0, buySmall = 0, sellLarge = 0, sellSmall = 0;
  int buyLargeCount = 0, sellLargeCount = 0;
  for (int i = 0; i < in.count; ++i) {
    const StockTick& k = in.ticks[i];
    const int m = TickMinute((int16_t)k.m_nTime);
    // Both ends of the interval are included.
    if (interval && (m < from || m > to)) continue;
    ++count;
    // 0 marks a price not yet set, here and for low, so leading ticks without a price do not
    // become the first price.
    if (first == 0) first = k.m_lNewPrice;
    last = k.m_lNewPrice;
    if (k.m_lNewPrice > high) high = k.m_lNewPrice;
    if (low == 0 || k.m_lNewPrice < low) low = k.m_lNewPrice;
    int64_t v = k.m_lCurrent;
    // The previous tick is taken from the whole array even when it lies before the interval;
    // otherwise the first tick inside would bring in the day's whole volume so far. Hong Kong
    // ticks are used undiminished.
    if (!in.hongKong && i > 0) v -= (int64_t)in.ticks[i - 1].m_lCurrent;
    // A running total never falls: a tick that says so adds nothing.
    if (v < 0) v = 0;
    // To whole hands before the threshold test, which is in hands; 250 shares at 100 a hand count
    // as 2.
    v /= hand;
    volume += v;
    amount += (double)v * k.m_lNewPrice;
    const bool large = v >= in.threshold;
    // Only a price equal to the buy price goes to the buy sums; every other tick goes to the sell
    // sums.
    if (k.m_lNewPrice == k.m_lBuyPrice) {
      (large ? buyLarge : buySmall) += v;
      buyLargeCount += large;
    } else {
      (large ? sellLarge : sellSmall) += v;
      sellLargeCount += large;
    }
  }
  // Also guards the division by count below.
  if (count == 0) return out;
  out.shown = true;
  auto& t = out.texts;
  CString text, more;
  auto timeText = [&](int hhmm) {
    CString s;
    s.Format("%02d/%02d %02d:%02d", in.month, in.day, hhmm / 100, hhmm % 100);
    return s;
  };
  t.emplace_back(21040, timeText(interval ? in.startHHMM : in.openHHMM));
  t.emplace_back(21041, timeText(interval ? in.endHHMM : in.closeHHMM));
  text.Format("%d个", interval ? IntervalMinutes(from, to) : in.tradingMinutes + 1);
  t.emplace_back(21042, text);
  t.emplace_back(21043, rule.Price(first));
  t.emplace_back(21044, rule.Price(high));
  t.emplace_back(21045, rule.Price(low));
  t.emplace_back(21046, rule.Price(last));
  // amount is price times hands, so dividing by the hands gives the weighted mean price; without
  // volume the first price stands in.
  t.emplace_back(21047, rule.Price(amount > 0 && volume != 0 ? amount / (double)volume : first));
  text.Format("%d", (int)(volume / count));
  t.emplace_back(21048, text);
  t.emplace_back(21049, Change(rule, (double)last - first, first));
  t.emplace_back(21050, Change(rule, (double)high - low, low));
  // The rounded results are kept so that the total agrees with the two texts: 12345 and 12345 show
  // 1.23万 each and the total 2.46万, where the exact sum would show 2.47万.
  const double inner = FormatQuantity(text, (int)(buyLarge + buySmall), 1, false);
  t.emplace_back(21051, text);
  const double outer = FormatQuantity(text, (int)(sellLarge + sellSmall), 1, false);
  t.emplace_back(21052, text);
  text.Format("%d", count);
  t.emplace_back(21053, text);
  const double total = inner + outer;
  // A large total is passed in thousands to fit an int: 3000000000 becomes 3000000 at scale 1000
  // and shows "30.00亿".
  if (total > 100000000) FormatQuantity(text, (int)std::min(total / 1000, 2147483647.0), 1000, false);
  else FormatQuantity(text, (int)total, 1, false);
  t.emplace_back(21054, text);
  FormatQuantity(text, (int)(buyLarge + sellLarge), 1, false);
  more.Format("[%d个]", buyLargeCount + sellLargeCount);
  t.emplace_back(21055, text + more);
  FormatQuantity(text, (int)buyLarge, 1, false);
  more.Format("[%d个]", buyLargeCount);
  t.emplace_back(21056, text + more);
  FormatQuantity(text, (int)sellLarge, 1, false);
  more.Format("[%d个]", sellLargeCount);
  t.emplace_back(21057, text + more);
  const int64_t parts[4] = {buyLarge, buySmall, sellLarge, sellSmall};
  // The four parts add up to volume, so the fifth share is what truncation leaves: parts 1, 1, 1,
  // 0 give 33, 33, 33, 0 and 1. Without volume it is the full 100.
  int64_t rest = 100;
  for (int i = 0; i < 4; ++i) {
    out.percents[i] = volume != 0 ? (int)(parts[i] * 100 / volume) : 0;
    rest -= out.percents[i];
  }
  out.percents[4] = rest > 0 ? (int)rest : 0;
  return out;
}

}  // namespace kr::quote::stats
