// 10,000 answers fanned out by a cut page through a page frame of eight cut pages with three
// chart objects each and a partner view, against handing the same answers to the same
// objects' OnUpdateData directly in the same order. The "vs_direct" counter of the page's case
// is the ratio of processor times, the two passes taken in turn; the goal is within 1.5: the
// page's routing must stay small beside what the objects do.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "MarketRecords.h"
#include "answer_fanout_bench.h"
#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "kr/ui_internal.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {

constexpr int kPages = 8, kObjects = 3, kAnswers = 10000;

using fanout::Answer;

using fanout::Page;

// One frame of pages serves both cases, so that both reach the same objects in the same order.
struct World {
  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  std::vector<Page> pages;
  std::vector<Answer> answers = fanout::Answers(kAnswers, (kPages + 1) * kObjects);
};
World* g_world = nullptr;

void MakeWorld(World& w) {
  CChildFrame* frame = fanout::MakeFrames(w, CRect(0, 0, 800, 600), CRect(0, 0, 700, 500));
  uint32_t key = 0;
  for (int p = 0; p <= kPages; ++p) {
    auto* view = new CViewCutPage;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, AFX_IDW_PANE_FIRST + (UINT)p,
                 nullptr);
    view->OnInitialUpdate();
    w.pages.push_back(fanout::AddBenchObjects(view, kObjects, key));
  }
  // The last page is the first one's partner, outside the frame's list.
  CPtrList& list = frame->GetViewList();
  for (int p = 1; p < kPages; ++p) frame->AddPageView(w.pages[(size_t)p].view);
  if (POSITION pos = list.Find(w.pages[kPages].view)) list.RemoveAt(pos);
  w.pages[0].view->SetPartnerView(w.pages[kPages].view);
  kr::ui::PumpPending();
}

void BM_DirectToTheObjects(benchmark::State& state) { fanout::RunDirect(state, *g_world); }

// The objects in the fan-out's order are the page's, the frame's others', the partner's.
void BM_ThroughTheCutPage(benchmark::State& state) {
  fanout::RunThroughPage(state, *g_world, [](World& w) {
    for (Answer& a : w.answers) w.pages[0].view->OnCommNotify(0, (LPARAM)&a);
  });
}

BENCHMARK(BM_DirectToTheObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTheCutPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return fanout::Main(argc, argv, g_world, MakeWorld); }
