// Request builders: the bytes each one puts on the wire, worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dealboard/wire/requests.h"
#include "wire_bytes.h"

using namespace dealboard::wire;
using wiretest::Bytes;

// The expected payload comes from the Bytes helper, field by field, and is compared as a whole, so
// field order and stray fields count as well as values.
TEST(Requests, LoginCarriesTheDigestChosenByTheFlag) {
  auto plain = MakeLoginRequest("u", "p", false, "K1");
  EXPECT_EQ(plain.type, 1);
  Bytes want;
  want.Text(1, "u").Text(2, "83878c91171338902e0fe0fb97a8c47a").Text(3, "PC").Text(4, "K1");
  EXPECT_EQ(SerializePayload(plain.message), want.s);
  // Checks the helper itself against literal bytes: tag 0A for field 1, length 1, "u", then tag 12
  // for field 2 and length 0x20, the 32 hex characters of the digest.
  EXPECT_EQ(want.s.substr(0, 5), std::string("\x0A\x01u\x12\x20", 5));

  auto jw = MakeLoginRequest("u", "p", true, "K1");
  EXPECT_EQ(jw.message.password(), "462958766176065c9ffb5a0fbb0e6bf4");  // MD5 of "up"
}

// One expected payload serves both kinds, which shows that only the frame type, 5 or 7, tells the
// trade password from the fund password.
TEST(Requests, PasswordChangeAlwaysPrefixesTheUserName) {
  auto trade = MakeChangePasswordRequest(PasswordKind::Trade, "trader", "old1", "new2");
  auto fund = MakeChangePasswordRequest(PasswordKind::Fund, "trader", "old1", "new2");
  EXPECT_EQ(trade.type, 5);
  EXPECT_EQ(fund.type, 7);
  Bytes want;
  want.Text(1, "29b16b296afe7125ea296485f6ce049a").Text(2, "6f79d43d42f8634be8e48bfbc0f39d54");
  EXPECT_EQ(SerializePayload(trade.message), want.s);
  EXPECT_EQ(SerializePayload(fund.message), want.s);
}

TEST(Requests, OrderInsertGoldenBytes) {
  // Four hands of a contract of ten units per hand at 3 456.5, with time condition 3.
  auto out = MakeOrderInsert(MakeOrder(800123, "AG", exchg::HD_SHORT, exchg::OF_OPEN, 40, 3456500));
  EXPECT_EQ(out.type, 68);
  Bytes order;
  // The numbers are HD_SHORT as 1 in field 3, OF_OPEN as 0 in field 4 and PT_LIMIT as 1 in field
  // 8. Zeros are expected on the wire because the builder sets them explicitly, and field 9 is
  // absent because it is not set.
  order.UInt(1, 800123).Text(2, "AG").UInt(3, 1).UInt(4, 0).UInt(5, 40).UInt(6, 3456500).UInt(7, 0).UInt(8, 1);
  order.UInt(10, 0).UInt(11, 0);
  Bytes want;
  want.Sub(1, order).UInt(2, 0).UInt(3, 3);
  EXPECT_EQ(SerializePayload(out.message), want.s);
  EXPECT_TRUE(out.message.IsInitialized());
  // The nested order is 0x1B, or 27, bytes long. FB EA 30 is the varint of 800123: 123 + 106 * 128
  // + 48 * 16384.
  EXPECT_EQ(want.s.substr(0, 6), std::string("\x0A\x1B\x08\xFB\xEA\x30", 6));
}

// Covers each combination of trigger prices. The order price is 5000000 in every row but reaches
// the order only in the first; the other two take the price of their single trigger.
TEST(Requests, StopOrdersOfTheQuickCloseForm) {
  const struct {
    uint32_t orderPrice, stopLoss, takeProfit;
    exchg::PriceType type;
    uint32_t price;
  } cases[] = {
      {5000000, 4900000, 5200000, exchg::PT_STOP_PL, 5000000},
      {5000000, 4900000, 0, exchg::PT_STOP_LOSS, 4900000},
      {5000000, 0, 5200000, exchg::PT_TAKE_PROFIT, 5200000},
  };
  for (const auto& c : cases) {
    auto o = MakeStopOrder(7, "CU", exchg::HD_LONG, 30, c.orderPrice, c.stopLoss, c.takeProfit);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->offset(), exchg::OF_CLOSE);
    EXPECT_EQ(o->price_type(), c.type);
    EXPECT_EQ(o->price(), c.price);
    EXPECT_EQ(o->stop_loss_price(), c.stopLoss);
    EXPECT_EQ(o->take_profit_price(), c.takeProfit);
    EXPECT_TRUE(o->IsInitialized());
  }
  // With both triggers 0 there must be no order, even though an order price is given.
  EXPECT_FALSE(MakeStopOrder(7, "CU", exchg::HD_LONG, 30, 5000000, 0, 0).has_value());
}

