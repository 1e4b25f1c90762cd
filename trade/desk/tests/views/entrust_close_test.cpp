// The quick close-order form: a position handed over by a selection, the side's largest
// quantity, and the price a market close goes at.
#include <gtest/gtest.h>

#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "views/FormViewEntrustClose.h"
#include "views/form_ids.h"

namespace {

// Checks the price and quantity rules of closing as free functions, then runs them through a live
// form in a bare host window. The form's largest quantity has two sources: a selection brings its
// own, and UpdateMaxQuantity works it out from the cached position of the chosen side. The second
// test sets the two against each other by caching a long position only and selecting a short one.
// The cached positions are shared, so they are cleared before and after.
TEST(EntrustClose, MarketClosesGoAtTheLimitTheyMayReach) {
  exchg::Contract c;
  c.set_upper_limit_price(13200);
  c.set_lower_limit_price(10800);
  struct {
    bool market;
    int side;
    bool mm;
    uint32_t price;
  } rows[] = {{true, 0, false, 10800}, {true, 1, false, 13200}, {true, 0, true, 12000}, {false, 1, false, 12000}};
  // Closing a long position sells, so at market it goes at the lower limit, 10800; closing a short
  // one buys and goes at the upper, 13200. With the third flag set, or without market, the given
  // 12000 is kept.
  for (auto& r : rows) EXPECT_EQ(entrust_close::ClosePrice(c, r.market, r.side, r.mm, 12000), r.price);
  exchg::ChiChang pos;
  pos.set_available_quantity(55);
  c.set_volume_multiple(10);
  // 55 units at 10 a hand are 5.5 hands, and only the whole ones count. No position at all counts
  // as 0.
  EXPECT_EQ(entrust_close::PositionHands(c, &pos), 5);
  EXPECT_EQ(entrust_close::PositionHands(c, nullptr), 0);
}

TEST(EntrustClose, APositionSelectionFillsTheFormAndTheSideGivesTheMaximum) {
  ASSERT_TRUE(dealboard::ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db")));
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 240), nullptr, 0));
  auto& cache = dealboard::CTradeDataCache::Instance();
  exchg::Contract c;
  c.set_code("qc");
  c.set_name("快平");
  c.set_volume_multiple(10);
  // Half a hand of 10 units, which is what lets the quantity of 0.5 further down stand.
  c.set_min_order_quantity(5);
  c.set_max_order_quantity(1000);
  c.set_last_settle_price(12000);
  c.set_upper_limit_price(13200);
  c.set_lower_limit_price(10800);
  cache.UpdateContract(c);
  cache.positions.Clear();
  exchg::ChiChang* longPos = cache.positions.add_positions();
  longPos->set_contract_code("qc");
  longPos->set_direction(exchg::HD_LONG);
  longPos->set_available_quantity(30);
  auto* form = static_cast<CFormViewEntrustClose*>(RUNTIME_CLASS(CFormViewEntrustClose)->CreateObject());
  ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 220), &host, 0xE900, nullptr));
  // A frame would send this to its views; under a plain host window the test has to do it before
  // using the form.
  form->SendMessage(WM_INITIALUPDATE);
  EXPECT_EQ(form->Side(), 0);

  dealboard::ContractSelection s;
  s.code = "qc";
  s.quantity = 5;
  s.holdDirection = 1;
  s.price = 12.5;
  s.flags = 1 | dealboard::kSelectQuantity | dealboard::kSelectShowSide | dealboard::kSelectHoldSide |
            dealboard::kSelectRequestQuote | dealboard::kSelectLinkSymbol;
  form->OnContractSelected(s);
  EXPECT_EQ(form->Side(), 1) << "the short side";
  // The selection's 5 hands become the maximum, while the quantity itself starts at one hand.
  EXPECT_DOUBLE_EQ(form->QuantitySpin().GetValue(), 1.0);
  // This can only come from the selection: the cache has no short position, which by itself would
  // give 0.
  EXPECT_DOUBLE_EQ(form->QuantitySpin().m_dMaximum, 5.0);
  EXPECT_STREQ(form->Text(IDC_ORDER_MAX), "5");
  EXPECT_STREQ(form->TipOf(IDC_ORDER_MAX), "最大数量：5");
  // The selection carries 12.5, yet the field still reads as 0.
  EXPECT_DOUBLE_EQ(atof(form->Text(IDC_ORDER_PRICE)), 0) << "the price is not taken from it";

  s.quantity = 0.5;
  form->OnContractSelected(s);
  // Less than one hand is available, so the quantity starts at that amount instead of at 1.
  EXPECT_DOUBLE_EQ(form->QuantitySpin().GetValue(), 0.5);

  // The sides' own maxima: three hands long, no short position.
  form->SetSide(0);
  // Replaces the maximum left by the selection with the one from the cache: 30 units at 10 a hand
  // are 3.
  form->UpdateMaxQuantity();
  EXPECT_STREQ(form->Text(IDC_ORDER_MAX), "3");
  form->SetSide(1);
  form->UpdateMaxQuantity();
  EXPECT_STREQ(form->Text(IDC_ORDER_MAX), "0");
  // The spin's limit follows the shown maximum down to 0, so no quantity can be left over from the
  // other side.
  EXPECT_DOUBLE_EQ(form->QuantitySpin().m_dMaximum, 0.0);
  EXPECT_FALSE(form->GetDlgItem(IDC_CLOSE_STOPPL)->IsWindowEnabled()) << "no list item offers the stop close";
  dealboard::test::Capture(host.m_hWnd, "quick_close_form");
  // The form is a child of the host and goes first.
  form->DestroyWindow();
  host.DestroyWindow();
  cache.positions.Clear();
}

}  // namespace
