// The buy and sell forms: price decimals and patterns of a tick, the checks before an order
// goes, the largest quantity from the funds or the position, and the form following a
// chosen contract and its quote.
#include <gtest/gtest.h>

#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "kr/uiscript.h"
#include "views/FormViewOrder.h"
#include "views/form_ids.h"

namespace {

using namespace order_form;

// Prices and limits are in thousandths, so 12000 is 12.00. The two order limits count units, not
// hands: with 10 units a hand a minimum of 5 is half a hand, and a maximum of 1000 is 100 hands.
// No price tick is set here, as it belongs to ContractExt.
exchg::Contract MakeContract(int units, int minUnits, int maxUnits, int mode, int margin, int fee = 0) {
  exchg::Contract c;
  c.set_code("ag");
  c.set_name("白银");
  c.set_volume_multiple(units);
  c.set_min_order_quantity(minUnits);
  c.set_max_order_quantity(maxUnits);
  c.set_margin_mode(mode);
  c.mutable_fee_rates()->set_long_margin(margin);
  c.mutable_fee_rates()->set_fee_rate(fee);
  c.set_last_settle_price(12000);
  c.set_upper_limit_price(13200);
  c.set_lower_limit_price(10800);
  return c;
}

// Ticks are in thousandths: 50 is 0.05 and needs two decimals, 500 is 0.5 and needs one, 1000 and
// 3000 are whole numbers and need none. A tick of 0 also gives no decimals, and the pattern then
// refuses a decimal point.
TEST(OrderForm, TicksGiveDecimalsAndPatterns) {
  struct {
    int tick, decimals;
    const char* pattern;
  } rows[] = {{50, 2, "\\d+(\\.\\d{1,2})?"}, {500, 1, "\\d+(\\.\\d{1,1})?"}, {1000, 0, "\\d+"}, {0, 0, "\\d+"},
              {3000, 0, "\\d+"}, {10, 2, "\\d+(\\.\\d{1,2})?"}};
  for (auto& r : rows) {
    EXPECT_EQ(PriceDecimals(r.tick), r.decimals) << r.tick;
    EXPECT_STREQ(PricePattern(PriceDecimals(r.tick)), r.pattern) << r.tick;
  }
  // The price is scaled by 1000 and rounded, not cut: 12.3449999 becomes 12344.9999 and then
  // 12345, where truncation would lose a unit.
  EXPECT_EQ(PriceToWire(10.006), 10006u);
  EXPECT_EQ(PriceToWire(12.3449999), 12345u);
}

TEST(OrderForm, ChecksBeforeAnOrderGoes) {
  exchg::ContractExt ext;
  ext.set_price_tick(50);
  const exchg::Contract c = MakeContract(10, 5, 1000, 1, 1000);
  // The rows vary one input of a good order at a time, so each message can be tied to its own
  // check. 12350 is 247 ticks of 50, while 12370 leaves 20 over. With 10 units a hand, 0.5 hands
  // is exactly the minimum of 5 units and 0.4 is only 4.
  struct {
    const char* what;
    bool priceOk, qtyOk;
    uint32_t price;
    double hands;
    int tick, units;
    const char* message;
  } rows[] = {
      {"on the tick", true, true, 12350, 1, 50, 10, ""},
      {"off the tick", true, true, 12370, 1, 50, 10, "您输入的价格不合法，必须是最小报价单位的整数倍"},
      {"no tick takes any price", true, true, 12371, 1, 0, 10, ""},
      {"half a hand is the minimum", true, true, 12350, 0.5, 50, 10, ""},
      {"below the minimum", true, true, 12350, 0.4, 50, 10, "您输入的数量不合法，不能小于最小交易数量"},
      {"price text", false, true, 12350, 1, 50, 10, "您输入的价格格式不正确"},
      {"quantity text", true, false, 12350, 1, 50, 10, "您输入的数量格式不正确"},
      {"no units per hand", true, true, 12350, 1, 50, 0, "合约参数不正确"},
  };
  for (auto& r : rows) {
    // Tick and units are set on copies, because c and ext are used again below with their own
    // values of 10 units and tick 50.
    exchg::ContractExt e = ext;
    e.set_price_tick(r.tick);
    exchg::Contract k = c;
    k.set_volume_multiple(r.units);
    EXPECT_STREQ(CheckOrder(k, e, r.priceOk, r.qtyOk, r.price, r.hands, true, false), r.message) << r.what;
  }
  // With "checknegative" an own order on the other side that the new one would meet stops it.
  auto& cache = dealboard::CTradeDataCache::Instance();
  // The cache is one instance for the whole program, so orders left by another test could meet the
  // new one and change the answers. After this only a sell at 12350 and a buy at 12000 are there.
  cache.todayOrders.Clear();
  exchg::Order* sellOrder = cache.todayOrders.add_orders();
  sellOrder->set_contract_code("ag");
  sellOrder->set_direction(exchg::HD_SHORT);
  sellOrder->set_offset(exchg::OF_OPEN);
  sellOrder->set_price(12350);
  exchg::Order* buyOrder = cache.todayOrders.add_orders();
  buyOrder->set_contract_code("ag");
  buyOrder->set_direction(exchg::HD_LONG);
  buyOrder->set_offset(exchg::OF_OPEN);
  buyOrder->set_price(12000);
  // An equal price already counts as a meeting. A buy at 12350 or above meets the resting sell and
  // one at 12300 does not; a sell at 12000 meets the resting buy and one at 12050 does not. The
  // row with check off lets the crossing 12400 through.
  struct {
    bool buy, check;
    uint32_t price;
    const char* message;
  } crossing[] = {
      {true, true, 12400, "您有可能成交的卖单，不能下单"},
      {true, true, 12350, "您有可能成交的卖单，不能下单"},
      {true, true, 12300, ""},
      {true, false, 12400, ""},
      {false, true, 12000, "您有可能成交的买单，不能下单"},
      {false, true, 12050, ""},
  };
  for (auto& r : crossing)
    EXPECT_STREQ(CheckOrder(c, ext, true, true, r.price, 1, r.buy, r.check), r.message) << r.buy << " " << r.price;
  cache.todayOrders.Clear();
  EXPECT_STREQ(ConfirmText(true, c, 12350, 2), "确定要提交商品[白银]的买入委托单吗，价格：12.35，数量：2？");
  EXPECT_STREQ(ConfirmText(false, c, 12000, 1), "确定要提交商品[白银]的卖出委托单吗，价格：12.00，数量：1？");
}

TEST(OrderForm, TheLargestQuantityFromFundsOrPosition) {
  exchg::Account a;
  // In the rate rows the margin and fee are in ten-thousandths and the funds in thousandths:
  // 121200 is 121.20, and 121.20 / 12.12 gives 10 hands, while 121.199 falls just short and gives
  // 9. The fixed rows need no price: 52 at 5 a hand is 10.4, cut to 10, and with the multiplier
  // 156 / 5 is 31.2, cut to 31. The cap is in units, so 300 means 30 hands. A result of -1 is not
  // a quantity but the sign to leave the shown one alone.
  struct {
    const char* what;
    int mode, margin, fee, k;
    int64_t funds;
    double price;
    int maxUnits;
    int64_t hands;
  } rows[] = {
      // 10 units of 12.00 at 10% + 0.1%: 12.12 a hand.
      {"rate", 2, 1000, 10, 0, 121200, 12.0, 1000, 10},
      {"rate with a multiplier", 2, 1000, 10, 2, 121200, 12.0, 1000, 20},
      {"rate, truncated", 2, 1000, 10, 0, 121199, 12.0, 1000, 9},
      {"rate, no price: keep the display", 2, 1000, 10, 0, 1212000, 0, 1000, -1},
      {"fixed margin", 1, 5000, 0, 0, 52, 0, 1000, 10},
      {"fixed margin with a multiplier", 1, 5000, 0, 3, 52, 0, 1000, 31},
      {"negative funds", 1, 5000, 0, 0, -52000, 0, 1000, 0},
      {"capped by the largest order", 1, 5000, 0, 0, 52000000, 0, 300, 30},
      {"no margin: the cap", 1, 0, 0, 0, 52000, 0, 300, 30},
  };
  for (auto& r : rows) {
    const exchg::Contract c = MakeContract(10, 10, r.maxUnits, r.mode, r.margin, r.fee);
    // The account is shared by all rows, so both funds and multiplier are written on each pass, or
    // one row's multiplier would carry over to the next.
    a.set_available(r.funds);
    a.set_funds_multiple(r.k);
    EXPECT_EQ(BuyMaxHands(c, a, r.price), r.hands) << r.what;
  }
  exchg::ChiChang pos;
  pos.set_available_quantity(35);
  // Only whole hands can be sold: 35 available units at 10 a hand give 3. No position gives 0, and
  // so does a contract with 0 units a hand, where a division must not happen.
  EXPECT_EQ(SellMaxHands(MakeContract(10, 10, 100, 1, 1), &pos), 3);
  EXPECT_EQ(SellMaxHands(MakeContract(10, 10, 100, 1, 1), nullptr), 0);
  EXPECT_EQ(SellMaxHands(MakeContract(0, 10, 100, 1, 1), &pos), 0);
}

TEST(OrderForm, FollowsTheChosenContractItsQuoteAndShortcuts) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  auto& cache = dealboard::CTradeDataCache::Instance();
  // Contract, tick and funds go into the cache before the form exists. With a fixed margin of 5000
  // and funds of 52 the largest quantity is 10 hands, the number that the maximum and the
  // shortcuts below build on.
  exchg::Contract c = MakeContract(10, 10, 1000, 1, 5000);
  cache.UpdateContract(c);
  exchg::ContractExt ext;
  ext.set_code("ag");
  ext.set_price_tick(50);
  cache.UpdateContractExt(ext);
  cache.account.set_available(52);
  cache.account.set_funds_multiple(0);

