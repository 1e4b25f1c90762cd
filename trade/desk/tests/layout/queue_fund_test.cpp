// The order book and fund-figure windows from the shipped skins: levels, colours, number
// groups, swapped sides, the price handed on by a click, and the fund figures with their
// sign colours and their reset.
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "layout/DuiQueueWnd.h"
#include "layout/DuiVFundWnd.h"

namespace {

using namespace DuiLib;
using dealboard::CTradeDataCache;

// Opaque colours in ARGB order, compared for exact equality with what the labels report.
constexpr DWORD kRed = 0xFFFF0000, kDarkGreen = 0xFF008000, kBrightGreen = 0xFF00FF00, kBlack = 0xFF000000,
                kWhite = 0xFFFFFFFF;

// Stands in for the order forms: it keeps a copy of each selection broadcast to it, in order of
// arrival.
struct Selections : dealboard::IBroadcastReceiver {
  void OnContractSelected(const dealboard::ContractSelection& s) override { got.push_back(s); }
  std::vector<dealboard::ContractSelection> got;
};

// Prices go in as thousandths, so 1200000 is shown as 1,200.00. The contract qa is put into the
// process-wide cache, from which the windows take its limits, settlement price and tick.
class QueueFundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before a window is created, since both windows load their skins from this zip.
    CPaintManagerUI::SetResourcePath("");
    CPaintManagerUI::SetResourceZip(KR_DEALBOARD_DUIRES);
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(0, 0, 460, 320), nullptr, 0));
    exchg::Contract c;
    c.set_code("qa");
    c.set_name("测试");
    c.set_volume_multiple(1);
    c.set_last_settle_price(1200000);
    c.set_upper_limit_price(1320000);
    c.set_lower_limit_price(1080000);
    CTradeDataCache::Instance().UpdateContract(c);
    // A tick of 10 thousandths is 0.01, which gives the prices two decimals.
    SetTick(10);
  }
  void TearDown() override {
    host.DestroyWindow();
    CPaintManagerUI::SetResourceZip(nullptr);
    // The swap option is global. Resetting it here too keeps a test that stopped halfway from
    // handing swapped sides to the next one.
    GetAppContext().m_nSwapPrice = 0;
  }
  void SetTick(int tick) {
    exchg::ContractExt e;
    e.set_code("qa");
    e.set_price_tick(tick);
    CTradeDataCache::Instance().UpdateContractExt(e);
  }
  // The cast is unchecked, so the name must belong to a label or to a control derived from one, as
  // DuiLib's buttons are.
  static CLabelUI* L(CDuiQueueWnd& w, const char* n) { return static_cast<CLabelUI*>(w.Find(n)); }
  static CLabelUI* L(CDuiVFundWnd& w, const char* n) { return static_cast<CLabelUI*>(w.Find(n)); }
  // A quote with a case in most levels: bid 1 equals the levels' reference, bid 2 lies below it,
  // bid 3 has no price, and ask 2 is large enough to need a thousands group. The two references
  // differ on purpose, so a mix-up would change the colours.
  exchg::SymbolHq Quote() {
    exchg::SymbolHq q;
    q.set_code("qa");
    q.set_last_price(1234500);
    q.set_pre_settle_price(1200000);  // the change's reference
    q.set_pre_close_price(1234500);   // the levels' reference
    q.set_bid1_price(1234500);
    q.set_bid1_volume(1234567);
    q.set_bid2_price(1234000);
    q.set_bid2_volume(5);
    q.set_bid3_price(0);
    q.set_bid4_price(1233000);
    q.set_bid5_price(1232000);
    q.set_ask1_price(1235000);
    q.set_ask1_volume(7);
    q.set_ask2_price(12345670);
    q.set_ask2_volume(8);
    q.set_ask3_price(1236000);
    q.set_ask4_price(1237000);
    q.set_ask5_price(1238000);
    return q;
  }
  CWnd host;
};