TEST(Requests, MarketCloseAndReversal) {
  // Closing a short keeps direction 1, sends price 0 with market type 2, and carries the detail
  // number in field 2 of the wrapper.
  exchg::ReqOrderInsert3 close = MakeMarketClose(7, "CU", exchg::HD_SHORT, 50, 123);
  Bytes order;
  order.UInt(1, 7).Text(2, "CU").UInt(3, 1).UInt(4, 1).UInt(5, 50).UInt(6, 0).UInt(7, 0).UInt(8, 2);
  order.UInt(10, 0).UInt(11, 0);
  Bytes want;
  want.Sub(1, order).UInt(2, 123).UInt(3, 3);
  EXPECT_EQ(SerializePayload(close), want.s);

  exchg::ReqOrderInsert3 open = MakeReversalOpen(7, "CU", exchg::HD_SHORT, 50);
  EXPECT_EQ(open.order().direction(), exchg::HD_LONG);
  EXPECT_EQ(open.order().offset(), exchg::OF_OPEN);
  EXPECT_EQ(open.order().price_type(), exchg::PT_MARKET);
  EXPECT_EQ(open.detail_id(), 0);
  // An unset field would also read as 0, so presence is checked separately to show that the zero
  // is really sent.
  EXPECT_TRUE(open.has_detail_id());
}

// Compares type and bytes of the small builders in one table. Queries with an mm form appear twice
// with equal bytes and different types.
TEST(Requests, QueriesAndSmallRequests) {
  const uint32_t today = 20240105;  // varint E9 AD D3 09
  const std::string date("\xE9\xAD\xD3\x09", 4);
  // Tags 10 and 18 are fields 2 and 3 as varints. The begin and end dates keep these numbers even
  // in queries that send no account in field 1.
  const std::string bothDates = "\x10" + date + "\x18" + date;
  struct Row {
    const char* name;
    uint16_t type;
    std::string bytes;
  };
  // Reduces each Outgoing to its type and bytes, so that requests with different message classes
  // fit in one table.
  auto row = [](const char* name, const auto& out) { return Row{name, out.type, SerializePayload(out.message)}; };
  // An empty code list expects no bytes at all, whereas the first notice query still expects its
  // zero time as 10 00. The large account 3000000000 becomes -1294967296 as int32.
  const struct {
    Row got;
    uint16_t type;
    std::string bytes;
  } cases[] = {
      {row("today orders", MakeTodayOrdersQuery(today, false)), 21, bothDates},
      {row("today orders mm", MakeTodayOrdersQuery(today, true)), 35, bothDates},
      {row("historic orders", MakeHistoricOrdersQuery(5, today, false)), 100, std::string("\x08\x05", 2) + bothDates},
      {row("historic orders mm", MakeHistoricOrdersQuery(5, today, true)), 126, std::string("\x08\x05", 2) + bothDates},
      {row("today trades", MakeTodayTradesQuery(today)), 25, bothDates},
      {row("money flow", MakeMoneyFlowQuery(20231229, today)), 48, Bytes().UInt(2, 20231229).UInt(3, today).s},
      {row("cancel", MakeOrderCancel(5, "A17")), 29, std::string("\x08\x05\x12\x03" "A17", 7)},
      {row("first notice query", MakeNoticeQuery(5, 0)), 112, std::string("\x08\x05\x10\x00", 4)},
      {row("empty quotes", MakeQuoteRequest({})), 27, ""},
      {row("two quotes", MakeQuoteRequest(std::vector<std::string>{"AG", "CU"})), 27,
       std::string("\x0A\x02" "AG\x0A\x02" "CU", 8)},
      // An account number past 2^31 keeps its bits in the int32 field of the notice query.
      {row("large account", MakeNoticeQuery(3000000000u, 9)), 112,
       Bytes().Int(1, static_cast<int32_t>(3000000000u)).UInt(2, 9).s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.type, c.type) << c.got.name;
    EXPECT_EQ(c.got.bytes, c.bytes) << c.got.name;
  }
  // Serialization would not complain about a missing required field, so completeness is checked on
  // its own.
  EXPECT_TRUE(MakeTodayTradesQuery(today).message.IsInitialized());
}
