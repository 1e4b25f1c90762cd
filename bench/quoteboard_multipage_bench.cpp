// 10,000 answers fanned out by a 3 x 3 multi-stock page to its nine panes of three chart
// objects each, against handing the same answers to the same objects' OnUpdateData directly
// in the same order. The "vs_direct" counter of the page's case is the ratio of processor
// times, the two passes taken in turn; the goal is within 1.5: the page's spreading of an
// answer over its panes must stay small beside what the objects do.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "MarketRecords.h"
#include "answer_fanout_bench.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "kr/ui_internal.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/views/ViewMulti.h"

namespace {

constexpr int kPanes = 9, kObjects = 3, kAnswers = 10000;

using fanout::Answer;

using fanout::Page;

// One multi page serves both cases, so that both reach the same objects in the same order.
struct World {
  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  CViewMulti* multi = nullptr;
  std::vector<StockUserInfo> stocks = std::vector<StockUserInfo>(kPanes);
  std::vector<Page> pages;
  std::vector<Answer> answers = fanout::Answers(kAnswers, kPanes * kObjects);
};
World* g_world = nullptr;

void MakeWorld(World& w) {
  CChildFrame* frame = fanout::MakeFrames(w, CRect(0, 0, 1000, 760), CRect(0, 0, 900, 700));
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
    w.pages.push_back(fanout::AddBenchObjects(pane, kObjects, key));
  }
  kr::ui::PumpPending();
}

void BM_DirectToTheObjects(benchmark::State& state) { fanout::RunDirect(state, *g_world); }

// The objects in the fan-out's order are the panes', row by row.
void BM_ThroughTheMultiPage(benchmark::State& state) {
  fanout::RunThroughPage(state, *g_world, [](World& w) {
    for (Answer& a : w.answers) w.multi->OnCommNotify(0, (LPARAM)&a);
  });
}

BENCHMARK(BM_DirectToTheObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTheMultiPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return fanout::Main(argc, argv, g_world, MakeWorld); }
