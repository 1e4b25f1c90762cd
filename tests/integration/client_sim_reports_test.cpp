// The analysis reports in the real client on the local quote simulator: the simulator's
// closed days written as the client's bar files, 功能 → "强弱分析报表(&Q)" opens
// "强弱报表分析" after its history-data note, the engine runs on every core, and each stock's
// 5-day change (its strength against the exchange's index too) equals what the test works
// out over the same files; then "热门板块分析(&R)" refreshes the simulator's sectors, asks
// the quotes of every member and fills one row per sector.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <BlockRecords.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <datavault/KqDisk.h>
#include <evalcore/FormulaCalc.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "client_sim_caption.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "server/DayFiles.h"
#include "server/ReportAnswers.h"
#include "server/Responder.h"
#include "tables/analysis/GridIntensityReport.h"
#include "tables/analysis/GridPhaseReport.h"
#include "tables/columns/jwTableColume.h"
#include "tables/hotblock/BlockStore.h"
#include "tables/hotblock/GridBlockReport.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

class ReportsOnSimulator : public clientsim::ClientFixture<Quiet, CKqChildFrame, CKqControlApp> {
 protected:
  ReportsOnSimulator() : ClientFixture("ReportsOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    m_bars = kr::test::Native(CKqFilePath::GetPath(21));
    std::error_code ec;
    fs::remove_all(m_bars, ec);
    std::string error;
    ASSERT_GT(qsim::WriteDayFiles(sim.market(), m_bars, error), 0) << error;
  }
  void TearDown() override {
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
  // The report among the main window's descendants.
  template <class T>
  T* Report() {
    struct Found {
      T* report = nullptr;
    } found;
    ::EnumChildWindows(main->GetSafeHwnd(), [](HWND h, LPARAM l) -> BOOL {
      auto* f = reinterpret_cast<Found*>(l);
      if (auto* r = dynamic_cast<T*>(CWnd::FromHandlePermanent(h))) f->report = r;
      return TRUE;
    }, (LPARAM)&found);
    return found.report;
  }
  std::string Describe() {
    CKqChildFrame* page = CKqChildFrame::GetLastCreated();
    CViewCutPage* view = page ? page->GetActiveCutPageView() : nullptr;
    CTableBaseWnd* table = view ? view->GetTableWnd() : nullptr;
    std::string out = view ? view->GetRuntimeClass()->m_lpszClassName : "no view";
    out += table ? std::string(" table ") + table->GetRuntimeClass()->m_lpszClassName : " no table";
    if (table && table->GetTable()) out += std::string(" grid ") + table->GetTable()->GetRuntimeClass()->m_lpszClassName;
    return out;
  }
  std::string m_bars;
};

std::vector<double> Closes(const StockUserInfo* stock, int endDate) {
  CArray<StockDay, StockDay&> days;
  std::vector<double> out;
  CodeInfo code = stock->m_stockCode;
  if (!CKqDisk::ReadBarFile(CKqDisk::GetDayOfPath(&code, 16, 0, nullptr), days)) return out;
  const double unit = (double)CStockManager::GetStockPriceUnit(&code);
  for (INT_PTR i = 0; i < days.GetSize(); ++i)
    if (days[i].m_lDate <= endDate) out.push_back(days[i].m_lClosePrice / unit);
  return out;
}

double Change(const std::vector<double>& c, size_t n) {
  const size_t last = c.size() - 1;
  return (c[last] - c[last - n]) / c[last - n] * 100;
}

TEST_F(ReportsOnSimulator, StrengthAndHotBlockReportsRunOnTheSimulatorsFilesAndQuotes) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  // Ten minutes into the session, so that the members have traded.
  sim.server().PostTicks(600);
  kr::test::PumpPending();
  {
    kr::UiScript script;
    // The note on complete history data.
    script.Dialog([](HWND note) { ::EndDialog(note, IDOK); });
    // As the trader picks it: the caption's 报表 menu.
    ASSERT_EQ(clientsim::ChooseCaptionItem(main, "mbtn_anareport", "强弱分析报表"), "");
  }
  CGridIntensityReport* report = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    report = Report<CGridIntensityReport>();
    return report && report->GetResultRowCount() > 10 && !report->m_bCalculating;
  })) << "the strength report ran: report " << (report != nullptr) << ", rows " << (report ? report->GetResultRowCount() : -1)
       << ", calculating " << (report ? report->m_bCalculating : -1) << ", range " << StockArea::ayStock.GetSize()
       << ", last page " << Describe();
  const int end = report->m_condition.m_nEndDate;
  // The test's own 5-day change and strength over the same files: the stock's change less
  // its exchange's index change over the same days.
  const int changeId = report->FindColumnIdByTitle("5日涨跌(%)");
  const int strengthId = report->FindColumnIdByTitle("5日强度(%)");
  ASSERT_GE(changeId, 0);
  int checked = 0;
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize() && checked < 20; ++i) {
    StockUserInfo* stock = StockArea::ayStock[i];
    ZetOneRowData* row = report->FindRow(stock);
    const std::vector<double> c = Closes(stock, end);
    if (!row || c.size() < 10) continue;
    const double change = Change(c, 5);
    EXPECT_NEAR(report->GetCellValue(row, changeId), std::trunc(change * 100) / 100, 0.011) << stock->GetCode().GetString();
    const StockUserInfo* index = CStockManager::GetMainIndexInfo((short)(stock->m_stockCode.m_marketType & 0xFF00));
    if (index && CStockManager::IsIndex(index->m_stockCode.m_marketType)) {
      const std::vector<double> ix = Closes(index, c.size() ? end : 0);
      if (ix.size() > 6) {
        const double strength = change - Change(ix, 5);
        EXPECT_NEAR(report->GetCellValue(row, strengthId), std::trunc(strength * 100) / 100, 0.011)
            << stock->GetCode().GetString();
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 10);
  // Ranked by the last column, descending.
  const int last = report->GetColumnCount() - 1;
  const WORD lastId = report->GetColumnObject(last)->m_nColumnID;
  for (int r = report->m_nFixedRows + 1; r < report->GetRowCount(); ++r) {
    StockUserInfo* above = report->GetRowStock(r - 1);
    StockUserInfo* below = report->GetRowStock(r);
    if (above && below)
      EXPECT_GE(report->GetCellValue(report->FindRow(above), lastId), report->GetCellValue(report->FindRow(below), lastId));
  }
  Capture("strength_report.png");

  // "区间分析-涨跌幅度": the interval's change in the first computed column, ranked by it.
  {
    kr::UiScript script;
    script.Dialog([](HWND note) { ::EndDialog(note, IDOK); });
    ASSERT_EQ(clientsim::ChooseCaptionItem(main, "mbtn_anareport", "区间分析-涨跌幅度"), "");
  }
  CGridPhaseReport* phase = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    phase = Report<CGridPhaseReport>();
    return phase && phase->GetResultRowCount() > 10 && !phase->m_bCalculating;
  })) << "the interval report ran";
  jwTableColume* first = phase->GetColumnObject(phase->m_nFixedCols);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first->m_strText), "涨跌(%)");
  for (int r = phase->m_nFixedRows + 1; r < phase->GetRowCount(); ++r) {
    StockUserInfo* above = phase->GetRowStock(r - 1);
    StockUserInfo* below = phase->GetRowStock(r);
    if (above && below)
      EXPECT_GE(phase->GetCellValue(phase->FindRow(above), first->m_nColumnID),
                phase->GetCellValue(phase->FindRow(below), first->m_nColumnID));
  }
  Capture("interval_report.png");

  // The hot blocks: the sectors' block files are there after the login's sector archive.
  ASSERT_EQ(clientsim::ChooseCaptionItem(main, "mbtn_anareport", "热门板块分析"), "");
  CGridBlockReport* blocks = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    blocks = Report<CGridBlockReport>();
    return blocks && blocks->GetResultRowCount() > 0 && !blocks->m_bCalculating && !BlockRefresh::IsRunning();
  })) << "the hot-block report ran: report " << (blocks != nullptr) << ", rows " << (blocks ? blocks->GetResultRowCount() : -1)
       << ", calculating " << (blocks ? blocks->m_bCalculating : -1) << ", refreshing " << BlockRefresh::IsRunning()
       << ", blocks " << BlockStore::Shared().m_ayBlocks.GetSize() << ", quotes " << BlockStore::Shared().m_mapNowData.GetCount()
       << ", awaiting " << (blocks ? blocks->m_bAwaitingAnswer : -1) << ", stocks " << (blocks ? blocks->m_ayRequestStocks.GetSize() : -1);
  BlockStore& store = BlockStore::Shared();
  ASSERT_GT(store.m_ayBlocks.GetSize(), 0);
  EXPECT_GT(store.m_mapNowData.GetCount(), 0) << "the members' quotes came";
  // Each sector's member count and leading riser against the quotes the simulator sent.
  int withMembers = 0, leads = 0;
  for (INT_PTR b = 0; b < store.m_ayBlocks.GetSize(); ++b) {
    BlockInfo* block = store.m_ayBlocks[b];
    StockUserInfo* pseudo = BlockStore::PseudoStockOf(block->m_strName);
    ZetOneRowData* row = pseudo ? blocks->FindRow(pseudo) : nullptr;
    if (!row || block->m_ayStock.GetSize() == 0) continue;
    ++withMembers;
    EXPECT_EQ(std::string(blocks->GetCellText(row, 11373)).substr(1), std::to_string(block->m_ayStock.GetSize()));
    double best = -1e9;
    CString lead;
    for (INT_PTR k = 0; k < block->m_ayStock.GetSize(); ++k) {
      StockUserInfo* s = block->m_ayStock[k];
      void* p = nullptr;
      if (!store.m_mapNowData.Lookup(s->GetCode(), p) || s->m_prevClose <= 0) continue;
      const double rise = (static_cast<BlockNowData*>(p)->m_lNewPrice - s->m_prevClose) / (double)s->m_prevClose;
      if (static_cast<BlockNowData*>(p)->m_lNewPrice > 0 && rise > best) best = rise, lead = s->GetCode();
    }
    EXPECT_EQ(blocks->GetCellText(row, 11371), lead) << block->m_strName.GetString();
    leads += lead.IsEmpty() ? 0 : 1;
  }
  EXPECT_GT(withMembers, 0);
  EXPECT_GT(leads, 0) << "the members traded";
  Capture("hot_block_report.png");

  // The simulator's answer to the report's own request for three members, cut inside the
  // third record while its length still names all three: the two whole records are read.
  CArray<StockUserInfo*, StockUserInfo*> three;
  for (INT_PTR b = 0; b < store.m_ayBlocks.GetSize() && three.GetSize() < 3; ++b)
    for (INT_PTR k = 0; k < store.m_ayBlocks[b]->m_ayStock.GetSize() && three.GetSize() < 3; ++k) {
      StockUserInfo* s = store.m_ayBlocks[b]->m_ayStock[k];
      bool listed = false;
      for (INT_PTR i = 0; i < three.GetSize(); ++i) listed = listed || three[i]->GetCode() == s->GetCode();
      if (!listed) three.Add(s);
    }
  ASSERT_EQ(three.GetSize(), 3);
  blocks->m_bBuildingRequest = TRUE;
  short length = 0;
  char* request = blocks->GetRequestData(&three, 7, &length);
  blocks->m_bBuildingRequest = FALSE;
  ASSERT_NE(request, nullptr);
  const qsim::Settings settings = qsim::testing::TestSettings();
  const qsim::Responder responder(sim.market(), settings, [](const std::string&) {});
  qsim::Bytes answer = qsim::DynamicReport(sim.market(), responder, qsim::Reader((const uint8_t*)request, (size_t)length));
  delete[] request;
  const size_t record = (answer.size() - 28) / 3;
  ASSERT_EQ(record, 24u) << "code, open, last, volume and amount";
  store.ClearNowData();
  EXPECT_EQ(blocks->CopyNowData((const char*)answer.data(), (DWORD)(28 + 2 * record + record / 2)), 1);
  EXPECT_EQ(store.m_mapNowData.GetCount(), 2);
  void* p = nullptr;
  EXPECT_TRUE(store.m_mapNowData.Lookup(three[0]->GetCode(), p));
  EXPECT_TRUE(store.m_mapNowData.Lookup(three[1]->GetCode(), p));
  EXPECT_FALSE(store.m_mapNowData.Lookup(three[2]->GetCode(), p));
}

