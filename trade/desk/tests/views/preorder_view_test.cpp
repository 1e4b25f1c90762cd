// The pre-order list: what the forms file into it, its cells, select all and remove, and a
// batch send whose refused order stays while the accepted ones leave.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "dealboard/core/http_api.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "desk_test_support.h"
#include "dialogs/DialogLog.h"
#include "exchgproto.pb.h"
#include "kr/uiscript.h"
#include "list_view_host.h"
#include "list_view_test.h"
#include "views/FormViewPreOrder.h"

namespace {

using dealboard::CTradeDataCache;

// Both stop prices are set whatever the price type, so a dash in their cells shows that the type
// decided and not a missing value. The 30 units are 3 hands of A01.
exchg::ReqOrderInsert PreOrder(int direction, int offset, int type, uint32_t price) {
  exchg::ReqOrderInsert o;
  o.set_contract_code("A01");
  o.set_direction(static_cast<exchg::HoldDirection>(direction));
  o.set_offset(static_cast<exchg::OffsetFlag>(offset));
  o.set_quantity(30);
  o.set_price(price);
  o.set_field7(0);
  o.set_price_type(static_cast<exchg::PriceType>(type));
  o.set_take_profit_price(15000);
  o.set_stop_loss_price(9000);
  return o;
}

class PreOrderViewTest : public dealboard::test::ListViewTest {
 protected:
  void Fill() override {
    dealboard::test::OpenUserStore();
    CacheContract("A01", 10);
    // Pre-orders live in the program-wide cache, and the counts below need an empty start.
    CTradeDataCache::Instance().ClearPreOrders();
  }
  // Replies to the sends may still be under way. They are waited for and their messages handled
  // before the base class destroys the view they belong to.
  void TearDown() override {
    dealboard::HttpApi::Instance().WaitIdle();
    kr::test::PumpPending();
    ListViewTest::TearDown();
  }
  void Restore() override {
    CTradeDataCache::Instance().ClearPreOrders();
  }
};

TEST_F(PreOrderViewTest, TheFormsFileIntoTheViewWithItsCells) {
  dealboard::TradeRequests& requests = dealboard::TradeRequests::Instance();
  // With the last argument true the order is filed locally, which needs the view. Without one the
  // call reports false and the cache stays empty, so no order is kept that the user cannot see.
  EXPECT_FALSE(requests.SubmitOrder("A01", 0, 0, 30, 12340, true)) << "no view, nothing filed";
  EXPECT_TRUE(CTradeDataCache::Instance().PreOrders().empty());

  auto* v = host->Make<CFormViewPreOrder>("CFormViewPreOrder");
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(requests.SubmitOrder("A01", 0, 0, 30, 12340, true));
  v->AddPreOrder(PreOrder(0, 1, 2, 12340));  // a market close of a long: a sell
  v->AddPreOrder(PreOrder(1, 1, 6, 12340));  // stops on a short's close: a buy
  CKrReportCtrl& g = v->Grid();
  ASSERT_EQ(g.GetRecords()->GetCount(), 3);
  struct Row {
    const char* price;
    const char* loss;
    const char* profit;
    COLORREF colour;
  };
  // Only the first order shows its price; type 2 shows neither price nor stops, and type 6 shows
  // the stops alone. The colour follows the real side, found from direction and offset together:
  // opening a long and closing a short are buys in red (255), closing a long is a sell in blue
  // (0xFF0000).
  const Row rows[] = {{"12.34", "-", "-", 255}, {"-", "-", "-", 0xFF0000}, {"-", "9.00", "15.00", 255}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(g.GetItemText(i, "column_orderpx")), rows[i].price);
    EXPECT_EQ(std::string(g.GetItemText(i, "column_stoplosspx")), rows[i].loss);
    EXPECT_EQ(std::string(g.GetItemText(i, "column_stopprofitpx")), rows[i].profit);
    EXPECT_EQ(std::string(g.GetItemText(i, "column_orderhand")), "3");
    EXPECT_EQ(std::string(g.GetItemText(i, "column_name")), "品种A01");
    CKrReportRecord* r = g.GetRecordAt(i);
    EXPECT_EQ(r->FindItem("column_orderpx")->GetTextColor(), rows[i].colour);
  }
  // Keys ascend with the numbers the cache handed out.
  EXPECT_LT(atoi(g.GetRecordKey(0)), atoi(g.GetRecordKey(2)));

