// The page-free rules of the K-line data path (CutTechAnalysis_data.h).
#include "CutTechAnalysis_data.h"

#include <algorithm>
#include <cstring>

#include "kr/civil_days.h"

namespace kline {
namespace {

// Keys are compared unsigned because minute keys from 2012 on turn negative as int32 and would
// sort before older bars.
uint32_t Key(const StockDay& d) { return (uint32_t)d.m_lDate; }

long DaysOf(uint32_t ymd) { return (long)kr::DaysFromCivil(ymd / 10000, ymd / 100 % 100, ymd % 100); }

uint32_t DateOfDays(long z) {
  int y, m, d;
  kr::CivilFromDays(z, y, m, d);
  return (uint32_t)(y * 10000 + m * 100 + d);
}

// Monday 1 ... Sunday 7: trading weeks start on Monday.
int WeekdayOf(uint32_t ymd) {
  // Day 0 gives remainder 3 and so returns 4, Thursday. Days before 1970 leave a negative
  // remainder, which the next line lifts back into 0 to 6.
  long w = (DaysOf(ymd) + 3) % 7;  // 1970-01-01 was a Thursday
  if (w < 0) w += 7;
  return (int)w + 1;
}

// The calendar date of a bar key of either form.
uint32_t DateOfKey(uint32_t key, bool minute) {
  if (!minute) return key;
  // For example, 3403151030 / 10000 is 340315, and adding 19900000 gives 20240315.
  return 19900000u + key / 10000;  // (year - 1990) x 10^4 + MMDD, back to YYYYMMDD
}

// Converting a NaN or an out-of-range double to int32 is undefined in C++, so NaN becomes 0 and
// the rest is clamped first.
int32_t Clamp32(double v) {
  if (!(v == v)) return 0;
  return (int32_t)std::clamp(v, -2147483648.0, 2147483647.0);
}

}  // namespace

uint16_t RequestCount(int bars, int basePerBar) {
  if (bars < 30) bars = 80;
  if (basePerBar < 1) basePerBar = 1;
  // The product is taken in 64 bits so that the cap sees its true size: 200 bars of 240 base bars
  // make 48000, which is cut to 32000.
  const int64_t n = (int64_t)bars * basePerBar;
  return (uint16_t)std::min<int64_t>(n, kMaxRequestCount);
}

void BuildDayRequest(unsigned char out[kDayRequestLength], uint8_t index, uint32_t key, const CodeInfo& code,
                     const ReqDayData& params) {
  // Bytes that no copy below fills go out as zero.
  std::memset(out, 0, kDayRequestLength);
  const uint16_t type = kAskDayData, units = 3;
  std::memcpy(out, &type, 2);
  out[2] = index;
  std::memcpy(out + 4, &key, 4);
  std::memcpy(out + 8, &code, 8);
  std::memcpy(out + 16, &units, 2);
  std::memcpy(out + 20, &params, sizeof params);
  // This copy must come after the params copy, which also covers these bytes and would put the
  // page's main instrument back.
  std::memcpy(out + 32, &code, 8);  // this request's instrument, an overlay's own
}

int LastTransDayCount(int period, int nDays, int32_t beginPos, int32_t gate) {
  if (gate != 0 || beginPos == -1) return 0;
  int per = 1;
  switch (period) {
    case 3: per = 3; break;
    case 4: per = 6; break;
    case 5: per = 12; break;
    case 7: per = 5; break;
    case 8: per = 30; break;
    case 10: per = 36; break;
    case 9: per = nDays > 0 ? nDays : 10; break;
    default: break;
  }
  int64_t n = (int64_t)per * 100;
  // Deep history asks for larger steps: period 5 starts from 1200, but a begin position of 5000
  // raises the request to 2500.
  if (beginPos / 2 > n) n = beginPos / 2;
  return (int)std::min<int64_t>(n, kMaxRequestCount);
}

bool IsBarAnswer(uint16_t type) { return type == 0x0400 || type == 0x0402 || type == 0x0413 || type == 0x0414; }

int AnswerBarCount(const void* answer, size_t length) {
  if (answer == nullptr || length < 24) return 0;
  int32_t count;
  std::memcpy(&count, static_cast<const unsigned char*>(answer) + 16, 4);
  if (count <= 0) return 0;
  // The count in the header is capped by the bars that fit in the received length, so a short
  // answer cannot make the caller copy past its end.
  return (int)std::min<size_t>((size_t)count, (length - 24) / sizeof(StockDay));
}

std::vector<StockDay> ValidBars(const StockDay* bars, int count) {
  std::vector<StockDay> out;
  for (int i = 0; bars != nullptr && i < count; ++i) {
    const StockDay& b = bars[i];
    if (b.m_lDate != 0 && b.m_lOpenPrice > 0 && b.m_lMaxPrice > 0 && b.m_lMinPrice > 0 && b.m_lClosePrice > 0)
      out.push_back(b);
  }
  return out;
}

// The key ranges of the two inputs decide the case, and where they overlap the fresh bars replace
// the stored ones. Both inputs must be ascending, since just their first and last keys are
// checked. On false, out is empty and the caller keeps its stored bars.
bool MergeBars(const StockDay* old, int na, const StockDay* fresh, int nb, std::vector<StockDay>& out) {
  out.clear();
  if (old == nullptr || fresh == nullptr || na <= 0 || nb <= 0) return false;
  const uint32_t a0 = Key(old[0]), a1 = Key(old[na - 1]), b0 = Key(fresh[0]), b1 = Key(fresh[nb - 1]);
  if (b1 < b0) return false;
  out.reserve((size_t)na + (size_t)nb);
  auto add = [&](const StockDay* p, int from, int to) { out.insert(out.end(), p + from, p + to); };
  if (b1 < a0) {
    add(fresh, 0, nb);
    add(old, 0, na);
  } else if (a1 < b0) {
    add(old, 0, na);
    add(fresh, 0, nb);
  } else if (a0 < b0 && b1 < a1) {
    return false;  // inside what is stored: the stored bars stand
  } else if (a0 < b0 && b0 < a1) {
    // Fresh bars reach the stored end or pass it: stored 1 to 10 with fresh 8 to 12 keeps 1 to 7,
    // then adds all the fresh bars.
    int i = 0;
    while (i < na && Key(old[i]) < b0) ++i;
    add(old, 0, i);
    add(fresh, 0, nb);
  } else if (a0 < b1 && b1 < a1) {
    // Fresh bars cover the stored beginning: stored 5 to 10 with fresh 3 to 7 gives the fresh
    // bars, then 8 to 10.
    int i = 0;
    while (i < na && Key(old[i]) <= b1) ++i;
    add(fresh, 0, nb);
    add(old, i, na);
  } else {
    // This branch takes fresh bars that span the whole store or meet it in one end key. Stored
    // bars inside the fresh range are dropped and the fresh block goes in once, at the first of
    // them: stored 1 to 10 with fresh 10 to 12 gives 1 to 9, then 10 to 12.
    bool placed = false;
    for (int i = 0; i < na; ++i) {
      const uint32_t k = Key(old[i]);
      if (k >= b0 && k <= b1) {
        if (!placed) add(fresh, 0, nb);
        placed = true;
      } else {
        if (!placed && k > b1) {
          add(fresh, 0, nb);
          placed = true;
        }
        out.push_back(old[i]);
      }
    }
    if (!placed) add(fresh, 0, nb);
  }
  return !out.empty();
}

uint32_t BarKey(uint32_t ymd, int minutesOfDay, bool minutePeriod) {
  if (!minutePeriod) return ymd;
  const uint32_t year = ymd / 10000, mmdd = ymd % 10000;
  // Minutes of the day become a decimal hhmm, so 630 turns into 1030 and, on 20240315, the key is
  // 3403151030.
  const uint32_t hhmm = (uint32_t)(minutesOfDay / 60) * 100 + (uint32_t)(minutesOfDay % 60);
  return (year - 1990) * 100000000u + mmdd * 10000 + hhmm;
}

// The push is first matched against the bar's period, then the key is stamped, then the bar is
// started or updated, and last the running totals are saved. On a new bar, the prices, volume and
// amount already in bar are overwritten.
int MakeTickBar(StockDay& bar, const TickInput& in, int32_t& lastVolume, int32_t& lastMoney) {
  const bool minute = (in.period >= 1 && in.period <= 5) || (in.period == 9 && in.nMinutes);
  const long hand = in.hand > 0 ? in.hand : 1;
  const long unit = in.priceUnit > 0 ? in.priceUnit : 1;
  const long r = in.barMinutes > 0 ? in.barMinutes : 1;
  // Going through day numbers carries the offset over month and year ends: 20240131 plus 1 gives
  // 20240201.
  const uint32_t tDate = DateOfDays(DaysOf(in.tradingDate) + in.dayOffset);
  const uint32_t key = Key(bar);

  bool same = false;
  // Key 0 and 0x7FFFFFFF count as no bar, so the push starts a new one.
  if (key != 0 && key != 0x7FFFFFFFu) {
    const uint32_t barDate = DateOfKey(key, minute);
    const bool sameDay = barDate % 100 == tDate % 100;
    if (in.period == 9 && in.nMinutes) {
      same = sameDay && in.barSessionPos / r >= in.tickSessionPos / r;
    } else if (minute) {
      const int hhmm = (int)(key % 10000);
      // The key holds the bar's end time. A bar ending 10:35 gives 635 and still takes a push at
      // 635, while one at 640 opens the next bar.
      same = sameDay && (hhmm / 100) * 60 + hhmm % 100 >= in.clockMinutes;
    } else if (in.period == 6) {
      same = sameDay && barDate / 100 % 100 == tDate / 100 % 100;
    } else if (in.period == 7) {
      // A weekday that falls back means a new week: a Friday bar of 20240315 does not take a push
      // from Monday 20240318. The seven-day limit catches a later week whose weekday is higher.
      same = WeekdayOf(tDate) >= WeekdayOf(barDate) && DaysOf(tDate) - DaysOf(barDate) < 7;
    } else if (in.period == 8) {
      same = barDate / 100 % 100 == tDate / 100 % 100;
    } else if (in.period == 9) {
      same = true;
    }
  }
  // An n-minute bar being updated keeps its key. The other periods are stamped again, so a week or
  // month bar carries the date of its latest push.
  if (!(same && in.period == 9 && in.nMinutes)) bar.m_lDate = (int32_t)BarKey(tDate, in.clockMinutes, minute);

  auto dayAmount = [&] { return in.integerAmount ? in.amountInt : Clamp32((double)in.amount * in.amountFactor / unit); };
  auto stepAmount = [&] {
    return in.integerAmount ? in.amountInt - lastMoney
                            : Clamp32(((double)in.amount - lastMoney) * in.amountFactor / unit);
  };
  if (!same) {
    if (!minute) {
      bar.m_lOpenPrice = in.open;
      bar.m_lMaxPrice = in.high;
      bar.m_lMinPrice = in.low;
      bar.m_lClosePrice = in.last;
      bar.m_lTotal = (uint32_t)(in.volume / hand);
      bar.m_lMoney = dayAmount();
    } else {
      // A minute bar opens at the last price, because the record's open, high and low belong to
      // the day. Its volume is the growth since the previous push: 5300 after 5000, with a hand of
      // 100, gives 3.
      bar.m_lOpenPrice = bar.m_lMaxPrice = bar.m_lMinPrice = bar.m_lClosePrice = in.last;
      bar.m_lTotal = (uint32_t)((in.volume - lastVolume) / hand);
      bar.m_lMoney = stepAmount();
    }
  } else {
    bar.m_lClosePrice = in.last;
    // A day bar matches the record's own span, so high, low and totals are overwritten, not
    // accumulated.
    if (in.period == 6) {
      bar.m_lMaxPrice = in.high;
      bar.m_lMinPrice = in.low;
      bar.m_lTotal = (uint32_t)(in.volume / hand);
      bar.m_lMoney = dayAmount();
    } else {
      bar.m_lMaxPrice = std::max(bar.m_lMaxPrice, in.last);
      // A low of zero or less counts as unset, as it would otherwise win every comparison.
      bar.m_lMinPrice = bar.m_lMinPrice > 0 ? std::min(bar.m_lMinPrice, in.last) : in.last;
      if (minute) {
        // Without a previous total the difference would be the whole day's volume, so nothing is
        // added on that push.
        if (lastVolume > 0) bar.m_lTotal += (uint32_t)((in.volume - lastVolume) / hand);
        if (in.integerAmount)
          bar.m_lMoney = in.amountInt - lastMoney;
        else if (lastMoney > 0)
          bar.m_lMoney += Clamp32(((double)in.amount - lastMoney) * in.amountFactor / unit);
      }
    }
  }
  // The totals are saved after the bar is worked out, since the differences above need the
  // previous push's values.
  lastVolume = in.volume;
  lastMoney = in.integerAmount ? in.amountInt : Clamp32(in.amount);
  bar.m_lNationalDebtRatio = in.holding * 10;
  return same ? 0 : 1;
}

}  // namespace kline
