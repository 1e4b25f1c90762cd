// The client's main road on the local quote simulator: the page templates registered as the
// client registers them, the start page opened as the client opens it (the report page
// with Shanghai A shares), its table filled from the simulator's answers and marked by its
// pushes; a market tab and a block tab of the table window; Enter on a stock opens its
// trend page, F5 its K-line with the bars, Page Down the next stock's, Esc twice goes back
// to the report page; then the period, index, own-block and detail keys. The report and
// K-line pages are captured for a look.
#include <gtest/gtest.h>

#include <kr/uiscript.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <afxsock.h>
#include <afxwin.h>

#include <evalcore/expression.h>

#include "AnalisysObjData.h"
#include "CommDataManager.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "KqTools.h"
#include "MarketRecords.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "app/KqControlApp.h"
#include "app/Quoteboard_res.h"
#include "app/page_templates.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewDetail.h"
#include "pages/views/ViewQuote.h"
#include "pages/views/ViewReport.h"
#include "pages/tabs/ZetCoolTab.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "tables/quote/KqGridTable.h"
#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

class ReportRoad : public clientsim::RoadFixture {
 protected:
  explicit ReportRoad(const qsim::Settings& settings = qsim::testing::TestSettings()) : RoadFixture(settings) {}

  // The markets of the grid's rows: every row of the one market asked for.
  bool RowsOf(CKqGridTable* grid, short market, const char* codePrefix) {
    if (!grid || grid->GetRowCount() <= grid->m_nFixedRows) return false;
    for (int r = grid->m_nFixedRows; r < grid->GetRowCount(); ++r) {
      StockUserInfo* s = grid->GetRowStock(r);
      if (!s || s->m_stockCode.m_marketType != market) return false;
      if (codePrefix && std::strncmp(s->m_stockCode.m_code, codePrefix, std::strlen(codePrefix)) != 0) return false;
    }
    return true;
  }
};

