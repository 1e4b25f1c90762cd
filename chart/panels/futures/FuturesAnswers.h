// What the futures and gold tables share: the answer dispatch that turns answers and
// pushes into their quote, level and value handlers, each record bounded by the bytes
// received, and their cell texts.
#pragma once

#include <afx.h>

#include <cstdint>

#include "DrawRTable.h"

struct KqQHRealTime;
struct QHMaiMaiRealTime;
struct StockOtherData;

namespace rfut {

// What a table takes and does with it.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Quote(KqQHRealTime& quote, StockOtherData& other, CDC* dc) = 0;
  virtual void Levels(QHMaiMaiRealTime&, CDC*) {}
  virtual void Value(const char*, int, CDC*) {}

  bool levels = true;         // 0x0209 and the 0x0A0A push
  bool history = true;        // 0x0304 / 0x0309 in history mode
  bool paintPushAtOnce = true;  // a shown table repaints a pushed quote itself
  bool value = false;         // 0x060A
};

// Steps every answer or push through the sink; the table is invalidated after an answer
// it took.
void Dispatch(CDrawRTable* table, Sink& sink, void* data, CKqView* view);

// The futures group compares with the previous settlement.
bool IsFuturesGroup(short marketType);
// A 28-byte request of one stock.
char* OneStockAsk(CDrawRTable* table, uint16_t type, int index, const StockUserInfo* stock);

// A float amount in 亿 or 万 with the decimals given, else whole.
CString Amount(double value, int bigDecimals, int smallDecimals);
// (a - b) * 100 / b with two decimals and "%"; the empty text when either is not positive.
CString Pct(double a, double b);
// The order-book imbalance (b - s) / (b + s) in percent with two decimals.
CString Ratio(int64_t bids, int64_t asks);
// A volume in hands, signed against 0.
CString Volume(double value, double hand);

}  // namespace rfut
