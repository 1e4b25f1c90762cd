// The right-hand pane of a chart page in the real client on the local quote simulator, as a
// trader reaches it: the start page's first row opened with Enter, its trend page's right
// bar showing the panel beside the chart under the tab strip 笔 价 势 指 配 财 值 成, the
// placing tab listing the simulator's ex-rights records, "+" and "-" walking the tabs.
// The pictures are kept for a look.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CutRMainManager.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "StockManager.h"
#include "bars/right/DlgToolBarRight.h"
#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "kr/test/pump.h"
#include "pages/right/TabRight.h"
#include "pages/right/ViewRight.h"
#include "tables/quote/KqGridTable.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

class RightPaneRoad : public clientsim::RoadFixture {
 protected:
  void SetUp() override {
    RoadFixture::SetUp();
    if (HasFatalFailure()) return;
    clientsim::LoadChartSettings();
  }

  // The start page logged in, the row of 600000 opened with Enter: the stock's page frame.
  CKqChildFrame* StockPage() {
    manager()->OnFileNew();
    EXPECT_TRUE(PumpUntil([&] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }, 30000));
    CKqGridTable* grid = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
      report = dynamic_cast<CViewReport*>(ActiveView());
      grid = ReportGrid();
      return grid && grid->GetRowCount() > 10;
    }, 30000)) << sim.Dump();
    if (!grid) return nullptr;
    CKqChildFrame* reportFrame = GetActiveChildFrame();
    int row = -1;
    EXPECT_TRUE(PumpUntil([&] {
      for (int r = grid->m_nFixedRows; r < grid->GetRowCount(); ++r)
        if (StockUserInfo* s = grid->GetRowStock(r); s && std::string(s->m_stockCode.m_code, 6) == "600000") {
          row = r;
          return true;
        }
      return false;
    }, 10000));
    if (row < 0) return nullptr;
    grid->SetFocus();
    grid->SetFocusCell(row, 1);
    grid->SelectRows(CCellID(row, 1));
    Press(VK_RETURN);
    CKqChildFrame* page = GetActiveChildFrame();
    EXPECT_NE(page, reportFrame);
    return page;
  }
  static std::string Captions(CTabRight* tabs) {
    std::string out;
    for (int i = 0; i < tabs->GetItemCount(); ++i) out += (i ? " " : "") + std::string(tabs->GetItem(i)->caption);
    return out;
  }
  static CDlgToolBarRight* RightBar(CKqChildFrame* frame) {
    CControlBar* bar = nullptr;
    return frame && frame->GetBarMap().Lookup(0x1000, bar) ? dynamic_cast<CDlgToolBarRight*>(bar) : nullptr;
  }
};

TEST_F(RightPaneRoad, TheTrendPageShowsThePanelBesideItsChart) {
  sim.server().PostTicks(30 * 60);
  CKqChildFrame* page = StockPage();
  ASSERT_NE(page, nullptr);
  kr::test::PumpPending();
  CDlgToolBarRight* bar = RightBar(page);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsBarShown());
  CViewRight* view = bar->m_pView;
  ASSERT_NE(view, nullptr);
  auto* manager = dynamic_cast<CCutRMainManager*>(view->GetAtTimeObj());
  ASSERT_NE(manager, nullptr) << "the page made the panel beside it";
  ASSERT_NE(manager->GetStock(), nullptr);
  EXPECT_EQ(std::string(manager->GetStock()->m_stockCode.m_code, 6), "600000");
  CTabRight* tabs = view->GetRightTab();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(Captions(tabs), "笔 价 指 配 财 值") << "the trend page's set for a Shanghai stock";
  EXPECT_TRUE(tabs->IsWindowVisible());
  Capture("right_pane_trend.png");
}

}  // namespace
