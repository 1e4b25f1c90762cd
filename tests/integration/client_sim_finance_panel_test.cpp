// The finance summary beside a stock's trend page in the real client on the local quote
// simulator: 600000's row of the start page opened with Enter, the right bar's 值 tab
// chosen, its table "财务报表" listing the 18 rows with the simulator's limits, trades and
// reference prices, and a minute of trading moving the summary by the stock's push. The
// picture is kept for a look.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>

#include "CutRMainManager.h"
#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "StockManager.h"
#include "bars/right/DlgToolBarRight.h"
#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "kr/test/pump.h"
#include "pages/right/DefRightBase.h"
#include "pages/right/TabRight.h"
#include "pages/right/ViewRight.h"
#include "server/FinanceAnswers.h"
#include "tables/quote/KqGridTable.h"
#include "tables/right/GridFinance.h"
#include "wire/Bytes.h"

namespace {

using kr::test::PumpUntil;

class FinancePanelRoad : public clientsim::RoadFixture {
 protected:
  // The start page logged in, the row of 600000 opened with Enter: the stock's page frame.
  CKqChildFrame* StockPage() {
    manager()->OnFileNew();
    EXPECT_TRUE(PumpUntil([&] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }, 30000));
    clientsim::LoadChartSettings();
    return OpenRow("600000");
  }
  static void PressOnPage(CKqChildFrame* frame, UINT vk) {
    CViewCutPage* page = frame->GetActiveCutPageView();
    ASSERT_NE(page, nullptr);
    page->SendMessage(WM_KEYDOWN, vk, 1);
    page->SendMessage(WM_KEYUP, vk, 1);
    kr::test::PumpPending();
  }
  static CDlgToolBarRight* RightBar(CKqChildFrame* frame) {
    CControlBar* bar = nullptr;
    return frame && frame->GetBarMap().Lookup(0x1000, bar) ? dynamic_cast<CDlgToolBarRight*>(bar) : nullptr;
  }
  static std::string Text(CKqGridTable* grid, int row, WORD column) {
    return (LPCSTR)grid->GetItemText(row, grid->FindColumnIndex(column));
  }
  // The simulator's summary of the stock as its market stands in the mirror.
  qsim::Bytes Summary(uint16_t type, size_t i) {
    const qsim::Instrument& in = mirror.Instruments()[i];
    qsim::Writer w(28);
    w.u16(0, type).u16(8, in.type).text(10, in.code, 6).u16(16, 1).u16(20, in.type).text(22, in.code, 6);
    const qsim::Bytes ask = w.take();
    const qsim::Reader r(ask);
    return type == 0x0207 ? qsim::LimitPrices(mirror, r) : qsim::TradingSummary(mirror, r);
  }

  // The simulator's market run alike, to know its figures.
  qsim::Market mirror{qsim::testing::TestSettings(), qsim::testing::kTestDay};
};

