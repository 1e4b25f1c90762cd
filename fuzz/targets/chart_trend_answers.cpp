// The trend page's answers as its data side reads them: the points of a minute, day, tick
// or index trend and the force and open-interest values, read only within the answer, then
// derived into series of a size the input chooses, and the answer's first points replayed
// as real-time pushes, pushes on the tick chart and pushed trades.
#include <afx.h>

#include <cstring>
#include <vector>

#include "../../chart/pages/trend/CutStockTrend_data.h"
#include "../../chart/tests/pages/trend/trend_answer_bytes.h"
#include "fuzz_support.h"

using trendtest::Held;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Byte 0: the reader (low 3 bits) and the rules (bits 3-7); byte 1: the market category
  // and kind; the rest is the answer, in a buffer of its own size.
  const uint8_t mode = data[0];
  const short market = (short)((data[1] & 0xF0) << 8 | (data[1] & 0x0F) << 4 | 1);
  std::vector<char> answer(data + 2, data + size);
  const int length = (int)answer.size();
  std::vector<trenddata::Point> points;
  switch (mode & 7) {
    case 0: points = trenddata::MinutePoints(answer.data(), length); break;
    case 1: points = trenddata::DayPoints(answer.data(), length); break;
    case 2: points = trenddata::TickPoints(answer.data(), length); break;
    case 3: points = trenddata::IndexPoints(answer.data(), length); break;
    default: {
      std::vector<int32_t> buy, sell, values;
      const int n = trenddata::ForcePairs(answer.data(), length, buy, sell);
      trenddata::HoldingValues(answer.data(), length, values);
      std::vector<int32_t> into((size_t)(n > 0 ? n : 1));
      trenddata::FillRepeating(into.data(), buy, (int)into.size());
      return 0;
    }
  }
  const int positions = 1 + (int)(mode >> 3) * 31;
  Held h(positions);
  trenddata::Rules r;
  r.market = market;
  r.simpleMean = (mode & 0x08) != 0;
  r.openRule = (mode & 0x10) != 0;
  r.indexAverage = (mode & 0x20) != 0;
  r.fallbackAverage = (mode & 0x40) != 0;
  r.storeTime = (mode & 7) == 2;
  r.open = trenddata::At32(answer.data(), length, 44);
  r.fallback = trenddata::At32(answer.data(), length, 40);
  r.prevClose = trenddata::At32(answer.data(), length, 20);
  r.dailyVolume = (uint32_t)trenddata::At32(answer.data(), length, 24);
  r.ratioPoints = positions;
  trenddata::Series s = h.View();
  trenddata::Running run;
  const int from = points.empty() ? 0 : (int)((uint32_t)points[0].time % (uint32_t)positions);
  const int valid = from + trenddata::Derive(r, points.data(), (int)points.size(), s, from, run);
  int v = valid, tick = valid;
  for (size_t i = 0; i < points.size() && i < 64; ++i) {
    trenddata::MinutePush push;
    push.position = (int)(points[i].volume % 400) - 20;
    push.price = points[i].price;
    push.total = points[i].volume;
    push.holding = points[i].time;
    push.indexOffset = (int16_t)points[i].time;
    push.indexAverage = (points[i].time & 1) != 0;
    trenddata::ApplyMinutePush(r, push, s, v, run);
    trenddata::ApplyTickChartPush(r, points[i].time, points[i].price, points[i].volume, s, tick, run);
    trenddata::ApplyPushedTick(r, (int)(points[i].volume % 400) - 20, points[i].price, points[i].volume, s, v, run);
  }
  return 0;
}
