// A split page of four levels (16 analysis units) read back from its page record, against
// building the same 16 units in the same splitters directly. The "vs_direct" counter of the
// record's case is the ratio of processor times, the two passes taken in turn; the goal is
// within 1.3: reading the record must cost little beside making the windows it describes.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <time.h>

#include <vector>

#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "info/split/KqSplitViewBase.h"
#include "kr/ui_internal.h"
#include "pages/splitpane/STSplitterWnd.h"

namespace {

// Each level doubles the panes: 1 + 2 + 4 + 8 = 15 splitters, with 2^4 = 16 unsplit units at the
// bottom.
constexpr int kLevels = 4;

struct World {
  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  CChildFrame* frame = nullptr;
  std::vector<unsigned char> record;
};
// Benchmark functions receive only their State, so main sets this before the run.
World* g_world = nullptr;

// Processor time of the calling thread alone; waiting and the work of other threads are not
// counted.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The caller ends the unit with DestroyWindow and does not delete it. Both passes start from this
// same top unit, so its cost weighs equally on each side.
CKqSplitViewBase* NewTop(World& w) {
  auto* unit = new CKqSplitViewBase;
  unit->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 960, 640), w.frame, AFX_IDW_PANE_FIRST + 7,
               nullptr);
  unit->OnInitialUpdate();
  return unit;
}

// Splits alternate: side by side at the even levels, stacked at the odd ones.
void SplitTree(CViewCutPage* page, int level) {
  if (level == kLevels) return;
  page->SplitPage(level % 2 == 0 ? 2 : 1);
  SplitTree(page->GetFirstPane(), level + 1);
  SplitTree(page->GetSecondPane(), level + 1);
}

// The same tree, each splitter made and filled by hand.
void BuildDirect(CWnd* parent, int level, std::vector<ST_SplitterWnd*>& made) {
  if (level == kLevels) return;
  const BOOL sideBySide = level % 2 == 0;
  auto* splitter = new ST_SplitterWnd(0, sideBySide);
  // The list lets DirectPass count the splitters and delete them once their windows are gone.
  made.push_back(splitter);
  splitter->CreateStatic(parent, sideBySide ? 1 : 2, sideBySide ? 2 : 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
  splitter->SetKind(5);
  for (int i = 0; i < 2; ++i) {
    // The pane index runs along the columns when side by side and along the rows when stacked; the
    // other coordinate stays 0.
    const int row = sideBySide ? 0 : i, col = sideBySide ? i : 0;
    splitter->CreateView(row, col, RUNTIME_CLASS(CKqSplitViewBase), CSize(100, 100), nullptr);
    auto* unit = dynamic_cast<CViewCutPage*>(splitter->GetPane(row, col));
    unit->OnInitialUpdate();
    BuildDirect(unit, level + 1, made);
  }
  CRect client;
  parent->GetClientRect(&client);
  const int rows = splitter->GetRowCount(), cols = splitter->GetColumnCount();
  // An equal share for each pane: a client 960 wide with two columns gives 480 each. These calls
  // only store the sizes; RecalcLayout below applies them.
  for (int r = 0; r < rows; ++r) splitter->SetRowInfo(r, client.Height() / rows, 0);
  for (int c = 0; c < cols; ++c) splitter->SetColumnInfo(c, client.Width() / cols, 0);
  splitter->MoveWindow(&client, TRUE);
  splitter->RecalcLayout();
}

void MakeWorld(World& w) {
  w.main = new CMDIFrameWnd;
  w.main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 720));
  w.app.m_pMainWnd = w.main;
  w.frame = new CChildFrame;
  w.frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 980, 700), w.main);
  CKqSplitViewBase* source = NewTop(w);
  SplitTree(source, 0);
  CMemFile file;
  {
    // The archive buffers what it stores and flushes when destroyed, so this scope must end before
    // the file's length is taken.
    CArchive ar(&file, CArchive::store);
    source->Serialize(ar);
  }
  w.record.resize((size_t)file.GetLength());
  // Storing left the position at the end, where a read would return nothing.
  file.SeekToBegin();
  file.Read(w.record.data(), (UINT)w.record.size());
  source->DestroyWindow();
  // Messages left over from the source page are handled here, so they do not fall into a timed
  // pass.
  kr::ui::PumpPending();
}

void EndWorld(World& w) {
  SetClosingAllPages(true);
  w.main->DestroyWindow();
  SetClosingAllPages(false);
  // The app object outlives the window and must not keep a pointer to it.
  w.app.m_pMainWnd = nullptr;
  kr::ui::PumpPending();
}

int LoadPass(World& w) {
  CKqSplitViewBase* top = NewTop(w);
  // The file is laid over the record's own bytes without copying them, so the record must stay
  // unchanged and outlive the file.
  CMemFile file(w.record.data(), (UINT)w.record.size());
  CArchive ar(&file, CArchive::load);
  top->Serialize(ar);
  ar.Close();
  // Asked before DestroyWindow, while the unit still exists.
  const int built = top->HasSplitter();
  top->DestroyWindow();
  return built;
}

int DirectPass(World& w) {
  CKqSplitViewBase* top = NewTop(w);
  std::vector<ST_SplitterWnd*> made;
  BuildDirect(top, 0, made);
  const int built = (int)made.size();
  top->DestroyWindow();
  for (ST_SplitterWnd* s : made) delete s;
  return built;
}

void BM_BuiltDirectly(benchmark::State& state) {
  World& w = *g_world;
  int splitters = 0;
  for (auto _ : state) splitters = DirectPass(w);
  state.counters["splitters"] = splitters;
}

void BM_ReadFromTheRecord(benchmark::State& state) {
  World& w = *g_world;
  double direct = 0, record = 0;
  int built = 0;
  for (auto _ : state) {
    // The direct pass is kept out of the benchmark's own time but still measured by ThreadSeconds,
    // so both sides of the ratio come from the same clock and the same iterations.
    state.PauseTiming();
    double t0 = ThreadSeconds();
    DirectPass(w);
    direct += ThreadSeconds() - t0;
    state.ResumeTiming();
    t0 = ThreadSeconds();
    built += LoadPass(w);
    record += ThreadSeconds() - t0;
  }
  // A ratio of the summed times: 2.4 s for the record against 2.0 s direct gives 1.2. With no
  // direct time it stays 0 instead of dividing by zero.
  state.counters["vs_direct"] = direct > 0 ? record / direct : 0;
  state.counters["record_bytes"] = (double)w.record.size();
  state.counters["built"] = built > 0 ? 1 : 0;
}

BENCHMARK(BM_BuiltDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFromTheRecord)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  World w;
  g_world = &w;
  MakeWorld(w);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs while w is still alive, since its windows have to go before the app object inside it.
  EndWorld(w);
  return 0;
}
