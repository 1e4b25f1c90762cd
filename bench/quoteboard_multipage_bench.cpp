// 10,000 answers fanned out by a 3 x 3 multi-stock page to its nine panes of three chart
// objects each, against handing the same answers to the same objects' OnUpdateData directly
// in the same order. The "vs_direct" counter of the page's case is the ratio of processor
// times, the two passes taken in turn; the goal is within 1.5: the page's spreading of an
// answer over its panes must stay small beside what the objects do.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <time.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "KqAnswer.h"
#include "KqDrawObj.h"
#include "MarketRecords.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "kr/ui_internal.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/views/ViewMulti.h"

namespace {

constexpr int kPanes = 9, kObjects = 3, kAnswers = 10000;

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

std::vector<Answer> Answers() {
  std::vector<Answer> out(kAnswers);
  for (int i = 0; i < kAnswers; ++i) {
    out[i].body.head.m_type = 0x0301;
    out[i].body.head.m_key = (uint32_t)(i % (kPanes * kObjects));
    out[i].body.price = i;
  }
  for (Answer& a : out) a.data = &a.body;
  return out;
}

struct Page {
  CViewCutPage* view;
  std::vector<BenchObj*> objs;
};

// One multi page serves both cases, so that both reach the same objects in the same order.
struct World {
  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  CViewMulti* multi = nullptr;
  std::vector<StockUserInfo> stocks = std::vector<StockUserInfo>(kPanes);
  std::vector<Page> pages;
  std::vector<Answer> answers = Answers();
};
World* g_world = nullptr;

// The thread's own processor time: the machine is shared, and time spent waiting for a core
// would be counted against whichever case happened to be waiting.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The page laid out for nine stocks; each pane's objects are then the bench's own.
void MakeWorld(World& w) {
  w.main = new CMDIFrameWnd;
  w.main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760));
  w.app.m_pMainWnd = w.main;
  auto* frame = new CChildFrame;
  frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), w.main);
  frame->MDIActivate();
  w.multi = new CViewMulti;
  w.multi->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 660), frame, AFX_IDW_PANE_FIRST, nullptr);
  w.multi->OnInitialUpdate();
  frame->AddPageView(w.multi);
  CKqView::StockArray list;
  for (int i = 0; i < kPanes; ++i) {
    StockUserInfo& s = w.stocks[(size_t)i];
    s.m_stockCode.m_marketType = 0x1101;
    std::memcpy(s.m_stockCode.m_code, "60000", 5);
    s.m_stockCode.m_code[5] = (char)('0' + i);
    list.Add(&s);
  }
  PageViewInfo info;
  info.m_nPageType = 0x60;
  info.m_nMarket = 0x1101;
  w.multi->BuildMultiChartLayout(RUNTIME_CLASS(CViewMulti), 29849, (long)(INT_PTR)&info, (long)(INT_PTR)&list);
  uint32_t key = 0;
  for (CViewCutPage* pane : w.multi->GetPanes()) {
    // The trend the pane made stays its own (its page objects end with it); the list the
    // answers walk is the bench's objects alone.
    pane->GetObj()->RemoveAll();
    Page page{pane, {}};
    for (int o = 0; o < kObjects; ++o) {
      auto* obj = new BenchObj(key++);
      pane->AddObject(obj);
      page.objs.push_back(obj);
    }
    pane->SetCurObj(page.objs[0]);
    w.pages.push_back(page);
  }
  kr::ui::PumpPending();
}

void EndWorld(World& w) {
  for (Page& p : w.pages) p.view->GetObj()->RemoveAll();
  SetClosingAllPages(true);
  w.main->DestroyWindow();
  SetClosingAllPages(false);
  w.app.m_pMainWnd = nullptr;
  kr::ui::PumpPending();
  for (Page& p : w.pages)
    for (BenchObj* o : p.objs) delete o;
}

int Taken(World& w) {
  int taken = 0;
  for (Page& p : w.pages)
    for (BenchObj* o : p.objs) taken += o->m_taken;
  return taken;
}

// The objects in the fan-out's order (the panes row by row), each with its own pane, called
// through the chart library's interface as the page calls them.
std::vector<std::pair<CKqDrawObj*, CKqView*>> DirectOrder(World& w) {
  std::vector<std::pair<CKqDrawObj*, CKqView*>> objs;
  for (Page& p : w.pages)
    for (BenchObj* o : p.objs) objs.emplace_back(o, p.view);
  return objs;
}

void DirectPass(World& w, const std::vector<std::pair<CKqDrawObj*, CKqView*>>& objs) {
  for (Answer& a : w.answers)
    for (auto& [obj, view] : objs) obj->OnUpdateData(&a, view);
}

void FanOutPass(World& w) {
  for (Answer& a : w.answers) w.multi->OnCommNotify(0, (LPARAM)&a);
}

void BM_DirectToTheObjects(benchmark::State& state) {
  World& w = *g_world;
  const auto objs = DirectOrder(w);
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
void BM_ThroughTheMultiPage(benchmark::State& state) {
  World& w = *g_world;
  const auto objs = DirectOrder(w);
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
    FanOutPass(w);
    through += ThreadSeconds() - t0;
    state.PauseTiming();
    taken += Taken(w) - before;
    state.ResumeTiming();
    ++n;
  }
  state.counters["vs_direct"] = direct > 0 ? through / direct : 0;
  state.counters["taken_per_run"] = (double)taken / (double)n;
}

BENCHMARK(BM_DirectToTheObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTheMultiPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  World world;
  g_world = &world;
  MakeWorld(world);
  benchmark::RunSpecifiedBenchmarks();
  EndWorld(world);
  g_world = nullptr;
  benchmark::Shutdown();
  return 0;
}
