// The price levels: folding ticks and pushed quotes, and the split of each trade into
// active buying and selling.
#include "tables/detail/SpreadBook.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kr::quote::detail {

namespace {
// A level's sums are 32-bit like the records shown; a day's volumes past that (a damaged
// answer, or sums no market trades) stay at the nearest end instead of wrapping round.
void AddTo(int32_t& sum, int64_t v) { sum = (int32_t)std::clamp<int64_t>((int64_t)sum + v, INT32_MIN, INT32_MAX); }
}  // namespace

// Each step halves the range in descending order, so a level priced above the target sends the
// search to the higher indexes. With levels 30, 20 and 10, price 15 moves lo past 20 and then hi
// below 10, which ends with lo = 2, the slot before 10. An empty book gives false and index 0.
bool SpreadBook::Find(int32_t price, int* pIndex) const {
  int lo = 0, hi = (int)levels.size() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (levels[(size_t)mid].lPrice == price) {
      if (pIndex) *pIndex = mid;
      return true;
    }
    if (levels[(size_t)mid].lPrice > price)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (pIndex) *pIndex = lo;
  return false;
}

void SpreadBook::Clear() {
  levels.clear();
  lastTick = StockTick{};
  realTimeVolume = 0;
}

int64_t SpreadBook::VolumeSum() const {
  int64_t sum = 0;
  for (const SpreadLevel& l : levels) sum += l.lVolume;
  return sum;
}

double SpreadBook::ShareOf(const SpreadLevel& level) const {
  const int64_t sum = VolumeSum();
  return sum == 0 ? -1.0 : level.lVolume * 100.0 / (double)sum;
}

// The trade's volume is the rise over lastTick, so callers whose ticks carry their own volumes
// zero lastTick.lVolume first. The nearer quote decides the side: volumes 500 then 800, price
// 1002, buy 1001 and sell 1002 give ask 0 and bid 1, so 300 goes to lBuyVolume.
void SpreadBook::ClassifyTick(SpreadLevel& level, const StockTick& t) {
  int64_t v = (int64_t)t.lVolume - (int64_t)lastTick.lVolume;
  if (v < 0) v = 0;
  const int64_t ask = std::llabs((int64_t)t.lPrice - t.lSellPrice);
  const int64_t bid = std::llabs((int64_t)t.lPrice - t.lBuyPrice);
  if (ask == bid) {
    // Midway: half each; an odd share is counted in neither.
    AddTo(level.lSellVolume, v / 2);
    AddTo(level.lBuyVolume, v / 2);
  } else if (bid > ask) {
    AddTo(level.lBuyVolume, v);
  } else {
    AddTo(level.lSellVolume, v);
  }
  // This must follow the split, which measures against the previous tick.
  lastTick = t;
  realTimeVolume = t.lVolume;
}

// Folds onto the levels already held without clearing them. Cumulative volumes 100 and 250 add 100
// and 150.
void SpreadBook::AddTicks(const StockTick* ticks, int n, bool ownVolumes, int closingMinute) {
  prevTotal = 0;
  if (ticks == nullptr || n <= 0) return;
  lastTick = StockTick{};
  for (int i = 0; i < n; ++i) {
    const StockTick& t = ticks[i];
    // A tick without a price leaves both baselines alone, so in a cumulative run its volume falls
    // to the next priced tick.
    if (t.lPrice == 0) continue;
    // With both baselines at 0, the differences below equal the tick's own volume.
    if (ownVolumes) {
      lastTick.lVolume = 0;
      prevTotal = 0;
    }
    // An unchanged volume means no new trade, except that from closingMinute on a changed price
    // still gets its level, with 0 added.
    const bool fold =
        t.lVolume != lastTick.lVolume || (t.nTime >= closingMinute && t.lPrice != lastTick.lPrice);
    if (!fold) continue;
    int at = 0;
    const int32_t added = (int32_t)(t.lVolume - (uint32_t)prevTotal);
    if (Find(t.lPrice, &at)) {
      AddTo(levels[(size_t)at].lVolume, added);
      ClassifyTick(levels[(size_t)at], t);
    } else {
      SpreadLevel level;
      level.lPrice = t.lPrice;
      level.lVolume = added;
      ClassifyTick(level, t);
      levels.insert(levels.begin() + at, level);
    }
    totalVolume = (int32_t)t.lVolume;
    prevTotal = (int32_t)t.lVolume;
  }
}

