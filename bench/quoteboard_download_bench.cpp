// One answer of the download service (five one-minute pieces of 100,000 bars, one gzip member
// each) unpacked, cut and merged into five bar files of 100,000 bars that it overlaps by
// half, against zlib's inflate of the same members and the atomic write of the five results.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "FinanceData.h"
#include "data/download/DataDownloadTask.h"
#include "datavault/KqDisk.h"
#include "private_home.h"
#include "ratio_reporter.h"

namespace {

using namespace kr::quote::download;

// Builds its input once in a Fixture and times two functions over it. Bars makes the records, Gzip
// packs each piece, and the constructor writes the old files and lays out the headers and body
// that StoreAnswer is handed. BM_InflateAndWrite inflates the same members but writes results put
// together beforehand, so it does no merging. Both sides share the Fixture behind Data(), whose
// folder comes from KR_HOME, so that variable must be set before either runs.
constexpr int kPieces = 5;
constexpr uint32_t kBars = 100000;
// Above the int32_t maximum of 2147483647, so Bars stores this key as a negative number,
// -894967296. Read as unsigned it is 3400000000 again.
constexpr uint32_t kFirstKey = 3400000000u;  // minute keys of 2024

std::string Bars(uint32_t from, uint32_t count, int32_t close) {
  std::vector<StockDay> v(count);
  for (uint32_t i = 0; i < count; ++i) {
    StockDay& b = v[i];
    b = StockDay{};
    b.m_lDate = (int32_t)(from + i);
    b.m_lOpenPrice = close + (int32_t)(i % 97);
    b.m_lMaxPrice = b.m_lOpenPrice + 30;
    b.m_lMinPrice = b.m_lOpenPrice - 30;
    b.m_lClosePrice = b.m_lOpenPrice + 5;
    b.m_lMoney = 120000 + (int32_t)(i % 1000);
    b.m_lTotal = 3000 + i % 500;
  }
  // Copies the records byte for byte. The sizes used further down count on 40 bytes a bar, so
  // 100,000 bars give 4,000,000 bytes.
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(StockDay));
}

std::string Gzip(const std::string& data) {
  z_stream z{};
  // 31 is zlib's 15-bit window plus 16, which asks for a gzip wrapper; the inflate side must use a
  // matching value.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  // A single deflate call with Z_FINISH has to take everything, so the buffer starts at the
  // worst-case size and is cut to total_out afterwards.
  std::string out(deflateBound(&z, (uLong)data.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = (uInt)data.size();
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = (uInt)out.size();
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct Fixture {
  std::vector<CodeInfo> asked;
  std::vector<std::string> members, merged, files;
  std::string headers, body, folder;

  Fixture() {
    folder = std::string(getenv("KR_HOME")) + "/bars";
    std::filesystem::create_directories(folder);
    std::string lines, stockcode;
    size_t offset = 0;
    for (int k = 0; k < kPieces; ++k) {
      CodeInfo c{};
      c.m_marketType = 0x1101;
      const std::string code = "60000" + std::to_string(k);
      std::memcpy(c.m_code, code.data(), 6);
      asked.push_back(c);
      // The old file: 100,000 bars; the piece starts at its half and runs 50,000 past it.
      const std::string old = Bars(kFirstKey, kBars, 1000 * (k + 1));
      const std::string piece = Bars(kFirstKey + kBars / 2, kBars, 2000 * (k + 1));
      // The expected result: the first 50,000 old bars (2,000,000 bytes), then the whole piece,
      // which replaces the old bars with the same keys. That makes 150,000 bars, or 6,000,000
      // bytes.
      merged.push_back(old.substr(0, kBars / 2 * 40) + piece);
      std::string native;
      kr::ResolvePath(CKqDisk::GetDayOfPath(&c, 192, 2, folder.c_str()), &native);
      files.push_back(native);
      kr::WriteFileAtomically(native, old);
      // Offsets count unpacked bytes, not positions in body: 600000:0, 600001:4000000, up to
      // 600004:16000000.
      lines += code + ":" + std::to_string(offset) + "\r\n";
      stockcode += code + ",";
      offset += piece.size();
      members.push_back(Gzip(piece));
      body += members.back();
    }
    // Assembled after the loop because it needs the totals: Content-Length is the packed size of
    // body, original-length the unpacked 20,000,000 bytes.
    headers = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + lines +
              "stockcode: " + stockcode + "\r\noriginal-length: " + std::to_string(offset) + "\r\n\r\n";
  }
};

// Built on the first call, which each benchmark makes ahead of its timed loop, so the set-up is
// not measured.
Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_StoreAnswer(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    DataDownloadTask task;
    task.kind = kKindOneMinute;
    // Must agree with the 192 used for the file paths in the Fixture.
    task.period = 192;
    task.folder = f.folder;
    if (StoreAnswer(task, f.asked, f.headers, f.body) != kPieces) state.SkipWithError("pieces not merged");
  }
}

void BM_InflateAndWrite(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) {
    for (int k = 0; k < kPieces; ++k) {
      // Room for exactly one unpacked piece, so one Z_FINISH call can reach Z_STREAM_END.
      std::string out(kBars * 40, '\0');
      z_stream z{};
      inflateInit2(&z, 31);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(f.members[(size_t)k].data()));
      z.avail_in = (uInt)f.members[(size_t)k].size();
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = (uInt)out.size();
      if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate");
      inflateEnd(&z);
      benchmark::DoNotOptimize(out.data());
      if (!kr::WriteFileAtomically(f.files[(size_t)k], f.merged[(size_t)k])) state.SkipWithError("write");
    }
  }
}

// Repetitions(9) adds "/repeats:9" to the reported name. The names main passes to PrintRatio carry
// that suffix, so change both together.
BENCHMARK(BM_StoreAnswer)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_InflateAndWrite)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The bar files go to a private program folder, never into a real client's.
  krbench::PrivateHome home("quoteboard_download_bench");
  if (!home.ok()) return 1;
  // The two sides' repetitions interleaved, so a busy machine weighs on both alike.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  // Goes right after the program name, so the same flag given on the command line is parsed later
  // and wins.
  args.insert(args.begin() + 1, interleave);
  int count = (int)args.size();
  benchmark::Initialize(&count, args.data());
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("an answer of five 100,000-bar pieces merged into their files", "BM_StoreAnswer/repeats:9",
                      "BM_InflateAndWrite/repeats:9", 1.5);
  benchmark::Shutdown();
  return 0;
}
