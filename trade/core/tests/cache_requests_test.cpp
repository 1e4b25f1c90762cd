/*
 * Tests the trade data cache on its own and then the request layer on top of it. The cache tests
 * feed contracts, orders, positions and quotes into a fresh cache and check what it derives. The
 * RequestsTest fixture wires a TradeRequests to its own client, cache, HTTP channel and
 * subscriptions instead of the singletons. Results are observed in the cache, at a loopback HTTP
 * server, or in a client whose Send only records message types.
 */
#include <gtest/gtest.h>

#include <future>

#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "kr/clock.h"
#include "kr/test/http_server.h"
#include "test_host.h"

namespace dealboard {
namespace {

// The multiple of 100 and the settle price of 777 are fixed because the quantity and price
// expectations below are computed from them.
exchg::Contract MakeContract(const std::string& code, int state, const char* name = "n") {
  exchg::Contract c;
  c.set_code(code);
  c.set_name(name);
  c.set_state(state);
  c.set_volume_multiple(100);
  c.set_last_settle_price(777);
  return c;
}

exchg::Order MakeOrder(const std::string& code, int dir, int off, uint32_t price, uint32_t qty, uint32_t left, int state) {
  exchg::Order o;
  o.set_contract_code(code);
  o.set_direction(static_cast<exchg::HoldDirection>(dir));
  o.set_offset(static_cast<exchg::OffsetFlag>(off));
  o.set_price(price);
  o.set_quantity(qty);
  o.set_left_quantity(left);
  o.set_state(static_cast<exchg::OrderState>(state));
  return o;
}

TEST(TradeDataCacheTest, ContractsKeepArrivalOrderAndFilterByState) {
  CTradeDataCache cache;
  cache.UpdateContract(MakeContract("A", 1, "old"));
  cache.UpdateContract(MakeContract("B", 3));
  // A second update of a known code replaces the entry in place, so A stays ahead of B and the
  // size remains 2.
  cache.UpdateContract(MakeContract("A", 1, "new"));
  ASSERT_EQ(cache.ContractsInOrder().size(), 2u);
  EXPECT_EQ(cache.ContractsInOrder()[0].name(), "new");
  EXPECT_EQ(cache.ContractsInOrder()[1].code(), "B");

  exchg::ContractExt ext;
  ext.set_code("Z");
  EXPECT_FALSE(cache.UpdateContractExt(ext)) << "an extension before its contract is dropped";

  // The filter hides B, whose state is 3, from GetContract, while HasContract still finds it.
  cache.SetStateFilter("1,2");
  exchg::Contract out;
  EXPECT_FALSE(cache.GetContract("B", out));
  EXPECT_TRUE(cache.HasContract("B"));
  EXPECT_TRUE(cache.GetContract("A", out));
}

TEST(TradeDataCacheTest, PricesOrdersAndHoldings) {
  CTradeDataCache cache;
  exchg::Contract c = MakeContract("A", 1);
  exchg::SymbolHq q;
  q.set_bid1_price(0);
  q.set_ask1_price(510);
  q.set_last_price(123);
  // A zero bid is skipped in favour of the last price, 123; once that is zero too, the contract's
  // settle price of 777 is used. With swap price 1 the buy price comes from the ask, 510.
  EXPECT_EQ(cache.GetBuyPrice(q, c), 123);
  EXPECT_EQ(cache.GetSellPrice(q, c), 510);
  q.set_last_price(0);
  EXPECT_EQ(cache.GetBuyPrice(q, c), 777);
  cache.SetSwapPrice(1);
  EXPECT_EQ(cache.GetBuyPrice(q, c), 510);

  exchg::OrderColl orders;
  *orders.add_orders() = MakeOrder("A", 1, 0, 500, 10, 6, 1);   // own sell, partly traded
  *orders.add_orders() = MakeOrder("A", 0, 0, 300, 10, 10, 1);  // own buy, nothing traded
  *orders.add_orders() = MakeOrder("A", 0, 0, 300, 10, 0, 0);
  // Storing works out the state from the quantities: 6 of 10 left is partly traded, 10 of 10 is
  // not traded, and 0 left is traded.
  cache.StoreOrders(orders);
  EXPECT_EQ(cache.todayOrders.orders(0).state(), exchg::OS_PART_TRADED);
  EXPECT_EQ(cache.todayOrders.orders(1).state(), exchg::OS_NOT_TRADED);
  EXPECT_EQ(cache.todayOrders.orders(2).state(), exchg::OS_TRADED);
  // A buy crosses the open sell at 500 when its price is 500 or more, and a sell crosses the open
  // buy at 300 when its price is 300 or less. So 490 and 301 must not match.
  struct {
    uint32_t price;
    bool isBuy, crosses;
  } cases[] = {{500, true, true}, {510, true, true}, {490, true, false}, {300, false, true}, {301, false, false}};
  for (const auto& k : cases) EXPECT_EQ(cache.HasCrossingOrder("A", k.price, k.isBuy), k.crosses) << k.price;

  exchg::ChiChang l, s;
  // Starts from an impossible quantity, so the 4 read later can only come from FindHoldings.
  s.set_total_quantity(-1);
  auto* p = cache.positions.add_positions();
  p->set_contract_code("A");
  p->set_direction(exchg::HD_SHORT);
  p->set_total_quantity(4);
  // The comma operator makes the lookup finish before the quantity is read.
  EXPECT_EQ((cache.FindHoldings("A", l, s), s.total_quantity()), 4);
  EXPECT_FALSE(l.has_contract_code()) << "no long position leaves the out value alone";
}

TEST(TradeDataCacheTest, UserInfoPairsOnlyWhatExists) {
  CTradeDataCache cache;
  EXPECT_EQ(cache.GetUserRealName(), "");
  // Three keys but one value: only the first pair may be kept, without reading past the end of the
  // values.
  exchg::ActUserInfo info;
  info.add_keys("userrealname");
  info.add_keys("phone");
  info.add_keys("extra");
  info.add_values("张三");
  cache.SetUserInfo(info);
  EXPECT_EQ(cache.GetUserRealName(), "张三");
  EXPECT_EQ(cache.UserInfo().size(), 1u);
}

TEST(TradeDataCacheTest, QuotesReachWaitingWindowsOnce) {
  struct Waiter : IQuoteWaiter {
    bool window = true;
    int told = 0;
    bool HasWindow() const override { return window; }
    void OnQuote(const exchg::SymbolHq&) override { ++told; }
  } open, gone;
  gone.window = false;
  CTradeDataCache cache;
  cache.UpdateContract(MakeContract("A", 1));
  exchg::SymbolHqColl quotes;
  quotes.add_quotes()->set_code("A");
  EXPECT_FALSE(cache.DispatchQuotes(quotes));
  cache.AddQuoteWaiter("A", &open);
  cache.AddQuoteWaiter("A", &gone);
  // Dispatching uses up the waiters: the open window is told once, the one without a window never,
  // and the next dispatch finds nobody and returns false.
  EXPECT_TRUE(cache.DispatchQuotes(quotes));
  EXPECT_FALSE(cache.DispatchQuotes(quotes));
  EXPECT_EQ(open.told, 1);
  EXPECT_EQ(gone.told, 0);
}

// Member order matters here: requests holds references to the client, cache, HTTP channel and
// subscriptions, so it is declared last and destroyed first. The clock likewise precedes the host
// built on it.
class RequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock);
    client.SetSenderThreadEnabled(false);
    cache.account.set_account_id(42);
  }
  // Login state and process clock are global. Without the reset the next test would start logged
  // in, and the clock pointer would outlive the fixture's clock.
  void TearDown() override {
    SetLoginState(kLoggedOut);
    kr::SetProcessClock(nullptr);
  }
  kr::ManualClock clock;
  test::TestHost host{clock};
  CProfileDB closed;
  TcpClient client{nullptr, &closed, &closed};
  CTradeDataCache cache;
  HttpApi http;
  QuoteSubscriptions quotes;
  TradeRequests requests{client, cache, http, quotes};
};

