/*
 * Answers a chart's finance tables with price limits, trading averages and extremes, and a history
 * of reports computed from a few fields of the instrument. Every answer copies the request's head
 * and finds its instrument in the same way; an unknown one gets the bare table. The history first
 * lists the report dates with their age and share of the year, then turns each into a row of
 * figures. The same instrument and day therefore give the same history.
 */
#include "server/FinanceAnswers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace qsim {

namespace {

constexpr size_t kHead = 16;

// The answer is grown to its full size at once, so a method may return early and still send the
// whole table.
Writer AnswerOf(const Reader& r, size_t size) {
  Writer w(size);
  w.raw(0, r.data(), std::min(kHead, r.size()));
  w.grow(size);
  return w;
}

int FindAt(const Market& market, const Reader& r, size_t at) {
  // The type word and the six code characters take 8 bytes; a request that ends before them names
  // no instrument.
  if (r.size() < at + 8) return -1;
  std::string code = r.text(at + 2, 6);
  while (!code.empty() && code.back() == ' ') code.pop_back();
  return market.Find(r.u16(at), code);
}

int InstrumentAsked(const Market& market, const Reader& r) {
  const int i = FindAt(market, r, 20);
  return i >= 0 ? i : FindAt(market, r, 8);
}

// Fewer than n days are averaged over those there are, and none give 0. Adding a half before the
// cut rounds to the nearest: closes of 10 and 11 give 11.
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
    // A low of 0 stands for not set yet, so days without a low are passed over and cannot pull the
    // result down to 0.
    if (days[k].low > 0 && (low == 0 || days[k].low < low)) low = days[k].low;
  }
  return {high, low};
}

// The figures of one report: the latest year-end is the stock's own earnings over its
// capital, every year back a tenth smaller; a report before the year's end holds its share
// (flow) of the year's flows.
std::array<float, 40> Figures(const Instrument& in, int yearsBack, double flow) {
  // Money is in thousands of yuan and shares in single shares. Earnings of 0.5 and a capital of
  // 10000 give 1e8 shares, and for the latest full year a profit of 50000, revenue of about 370370
  // and assets of about 592593. Earnings of 0 are replaced by 0.1 so that the rows are not blank.
  std::array<float, 40> f{};
  const double scale = std::pow(1.1, -yearsBack);
  const double shares = in.capital * 1e4;  // shares
  // Thousands of yuan from here on.
  const double profit = (in.earnings != 0 ? in.earnings : 0.1) * shares / 1000.0 * scale * flow;
  // A loss still gets positive revenue, since only the size of the profit is used.
  const double revenue = std::abs(profit) / (0.18 * 0.75) * 1.0;
  // Assets are a balance, not a flow: dividing by flow undoes the part-year share, so the
  // half-year and year-end rows of one year agree.
  const double assets = revenue / flow * 1.6;
  f[3] = in.capital;
  f[4] = in.capital * 0.3f;
  f[9] = in.circulating;
  f[1] = (float)(revenue * 0.12);
  f[12] = (float)assets;
  f[13] = (float)(assets * 0.4);
  f[14] = (float)(assets * 0.35);
  f[15] = (float)(assets * 0.05);
  f[16] = (float)(assets * 0.1);
  f[17] = (float)(assets * 0.3);
  f[18] = (float)(assets * 0.2);
  f[19] = (float)(assets * 0.15);
  // This is what remains of the assets after the two parts above, half of them.
  f[21] = (float)(assets - f[17] - f[18]);
  f[22] = (float)revenue;
  f[23] = (float)(revenue * 0.25);
  f[25] = (float)(revenue * 0.2);
  f[26] = (float)(revenue * 0.02);
  f[30] = (float)(profit / 0.75);
  f[31] = (float)profit;
  f[32] = (float)profit;
  f[33] = (float)(profit * 0.4);
  // Per-share figures go from thousands back to yuan; in the example f[35] is 50000 x 1000 / 1e8 =
  // 0.5, the earnings again. Without capital they stay 0 instead of dividing by zero.
  if (shares > 0) {
    f[20] = (float)(f[19] * 1000.0 / shares);
    f[34] = (float)(f[33] * 1000.0 / shares);
    f[35] = (float)(profit * 1000.0 / shares);
    f[36] = (float)(f[21] * 1000.0 / shares);
    f[37] = f[35];
  }
  // Both ratios are percentages, each left at 0 when its divisor is.
  if (f[12] != 0) f[38] = f[21] / f[12] * 100;
  if (f[21] != 0) f[39] = f[32] / f[21] * 100;
  return f;
}

}  // namespace

Bytes FinanceHistory(const Market& market, const Reader& r) {
  Writer w = AnswerOf(r, 20);
  const int i = InstrumentAsked(market, r);
  size_t n = 0;
  if (i >= 0 && !market.Instruments()[(size_t)i].index) {
    const Instrument& in = market.Instruments()[(size_t)i];
    const int32_t today = market.Today(), year = today / 10000, md = today % 10000;
    struct Report {
      int32_t date;
      int yearsBack;
      double flow;
    };
    std::vector<Report> reports;
    // In 2024 this runs from 2018 to 2023 with yearsBack from 5 down to 0, two reports a year and
    // twelve in all. The pushes keep the dates ascending.
    for (int y = year - kFinanceYears; y < year; ++y) {
      reports.push_back({y * 10000 + 630, year - 1 - y, 0.5});
      reports.push_back({y * 10000 + 1231, year - 1 - y, 1.0});
    }
    // This year's reports as they come out: the first quarter by the end of April, the half
    // year by the end of August.
    if (md > 430) reports.push_back({year * 10000 + 331, 0, 0.25});
    // Strictly later than the last day of August, so the half-year report first shows on 1
    // September.
    if (md > 831) reports.push_back({year * 10000 + 630, 0, 0.5});
    for (const Report& rep : reports) {
      const size_t at = 20 + 160 * n++;
      w.i32(at, rep.date);
      const std::array<float, 40> f = Figures(in, rep.yearsBack, rep.flow);
      // Figure 0 is never written: its place in the record holds the date.
      for (int k = 1; k <= 39; ++k) w.f32(at + 4 * (size_t)k, f[(size_t)k]);
      w.grow(at + 160);
    }
  }
  w.i16(16, (int16_t)n);
  return w.take();
}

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
  // Only completed minutes count, so second 119 still gives 1.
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