  // An MFC view is made through its runtime class and by default deletes itself when its window is
  // destroyed, so the test holds a plain pointer and never calls delete.
  auto* buy = static_cast<CFormViewBuy*>(RUNTIME_CLASS(CFormViewBuy)->CreateObject());
  ASSERT_TRUE(buy->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 300), &host, 0xE900, nullptr));
  // A frame would normally send this message after creating its views. The host is a plain window,
  // so the test sends it by hand before it looks at the tips and icons.
  buy->SendMessage(WM_INITIALUPDATE);
  EXPECT_EQ(dealboard::BroadcastReceivers().count(buy), 1u);
  EXPECT_STREQ(buy->TipOf(IDC_ORDER_MAX), "最大下单数量");
  EXPECT_STREQ(buy->TipOf(IDC_ORDER_PRE), "预埋到本地，可以一次性批量发出");
  // FromHandlePermanent returns only an object already attached to the window, never a temporary
  // wrapper, so the cast to CXTPButton reaches the form's own button.
  for (UINT id : {IDC_ORDER_HALF, IDC_ORDER_QUARTER, IDC_ORDER_THIRD, IDC_ORDER_PRICE_LOCK, IDC_ORDER_MAX})
    EXPECT_NE(static_cast<CXTPButton*>(CWnd::FromHandlePermanent(buy->GetDlgItem(id)->m_hWnd))->GetButtonIcon(), nullptr)
        << id;
  // Choosing a contract works out the maximum at once, before a quote has come, and the tip
  // changes from the general text to the number.
  buy->ChooseContract(c, false);
  EXPECT_STREQ(buy->Code(), "ag");
  EXPECT_STREQ(buy->Text(IDC_ORDER_MAX), "10");
  EXPECT_STREQ(buy->TipOf(IDC_ORDER_MAX), "最大数量：10");
  exchg::SymbolHq q;
  q.set_code("ag");
  q.set_last_price(12350);
  // SendMessage returns only after the form has handled the quote, so passing the address of a
  // local is enough. The result tells whether the quote was taken: 0 for the form's own contract,
  // 1 for another.
  EXPECT_EQ(buy->SendMessage(kMsgQuoteForWindow, (WPARAM)&q), 0);
  EXPECT_STREQ(buy->Text(IDC_ORDER_PRICE), "12.35") << "two decimals of tick 50";
  q.set_code("cu");
  EXPECT_EQ(buy->SendMessage(kMsgQuoteForWindow, (WPARAM)&q), 1) << "another contract's quote";

  // Each shortcut takes its share of the maximum of 10 and drops the fraction: a half is 5, a
  // quarter 2.5 becomes 2, a third 3.33 becomes 3.
  struct {
    UINT id;
    const char* qty;
  } shortcuts[] = {{IDC_ORDER_HALF, "5"}, {IDC_ORDER_QUARTER, "2"}, {IDC_ORDER_THIRD, "3"}, {IDC_ORDER_MAX, "10"}};
  for (auto& s : shortcuts) {
    buy->SendMessage(WM_COMMAND, MAKEWPARAM(s.id, BN_CLICKED), (LPARAM)buy->GetDlgItem(s.id)->m_hWnd);
    EXPECT_STREQ(buy->Text(IDC_ORDER_QTY), s.qty) << s.id;
  }
  // A selection with a price from elsewhere prices the form, unless the price is locked.
  dealboard::ContractSelection s;
  s.code = "ag";
  s.flags = 1 | dealboard::kSelectPrice;
  // A selection carries its price as a plain number, 12.5, unlike the quote above, which carries
  // thousandths.
  s.price = 12.5;
  buy->OnContractSelected(s);
  EXPECT_STREQ(buy->Text(IDC_ORDER_PRICE), "12.50");
  buy->CheckDlgButton(IDC_ORDER_PRICE_LOCK, BST_CHECKED);
  // A price different from the one shown is needed here: if the lock were ignored, the edit would
  // change to 12.00.
  s.price = 12.0;
  buy->OnContractSelected(s);
  EXPECT_STREQ(buy->Text(IDC_ORDER_PRICE), "12.50");

  // Enter moves on from an edit and, on the submit button, submits once (here to its question).
  int asked = 0;
  {
    kr::UiScript script;
    // Three answers are queued though one question is expected, so a second submit would raise the
    // count and fail the check below instead of leaving a modal box waiting.
    for (int i = 0; i < 3; ++i)
      script.Dialog([&](HWND d) {
        ++asked;
        ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
      });
    // Messages sent with SendMessage bypass PreTranslateMessage, where the form handles Enter, so
    // the key is handed to it directly, addressed to the window that has the focus.
    auto enter = [&] {
      MSG m{::GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
      return buy->PreTranslateMessage(&m);
    };
    buy->GetDlgItem(IDC_ORDER_QTY)->SetFocus();
    EXPECT_TRUE(enter());
    EXPECT_NE(::GetFocus(), buy->GetDlgItem(IDC_ORDER_QTY)->m_hWnd) << "the focus moved on";
    EXPECT_EQ(asked, 0);
    buy->GetDlgItem(IDC_ORDER_BUY)->SetFocus();
    EXPECT_TRUE(enter());
    EXPECT_EQ(asked, 1) << "one submit, one question";
  }
  dealboard::test::Capture(host.m_hWnd, "order_buy_form");
  buy->DestroyWindow();
  // The view must leave the receivers when its window goes, or the next broadcast would call a
  // dead object. The pointer is only compared here, not followed.
  EXPECT_EQ(dealboard::BroadcastReceivers().count(buy), 0u);
  host.DestroyWindow();
}

}  // namespace
