// The quote table: a 500-record 0x0A01 push into tables of 5,000 and 50,000 stocks (40 rows
// on screen, 30 columns) against walking the same push's records alone; and the table's
// local sort by name over 5,000 stocks against std::sort of the same names. Counters:
// "vs_5000" (goal within 1.2: the stocks off screen cost nothing), "vs_walk", and
// "vs_std_sort" (goal at most 3), and the bytes a push and a push of one record send to the
// display ("bytes_a_push", "bytes_one_record") beside the whole table window's
// ("bytes_window") and the changed cells' own ("bytes_cells"; goal: "one_record_vs_cells"
// at most 2).
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KqBase.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "kr/display.h"
#include "kr/ui_internal.h"
#include "net/CommDispatch.h"
#include "tables/grid/LocalSortRecord.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteRecordWalk.h"
#include "private_home.h"
#include "x11_display.h"

namespace {

constexpr int kPushRecords = 500;
const WORD kColumns[30] = {10073, 10058, 10047, 10048, 10049, 10050, 10051, 10052, 10053, 10054,
                           10055, 10056, 10057, 10059, 10060, 10061, 10062, 10063, 10064, 10065,
                           10066, 10067, 10069, 10070, 10071, 10072, 10102, 10103, 10104, 10105};

struct Stocks {
  std::vector<StockUserInfo> records;
  explicit Stocks(int n) : records((size_t)n) {
    for (int i = 0; i < n; ++i) {
      StockUserInfo& s = records[(size_t)i];
      s.m_stockCode.m_marketType = (short)0x1101;
      char code[8];
      std::snprintf(code, sizeof code, "%06d", i);
      std::memcpy(s.m_stockCode.m_code, code, 6);
      char name[16];
      std::snprintf(name, sizeof name, "股%07d", (i * 7919) % n);
      StoreFixedText(s.m_stockName, name, 16);
      s.m_prevClose = 1000;
    }
  }
};

std::vector<char> Push(const Stocks& stocks, int price, int records = kPushRecords) {
  std::vector<char> a(20, '\0');
  const uint16_t type = 0x0A01;
  const int32_t count = records;
  std::memcpy(a.data(), &type, 2);
  std::memcpy(a.data() + 16, &count, 4);
  for (int i = 0; i < records; ++i) {
    std::vector<char> r(32 + 112, '\0');
    std::memcpy(r.data(), &stocks.records[(size_t)i].m_stockCode, 8);
    const int32_t last = price + i % 7, high = last + 10, volume = 100000 + price;
    std::memcpy(r.data() + 32 + 12, &last, 4);
    std::memcpy(r.data() + 32 + 4, &high, 4);
    std::memcpy(r.data() + 32 + 16, &volume, 4);
    a.insert(a.end(), r.begin(), r.end());
  }
  return a;
}

struct TableWindow {
  CFrameWnd* frame = nullptr;
  CKqGridTable* table = nullptr;
  Stocks stocks;
  CArray<StockUserInfo*, StockUserInfo*> list;