TEST_F(RequestsTest, QuickOrdersRefuseAZeroQuantityAndPreOrdersStayLocal) {
  exchg::Contract c = MakeContract("AG01", 1);
  bool view = true;
  int refreshed = 0;
  requests.SetPreOrderView([&] { return view; }, [&] { ++refreshed; });
  // 0.004 hands at a multiple of 100 come to less than one unit, so the quantity is 0 and nothing
  // is stored. Below, 2.5 hands become 250.
  EXPECT_FALSE(requests.SubmitQuickBuy(c, 1000, true, 0.004));
  EXPECT_TRUE(cache.PreOrders().empty());
  ASSERT_TRUE(requests.SubmitQuickBuy(c, 1000, true, 2.5));
  ASSERT_TRUE(requests.SubmitQuickSell(c, 1000, true, 1));
  ASSERT_EQ(cache.PreOrders().size(), 2u);
  auto first = cache.PreOrders().begin();
  // Pre-orders are keyed by consecutive numbers in the order they were added.
  EXPECT_EQ(std::next(first)->first, first->first + 1);
  EXPECT_EQ(first->second.quantity(), 250u);
  EXPECT_EQ(first->second.account_id(), 42u);
  EXPECT_EQ(std::next(first)->second.offset(), exchg::OF_CLOSE);
  EXPECT_EQ(refreshed, 2);
  // Without a pre-order view the order is kept nowhere, and the caller hears so.
  view = false;
  EXPECT_FALSE(requests.SubmitQuickBuy(c, 1000, true, 1));
  EXPECT_FALSE(requests.LastError().empty());
  EXPECT_EQ(cache.PreOrders().size(), 2u);
  EXPECT_EQ(refreshed, 2);
}

