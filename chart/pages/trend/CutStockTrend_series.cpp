// The rules that turn a trend answer's points into the page's series, and the live
// extension by pushed quotes and ticks. Nothing here knows a window.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "CutStockTrend_data.h"
#include "PublicData.h"

namespace trenddata {

namespace {

// Cuts the fraction toward zero, so callers add 0.5 or floor first when they want rounding. NaN,
// the one value unequal to itself, gives 0. The limits are tested before the cast because
// converting a double outside the int32 range is undefined behaviour.
int32_t Saturate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return (int32_t)-2147483647 - 1;
  return (int32_t)v;
}

// Copied byte by byte, since a record may start at an unaligned address. The value is signed: a
// two-byte count above 32767 comes out negative, and Fitting then makes it 0.
int16_t Le16(const char* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

int32_t Le32(const char* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// How many records of a size fit after an offset, at most the claimed count.
int Fitting(int length, int offset, int size, int claimed) {
  // The claimed count is capped by the bytes that are there. With length 180, offset 156 and size
  // 8, a claim of 240 gives (180 - 156) / 8 = 3. A record cut off at the end is dropped.
  if (claimed <= 0 || length < offset) return 0;
  return std::min(claimed, (length - offset) / size);
}

// Reads records of a four-byte price followed by a four-byte volume. countAt and countBytes place
// the count, first the first record; the guard below covers just the count field, and Fitting
// bounds the records.
std::vector<Point> EightBytePoints(const char* answer, int length, int countAt, int countBytes, int first) {
  std::vector<Point> out;
  if (answer == nullptr || length < countAt + countBytes) return out;
  const int claimed = countBytes == 2 ? Le16(answer + countAt) : Le32(answer + countAt);
  const int n = Fitting(length, first, 8, claimed);
  out.resize((size_t)n);
  for (int i = 0; i < n; ++i) {
    out[(size_t)i].price = Le32(answer + first + 8 * i);
    out[(size_t)i].volume = (uint32_t)Le32(answer + first + 8 * i + 4);
  }
  return out;
}

// Adding 0.5 before Saturate cuts the fraction rounds halves up: amount 1005 over volume 10 is
// 100.5 and gives 101. Forex, or a run with no volume yet, has nothing to divide by and takes the
// fallback.
int32_t WeightedAverage(const Rules& r, const Running& run) {
  if (run.volume > 0 && !IsForex(r.market)) return Saturate(run.amount / run.volume + 0.5);
  return OrPrevClose(r.fallback, r.prevClose);
}

// Position k repeats k - 1 with no volume; the ratio follows the running total.
void RepeatPrevious(const Rules& r, Series& s, int k, const Running& run, bool zeroRule) {
  // Position 0 has no predecessor, so it is seeded from the previous close. Any later k reads k -
  // 1, which means gaps have to be filled in ascending order.
  if (k <= 0) {
    s.price[0] = DrawFenShiData{};
    s.price[0].m_lNewPrice = r.prevClose;
    if (s.volume) s.volume[0] = 0;
    if (s.average) s.average[0] = r.prevClose;
    if (s.ratio) s.ratio[0] = VolumeRatio(r, run.volume, 0);
    return;
  }
  s.price[k] = s.price[k - 1];
  if (s.volume) s.volume[k] = 0;
  if (s.average) s.average[k] = s.average[k - 1];
  for (int32_t* force : {s.buy, s.sell}) {
    if (force == nullptr) continue;
    // A force still 0 before the gap takes the value before it, so that the gap repeats
    // the last force there was.
    if (zeroRule && force[k - 1] == 0 && k > 1) force[k - 1] = force[k - 2];
    force[k] = force[k - 1];
  }
  if (s.holding) s.holding[k] = s.holding[k - 1];
  if (s.ratio) s.ratio[k] = VolumeRatio(r, run.volume, k);
}

}  // namespace

CString DayTitle(int32_t d) {
  const int y = d / 10000, m = d / 100 % 100, day = d % 100;
  // Checked before t is built, because CTime takes only years from 1970 to 3000. 20240315 splits
  // into 2024, 3 and 15; a number out of range gives an empty title.
  if (y < 1971 || y > 3000 || m < 1 || m > 12 || day < 1 || day > 31) return CString();
  // CTime works in local time; noon stays clear of clock changes around midnight that could shift
  // the weekday.
  const CTime t(y, m, day, 12, 0, 0);
  CString text;
  text.Format("%04d/%02d/%02d %s", y, m, day, (LPCSTR)CPublicData::ConvertChinaOfWeek(t.GetDayOfWeek()));
  return text;
}

// Hundred times the volume so far against an even share of dailyVolume, rounded down. With
// ratioPoints 241, dailyVolume 120000, total 5000 and i = 9: 240 * 5000 * 100 / (10 * 120000) =
// 100, exactly the even pace.
int32_t VolumeRatio(const Rules& r, double total, int i) {
  if (r.dailyVolume == 0 || i < 0) return 0;
  const double v = (double)(r.ratioPoints - 1) * total * 100.0 / ((double)(i + 1) * (double)r.dailyVolume);
  return Saturate(std::floor(v));
}

// Writes up to count points starting at position from and returns how many were written, 0 when
// the input is unusable. run is not reset here; under simpleMean its amount must start at 0, as
// the divisor counts this call's points alone.
int Derive(const Rules& r, const Point* points, int count, Series& s, int from, Running& run) {
  if (s.price == nullptr || points == nullptr || count <= 0 || from < 0 || from >= s.points) return 0;
  const int n = std::min(count, s.points - from);
  const bool forex = IsForex(r.market), hk = Category(r.market) == 0x2000;
  const bool stock = Category(r.market) == 0x1000;
  bool seenVolume = false;
  for (int i = 0; i < n; ++i) {
    const int pos = from + i;
    const Point& p = points[i];
    double vol = 0;
    if (forex) {
      vol = p.volume;
    } else if (hk) {
      vol = p.volume;
      // These points carry their own volume, so it is added to the running total. Forex above
      // leaves the running total alone.
      run.volume += vol;
    } else if ((double)p.volume > run.volume) {
      // Here a point carries the total so far, and its own volume is the rise. Totals 100, 250,
      // 240, 300 give 100, 150, 0, 50: a total that falls back adds nothing and does not lower
      // run.volume.
      vol = (double)p.volume - run.volume;
      run.volume = p.volume;
    }
    DrawFenShiData& d = s.price[pos];
    if (p.price > 0) {
      d = DrawFenShiData{};
      d.m_lNewPrice = p.price;
      // seenVolume is raised further down, after this test, so the first point that trades still
      // shows the opening price and the ones after it show their own.
      if (r.openRule && stock && !seenVolume && r.open > 0) d.m_lNewPrice = r.open;
    } else if (i > 0) {
      // A point without a price repeats the whole previous entry; storeTime then overwrites the
      // copied time with the point's own.
      d = s.price[pos - 1];
    } else {
      d = DrawFenShiData{};
      d.m_lNewPrice = OrPrevClose(r.fallback, r.prevClose);
    }
    if (r.storeTime) d.m_lExtra = (uint32_t)p.time;
    if (vol > 0) seenVolume = true;
    const int32_t price = d.m_lNewPrice;
    // run.amount has two meanings: a sum of prices under simpleMean, otherwise price times volume.
    // Each average below has to divide by the matching quantity, points or volume.
    if (r.simpleMean) run.amount += price;
    else if (vol > 0) run.amount += (double)price * vol;
    if (s.volume) s.volume[pos] = Saturate(vol);
    if (s.average) {
      int32_t avg;
      // The offset counts ten-thousandths of the previous close: offset 50 on a close of 3000
      // gives 1.005 * 3000 = 3015.
      if (r.indexAverage) avg = Saturate(std::floor(((double)p.offset / 10000.0 + 1.0) * r.prevClose + 0.5));
      else if (r.fallbackAverage) avg = OrPrevClose(r.fallback, r.prevClose);
      else if (r.simpleMean) avg = Saturate(run.amount / (i + 1));
      else if (r.openRule && stock && run.volume <= 0 && price > 0) avg = price;
      else avg = WeightedAverage(r, run);
      s.average[pos] = avg;
    }
    if (s.ratio) s.ratio[pos] = VolumeRatio(r, run.volume, i);
  }
  return n;
}

std::vector<Point> MinutePoints(const char* answer, int length) { return EightBytePoints(answer, length, 16, 2, 156); }

std::vector<Point> IndexPoints(const char* answer, int length) { return EightBytePoints(answer, length, 96, 2, 100); }

// The two-byte count sits at 136 and the 20-byte records start at 140. Each gives price, volume
// and a float offset; its last eight bytes are not read.
std::vector<Point> DayPoints(const char* answer, int length) {
  std::vector<Point> out;
  if (answer == nullptr || length < 140) return out;
  const int n = Fitting(length, 140, 20, Le16(answer + 136));
  out.resize((size_t)n);
  for (int i = 0; i < n; ++i) {
    const char* p = answer + 140 + 20 * i;
    out[(size_t)i].price = Le32(p);
    out[(size_t)i].volume = (uint32_t)Le32(p + 4);
    std::memcpy(&out[(size_t)i].offset, p + 8, 4);
    // Derive multiplies this into the average, where NaN would end as 0 and infinity at an int32
    // limit. With offset 0 the average is the previous close.
    if (!std::isfinite(out[(size_t)i].offset)) out[(size_t)i].offset = 0;
  }
  return out;
}

// Records are 24 bytes, of which time, price and volume are the first twelve. The count takes four
// bytes here, so it can pass 32767.
std::vector<Point> TickPoints(const char* answer, int length) {
  std::vector<Point> out;
  if (answer == nullptr || length < 156) return out;
  const int n = Fitting(length, 156, 24, Le32(answer + 152));
  out.resize((size_t)n);
  for (int i = 0; i < n; ++i) {
    const char* p = answer + 156 + 24 * i;
    out[(size_t)i].time = Le32(p);
    out[(size_t)i].price = Le32(p + 4);
    out[(size_t)i].volume = (uint32_t)Le32(p + 8);
  }
  return out;
}

// Buy and sell values alternate in eight-byte pairs, so both lists end with the same length. They
// are cleared first, and an answer too short leaves them empty.
int ForcePairs(const char* answer, int length, std::vector<int32_t>& buy, std::vector<int32_t>& sell) {
  buy.clear();
  sell.clear();
  if (answer == nullptr || length < 20) return 0;
  const int n = Fitting(length, 20, 8, Le16(answer + 16));
  for (int i = 0; i < n; ++i) {
    buy.push_back(Le32(answer + 20 + 8 * i));
    sell.push_back(Le32(answer + 24 + 8 * i));
  }
  return n;
}

int HoldingValues(const char* answer, int length, std::vector<int32_t>& values) {
  values.clear();
  if (answer == nullptr || length < 20) return 0;
  const int n = Fitting(length, 20, 4, Le16(answer + 16));
  for (int i = 0; i < n; ++i) values.push_back(Le32(answer + 20 + 4 * i));
  return n;
}

// An offset outside the answer reads as 0, which a caller cannot tell from a stored 0.
int32_t At32(const char* answer, int length, int offset) {
  if (answer == nullptr || offset < 0 || length < offset + 4) return 0;
  return Le32(answer + offset);
}

// A 0 means no new value: 5, 0, 0, 7 becomes 5, 5, 5, 7, while zeros at the start stay 0.
// Positions past the end of values are left as they were.
void FillRepeating(int32_t* series, const std::vector<int32_t>& values, int count) {
  if (series == nullptr) return;
  const int n = std::min(count, (int)values.size());
  for (int i = 0; i < n; ++i) series[i] = values[(size_t)i] == 0 && i > 0 ? series[i - 1] : values[(size_t)i];
}

// Returns the number of valid positions before the push, or -1 when the push is ignored. A
// position already covered changes the last valid one; a later position extends the series.
int ApplyMinutePush(const Rules& r, const MinutePush& push, Series& s, int& valid, Running& run) {
  const int p = push.position;
  // At least one valid position is required, so the repeats below have a predecessor. A price of 0
  // drops the push, but a negative one passes: its total still counts and the last price stays.
  if (s.price == nullptr || p < 0 || p >= s.points || push.price == 0 || valid <= 0) return -1;
  const bool forex = IsForex(r.market);
  const int old = valid;
  int q;
  if (p < valid) {
    q = valid - 1;
    // Kept because simpleMean swaps the old price for the new one in the sum: 300 with a last
    // price of 100 becomes 303 when the price moves to 103.
    const int32_t before = s.price[q].m_lNewPrice;
    if (push.price > 0) s.price[q].m_lNewPrice = push.price;
    double added = 0;
    if (!forex && (double)push.total > run.volume) {
      added = (double)push.total - run.volume;
      run.volume = push.total;
      if (s.volume) s.volume[q] = Saturate((double)s.volume[q] + added);
    }
    if (r.simpleMean) run.amount += (double)s.price[q].m_lNewPrice - before;
    else run.amount += (double)s.price[q].m_lNewPrice * added;
  } else {
    // With valid 5 and p 8, positions 5, 6 and 7 repeat position 4, then 8 is written and valid
    // becomes 9.
    for (int k = valid; k < p; ++k) RepeatPrevious(r, s, k, run, true);
    q = p;
    if (push.price > 0) {
      s.price[q] = DrawFenShiData{};
      s.price[q].m_lNewPrice = push.price;
    } else {
      s.price[q] = s.price[q - 1];
    }
    double vol = 0;
    if (forex) {
      // Forex has no running total here; a new position counts as 1, and later pushes to it leave
      // that unchanged.
      vol = 1;
    } else if ((double)push.total > run.volume) {
      vol = (double)push.total - run.volume;
      run.volume = push.total;
    }
    if (s.volume) s.volume[q] = Saturate(vol);
    if (s.buy && q > 0) s.buy[q] = s.buy[q - 1];
    if (s.sell && q > 0) s.sell[q] = s.sell[q - 1];
    if (r.simpleMean) run.amount += s.price[q].m_lNewPrice;
    else run.amount += (double)s.price[q].m_lNewPrice * vol;
    // Set before the averages, since the simple mean divides by valid.
    valid = p + 1;
  }
  if (s.average) {
    if (push.indexAverage) s.average[q] = Saturate(std::floor(((double)push.indexOffset / 10000.0 + 1.0) * r.prevClose + 0.5));
    else if (r.simpleMean) s.average[q] = Saturate(run.amount / valid);
    else s.average[q] = run.volume > 0 && !forex ? Saturate(run.amount / run.volume + 0.5) : r.prevClose;
  }
  if (s.ratio) s.ratio[q] = VolumeRatio(r, run.volume, q);
  if (s.holding && Category(r.market) == 0x4000)
    s.holding[q] = push.holding != 0 ? push.holding : (q > 0 ? s.holding[q - 1] : 0);
  return old;
}

// Appends one position per accepted push. The total must exceed run.volume, so a repeated or late
// push returns -1 and changes nothing. The returned index is also the former valid count.
int ApplyTickChartPush(const Rules& r, int32_t time, int32_t price, uint32_t total, Series& s, int& valid,
                       Running& run) {
  if (s.price == nullptr || (double)total <= run.volume || valid < 0 || valid >= s.points) return -1;
  const bool forex = IsForex(r.market);
  const int k = valid;
  const double vol = forex ? 0 : (double)total - run.volume;
  // Must follow the line for vol, which needs the old total.
  run.volume = total;
  if (price > 0 || k == 0) {
    s.price[k] = DrawFenShiData{};
    s.price[k].m_lNewPrice = price > 0 ? price : OrPrevClose(r.fallback, r.prevClose);
  } else {
    s.price[k] = s.price[k - 1];
  }
  s.price[k].m_lExtra = (uint32_t)time;
  const int32_t at = s.price[k].m_lNewPrice;
  if (r.simpleMean) run.amount += at;
  else run.amount += (double)at * vol;
  if (run.amount < 0) run.amount = 0;
  if (s.volume) s.volume[k] = Saturate(vol);
  if (s.average) {
    if (forex) s.average[k] = r.prevClose;
    else if (r.simpleMean) s.average[k] = Saturate(run.amount / (k + 1));
    else s.average[k] = run.volume > 0 ? Saturate(run.amount / run.volume + 0.5) : r.prevClose;
  }
  if (s.ratio) s.ratio[k] = VolumeRatio(r, run.volume, k);
  valid = k + 1;
  return k;
}

// Like ApplyMinutePush, but valid may be 0: the gap loop then seeds position 0 from the previous
// close. A tick without a price is refused on a covered position, yet still opens a new one.
int ApplyPushedTick(const Rules& r, int position, int32_t price, uint32_t volume, Series& s, int& valid,
                    Running& run) {
  const int p = position;
  if (s.price == nullptr || p < 0 || p >= s.points) return -1;
  // What the tick adds: simple-mean instruments carry the day's total, the others the
  // trade's own volume.
  auto take = [&](double& added) {
    // With run.volume at 1000 and volume 1200, simpleMean adds 200 and moves the total to 1200;
    // otherwise 1200 is added and the total becomes 2200.
    added = 0;
    if (r.simpleMean) {
      if (volume > 0 && (double)volume > run.volume) {
        added = (double)volume - run.volume;
        run.volume = volume;
      }
    } else {
      added = volume;
      run.volume += added;
    }
  };
  const int old = valid;
  if (p < valid) {
    // Returns before take runs, so a refused tick leaves the running totals untouched.
    if (price <= 0) return -1;
    const int q = valid - 1;
    const int32_t before = s.price[q].m_lNewPrice;
    s.price[q].m_lNewPrice = price;
    double added;
    take(added);
    if (s.volume) s.volume[q] = Saturate((double)s.volume[q] + added);
    if (r.simpleMean) run.amount += (double)price - before;
    else run.amount += (double)price * added;
    if (s.average) {
      if (r.simpleMean) s.average[q] = Saturate(run.amount / ((q % 1380) + 1));
      else if (run.volume > 0) s.average[q] = Saturate(run.amount / run.volume + 0.5);
      else s.average[q] = q > 0 ? s.average[q - 1] : r.prevClose;
    }
    if (s.ratio) s.ratio[q] = VolumeRatio(r, run.volume, q);
    return old;
  }
  for (int k = valid; k < p; ++k) RepeatPrevious(r, s, k, run, false);
  if (price > 0) {
    s.price[p] = DrawFenShiData{};
    s.price[p].m_lNewPrice = price;
    double added;
    take(added);
    if (s.volume) s.volume[p] = Saturate(added);
    if (r.simpleMean) run.amount += price;
    else run.amount += (double)price * added;
  } else {
    // Without a price the position repeats its predecessor and take is not called, so the tick's
    // volume is not counted.
    if (p > 0) s.price[p] = s.price[p - 1];
    else {
      s.price[p] = DrawFenShiData{};
      s.price[p].m_lNewPrice = r.prevClose;
    }
    if (s.volume) s.volume[p] = 0;
  }
  if (s.buy && p > 0) s.buy[p] = s.buy[p - 1];
  if (s.sell && p > 0) s.sell[p] = s.sell[p - 1];
  if (s.average) {
    if (r.simpleMean) s.average[p] = Saturate(run.amount / (p + 1));
    else s.average[p] = run.volume > 0 ? Saturate(run.amount / run.volume + 0.5) : r.prevClose;
  }
  if (s.ratio) s.ratio[p] = VolumeRatio(r, run.volume, p);
  valid = p + 1;
  return old;
}

}  // namespace trenddata
