// The one-stock detail tables' answer readers on any bytes cut at any length: ticks, bars,
// order-book snapshots, index minutes and a pushed tick block are counted only whole
// inside the bytes received, then taken as the tables take them: ticks folded and classed
// into price levels, bars merged into one date-ordered store.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "tables/detail/DetailRecords.h"
#include "tables/detail/GridTechDetail.h"
#include "tables/detail/GridTrendDetail.h"
#include "tables/detail/SpreadBook.h"

namespace {

using namespace kr::quote::detail;

template <class T>
std::vector<T> Records(const char* p, int at, int n, const char* end) {
  if (n < 0 || (n > 0 && at + (long)n * (long)sizeof(T) > end - p)) std::abort();
  std::vector<T> out((size_t)n);
  if (n > 0) std::memcpy(out.data(), p + at, sizeof(T) * (size_t)n);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: how much of the answer was received (a fraction of it); byte 1: the market
  // (bits 0-2) and where a pushed tick block starts (bits 3-7).
  const size_t body = size - 2;
  const size_t received = body * data[0] / 255;
  std::vector<char> answer(data + 2, data + 2 + received);
  const char* p = answer.data();
  const char* end = p + received;
  const int n = (int)received;
  static const short kMarkets[] = {0x1101, 0x1100, 0x2101, 0x2301, (short)0x8101, 0x5101, 0x4801, 0x3101};
  const short market = kMarkets[data[1] & 7];

  const std::vector<StockTick> ticks = Records<StockTick>(p, 20, TickAnswerCount(p, n), end);
  std::vector<StockTick> folded;
  long lastTotal = 0;
  FoldTickAnswer(ticks.data(), (int)ticks.size(), market, 100, 239, folded, lastTotal);
  if (folded.size() > ticks.size()) std::abort();
  SpreadBook book;
  book.AddTicks(ticks.data(), (int)ticks.size(), (data[1] & 1) != 0, 240);
  for (size_t i = 1; i < book.levels.size(); ++i)
    if (book.levels[i - 1].lPrice <= book.levels[i].lPrice) std::abort();
  (void)SpreadBarScale(book.levels);

  const std::vector<StockDay> bars = Records<StockDay>(p, 24, DayAnswerCount(p, n), end);
  const std::vector<StockDay> merged = MergeBars(bars, bars.data(), (int)bars.size());
  for (size_t i = 1; i < merged.size(); ++i)
    if ((uint32_t)merged[i - 1].m_lDate >= (uint32_t)merged[i].m_lDate) std::abort();

  (void)Records<BookSnapshot>(p, 28, BookAnswerCount(p, n), end);
  (void)Records<IndexMinute>(p, 20, IndexMinuteCount(p, n), end);
  const int blockAt = 20 + 8 * (data[1] >> 3);
  const int pushed = TickBlockCount(p, n, blockAt);
  const std::vector<StockTick> block = Records<StockTick>(p, blockAt + 12, pushed, end);
  book.AddPushedTicks(block.data(), (int)block.size());
  return 0;
}