TEST_F(FinancePanelRoad, TheValueTabBesideTheTrendPageShowsTheSimulatorsSummaryAndATickMovesIt) {
  sim.server().PostTicks(30 * 60);
  mirror.Tick(30 * 60);
  CKqChildFrame* page = StockPage();
  ASSERT_NE(page, nullptr);
  kr::test::PumpPending();
  CDlgToolBarRight* bar = RightBar(page);
  ASSERT_NE(bar, nullptr);
  CViewRight* view = bar->m_pView;
  ASSERT_NE(view, nullptr);
  CTabRight* tabs = view->GetRightTab();
  ASSERT_NE(tabs, nullptr);
  // "-" from the first tab wraps round to the last: 值.
  PressOnPage(page, VK_SUBTRACT);
  ASSERT_EQ(view->GetRightTabId(), 40034);
  auto* values = dynamic_cast<CDefRightChartValue*>(view->GetPanel(40034));
  ASSERT_NE(values, nullptr);
  EXPECT_TRUE(values->IsWindowVisible());
  auto* grid = dynamic_cast<CGridFinance*>(values->GetGrid());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(std::string((LPCSTR)grid->GetTableName()), "财务报表");
  ASSERT_TRUE(PumpUntil([&] {
    return grid->GetRowCount() == ::kr::quote::right::kFinanceRows && grid->GetSummary() &&
           Text(grid, 0, 11080) == "涨停价" && Text(grid, 0, 11081).find_first_of("0123456789") != std::string::npos;
  }, 20000)) << sim.Dump();
  for (int row = 0; row < ::kr::quote::right::kFinanceRows; ++row)
    EXPECT_EQ(Text(grid, row, 11080), ::kr::quote::right::FinanceRowLabel(row)) << row;

  StockUserInfo* stock = values->GetStock();
  ASSERT_NE(stock, nullptr);
  ASSERT_EQ(std::string(stock->m_stockCode.m_code, 6), "600000");
  const size_t i = (size_t)mirror.Find((uint16_t)stock->m_stockCode.m_marketType, "600000");
  const long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  const int decimals = CStockManager::GetStockPriceDecimal(&stock->m_stockCode);
  {
    const qsim::Bytes limits = Summary(0x0207, i);
    const qsim::Reader r(limits);
    EXPECT_EQ(Text(grid, 0, 11081), (LPCSTR)::kr::quote::right::LimitRowText(r.f32(28), stock->m_prevClose, unit, decimals));
    EXPECT_EQ(Text(grid, 1, 11081), (LPCSTR)::kr::quote::right::LimitRowText(r.f32(32), stock->m_prevClose, unit, decimals));
    EXPECT_EQ(Text(grid, 0, 11081)[0], '+') << "the upper limit above the previous close";
    EXPECT_EQ(Text(grid, 1, 11081)[0], '-');
  }
  {
    // The summary as the simulator answers it, the figures the client keeps.
    const qsim::Bytes summary = Summary(0x0606, i);
    const qsim::Reader r(summary);
    const auto* kept = grid->GetSummary();
    EXPECT_EQ(kept->m_nVolume, r.u32(20));
    EXPECT_EQ(kept->m_nTrades, r.i32(32));
    EXPECT_EQ(kept->m_nAverage10, r.i32(36));
    EXPECT_EQ(kept->m_nYearHigh, r.i32(56));
    EXPECT_EQ(Text(grid, 6, 11081), std::to_string(r.i32(32)) + "笔");
    char average[64];
    LongToString((int)r.i32(36), (int)r.i32(28), (int)unit, (short)decimals, average);
    EXPECT_EQ(Text(grid, 11, 11081), average) << "10天均值";
    EXPECT_NE(Text(grid, 16, 11081), "0") << "一年最高";
  }
  Capture("finance_panel_trend.png");

  // A minute of trading: the stock's push counts one more trade and brings the day's totals.
  ASSERT_TRUE(PumpUntil([&] { return sim.server().IsRegistered("600000"); }, 10000)) << sim.Dump();
  const int trades = grid->GetSummary()->m_nTrades;
  const uint32_t volume = grid->GetSummary()->m_nVolume;
  sim.server().PostTicks(60);
  mirror.Tick(60);
  ASSERT_TRUE(PumpUntil([&] { return grid->GetSummary()->m_nVolume > volume; }, 20000)) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] { return grid->GetSummary()->m_nVolume == mirror.Instruments()[i].quote.volume; }, 20000));
  EXPECT_GT(grid->GetSummary()->m_nTrades, trades);
  EXPECT_GE(grid->GetSummary()->m_nMinutes, 30) << "the per-minute rows still divide by the session's minutes";
  EXPECT_EQ(Text(grid, 6, 11081), std::to_string(grid->GetSummary()->m_nTrades) + "笔");
  CString amount;
  amount.Format("%.2f万", (float)mirror.Instruments()[i].quote.amount / 10000.0);
  EXPECT_EQ(Text(grid, 5, 11081), (LPCSTR)amount);
  Capture("finance_panel_after_tick.png");
}

}  // namespace
