// The small panels of the right-hand pane beside 600000's trend page in the real client on
// the local quote simulator: the order book (the "盘" panel, command 40031) fills from the
// simulator's trades of today with their five levels, and a trade of the simulator's next
// tick adds its row; the big-order panel ("单", 40033) lists the market's big trades of
// today in its class range and grows with the pushed ones. The option report (30053)
// opens from the page frame's command. The pictures are kept for a look.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <directui/UIlib.h>
#include <evalcore/expression.h>

#include "CutRMainManager.h"
#include "PublicData.h"
#include "StockManager.h"
#include "bars/right/DlgToolBarRight.h"
#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "pages/right/DefBuySellOrder.h"
#include "pages/right/TabRight.h"
#include "pages/right/ViewRight.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewDetail.h"
#include "tables/detail/GridHisBuySellOrder.h"
#include "tables/quote/KqGridTable.h"
#include "tables/right/DefMassData.h"
#include "tables/right/GridBuySellOrder.h"
#include "tables/right/GridMassData.h"
#include "dialogs/option/VuwQZReportDlg.h"
#include "frame/services/ShellObjects.h"

namespace {

using kr::test::PumpUntil;

class PanelsRoad : public clientsim::RoadFixture {
 protected:
  // The start page logged in, the row of 600000 opened with Enter: the stock's page frame.
  CKqChildFrame* StockPage() {
    manager()->OnFileNew();
    EXPECT_TRUE(PumpUntil([&] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }, 30000));
    clientsim::LoadChartSettings();
    const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    DuiLib::CPaintManagerUI::SetResourcePath((bin + "/Images/").c_str());
    DuiLib::CPaintManagerUI::SetResourceZip("NewRes.res");
    return OpenRow("600000");
  }
  static CDlgToolBarRight* RightBar(CKqChildFrame* frame) {
    CControlBar* bar = nullptr;
    return frame && frame->GetBarMap().Lookup(0x1000, bar) ? dynamic_cast<CDlgToolBarRight*>(bar) : nullptr;
  }
};

