// Units and the texts shown for enumeration values.
#include <gtest/gtest.h>

#include <string>

#include "dealboard/wire/values.h"

using namespace dealboard::wire;

// Pins the conversions between displayed and wire values and the lookups from enumeration numbers
// to texts and order groups, including input out of range. Prices and money travel in thousandths,
// and quantities are hands times the contract multiple.
TEST(WireValues, PricesMoneyAndQuantities) {
  EXPECT_EQ(PriceToWire(12.345), 12345u);
  // 3250.5 thousandths round up to 3251; below, negative prices become 0 and oversized ones stop
  // at the uint32 maximum.
  EXPECT_EQ(PriceToWire(3.2505), 3251u);
  EXPECT_EQ(PriceToWire(0), 0u);
  EXPECT_EQ(PriceToWire(-1.5), 0u);
  EXPECT_EQ(PriceToWire(1e12), 4294967295u);
  EXPECT_DOUBLE_EQ(PriceFromWire(3250), 3.25);
  EXPECT_DOUBLE_EQ(MoneyFromWire(-123456), -123.456);

  EXPECT_EQ(HandsToQuantity(4, 10), 40);
  EXPECT_EQ(HandsToQuantity(2.5, 100), 250);
  EXPECT_EQ(HandsToQuantity(0.004, 100), 0);
  EXPECT_EQ(QuantityToHands(40, 10), 4);
  // A multiple of 0 leaves the quantity unchanged instead of dividing by it.
  EXPECT_EQ(QuantityToHands(40, 0), 40);
  EXPECT_DOUBLE_EQ(QuantityToHandsExact(25, 10), 2.5);

  EXPECT_EQ(MakeWireDate(2024, 1, 5), 20240105u);
  EXPECT_EQ(DatePart(20240105093012), 20240105);
  // The time is a plain number, so 09:30:12 loses its leading zero.
  EXPECT_EQ(TimePart(20240105093012), 93012);
}

TEST(WireValues, EnumerationTexts) {
  EXPECT_STREQ(HoldDirectionText(1), "做空");
  // Unknown numbers give an empty string, never null; TradeTypeText alone returns a visible text.
  EXPECT_STREQ(HoldDirectionText(2), "");
  EXPECT_STREQ(OffsetFlagText(2), "平仓");
  EXPECT_STREQ(OrderStateText(5), "部分成交");
  EXPECT_STREQ(PriceTypeText(6), "止盈止损");
  EXPECT_STREQ(PriceTypeText(0), "");
  const struct {
    int direction, offset;
    const char* text;
  } actions[] = {{0, 0, "开多"}, {0, 1, "平多"}, {1, 0, "开空"}, {1, 2, "平空"}, {2, 0, ""}, {0, 3, ""}};
  for (const auto& a : actions) EXPECT_STREQ(ActionText(a.direction, a.offset), a.text);
  EXPECT_STREQ(TradeTypeText(6), "配售加仓");
  EXPECT_STREQ(TradeTypeText(7), "未知类型");
  EXPECT_STREQ(TradeTypeText(-1), "未知类型");
  // Indexed by order state: 5, partly filled, still counts as pending, and 6 belongs to no group.
  const OrderGroup groups[] = {OrderGroup::Traded,    OrderGroup::Pending,   OrderGroup::Pending, OrderGroup::Cancelled,
                               OrderGroup::Cancelled, OrderGroup::Pending,   OrderGroup::None};
  for (int s = 0; s < 7; ++s) EXPECT_EQ(OrderGroupOf(s), groups[s]) << s;
}
