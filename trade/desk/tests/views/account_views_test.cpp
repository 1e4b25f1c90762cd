// The account's figures with and without the floating profit in the equity, and the trade
// statistics summed by contract and direction.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "app/AppContext.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "kr/uiscript.h"
#include "list_view_host.h"
#include "list_view_test.h"
#include "views/FormViewAccount.h"
#include "views/FormViewFund.h"

namespace {

using dealboard::CTradeDataCache;

// Shows made-up account, trade and money flow messages in real views and reads the cells back as
// text. The base fixture supplies the host that makes the views; Fill gives it the contract A01
// with ten units to a hand, and Restore sets back the switches the first test changes. Each test
// hands its message straight to the view's show method. The money amounts in the messages are
// thousandths, while the cache's total floating profit is a plain amount.
class AccountViewsTest : public dealboard::test::ListViewTest {
 protected:
  void Fill() override {
    CacheContract("A01", 10);
  }
  // The switches belong to the whole process, and the equity test leaves them at 0 for the
  // interest and 1 for the included profit.
  void Restore() override {
    AppContext& app = GetAppContext();
    app.m_bShowInterest = 1;
    app.m_bBalanceIncludeDp = 0;
  }
};

TEST_F(AccountViewsTest, TheEquityFollowsTheFloatingProfitOnlyWhenItIncludesIt) {
  for (int includes : {0, 1}) {
    // Both switches are set before the view is made and filled, and each round makes a new view,
    // so nothing of the other setting remains in its cells.
    GetAppContext().m_bBalanceIncludeDp = static_cast<BYTE>(includes);
    GetAppContext().m_bShowInterest = 0;
    auto* v = host->Make<CFormViewAccount>("CFormViewAccount");
    ASSERT_NE(v, nullptr);
    exchg::Account& a = CTradeDataCache::Instance().account;
    a.set_account_no("demo");
    a.set_account_id(77);
    a.set_user_type(1);
    a.set_balance(1000000000);  // 1,000,000.00
    a.set_floating_profit(-250000);
    a.set_overnight_fee(5000);
    v->ShowAccount(a);
    EXPECT_EQ(std::string(v->Cell(1, 1)), "77");
    EXPECT_EQ(std::string(v->Cell(1, 3)), "个人会员");
    EXPECT_EQ(std::string(v->Cell(5, 0)), "       当前权益");
    // The balance of 1,000,000.00 less the account's own floating loss of 250.00 gives 999,750.00;
    // without the switch the balance stands alone.
    EXPECT_EQ(std::string(v->Cell(5, 1)), includes ? "999,750.00" : "1,000,000.00") << includes;
    CTradeDataCache::Instance().totalFloatingProfit = 1234.5;
    // The cache's total takes the place of the account's own floating profit and is not added to
    // it: 1,000,000.00 + 1,234.50 makes 1,001,234.50.
    v->UpdateFloatingProfit();
    EXPECT_EQ(std::string(v->Cell(8, 3)), "1,234.50");
    EXPECT_EQ(std::string(v->Cell(5, 1)), includes ? "1,001,234.50" : "1,000,000.00") << includes;
    // Without "showinterest" the overnight fee's cells stay empty, also after a reset.
    EXPECT_EQ(std::string(v->Cell(9, 2)), "");
    EXPECT_EQ(std::string(v->Cell(9, 3)), "");
    v->ResetView();
    EXPECT_EQ(std::string(v->Cell(9, 3)), "");
    EXPECT_EQ(std::string(v->Cell(5, 1)), "");
    EXPECT_EQ(std::string(v->Cell(5, 0)), "       当前权益") << "labels stay";
    v->DestroyWindow();
  }
}

TEST_F(AccountViewsTest, StatisticsSumHandsAmountsAndProfitsByContractAndDirection) {
  auto* v = host->Make<CFormViewTradeStats>("CFormViewTradeStats");
  ASSERT_NE(v, nullptr);
  exchg::TradeRecordColl coll;
  auto trade = [&](int dir, int offset, int units, int64_t amount, int64_t profit) {
    exchg::TradeRecord* t = coll.add_records();
    t->set_contract_code("A01");
    t->set_direction(dir);
    t->set_offset(offset);
    t->set_quantity(units);
    t->set_amount(amount);
    t->set_trade_profit(profit);
  };
  // Two closes on the short side share one record: 30 + 20 units are 5 hands, and 100.00 - 40.00
  // is a profit of 60.00, or 12.00 a hand. The third trade opens on the long side and so gets a
  // record of its own.
  trade(1, 1, 30, 3000000, 100000);
  trade(1, 1, 20, 2000000, -40000);
  trade(0, 0, 50, 5000000, 0);
  v->ShowStats(coll);
  CKrReportCtrl& g = v->Grid();
  ASSERT_EQ(g.GetRecords()->GetCount(), 2);
  CKrReportRecord* s = g.FindRecord("A01-S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s->GetText("column_close_vol")), "5");
  EXPECT_EQ(std::string(s->GetText("column_total_profit")), "60.00");
  // Colours are in the order blue, green, red from the high byte down, so 255 is red for a gain
  // and 0xFF0000 below is blue.
  EXPECT_EQ(s->FindItem("column_total_profit")->GetTextColor(), 255u);
  EXPECT_EQ(std::string(s->GetText("column_avg_profit")), "12.00");
  // Nothing was opened on this side, so there is no amount to divide by hands and a dash stands
  // for the price.
  EXPECT_EQ(std::string(s->GetText("column_open_price")), " - ");
  EXPECT_EQ(s->FindItem("column_pure_open")->GetTextColor(), 0xFF0000u) << "fewer opened than closed";
  CKrReportRecord* l = g.FindRecord("A01-L");
  // The average is per hand, not per unit: 5,000.00 over 5 hands. The average profit has no closed
  // hand to divide by and shows 0.00.
  EXPECT_EQ(std::string(l->GetText("column_open_price")), "1000.00");
  EXPECT_EQ(std::string(l->GetText("column_avg_profit")), "0.00");
}

TEST_F(AccountViewsTest, MoneyFlowsSpanAWeekByDefaultAndTheSystemsOwnBookingsStayHidden) {
  auto* v = host->Make<CFormViewFund>("CFormViewFund");
  ASSERT_NE(v, nullptr);
  const uint32_t from = v->FromDate(), to = v->ToDate();
  ASSERT_NE(from, 0u);
  // The dates are numbers of the form yyyymmdd; the calendar structure counts years from 1900 and
  // months from 0.
  struct tm a {}, b {};
  a.tm_year = static_cast<int>(from / 10000) - 1900;
  a.tm_mon = static_cast<int>(from / 100 % 100) - 1;
  a.tm_mday = static_cast<int>(from % 100);
  b.tm_year = static_cast<int>(to / 10000) - 1900;
  b.tm_mon = static_cast<int>(to / 100 % 100) - 1;
  b.tm_mday = static_cast<int>(to % 100);
  // Noon keeps both moments away from the day's edges, and the tolerance of one hour below admits
  // a clock change within the week.
  a.tm_hour = b.tm_hour = 12;
  EXPECT_NEAR(std::difftime(mktime(&b), mktime(&a)), 7 * 86400.0, 3600.0) << from << " " << to;
  exchg::RspQryHisMoneyByDate2 r;
  auto flow = [&](int id, int cat, int ref, int64_t time) {
    exchg::HisMoneyFlow2* f = r.add_flows();
    f->set_flow_id(id);
    f->set_category(cat);
    f->set_ref_category(ref);
    f->set_amount(123450);
    f->set_time(time);
    f->set_comment("备注");
  };
  // The second flow is hidden by its own category and the third by the category it refers to, so
  // rows 0 and 1 are the flows 1 and 4.
  flow(1, 1, 0, 20260105093000LL);
  flow(2, 21008, 0, 20260105093000LL);
  flow(3, 1, 21008, 20260105093000LL);
  flow(4, 2, 1, 99);
  v->ShowMoneyFlow(r);
  CKrReportCtrl& g = v->Grid();
  ASSERT_EQ(g.GetRecords()->GetCount(), 2);
  EXPECT_EQ(std::string(g.GetRecordKey(0)), "1");
  // The time is one number, yyyymmddhhmmss, taken apart for display; 99 cannot be split that way
  // and is shown as it stands.
  EXPECT_EQ(std::string(g.GetItemText(0, "column_fund_date")), "2026.01.05 09:30:00");
  EXPECT_EQ(std::string(g.GetItemText(0, "column_fund_amount")), "123.45");
  EXPECT_EQ(std::string(g.GetItemText(1, "column_fund_date")), "99") << "no moment: the digits";
  v->ResetView();
  EXPECT_EQ(g.GetRecords()->GetCount(), 0);
}

}  // namespace
