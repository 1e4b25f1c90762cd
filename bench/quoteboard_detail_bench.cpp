// The detail tables: a 0x0601 answer of 50,000 ticks folded into price levels against
// std::sort of the same prices (goal at most 2 x); and one pushed quote (0x0A01) appending
// one tick to a tick table holding 50,000 ticks against the same table holding 500 (goal
// within 1.2 x: the ticks off the page shown cost a push nothing).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "kr/ui_internal.h"
#include "market_fixture.h"
#include "net/CommDispatch.h"
#include "ratio_reporter.h"
#include "tables/quote/table_delivery.h"
#include "tables/columns/jwTableColume.h"
#include "tables/detail/GridTrendDetail.h"
#include "tables/detail/SpreadBook.h"
#include "tables/quote/QuoteTableServices.h"
#include "private_home.h"

namespace {

using kr::quote::detail::StockTick;

constexpr int kTicks = 50000;
constexpr int kSmallTicks = 500;
constexpr unsigned kToday = 20261217;
constexpr int kPrevClose = 10000;
// Pushes timed on one fill of the table before it is filled again, so that the small table
// stays small.
constexpr int kPushesPerFill = 256;

std::vector<StockTick> Answer(int n = kTicks) {
  std::vector<StockTick> ticks((size_t)n);
  uint32_t total = 0;
  uint32_t seed = 12345;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    auto& t = ticks[(size_t)i];
    t.nTime = (int16_t)(i * 238 / n);
    t.lPrice = 10000 + (int32_t)((seed >> 16) % 400) - 200;
    total += 100 + (seed >> 24);
    t.lVolume = total;
    t.lBuyPrice = t.lPrice - 1;
    t.lSellPrice = t.lPrice + 1;
  }
  return ticks;
}

double g_stdSort = 0;

void BM_StdSortPrices(benchmark::State& state) {
  const auto ticks = Answer();
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<int32_t> prices;
    prices.reserve(ticks.size());
    for (const auto& t : ticks) prices.push_back(t.lPrice);
    std::sort(prices.begin(), prices.end(), [](int32_t a, int32_t b) { return a > b; });
    benchmark::DoNotOptimize(prices.data());
    ++count;
  }
  g_stdSort = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
}

void BM_FoldIntoLevels(benchmark::State& state) {
  const auto ticks = Answer();
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    kr::quote::detail::SpreadBook book;
    book.AddTicks(ticks.data(), (int)ticks.size(), false, 240);
    benchmark::DoNotOptimize(book.levels.data());
    ++count;
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
  if (g_stdSort > 0) state.counters["vs_std_sort"] = each / g_stdSort;
}

// ---- one pushed tick into the tick table ---------------------------------------------------

// The page frame the table's request leaves through; it has no page stocks.
class Host : public CKqBaseMainFrame {
 public:
  int GetEveryStockData(CArray<StockUserInfo*, StockUserInfo*>&, int, CArray<char*, char*>*,
                        CArray<short, short>*) override {
    return 0;
  }
};

using quotetest::Deliver;

CodeInfo StockCode() {
  CodeInfo c{};
  c.m_marketType = 0x1101;
  std::memcpy(c.m_code, "600000", 6);
  return c;
}

