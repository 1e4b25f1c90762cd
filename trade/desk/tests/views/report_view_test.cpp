// The watch list: the stored codes loaded (a code gone is dropped and the list stored
// again), contracts picked elsewhere added once, live prices, and "取消显示".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "desk_test_support.h"
#include "exchgproto.pb.h"
#include "kr/uiscript.h"
#include "list_view_host.h"
#include "list_view_test.h"
#include "views/FormViewReport.h"

namespace {

using dealboard::CTradeDataCache;
using dealboard::QuoteSubscriptions;

// Prices are integers scaled by 1000, so a reference of 10000 is 10.00 and its upper limit, 1000
// more, is 11.00.
void AddContract(const char* code, uint32_t reference) {
  exchg::Contract c;
  c.set_code(code);
  c.set_name(std::string("品种") + code);
  c.set_volume_multiple(10);
  c.set_last_settle_price(reference);
  c.set_upper_limit_price(reference + 1000);
  // The reference is unsigned: subtracting 1000 from B01's 0 would wrap to a huge limit, so small
  // references get 0.
  c.set_lower_limit_price(reference > 1000 ? reference - 1000 : 0);
  CTradeDataCache::Instance().UpdateContract(c);
}

class ReportViewTest : public dealboard::test::ListViewTest {
 protected:
  // GONE and NONE, used by the first test, get no contract here. B01 has a reference of 0, the
  // case where a rise in percent cannot be computed.
  void Fill() override {
    dealboard::test::OpenUserStore();
    AddContract("A01", 10000);
    AddContract("B01", 0);
    AddContract("C01", 20000);
  }
  // Reads the list from the store, not from the view, so a check fails when the grid changed but
  // was not saved.
  static std::string Stored() {
    return dealboard::UserStore().GetValue(dealboard::PROFILE_CFG, "Config", "report", "");
  }
};

TEST_F(ReportViewTest, AStoredCodeGoneIsDroppedAndAPickIsAddedOnce) {
  dealboard::UserStore().SetValue(dealboard::PROFILE_CFG, "Config", "report", "A01,GONE,B01");
  auto* v = host->Make<CFormViewReport>("CFormViewReport");
  ASSERT_NE(v, nullptr);
  v->LoadWatchList();
  EXPECT_EQ(Keys(v->Grid()), (std::vector<std::string>{"A01", "B01"}));
  EXPECT_EQ(Stored(), "A01,B01");
  EXPECT_TRUE(QuoteSubscriptions::Instance().Subscribed().count("B01"));
  EXPECT_EQ(std::string(v->Grid().GetItemText(0, "column_upperlimitpx")), "11.00");

  dealboard::ContractSelection s;
  s.code = "C01";
  CTradeDataCache::Instance().SelectContract(s);
  CTradeDataCache::Instance().SelectContract(s);
  s.code = "NONE";
  CTradeDataCache::Instance().SelectContract(s);
  dealboard::ContractSelection own;
  own.code = "A01";
  // With the view itself as sender this is its own selection coming back; A01 is listed already
  // and must not appear twice.
  own.sender = v;
  v->OnContractSelected(own);
  EXPECT_EQ(Keys(v->Grid()), (std::vector<std::string>{"A01", "B01", "C01"}));
  EXPECT_EQ(Stored(), "A01,B01,C01");
  EXPECT_TRUE(QuoteSubscriptions::Instance().Subscribed().count("C01"));
}

TEST_F(ReportViewTest, QuotesColourThePriceAgainstTheReference) {
  dealboard::UserStore().SetValue(dealboard::PROFILE_CFG, "Config", "report", "A01,B01");
  auto* v = host->Make<CFormViewReport>("CFormViewReport");
  ASSERT_NE(v, nullptr);
  v->LoadWatchList();
  CKrReportCtrl& g = v->Grid();
  auto colour = [&](int row, const char* key) { return g.GetRecordAt(row)->FindItem(key)->GetTextColor(); };

  exchg::SymbolHq q;
  q.set_code("A01");
  q.set_last_price(9000);
  q.set_volume(7);
  q.set_bid1_price(8990);
  v->UpdateQuote(q);
  EXPECT_EQ(std::string(g.GetItemText(0, "column_newpx")), "9.00");
  // (9000 - 10000) / 10000 is a fall of 10 percent.
  EXPECT_DOUBLE_EQ(g.GetItemDouble(0, "column_riseratio"), -10.0);
  EXPECT_DOUBLE_EQ(g.GetItemDouble(0, "column_buypx"), 8.99);
  EXPECT_DOUBLE_EQ(g.GetItemDouble(0, "column_sellpx"), 9.0) << "no ask: the last price";
  // A COLORREF holds red in its low byte: 0x8000 is green for a fall, 255 below is red for a rise
  // and 0 is black for no change.
  EXPECT_EQ(colour(0, "column_newpx"), 0x8000u);

  q.set_last_price(0);
  v->UpdateQuote(q);
  EXPECT_EQ(std::string(g.GetItemText(0, "column_newpx")), "10.00") << "no last price: the reference";
  EXPECT_EQ(colour(0, "column_newpx"), 0u);

  q.set_code("B01");  // reference 0
  q.set_last_price(500);
  v->UpdateQuote(q);
  // A ratio against a reference of 0 has no value, so both rise columns show 0.0, while 500 above
  // 0 still counts as a rise and is coloured red.
  EXPECT_EQ(std::string(g.GetItemText(1, "column_riseratio")), "0.0");
  EXPECT_EQ(std::string(g.GetItemText(1, "column_risevalue")), "0.0");
  EXPECT_EQ(colour(1, "column_newpx"), 255u);
}

TEST_F(ReportViewTest, HidingARowEndsItsSubscriptionAndStoresTheList) {
  dealboard::UserStore().SetValue(dealboard::PROFILE_CFG, "Config", "report", "A01,C01");
  auto* v = host->Make<CFormViewReport>("CFormViewReport");
  ASSERT_NE(v, nullptr);
  v->LoadWatchList();
  CKrReportCtrl& g = v->Grid();
  XTP_NM_REPORTRECORDITEM nm{};
  nm.hdr = {g.m_hWnd, 1043, static_cast<UINT>(NM_RCLICK)};
  nm.pRow = g.GetRow(0);
  {
    // The menu choice is queued before the message because SendMessage returns only after the
    // handler has run. Nothing pending afterwards shows that the choice was used.
    kr::UiScript script;
    script.PopupMenu(256);
    v->SendMessage(WM_NOTIFY, 1043, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(Keys(g), std::vector<std::string>{"C01"});
  EXPECT_EQ(Stored(), "C01");
  EXPECT_FALSE(QuoteSubscriptions::Instance().Subscribed().count("A01"));
}

}  // namespace