  explicit TableWindow(int n) : stocks(n) {
    static bool settings = (GetZetPublicData()->Init(), true);
    (void)settings;
    frame = new CFrameWnd;
    frame->Create(nullptr, "table", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1920, 27 + 40 * 20 + 2));
    table = new CKqGridTable;
    table->m_bAutoDelete = 0;
    for (WORD id : kColumns) table->AddColumn(id);
    table->Create(CRect(0, 0, 1920, 27 + 40 * 20 + 2), frame, 0);
    DealInitDataParam setup;
    setup.dwFlags = TABLE_SETUP_COLUMNS;
    setup.nRows = 1;
    setup.nFixedRows = 1;
    table->SetupTable(&setup);
    for (StockUserInfo& s : stocks.records) list.Add(&s);
    table->SetStocks(&list, (int)list.GetSize());
    // The rows on screen at once; the rest of the list stays in the stock list only.
    table->FillRows(41, TRUE);
    kr::ui::PumpPending();
  }
  ~TableWindow() {
    table->DestroyWindow();
    delete table;
    frame->DestroyWindow();
    kr::ui::PumpPending();
  }
  // Every cell's text on screen, row by row.
  std::vector<CString> Texts() {
    std::vector<CString> texts;
    for (int r = 0; r < table->GetRowCount(); ++r)
      for (int c = 0; c < table->GetColumnCount(); ++c) texts.push_back(table->GetItemText2(r, c));
    return texts;
  }
  // The display bytes of the cells whose text changed since before, with their right and
  // bottom grid lines, and of the fixed cells of their rows.
  double ChangedCellBytes(const std::vector<CString>& before) {
    const std::vector<CString> after = Texts();
    const int cols = table->GetColumnCount();
    double bytes = 0;
    for (int r = 0; r < table->GetRowCount(); ++r) {
      bool changed = false;
      for (int c = table->GetFixedColumnCount(); c < cols; ++c) {
        const size_t i = (size_t)r * cols + c;
        if (i >= before.size() || before[i] == after[i]) continue;
        changed = true;
        bytes += CellBytes(r, c);
      }
      if (changed)
        for (int c = 0; c < table->GetFixedColumnCount(); ++c) bytes += CellBytes(r, c);
    }
    return bytes;
  }
  double CellBytes(int r, int c) {
    RECT rc;
    if (!table->GetCellRect(r, c, &rc)) return 0;
    return 4.0 * (rc.right - rc.left + 1) * (rc.bottom - rc.top + 1);
  }
  void Deliver(std::vector<char>& bytes) {
    CNI_ReceiveData n{};
    n.m_nSize = 36;
    n.m_nEvent = kCommData;
    n.m_lKind = kCommComplete;
    n.m_nTotal = n.m_nReceived = (DWORD)bytes.size();
    n.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
    table->SendMessage(g_nNotifyMessage, 0, reinterpret_cast<LPARAM>(&n));
  }
};

double g_push5000 = 0, g_walk = 0, g_stdSort = 0;

void RunPush(benchmark::State& state, int n, double* into) {
  TableWindow w(n);
  std::vector<char> a = Push(w.stocks, 1100), b = Push(w.stocks, 1200);
  // What one push sends to the display, beside the whole table window.
  kr::ui::PumpPending();
  const uint64_t sentBefore = kr::display::Current().Stats().bytes;
  w.Deliver(b);
  kr::ui::PumpPending();
  state.counters["bytes_a_push"] = (double)(kr::display::Current().Stats().bytes - sentBefore);
  // One record changing on screen: its changed cells alone.
  std::vector<char> one = Push(w.stocks, 1300, 1);
  const std::vector<CString> textsBefore = w.Texts();
  const uint64_t oneBefore = kr::display::Current().Stats().bytes;
  w.Deliver(one);
  kr::ui::PumpPending();
  const double oneSent = (double)(kr::display::Current().Stats().bytes - oneBefore);
  state.counters["bytes_one_record"] = oneSent;
  // Goal: at most twice the changed cells' pixels (their row's fixed cells repaint too).
  const double cells = w.ChangedCellBytes(textsBefore);
  state.counters["bytes_cells"] = cells;
  if (cells > 0) state.counters["one_record_vs_cells"] = oneSent / cells;
  state.counters["bytes_window"] = 1920.0 * (27 + 40 * 20 + 2) * 4;
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    w.Deliver((count & 1) ? b : a);
    ++count;
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
  if (into) *into = each;
  if (!into && g_push5000 > 0) state.counters["vs_5000"] = each / g_push5000;
  if (g_walk > 0) state.counters["vs_walk"] = each / g_walk;
}

