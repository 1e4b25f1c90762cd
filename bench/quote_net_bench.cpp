// The client's receiving side against the least the same work costs, in the same run:
// - one answer fanned out to 30 signed-up windows, 10,000 answers, against 30 plain
//   SendMessage calls an answer (goal: within 1.5 x);
// - a 1 MB compressed composite unpacked and split into its members, against uncompress
//   of the same bytes alone (goal: within 1.2 x);
// - a code table of 2 markets x 25,000 instruments, checked on the worker side and stored
//   on the UI side, against one walk that copies the same records (goal: within 5 x). The
//   goal's table is the one every connect sends again; a new trading day's table, whose
//   market files must be written, is reported beside it.
#include <benchmark/benchmark.h>

#include <ChartMessages.h>
#include <KqBourseInfo.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <basekit/compress.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ratio_reporter.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"

namespace {

// ---- fan-out ---------------------------------------------------------------------------------

constexpr int kWindows = 30;
constexpr int kAnswers = 10000;

LRESULT CALLBACK SinkProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == g_nNotifyMessage) {
    benchmark::DoNotOptimize(l);
    return 0;
  }
  return ::DefWindowProcA(h, m, w, l);
}

class SinkWnd : public CWnd {
 public:
  SinkWnd() {
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = SinkProc;
      wc.lpszClassName = "QuoteNetBenchSink";
      return ::RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    m_hWnd = ::CreateWindowExA(0, "QuoteNetBenchSink", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }
  ~SinkWnd() override {
    ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
  }
};

std::vector<BYTE> QuoteAnswer(int length) {
  std::vector<BYTE> p((size_t)length);
  const uint16_t type = 0x0201;
  std::memcpy(p.data(), &type, 2);
  for (int i = 2; i < length; ++i) p[(size_t)i] = (BYTE)(i * 7);
  return p;
}

CNI_ReceiveData Record(const BYTE* data, DWORD length) {
  CNI_ReceiveData rec{};
  rec.m_nSize = 36;
  rec.m_nEvent = kCommData;
  rec.m_lKind = kCommComplete;
  rec.m_nTotal = rec.m_nReceived = length;
  rec.m_pData = data;
  return rec;
}

void BM_FanOutToSignedUpWindows(benchmark::State& state) {
  std::vector<std::unique_ptr<SinkWnd>> windows;
  for (int i = 0; i < kWindows; ++i) {
    windows.push_back(std::make_unique<SinkWnd>());
    RegisterNotifyWindow(windows.back().get());
  }
  const std::vector<BYTE> answer = QuoteAnswer(120);
  for (auto _ : state) {
    for (int i = 0; i < kAnswers; ++i) {
      CNI_ReceiveData rec = Record(answer.data(), (DWORD)answer.size());
      kr::quote::net::DispatchAnswer(nullptr, &rec);
    }
  }
  for (auto& w : windows) UnregisterNotifyWindow(w.get());
}

void BM_PlainSendMessages(benchmark::State& state) {
  std::vector<std::unique_ptr<SinkWnd>> windows;
  for (int i = 0; i < kWindows; ++i) windows.push_back(std::make_unique<SinkWnd>());
  const std::vector<BYTE> answer = QuoteAnswer(120);
  for (auto _ : state) {
    for (int i = 0; i < kAnswers; ++i) {
      CNI_ReceiveData rec = Record(answer.data(), (DWORD)answer.size());
      for (auto& w : windows) ::SendMessageA(w->m_hWnd, g_nNotifyMessage, 0, (LPARAM)&rec);
    }
  }
}

// ---- unpacking a composite ---------------------------------------------------------------------

// About 1 MB of composite: 32 members of 32,000 bytes of quote-like values behind the
// length table, compressed as the server sends it (0x8001, packed and unpacked lengths).
struct Composite {
  std::vector<BYTE> packet;
  unsigned long unpacked = 0;
};

const Composite& MakeComposite() {
  static const Composite c = [] {
    constexpr int kMembers = 32, kMember = 32000;
    std::vector<BYTE> plain(18 + 2 * kMembers);
    const uint16_t composite = kAnsComposite;
    const int16_t n = kMembers;
    std::memcpy(plain.data(), &composite, 2);
    std::memcpy(plain.data() + 16, &n, 2);
    uint32_t seed = 12345;
    for (int m = 0; m < kMembers; ++m) {
      const int16_t len = kMember;
      std::memcpy(plain.data() + 18 + 2 * m, &len, 2);
      std::vector<BYTE> member((size_t)kMember);
      const uint16_t type = 0x0201;
      std::memcpy(member.data(), &type, 2);
      for (int i = 20; i + 4 <= kMember; i += 4) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t price = 100000 + (seed >> 20);  // prices that wander, as quotes do
        std::memcpy(member.data() + i, &price, 4);
      }
      plain.insert(plain.end(), member.begin(), member.end());
    }
    Composite out;
    out.unpacked = (unsigned long)plain.size();
    unsigned long packed = (unsigned long)plain.size() + plain.size() / 100 + 1024;
    std::vector<BYTE> body(packed);
    if (basekit::compress(body.data(), &packed, plain.data(), (unsigned long)plain.size()) != basekit::kOk)
      std::abort();
    out.packet.resize(12 + packed);
    const uint16_t type = kAnsCompressed;
    const int32_t p = (int32_t)packed, u = (int32_t)plain.size();
    std::memcpy(out.packet.data(), &type, 2);
    std::memcpy(out.packet.data() + 4, &p, 4);
    std::memcpy(out.packet.data() + 8, &u, 4);
    std::memcpy(out.packet.data() + 12, body.data(), packed);
    return out;
  }();
  return c;
}

