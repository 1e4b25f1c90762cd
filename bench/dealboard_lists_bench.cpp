// The trading lists' grid under the dispatch's work: one 500-quote collection into 200
// positions, 200 position details and 300 watch rows, with the repopulation and repaint the dispatch does,
// against the same repopulation and repaint without quotes (goal: within 2 x); and 2,000
// rows populated and painted against 200 in the same grid size (goal: within 1.2 x, only
// the rows in view are painted).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/DealboardDoc.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "exchgproto.pb.h"
#include "grid/KrReportCtrl.h"
#include "kr/paths.h"
#include "private_home.h"
#include "ratio_reporter.h"
#include "views/FormViewPosition.h"
#include "views/FormViewReport.h"
#include "views/ListViewRouting.h"

namespace {

constexpr int kRows = 200, kQuotes = 500, kWatched = 300;

// Raw pointers kept for the whole process: MFC frames and views delete themselves when their
// windows are destroyed, so nothing here deletes them, and they must not be used after main
// destroys the frame.
struct Lists {
  CFrameWnd* frame = nullptr;
  CFormViewPosition* positions = nullptr;
  CFormViewPosdetail* details = nullptr;
  CFormViewReport* watch = nullptr;
  exchg::SymbolHqColl quotes;
};

template <class View>
View* MakeView(CFrameWnd* frame, CDocument* doc, CRect rc) {
  auto* v = new View;
  CCreateContext ctx;
  ctx.m_pCurrentDoc = doc;
  ctx.m_pCurrentFrame = frame;
  ctx.m_pNewViewClass = v->GetRuntimeClass();
  v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, frame, AFX_IDW_PANE_FIRST + 1 + (rc.top != 0), &ctx);
  // The views are created by hand, without a document template, so nothing else makes this first
  // call for them.
  v->OnInitialUpdate();
  return v;
}

