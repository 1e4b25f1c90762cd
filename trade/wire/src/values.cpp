/*
 * Converts prices and quantities between client numbers and integer wire units, and maps wire
 * codes to Chinese display texts and order groups. The functions are independent and keep no
 * changing state. Codes outside the known set give an empty text, the unknown-type text or
 * OrderGroup::None, so callers can pass raw wire numbers.
 */
#include "dealboard/wire/values.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace dealboard::wire {

uint32_t PriceToWire(double price) {
  if (!(price > 0)) return 0;  // also NaN
  const double scaled = std::round(price * kPriceScale);
  // Clamps before the cast, because converting a double beyond the uint32_t range is undefined.
  // Infinity ends here too.
  if (scaled >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(scaled);
}

int64_t HandsToQuantity(double hands, int32_t volumeMultiple) {
  // Truncates toward zero: 2.5 hands of 5 units give 12.5, hence 12.
  const double q = std::trunc(hands * volumeMultiple);
  if (std::isnan(q)) return 0;
  // The bound lies just under 2^63, about 9.223e18, so whatever passes both checks fits the cast.
  if (q >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (q <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(q);
}

// Whole hands only: 25 units at 10 per hand give 2, where QuantityToHandsExact gives 2.5. A
// multiple of 0 or less returns the quantity unchanged, which avoids a division by zero.
int64_t QuantityToHands(int64_t quantity, int32_t volumeMultiple) {
  return volumeMultiple > 0 ? quantity / volumeMultiple : quantity;
}

double QuantityToHandsExact(int64_t quantity, int32_t volumeMultiple) {
  return volumeMultiple > 0 ? static_cast<double>(quantity) / volumeMultiple : static_cast<double>(quantity);
}

const char* HoldDirectionText(int value) {
  switch (value) {
    case 0: return "做多";
    case 1: return "做空";
    default: return "";
  }
}

const char* OffsetFlagText(int value) {
  switch (value) {
    case 0: return "开仓";
    case 1:
    case 2: return "平仓";
    default: return "";
  }
}

const char* OrderStateText(int value) {
  switch (value) {
    case 0: return "全部成交";
    case 1:
    case 2: return "未成交";
    case 3: return "已撤销";
    case 4: return "异常";
    case 5: return "部分成交";
    default: return "";
  }
}

const char* PriceTypeText(int value) {
  switch (value) {
    case 1: return "限价";
    case 2: return "市价";
    case 3: return "止价";
    case 4: return "止损";
    case 5: return "止盈";
    case 6: return "止盈止损";
    case 7: return "固价";
    default: return "";
  }
}

const char* ActionText(int direction, int offset) {
  const bool open = offset == 0;
  if (offset < 0 || offset > 2) return "";
  switch (direction) {
    case 0: return open ? "开多" : "平多";
    case 1: return open ? "开空" : "平空";
    default: return "";
  }
}

const char* TradeTypeText(int32_t tradeType) {
  static const char* const kTexts[] = {"普通成交", "大宗交易", "开放申购", "申购转移",
                                       "托管入库", "持仓交割", "配售加仓"};
  if (tradeType < 0 || tradeType >= static_cast<int32_t>(std::size(kTexts))) return "未知类型";
  return kTexts[tradeType];
}

OrderGroup OrderGroupOf(int state) {
  switch (state) {
    case 1:
    case 2:
    // A partly filled order still counts as pending.
    case 5: return OrderGroup::Pending;
    case 0: return OrderGroup::Traded;
    case 3:
    case 4: return OrderGroup::Cancelled;
    default: return OrderGroup::None;
  }
}

}  // namespace dealboard::wire
