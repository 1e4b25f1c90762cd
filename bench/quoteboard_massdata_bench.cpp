// The big-order panel: a 0x0901 answer of 2,000 big trades filtered and listed by the
// panel's table (a row each, its cells, the pages, the sort by time) against walking the
// same records with the work every listed trade needs anyway: the class filter, the stock
// look-up and the four cell texts (goal: at most 3 x).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "CutRBottom.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "kr/ui_internal.h"
#include "market_fixture.h"
#include "private_home.h"
#include "ratio_reporter.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/table_delivery.h"
#include "tables/right/DefMassData.h"
#include "tables/right/GridMassData.h"
#include "tables/right/MassDataRecords.h"

namespace {

constexpr unsigned kToday = 20261217;
constexpr int kTrades = 2000;
constexpr int kStocks = 40;

namespace right = kr::quote::right;

// The index becomes the five digits after a leading 6: 7 gives "600007". Setup registers the same
// pattern, so indices from 0 to kStocks - 1 name stocks the manager can look up.
CodeInfo StockCode(int i) {
  CodeInfo c{};
  c.m_marketType = 0x1101;
  char text[8];
  std::snprintf(text, sizeof text, "6%05d", i);
  std::memcpy(c.m_code, text, sizeof c.m_code);
  return c;
}

void Setup() {
  // The static's initializer runs once per process, so the market is not added again when the
  // second benchmark builds its own Panel.
  static bool done = [] {
    GetZetPublicData()->Init();
    jwTableColumnBase::CreateMapList();
    // Static storage keeps the code texts valid after the initializer returns.
    static char codes[kStocks][8];
    std::vector<sysbench_test::Instrument> stocks;
    for (int i = 0; i < kStocks; ++i) {
      std::snprintf(codes[i], sizeof codes[i], "6%05d", i);
      stocks.push_back({0x1101, codes[i], "浦发", 10000});
    }
    sysbench_test::AddMarket(0x1100, kToday, {{0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 2}}, stocks);
    return true;
  }();
  (void)done;
}

// Copies the raw bytes of v, so the offset need not be aligned. The template argument fixes the
// width written: Put<int32_t> writes four bytes. There is no bounds check; the buffer must already
// be large enough.
template <class T>
void Put(std::vector<char>& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

struct Panel {
  CFrameWnd* frame = nullptr;
  CDefMassData* panel = nullptr;
  CGridMassData* grid = nullptr;
  std::vector<char> answer;

  Panel() {
    Setup();
    frame = new CFrameWnd;
    frame->Create(nullptr, "mass", WS_POPUP | WS_VISIBLE, CRect(0, 0, 260, 600));
    panel = new CDefMassData;
    panel->Create(frame, 40033);
    panel->MoveWindow(0, 0, 260, 600);
    const CodeInfo code = StockCode(0);
    auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&code, 0));
    panel->SetData(stock);
    grid = panel->GetMassGrid();
    // The request must go out before the answer is built, because the answer repeats the grid's
    // ask key. The pointers to locals in it are good only during the call, which SendMessage's
    // synchronous return allows.
    RightTabMsgData ask;
    int index = 9;
    short length = 0;
    ask.m_nTab = 40033;
    ask.m_pRectOrIndex = &index;
    ask.m_pLength = &length;
    ask.m_pStock = stock;
    // The reply is a heap array that the caller owns. Its content is not needed, so it is freed at
    // once.
    delete[] reinterpret_cast<char*>(panel->SendMessage(g_zet_parent_msg, 0, (LPARAM)&ask));
    // Sized for the header and all 2,000 records and zero-filled, so bytes not written below are
    // zero.
    answer.assign(right::kMassRecordsAt + right::kMassRecordSize * (size_t)kTrades, '\0');
    Put<uint16_t>(answer, 0, right::kMassAsk);
    answer[2] = (char)index;
    Put<uint32_t>(answer, 4, grid->GetAskKey());
    Put(answer, 8, code);
    Put<int32_t>(answer, right::kMassCountAt, kTrades);
    for (int i = 0; i < kTrades; ++i) {
      const size_t at = right::kMassRecordsAt + right::kMassRecordSize * (size_t)i;
      // The minute climbs from 0 to 238 over the trades, with eight or nine neighbours sharing
      // each value: trade 1000 gets 1000 * 239 / 2000 = 119. The records therefore arrive already
      // in ascending time.
      Put<int32_t>(answer, at, i * 239 / kTrades);
      Put(answer, at + 4, StockCode(i % kStocks));
      Put<int32_t>(answer, at + 12, 10000 + i % 50);
      // Volumes run from 400 to 799. All of them must pass the class filter, since both benchmarks
      // demand that every trade be listed.
      Put<int32_t>(answer, at + 16, 400 + i % 400);
      Put<int32_t>(answer, at + 20, 1 + i % 9);
    }
  }
  // The grid goes first, then the panel's window, then the panel object. The frame is not deleted
  // here because an MFC frame window deletes itself when its window is destroyed.
  ~Panel() {
    panel->DestroyGrid();
    panel->DestroyWindow();
    delete panel;
    frame->DestroyWindow();
    kr::ui::PumpPending();
  }
};