// A push of one record on X11 (skipped without DISPLAY), presented each time, beside the
// same push followed by a send of the whole table window, timed in the same run before it
// (goal: at most 1 ms a push, "bytes_vs_cells" at most 2).
void BM_OneRecordPushX11(benchmark::State& state) {
  if (!krbench::UseX11Display()) {
    state.SkipWithError("no X11 display (set DISPLAY)");
    return;
  }
  {
    TableWindow w(5000);
    for (int i = 0; i < 10; ++i) kr::ui::PumpPending();  // the first paint and the map's expose
    std::vector<char> a = Push(w.stocks, 1300, 1), b = Push(w.stocks, 1400, 1);
    w.Deliver(a);
    kr::ui::PumpPending();
    const std::vector<CString> textsBefore = w.Texts();
    w.Deliver(b);
    kr::ui::PumpPending();
    const double cells = w.ChangedCellBytes(textsBefore);
    kr::display::Backend& screen = kr::display::Current();
    auto run = [&](int64_t n, bool fullSend) {
      const auto start = std::chrono::steady_clock::now();
      for (int64_t i = 0; i < n; ++i) {
        w.Deliver((i & 1) ? b : a);
        kr::ui::PumpPending();
        if (fullSend) screen.Present(w.frame->m_hWnd, nullptr);
      }
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)n;
    };
    const double full = run(50, true);
    const uint64_t before = screen.Stats().bytes;
    int64_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      w.Deliver((count & 1) ? b : a);
      kr::ui::PumpPending();
      ++count;
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
    const double bytes = (double)(screen.Stats().bytes - before) / (double)count;
    state.counters["bytes_a_push"] = bytes;
    if (cells > 0) state.counters["bytes_vs_cells"] = bytes / cells;
    state.counters["time_vs_full_send"] = each / full;
  }
  kr::ui::PumpPending();
}

void BM_WalkPushAlone(benchmark::State& state) {
  Stocks stocks(kPushRecords);
  std::vector<char> a = Push(stocks, 1100);
  DataHead head;
  std::memcpy(&head, a.data(), sizeof head);
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int seen = kq::quote::WalkQuoteRecords(&head, a.data() + 20, kPushRecords, a.data() + a.size(),
                                           [](const char* r) {
                                             benchmark::DoNotOptimize(r[12]);
                                             return true;
                                           });
    benchmark::DoNotOptimize(seen);
    ++count;
  }
  g_walk = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
}

void BM_Push5000(benchmark::State& s) { RunPush(s, 5000, &g_push5000); }
void BM_Push50000(benchmark::State& s) { RunPush(s, 50000, nullptr); }

// One cell repainted alone (a cursor or a box moving) against the same cell painted on a DC
// the caller holds: "vs_held_dc" is what taking a DC costs a cell (goal at most 1.5).
double g_cellOnHeldDC = 0;
void CellRedraw(benchmark::State& state, bool held) {
  TableWindow w(5000);
  const int row = 10, col = 5;
  CDC* dc = held ? w.table->GetDC() : nullptr;
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    w.table->RedrawCell(row, col, dc);
    ++count;
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
  if (dc) w.table->ReleaseDC(dc);
  kr::ui::PumpPending();
  if (held) g_cellOnHeldDC = each;
  else if (g_cellOnHeldDC > 0) state.counters["vs_held_dc"] = each / g_cellOnHeldDC;
}
void BM_OneCellOnHeldDC(benchmark::State& s) { CellRedraw(s, true); }
void BM_OneCellAlone(benchmark::State& s) { CellRedraw(s, false); }

void BM_StdSortNames(benchmark::State& state) {
  Stocks stocks(5000);
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::vector<std::string> names;
    names.reserve(stocks.records.size());
    for (const StockUserInfo& s : stocks.records) names.emplace_back((LPCTSTR)s.GetName());
    std::sort(names.begin(), names.end(), (count & 1) ? [](const std::string& x, const std::string& y) { return x < y; }
                                                      : [](const std::string& x, const std::string& y) { return x > y; });
    benchmark::DoNotOptimize(names.data());
    ++count;
  }
  g_stdSort = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
}

void BM_LocalSortByName(benchmark::State& state) {
  TableWindow w(5000);
  int64_t count = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Each direction change sorts again.
    w.table->m_LocalSort.LocalSort(0, 0, &w.table->m_ayStock, kLocalSortNameColumn, (count & 1) ? TRUE : FALSE);
    ++count;
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / (double)count;
  if (g_stdSort > 0) state.counters["vs_std_sort"] = each / g_stdSort;
}

}  // namespace

BENCHMARK(BM_WalkPushAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Push5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Push50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdSortNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalSortByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneCellOnHeldDC)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneCellAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneRecordPushX11)->Unit(benchmark::kMicrosecond);  // last: it keeps its X11 connection

// Settings files go to a private folder, never into a real client's.
int main(int argc, char** argv) { return krbench::RunInPrivateHome("quoteboard_table_bench", argc, argv); }
