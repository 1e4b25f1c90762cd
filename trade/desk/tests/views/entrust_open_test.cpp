// The quick open-order form: the affordable quantity, the price a market order goes at,
// the value buttons' prices, and two buys inside a second.
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "kr/uiscript.h"
#include "views/FormViewEntrustOpen.h"
#include "views/form_ids.h"

namespace {

using namespace entrust_open;

// Checks the arithmetic of opening as free functions, then submits orders through a live form.
// Both parts use contracts of ten units a hand, which differ in margin mode, margin and largest
// order. The form reads its time through the static s_now, which the second test points at a
// counter it moves by hand, so the wait between two orders is tested to the millisecond. The
// messages shown are collected by scripted dialogs and compared afterwards.
exchg::Contract Quick(int mode, int margin, int maxUnits) {
  exchg::Contract c;
  c.set_code("qo");
  c.set_name("快开");
  c.set_volume_multiple(10);
  c.set_min_order_quantity(10);
  c.set_max_order_quantity(maxUnits);
  c.set_margin_mode(mode);
  c.mutable_fee_rates()->set_long_margin(margin);
  c.set_last_settle_price(12000);
  c.set_upper_limit_price(13200);
  c.set_lower_limit_price(10800);
  c.set_colour_by_direction(1);
  c.set_default_price_type(2);  // market
  return c;
}

TEST(EntrustOpen, AffordableQuantityMarketPricesAndValueButtons) {
  exchg::Account a;
  struct {
    const char* what;
    int mode, margin, k, maxUnits;
    int64_t funds;
    double price;
    int64_t hands;
  } rows[] = {
      // 10 units of 12.00 at 10%: 12.000 a hand.
      {"by price", 2, 1000, 1, 1000, 120000, 12.0, 10},
      {"by price, no multiplier counts as one", 2, 1000, 0, 1000, 120000, 12.0, 10},
      {"by price, twice the funds", 2, 1000, 2, 1000, 120000, 12.0, 20},
      {"by price, no price: the display stays", 2, 1000, 1, 1000, 120000, 0, -1},
      {"fixed", 1, 5000, 0, 1000, 50, 0, 10},
      {"negative funds", 1, 5000, 1, 1000, -50, 0, 0},
      {"the largest order caps it", 1, 5000, 1, 40, 50000, 0, 4},
      {"no margin: the cap", 1, 0, 1, 40, 50, 0, 4},
  };
  // By price, funds of 120.00 at 12.00 a hand buy 10 hands, and a multiplier of 2 makes it 20. In
  // the fixed rows a hand takes 5 of the funds, so 50 buy 10 hands, and 50000 would buy 10000 but
  // stop at the largest order, 40 units or 4 hands. Without a margin there is nothing to divide by
  // and the cap is the answer; -1 tells the caller to leave the display alone.
  for (auto& r : rows) {
    a.set_available(r.funds);
    a.set_funds_multiple(r.k);
    EXPECT_EQ(MaxHands(Quick(r.mode, r.margin, r.maxUnits), a, r.price), r.hands) << r.what;
  }
  const exchg::Contract c = Quick(1, 1, 100);
  struct {
    bool market, buy, mm;
    uint32_t price;
  } prices[] = {{true, true, false, 13200}, {true, false, false, 10800}, {true, true, true, 12340},
                {false, true, false, 12340}, {false, false, false, 12340}};
  // At market a buy goes at the upper limit and a sell at the lower, the worst price each may
  // reach. The third flag or an order with a price keeps the 12340 handed in.
  for (auto& p : prices) EXPECT_EQ(OrderPrice(c, p.market, p.buy, p.mm, 12340), p.price);
  // The value buttons keep their price inside markup, so it has to be taken out before use; the
  // dash of a button without a price becomes an empty text.
  EXPECT_STREQ(MarkupPrice("<TextBlock><Run FontWeight='Bold' Foreground='#FF0000'>12.35</Run></TextBlock>"), "12.35");
  EXPECT_STREQ(MarkupPrice("<TextBlock><Run FontWeight='Bold' Foreground='#FF0000'>-</Run></TextBlock>"), "");
  // Typed prices go to the cent: both land on the 0.01 tick over 10.000.
  EXPECT_EQ(QuickPrice(10.006), 10010u);
  EXPECT_EQ(QuickPrice(10.013), 10010u);
  // Just under half a cent, so it goes down to 10.00, where 10.006 goes up to 10.01.
  EXPECT_EQ(QuickPrice(10.0049), 10000u);
}

// Milliseconds, moved only by the test.
int64_t g_now = 5000;
int64_t TestNow() { return g_now; }

TEST(EntrustOpen, TwoBuysInsideASecondAreRefusedAndNoShortSellingHidesSell) {
  ASSERT_TRUE(dealboard::ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db")));
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 240), nullptr, 0));
  auto& cache = dealboard::CTradeDataCache::Instance();
  exchg::Contract c = Quick(1, 5000, 1000);
  cache.UpdateContract(c);
  exchg::ContractExt ext;
  ext.set_code("qo");
  ext.set_price_tick(10);
  cache.UpdateContractExt(ext);
  auto* form = static_cast<CFormViewEntrustOpen*>(RUNTIME_CLASS(CFormViewEntrustOpen)->CreateObject());
  ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 220), &host, 0xE900, nullptr));
  form->SendMessage(WM_INITIALUPDATE);
  EXPECT_TRUE(form->IsMarket()) << "market until a contract says otherwise";
  // Without a contract the tip is the bare label; choosing one adds the price, as the checks below
  // show.
  EXPECT_STREQ(form->TipOf(IDC_ENTRUST_UPPER), "涨停价");
  EXPECT_STREQ(form->TipOf(IDC_ENTRUST_BID), "买入价");
  form->ChooseContract(c, true);
  EXPECT_TRUE(form->GetDlgItem(IDC_ORDER_SELL)->IsWindowVisible());
  EXPECT_STREQ(form->TipOf(IDC_ENTRUST_UPPER), "涨停价：13.20");
  EXPECT_STREQ(form->TipOf(IDC_ENTRUST_LOWER), "跌停价：10.80");
  EXPECT_STREQ(form->Text(IDC_ENTRUST_UPPER), "<TextBlock><Run FontWeight='Bold' Foreground='#FF0000'>13.20</Run></TextBlock>");
  // The same message the button sends its parent when clicked, so the form's own handler runs.
  form->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ENTRUST_UPPER, BN_CLICKED), (LPARAM)form->GetDlgItem(IDC_ENTRUST_UPPER)->m_hWnd);
  EXPECT_STREQ(form->Text(IDC_ORDER_PRICE), "13.20") << "a value button prices the form";
  form->GetDlgItem(IDC_ORDER_QTY)->SetWindowText("1");

  // Set before the first order, so that all three are timed by the same clock.
  CFormViewEntrustOpen::s_now = &TestNow;
  std::vector<std::string> shown;
  {
    kr::UiScript script;
    // One answer more than the three dialogs expected: a further dialog would be closed and
    // counted, and the size check below would report it, instead of the test standing still.
    for (int i = 0; i < 4; ++i)
      script.Dialog([&](HWND d) {
        char text[256] = {};
        ::GetDlgItemTextA(d, 1051, text, sizeof text);
        // The text is read before OK is sent, because that ends the dialog.
        shown.push_back(text);
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
      });
    // The orders go at 5000, 5999 and 6000. The second is 999 ms after the first and refused; the
    // third is 1000 ms after the first but only 1 ms after the refused one, so a refusal must not
    // start the second anew.
    form->Submit(true);
    g_now += 999;
    form->Submit(true);
    g_now += 1;
    form->Submit(true);
  }
  // The clock is static and would otherwise stay frozen for every form made later in this process.
  CFormViewEntrustOpen::s_now = &dealboard::CurrentTimeMillis;
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "确定要提交商品[快开]的委托单吗，动作：开多，数量：1.00？") << "a market order names no price";
  EXPECT_EQ(shown[1], "下单速度太快");
  EXPECT_EQ(shown[2], shown[0]) << "a second later it goes";

  // Here 0 hides the sell button, while the same contract with 1 showed it above; the other code
  // makes it a separate contract in the cache.
  c.set_colour_by_direction(0);
  c.set_code("qo2");
  cache.UpdateContract(c);
  form->ChooseContract(c, true);
  EXPECT_FALSE(form->GetDlgItem(IDC_ORDER_SELL)->IsWindowVisible()) << "no short selling";
  dealboard::test::Capture(host.m_hWnd, "quick_open_form");
  form->DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
