// The position views fed as the dispatch feeds them: rows from the position replies,
// floating profits from quotes into the cache's total, the tree of details in "mm" mode,
// and what a double click hands to the order forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppContext.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "kr/uiscript.h"
#include "list_view_host.h"
#include "list_view_test.h"
#include "text/DisplayNames.h"
#include "views/FormViewPosition.h"

namespace {

using dealboard::CTradeDataCache;

// Units may be 0, which lets a test check that nothing is divided by them.
exchg::Contract Contract(const std::string& code, int units) {
  exchg::Contract c;
  c.set_code(code);
  c.set_name("品种" + code);
  c.set_volume_multiple(units);
  c.set_last_settle_price(10000);
  return c;
}

exchg::ChiChang Position(const std::string& code, int dir, int total, int avail, int64_t cost, int64_t profit) {
  exchg::ChiChang p;
  p.set_contract_code(code);
  p.set_direction(static_cast<exchg::HoldDirection>(dir));
  p.set_total_quantity(total);
  p.set_available_quantity(avail);
  p.set_position_cost(cost);
  p.set_floating_profit(profit);
  return p;
}

// Bid and ask lie 0.01 either side of the last price, so a test can tell which of the three a
// profit was worked out from. A last price of 0 leaves all three at 0, as in a quote without a
// trade.
exchg::SymbolHq Quote(const std::string& code, int last) {
  exchg::SymbolHq q;
  q.set_code(code);
  q.set_last_price(last);
  q.set_bid1_price(last ? last - 10 : 0);
  q.set_ask1_price(last ? last + 10 : 0);
  return q;
}

using Receiver = dealboard::test::SelectionReceiver;

class PositionViewsTest : public dealboard::test::ListViewTest {
 protected:
  // B02 has no units a hand and tests the divisions. C-3 has a dash in its code, the same sign
  // that joins code and direction in row keys such as A01-0, and its row must still be found by
  // its quote.
  void Fill() override {
    CTradeDataCache& cache = CTradeDataCache::Instance();
    cache.UpdateContract(Contract("A01", 10));
    cache.UpdateContract(Contract("B02", 0));
    cache.UpdateContract(Contract("C-3", 1));
  }
  // Waiting messages are handled while the cache and the store are still there. The mode belongs
  // to the whole program, and resetting it here also covers a test that stopped at a failed
  // assertion.
  void Restore() override {
    kr::test::PumpPending();
    GetAppContext().m_bMmMode = 0;
  }
};

TEST_F(PositionViewsTest, PositionsShowTheirCellsAndQuotesMoveTheProfitsAndTheTotal) {
  auto* v = host->Make<CFormViewPosition>("CFormViewPosition");
  ASSERT_NE(v, nullptr);
  CKrReportCtrl& g = v->Grid();
  ASSERT_GT(g.GetColumns()->GetCount(), 5);
  exchg::RspItemHoldColl coll;
  *coll.add_positions() = Position("A01", 0, 20, 10, 200000, 5000);  // 2 hands long at 10.00
  *coll.add_positions() = Position("B02", 1, 0, 0, 0, 0);            // none, no units per hand
  *coll.add_positions() = Position("ZZZ", 0, 10, 10, 1000, 0);        // unknown: skipped
  *coll.add_positions() = Position("A01", 1, 10, 10, 100000, 0);     // 1 hand short at 10.00
  *coll.add_positions() = Position("C-3", 0, 1, 1, 10000, 0);         // a code with a dash
  v->ShowPositions(coll);
  // Records keep the order of the reply without the skipped ZZZ: 0 is the long A01, 1 is B02, 2 is
  // the short A01 and 3 is C-3. The index checks below rely on this, while the rows on screen are
  // sorted by code.
  ASSERT_EQ(g.GetRecords()->GetCount(), 4);
  EXPECT_EQ(std::string(g.GetItemText(0, "column_totalhold")), "2");
  EXPECT_EQ(std::string(g.GetItemText(0, "column_avgholdpx")), "10.00") << "cost / 1000 / units";
  // Without units or quantity the average is shown as 0.00 and the ratio as +∞, so neither is
  // found by dividing by zero.
  EXPECT_EQ(std::string(g.GetItemText(1, "column_avgholdpx")), "0.00");
  EXPECT_EQ(std::string(g.GetItemText(1, "column_dynprofratio")), "+∞");
  // A COLORREF holds blue in the high byte and red in the low one: 0xFF0000 is blue, 255 is red
  // and 0x8000 is green.
  EXPECT_EQ(g.GetRecordAt(2)->FindItem("column_dkfx")->GetTextColor(), 0xFF0000u);
  EXPECT_EQ(g.GetRow(0)->GetRecord(), g.GetRecordAt(0)) << "sorted by code";

  // The price rises from 10.00 to 12.00: the long gains, the short loses, in green.
  CTradeDataCache& cache = CTradeDataCache::Instance();
  // UpdateQuote adds the profits of the rows it touches to the total and does not reset it, so
  // whoever feeds a round of quotes must set it to zero first.
  cache.totalFloatingProfit = 0;
  v->UpdateQuote(Quote("A01", 12000));
  // This view values a position at the last price: 20 units at 12.00 are worth 240 against a cost
  // of 200, a gain of 40. The short's 10 units went from 100 to 120, a loss of 20, so the total is
  // 20.
  EXPECT_DOUBLE_EQ(g.GetItemDouble(0, "column_dynprofit"), 2 * 10 * 12 - 200);
  EXPECT_DOUBLE_EQ(g.GetItemDouble(2, "column_dynprofit"), -(1 * 10 * 12 - 100));
  EXPECT_EQ(g.GetRecordAt(2)->FindItem("column_dynprofit")->GetTextColor(), 0x8000u);
  EXPECT_EQ(g.GetRecordAt(0)->FindItem("column_dynprofit")->GetTextColor(), 255u);
  EXPECT_EQ(std::string(g.GetItemText(0, "column_buypx")), "11.99");
  EXPECT_DOUBLE_EQ(cache.totalFloatingProfit, 40 - 20);
  EXPECT_EQ(std::string(g.GetItemText(3, "column_newpx")), "0.00") << "another code's quote";
  cache.totalFloatingProfit = 0;
  v->UpdateQuote(Quote("C-3", 11000));
  EXPECT_EQ(std::string(g.GetItemText(3, "column_newpx")), "11.00");
  // One unit went from 10.00 to 11.00, and the two A01 rows add nothing for another code's quote.
  EXPECT_DOUBLE_EQ(cache.totalFloatingProfit, 1);
  // The total is put back to A01's 20, so the next quote shows the adding: 20 already there and 20
  // once more make 40.
  cache.totalFloatingProfit = 40 - 20;
  // No last price: the shown profits are added again and nothing changes.
  v->UpdateQuote(Quote("A01", 0));
  EXPECT_DOUBLE_EQ(cache.totalFloatingProfit, 2 * (40 - 20));
  EXPECT_EQ(std::string(g.GetItemText(0, "column_newpx")), "12.00");
  dealboard::test::Capture(frame->m_hWnd, "list_positions");

  v->ResetView();
  EXPECT_EQ(g.GetRecords()->GetCount(), 0);
}

TEST_F(PositionViewsTest, ADoubleClickOnAPositionSelectsItsCodeForTheSellSide) {
  auto* v = host->Make<CFormViewPosition>("CFormViewPosition");
  ASSERT_NE(v, nullptr);
  exchg::RspItemHoldColl coll;
  *coll.add_positions() = Position("A01", 1, 30, 20, 300000, 0);
  v->ShowPositions(coll);
  // The receiver registers itself when constructed, so it has to exist before the double click. It
  // leaves the list at the end of the test, before the view is destroyed.
  Receiver r;
  // The grid's notification begins with an NMHDR, so its address can travel as the one WM_NOTIFY
  // expects. The view finds the position through the row given here.
  XTP_NM_REPORTRECORDITEM nm{};
  nm.hdr = {v->Grid().m_hWnd, 1041, static_cast<UINT>(NM_DBLCLK)};
  nm.pRow = v->Grid().GetRow(0);
  v->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.got[0].code, "A01");
  // The quantity handed over is what can still be closed, 20 available units or 2 hands, and not
  // the total of 30.
  EXPECT_DOUBLE_EQ(r.got[0].quantity, 2);
  EXPECT_EQ(r.got[0].holdDirection, 1);
  EXPECT_EQ(r.got[0].direction, 1);
  EXPECT_EQ(r.got[0].flags, 1u | 0x80 | 0x40 | 0x08 | 0x04 | 0x02);
  EXPECT_EQ(r.got[0].sender, v);
}

