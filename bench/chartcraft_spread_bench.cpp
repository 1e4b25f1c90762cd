// Two panels beside a chart against what their work rests on, in the same run: a full paint
// of a drawn list of 5,000 items scrolled halfway against one of 50 that fills the same
// window (only the cells on screen may cost), and the day's answer of 10,000 ticks taken by
// the price-volume distribution and painted against summing the same ticks by price into a
// std::map.
#include <benchmark/benchmark.h>

#include <evalcore/expression.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "DrawList.h"
#include "DrawSpread.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "chart_raster.h"
#include "market_fixture.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

constexpr int kColumns = 5;
constexpr int kRowsShown = 10;
constexpr int kWidth = 400;
constexpr int kTicks = 10000;

CKqBaseMainFrame* g_frame = nullptr;
CKqView* g_view = nullptr;
const StockUserInfo* g_stock = nullptr;
COLORREF g_text = RGB(220, 220, 220);

void MakeMarket() {
  sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                           {{0x1101, "600000", "浦发银行", 10000}});
  const CodeInfo code{0x1101, {'6', '0', '0', '0', '0', '0'}};
  g_stock = CStockManager::GetStockUserInfo(&code, 0);
  g_frame = new CKqBaseMainFrame;
  g_view = new CKqView;
  g_view->SetMainWnd(g_frame);
}

// ---- the drawn list ---------------------------------------------------------------------

void PaintList(benchmark::State& state, int items) {
  FontProperty* font = GetZetPublicData()->GetFontEntry(2003);
  CDrawList list(CRect(0, 0, kWidth, 100), kColumns, 0, font, &g_text, CDrawList::kTextRowHeight);
  CStringArray texts;
  for (int i = 0; i < items; ++i) {
    CString t;
    t.Format("%04d 菜单项", i);
    texts.Add(t);
  }
  list.AddString(texts, nullptr);
  list.SetCurSel(items / 2, nullptr);
  // The window shows ten rows; the long list is scrolled to its middle.
  const int height = CDrawList::kGridTop + kRowsShown * list.GetRowHeight();
  const int top = items > kColumns * kRowsShown ? (list.GetRect().Height() - height) / 2 : 0;
  CRect clip(0, top, kWidth, top + height);
  BenchRaster raster(kWidth, list.GetRect().Height() + 20);
  for (auto _ : state) list.Draw(raster.dc(), clip);
  state.counters["rows"] = list.Rows();
}

void BM_DrawnList5000ScrolledHalfway(benchmark::State& state) { PaintList(state, 5000); }
void BM_DrawnList50(benchmark::State& state) { PaintList(state, kColumns * kRowsShown); }

// ---- the price-volume distribution --------------------------------------------------------

// A day of trades wandering about 10.00 in steps of 0.01, each at the bid or the ask or
// between them, the total rising.
std::vector<StockTick> Day() {
  std::vector<StockTick> ticks((size_t)kTicks);
  int32_t price = 10000;
  uint32_t total = 0, seed = 12345;
  for (int i = 0; i < kTicks; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int step = (int)((seed >> 16) % 3) - 1;
    price = std::clamp(price + 10 * step, 9500, 10500);
    total += 100 * (1 + (seed >> 20) % 20);
    StockTick& t = ticks[(size_t)i];
    t.m_nTime = (uint16_t)(i / 42);
    t.m_lNewPrice = price;
    t.m_lCurrent = total;
    const int side = (int)((seed >> 8) % 3);
    t.m_lBuyPrice = side == 0 ? price : price - 10;
    t.m_lSellPrice = side == 1 ? price : price + 10;
    t.m_nCount = (uint32_t)i;
  }
  return ticks;
}

std::string DayAnswer(const std::vector<StockTick>& ticks, uint32_t key) {
  std::string a(16, '\0');
  const uint16_t type = 0x0601;
  std::memcpy(a.data(), &type, 2);
  a[2] = (char)GetPacketIndex(0);
  std::memcpy(a.data() + 4, &key, 4);
  std::memcpy(a.data() + 8, &g_stock->m_stockCode, 8);
  const int32_t n = (int32_t)ticks.size();
  a.append(reinterpret_cast<const char*>(&n), 4);
  a.append(reinterpret_cast<const char*>(ticks.data()), ticks.size() * sizeof(StockTick));
  return a;
}

void SpreadDay(benchmark::State& state, bool paint) {
  // No parent view: the chart fills its own background, the view's gradient is not its work.
  CDrawSpread spread(CRect(0, 0, 0, 0), CRect(60, 30, 30, 40));
  spread.SetObjectStyle(CDrawSpread::kShortHeader);
  spread.SetStockInfo(g_stock, 1, g_view);
  spread.MoveTo(CRect(0, 0, 260, 480), g_view);
  const std::string answer = DayAnswer(Day(), spread.GetAskKey());
  BenchRaster raster(260, 480);
  CRect clip(0, 0, 260, 480);
  Arrived rec;
  rec.data = answer.data();
  rec.total = (DWORD)answer.size();
  for (auto _ : state) {
    spread.OnUpdateData(&rec, g_view);
    if (paint) spread.Draw(raster.dc(), clip);
  }
  state.counters["bins"] = (double)spread.GetBins().size();
}

void BM_SpreadTakesTheDayAndPaints(benchmark::State& state) { SpreadDay(state, true); }
void BM_SpreadTakesTheDay(benchmark::State& state) { SpreadDay(state, false); }

void BM_SumTicksIntoAMapByPrice(benchmark::State& state) {
  const std::vector<StockTick> ticks = Day();
  for (auto _ : state) {
    std::map<int32_t, std::pair<int64_t, int64_t>> bins;
    uint32_t last = 0;
    for (const StockTick& t : ticks) {
      const int64_t v = (int64_t)t.m_lCurrent - last;
      last = t.m_lCurrent;
      if (v <= 0) continue;
      auto& bin = bins[t.m_lNewPrice];
      (t.m_lNewPrice == t.m_lBuyPrice ? bin.first : bin.second) += v;
    }
    benchmark::DoNotOptimize(bins);
  }
}

BENCHMARK(BM_DrawnList5000ScrolledHalfway)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawnList50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpreadTakesTheDayAndPaints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpreadTakesTheDay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SumTicksIntoAMapByPrice)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Settings files go to a private folder, never into a real client's.
  krbench::PrivateHome home("chartcraft_spread_bench");
  if (!home.ok()) return 1;
  GetZetPublicData()->Init();
  MakeMarket();
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("a full paint of a drawn list, 5,000 items scrolled halfway against 50",
                      "BM_DrawnList5000ScrolledHalfway", "BM_DrawnList50", 1.5);
  reporter.PrintRatio("a 10,000-tick day into the price distribution and a paint, against a map by price",
                      "BM_SpreadTakesTheDayAndPaints", "BM_SumTicksIntoAMapByPrice", 3);
  reporter.PrintInfo("of which the answer alone, against the map", "BM_SpreadTakesTheDay", "BM_SumTicksIntoAMapByPrice");
  benchmark::Shutdown();
  delete g_view;
  delete g_frame;
  CStockManager::FreeStock();
  return 0;
}