// Closing a report while it calculates asks the frame first (code 72): the frame stops the
// run through its progress dialog and lets the report go; with no run of its own to stop
// it answers 0 and the report stays.
TEST_F(ReportsOnSimulator, ClosingACalculatingReportStopsTheRunOrIsRefused) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  auto open = [&] {
    kr::UiScript script;
    script.Dialog([](HWND note) { ::EndDialog(note, IDOK); });
    main->SendMessage(WM_COMMAND, 29890, 0);
    return Report<CGridIntensityReport>();
  };
  // Pumped up to the message that starts the run, and no further: its end has not reached
  // the report, which still calculates.
  CGridIntensityReport* running = open();
  ASSERT_TRUE(PumpUntil([&] {
    running = Report<CGridIntensityReport>();
    return running && running->m_bCalculating == 1;
  }));
  const HWND runningWnd = running->GetSafeHwnd();
  EXPECT_TRUE(running->DestroyWindow());
  EXPECT_FALSE(::IsWindow(runningWnd));
  ASSERT_TRUE(PumpUntil([] { return CFormulaCalc::GetRunningCount() == 0; })) << "the run was stopped";

  open();
  CGridIntensityReport* idle = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    idle = Report<CGridIntensityReport>();
    return idle && idle->GetResultRowCount() > 0 && !idle->m_bCalculating && CFormulaCalc::GetRunningCount() == 0;
  }));
  // Marked as calculating with no run the frame could stop.
  idle->m_bCalculating = 1;
  EXPECT_FALSE(idle->DestroyWindow());
  EXPECT_TRUE(::IsWindow(idle->GetSafeHwnd()));
  idle->m_bCalculating = 0;
}

}  // namespace