void BM_UnpackCompositeThroughTheDispatch(benchmark::State& state) {
  const Composite& c = MakeComposite();
  int members = 0;
  auto& hooks = GetCommAnswerHooks();
  hooks.onFileAnswer = [&](CKqChildFrame*, CNI_ReceiveData*, int, DWORD) {
    ++members;
    return 0;
  };
  for (auto _ : state) {
    CNI_ReceiveData rec = Record(c.packet.data(), (DWORD)c.packet.size());
    kr::quote::net::OnCommData(nullptr, &rec);
  }
  hooks.onFileAnswer = nullptr;
  if (members != 32 * (int)state.iterations()) state.SkipWithError("the members did not all arrive");
}

void BM_UncompressAlone(benchmark::State& state) {
  const Composite& c = MakeComposite();
  std::vector<BYTE> out(c.unpacked);
  for (auto _ : state) {
    unsigned long n = c.unpacked;
    basekit::uncompress(out.data(), &n, c.packet.data() + 12, (unsigned long)c.packet.size() - 12);
    benchmark::DoNotOptimize(out.data());
  }
}

// ---- the code table ----------------------------------------------------------------------------

constexpr int kInstruments = 25000;

// One market block as the server sends it: head, one kind, the record count, the records.
// day > 0 makes the next trading day's table: another date and every close moved.
std::vector<char> MarketBlock(uint16_t market, int day = 0) {
  const int kinds = 1;
  std::vector<char> b((size_t)CStockManager::MarketDataSize(kinds, kInstruments));
  auto* desc = reinterpret_cast<CommBourseInfo*>(b.data());
  std::snprintf(desc->m_name, sizeof desc->m_name, "M%04X", (unsigned)market);
  desc->m_marketType = market;
  desc->m_typeCount = kinds;
  desc->m_date = 20240105 + day;
  StockType& t = desc->m_types[0];
  std::memset(&t, 0, sizeof t);
  StoreFixedText(t.m_typeName, "A股", 20);
  t.m_typeCode = (int16_t)(market + 1);
  t.m_priceUnit = 100;
  t.m_begin = 0;
  t.m_total = kInstruments;
  t.m_periods[0] = {570, 690};
  t.m_periods[1] = {780, 900};
  t.m_lastPos = 239;
  const int16_t k = (int16_t)kInstruments;
  std::memcpy(b.data() + 32 + 80 * kinds, &k, 2);
  auto* recs = reinterpret_cast<StockInitInfo*>(b.data() + 32 + 80 * kinds + 4);
  for (int i = 0; i < kInstruments; ++i) {
    char code[8], name[20];
    std::snprintf(code, sizeof code, "%06d", (market == 0x1100 ? 600000 : 0) + i);
    std::snprintf(name, sizeof name, "证券%05d", i);
    recs[i].m_code.m_marketType = (short)(market + 1);
    StoreFixedText(recs[i].m_code.m_code, code, 6);
    StoreFixedText(recs[i].m_name, name, 16);
    recs[i].m_prevClose = 1000 + i + day;
    recs[i].m_fiveDayVolume = 5000;
  }
  return b;
}

