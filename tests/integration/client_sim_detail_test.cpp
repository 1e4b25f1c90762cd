// The one-stock detail tables on the local quote simulator as a trader opens them: from the
// report page, Enter on its first stock opens its trend page; F1 shows its ticks, F2 its price
// table; F1 on its K-line the daily bars; the order book by date from the report page's
// command; F1 and F2 on the index's trend page its minutes. Each table fills from the
// simulator's answers and grows with its pushes, and is captured for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <afxsock.h>
#include <afxwin.h>

#include "CommDataManager.h"
#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "KqTools.h"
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
#include "kr/test/pump.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewDetail.h"
#include "pages/views/ViewReport.h"
#include "tables/detail/GridHisBuySellOrder.h"
#include "tables/detail/GridMajorIndexDetail.h"
#include "tables/detail/GridSpread.h"
#include "tables/detail/GridTechDetail.h"
#include "tables/detail/GridTrendDetail.h"
#include "tables/quote/KqGridTable.h"
#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

class DetailRoad : public clientsim::RoadFixture {
 protected:
  // The detail table of the active page when it is of class T.
  template <class T>
  static T* Detail() {
    CViewCutPage* view = ActiveView();
    if (!view || !view->IsKindOf(RUNTIME_CLASS(CViewDetail)) || !view->GetTableWnd()) return nullptr;
    return dynamic_cast<T*>(view->GetTableWnd()->GetTable());
  }
  // What the active page shows, for a failure's message.
  static std::string Describe() {
    CViewCutPage* view = ActiveView();
    if (!view) return "no page";
    std::string d = std::string(view->GetRuntimeClass()->m_lpszClassName) + " type " + std::to_string(PageType(view));
    if (CTableBaseWnd* w = view->GetTableWnd())
      if (CKqGridTable* t = w->GetTable()) d += std::string(" table ") + t->GetRuntimeClass()->m_lpszClassName;
    if (auto* t = Detail<CGridTrendDetail>()) d += " ticks " + std::to_string(t->GetTickCount());
    return d;
  }
  static std::string Cell(CKqGridTable* t, int row, WORD id) {
    const int col = t->FindColumnIndex(id);
    return col < 0 ? std::string() : (LPCSTR)t->GetItemText(row, col);
  }
};

