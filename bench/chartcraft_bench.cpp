// The chart settings' file work against the plain file work it rests on, in the same run:
// adding 2,000 stocks to an empty block against writing the same 16,004-byte file once,
// and building the former-name market from 5,000 keys against reading the sections once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "private_home.h"
#include "ratio_reporter.h"
#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "StockManager.h"

namespace {

// The block's stocks are the first kStocks codes of the one market, which holds kFormerKeys
// shares, so kStocks must not exceed kFormerKeys or the lookups would ask for codes that were
// never made.
constexpr int kStocks = 2000, kFormerKeys = 5000;

// Code(0) is "600000" and Code(4999) is "604999"; the market, the block and the former-name file
// all take their codes from here, so their keys match.
std::string Code(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06d", 600000 + i);
  return buf;
}

// One market of kFormerKeys shares, and the former-name market.
void MakeStocks() {
  // Zero-filled, so the fields not set below reach the stock manager as zeros.
  std::vector<char> buf(CStockManager::MarketDataSize(1, kFormerKeys));
  auto* desc = reinterpret_cast<CommBourseInfo*>(buf.data());
  StoreFixedText(desc->m_name, "bench", 20);
  desc->m_marketType = 0x1100;
  desc->m_typeCount = 1;
  desc->m_date = 20260105;
  StockType& kind = desc->m_types[0];
  StoreFixedText(kind.m_typeName, "A", 20);
  kind.m_typeCode = 0x1101;
  kind.m_total = kFormerKeys;
  kind.m_priceUnit = 100;
  kind.m_periods[0] = {570, 690};
  // The records start at byte 116, an offset written out by hand: it has to follow the layout that
  // MarketDataSize(1, n) measures.
  auto* recs = reinterpret_cast<StockInitInfo*>(buf.data() + 32 + 80 + 4);
  for (int i = 0; i < kFormerKeys; ++i) {
    StoreFixedText(recs[i].m_name, ("s" + std::to_string(i)).c_str(), 16);
    recs[i].m_code.m_marketType = 0x1101;
    StoreFixedText(recs[i].m_code.m_code, Code(i).c_str(), 6);
  }
  CKqBourseInfo* market = nullptr;
  CStockManager::AddMarketData(reinterpret_cast<OneMarketData*>(buf.data()), 100000, &market, nullptr, 1);
  CStockManager::InitMarketInfo();
}

// Looks the stocks up in the stock manager, so MakeStocks must have run first.
void BlockStocks(CStockInfoArray& stocks) {
  for (int i = 0; i < kStocks; ++i)
    stocks.Add(const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(Code(i).c_str(), 0x1101, 0x11, 0)));
}

void BM_AddStocksToBlock(benchmark::State& state) {
  CPublicData& pd = *GetZetPublicData();
  CStockInfoArray stocks;
  BlockStocks(stocks);
  for (auto _ : state) {
    // The block is emptied off the clock before each add; otherwise, from the second iteration on,
    // the add would meet a block that already holds the stocks.
    state.PauseTiming();
    pd.AddDelToBlock("bench", 2, nullptr, "");
    state.ResumeTiming();
    benchmark::DoNotOptimize(pd.AddDelToBlock("bench", 1, &stocks, ""));
  }
  // The size proves that the last add wrote every stock: 4 + 8 * 2000 = 16,004 bytes.
  CFileStatus st;
  if (!CFile::GetStatus(CKqFilePath::GetPath(0) + "bench.blk", st) || st.m_size != 4 + 8 * kStocks)
    state.SkipWithError("block file of the wrong size");
}

void BM_WriteBlockFileOnce(benchmark::State& state) {
  std::string bytes(4 + 8 * kStocks, 'x');
  const CString path = CKqFilePath::GetPath(0) + "plain.blk";
  // Opening and closing are timed too, and modeCreate cuts the file to nothing, so each iteration
  // writes it whole.
  for (auto _ : state) {
    CFile f(path, CFile::modeCreate | CFile::modeWrite);
    f.Write(bytes.data(), (UINT)bytes.size());
    f.Close();
  }
}

CString FormerNameFile() {
  const CString path = CKqFilePath::GetPath(4) + "oldname.ini";
  std::string text = "[股票曾用名]\r\n";
  // Each key carries two names, as in "600007=旧名7,更早7".
  for (int i = 0; i < kFormerKeys; ++i) text += Code(i) + "=旧名" + std::to_string(i) + ",更早" + std::to_string(i) + "\r\n";
  text += "[期货曾用名]\r\n[外汇曾用名]\r\n[外盘曾用名]\r\n[港股曾用名]\r\n";
  CFile f(path, CFile::modeCreate | CFile::modeWrite);
  f.Write(text.data(), (UINT)text.size());
  f.Close();
  return path;
}

void BM_BuildFormerNames(benchmark::State& state) {
  FormerNameFile();
  CPublicData& pd = *GetZetPublicData();
  for (auto _ : state) benchmark::DoNotOptimize(pd.InitStockWhilomNameToBourseInfo(1));
  // Two names for each of 5,000 keys make 10,000 entries. The count is taken after all the
  // iterations, so it also fails if repeated builds pile up. As a short, 61440 wraps to -4096.
  if (CKqBourseInfo::GetMarketByID((short)61440)->GetStockCount() != 2 * kFormerKeys)
    state.SkipWithError("former names missing");
}

void BM_ReadFormerNameSectionsOnce(benchmark::State& state) {
  const CString path = FormerNameFile();
  // A call cuts off what does not fit its buffer; the 5,000 lines take under 150 KB, so 1 MB holds
  // the whole section.
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    for (const char* section : {"股票曾用名", "期货曾用名", "外汇曾用名", "外盘曾用名", "港股曾用名"})
      benchmark::DoNotOptimize(GetPrivateProfileSection(section, buf.data(), (DWORD)buf.size(), path));
  }
}

BENCHMARK(BM_AddStocksToBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteBlockFileOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildFormerNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFormerNameSectionsOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Block and setting files go to a private folder, never into a real client's.
  krbench::PrivateHome home("chartcraft_bench");
  if (!home.ok()) return 1;
  MakeStocks();
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The cases are found by the names they were registered under, so renaming a benchmark function
  // means changing its string here.
  reporter.PrintRatio("2,000 stocks into an empty block", "BM_AddStocksToBlock", "BM_WriteBlockFileOnce", 5);
  reporter.PrintRatio("former names of 5,000 keys", "BM_BuildFormerNames", "BM_ReadFormerNameSectionsOnce", 5);
  benchmark::Shutdown();
  CStockManager::FreeStock();
  return 0;
}