TEST_F(PanelsRoad, ThePanelsBesideTheTrendPageFillFromTheSimulatorAndGrowWithATick) {
  // Twenty minutes into the session: 600000 has traded.
  sim.server().PostTicks(20 * 60);
  CKqChildFrame* page = StockPage();
  ASSERT_NE(page, nullptr);
  kr::test::PumpPending();
  CDlgToolBarRight* bar = RightBar(page);
  ASSERT_NE(bar, nullptr);
  CViewRight* view = bar->m_pView;
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return sim.server().IsRegistered("600000"); }, 20000)) << sim.Dump();

  // The panel chosen in the pane, as a right-panel module of a layout chooses it (the trend
  // page's own strip has no "盘" tab, so its menu command stays disabled there).
  const int asked = watcher.Count(0x0602);
  view->OnRightTab(40031);
  kr::test::PumpPending();
  auto* panel = dynamic_cast<CDefBuySellOrder*>(view->GetPanel(40031));
  ASSERT_NE(panel, nullptr) << "the order-book panel is made on its first choice; panels " << view->GetPanelCount()
                            << " tab " << view->GetRightTabId();
  EXPECT_EQ(view->GetRightTabId(), 40031);
  CGridBuySellOrder* book = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (book = panel->GetBookGrid()) && book->DataRows() >= 5; }, 20000))
      << "answers 0x0602: " << watcher.Count(0x0602) - asked << " rows " << (book ? book->DataRows() : -1) << "\n"
      << sim.Dump();
  EXPECT_TRUE(panel->IsWindowVisible());
  CRect place;
  panel->GetWindowRect(&place);
  EXPECT_GT(place.Height(), 100) << "the panel takes the pane's place";
  ASSERT_NE(panel->GetStock(), nullptr);
  EXPECT_EQ(std::string(panel->GetStock()->m_stockCode.m_code, 6), "600000");
  const std::string last = (LPCSTR)book->GetItemText(book->GetRowCount() - 1, 0);
  EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 3) << "four lines a cell: " << last;
  EXPECT_TRUE(last.find("买") != std::string::npos || last.find("卖") != std::string::npos) << last;
  const std::string level = (LPCSTR)book->GetItemText(book->GetRowCount() - 1, 1);
  EXPECT_EQ(std::count(level.begin(), level.end(), '?'), 2) << "ask and bid volumes: " << level;
  Capture("panels_order_book.png");

  // The simulator's next trades come as pushes: each new trade is a new row.
  const int rows = book->DataRows();
  const int pushes = watcher.Count(0x0A01);
  sim.server().PostTicks(60);
  ASSERT_TRUE(PumpUntil([&] { return watcher.Count(0x0A01) > pushes && book->DataRows() > rows; }, 20000))
      << "rows " << book->DataRows() << " pushes " << watcher.Count(0x0A01) - pushes;
  EXPECT_LE(book->DataRows(), rows + 60) << "at most one row a pushed trade";
  const std::string added = (LPCSTR)book->GetItemText(book->GetRowCount() - 1, 0);
  EXPECT_NE(added, last);
  Capture("panels_order_book_tick.png");

  // The same stock chosen again keeps the rows and asks nothing.
  const int answers = watcher.Count(0x0602);
  const int kept = book->DataRows();
  view->OnRightTab(40034);
  view->OnRightTab(40031);
  kr::test::PumpPending();
  EXPECT_GE(book->DataRows(), kept);
  EXPECT_EQ(watcher.Count(0x0602), answers);

  // The big-order panel ("单") lists the big trades of 600000's market in its range.
  const int bigAsked = watcher.Count(0x0901);
  view->OnRightTab(40033);
  kr::test::PumpPending();
  auto* mass = dynamic_cast<CDefMassData*>(view->GetPanel(40033));
  ASSERT_NE(mass, nullptr) << "the big-order panel is made on its first choice";
  CGridMassData* grid = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (grid = mass->GetMassGrid()) && grid->GetTradeCount() >= 3; }, 20000))
      << "answers 0x0901: " << watcher.Count(0x0901) - bigAsked << " trades " << (grid ? grid->GetTradeCount() : -1) << "\n"
      << sim.Dump();
  EXPECT_TRUE(mass->IsWindowVisible());
  EXPECT_EQ(std::string((LPCSTR)mass->TitleText()), " >= 400手 < 800手的大单");
  for (int r = grid->m_nFixedRows; r < grid->GetRowCount(); ++r) {
    const std::string lots = (LPCSTR)grid->GetItemText(r, grid->FindColumnIndex(10052));
    if (lots.empty()) continue;
    const int n = std::atoi(lots.c_str() + 1);
    EXPECT_GE(n, 400) << lots;
    EXPECT_LT(n, 800) << lots;
    StockUserInfo* stock = grid->GetStockAt(grid->GetPage(grid->m_nCurPage)->nFirstRow + r - grid->m_nFixedRows);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_stockCode.m_marketType & 0xFFF0, 0x1100) << "the trades of 600000's market";
  }
  EXPECT_FALSE(std::string((LPCSTR)grid->GetItemText(grid->m_nFixedRows, grid->FindColumnIndex(11000))).empty());
  Capture("panels_big_orders.png");

  // The market's later big trades come as pushes and join the list.
  const int listed = grid->GetTradeCount();
  const int bigAnswers = watcher.Count(0x0901);
  sim.server().PostTicks(10 * 60);
  ASSERT_TRUE(PumpUntil([&] { return grid->GetTradeCount() > listed; }, 20000)) << "trades " << grid->GetTradeCount();
  EXPECT_EQ(watcher.Count(0x0901), bigAnswers) << "pushed, not asked again";
  Capture("panels_big_orders_tick.png");

  // Up and Down page the list.
  if (grid->m_nPageCount > 1) {
    const int before = grid->m_nCurPage;
    grid->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_NE(grid->m_nCurPage, before);
  }

  // Command 30053 of the page frame opens the option report, once.
  page->SendMessage(WM_COMMAND, 30053, 0);
  kr::test::PumpPending();
  CWnd* shown = kr::quote::GetShellObjects().pOptionReport;
  ASSERT_NE(shown, nullptr);
  auto* report = dynamic_cast<CVuwQZReportDlg*>(shown);
  ASSERT_NE(report, nullptr);
  CString caption;
  report->GetWindowText(caption);
  EXPECT_EQ(std::string((LPCSTR)caption), "港股期权");
  EXPECT_TRUE(report->IsWindowVisible());
  // Once open, the command only gives it the focus.
  page->SendMessage(WM_COMMAND, 30053, 0);
  kr::test::PumpPending();
  EXPECT_EQ(kr::quote::GetShellObjects().pOptionReport, shown);
  clientsim::CaptureRedrawn(report, "option_report_opened.png");
  report->SendMessage(WM_COMMAND, IDCANCEL, 0);
  kr::test::PumpPending();
  EXPECT_EQ(kr::quote::GetShellObjects().pOptionReport, nullptr) << "closing clears the router's variable";

  // A double click on a row opens the stock's whole order book of today (买卖盘明细).
  CRect cell;
  ASSERT_TRUE(book->GetCellRect(book->GetRowCount() - 1, 0, &cell));
  book->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
  CGridHisBuySellOrder* detail = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    CViewCutPage* shown = ActiveView();
    if (!shown || !shown->IsKindOf(RUNTIME_CLASS(CViewDetail)) || !shown->GetTableWnd()) return false;
    detail = dynamic_cast<CGridHisBuySellOrder*>(shown->GetTableWnd()->GetTable());
    return detail && detail->GetTickCount() > 0;
  }, 20000)) << "the detail page of 600000";
  EXPECT_EQ(detail->m_strCaption, "今日买卖盘明细");
  EXPECT_EQ(PageCode(ActiveView()), "600000");
}

}  // namespace
