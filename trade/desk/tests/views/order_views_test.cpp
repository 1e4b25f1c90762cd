// The order and trade views fed from the cache's order list and the trade replies: the
// state boxes, the open orders under their frozen margin, the cancel commands, the trades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "dialogs/DialogLog.h"
#include "kr/uiscript.h"
#include "list_view_host.h"
#include "list_view_test.h"
#include "views/FormViewOrders.h"

namespace {

using dealboard::CTradeDataCache;

// The quantity of 20 units is 2 hands of A01. Offset 0 opens and 1 closes; the frozen amount and
// the price are in thousandths. No direction is set.
exchg::Order Order(const char* id, int state, int offset, int64_t frozen, int64_t time) {
  exchg::Order o;
  o.set_order_id(id);
  o.set_contract_code("A01");
  o.set_state(static_cast<exchg::OrderState>(state));
  o.set_offset(static_cast<exchg::OffsetFlag>(offset));
  o.set_frozen_amount(frozen);
  o.set_order_time(time);
  o.set_price(12340);
  o.set_quantity(20);
  o.set_left_quantity(20);
  return o;
}

class OrderViewsTest : public dealboard::test::ListViewTest {
 protected:
  // The orders are not in order of time: o-close comes third but is the newest, so sorting by time
  // can be told from keeping the list's order. The failed order carries a frozen amount of 9999
  // that must not reach the total of the open ones. The user store is opened because the
  // double-click switch is kept in it.
  void Fill() override {
    dealboard::test::OpenUserStore();
    CacheContract("A01", 10);
    exchg::OrderColl& list = CTradeDataCache::Instance().historicOrders;
    list.Clear();
    *list.add_orders() = Order("o-traded", 0, 0, 0, 1767600000);
    *list.add_orders() = Order("o-open", 1, 0, 1500, 1767600100);
    *list.add_orders() = Order("o-close", 5, 1, 2500, 1767600300);
    *list.add_orders() = Order("o-failed", 4, 0, 9999, 1767600200);
  }
  void Restore() override {
    // The order list lives in the program-wide cache and would otherwise be seen by the next test.
    CTradeDataCache::Instance().historicOrders.Clear();
  }
};

TEST_F(OrderViewsTest, TheStateBoxesPickTheOrdersShown) {
  auto* v = host->Make<CFormViewAllOrder>("CFormViewAllOrder");
  ASSERT_NE(v, nullptr);
  v->ShowOrders();
  EXPECT_EQ(Keys(v->Grid()), (std::vector<std::string>{"o-traded", "o-open", "o-close", "o-failed"}));
  EXPECT_EQ(std::string(v->Grid().GetItemText(0, "column_orderpx")), "12.34");
  // CheckDlgButton changes a box without notifying the view, so the click is sent by hand. One
  // click serves for both boxes, since the view reads the state of the boxes when it rebuilds the
  // list.
  v->CheckDlgButton(1006, BST_UNCHECKED);
  v->CheckDlgButton(1007, BST_UNCHECKED);
  v->SendMessage(WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), 0);
  EXPECT_EQ(Keys(v->Grid()), (std::vector<std::string>{"o-failed"})) << "a failed order only under 已撤单";
  v->CheckDlgButton(1008, BST_UNCHECKED);
  v->SendMessage(WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);
  EXPECT_TRUE(Keys(v->Grid()).empty());
}

