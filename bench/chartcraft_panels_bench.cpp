// The panel beside a chart against what its work rests on, in the same run: a pushed block
// of 20 ticks taken and the list repainted, into a tick list holding 20,000 rows against
// one holding 200 (the list's length must not cost); and a 500-record real-time push
// offered to every table of the panel on its tick tab against one walk over the records
// (finding the own record must stay a walk).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommRealTimeData.h"
#include "CutRBottom.h"
#include "DrawRStockTick.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "chart_raster.h"
#include "market_fixture.h"
#include "ratio_reporter.h"
#include "private_home.h"

namespace {

struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

CKqBaseMainFrame* g_frame = nullptr;
CKqView* g_view = nullptr;
const StockUserInfo* g_stock = nullptr;

void MakeMarket() {
  std::vector<sysbench_test::Instrument> records = {{0x1100, "1A0001", "综合指数", 300000}};
  static std::vector<std::string> codes;
  codes.reserve(600);
  for (int i = 0; i < 520; ++i) codes.push_back(std::to_string(600000 + i));
  for (const std::string& c : codes) records.push_back({0x1101, c.c_str(), "样本股票", 10000});
  sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数", 1000}, {0x1101, "A股", 1000}}, records);
  const CodeInfo code{0x1101, {'6', '0', '0', '0', '0', '0'}};
  g_stock = CStockManager::GetStockUserInfo(&code, 0);
  g_frame = new CKqBaseMainFrame;
  g_view = new CKqView;
  g_view->SetMainWnd(g_frame);
}

// A 0x0A06 push of one block of n ticks for the stock, 300 shares each; the total counts them.
std::string TickPush(int n, uint32_t& total, uint16_t minute) {
  std::string a(16, '\0');
  a[0] = 0x06;
  a[1] = 0x0A;
  const int32_t blocks = 1, count = n;
  a.append(reinterpret_cast<const char*>(&blocks), 4);
  a.append(reinterpret_cast<const char*>(&g_stock->m_stockCode), 8);
  a.append(reinterpret_cast<const char*>(&count), 4);
  for (int i = 0; i < n; ++i) {
    StockTick t{};
    t.m_nTime = minute;
    t.m_nSecond = (uint8_t)(i % 60);
    t.m_lNewPrice = 10000 + 10 * (i % 7);
    total += 300;
    t.m_lCurrent = 300;  // a pushed trade carries its own volume
    t.m_lBuyPrice = 10000;
    t.m_lSellPrice = 10010;
    t.m_nCount = total / 100;
    a.append(reinterpret_cast<const char*>(&t), sizeof t);
  }
  return a;
}

void Deliver(CKqBase* obj, const std::string& answer) {
  Arrived rec;
  rec.data = answer.data();
  rec.total = (DWORD)answer.size();
  obj->OnUpdateData(&rec, g_view);
}

void PushIntoList(benchmark::State& state, int rows) {
  CDrawRStockTick list(CRect(0, 0, 0, 0));
  list.SetParent(g_view);
  list.Create(g_view, CDrawRStockTick::kLayoutSZ);
  list.SetStockInfo(g_stock, 1, g_view);
  list.MoveTo(CRect(0, 0, 240, 480), g_view);
  uint32_t total = 0;
  for (int filled = 0; filled < rows; filled += 20) Deliver(&list, TickPush(20, total, 100));
  BenchRaster raster(240, 480);
  CRect clip(0, 0, 240, 480);
  uint16_t minute = 101;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string push = TickPush(20, total, minute++ % 240);
    state.ResumeTiming();
    Deliver(&list, push);
    list.Draw(raster.dc(), clip);
  }
  state.counters["rows"] = list.GetDataRows();
}

void BM_TickPushInto20000Rows(benchmark::State& state) { PushIntoList(state, 20000); }
void BM_TickPushInto200Rows(benchmark::State& state) { PushIntoList(state, 200); }

// A 0x0A01 push of 500 records, the stock's own the last.
std::string RealTimePush() {
  std::string a(16, '\0');
  a[0] = 0x01;
  a[1] = 0x0A;
  const int32_t n = 500;
  a.append(reinterpret_cast<const char*>(&n), 4);
  for (int i = 0; i < n; ++i) {
    CodeInfo c{};
    c.m_marketType = 0x1101;
    const std::string code = std::to_string(600001 + (i == n - 1 ? -1 : i));
    std::memcpy(c.m_code, code.data(), 6);
    StockOtherData o{};
    o.m_lTime = 100 + i % 60;
    KqStockRealTime q{};
    q.m_lNewPrice = 10000 + i;
    q.m_lTotal = 1000u * (uint32_t)(i + 1);
    q.m_buy[0] = {10000, 100};
    q.m_sell[0] = {10010, 100};
    q.m_nHand = 100;
    a.append(reinterpret_cast<const char*>(&c), 8);
    a.append(reinterpret_cast<const char*>(&o), sizeof o);
    a.append(reinterpret_cast<const char*>(&q), sizeof q);
  }
  return a;
}

void BM_RealTimePushThroughThePanel(benchmark::State& state) {
  CCutRBottom area(CRect(0, 0, 0, 0), g_stock, g_view);
  area.SetPageType(3);
  area.MoveTo(CRect(0, 0, 240, 640), g_view);
  std::string push = RealTimePush();
  // The view offers the answer to every table it shows.
  std::vector<CKqBase*> tables;
  for (POSITION pos = g_view->GetObj()->GetHeadPosition(); pos != nullptr;)
    tables.push_back(static_cast<CKqBase*>(g_view->GetObj()->GetNext(pos)));
  uint32_t total = 1000000;
  for (auto _ : state) {
    // A higher volume each time, so the list takes a row as it would live.
    total += 500;
    std::memcpy(push.data() + push.size() - sizeof(KqStockRealTime) + 16, &total, 4);
    Arrived rec;
    rec.data = push.data();
    rec.total = (DWORD)push.size();
    // As the view's fan-out: one delivery to every table.
    DeliveryScope delivery;
    for (CKqBase* t : tables) t->OnUpdateData(&rec, g_view);
  }
  state.counters["tables"] = (double)tables.size();
  g_view->RemoveAllObj();
}

void BM_OneWalkOverThePush(benchmark::State& state) {
  const std::string push = RealTimePush();
  for (auto _ : state) {
    auto* rec = reinterpret_cast<const CommRealTimeData*>(push.data() + 20);
    for (int i = 0; i < 500; ++i) rec = rec->GetNext();
    benchmark::DoNotOptimize(rec);
  }
}

BENCHMARK(BM_TickPushInto20000Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickPushInto200Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealTimePushThroughThePanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneWalkOverThePush)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Settings files go to a private folder, never into a real client's.
  krbench::PrivateHome home("chartcraft_panels_bench");
  if (!home.ok()) return 1;
  GetZetPublicData()->Init();
  MakeMarket();
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("20 pushed ticks and a repaint, 20,000 rows against 200", "BM_TickPushInto20000Rows",
                      "BM_TickPushInto200Rows", 1.2);
  reporter.PrintRatio("a 500-record push through the panel on its tick tab", "BM_RealTimePushThroughThePanel",
                      "BM_OneWalkOverThePush", 5);
  benchmark::Shutdown();
  delete g_view;
  delete g_frame;
  CStockManager::FreeStock();
  return 0;
}