TEST_F(ReportRoad, TheStartPageTabsAndTheChartKeysTakeTheTradersRoad) {
  // The start page: the report page, logged in as the client logs in, Shanghai A shares.
  manager()->OnFileNew();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }, 30000)) << "the code tables";
  // The chart settings and formulas as the client's start-up leaves them; the start-up has
  // bound the formula engine to the store's data source, which the K-line pages feed.
  clientsim::LoadChartSettings();
  ASSERT_EQ(GetJwDataSource(), GetZetPublicData()->GetDataSource()) << "the start-up bound the formula engine";
  ASSERT_TRUE(PumpUntil([&] {
    report = dynamic_cast<CViewReport*>(ActiveView());
    CKqGridTable* grid = ReportGrid();
    return grid && grid->GetRowCount() > 10 && watcher.Quotes() > 0;
  }, 30000)) << "the report page's table and its answers; answers " << watcher.heads.size() << "\n" << sim.Dump();
  CKqChildFrame* reportFrame = GetActiveChildFrame();
  CKqGridTable* grid = ReportGrid();
  // The client's start command (the [Version] Trade setting) lists every instrument, sorted
  // by code on the server: the rows shown come in the codes' order.
  ASSERT_NE(grid->GetRowStock(grid->m_nFixedRows), nullptr);
  ASSERT_NE(grid->GetRowStock(grid->m_nFixedRows + 1), nullptr);
  EXPECT_LT(std::string(grid->GetRowStock(grid->m_nFixedRows)->m_stockCode.m_code, 6),
            std::string(grid->GetRowStock(grid->m_nFixedRows + 1)->m_stockCode.m_code, 6));
  const int price = grid->FindColumnIndex(10049);
  ASSERT_GE(price, 0);
  ASSERT_TRUE(PumpUntil([&] { return !grid->GetItemText(grid->m_nFixedRows, price).IsEmpty(); }))
      << "quote answers: " << watcher.Quotes();
  Capture("report_road_start.png");

  // Shanghai A shares from the market menu: the stock market's report tabs and side items.
  // Ten minutes into the session, so every stock on screen has traded.
  sim.server().PostTicks(600);
  reportFrame->SendMessage(WM_COMMAND, 26203, 0);
  ASSERT_TRUE(PumpUntil([&] { return RowsOf(ReportGrid(), 0x1101, "600"); }, 10000)) << "Shanghai A shares";
  grid = ReportGrid();
  ASSERT_TRUE(PumpUntil([&] {
    const CString text = grid->GetItemText(grid->m_nFixedRows, price);
    return !text.IsEmpty() && text != CPublicData::ZetGetszEmptyText();
  })) << "the prices answered";
  CPzDuiTabCtrl* tabs = report->GetTableWnd()->GetTabBar();
  ASSERT_NE(tabs, nullptr);
  EXPECT_GE(tabs->GetItemCount(), 2) << "the report tabs";
  EXPECT_GE(tabs->GetSideItemCount(), 1) << "the side items";
  Capture("report_road_shanghai.png");
  // The side item "全部" shows the stock markets' menu for the page frame.
  int all = -1;
  for (int i = 0; i < tabs->GetSideItemCount(); ++i)
    if (tabs->GetSideItemText(i) == "全部") all = i;
  ASSERT_GE(all, 0) << "a 全部 side item";
  {
    kr::UiScript script;
    script.DismissMenu();
    const CPoint at = tabs->GetItemRect(all, true).CenterPoint();
    const LPARAM lp = MAKELPARAM(at.x, at.y);
    ::SendMessageA(tabs->GetHWND(), WM_MOUSEMOVE, 0, lp);
    ::SendMessageA(tabs->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, lp);
    ::SendMessageA(tabs->GetHWND(), WM_LBUTTONUP, 0, lp);
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u) << "the market menu was shown";
  }

  // Pushes mark the cells they change.
  const int writes = grid->GetCellWriteCount();
  for (int i = 0; i < 30 && grid->GetCellWriteCount() == writes; ++i) {
    sim.server().PostTicks(60);
    PumpUntil([&] { return grid->GetCellWriteCount() > writes; }, 2000);
  }
  EXPECT_GT(grid->GetCellWriteCount(), writes) << "a push changed cells; pushes " << watcher.Count(0x0A01);
  Capture("report_road_push.png");

  // The 深证 tab shows the Shenzhen stocks, a block tab its sector.
  int shenzhen = -1, block = -1;
  for (int i = 0; i < tabs->GetItemCount(); ++i) {
    const std::string text = (LPCSTR)tabs->GetItemText(i);
    if (shenzhen < 0 && text.find("深证") != std::string::npos) shenzhen = i;
    auto* tab = reinterpret_cast<TabItemData*>(tabs->GetItemTag(i));
    if (block < 0 && tab && (tab->m_Page.m_nOptions & 0x0F00) == 0x200) block = i;
  }
  ASSERT_GE(shenzhen, 0) << "a 深证 tab";
  tabs->SelectItem(shenzhen, true);
  ASSERT_TRUE(PumpUntil([&] { return RowsOf(ReportGrid(), 0x1201, "000"); }, 10000)) << "the 0000xx stocks";
  Capture("report_road_shenzhen.png");
  if (block >= 0) {
    tabs->SelectItem(block, true);
    kr::test::PumpPending();
    CKqGridTable* blockGrid = ReportGrid();
    ASSERT_NE(blockGrid, nullptr);
    EXPECT_GT(blockGrid->GetRowCount(), blockGrid->m_nFixedRows) << "the block's members";
  }

  // Back to Shanghai: Enter on 600000 opens its trend page.
  int shanghai = -1;
  for (int i = 0; i < tabs->GetItemCount() && shanghai < 0; ++i)
    if (std::string((LPCSTR)tabs->GetItemText(i)).find("上证") != std::string::npos) shanghai = i;
  ASSERT_GE(shanghai, 0);
  tabs->SelectItem(shanghai, true);
  ASSERT_TRUE(PumpUntil([&] { return RowsOf(ReportGrid(), 0x1101, "600"); }, 10000));
  grid = ReportGrid();
  grid->SetFocus();
  grid->SetFocusCell(grid->m_nFixedRows, 1);
  grid->SelectRows(CCellID(grid->m_nFixedRows, 1));
  ASSERT_EQ(std::string(grid->GetRowStock(grid->m_nFixedRows)->m_stockCode.m_code, 6), "600000");
  Press(VK_RETURN);
  CViewCutPage* chart = ActiveView();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->IsKindOf(RUNTIME_CLASS(CViewQuote))) << chart->GetRuntimeClass()->m_lpszClassName;
  EXPECT_NE(GetActiveChildFrame(), reportFrame);
  EXPECT_EQ(PageType(chart), 96) << "the trend page";
  EXPECT_EQ(PageCode(chart), "600000");
  auto* quote = static_cast<CViewQuote*>(chart);
  ASSERT_NE(quote->GetStripOf(96), nullptr) << "the trend page's strip";
  EXPECT_EQ(quote->GetStripOf(96)->GetItemCount(), 8);

  // F5: its K-line, with the bars asked for and drawn.
  Press(VK_F5);
  chart = ActiveView();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(PageType(chart), 105);
  auto* kline = dynamic_cast<CCutTechAnalysis*>(chart->GetDispObj());
  ASSERT_NE(kline, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 0; }, 10000))
      << "bars; 0x0414 answers " << watcher.Count(0x0414);
  EXPECT_GT(watcher.CountFor(0x0414, "600000"), 0);
  EXPECT_NE(quote->GetStripOf(105), nullptr) << "the K-line page's strip";
  Capture("report_road_kline.png");

  // Page Down: the next stock's K-line.
  Press(VK_NEXT);
  chart = ActiveView();
  ASSERT_NE(chart->GetDispObj(), nullptr);
  ASSERT_NE(chart->GetDispObj()->GetStock(), nullptr);
  EXPECT_EQ(std::string(chart->GetDispObj()->GetStock()->m_stockCode.m_code, 6), "600001")
      << "the K-line shows the table's next stock";
  EXPECT_EQ(PageType(chart), 105);
  ASSERT_TRUE(PumpUntil([&] { return watcher.CountFor(0x0414, "600001") > 0; }, 10000)) << "its bars asked for";
  auto* next = dynamic_cast<CCutTechAnalysis*>(chart->GetDispObj());
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(PumpUntil(
      [&] {
        AnalisysObjData* d = next->GetMainData();
        return d && d->GetDayCount() > 0 && std::string(d->m_ciCode.m_code, 6) == "600001";
      },
      10000))
      << "its bars";
  // Every pane is ranged over the new stock's values: the same range a fresh scroll to the
  // shown bars gives, not the range of the stock left behind.
  for (INT_PTR i = 0; i < next->GetFigureCount(); ++i) {
    CDrawTechKLine* f = next->GetFigure(i);
    if (f->GetTechAnaObj() == nullptr) continue;
    const double lo = f->GetMinValue().m_dData, hi = f->GetMaxValue().m_dData;
    f->ScrollTo(nullptr, f->GetFirstPoint());
    EXPECT_DOUBLE_EQ(f->GetMinValue().m_dData, lo) << "pane " << i;
    EXPECT_DOUBLE_EQ(f->GetMaxValue().m_dData, hi) << "pane " << i;
  }
  Capture("report_road_kline_next.png");

  // Esc: back on the report page (a second Esc there is the report grid's "返回", which the
  // page frame takes on to the next page).
  Press(VK_ESCAPE);
  EXPECT_EQ(GetActiveChildFrame(), reportFrame);
  EXPECT_EQ(ActiveView(), report);
  Capture("report_road_back.png");

  // The chart keys from the K-line page: the periods, the index pages, the own block and the
  // detail pages.
  // As the user goes on: Enter on the row still chosen shows it in the chart kind the quote
  // page was left in (the K-line); F5 switches to the trend and back.
  Press(VK_RETURN);
  chart = ActiveView();
  ASSERT_TRUE(chart->IsKindOf(RUNTIME_CLASS(CViewQuote)));
  EXPECT_EQ(PageType(chart), 105);
  EXPECT_EQ(PageCode(chart), "600000");
  Press(VK_F5);
  EXPECT_EQ(PageType(ActiveView()), 96);
  Press(VK_F5);
  chart = ActiveView();
  ASSERT_EQ(PageType(chart), 105);
  const int dayPeriod = static_cast<CKqView*>(chart)->GetPageInfo()->m_nOptions & 0xFF;
  Press(VK_F8);
  chart = ActiveView();
  const int nextPeriod = static_cast<CKqView*>(chart)->GetPageInfo()->m_nOptions & 0xFF;
  EXPECT_NE(nextPeriod, dayPeriod) << "F8: the next period";
  Press(VK_F7);
  chart = ActiveView();
  EXPECT_EQ(static_cast<CKqView*>(chart)->GetPageInfo()->m_nOptions & 0xFF, dayPeriod) << "F7: back";

  Press(VK_F3);
  chart = ActiveView();
  ASSERT_NE(chart, nullptr);
  const int shanghaiIndex = PageType(chart);
  EXPECT_TRUE(shanghaiIndex >= 0x10 && shanghaiIndex <= 0x22) << "F3: an index page, type " << shanghaiIndex;
  Press(VK_F4);
  chart = ActiveView();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(PageType(chart) >= 0x10 && PageType(chart) <= 0x22) << "F4: an index page, type " << PageType(chart);
  EXPECT_NE(PageCode(chart), "") << "F4";
  Capture("report_road_index.png");

  Press(VK_F1);
  chart = ActiveView();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->IsKindOf(RUNTIME_CLASS(CViewDetail))) << "F1: " << chart->GetRuntimeClass()->m_lpszClassName;
  const int ticks = PageType(chart);
  Press(VK_ESCAPE);
  Press(VK_F2);
  chart = ActiveView();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->IsKindOf(RUNTIME_CLASS(CViewDetail))) << "F2: " << chart->GetRuntimeClass()->m_lpszClassName;
  EXPECT_NE(PageType(chart), ticks) << "F2: another detail table";
  Capture("report_road_detail.png");

  Press(VK_F6);
  chart = ActiveView();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->IsKindOf(RUNTIME_CLASS(CViewReport))) << "F6: " << chart->GetRuntimeClass()->m_lpszClassName;
  EXPECT_EQ(static_cast<CKqView*>(chart)->GetPageInfo()->m_nOptions & 0x0F00, 0x300) << "F6: the own block";
}