TEST_F(OrderViewsTest, OpenOrdersHangUnderTheirFrozenMarginNewestFirstAndCancelByKind) {
  auto* v = host->Make<CFormViewUndone>("CFormViewUndone");
  ASSERT_NE(v, nullptr);
  v->ShowOrders();
  CKrReportCtrl& g = v->Grid();
  // The only top-level record is the margin line, and the two open orders are its children, which
  // makes three rows. Its sum is 1500 + 2500 = 4000, shown as 4.00; the traded and the failed
  // order are left out.
  ASSERT_EQ(g.GetRecords()->GetCount(), 1);
  EXPECT_EQ(std::string(g.GetRecordAt(0)->GetTextAt(0)), "冻结保证金：4.00");
  ASSERT_EQ(g.GetRowCount(), 3);
  EXPECT_EQ(std::string(static_cast<CKrReportRecord*>(g.GetRow(1)->GetRecord())->m_strKey), "o-close") << "newest first";
  dealboard::test::Capture(frame->m_hWnd, "list_undone");

  kr::UiScript script;
  std::vector<std::string> asked;
  // More answers are queued than the four boxes expected, as the frame's login prompt may use one
  // up without being recorded.
  AnswerAlerts(script, 8, asked);
  // Nothing selected: the alert and no cancel.
  v->SendMessage(WM_COMMAND, 1038, 0);
  kr::test::PumpPending();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "请先选择要撤销的订单");
  EXPECT_EQ(InLog("撤单命令已发出"), 0);
  v->SendMessage(WM_COMMAND, 1009, 0);  // the opening ones
  kr::test::PumpPending();
  // The side named in the log follows from the offset, since both orders have the same direction:
  // opening is 买单, closing is 卖单.
  EXPECT_EQ(InLog("买单o-open的撤单命令已发出"), 1);
  EXPECT_EQ(InLog("o-close的撤单命令已发出"), 0);
  v->SendMessage(WM_COMMAND, 1010, 0);  // the closing ones
  kr::test::PumpPending();
  EXPECT_EQ(InLog("卖单o-close的撤单命令已发出"), 1);

  // With the double-click switch off a double click does nothing.
  dealboard::UserStore().SetValue(dealboard::PROFILE_COMMON, "sec_trade_control", "dbclick_cancel", "0");
  // Row 0 is the margin line, so row 1 is the newest order, o-close.
  g.SetFocusedRow(g.GetRow(1));
  NMHDR nm{g.m_hWnd, 1003, static_cast<UINT>(NM_DBLCLK)};
  v->SendMessage(WM_NOTIFY, 1003, reinterpret_cast<LPARAM>(&nm));
  kr::test::PumpPending();
  // Still three boxes: the alert for the empty selection and the two from the cancels by kind. The
  // double click added none.
  EXPECT_EQ(asked.size(), 3u);
  // The same view obeys the changed value at the next double click, so the switch is read at the
  // click and not kept from the view's creation.
  dealboard::UserStore().SetValue(dealboard::PROFILE_COMMON, "sec_trade_control", "dbclick_cancel", "1");
  v->SendMessage(WM_NOTIFY, 1003, reinterpret_cast<LPARAM>(&nm));
  kr::test::PumpPending();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[3], "确定要将勾选的委托单撤销吗？");
  EXPECT_EQ(InLog("订单o-close的撤单命令已发出"), 1);

  // The margin line stays even without orders and falls back to 0.00, so it is the one row left.
  CTradeDataCache::Instance().historicOrders.Clear();
  v->ShowOrders();
  EXPECT_EQ(std::string(g.GetRecordAt(0)->GetTextAt(0)), "冻结保证金：0.00");
  EXPECT_EQ(g.GetRowCount(), 1);
}

TEST_F(OrderViewsTest, TradesNameTheirTypeAndComeNewestFirst) {
  auto* v = host->Make<CFormViewTrade>("CFormViewTrade");
  ASSERT_NE(v, nullptr);
  exchg::TradeRecordColl coll;
  // Each trade tests something else: the first has a type without a name, the second is a known
  // type one minute later, and the third names a contract that the cache does not hold. 30 units
  // at 10 a hand show as 3 hands.
  for (int i = 0; i < 3; ++i) {
    exchg::TradeRecord* t = coll.add_records();
    t->set_trade_id(100 + i);
    t->set_contract_code(i == 2 ? "ZZZ" : "A01");
    t->set_trade_date(20260105);
    t->set_trade_time(93000 + i * 100);
    t->set_quantity(30);
    t->set_trade_type(i == 0 ? 9 : 1);
  }
  v->ShowTrades(coll);
  CKrReportCtrl& g = v->Grid();
  ASSERT_EQ(g.GetRecords()->GetCount(), 2) << "an unknown contract's trade is skipped";
  EXPECT_EQ(std::string(g.GetItemText(0, "column_tradetype")), "未知类型");
  EXPECT_EQ(std::string(g.GetItemText(0, "column_tradeid")), "0000000100");
  EXPECT_EQ(std::string(g.GetItemText(0, "column_tradehand")), "3");
  EXPECT_EQ(std::string(g.GetItemText(1, "column_tradetype")), "大宗交易");
  // Records keep the order in which they were added and only the rows are sorted, so the later
  // trade is record 1 but row 0.
  EXPECT_EQ(g.GetRow(0)->GetRecord(), g.GetRecordAt(1)) << "newest first";
}

}  // namespace
