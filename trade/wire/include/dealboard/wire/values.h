// Units of the trading messages and the texts the trading views show for their enumerations.
// Texts are GBK.
#pragma once

#include <cstdint>

namespace dealboard::wire {

// Prices travel as integers scaled by 1000, money amounts as 64-bit integers scaled by 1000.
inline constexpr int64_t kPriceScale = 1000;
inline constexpr int64_t kMoneyScale = 1000;

// Entered price to its wire value, to the nearest unit (halves away from zero); negative
// prices give 0, prices past the range the largest value.
uint32_t PriceToWire(double price);
inline double PriceFromWire(int64_t wire) { return static_cast<double>(wire) / kPriceScale; }
inline double MoneyFromWire(int64_t wire) { return static_cast<double>(wire) / kMoneyScale; }

// Quantities travel in base units: hands times the contract's hand size, truncated toward
// zero (hands may be fractional).
int64_t HandsToQuantity(double hands, int32_t volumeMultiple);
// Hands shown for a wire quantity. A contract without a hand size (0 or negative) shows the
// quantity itself.
int64_t QuantityToHands(int64_t quantity, int32_t volumeMultiple);
double QuantityToHandsExact(int64_t quantity, int32_t volumeMultiple);

// Dates are yyyymmdd, times hhmmss, date-times yyyymmddhhmmss.
inline constexpr uint32_t MakeWireDate(int year, int month, int day) {
  return static_cast<uint32_t>(year * 10000 + month * 100 + day);
}
inline constexpr int64_t DatePart(int64_t dateTime) { return dateTime / 1000000; }
inline constexpr int64_t TimePart(int64_t dateTime) { return dateTime % 1000000; }

// Enumeration texts; "" for a value outside the set.
const char* HoldDirectionText(int value);
const char* OffsetFlagText(int value);
const char* OrderStateText(int value);
const char* PriceTypeText(int value);
// "开多", "平多", "开空", "平空" (both close kinds count as close); "" for other values.
const char* ActionText(int direction, int offset);
// Kind of a trade record; "未知类型" for any value outside 0 to 6.
const char* TradeTypeText(int32_t tradeType);

enum class OrderGroup { Pending, Traded, Cancelled, None };
// Pending 1, 2, 5; traded 0; cancelled 3, 4.
OrderGroup OrderGroupOf(int state);

}  // namespace dealboard::wire