TEST_F(DetailRoad, EveryDetailTableOpensFromTheChartsAndFillsFromTheSimulator) {
  manager()->OnFileNew();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }, 30000)) << "the code tables";
  clientsim::LoadChartSettings();
  ASSERT_TRUE(PumpUntil([&] {
    report = dynamic_cast<CViewReport*>(ActiveView());
    CKqGridTable* grid = ReportGrid();
    return grid && grid->GetRowCount() > 10 && watcher.Quotes() > 0;
  }, 30000)) << "the report page\n" << sim.Dump();
  CKqChildFrame* reportFrame = GetActiveChildFrame();
  // Twenty minutes into the session: every stock has traded.
  sim.server().PostTicks(1200);
  // The trading is done once a push after it has come.
  const int pushes = watcher.Count(0x0A01);
  ASSERT_TRUE(PumpUntil([&] { return watcher.Count(0x0A01) > pushes; }, 10000));
  CKqGridTable* grid = ReportGrid();
  // The start page lists every instrument sorted by code on the server, indexes among the
  // stocks: the first stock's row is the one opened (an index's type has no low byte).
  auto firstStockRow = [&] {
    CKqGridTable* g = ReportGrid();
    for (int r = g ? g->m_nFixedRows : 0; g && r < g->GetRowCount(); ++r)
      if (StockUserInfo* s = g->GetRowStock(r); s && (s->m_stockCode.m_marketType & 0xFF) != 0) return r;
    return -1;
  };
  int stockRow = firstStockRow();
  ASSERT_GE(stockRow, grid->m_nFixedRows);
  grid->SetFocus();
  grid->SetFocusCell(stockRow, 1);
  grid->SelectRows(CCellID(stockRow, 1));

  // The order book by date, from the report page's command on the chosen row: today's.
  reportFrame->SendMessage(WM_COMMAND, 26233, 0);
  kr::test::PumpPending();
  CGridHisBuySellOrder* book = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (book = Detail<CGridHisBuySellOrder>()) && book->GetTickCount() > 0; }, 10000))
      << "the order book; answers 0x0602: " << watcher.Count(0x0602);
  EXPECT_EQ(book->m_strCaption, "今日买卖盘明细");
  EXPECT_GT(book->GetTickCount(), 10) << "a snapshot for each of the trades so far";
  const std::string trade = Cell(book, book->m_nFixedRows, 11082);
  EXPECT_EQ(std::count(trade.begin(), trade.end(), '\n'), 3) << "four lines a cell: " << trade;
  Capture("detail_order_book.png");
  // The day before: asked by date, answered by the simulator's history.
  const int bookAnswers = watcher.Count(0x0602);
  book->OnHostCommand(CGridHisBuySellOrder::kPreviousDay);
  ASSERT_TRUE(PumpUntil([&] { return watcher.Count(0x0602) > bookAnswers; }, 10000));
  kr::test::PumpPending();
  EXPECT_NE(book->m_strCaption, "今日买卖盘明细");
  // Escape in the table, as a trader clicks it first: back to the report page.
  book->SetFocus();
  Press(VK_ESCAPE);
  EXPECT_EQ(ActiveView(), report);

  // Enter: the trend page; F1 its ticks. The page sorted on the server shows its rows with
  // the answer.
  ASSERT_TRUE(PumpUntil([&] { return (stockRow = firstStockRow()) >= 0; }, 10000));
  grid = ReportGrid();
  grid->SetFocus();
  grid->SetFocusCell(stockRow, 1);
  grid->SelectRows(CCellID(stockRow, 1));
  Press(VK_RETURN);
  ASSERT_EQ(PageType(ActiveView()), 96) << "the trend page";
  Press(VK_F1);
  CGridTrendDetail* ticks = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (ticks = Detail<CGridTrendDetail>()) && ticks->GetTickCount() > 0; }, 10000))
      << "the ticks; answers 0x0601: " << watcher.Count(0x0601) << "; " << Describe();
  const int before = ticks->GetTickCount();
  EXPECT_FALSE(Cell(ticks, ticks->GetRowCount() - 1, 11001).empty()) << "the newest tick shown";
  for (int i = 0; i < 20 && ticks->GetTickCount() == before; ++i) {
    sim.server().PostTicks(60);
    PumpUntil([&] { return ticks->GetTickCount() > before; }, 1000);
  }
  EXPECT_GT(ticks->GetTickCount(), before) << "pushes add ticks";
  Capture("detail_ticks.png");
  ticks->SetFocus();
  Press(VK_ESCAPE);
  EXPECT_EQ(PageType(ActiveView()), 96) << "Escape: back on the trend page";

  // F2: the price table, its levels from high to low.
  Press(VK_F2);
  CGridSpread* spread = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (spread = Detail<CGridSpread>()) && !spread->Book().levels.empty(); }, 10000))
      << "the price table";
  for (size_t i = 1; i < spread->Book().levels.size(); ++i)
    EXPECT_GT(spread->Book().levels[i - 1].lPrice, spread->Book().levels[i].lPrice);
  // Every trade of the simulator stands at the bid or the ask, so all of the volume splits,
  // into both sides.
  int64_t bought = 0, sold = 0;
  for (const auto& level : spread->Book().levels) bought += level.lBuyVolume, sold += level.lSellVolume;
  EXPECT_GT(bought, 0) << "外盘";
  EXPECT_GT(sold, 0) << "内盘";
  EXPECT_EQ(bought + sold, spread->Book().VolumeSum());
  // It opens from the day's highest price down.
  EXPECT_EQ(spread->GetCurPage(), 0);
  EXPECT_EQ(spread->GetShownLevel(0)->lPrice, spread->Book().levels.front().lPrice);
  EXPECT_EQ(spread->GetRowCount() - spread->m_nFixedRows,
            std::min<int>((int)spread->Book().levels.size(), spread->m_nRowsPerBlock));
  Capture("detail_spread.png");
  spread->SetFocus();
  Press(VK_ESCAPE);

  // F5 the K-line; F1 its daily bars.
  Press(VK_F5);
  ASSERT_EQ(PageType(ActiveView()), 105) << "the K-line";
  Press(VK_F1);
  CGridTechDetail* days = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (days = Detail<CGridTechDetail>()) && !days->m_ayShow.empty(); }, 10000))
      << "the daily bars";
  for (size_t i = 1; i < days->m_ayShow.size(); ++i)
    ASSERT_LT((uint32_t)days->m_ayShow[i - 1].bar.m_lDate, (uint32_t)days->m_ayShow[i].bar.m_lDate);
  Capture("detail_days.png");
  days->SetFocus();
  Press(VK_ESCAPE);

  // F3: the index's page; F1 its minutes, F2 every fifth.
  Press(VK_F3);
  Press(VK_F1);
  CGridMajorIndexDetail* minutes = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (minutes = Detail<CGridMajorIndexDetail>()) && minutes->GetRecordCount() > 0; },
                        10000))
      << "the index minutes; answers 0x0605: " << watcher.Count(0x0605);
  const int perMinute = minutes->GetRecordCount();
  EXPECT_GE(perMinute, 15);
  Capture("detail_index_minutes.png");
  minutes->SetFocus();
  Press(VK_ESCAPE);
  Press(VK_F2);
  ASSERT_TRUE(PumpUntil([&] {
    minutes = Detail<CGridMajorIndexDetail>();
    return minutes && minutes->IsFiveMinutePage() && minutes->GetRecordCount() > 0;
  }, 10000)) << "the five-minute page";
  EXPECT_LT(minutes->GetRecordCount(), perMinute);
  Capture("detail_index_five.png");
}

}  // namespace