std::vector<char> MakeCodeTablePacket(int day) {
  std::vector<char> out(20);
  const int16_t n = 2;
  const uint16_t type = 0x0101;
  std::memcpy(out.data(), &type, 2);
  std::memcpy(out.data() + 16, &n, 2);
  for (uint16_t m : {(uint16_t)0x1100, (uint16_t)0x1200}) {
    std::vector<char> b = MarketBlock(m, day);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

const std::vector<char>& CodeTablePacket(int day = 0) {
  static const std::vector<char> p[2] = {MakeCodeTablePacket(0), MakeCodeTablePacket(1)};
  return p[day & 1];
}

LRESULT CALLBACK QuietProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ::DefWindowProcA(h, m, w, l); }

// The packets of the code-table runs, in turn: the same table again and again, as every
// connect sends it (days 0), or the tables of two trading days by turns (days 0 and 1):
// then every close and the date change, so both market files are written each time. With
// fresh, every table goes into an empty store (the first connect of a run): initials,
// indexes and files all made anew.
enum class Tables { kSameAgain, kNewDays, kIntoEmptyStore };
void RunCodeTables(benchmark::State& state, Tables tables) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = QuietProc;
  wc.lpszClassName = "QuoteNetBenchFrame";
  ::RegisterClassA(&wc);
  HWND frame = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The worker and the UI thread are one here: the hand-over runs the stores in place.
  kr::quote::net::SetCodeTableHandOver([](const std::function<void()>& work) { work(); });
  int day = 0;
  for (auto _ : state) {
    if (tables == Tables::kIntoEmptyStore) {
      state.PauseTiming();
      CStockManager::FreeStock();
      state.ResumeTiming();
    }
    const std::vector<char>& p = CodeTablePacket(tables == Tables::kNewDays ? day++ : 0);
    kr::quote::net::ProcessCodeTablePacket(1, p.data(), (long)p.size(), frame);
    MSG msg;
    while (::PeekMessageA(&msg, frame, 0, 0, PM_REMOVE)) {
    }
  }
  kr::quote::net::SetCodeTableHandOver(nullptr);
  CKqBourseInfo* m = CKqBourseInfo::GetMarketByID((short)0x1100);
  if (m == nullptr || m->GetStockCount() != kInstruments) state.SkipWithError("the market was not stored whole");
  CStockManager::FreeStock();
  ::DestroyWindow(frame);
}

void BM_CodeTableWorkerAndStores(benchmark::State& state) { RunCodeTables(state, Tables::kSameAgain); }
void BM_CodeTableOfANewDay(benchmark::State& state) { RunCodeTables(state, Tables::kNewDays); }
void BM_CodeTableIntoAnEmptyStore(benchmark::State& state) { RunCodeTables(state, Tables::kIntoEmptyStore); }

// Each market block of a code-table packet: its records.
template <typename F>
void ForEachBlock(const std::vector<char>& p, F&& f) {
  size_t at = 20;
  for (int block = 0; block < 2; ++block) {
    const auto* desc = reinterpret_cast<const CommBourseInfo*>(p.data() + at);
    f(reinterpret_cast<const StockInitInfo*>(p.data() + at + CStockManager::MarketDataSize(desc->m_typeCount, 0)));
    at += (size_t)CStockManager::MarketDataSize(desc->m_typeCount, kInstruments);
  }
}

inline void CopyRecord(StockUserInfo& r, const StockInitInfo& from) {
  r.m_stockCode = from.m_code;
  std::memcpy(r.m_stockName, from.m_name, 16);
  r.m_prevClose = from.m_prevClose;
  r.m_fiveDayVolume = from.m_fiveDayVolume;
}

