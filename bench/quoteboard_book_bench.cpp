// The order book beside a chart: one pushed trade (0x0A01) into the panel's grid holding
// 5,000 live rows (at its cap, so the oldest row goes) against the same grid holding 50
// (goal within 1.2 x: the rows kept cost a push nothing).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstring>
#include <vector>

#include "CutRBottom.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "kr/ui_internal.h"
#include "market_fixture.h"
#include "net/CommDispatch.h"
#include "pages/right/DefBuySellOrder.h"
#include "private_home.h"
#include "ratio_reporter.h"
#include "tables/quote/table_delivery.h"
#include "tables/columns/jwTableColume.h"
#include "tables/right/GridBuySellOrder.h"

namespace {

constexpr unsigned kToday = 20261217;
constexpr int kPrevClose = 10000;
constexpr int kBigBook = CGridBuySellOrder::kMaxRows;
constexpr int kSmallBook = 50;
// Pushes timed on one fill before the small book is filled again, so that it stays near its
// size; the big one stays at its cap by itself.
constexpr int kPushesPerFill = 32;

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
    sysbench_test::AddMarket(0x1100, kToday, {{0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                             {{0x1101, "600000", "浦发", kPrevClose}});
    return true;
  }();
  (void)done;
}

template <class T>
void Put(std::vector<char>& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// The panel beside a chart with its grid, the answer that fills it with `rows` trades and
// the push of one more trade (its time and volume moved on for each push).
struct Book {
  CFrameWnd* frame = nullptr;
  CDefBuySellOrder* panel = nullptr;
  CGridBuySellOrder* grid = nullptr;
  std::vector<char> answer, push;
  uint32_t volume = 0;

  explicit Book(int rows) {
    Setup();
    frame = new CFrameWnd;
    frame->Create(nullptr, "book", WS_POPUP | WS_VISIBLE, CRect(0, 0, 260, 600));
    panel = new CDefBuySellOrder;
    panel->Create(frame, 40031);
    panel->MoveWindow(0, 0, 260, 600);
    const CodeInfo code = StockCode();
    auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&code, 0));
    panel->SetData(stock);
    grid = panel->GetBookGrid();
    RightTabMsgData ask;
    int index = 9;
    short length = 0;
    ask.m_nTab = 40031;
    ask.m_pRectOrIndex = &index;
    ask.m_pLength = &length;
    ask.m_pStock = stock;
    delete[] reinterpret_cast<char*>(panel->SendMessage(g_zet_parent_msg, 0, (LPARAM)&ask));

    answer.assign(28 + 96 * (size_t)rows, '\0');
    Put<uint16_t>(answer, 0, 0x0602);
    answer[2] = (char)index;
    Put<uint32_t>(answer, 4, grid->GetAskKey());
    Put(answer, 8, code);
    Put<int32_t>(answer, 24, rows);
    uint32_t total = 0;
    for (int i = 0; i < rows; ++i) {
      const size_t at = 28 + 96 * (size_t)i;
      total += 100 * (1 + i % 7);
      Put<int16_t>(answer, at, (int16_t)(i * 238 / rows));
      Put<int16_t>(answer, at + 2, 100);
      Put<uint32_t>(answer, at + 4, total);
      Put<int32_t>(answer, at + 8, 10000 + i % 20);
      for (int k = 0; k < 5; ++k) {
        Put<int32_t>(answer, at + 16 + 8 * k, 10000 - 10 * k);
        Put<uint32_t>(answer, at + 20 + 8 * k, 100u * (k + 1));
        Put<int32_t>(answer, at + 56 + 8 * k, 10010 + 10 * k);
        Put<uint32_t>(answer, at + 60 + 8 * k, 200u * (k + 1));
      }
    }
    // The pushed quote: code, minute at 8, the trade's volume at 12, then the stock part:
    // price at 44, the levels from 56 and 96.
    push.assign(20 + 32 + 112, '\0');
    Put<uint16_t>(push, 0, 0x0A01);
    Put<int32_t>(push, 16, 1);
    Put(push, 20, code);
    Put<uint16_t>(push, 20 + 8, 239);
    Put<int32_t>(push, 20 + 44, 10020);
    for (int k = 0; k < 5; ++k) {
      Put<int32_t>(push, 20 + 56 + 8 * k, 10010 - 10 * k);
      Put<uint32_t>(push, 20 + 60 + 8 * k, 500);
      Put<int32_t>(push, 20 + 96 + 8 * k, 10020 + 10 * k);
      Put<uint32_t>(push, 20 + 100 + 8 * k, 700);
    }
    Fill();
  }
  ~Book() {
    panel->DestroyGrid();
    panel->DestroyWindow();
    delete panel;
    frame->DestroyWindow();
    kr::ui::PumpPending();
  }
  void Fill() {
    Deliver(*grid, answer);
    kr::ui::PumpPending();
  }
  void Push() {
    volume = volume % 900 + 100;  // a new trade each time: its volume differs from the last
    Put<uint32_t>(push, 20 + 12, volume);
    Deliver(*grid, push);
  }
};

void RunPush(benchmark::State& state, int rows) {
  Book b(rows);
  int pushes = 0;
  for (auto _ : state) {
    if (rows < kBigBook && pushes == kPushesPerFill) {
      state.PauseTiming();
      b.Fill();
      pushes = 0;
      state.ResumeTiming();
    }
    b.Push();
    ++pushes;
  }
  if (b.grid->DataRows() <= rows - 1 || b.grid->DataRows() > std::max(rows, kSmallBook + kPushesPerFill))
    state.SkipWithError("the pushes did not add rows as they should");
}

void BM_PushIntoBook50(benchmark::State& state) { RunPush(state, kSmallBook); }
void BM_PushIntoBook5000(benchmark::State& state) { RunPush(state, kBigBook); }

}  // namespace

BENCHMARK(BM_PushIntoBook50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PushIntoBook5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // Settings files go to a private folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_book_bench");
  if (!home.ok()) return 1;
  krbench::InitializeInterleaved(&argc, &argv, 5);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("one pushed trade into an order book of 5,000 live rows against one of 50",
                      "BM_PushIntoBook5000", "BM_PushIntoBook50", 1.2);
  benchmark::Shutdown();
  CStockManager::FreeStock();
  return 0;
}