TEST_F(QueueFundTest, TheBookShowsLevelsColoursAndGroups) {
  CDuiQueueWnd w;
  ASSERT_TRUE(w.Create(host.m_hWnd, "资金数据", WS_CHILD | WS_VISIBLE, 0, 0, 0, 220, 320));
  kr::test::PumpPending();
  ASSERT_NE(L(w, "sell_px5"), nullptr);
  dealboard::ContractSelection s;
  s.code = "qa";
  // Before a quote arrives the window fills from the cached contract: both limits, and the last
  // settlement price in place of a traded one, in white with no change.
  w.OnContractSelected(s);
  EXPECT_STREQ(w.Code(), "qa");
  EXPECT_STREQ(L(w, "btn_upper")->GetText(), "1,320.00");
  EXPECT_STREQ(L(w, "btn_lower")->GetText(), "1,080.00");
  EXPECT_STREQ(L(w, "btn_newpx")->GetText(), "1,200.00");
  EXPECT_EQ(L(w, "btn_newpx")->GetTextColor(), kWhite);
  EXPECT_STREQ(L(w, "lab_ratio")->GetText(), "0.00%");

  exchg::SymbolHqColl coll;
  *coll.add_quotes() = Quote();
  // A second quote for another contract, placed after the real one: were it not passed over, its
  // zero prices would wipe the book.
  coll.add_quotes()->set_code("other");
  w.OnQuotes(coll);
  // Levels are coloured against 1,234.50: equal is black, 1,234.00 is green, 1,235.00 is red. The
  // last price is also 1,234.50 yet red, as it is measured against 1,200.00. The change is 34500 /
  // 1200000 = 2.875 percent, shown as 2.88%. Volumes are not scaled.
  struct {
    const char* label;
    const char* text;
    DWORD colour;
  } rows[] = {
      {"buy_px1", "1,234.50", kBlack},    {"buy_vol1", "1,234,567", kBlack}, {"buy_px2", "1,234.00", kDarkGreen},
      {"buy_px3", "-", kBlack},           {"buy_vol3", "-", kBlack},        {"sell_px1", "1,235.00", kRed},
      {"sell_px2", "12,345.67", kRed},    {"sell_vol2", "8", kRed},         {"btn_newpx", "1,234.50", kRed},
      {"lab_ratio", "2.88%", kRed},
  };
  for (auto& r : rows) {
    EXPECT_STREQ(L(w, r.label)->GetText(), r.text) << r.label;
    EXPECT_EQ(L(w, r.label)->GetTextColor(), r.colour) << r.label;
  }
  dealboard::test::Capture(host.m_hWnd, "queue_window");

  // Swapped sides: the buy labels show the asks.
  GetAppContext().m_nSwapPrice = 1;
  // The option is read when a quote is shown, so the same quote has to be shown again. buy_px1 now
  // has ask 1, and sell_px3 has the dash of the empty bid 3.
  w.ShowQuote(Quote());
  EXPECT_STREQ(L(w, "buy_px1")->GetText(), "1,235.00");
  EXPECT_STREQ(L(w, "sell_px3")->GetText(), "-");
  GetAppContext().m_nSwapPrice = 0;

  // Without a last price the reference stands in; without a reference no change.
  exchg::SymbolHq q = Quote();
  q.set_last_price(0);
  w.ShowQuote(q);
  EXPECT_STREQ(L(w, "btn_newpx")->GetText(), "1,200.00");
  EXPECT_EQ(L(w, "btn_newpx")->GetTextColor(), kWhite);
  EXPECT_STREQ(L(w, "lab_ratio")->GetText(), "0.00%");
  // 1,100.00 is below the 1,200.00 reference. A falling change uses the bright green, not the dark
  // green of the levels.
  q.set_last_price(1100000);
  w.ShowQuote(q);
  EXPECT_EQ(L(w, "lab_ratio")->GetTextColor(), kBrightGreen);
  // With a zero reference there is nothing to divide by, so the change stays at 0.00%.
  q.set_pre_settle_price(0);
  w.ShowQuote(q);
  EXPECT_STREQ(L(w, "lab_ratio")->GetText(), "0.00%");

  struct {
    int tick;
    const char* last;
  } ticks[] = {{500, "1,100.0"}, {10, "1,100.00"}, {2000, "1,100"}, {0, "1,100"}};
  for (auto& t : ticks) {
    // The window looks the tick up again with each quote shown, so changing the cache is enough.
    SetTick(t.tick);
    w.ShowQuote(q);
    EXPECT_STREQ(L(w, "btn_newpx")->GetText(), t.last) << t.tick;
  }
}

