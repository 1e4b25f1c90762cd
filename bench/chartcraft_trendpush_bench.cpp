// A real-time push (0x0A01) into the trend page: ten days side by side (nine older days and
// today, two overlaid instruments) against the same push into a one-day page with the same
// overlays. The push moves the last minute of the page and of each overlay and hands the
// figures the series from the previous last position, so its cost must not follow the
// length of the axis (goal: the ten-day push within 1.2 times the one-day one).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../chart/tests/pages/trend/trend_answer_bytes.h"
#include "../common/tests/market_fixture.h"
#include "CutStockTrend.h"
#include "DrawTStockTrend.h"
#include "KqAnswer.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "chart_bench.h"
#include "ratio_reporter.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr uint32_t kToday = 20250106;
constexpr int kTodayMinutes = 120;

class BenchFrame : public CKqBaseMainFrame {};

struct BenchView : krbench::ChartBenchView {
  BenchView() : ChartBenchView("TrendPushBench", kWidth, kHeight) {}
};

using trendtest::Deliver;
using trendtest::Head;
using trendtest::Put;

// A minute trend of n walking minutes (769 for the page, 770 for an overlay).
std::vector<char> Minutes(uint16_t type, uint32_t key, const StockUserInfo& s, int n) {
  std::vector<char> b = Head(type, 0, key, s.m_stockCode, 156 + 8 * (size_t)n);
  Put<int16_t>(b, 16, (int16_t)n);
  Put<int32_t>(b, 44, s.m_prevClose);
  uint32_t total = 0;
  for (int i = 0; i < n; ++i) {
    total += 1000 + (uint32_t)(i * 37 % 900);
    Put<int32_t>(b, 156 + 8 * (size_t)i, s.m_prevClose + (i % 11) * 10 - 50);
    Put<uint32_t>(b, 160 + 8 * (size_t)i, total);
  }
  return b;
}

// The real-time push of the three instruments at today's last minute.
std::vector<char> Push(const std::vector<const StockUserInfo*>& stocks, int32_t step) {
  std::vector<char> b(20 + (32 + 112) * stocks.size(), 0);
  Put<uint16_t>(b, 0, 0x0A01);
  Put<int32_t>(b, 16, (int32_t)stocks.size());
  for (size_t k = 0; k < stocks.size(); ++k) {
    const size_t r = 20 + (32 + 112) * k;
    std::memcpy(b.data() + r, &stocks[k]->m_stockCode, 8);
    Put<uint16_t>(b, r + 8, (uint16_t)(kTodayMinutes - 1));
    const int32_t price = stocks[k]->m_prevClose + step % 40;
    Put<int32_t>(b, r + 36, stocks[k]->m_prevClose + 200);
    Put<int32_t>(b, r + 40, stocks[k]->m_prevClose - 200);
    Put<int32_t>(b, r + 44, price);
    Put<uint32_t>(b, r + 48, 10000000u + (uint32_t)step * 100u);
  }
  return b;
}

struct Page {
  BenchFrame frame;
  BenchView view;
  std::unique_ptr<CCutStockTrend> page;
  std::vector<const StockUserInfo*> stocks;

  explicit Page(int days) {
    view.SetMainWnd(&frame);
    for (const char* code : {"600000", "600001", "600002"})
      stocks.push_back(CStockManager::GetStockUserInfo(code, 0x1101, 1, 0));
    page = std::make_unique<CCutStockTrend>(CRect(0, 0, kWidth, kHeight), &view, stocks[0], 0x3000);
    page->AddObjToView(&view, 1);
    page->MoveTo(CRect(0, 0, kWidth, kHeight), &view);
    std::vector<char> today = Minutes(769, page->GetAskKey(), *stocks[0], kTodayMinutes);
    Deliver(*page, today, &view);
    for (size_t k = 1; k < stocks.size(); ++k)
      if (CDrawTStockTrendAdd* overlay = page->AddStockTu(stocks[k], &view)) {
        std::vector<char> own = Minutes(770, overlay->GetAskKey(), *stocks[k], kTodayMinutes);
        Deliver(*page, own, &view);
      }
    if (days <= 1) return;
    // The older days, as their answers arrive after a request for them.
    page->AddStyle(CCutStockTrend::kMultiDay);
    page->m_nExtraDays = days - 1;
    const uint8_t index = GetPacketIndex(1);
    page->IssueIndex(index);
    const int w = page->DayWidth();
    for (int d = 1; d < days; ++d) {
      std::vector<char> b = Head(772, index, page->GetAskKey(), stocks[0]->m_stockCode, 140 + 20 * (size_t)w);
      Put<int32_t>(b, 16, (int32_t)(20241200 + d));
      Put<int32_t>(b, 20, stocks[0]->m_prevClose);
      Put<int32_t>(b, 24, stocks[0]->m_prevClose);
      Put<int16_t>(b, 136, (int16_t)w);
      for (int i = 0; i < w; ++i) {
        Put<int32_t>(b, 140 + 20 * (size_t)i, stocks[0]->m_prevClose + (i % 13) * 10);
        Put<uint32_t>(b, 144 + 20 * (size_t)i, 1000u * (uint32_t)(i + 1));
      }
      Deliver(*page, b, &view);
    }
  }
};

// One push after another into a page of that many days.
void PushInto(benchmark::State& state, int days) {
  Page p(days);
  int32_t step = 0;
  for (auto _ : state) {
    std::vector<char> push = Push(p.stocks, ++step);
    Deliver(*p.page, push, &p.view);
  }
  state.counters["positions"] = p.page->m_nPoints;
}

void BM_PushOneDay(benchmark::State& state) { PushInto(state, 1); }
BENCHMARK(BM_PushOneDay);

void BM_PushTenDays(benchmark::State& state) { PushInto(state, 10); }
BENCHMARK(BM_PushTenDays);

}  // namespace

int main(int argc, char** argv) {
  krbench::ChartBenchHome home("chartcraft_trendpush_bench");
  if (!home.ok()) return 1;
  if (sysbench_test::AddMarket(0x1100, kToday, {{0x1101, "A", 1000}},
                               {{0x1101, "600000", "\xC6\xD6\xB7\xA2", 10000},
                                {0x1101, "600001", "\xBA\xAA\xCF\xC4", 20000},
                                {0x1101, "600002", "\xB9\xA4\xC9\xCC", 5000}}) == nullptr)
    return 1;
  {
    // A run that pushed into nothing would measure nothing: say what the pages hold.
    Page one(1), ten(10);
    std::printf("one day: %d positions, %d valid, %d overlays; ten days: %d positions, %d valid, %d overlays\n",
                one.page->m_nPoints, one.page->m_nValid, one.page->GetAddStockCount(), ten.page->m_nPoints,
                ten.page->m_nValid, ten.page->GetAddStockCount());
  }
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("push into ten days", "BM_PushTenDays", "BM_PushOneDay", 1.2);
  benchmark::Shutdown();
  return 0;
}
