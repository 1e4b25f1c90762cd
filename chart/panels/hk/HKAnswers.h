// What the Hong Kong tables share: the answer dispatch that hands them the Hong Kong
// record (never read past its 108 bytes) and the value answer, the K/M quantity text, and
// the fields of a stock's static record, which hold only within the record's own length.
#pragma once

#include <afx.h>

#include <cstdint>

#include "DrawRTable.h"

struct AnsHKValueData;
struct KqHKStaticData;
struct KqHKStockRealTime;
struct StockOtherData;

namespace rhk {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Quote(KqHKStockRealTime& quote, StockOtherData& other, CDC* dc) = 0;
  virtual void Value(AnsHKValueData&, CDC*) {}
  bool value = false;  // 0x0609
};

// Every answer or push through the sink; the table is repainted after one it took.
void Dispatch(CDrawRTable* table, Sink& sink, void* data, CKqView* view);

// Above 1000000 in M, above 1000 in K, two decimals; else whole. With its leading blank.
CString KM(double q);

// A stock's static record and its length as the file's index gives it; null when none.
KqHKStaticData* StaticOf(const StockUserInfo* stock, long* length);
// An f32 of the static record at offset, 0 when the record ends before it.
bool StaticFloat(const KqHKStaticData* data, long length, int offset, float* out);

// The price step at a price of the instrument in its own units, whole units.
long StepAt(double price, const CodeInfo& code, double unit);

}  // namespace rhk
