// The price levels of the price distribution: every trade of the day folded into the level
// of its price, with the part bought actively (near the best sell price) and sold actively
// (near the best buy price). The levels stay in descending price order whatever order the
// table shows them in, so each fold finds its level by a binary search.
#pragma once

#include <cstdint>
#include <vector>

#include "tables/detail/DetailRecords.h"

namespace kr::quote::detail {

struct SpreadLevel {
  int32_t lPrice = 0;
  int32_t lVolume = 0;
  int32_t lSellVolume = 0;  // "内 盘"
  int32_t lBuyVolume = 0;   // "外 盘"
};

class SpreadBook {
 public:
  // Binary search of the descending levels: true and the index when found, else false and
  // the index a new level of the price goes to.
  bool Find(int32_t price, int* pIndex) const;
  // A run of ticks of a 0x0601 answer: cumulative volumes, or each trade's own when
  // ownVolumes (Hong Kong and foreign futures answer so). closingMinute: the stock type's last
  // minute index, 240 when unknown.
  void AddTicks(const StockTick* ticks, int n, bool ownVolumes, int closingMinute);
  // A pushed block: each tick's own volume goes to its level.
  void AddPushedTicks(const StockTick* ticks, int n);
  // A pushed quote: 1 when a level was added, 0 when an existing level took it, -1 when it
  // changed nothing (a new price whose total did not grow). noSplit: an index, whose volume
  // is not split into active buying and selling.
  int AddRealTime(int32_t price, uint32_t total, int32_t bestBuy, int32_t bestSell, bool noSplit);
  void Clear();

  // The share of a level in the sum of all levels' volumes, -1 when the sum is 0.
  double ShareOf(const SpreadLevel& level) const;
  int64_t VolumeSum() const;

  std::vector<SpreadLevel> levels;
  int32_t prevTotal = 0;
  int32_t totalVolume = 0;
  uint32_t realTimeVolume = 0;
  StockTick lastTick{};

 private:
  void ClassifyTick(SpreadLevel& level, const StockTick& t);
};

// The shared bar scale of the two bar columns: the larger of the sell and buy ranges over
// all levels, each minimum raised to 0; both 0 when no volume was classified at all.
struct BarScale {
  int64_t top = 0;
  int64_t bottom = 0;
  bool empty = true;
};
BarScale SpreadBarScale(const std::vector<SpreadLevel>& levels);

}  // namespace kr::quote::detail