  // Tick all, untick the first, remove: only the first is left.
  v->CheckDlgButton(1039, BST_CHECKED);
  // Setting the box by code does not notify the view, so the click that ticks the rows is sent by
  // hand.
  v->SendMessage(WM_COMMAND, MAKEWPARAM(1039, BN_CLICKED), 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(g.IsRowChecked(i));
  const std::string first(g.GetRecordKey(0));
  g.SetRowChecked(0, FALSE);
  v->SendMessage(WM_COMMAND, 1038, 0);
  EXPECT_EQ(Keys(g), std::vector<std::string>{first});
  // Removing must also take the orders out of the cache, or the next rebuild of the list would
  // bring them back.
  EXPECT_EQ(CTradeDataCache::Instance().PreOrders().size(), 1u);
}

TEST_F(PreOrderViewTest, OnlyQueuedSendsAreAwaitedAndARefusedOrderStays) {
  auto* v = host->Make<CFormViewPreOrder>("CFormViewPreOrder");
  ASSERT_NE(v, nullptr);
  // The three orders are alike in every field, so only their keys can tell which of them stayed.
  for (int i = 0; i < 3; ++i) v->AddPreOrder(PreOrder(0, 0, 1, 12340));
  CKrReportCtrl& g = v->Grid();
  for (int i = 0; i < 3; ++i) g.SetRowChecked(i, TRUE);
  const std::vector<std::string> keys = Keys(g);

  kr::UiScript script;
  std::vector<std::string> asked;
  AnswerAlerts(script, 4, asked);
  // The channel is off: nothing is awaited, the user is told and the list stands.
  ASSERT_FALSE(dealboard::HttpApi::Instance().Enabled());
  v->SendMessage(WM_COMMAND, 1048, 0);
  kr::test::PumpPending();
  // The count of awaited replies must stay at 0 when nothing was queued, since no reply would ever
  // come to bring it down and let the list be rebuilt.
  EXPECT_EQ(v->Outstanding(), 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "确定要发送已选中的预埋单吗？");
  EXPECT_EQ(asked[1], "预埋单未能发送，请检查网络设置");
  EXPECT_EQ(Keys(g), keys);

  // A channel to nowhere takes all three; their own replies (transport failures) come
  // after the three answers below, when nothing is awaited any more.
  dealboard::HttpApi::Instance().SetBaseUrl("http://127.0.0.1:1");
  for (int i = 0; i < 3; ++i) g.SetRowChecked(i, TRUE);  // the rebuild above cleared the ticks
  v->SendMessage(WM_COMMAND, 1048, 0);
  // No messages are pumped from here to the third answer, so the test's answers are handled before
  // the channel's own failures.
  ASSERT_EQ(v->Outstanding(), 3);
  CFormViewPreOrder::SendReply ok{atoi(keys[0].c_str()), false, ""};
  CFormViewPreOrder::SendReply refused{atoi(keys[1].c_str()), true, "价格超出涨跌停板"};
  CFormViewPreOrder::SendReply ok2{atoi(keys[2].c_str()), false, ""};
  // Each answer lowers the count of awaited replies, and the list is rebuilt when it reaches zero.
  // Until then accepted orders stay visible too, so the keys are unchanged after two of three
  // answers.
  v->CompleteSend(ok);
  v->CompleteSend(refused);
  EXPECT_EQ(Keys(g), keys) << "rebuilt only after the last reply";
  v->CompleteSend(ok2);
  // The accepted orders are gone and the refused one is kept, so the user can send it again; its
  // reason and number are in the log.
  EXPECT_EQ(Keys(g), std::vector<std::string>{keys[1]});
  EXPECT_EQ(InLog("预埋单发送失败：价格超出涨跌停板，编号：" + keys[1]), 1);
  // Now the channel's late failures arrive for orders already answered. They must neither bring an
  // order back nor remove the refused one.
  dealboard::HttpApi::Instance().WaitIdle();
  kr::test::PumpPending();
  EXPECT_EQ(Keys(g), std::vector<std::string>{keys[1]});
}

TEST(PreOrderReplyTest, ANegativeResultOrFirstReturnFails) {
  struct Case {
    const char* json;
    bool failed;
    const char* message;
  };
  // Either a negative Result or a negative first entry of Ddrets is a failure; the second entry,
  // 1, does not save the third case. The message is the first of Ddmsgs, and one that is not text,
  // like 7, becomes empty. The last case is the form with Ret and Msg, as for a failed connection.
  const Case cases[] = {
      {R"({"Result":0,"Ddrets":[5],"Ddmsgs":["ok"]})", false, "ok"},
      {R"({"Result":-1,"Ddrets":[5],"Ddmsgs":["busy"]})", true, "busy"},
      {R"({"Result":0,"Ddrets":[-3,1],"Ddmsgs":[7]})", true, ""},
      {R"({"Ret":-7,"Msg":"connect failed"})", true, "connect failed"},
  };
  for (const Case& c : cases) {
    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(c.json, v)) << c.json;
    CFormViewPreOrder::SendReply r = ReadPreOrderReply(4, v);
    EXPECT_EQ(r.failed, c.failed) << c.json;
    EXPECT_EQ(std::string(r.message), c.message) << c.json;
    // The order's number comes from the caller and not from the JSON, and must pass through
    // unchanged, because the view uses it to find the order that was answered.
    EXPECT_EQ(r.number, 4);
  }
}

}  // namespace