// Builds everything on the first call and returns the same object afterwards, so all benchmarks
// share these grids and see what an earlier one left in them. Callers fetch it before their timed
// loop, which keeps the building out of the figures.
Lists& Setup() {
  static Lists l = [] {
    Lists s;
    dealboard::CProfileDB& db = dealboard::ConfigStore();
    db.Open(kr::ProgramFolder() + "/tConfig.db");
    db.SetValue(dealboard::PROFILE_COL, "group", "group_hold",
                "column_name,column_code,column_dkfx,column_totalhold,column_availhold,column_avgholdpx,column_newpx,"
                "column_buypx,column_sellpx,column_positioncost,column_dyncost,column_dynprofit,column_dynprofratio");
    for (const char* k : {"column_totalhold", "column_availhold"}) db.SetValue(dealboard::PROFILE_COL, "columns", k, "量,integer,right,60");
    for (const char* k : {"column_avgholdpx", "column_newpx", "column_buypx", "column_sellpx", "column_positioncost",
                          "column_dyncost", "column_dynprofit"})
      db.SetValue(dealboard::PROFILE_COL, "columns", k, "价,decimal,right,70");
    db.SetValue(dealboard::PROFILE_COL, "columns", "column_dynprofratio", "比,percent,right,60");
    db.SetValue(dealboard::PROFILE_COL, "group", "group_report",
                "column_code,column_name,column_newpx,column_riseratio,column_risevalue,column_buypx,column_sellpx,"
                "column_vol,column_lastjsj,column_upperlimitpx,column_lowerlimitpx");
    // column_newpx, column_buypx and column_sellpx also belong to this group, but their entries
    // were already written for group_hold.
    for (const char* k : {"column_riseratio", "column_risevalue", "column_lastjsj", "column_upperlimitpx", "column_lowerlimitpx"})
      db.SetValue(dealboard::PROFILE_COL, "columns", k, "价,decimal,right,70");
    db.SetValue(dealboard::PROFILE_COL, "columns", "column_vol", "量,integer,right,60");
    dealboard::UserStore().Open(kr::ProgramFolder() + "/tUser.db");
    std::string watched;
    dealboard::CTradeDataCache& cache = dealboard::CTradeDataCache::Instance();
    exchg::RspItemHoldColl hold;
    exchg::RspItemHoldColl2 hold2;
    // One loop fills three nested ranges: all 500 codes get a contract and a quote, the first 300
    // are watched and the first 200 are held. So c1100 is in every list, c1250 only in the watch
    // list, and the quotes from c1300 on match no row.
    for (int i = 0; i < kQuotes; ++i) {
      exchg::Contract c;
      c.set_code("c" + std::to_string(1000 + i));
      c.set_name("合约" + std::to_string(i));
      c.set_volume_multiple(10);
      c.set_last_settle_price(10000);
      cache.UpdateContract(c);
      exchg::SymbolHq* q = s.quotes.add_quotes();
      q->set_code(c.code());
      // Bid, last and ask stay 10 apart: for i = 150 they are 10140, 10150 and 10160, against a
      // settlement price of 10000.
      q->set_last_price(10000 + i);
      q->set_bid1_price(9990 + i);
      q->set_ask1_price(10010 + i);
      if (i < kWatched) watched += (i ? "," : "") + c.code();
      if (i >= kRows) continue;
      // The two views take different collection types, so the same position is written into both;
      // the direction alternates between 0 and 1.
      for (exchg::ChiChang* p : {hold.add_positions(), hold2.add_positions()}) {
        p->set_contract_code(c.code());
        p->set_direction(static_cast<exchg::HoldDirection>(i % 2));
        p->set_total_quantity(100);
        p->set_available_quantity(100);
        p->set_position_cost(1000000);
      }
    }
    s.frame = new CFrameWnd;
    s.frame->Create(nullptr, "lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
    auto* doc = new CDealboardDoc;
    // Keeps the document from deleting itself when its last view is detached.
    doc->m_bAutoDelete = FALSE;
    s.positions = MakeView<CFormViewPosition>(s.frame, doc, CRect(0, 0, 1000, 350));
    s.details = MakeView<CFormViewPosdetail>(s.frame, doc, CRect(0, 350, 1000, 700));
    s.watch = MakeView<CFormViewReport>(s.frame, doc, CRect(500, 0, 1000, 700));
    s.frame->SetActiveView(s.positions, FALSE);
    // The list has to be stored before LoadWatchList is called on the next line.
    dealboard::UserStore().SetValue(dealboard::PROFILE_CFG, "Config", "report", watched);
    s.watch->LoadWatchList();
    s.positions->ShowPositions(hold);
    s.details->ShowPositions(hold2);
    return s;
  }();
  return l;
}

// UpdateWindow paints at once, inside the timed loop, but only what is already marked invalid;
// this helper adds no Invalidate of its own.
void Repaint(CKrReportCtrl& g) {
  g.Populate();
  g.UpdateWindow();
}

// The same collection is applied in each iteration, so after the first one the prices no longer
// change.
void BM_QuotesIntoPositionLists(benchmark::State& state) {
  Lists& l = Setup();
  for (auto _ : state) ListViewsUpdateQuotes(l.frame, l.quotes);
}

// The baseline for the quote run. It must repeat the repopulation and repainting that
// ListViewsUpdateQuotes does, or the ratio compares different work. The watch view is only
// invalidated, so its painting is not forced here as it is for the other two grids.
void BM_RepopulateAndRepaintOnly(benchmark::State& state) {
  Lists& l = Setup();
  for (auto _ : state) {
    Repaint(l.positions->Grid());
    Repaint(l.details->Grid());
    l.watch->Grid().Populate();
    l.watch->Invalidate();
  }
}

void PopulateAndPaint(benchmark::State& state, int rows) {
  Lists& l = Setup();
  CKrReportCtrl& g = l.details->Grid();
  // Drops the position details that Setup put into this shared grid, and nothing puts them back.
  g.ResetContent();
  for (int i = 0; i < rows; ++i) {
    CKrReportRecord* r = g.AddRecord(std::to_string(i).c_str());
    r->SetText("column_code", std::to_string(i).c_str());
    // Sevenths give most rows a long fraction, such as 0.142857... for row 1, so the cells hold
    // more than whole numbers.
    r->SetDouble("column_newpx", i / 7.0);
  }
  for (auto _ : state) {
    g.Populate();
    // Marks the whole grid, so each iteration paints all the rows in view even though no record
    // has changed.
    g.Invalidate();
    g.UpdateWindow();
  }
}
void BM_Paint2000Rows(benchmark::State& state) { PopulateAndPaint(state, 2000); }
void BM_Paint200Rows(benchmark::State& state) { PopulateAndPaint(state, 200); }

}  // namespace

BENCHMARK(BM_QuotesIntoPositionLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepopulateAndRepaintOnly)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered. The two paint runs replace the rows of the
// details grid, so they have to stay behind the two that need its 200 positions.
BENCHMARK(BM_Paint2000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint200Rows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Comes before anything calls Setup, which opens its databases under the program folder.
  krbench::PrivateHome home("dealboard_lists_bench");
  if (!home.ok()) return 1;
  // Cleared before the first window is made, so that no X display named in the environment is
  // picked up.
  unsetenv("DISPLAY");
  benchmark::Initialize(&argc, argv);
  krbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names must match the registered benchmarks exactly, as they are looked up as text.
  reporter.PrintRatio("500 quotes into 200 positions, 200 details and 300 watch rows", "BM_QuotesIntoPositionLists",
                      "BM_RepopulateAndRepaintOnly", 2);
  reporter.PrintRatio("2,000 rows populated and painted", "BM_Paint2000Rows", "BM_Paint200Rows", 1.2);
  std::fflush(stdout);
  benchmark::Shutdown();
  // Takes the windows down while the statics still exist. If a filter left out every benchmark,
  // this call would build the views first and then destroy them.
  Setup().frame->DestroyWindow();
  return 0;
}
