// 10,000 answers fanned out by a cut page through a page frame of eight cut pages with three
// chart objects each and a partner view, against handing the same answers to the same
// objects' OnUpdateData directly in the same order. The "vs_direct" counter is the ratio; the
// goal is within 1.5: the page's routing must stay small beside what the objects do.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "KqDrawObj.h"
#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "kr/ui_internal.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {

constexpr int kPages = 8, kObjects = 3, kAnswers = 10000;

// An answer: the requester's key and a pushed price, as an object sees it.
struct Answer {
  uint32_t size = sizeof(Answer);
  uint32_t handle = 0;
  uint32_t key = 0;
  int32_t price = 0;
  char code[8] = {};
};

// A chart object keeps only its own answers: it compares the key and the code and, when the
// answer is its own, takes the price.
class BenchObj : public CKqDrawObj {
 public:
  explicit BenchObj(uint32_t key) : CKqDrawObj(CRect(0, 0, 100, 100)), m_key(key) {}
  void OnUpdateData(void* data, CKqView*) override {
    auto* a = static_cast<const Answer*>(data);
    if (a->key != m_key || std::memcmp(a->code, "600000", 6) != 0) return;
    m_price += a->price;
    ++m_taken;
  }
  int64_t m_price = 0;
  int m_taken = 0;

 private:
  uint32_t m_key;
};

std::vector<Answer> Answers() {
  std::vector<Answer> out(kAnswers);
  for (int i = 0; i < kAnswers; ++i) {
    out[i].key = (uint32_t)(i % ((kPages + 1) * kObjects));
    out[i].price = i;
    std::memcpy(out[i].code, "600000", 6);
  }
  return out;
}

struct Page {
  CViewCutPage* view;
  std::vector<BenchObj*> objs;
};

double g_directSeconds = 0;

std::vector<Page> MakePages(CFrameWnd* frame) {
  std::vector<Page> pages;
  uint32_t key = 0;
  for (int p = 0; p <= kPages; ++p) {
    auto* view = new CViewCutPage;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, AFX_IDW_PANE_FIRST + (UINT)p,
                 nullptr);
    view->OnInitialUpdate();
    Page page{view, {}};
    for (int o = 0; o < kObjects; ++o) {
      auto* obj = new BenchObj(key++);
      view->AddObject(obj);
      page.objs.push_back(obj);
    }
    view->SetCurObj(page.objs[0]);
    pages.push_back(page);
  }
  return pages;
}

void BM_DirectToTheObjects(benchmark::State& state) {
  std::vector<BenchObj*> objs;
  for (int i = 0; i < (kPages + 1) * kObjects; ++i) objs.push_back(new BenchObj((uint32_t)i));
  std::vector<Answer> answers = Answers();
  int64_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (Answer& a : answers)
      for (BenchObj* o : objs) o->OnUpdateData(&a, nullptr);
    ++n;
  }
  g_directSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
  benchmark::DoNotOptimize(objs[0]->m_price);
  for (BenchObj* o : objs) delete o;
}

void BM_ThroughTheCutPage(benchmark::State& state) {
  CKqControlApp app;
  auto* main = new CMDIFrameWnd;
  main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
  app.m_pMainWnd = main;
  auto* frame = new CChildFrame;
  frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500), main);
  std::vector<Page> pages = MakePages(frame);
  // The last page is the first one's partner, outside the frame's list.
  CPtrList& list = frame->GetViewList();
  for (int p = 1; p < kPages; ++p) frame->AddPageView(pages[(size_t)p].view);
  if (POSITION pos = list.Find(pages[kPages].view)) list.RemoveAt(pos);
  pages[0].view->SetPartnerView(pages[kPages].view);
  kr::ui::PumpPending();
  std::vector<Answer> answers = Answers();
  int64_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (Answer& a : answers) pages[0].view->OnCommNotify(0, (LPARAM)&a);
    ++n;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
  if (g_directSeconds > 0) state.counters["vs_direct"] = seconds / g_directSeconds;
  int taken = 0;
  for (Page& p : pages)
    for (BenchObj* o : p.objs) taken += o->m_taken;
  state.counters["taken_per_run"] = (double)taken / (double)n;
  for (Page& p : pages) p.view->GetObj()->RemoveAll();
  SetClosingAllPages(true);
  main->DestroyWindow();
  SetClosingAllPages(false);
  app.m_pMainWnd = nullptr;
  kr::ui::PumpPending();
  for (Page& p : pages)
    for (BenchObj* o : p.objs) delete o;
}

// The direct case runs first so that the page's case can give its ratio.
BENCHMARK(BM_DirectToTheObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTheCutPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
