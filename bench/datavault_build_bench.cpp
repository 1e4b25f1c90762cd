// The data build job over the whole history of 2,000 instruments' day files of 2,500 bars,
// against writing the same bytes as one file through the atomic write. Counter
// "vs_one_file" (goal at most 2, stored entries): the archive must cost little beyond the
// bytes it writes; "deflate_vs_one_file" shows what deflated entries of the same bars cost.
#include <benchmark/benchmark.h>

#include <BlockRecords.h>
#include <KqFilePath.h>
#include <basekit/zip.h>
#include <datavault/KqDisk.h>
#include <kr/paths.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "private_home.h"

namespace {

constexpr int kInstruments = 2000, kBars = 2500;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Native(const CString& p) {
  std::string s;
  kr::ResolvePath(p, &s);
  return s;
}

void BM_BuildAgainstOneFile(benchmark::State& state) {
  krbench::PrivateHome home("datavault_build_bench");
  if (!home.ok()) return state.SkipWithError("no program folder");
  std::filesystem::create_directories(Native(CKqFilePath::GetPath(21)));
  std::vector<StockUserInfo> stocks((size_t)kInstruments);
  std::vector<std::string> files;
  for (int i = 0; i < kInstruments; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    stocks[(size_t)i].m_stockCode.m_marketType = 0x1101;
    std::memcpy(stocks[(size_t)i].m_stockCode.m_code, code, 6);
    std::vector<StockDay> bars((size_t)kBars);
    for (int b = 0; b < kBars; ++b) {
      bars[(size_t)b].m_lDate = 19900101 + b;  // ascending keys; the whole history is taken
      bars[(size_t)b].m_lClosePrice = 1000 + (i * 7 + b * 13) % 500;
      bars[(size_t)b].m_lTotal = (uint32_t)(i * 31 + b);
    }
    files.emplace_back(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(StockDay));
    std::ofstream(Native(CKqDisk::GetDayOfPath(&stocks[(size_t)i].m_stockCode, 16, 0, nullptr)), std::ios::binary)
        << files.back();
    StockArea::ayStock.Add(&stocks[(size_t)i]);
  }
  std::string all;
  for (const std::string& f : files) all += f;
  const std::string out = Native(CKqFilePath::GetPath(4)) + "/out.dfx", plain = Native(CKqFilePath::GetPath(4)) + "/one.dat";
  CKqDisk disk;
  double build = 0, one = 0, deflate = 0;
  for (auto _ : state) {
    KqDiskOperation op;
    op.m_wFlags = 0x0800;
    op.m_strText = out.c_str();
    double t0 = Seconds();
    const int built = disk.OperatorData(&op, 0);
    build += Seconds() - t0;
    if (built != kInstruments) {
      state.SkipWithError("the build left instruments out");
      break;
    }
    t0 = Seconds();
    kr::WriteFileAtomically(plain, all);
    one += Seconds() - t0;
    t0 = Seconds();
    basekit::ZipWriter zip;
    for (size_t i = 0; i < files.size(); ++i) zip.Add(std::to_string(i) + ".day", files[i].data(), files[i].size(), true);
    std::string bytes;
    zip.Finish(&bytes);
    kr::WriteFileAtomically(out, bytes);
    deflate += Seconds() - t0;
  }
  state.counters["vs_one_file"] = one > 0 ? build / one : 0;
  state.counters["deflate_vs_one_file"] = one > 0 ? deflate / one : 0;
  StockArea::ayStock.RemoveAll();
  CKqDisk::ClearTakenOperations();
}
BENCHMARK(BM_BuildAgainstOneFile)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
