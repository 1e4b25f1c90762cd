// A formula manager page of 1,000 formulas in 20 groups saved to its group file and loaded
// into a fresh page (the load merging every formula into the store and inserting sorted),
// against saving and loading the same 1,000 formulas as a store file (goal: within 3 times
// each).
#include <benchmark/benchmark.h>

#include <afxcmn.h>

#include <evalcore/expression.h>
#include <evalcore/store.h>
#include <kr/paths.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "ratio_reporter.h"
#include "store/FormulaContainer.h"
#include "tree/TreeCtrlFormula.h"

namespace {

constexpr int kFormulas = 1000;
constexpr int kGroups = 20;

std::vector<kr::eval::FormulaRecord> Records() {
  std::vector<kr::eval::FormulaRecord> out;
  for (int i = 0; i < kFormulas; ++i) {
    kr::eval::FormulaRecord r;
    r.name = "F" + std::to_string(i);
    r.wholeName = r.name;
    r.type = 1;
    r.description = "公式" + std::to_string(i);
    r.params.push_back({"N", 1, 100, 5 + static_cast<double>(i % 20), 1});
    r.source = "A:MA(C,N);B:EMA(C,N*2);";
    out.push_back(std::move(r));
  }
  return out;
}

struct Scene {
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  CMapVariabile store;
  Scene() {
    CExpression::m_pExternExpression = &store;
    for (const auto& r : Records()) {
      auto* exp = new CExpression(&store);
      exp->FromRecord(r);
      store.AddExpress(exp->GetName(), new CExpValue(exp));
    }
  }
  ~Scene() {
    for (INT_PTR i = 0; i < store.GetValueCount(); ++i) delete store.GetValueAt(i);
    store.RemoveAll();
    CExpression::m_pExternExpression = nullptr;
    ::DestroyWindow(parent);
  }
  std::unique_ptr<CTreeCtrlFormula> Page() {
    auto page = std::make_unique<CTreeCtrlFormula>("技术指标");
    page->Create(WS_CHILD, CRect(0, 0, 200, 200), CWnd::FromHandle(parent), 1001);
    page->m_nKind = CTreeCtrlFormula::kKindManagerPage;
    return page;
  }
};

// The page as a user keeps it: the formulas spread over 20 groups.
std::unique_ptr<CTreeCtrlFormula> GroupedPage(Scene& scene) {
  auto page = scene.Page();
  page->FillCategory(nullptr, "技术指标", 1, 0);
  for (int i = 0; i < kFormulas; ++i) {
    const CString name = ("F" + std::to_string(i)).c_str();
    HTREEITEM item = page->FindFormulaItem(name, page->FindRootItem(""));
    page->MoveFormulaToGroup(item, nullptr, ("组" + std::to_string(i % kGroups)).c_str(), 0);
  }
  return page;
}

void BM_SaveGroupFile(benchmark::State& state) {
  Scene scene;
  auto page = GroupedPage(scene);
  for (auto _ : state) benchmark::DoNotOptimize(page->LoadSaveGroupFile(FALSE, CString(), nullptr, 0));
}
BENCHMARK(BM_SaveGroupFile)->Unit(benchmark::kMillisecond);

void BM_LoadGroupFile(benchmark::State& state) {
  Scene scene;
  GroupedPage(scene)->LoadSaveGroupFile(FALSE, CString(), nullptr, 0);
  for (auto _ : state) {
    auto page = scene.Page();
    page->m_strCategory = "技术指标";
    benchmark::DoNotOptimize(page->LoadSaveGroupFile(TRUE, CString(), nullptr, 0));
  }
}
BENCHMARK(BM_LoadGroupFile)->Unit(benchmark::kMillisecond);

// The parts of a save and a load that the format and the platform fix, each alone: packing
// the page's archive (deflate), the atomic write of the packed file (with its sync), and
// reading and unpacking it.
std::vector<unsigned char> PageArchive() {
  Scene scene;
  std::vector<unsigned char> archive;
  GroupedPage(scene)->SaveArchive(archive);
  return archive;
}

void BM_PackPageArchive(benchmark::State& state) {
  const auto archive = PageArchive();
  for (auto _ : state) benchmark::DoNotOptimize(formulary::ContainerFileBytes(archive));
  state.counters["archive_bytes"] = static_cast<double>(archive.size());
  state.counters["file_bytes"] = static_cast<double>(formulary::ContainerFileBytes(archive).size());
}
BENCHMARK(BM_PackPageArchive)->Unit(benchmark::kMillisecond);

void BM_WritePackedPage(benchmark::State& state) {
  const auto bytes = formulary::ContainerFileBytes(PageArchive());
  const std::string data(bytes.begin(), bytes.end());
  std::string path;
  kr::ResolvePath(CKqFilePath::GetPath(4) + "packed.exp", &path);
  for (auto _ : state) benchmark::DoNotOptimize(kr::WriteFileAtomically(path, data));
}
BENCHMARK(BM_WritePackedPage)->Unit(benchmark::kMillisecond);

void BM_ReadPackedPage(benchmark::State& state) {
  const CString path = CKqFilePath::GetPath(4) + "unpacked.exp";
  formulary::WriteFormulaArchiveFile(path, PageArchive());
  for (auto _ : state) {
    std::vector<unsigned char> archive;
    benchmark::DoNotOptimize(formulary::ReadFormulaArchiveFile(path, archive));
  }
}
BENCHMARK(BM_ReadPackedPage)->Unit(benchmark::kMillisecond);

std::string StorePath() {
  std::string native;
  kr::ResolvePath(CKqFilePath::GetPath(4) + "bench.krfs", &native);
  return native;
}

void BM_SaveStoreFile(benchmark::State& state) {
  const auto records = Records();
  const std::string path = StorePath();
  for (auto _ : state) benchmark::DoNotOptimize(kr::eval::SaveStoreFile(path, records));
}
BENCHMARK(BM_SaveStoreFile)->Unit(benchmark::kMillisecond);

void BM_LoadStoreFile(benchmark::State& state) {
  const std::string path = StorePath();
  kr::eval::SaveStoreFile(path, Records());
  for (auto _ : state) {
    std::vector<kr::eval::FormulaRecord> out;
    benchmark::DoNotOptimize(kr::eval::LoadStoreFile(path, out));
  }
}
BENCHMARK(BM_LoadStoreFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  char root[] = "/tmp/formulary_bench.XXXXXX";
  if (mkdtemp(root) == nullptr) return 1;
  setenv("KR_HOME", root, 1);
  // Both sides of each ratio take turns, five shorter runs each, and their medians are
  // compared: a busy moment of a shared machine then weighs on both. Flags given to the run
  // come after these and win.
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  static char shorter[] = "--benchmark_min_time=0.2";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, {repetitions, interleaved, shorter});
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("a page of 1,000 formulas saved", "BM_SaveGroupFile", "BM_SaveStoreFile", 3);
  reporter.PrintRatio("a page of 1,000 formulas loaded", "BM_LoadGroupFile", "BM_LoadStoreFile", 3);
  reporter.PrintInfo("  of the save's baseline, packing the page alone", "BM_PackPageArchive", "BM_SaveStoreFile");
  reporter.PrintInfo("  of the save's baseline, the packed file's atomic write alone", "BM_WritePackedPage",
                     "BM_SaveStoreFile");
  reporter.PrintInfo("  of the load's baseline, reading and unpacking the file alone", "BM_ReadPackedPage",
                     "BM_LoadStoreFile");
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