void BM_ListMassAnswer(benchmark::State& state) {
  Panel p;
  for (auto _ : state) quotetest::Deliver(*p.grid, p.answer);
  // The same answer is delivered many times, so a count of exactly 2,000 also shows that
  // deliveries replace the list instead of adding to it.
  if (p.grid->GetTradeCount() != kTrades) state.SkipWithError("not every trade was listed");
}

void BM_WalkMassAnswer(benchmark::State& state) {
  Panel p;
  const char* data = p.answer.data();
  const int received = (int)p.answer.size();
  char text[CPublicData::kLongToStringMax];
  for (auto _ : state) {
    const int n = right::MassAnswerRecords(data, received);
    int listed = 0;
    for (int i = 0; i < n; ++i) {
      const right::MassTrade t = right::MassAnswerTrade(data, i);
      // Neither skip should happen with this data: the volumes fit the class and the 40 stocks are
      // registered. If one did, listed would fall short and the check below would report it.
      if (!right::PassesMassClass(4, 8, t.lVolume)) continue;
      const StockUserInfo* stock = CStockManager::GetStockUserInfo(&t.code, 0);
      if (!stock) continue;
      // The strings are built anew for each trade, so the baseline pays for creating them as well
      // as for formatting the text.
      CString cells[4];
      FormatStockTradeMinute(stock, t.nMinute, text);
      cells[0] = text;
      CPublicData::LongToString((int)t.lPrice, (int)stock->m_prevClose, 1000, 2, text, 0);
      cells[1] = text;
      CPublicData::LongToString((int)t.lVolume, 0, 1, 0, text, 0);
      cells[2] = text;
      CPublicData::LongToString((int)t.lCount, 0, 1, 0, text, 0);
      cells[3] = text;
      benchmark::DoNotOptimize(cells);
      ++listed;
    }
    if (listed != kTrades) state.SkipWithError("not every trade was walked");
  }
}

}  // namespace

BENCHMARK(BM_ListMassAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkMassAnswer)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // Settings files go to a private folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_massdata_bench");
  if (!home.ok()) return 1;
  krbench::InitializeInterleaved(&argc, &argv, 5);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The two names must match the registered benchmark functions, as the ratio is looked up by
  // them.
  reporter.PrintRatio("a 0x0901 answer of 2,000 big trades listed against walking its records",
                      "BM_ListMassAnswer", "BM_WalkMassAnswer", 3.0);
  benchmark::Shutdown();
  // The panels hold pointers to the manager's stocks, so these are freed only after the last
  // benchmark has destroyed its panel.
  CStockManager::FreeStock();
  return 0;
}
