// The version scan of a program folder holding 100 MB of module files (GetVersionInfo over
// "lib*.so", each file read whole and searched for the marker) against memmem for the
// marker over the same bytes read the same way (goal: at most 2 times). "vs_memmem" is the
// ratio.
#include <benchmark/benchmark.h>

#include <afxwin.h>
#include <string.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "ModuleVersion.h"
#include "ZetVersionInfo.h"

namespace {

constexpr int kFiles = 20;
constexpr size_t kFileBytes = 5u << 20;  // 20 x 5 MB
double g_memmemSeconds = 0;

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/krverbench.XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::mt19937 rng(7);
    const std::string block = std::string(KR_VERSION_MARKER) + '\0' + "行情库" + '\0' + "D013.17.01.03" + '\0';
    for (int i = 0; i < kFiles; ++i) {
      // Code-like bytes: many of the marker's first character, so the search has work.
      std::string bytes(kFileBytes, '\0');
      for (char& c : bytes) c = (char)(rng() % 4 == 0 ? 'K' : rng() & 0xFF);
      bytes.replace(bytes.size() * 3 / 4, block.size(), block);
      FILE* f = fopen((dir + "/lib" + std::to_string(i) + ".so").c_str(), "wb");
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return dir + "/";
  }();
  return folder;
}

std::vector<char> ReadWhole(const std::string& path) {
  std::vector<char> bytes;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  DWORD size = GetFileSize(f, nullptr), got = 0;
  bytes.resize(size);
  ReadFile(f, bytes.data(), size, &got, nullptr);
  CloseHandle(f);
  return bytes;
}

void BM_MemmemOverTheSameFiles(benchmark::State& state) {
  const std::string dir = Folder();
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int found = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "lib*.so").c_str(), &fd);
    do {
      std::vector<char> bytes = ReadWhole(dir + fd.cFileName);
      found += memmem(bytes.data(), bytes.size(), KR_VERSION_MARKER, 52) != nullptr;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    benchmark::DoNotOptimize(found);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_memmemSeconds = seconds / (double)state.iterations();
}

void BM_VersionScan(benchmark::State& state) {
  const std::string pattern = Folder() + "lib*.so";
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    CStringArray lines;
    CZetVersionInfo::GetVersionInfo(pattern.c_str(), lines, 1);
    if (lines.GetSize() != kFiles) state.SkipWithError("a block was missed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (g_memmemSeconds > 0) state.counters["vs_memmem"] = seconds / (double)state.iterations() / g_memmemSeconds;
}

}  // namespace

BENCHMARK(BM_MemmemOverTheSameFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionScan)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
