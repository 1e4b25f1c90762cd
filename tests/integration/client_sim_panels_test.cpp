// The small panels of the right-hand pane beside 600000's trend page in the real client on
// the local quote simulator: the order book (the "盘" panel, command 40031) fills from the
// simulator's trades of today with their five levels, and a trade of the simulator's next
// tick adds its row. The picture is kept for a look.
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
#include "tables/right/GridBuySellOrder.h"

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

TEST_F(PanelsRoad, TheOrderBookBesideTheTrendPageListsTodaysTradesAndGrowsWithATick) {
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
