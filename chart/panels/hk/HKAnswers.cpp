// The answer dispatch, quantity texts and static fields of the Hong Kong tables.
#include "HKAnswers.h"

#include <evalcore/expression.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CommRealTimeData.h"
#include "HKData.h"
#include "KqTools.h"
#include "KqView.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "forms/FormText.h"
#include "table/TableDC.h"

namespace rhk {

namespace {

// Decodes Hong Kong answers and pushes into zeroed local structs and hands them to a table's sink,
// then repaints the table. The helpers after it format quantities, find a stock's static record
// with its length, read a float within that length and turn a price step into the instrument's
// units.
constexpr int kRecord = (int)sizeof(KqHKStockRealTime);

}  // namespace

void Dispatch(CDrawRTable* table, Sink& sink, void* data, CKqView* view) {
  rforms::Answer answer;
  if (!rforms::TakeAnswer(table, data, answer)) return;
  // Nothing is taken in history mode, pushes included.
  if (table->IsStyle(RT_HISTORY)) return;
  auto* head = const_cast<DataHead*>(answer.head);
  const char* a = reinterpret_cast<const char*>(answer.head);
  const int length = answer.length;
  CKqView* host = view != nullptr ? view : table->GetObjectView();
  rtable::MeasureDC measure(host, rtable::FontOf(table->GetCaptionFont()));
  CDC* dc = measure.ok() ? measure.dc() : nullptr;
  StockUserInfo* stock = table->GetStock();
  KqHKStockRealTime quote{};
  StockOtherData other{};

  if (answer.push) {
    CommRealTimeData* found = rforms::PushedRecord(table, head);
    // The body must match the record exactly; a shorter or longer one belongs to another kind of
    // record and is dropped.
    if (found == nullptr || found->GetBodySize() != kRecord) return;
    std::memcpy(&other, found->m_cHead, sizeof other);
    std::memcpy(&quote, found->m_cBody, sizeof quote);
    sink.Quote(quote, other, dc);
    table->RepaintIn(host);
    return;
  }
  if (!table->IsSelfData(head, stock)) return;
  switch (head->m_type) {
    case 0x0201: {
      const char* entry = rforms::FirstQuoteEntry(answer.head, length, kRecord);
      if (entry == nullptr) return;
      CodeInfo code{};
      std::memcpy(&code, entry, 8);
      // Another market's record in the first entry is not one of ours.
      if (CommRealTimeData::BodySizeOf(code.m_marketType) != kRecord) return;
      std::memcpy(&other, entry + 8, sizeof other);
      std::memcpy(&quote, entry + 32, sizeof quote);
      sink.Quote(quote, other, dc);
      break;
    }
    case 0x0301:
    case 0x0305: {
      // The quote follows 24 bytes of other data, so it starts at 44 for 0x0301 and at 40 for
      // 0x0305.
      const int at = head->m_type == 0x0301 ? 20 : 16;
      if (length < at + 24 + kRecord) return;
      std::memcpy(&other, a + at, sizeof other);
      std::memcpy(&quote, a + at + 24, sizeof quote);
      sink.Quote(quote, other, dc);
      break;
    }
    case 0x0609: {
      if (!sink.value || length < (int)sizeof(AnsHKValueData)) return;
      AnsHKValueData v;
      std::memcpy(&v, a, sizeof v);
      sink.Value(v, dc);
      break;
    }
    // An own answer of another type changes no cell but still reaches the repaint below.
    default: break;
  }
  table->RepaintIn(host);
}

// 2500000 gives " 2.50M" and 1500 gives " 1.50K"; exactly 1000 stays " 1000" because the limits
// are strict.
CString KM(double q) {
  CString text;
  if (q > 1000000.0) text.Format(" %.2fM", q / 1000000.0);
  else if (q > 1000.0) text.Format(" %.2fK", q / 1000.0);
  else text.Format(" %.0f", q);
  return text;
}

// The length is cleared before the lookups, so it is 0 whenever the result is null. The pointer is
// the manager's own, not a copy.
KqHKStaticData* StaticOf(const StockUserInfo* stock, long* length) {
  if (length != nullptr) *length = 0;
  if (stock == nullptr) return nullptr;
  CKqHKStaticDataManager* manager = CStockManager::GetHKStaticManager();
  if (manager == nullptr) return nullptr;
  KqHKStaticData* data = manager->GetData(&stock->m_stockCode);
  if (data != nullptr && length != nullptr) *length = manager->GetLength(&stock->m_stockCode);
  return data;
}

// A record that ends too early leaves out untouched. A value that is not finite is written to out
// but returns false, so callers must test the result.
bool StaticFloat(const KqHKStaticData* data, long length, int offset, float* out) {
  if (data == nullptr || length < offset + 4) return false;
  std::memcpy(out, reinterpret_cast<const char*>(data) + offset, 4);
  return std::isfinite(*out);
}

// The lookup takes a real price: 55000 at unit 1000 is looked up as 55.0, and a step of 0.05 comes
// back as 50.
long StepAt(double price, const CodeInfo& code, double unit) {
  // The table's steps are binary fractions: 0.01 x 1000 is 9.99999, which is 10 units.
  return std::lround((double)CKqTools::GetBSPriceDifference((float)(price / unit), code.m_marketType) * unit);
}

}  // namespace rhk