void Setup() {
  static bool done = [] {
    GetZetPublicData()->Init();
    jwTableColumnBase::CreateMapList();
    sysbench_test::AddMarket(0x1100, kToday,
                             {{0x1100, "指数", 1000, {{570, 690}, {780, 900}}, 2},
                              {0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                             {{0x1100, "1A0001", "综合指数", 3000000}, {0x1101, "600000", "浦发", kPrevClose}});
    return true;
  }();
  (void)done;
}

// A tick table of one stock as the detail window makes it, its ticks filled from an answer,
// and the pushed quote that appends one tick (its total raised for each push).
struct TickTable {
  CFrameWnd* frame = nullptr;
  CGridTrendDetail* table = nullptr;
  Host host;
  std::vector<char> answer;
  std::vector<char> push;
  uint32_t total = 0;
  uint32_t filledTotal = 0;

  explicit TickTable(int ticks) {
    Setup();
    TableServices().activeHostFrame = [this](CKqGridTable*) -> CKqBaseMainFrame* { return &host; };
    TableServices().sendCompData = [](int, CArray<char*, char*>& requests, CArray<short, short>&,
                                      QuoteTableServices::StockList&, int) {
      for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
      return 1;
    };
    frame = new CFrameWnd;
    frame->Create(nullptr, "detail", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 27 + 30 * 20 + 2));
    table = new CGridTrendDetail;
    table->m_bAutoDelete = 0;
    table->Create(CRect(0, 0, 800, 27 + 30 * 20 + 2), frame, 0);
    PageViewInfo page;
    page.m_nPageType = 0x61;
    page.m_nMarket = 0x1101;
    std::memcpy(page.m_szCode, "600000", 6);
    table->SetPageInfo(&page);
    DealInitDataParam setup;
    setup.dwFlags = TABLE_SETUP_COLUMNS;
    setup.nRows = 1;
    setup.nCols = 1;
    setup.nFixedRows = 1;
    setup.nFixedCols = 1;
    table->SetupTable(&setup);
    table->RequestData(0, 0, 0, 0);

    const CodeInfo code = StockCode();
    const std::vector<StockTick> in = Answer(ticks);
    answer.assign(20, '\0');
    const uint16_t type = 0x0601;
    const uint32_t key = table->GetAskKey();
    const int32_t count = ticks;
    std::memcpy(answer.data(), &type, 2);
    answer[2] = (char)table->GetLastRequestIndex();
    std::memcpy(answer.data() + 4, &key, 4);
    std::memcpy(answer.data() + 8, &code, 8);
    std::memcpy(answer.data() + 16, &count, 4);
    const char* body = reinterpret_cast<const char*>(in.data());
    answer.insert(answer.end(), body, body + sizeof(StockTick) * in.size());
    filledTotal = in.back().lVolume;

    // The quote: code, other data (minute at 8), then the stock part: price at 12, total
    // at 16, best bid at 24, best ask at 64.
    push.assign(20 + 32 + 112, '\0');
    const uint16_t pushType = 0x0A01;
    const int32_t one = 1;
    std::memcpy(push.data(), &pushType, 2);
    std::memcpy(push.data() + 16, &one, 4);
    char* r = push.data() + 20;
    std::memcpy(r, &code, 8);
    const uint16_t minute = 239;
    std::memcpy(r + 8, &minute, 2);
    const int32_t price = 10020, bid = 10010, ask = 10020;
    std::memcpy(r + 32 + 12, &price, 4);
    std::memcpy(r + 32 + 24, &bid, 4);
    std::memcpy(r + 32 + 64, &ask, 4);
    Fill();
  }
  ~TickTable() {
    table->DestroyWindow();
    delete table;
    frame->DestroyWindow();
    kr::ui::PumpPending();
    ResetTableServices();
  }
  void Fill() {
    Deliver(*table, answer);
    total = filledTotal;
    kr::ui::PumpPending();
  }
  void Push() {
    total += 300;
    std::memcpy(push.data() + 20 + 32 + 16, &total, 4);
    Deliver(*table, push);
  }
};

void RunPush(benchmark::State& state, int ticks) {
  TickTable t(ticks);
  int pushes = 0;
  for (auto _ : state) {
    if (pushes == kPushesPerFill) {
      state.PauseTiming();
      t.Fill();
      pushes = 0;
      state.ResumeTiming();
    }
    t.Push();
    ++pushes;
  }
  if (t.table->GetTickCount() <= ticks / 2) state.SkipWithError("the pushes appended no ticks");
}

void BM_PushTick500(benchmark::State& state) { RunPush(state, kSmallTicks); }
void BM_PushTick50000(benchmark::State& state) { RunPush(state, kTicks); }

}  // namespace

BENCHMARK(BM_StdSortPrices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FoldIntoLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushTick500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushTick50000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // Settings files go to a private folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_detail_bench");
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("the fold of 50,000 ticks into price levels against std::sort of their prices",
                      "BM_FoldIntoLevels", "BM_StdSortPrices", 2.0);
  reporter.PrintRatio("one pushed tick into a tick table of 50,000 ticks against one of 500", "BM_PushTick50000",
                      "BM_PushTick500", 1.2);
  benchmark::Shutdown();
  CStockManager::FreeStock();
  return 0;
}