TEST_F(PositionViewsTest, DetailsHangUnderTheirPositionsInMmModeAndOneQuoteMovesTwoRowsOfItsCode) {
  // The mode is set before the view is made, so the view is in it from its creation on.
  GetAppContext().m_bMmMode = 1;
  auto* v = host->Make<CFormViewPosdetail>("CFormViewPosdetail");
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->GetDlgItem(1020)->IsWindowVisible()) << "FastClose absent";
  EXPECT_FALSE(v->GetDlgItem(1021)->IsWindowVisible()) << "FastRevert absent";
  exchg::RspItemHoldColl2 r;
  *r.add_positions() = Position("A01", 0, 20, 20, 200000, 0);
  *r.add_positions() = Position("A01", 1, 10, 10, 100000, 0);
  // Adds a detail with an open price of 10.00, its cost being 10000 a unit. Long details get a
  // stop at 9.00 and a profit target at 15.00; short ones get zeros, which the cells must show as
  // a dash. The opening time is packed as year to second in one number.
  auto detail = [&](int id, const char* code, int dir, int total) {
    exchg::ChiChangDetailItem* d = r.add_details();
    d->set_trade_id(id);
    d->set_contract_code(code);
    d->set_direction(static_cast<exchg::HoldDirection>(dir));
    d->set_total_quantity(total);
    d->set_available_quantity(total);
    d->set_position_cost(total * 10000LL);
    d->set_open_time(20260105093000LL);
    d->set_stop_loss_price(dir ? 0 : 9000);
    d->set_take_profit_price(dir ? 0 : 15000);
  };
  detail(7, "A01", 0, 10);
  detail(8, "A01", 0, 10);
  detail(9, "A01", 1, 10);
  detail(10, "B02", 0, 10);  // no B02 position: not shown
  v->ShowPositions(r);
  CKrReportCtrl& g = v->Grid();
  ASSERT_EQ(g.GetRecords()->GetCount(), 2);
  // The key joins code and direction, which is how details find their parent: 7 and 8 go under
  // A01-0 and 9 under the short A01.
  EXPECT_EQ(std::string(g.GetRecordKey(0)), "A01-0");
  CKrReportRecord* longRow = g.GetRecordAt(0);
  ASSERT_EQ(longRow->GetChilds()->GetCount(), 2);
  auto* child = static_cast<CKrReportRecord*>(longRow->GetChilds()->GetAt(0));
  EXPECT_EQ(std::string(child->GetText("column_tradeid")), "0000000007");
  EXPECT_EQ(std::string(child->GetText("column_stoplosspx")), "9.00");
  EXPECT_EQ(std::string(child->GetText("column_stopprofitpx")), "15.00");
  EXPECT_EQ(std::string(child->GetText("column_tradetime")), "2026.01.05 09:30:00");
  auto* shortChild = static_cast<CKrReportRecord*>(g.GetRecordAt(1)->GetChilds()->GetAt(0));
  EXPECT_EQ(std::string(shortChild->GetText("column_stoplosspx")), "-");
  // Two positions and their three details make five rows, which holds only if both parents are
  // open.
  EXPECT_EQ(g.GetRowCount(), 5) << "both positions expanded";
  EXPECT_EQ(std::string(g.GetItemText(0, "column_tradetime")), " - ");

  // A third top-level row of the code is left alone.
  g.AddRecord("A01-9");
  CTradeDataCache::Instance().totalFloatingProfit = 0;
  v->UpdateQuote(Quote("A01", 11000));
  // Here a long is valued at the bid and a short at the ask, the prices at which each could be
  // closed, unlike the last price in the plain position view. With 11.00 as last, the long gains
  // 0.99 on 20 units, 19.80, and the short loses 1.01 on 10 units, 10.10.
  EXPECT_DOUBLE_EQ(g.GetItemDouble(0, "column_dynprofit"), (10.99 - 10) * 2 * 10);
  EXPECT_NEAR(g.GetItemDouble(1, "column_dynprofit"), -(11.01 - 10) * 1 * 10, 1e-9);
  EXPECT_EQ(std::string(g.GetItemText(2, "column_newpx")), "0.00");
  EXPECT_NEAR(child->GetDouble("column_dynprofit"), (10.99 - 10) * 10, 1e-9);
  // Each child's profit is already part of its parent's. Adding the children too would count the
  // same units twice; the total must be 19.8 - 10.1 = 9.7.
  EXPECT_NEAR(CTradeDataCache::Instance().totalFloatingProfit, 19.8 - 10.1, 1e-9) << "children add nothing";
  g.Populate();
  dealboard::test::Capture(frame->m_hWnd, "list_posdetail_mm");
  EXPECT_FALSE(v->GetDlgItem(1020)->IsWindowVisible()) << "still hidden";
}

TEST_F(PositionViewsTest, ClosingByDetailSaysItIsNotAvailableAndClaimsNothing) {
  GetAppContext().m_bMmMode = 1;
  auto* v = host->Make<CFormViewPosdetail>("CFormViewPosdetail");
  ASSERT_NE(v, nullptr);
  kr::UiScript script;
  std::vector<std::string> shown;
  // The answer is queued before the command is sent, because a modal box would keep SendMessage
  // from returning.
  script.Dialog([&](HWND d) {
    char buf[512] = {};
    ::GetDlgItemTextA(d, 1051, buf, sizeof buf);
    shown.push_back(buf);
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  v->SendMessage(WM_COMMAND, 1020, 0);
  kr::test::PumpPending();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("不支持"), std::string::npos) << shown[0];
  // The box alone is not enough: a log line saying that the order was submitted would mislead the
  // user, so every line is searched for those words.
  for (const std::string& line : kr::UiScript::LogLines()) EXPECT_EQ(line.find("已提交"), std::string::npos) << line;
}

}  // namespace
