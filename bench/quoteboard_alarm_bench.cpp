// The price alarm's checks of one pushed answer: CheckRealTime over 1,000 records of 200
// watched stocks into a model that keeps 10,000 hits already (the records repeat kept hits,
// as an unchanged push does), against walking the same records alone: stepping over them by
// their size and reading every field the checks read. Counter "vs_bare_walk" (goal at most
// 3). Counter "vs_few_hits" is the same call into a model that keeps only that answer's hits:
// the kept hits must not make each check dearer. Run with the break prices alone (mask 0)
// and with every kind of the default mask.
#include <benchmark/benchmark.h>

#include <CommRealTimeData.h>
#include <MarketRecords.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "alarm/HqAlarmManager.h"

namespace {

constexpr int kWatched = 200, kRecords = 1000, kKept = 10000;
constexpr short kType = 0x1101;

StockUserInfo g_info;
const StockUserInfo* Stock(const CodeInfo&) { return &g_info; }
int Decimals(short) { return 3; }
int TotalTime(short) { return 240; }
int Minute(short, int index) { return 570 + index; }
const HqAlarmMarket kMarket{&Stock, &Decimals, &TotalTime, &Minute};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

template <typename T>
T Field(const char* p, int at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

CodeInfo Code(int i) {
  CodeInfo c{};
  c.m_marketType = kType;
  char text[8];
  std::snprintf(text, sizeof text, "%06d", 600000 + i);
  std::memcpy(c.m_code, text, 6);
  return c;
}

// An answer of n records of the watched stocks in turn, each above its up-break, at minute m.
std::string Answer(int n, uint16_t minute) {
  std::string a(20, '\0');
  const uint16_t type = 0x0A03;
  std::memcpy(&a[0], &type, 2);
  std::memcpy(&a[16], &n, 4);
  for (int i = 0; i < n; ++i) {
    std::string r(144, '\0');
    const CodeInfo c = Code(i % kWatched);
    std::memcpy(&r[0], &c, 8);
    std::memcpy(&r[8], &minute, 2);
    const uint32_t trade = 100u * (uint32_t)(1 + i / kWatched);
    std::memcpy(&r[12], &trade, 4);
    const int32_t last = 12000;
    for (int at : {32, 40, 44}) std::memcpy(&r[at], &last, 4);
    const uint32_t total = 1000000;
    std::memcpy(&r[48], &total, 4);
    const int32_t hand = 100;
    std::memcpy(&r[136], &hand, 4);
    a += r;
  }
  return a;
}

std::unique_ptr<HqAlarmManager> Watching(uint32_t mask) {
  auto m = std::make_unique<HqAlarmManager>(CString(), &kMarket);
  m->m_dwMask = mask;
  for (int i = 0; i < kWatched; ++i) {
    auto s = std::make_unique<HqAlarmStockPriData>();
    s->m_ciStockCode = Code(i);
    s->m_dUpPrice = 11.0;
    s->m_dDownPrice = 9.0;
    s->m_lMaxPrice = 20000;  // above every price here: the reasons stay the same from answer to answer
    m->AppendStock(std::move(s));
  }
  return m;
}

void BM_CheckRealTimeWithKeptHits(benchmark::State& state) {
  g_info.m_prevClose = 10000;
  g_info.m_fiveDayVolume = 1000000000u;  // a volume ratio to work out that stays under its threshold
  const auto mask = (uint32_t)state.range(0);
  const std::string answer = Answer(kRecords, 5);
  // 10,000 kept hits: nine earlier minutes of the same records, then this answer's own.
  auto many = Watching(mask);
  for (uint16_t m = 0; m < kKept / kRecords - 1; ++m) {
    const std::string earlier = Answer(kRecords, (uint16_t)(100 + m));
    many->CheckRealTime(earlier.data(), (long)earlier.size());
  }
  many->CheckRealTime(answer.data(), (long)answer.size());
  auto few = Watching(mask);
  few->CheckRealTime(answer.data(), (long)answer.size());
  if (many->Hits().size() != (size_t)kKept || few->Hits().size() != (size_t)kRecords) {
    state.SkipWithError("the models do not keep the hits they should");
    return;
  }
  double work = 0, base = 0, walk = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    benchmark::DoNotOptimize(many->CheckRealTime(answer.data(), (long)answer.size()));
    work += ThreadSeconds() - t0;
    t0 = ThreadSeconds();
    benchmark::DoNotOptimize(few->CheckRealTime(answer.data(), (long)answer.size()));
    base += ThreadSeconds() - t0;
    t0 = ThreadSeconds();
    // The records alone: stepped over by their size, each one's fields that the checks read
    // (code, minute, trade, open, low, last, total, amount, the ten order volumes, hand) taken.
    const char* p = answer.data() + 20;
    int64_t sum = 0;
    for (int i = 0; i < kRecords; ++i) {
      CodeInfo c;
      std::memcpy(&c, p, 8);
      const int size = CommRealTimeData::kHeadSize + CommRealTimeData::BodySizeOf(c.m_marketType);
      uint64_t key;
      std::memcpy(&key, &c, 8);
      sum += (int64_t)(key >> 40) + Field<uint16_t>(p, 8) + Field<uint32_t>(p, 12);
      for (int at : {32, 40, 44, 48, 136}) sum += Field<int32_t>(p, at);
      sum += (int64_t)Field<float>(p, 52);
      for (int k = 0; k < 5; ++k) sum += Field<int32_t>(p, 60 + 8 * k) - Field<int32_t>(p, 100 + 8 * k);
      p += size;
    }
    benchmark::DoNotOptimize(sum);
    walk += ThreadSeconds() - t0;
  }
  if (many->Hits().size() != (size_t)kKept) state.SkipWithError("an unchanged answer added hits");
  state.counters["vs_few_hits"] = base > 0 ? work / base : 0;
  state.counters["vs_bare_walk"] = walk > 0 ? work / walk : 0;
}
BENCHMARK(BM_CheckRealTimeWithKeptHits)
    ->ArgName("mask")
    ->Arg(0)
    ->Arg(HqAlarmManager::kDefaultMask)
    ->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