// A market of more stocks than a large page shows, twice over.
qsim::Settings ManyStocks() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.stocks = 300;
  return s;
}
class ReportRoadManyRows : public ReportRoad {
 protected:
  ReportRoadManyRows() : ReportRoad(ManyStocks()) {}
};

// A report page made larger before its table's delayed rows come, then paged down: every
// row that comes on screen gets its prices, not only the rows of the first request.
TEST_F(ReportRoadManyRows, RowsShownByGrowingAndPagingGetTheirPrices) {
  manager()->OnFileNew();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }, 30000)) << "the code tables";
  ASSERT_TRUE(PumpUntil([&] {
    report = dynamic_cast<CViewReport*>(ActiveView());
    CKqGridTable* grid = ReportGrid();
    return grid && grid->GetRowCount() > 10 && watcher.Quotes() > 0;
  }, 30000)) << "the report page's table and its answers";
  CKqChildFrame* reportFrame = GetActiveChildFrame();
  const int price = ReportGrid()->FindColumnIndex(10049);
  ASSERT_GE(price, 0);
  // Ten minutes into the session, so the stocks have traded and an answered cell shows a price.
  sim.server().PostTicks(600);
  auto priced = [&](CKqGridTable* grid, int row) {
    const CString text = grid->GetItemText(row, price);
    return !text.IsEmpty() && text != CPublicData::ZetGetszEmptyText();
  };
  // The first row of first..last without a price, -1 when all have one.
  auto firstUnpriced = [&](CKqGridTable* grid, int first, int last) {
    for (int r = first; r <= last; ++r)
      if (!priced(grid, r)) return r;
    return -1;
  };

  // A page freshly bound shows its first rows at once and the rest a moment later; the
  // window grows in between, as a frame maximised at start-up does.
  reportFrame->SendMessage(WM_COMMAND, 26203, 0);
  CKqGridTable* grid = ReportGrid();
  ASSERT_NE(grid, nullptr);
  ASSERT_LE(grid->GetRowCount(), 30) << "the delayed rows are still to come";
  main->MoveWindow(0, 0, 1600, 1000);
  // The report table pages its list: the larger window shows a larger page, every row of it
  // with a stock.
  auto pageShown = [&] {
    CKqGridTable* g = ReportGrid();
    return g && g->GetRowCount() > 35 && g->GetRowStock(g->GetVisibleNonFixedCellRange().maxRow) != nullptr;
  };
  ASSERT_TRUE(PumpUntil(pageShown, 10000)) << "the delayed rows; rows " << ReportGrid()->GetRowCount();
  grid = ReportGrid();
  CCellRange shown = grid->GetVisibleNonFixedCellRange();
  ASSERT_GT(shown.maxRow, 35) << "the larger page shows more rows than the first request asked for";
  EXPECT_TRUE(PumpUntil([&] { return priced(grid, shown.maxRow); }, 10000))
      << "row " << shown.maxRow << " of the grown page; quote answers: " << watcher.Quotes();
  EXPECT_EQ(firstUnpriced(grid, grid->m_nFixedRows, shown.maxRow), -1);
  Capture("report_road_grown.png");

  // Page Down: the next page of the list is asked for and filled.
  grid->SetFocus();
  grid->SetFocusCell(grid->m_nFixedRows, 1);
  const int answers = watcher.Quotes();
  StockUserInfo* firstShown = grid->GetRowStock(grid->m_nFixedRows);
  Press(VK_NEXT);
  ASSERT_TRUE(PumpUntil([&] {
    StockUserInfo* s = grid->GetRowStock(grid->m_nFixedRows);
    return s != nullptr && s != firstShown && pageShown();
  }, 10000)) << "a new page of rows";
  const CCellRange paged = grid->GetVisibleNonFixedCellRange();
  EXPECT_TRUE(PumpUntil([&] { return priced(grid, paged.minRow) && priced(grid, paged.maxRow); }, 10000))
      << "rows " << paged.minRow << ".." << paged.maxRow << "; quote answers before " << answers << ", now "
      << watcher.Quotes();
  EXPECT_EQ(firstUnpriced(grid, paged.minRow, paged.maxRow), -1);
  Capture("report_road_paged.png");
}

}  // namespace
