#include "server/FinanceAnswers.h"

#include <algorithm>
#include <string>

namespace qsim {

namespace {

constexpr size_t kHead = 16;

Writer AnswerOf(const Reader& r, size_t size) {
  Writer w(size);
  w.raw(0, r.data(), std::min(kHead, r.size()));
  w.grow(size);
  return w;
}

int FindAt(const Market& market, const Reader& r, size_t at) {
  if (r.size() < at + 8) return -1;
  std::string code = r.text(at + 2, 6);
  while (!code.empty() && code.back() == ' ') code.pop_back();
  return market.Find(r.u16(at), code);
}

int InstrumentAsked(const Market& market, const Reader& r) {
  const int i = FindAt(market, r, 20);
  return i >= 0 ? i : FindAt(market, r, 8);
}

int32_t AverageClose(const std::vector<Bar>& days, size_t n) {
  const size_t from = days.size() > n ? days.size() - n : 0;
  if (from >= days.size()) return 0;
  double sum = 0;
  for (size_t k = from; k < days.size(); ++k) sum += days[k].close;
  return (int32_t)(sum / (double)(days.size() - from) + 0.5);
}

std::pair<int32_t, int32_t> HighLow(const std::vector<Bar>& days, size_t n) {
  const size_t from = days.size() > n ? days.size() - n : 0;
  int32_t high = 0, low = 0;
  for (size_t k = from; k < days.size(); ++k) {
    high = std::max(high, days[k].high);
    if (days[k].low > 0 && (low == 0 || days[k].low < low)) low = days[k].low;
  }
  return {high, low};
}

}  // namespace

Bytes LimitPrices(const Market& market, const Reader& r) {
  Writer w = AnswerOf(r, 36);
  const int i = InstrumentAsked(market, r);
  if (i >= 0) {
    const Instrument& in = market.Instruments()[(size_t)i];
    w.f32(28, (float)in.limitUp).f32(32, (float)in.limitDown);
  }
  return w.take();
}

Bytes TradingSummary(const Market& market, const Reader& r) {
  Writer w = AnswerOf(r, 68);
  const int i = InstrumentAsked(market, r);
  if (i < 0) return w.take();
  const Instrument& in = market.Instruments()[(size_t)i];
  const std::vector<Bar> days = market.DayBars((size_t)i);
  const int second = market.SessionSecond();
  const auto month = HighLow(days, kMonthDays), year = HighLow(days, kYearDays);
  w.i32(16, second > 0 ? second / 60 : 0)
      .u32(20, in.quote.volume)
      .f32(24, (float)in.quote.amount)
      .i32(28, in.quote.last)
      .i32(32, (int32_t)in.tickSerial)
      .i32(36, AverageClose(days, 10))
      .i32(40, AverageClose(days, 20))
      .i32(44, AverageClose(days, 50))
      .i32(48, month.first)
      .i32(52, month.second)
      .i32(56, year.first)
      .i32(60, year.second);
  return w.take();
}

}  // namespace qsim
