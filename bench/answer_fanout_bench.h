// What the answer fan-out benches share: an answer as it arrives, a chart object that keeps
// only its own answers, the thread's processor time, and the two cases (the objects called
// directly in the fan-out's order, and the page's fan-out beside it) over a world of pages
// with pages[i].view and pages[i].objs and the answers.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <afxwin.h>

#include "KqAnswer.h"
#include "KqDrawObj.h"
#include "MarketRecords.h"
#include "frame/KqChildFrame.h"
#include "kr/ui_internal.h"
#include "pages/cutpage/ViewCutPage.h"

namespace fanout {

// An answer as it arrives: the communication library's event record (size, the connection's
// handle at byte 4, sub-kind 4 at byte 16, length at 24, the answer at 32) around the quote
// server's answer, whose head names the requester's key. The handle is a quote connection's,
// none the program folder's settings may have made: an unconnected information server
// (handle 0) would take a record naming none for its own.
struct Answer {
  uint32_t size = 40;
  uint32_t handle = 0xC0FFEE;
  uint32_t pad[2] = {};
  uint32_t subKind = 4;
  uint32_t pad2 = 0;
  uint32_t total = sizeof(Body);
  uint32_t pad3 = 0;
  const void* data = nullptr;
  struct Body {
    DataHead head;
    int32_t price;
  } body{};
};
static_assert(offsetof(Answer, data) == 32);

// A chart object keeps only its own answers: as the library's objects do first, it takes the
// answer out of the event record and compares the requester's key with its own; only its own
// answer goes further.
class BenchObj : public CKqDrawObj {
 public:
  explicit BenchObj(uint32_t key) : CKqDrawObj(CRect(0, 0, 100, 100)) { m_nAskKey = key; }
  void OnUpdateData(void* data, CKqView*) override {
    const DataHead* head = GetAnswerData(data);
    if (!head || !IsSelfThis(const_cast<DataHead*>(head))) return;
    m_price += reinterpret_cast<const Answer::Body*>(head)->price;
    ++m_taken;
  }
  int64_t m_price = 0;
  int m_taken = 0;
};

// count answers whose keys run over keys objects.
inline std::vector<Answer> Answers(int count, int keys) {
  std::vector<Answer> out((size_t)count);
  for (int i = 0; i < count; ++i) {
    out[(size_t)i].body.head.m_type = 0x0301;
    out[(size_t)i].body.head.m_key = (uint32_t)(i % keys);
    out[(size_t)i].body.price = i;
  }
  for (Answer& a : out) a.data = &a.body;
  return out;
}

// The thread's own processor time: the machine is shared, and time spent waiting for a core
// would be counted against whichever case happened to be waiting.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// A page of the world and the bench's objects in it.
struct Page {
  CViewCutPage* view;
  std::vector<BenchObj*> objs;
};

// A page of count bench objects, keyed from key on; the first is the view's current one.
inline Page AddBenchObjects(CViewCutPage* view, int count, uint32_t& key) {
  Page page{view, {}};
  for (int o = 0; o < count; ++o) {
    auto* obj = new BenchObj(key++);
    view->AddObject(obj);
    page.objs.push_back(obj);
  }
  view->SetCurObj(page.objs[0]);
  return page;
}

// The world's main window, the application's, with one page frame in it.
template <class World>
CChildFrame* MakeFrames(World& w, const CRect& mainRect, const CRect& frameRect) {
  w.main = new CMDIFrameWnd;
  w.main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, mainRect);
  w.app.m_pMainWnd = w.main;
  auto* frame = new CChildFrame;
  frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frameRect, w.main);
  return frame;
}

using DirectList = std::vector<std::pair<CKqDrawObj*, CKqView*>>;

template <class World>
int Taken(World& w) {
  int taken = 0;
  for (auto& p : w.pages)
    for (BenchObj* o : p.objs) taken += o->m_taken;
  return taken;
}

// The objects in the fan-out's order, each with its own view, called through the chart
// library's interface as the page calls them.
template <class World>
DirectList DirectOrder(World& w) {
  DirectList objs;
  for (auto& p : w.pages)
    for (BenchObj* o : p.objs) objs.emplace_back(o, p.view);
  return objs;
}

template <class World>
void DirectPass(World& w, const DirectList& objs) {
  for (Answer& a : w.answers)
    for (auto& [obj, view] : objs) obj->OnUpdateData(&a, view);
}

template <class World>
void RunDirect(benchmark::State& state, World& w) {
  const DirectList objs = DirectOrder(w);
  const int before = Taken(w);
  int64_t n = 0;
  for (auto _ : state) {
    DirectPass(w, objs);
    ++n;
  }
  state.counters["taken_per_run"] = (double)(Taken(w) - before) / (double)n;
}

// Each iteration runs one direct pass and one pass through the page, so that both see the
// same state of a shared machine; the ratio is of their summed processor times.
template <class World, class FanOut>
void RunThroughPage(benchmark::State& state, World& w, FanOut fanOut) {
  const DirectList objs = DirectOrder(w);
  double direct = 0, through = 0;
  int64_t n = 0;
  int taken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    double t0 = ThreadSeconds();
    DirectPass(w, objs);
    direct += ThreadSeconds() - t0;
    const int before = Taken(w);
    state.ResumeTiming();
    t0 = ThreadSeconds();
    fanOut(w);
    through += ThreadSeconds() - t0;
    state.PauseTiming();
    taken += Taken(w) - before;
    state.ResumeTiming();
    ++n;
  }
  state.counters["vs_direct"] = direct > 0 ? through / direct : 0;
  state.counters["taken_per_run"] = (double)taken / (double)n;
}

// The world's windows closed (the objects taken out of their pages first: they are the
// bench's), then its objects deleted.
template <class World>
void EndWorld(World& w) {
  for (auto& p : w.pages) p.view->GetObj()->RemoveAll();
  SetClosingAllPages(true);
  w.main->DestroyWindow();
  SetClosingAllPages(false);
  w.app.m_pMainWnd = nullptr;
  kr::ui::PumpPending();
  for (auto& p : w.pages)
    for (BenchObj* o : p.objs) delete o;
}

// The bench's main: one world made for every case, ended after them.
template <class World, class Make>
int Main(int argc, char** argv, World*& global, Make make) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  World world;
  global = &world;
  make(world);
  benchmark::RunSpecifiedBenchmarks();
  EndWorld(world);
  global = nullptr;
  benchmark::Shutdown();
  return 0;
}

}  // namespace fanout