TEST_F(QueueFundTest, APriceClickedIsHandedToTheForms) {
  CDuiQueueWnd w;
  ASSERT_TRUE(w.Create(host.m_hWnd, "资金数据", WS_CHILD | WS_VISIBLE, 0, 0, 0, 220, 320));
  kr::test::PumpPending();
  Selections sel;
  // The registry holds the bare pointer of a local object, so it has to be erased again before the
  // test returns.
  dealboard::BroadcastReceivers().insert(&sel);
  // No contract yet: nothing goes.
  w.PaintManager().SendNotify(w.Find("item_sell2"), "itemactivate");
  EXPECT_TRUE(sel.got.empty());
  dealboard::ContractSelection s;
  s.code = "qa";
  w.OnContractSelected(s);
  // The price handed on is read back from the label's text, so the comma of the group must be
  // dropped: 1,234.50 becomes 1234.5. No quote is needed for this.
  L(w, "sell_px2")->SetText("1,234.50");
  w.PaintManager().SendNotify(w.Find("item_sell2"), "itemactivate");
  ASSERT_EQ(sel.got.size(), 1u);
  EXPECT_EQ(sel.got[0].code, "qa");
  EXPECT_DOUBLE_EQ(sel.got[0].price, 1234.5);
  EXPECT_EQ(sel.got[0].flags, 1u | dealboard::kSelectPrice);
  EXPECT_EQ(sel.got[0].sender, nullptr);
  // The limit buttons answer to click and the level rows to itemactivate. The 1320.0 comes from
  // the text set when the contract was selected.
  w.PaintManager().SendNotify(w.Find("btn_upper"), "click");
  ASSERT_EQ(sel.got.size(), 2u);
  EXPECT_DOUBLE_EQ(sel.got[1].price, 1320.0);
  L(w, "buy_px4")->SetText("-");
  w.PaintManager().SendNotify(w.Find("item_buy4"), "itemactivate");
  w.PaintManager().SendNotify(w.Find("item_sell2"), "click");
  w.PaintManager().SendNotify(w.Find("queue_gap"), "itemactivate");
  EXPECT_EQ(sel.got.size(), 2u) << "a dash, a click on a level, a row of no level: nothing";
  dealboard::BroadcastReceivers().erase(&sel);
}

TEST_F(QueueFundTest, FundFiguresWithSignColoursAndReset) {
  CDuiVFundWnd w;
  ASSERT_TRUE(w.Create(host.m_hWnd, "资金数据", WS_CHILD | WS_VISIBLE, 0, 0, 0, 220, 320));
  kr::test::PumpPending();
  exchg::Account a;
  // Account amounts are thousandths as well: 100000000 is 100,000.00.
  a.set_balance(100000000);
  a.set_floating_profit(-1500);
  a.set_margin(20000000);
  a.set_money_in(1000);
  a.set_money_out(5000);
  a.set_close_profit(2500);
  a.set_fee(12345670);
  a.set_available(80000000);
  a.set_drawable(70000000);
  w.OnAccount(a);
  // The available amount is also kept in the cache, still in thousandths.
  EXPECT_EQ(CTradeDataCache::Instance().lastAvailable, 80000000);
  // The derived figures: 100,000.00 with a floating loss of 1.50 is 99,998.50, the margin with the
  // same loss is 19,998.50, and money in less money out is 1.00 - 5.00 = -4.00. A colour of 0
  // means that the row's colour is not checked.
  struct {
    const char* label;
    const char* text;
    DWORD colour;
  } rows[] = {
      {"txt_balance", "100,000.00", 0},   {"txt_dynbalance", "99,998.50", 0}, {"txt_margin", "20,000.00", 0},
      {"txt_dynmargin", "19,998.50", 0},  {"txt_moneyio", "-4.00", kDarkGreen}, {"txt_closeprofit", "2.50", kRed},
      {"txt_dynprofit", "-1.50", kDarkGreen}, {"txt_commission", "12,345.67", 0}, {"txt_available", "80,000.00", 0},
      {"txt_drawable", "70,000.00", 0},
  };
  for (auto& r : rows) {
    EXPECT_STREQ(L(w, r.label)->GetText(), r.text) << r.label;
    if (r.colour) { EXPECT_EQ(L(w, r.label)->GetTextColor(), r.colour) << r.label; }
  }
  dealboard::test::Capture(host.m_hWnd, "fund_window");
  CTradeDataCache::Instance().account = a;
  // Unlike the account's fields this total is in whole units, so 12.5 is shown as 12.50, and the
  // dynamic balance becomes 100,000 + 12.5.
  CTradeDataCache::Instance().totalFloatingProfit = 12.5;
  // On quotes the window takes the account and the floating profit from the cache, which is why
  // both are set first.
  w.OnQuotes();
  EXPECT_STREQ(L(w, "txt_dynprofit")->GetText(), "12.50");
  EXPECT_EQ(L(w, "txt_dynprofit")->GetTextColor(), kRed);
  EXPECT_STREQ(L(w, "txt_dynbalance")->GetText(), "100,012.50");
  // The cache outlives the test, so the total is put back to zero.
  CTradeDataCache::Instance().totalFloatingProfit = 0;
  w.Clear();
  for (auto& r : rows) EXPECT_STREQ(L(w, r.label)->GetText(), " - ") << r.label;
  // Both labels were coloured by sign before, so the reset has to bring back the colour as well as
  // the text.
  EXPECT_EQ(L(w, "txt_moneyio")->GetTextColor(), kBlack);
  EXPECT_EQ(L(w, "txt_dynprofit")->GetTextColor(), kBlack);
}

}  // namespace
