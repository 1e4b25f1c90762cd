// Installing a package the size of a large update (2,000 entries, 20 MB): the launcher's
// install (checks, staging, the moves with the backup rule) beside minizip's own reader
// unpacking the same archive straight into an empty folder, in the same run. The
// "vs_unzip" counter is the ratio; checking and staging first should cost little more
// than unpacking alone (at most 1.5 times).
#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "install/package.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 2000;
constexpr size_t kEntrySize = 20 * 1000 * 1000 / kEntries;

fs::path Scratch() {
  static const fs::path dir = [] {
    std::string t = (fs::temp_directory_path() / "launcher_bench.XXXXXX").string();
    return fs::path(mkdtemp(t.data()) ? t : std::string("launcher_bench"));
  }();
  return dir;
}

// Text-like data (it deflates as update files do), spread over 40 folders.
const std::string& Package() {
  static const std::string path = [] {
    std::string p = (Scratch() / "2017.02.10.zip").string();
    zipFile zf = zipOpen64(p.c_str(), APPEND_STATUS_CREATE);
    std::mt19937 rng(7);
    const char* words[] = {"quote ", "bar ", "600000 ", "volume ", "close ", "12.34 ", "\n", "index "};
    for (int i = 0; i < kEntries; ++i) {
      std::string data;
      while (data.size() < kEntrySize) data += words[rng() % 8];
      data.resize(kEntrySize);
      zip_fileinfo fi{};
      fi.external_fa = 0100644u << 16;
      std::string name = "dir" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".dat";
      zipOpenNewFileInZip4_64(zf, name.c_str(), &fi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0, -MAX_WBITS,
                              8, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 0, 0);
      zipWriteInFileInZip(zf, data.data(), (unsigned)data.size());
      zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    return p;
  }();
  return path;
}

// minizip alone: every entry written under its name, folders made as they come.
bool Unzip(const std::string& package, const fs::path& into) {
  unzFile uf = unzOpen64(package.c_str());
  if (!uf) return false;
  std::vector<char> block(65535);
  bool ok = true;
  for (int rc = unzGoToFirstFile(uf); ok && rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
    char name[512];
    unz_file_info64 info;
    unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    fs::path target = into / name;
    fs::create_directories(target.parent_path());
    if (unzOpenCurrentFile(uf) != UNZ_OK) {
      ok = false;
      break;
    }
    std::ofstream out(target, std::ios::binary);
    int n;
    while ((n = unzReadCurrentFile(uf, block.data(), (unsigned)block.size())) > 0) out.write(block.data(), n);
    ok = n == 0 && unzCloseCurrentFile(uf) == UNZ_OK;
  }
  unzClose(uf);
  return ok;
}

double g_unzipSeconds = 0;

void Run(benchmark::State& state, bool launcher) {
  const std::string& package = Package();
  const fs::path target = Scratch() / "inst";
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    bool ok = launcher ? launcher::InstallPackage(package, target.string(), Scratch().string(), nullptr).ok
                       : Unzip(package, target);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) state.SkipWithError("the package did not install");
  }
  const double perRun = total / (double)state.iterations();
  state.SetBytesProcessed((int64_t)(kEntries * kEntrySize * state.iterations()));
  if (!launcher)
    g_unzipSeconds = perRun;
  else if (g_unzipSeconds > 0)
    state.counters["vs_unzip"] = perRun / g_unzipSeconds;
}

// minizip first, so the install can report its ratio.
void BM_MinizipUnpack(benchmark::State& s) { Run(s, false); }
void BM_LauncherInstall(benchmark::State& s) { Run(s, true); }
BENCHMARK(BM_MinizipUnpack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LauncherInstall)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Package();  // made before any timing starts
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  return 0;
}