// The least a store does: every record of both blocks read and copied into a table.
void BM_WalkTheSameRecords(benchmark::State& state) {
  const std::vector<char>& p = CodeTablePacket();
  std::vector<StockUserInfo> table(2 * kInstruments);
  for (auto _ : state) {
    size_t out = 0;
    ForEachBlock(p, [&](const StockInitInfo* recs) {
      for (int i = 0; i < kInstruments; ++i, ++out) CopyRecord(table[out], recs[i]);
    });
    benchmark::DoNotOptimize(table.data());
  }
}

// Beside the walk, what any store that finds records does at least: one heap record per
// instrument and two hash indexes (code and name), built anew for each packet. Not the
// goal's baseline; it shows how much of the store is the indexes a look-up needs.
void BM_CopyWithTwoIndexes(benchmark::State& state) {
  const std::vector<char>& p = CodeTablePacket();
  for (auto _ : state) {
    std::vector<std::unique_ptr<StockUserInfo>> table;
    table.reserve(2 * kInstruments);
    std::unordered_map<std::string, StockUserInfo*> byCode, byName;
    byCode.reserve(2 * kInstruments);
    byName.reserve(2 * kInstruments);
    ForEachBlock(p, [&](const StockInitInfo* recs) {
      for (int i = 0; i < kInstruments; ++i) {
        auto r = std::make_unique<StockUserInfo>();
        CopyRecord(*r, recs[i]);
        byCode.emplace(std::string(r->m_stockCode.m_code, strnlen(r->m_stockCode.m_code, 6)), r.get());
        byName.emplace(std::string(r->m_stockName, strnlen(r->m_stockName, 16)), r.get());
        table.push_back(std::move(r));
      }
    });
    benchmark::DoNotOptimize(table.data());
  }
}

// What a new day's table cannot leave out: the two market files written from stored
// markets whose records changed. Against the walk it is the floor of that table's ratio.
void BM_WriteTheMarketFilesOnly(benchmark::State& state) {
  const std::vector<char>& p = CodeTablePacket();
  kr::quote::net::SetCodeTableHandOver([](const std::function<void()>& work) { work(); });
  kr::quote::net::CodeTablePlan plan;
  kr::quote::net::PlanCodeTable(p.data(), (long)p.size(), plan);
  kr::quote::net::StoreCodeTable(plan);
  kr::quote::net::SetCodeTableHandOver(nullptr);
  for (auto _ : state) {
    for (short m : {(short)0x1100, (short)0x1200}) {
      CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(m);
      market->GetAt(0)->m_prevClose ^= 1;  // a changed record: the file must be written
      market->RecordsChanged();
      CStockManager::SaveStockToFile(market);
    }
  }
  CStockManager::FreeStock();
}

BENCHMARK(BM_FanOutToSignedUpWindows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSendMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackCompositeThroughTheDispatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UncompressAlone)->Unit(benchmark::kMicrosecond);
// The goal's pair side by side, before the runs that write files and leave the kernel
// writing them back.
BENCHMARK(BM_CodeTableWorkerAndStores)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkTheSameRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeTableOfANewDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeTableIntoAnEmptyStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWithTwoIndexes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTheMarketFilesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The stores write market files: into a private program folder, never a real client's.
  char root[] = "/tmp/quote_net_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  setenv("KR_HOME", root, 1);
  unsetenv("DISPLAY");
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("fan-out to 30 windows", "BM_FanOutToSignedUpWindows", "BM_PlainSendMessages", 1.5);
  reporter.PrintRatio("1 MB composite unpacked", "BM_UnpackCompositeThroughTheDispatch", "BM_UncompressAlone", 1.2);
  reporter.PrintRatio("code table, 2 x 25,000", "BM_CodeTableWorkerAndStores", "BM_WalkTheSameRecords", 5);
  reporter.PrintInfo("code table of a new trading day (both files written) against the walk",
                     "BM_CodeTableOfANewDay", "BM_WalkTheSameRecords");
  reporter.PrintInfo("code table into an empty store (the first connect) against the walk",
                     "BM_CodeTableIntoAnEmptyStore", "BM_WalkTheSameRecords");
  reporter.PrintInfo("code table against a copy with two hash indexes", "BM_CodeTableWorkerAndStores",
                     "BM_CopyWithTwoIndexes");
  reporter.PrintInfo("the two market files written, against the walk (a new day's floor)", "BM_WriteTheMarketFilesOnly",
                     "BM_WalkTheSameRecords");
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