void SpreadBook::AddPushedTicks(const StockTick* ticks, int n) {
  for (int i = 0; i < n && ticks; ++i) {
    const StockTick& t = ticks[i];
    if (t.lPrice == 0 || t.lVolume == 0) continue;
    lastTick.lVolume = 0;
    int at = 0;
    if (!Find(t.lPrice, &at)) {
      SpreadLevel level;
      level.lPrice = t.lPrice;
      levels.insert(levels.begin() + at, level);
    }
    AddTo(levels[(size_t)at].lVolume, (int32_t)t.lVolume);
    ClassifyTick(levels[(size_t)at], t);
    AddTo(totalVolume, (int32_t)t.lVolume);
  }
}

// Two baselines are at work: prevTotal gives the level's growth, realTimeVolume the part to split.
// With noSplit the second stays untouched.
int SpreadBook::AddRealTime(int32_t price, uint32_t total, int32_t bestBuy, int32_t bestSell, bool noSplit) {
  int at = 0;
  const int32_t added = (int32_t)(total - (uint32_t)prevTotal);
  const bool found = Find(price, &at);
  // Returning before any counter moves leaves the book exactly as it was.
  if (!found && added < 1) return -1;
  if (!found) {
    SpreadLevel level;
    level.lPrice = price;
    levels.insert(levels.begin() + at, level);
  }
  // The reference is taken after the insert, which may move the vector's storage.
  SpreadLevel& level = levels[(size_t)at];
  AddTo(level.lVolume, added);
  if (!noSplit) {
    const int32_t v = (int32_t)(total - realTimeVolume);
    const int64_t ask = std::llabs((int64_t)price - bestSell);
    const int64_t bid = std::llabs((int64_t)price - bestBuy);
    if (ask == bid) {
      // Midway: the odd share goes to active buying.
      AddTo(level.lSellVolume, v / 2);
      // Subtracting the truncated half keeps the sum whole: 7 splits into 3 sold and 4 bought.
      AddTo(level.lBuyVolume, v - v / 2);
    } else if (bid > ask) {
      AddTo(level.lBuyVolume, v);
    } else {
      AddTo(level.lSellVolume, v);
    }
    realTimeVolume = total;
  }
  prevTotal = (int32_t)total;
  totalVolume = (int32_t)total;
  return found ? 0 : 1;
}

BarScale SpreadBarScale(const std::vector<SpreadLevel>& levels) {
  BarScale s;
  if (levels.empty()) return s;
  int64_t maxS = levels[0].lSellVolume, minS = maxS, maxB = levels[0].lBuyVolume, minB = maxB;
  for (const SpreadLevel& l : levels) {
    maxS = std::max<int64_t>(maxS, l.lSellVolume);
    minS = std::min<int64_t>(minS, l.lSellVolume);
    maxB = std::max<int64_t>(maxB, l.lBuyVolume);
    minB = std::min<int64_t>(minB, l.lBuyVolume);
  }
  if (maxS == 0 && minS == 0 && maxB == 0 && minB == 0) return s;
  // A positive minimum drops to 0 so that the scale starts at zero.
  minS = std::min<int64_t>(minS, 0);
  minB = std::min<int64_t>(minB, 0);
  s.empty = false;
  s.top = maxS;
  s.bottom = minS;
  if (maxS == minS && maxB == minB && maxB > maxS) s.top = maxB;
  // The wider range wins and a tie keeps the sell side: sales up to 300 and purchases up to 500
  // give a top of 500.
  if (maxS - minS < maxB - minB) {
    s.top = maxB;
    s.bottom = minB;
  }
  return s;
}

}  // namespace kr::quote::detail