TEST_F(RequestsTest, SubscriptionsKeepLinkedCodes) {
  quotes.Subscribe("A");
  quotes.Subscribe("B");
  quotes.AddLinked("A");
  // A is also linked, so unsubscribing leaves it in the set; B is not and disappears.
  quotes.Unsubscribe("A");
  quotes.Unsubscribe("B");
  EXPECT_EQ(quotes.Subscribed(), (std::set<std::string>{"A"}));
  EXPECT_TRUE(quotes.IsLinked("A"));
}

TEST_F(RequestsTest, HttpQuotesAreConvertedAndPosted) {
  kr::test::LoopbackHttpServer server;
  server.Answer(200, R"({"Ret":0,"Msg":"ok"})");
  http.SetBaseUrl(server.url());
  std::promise<exchg::SymbolHqColl*> got;
  quotes.SetNotify([&](exchg::SymbolHqColl* c) { got.set_value(c); });
  // Refused before anything is posted, which is why the server has seen just one request at the
  // end.
  EXPECT_FALSE(requests.RequestQuotes("")) << "only while logged in";
  SetLoginState(kLoggedIn);

  // Covers a full member, one with only its code and one whose code is a number. The short arrays
  // check that missing levels read as 0.
  server.Answer(200, R"({"Ret":0,"Hqlst":{"A":{"Jydm":"A","Newpx":5000,"Money":12.9,
                 "Buylvlpx":[1,2,3,4,5],"Selllvlcount":[9]},"B":{"Jydm":"B"},"C":{"Jydm":7}}})");
  ASSERT_TRUE(requests.RequestQuotes(""));
  // Blocks until the callback has delivered the collection, then takes over its ownership.
  std::unique_ptr<exchg::SymbolHqColl> coll(got.get_future().get());
  http.WaitIdle();
  ASSERT_EQ(server.Seen().size(), 1u);
  EXPECT_EQ(server.Seen()[0].target, "/trd/api/HqQuery2");
  EXPECT_NE(server.Seen()[0].body.find("\"Symbols\" : []"), std::string::npos) << server.Seen()[0].body;
  ASSERT_EQ(coll->quotes_size(), 2) << "a member without a text code is skipped";
  // JsonCpp lists member names in sorted order, so A comes first whatever the reply's layout.
  const exchg::SymbolHq& a = coll->quotes(0);
  EXPECT_EQ(a.last_price(), 5000);
  EXPECT_EQ(a.turnover(), 12);
  EXPECT_EQ(a.bid5_price(), 5);
  EXPECT_EQ(a.ask1_volume(), 9);
  EXPECT_TRUE(a.has_ask5_volume());
  EXPECT_EQ(coll->quotes(1).code(), "B");

  Json::Value failed(Json::objectValue);
  failed["Ret"] = -1;
  EXPECT_EQ(ConvertHttpQuotes(failed), nullptr);
}

TEST_F(RequestsTest, QueriesGoOutUnderTheirModalTypes) {
  // Overrides Send to note the type and report success, so requests pass without a connection and
  // the order of messages can be compared.
  struct FakeTcp : TcpClient {
    using TcpClient::TcpClient;
    std::vector<uint16_t> types;
    bool Send(const google::protobuf::MessageLite&, uint16_t type) override {
      types.push_back(type);
      return true;
    }
  } tcp{nullptr, &closed, &closed};
  TradeRequests r(tcp, cache, http, quotes);
  r.RequestTodayOrders();
  r.SetMmMode(true);
  r.RequestTodayOrders();
  SetLoginState(kLoggedIn);
  r.RequestQuotes("A");  // HTTP channel not enabled: the trading connection
  r.RequestNotifyMessages();
  // Each today's orders request adds two types, 21 and 100 normally, 35 and 126 in the other mode.
  // The quote request adds 27 and the notice request 112.
  EXPECT_EQ(tcp.types, (std::vector<uint16_t>{21, 100, 35, 126, 27, 112}));
}

}  // namespace
}  // namespace dealboard
