// The answer dispatch and cell texts of the futures and gold tables.
#include "FuturesAnswers.h"

#include <evalcore/expression.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CommRealTimeData.h"
#include "DrawRStockForm.h"
#include "KqView.h"
#include "QuoteRecords.h"
#include "forms/FormText.h"
#include "table/TableDC.h"

namespace rfut {

namespace {

// Turns the raw bytes of answers and pushes into typed records for a table's sink. Dispatch checks
// the message type, the table's mode and the length, copies each record into a local struct and
// calls Quote, Levels or Value with a measuring DC, or null when there is none. The 0x0A0A push is
// handled first, then other pushes, then the answers that IsSelfData accepts. The helpers after it
// build a request and turn numbers into cell texts.
constexpr int kQuoteSize = (int)sizeof(KqQHRealTime);
constexpr int kLevelEntry = (int)sizeof(QHMaiMaiEntry);

// The levels of the code in a 0x0A0A push: the count as claimed, walked only over the
// records that arrived whole.
const char* PushedLevels(const char* a, int length, const CodeInfo& code) {
  if (length < 20) return nullptr;
  int32_t count = 0;
  std::memcpy(&count, a + 16, 4);
  const int fit = (length - 20) / kLevelEntry;
  // A claim of 5 with bytes for 3 whole entries walks 3; a negative claim walks none.
  const int n = std::min(std::max(count, 0), fit);
  for (int i = 0; i < n; ++i) {
    const char* e = a + 20 + i * kLevelEntry;
    CodeInfo c{};
    std::memcpy(&c, e, 8);
    if (ZetCompareCode(&c, const_cast<CodeInfo*>(&code))) return e + 8;
  }
  return nullptr;
}

}  // namespace

void Dispatch(CDrawRTable* table, Sink& sink, void* data, CKqView* view) {
  rforms::Answer answer;
  if (!rforms::TakeAnswer(table, data, answer)) return;
  auto* head = const_cast<DataHead*>(answer.head);
  const char* a = reinterpret_cast<const char*>(answer.head);
  const int length = answer.length;
  const bool history = table->IsStyle(RT_HISTORY) != 0;
  CKqView* host = view != nullptr ? view : table->GetObjectView();
  rtable::MeasureDC measure(host, rtable::FontOf(table->GetCaptionFont()));
  CDC* dc = measure.ok() ? measure.dc() : nullptr;
  StockUserInfo* stock = table->GetStock();

  // These entries carry their own codes, so the type is tested before answer.push and before
  // IsSelfData.
  if (head->m_type == 0x0A0A) {
    if (history || !sink.levels) return;
    const char* levels = PushedLevels(a, length, stock->m_stockCode);
    if (levels == nullptr) return;
    QHMaiMaiRealTime m;
    std::memcpy(&m, levels, sizeof m);
    sink.Levels(m, dc);
    table->RepaintIn(host);
    return;
  }
  if (answer.push) {
    if (history) return;
    CommRealTimeData* found = rforms::PushedRecord(table, head);
    if (found == nullptr) return;
    KqQHRealTime quote{};
    StockOtherData other;
    std::memcpy(&other, found->m_cHead, sizeof other);
    // The quote starts zeroed and the copy is clamped to its size: a shorter body leaves the tail
    // zero, a longer one is cut.
    std::memcpy(&quote, found->m_cBody, (size_t)std::clamp(found->GetBodySize(), 0, kQuoteSize));
    sink.Quote(quote, other, dc);
    if (sink.paintPushAtOnce && table->IsShow()) {
      table->RepaintIn(host);
      return;
    }
    if (host != nullptr) host->InvalObject(table);
    return;
  }

  if (!table->IsSelfData(head, stock)) return;
  switch (head->m_type) {
    case 0x0201: {
      if (history) return;
      const char* entry = rforms::FirstQuoteEntry(answer.head, length, kQuoteSize);
      if (entry == nullptr) return;
      CodeInfo code{};
      std::memcpy(&code, entry, 8);
      // A record of another size would be read through the wrong struct.
      if (CommRealTimeData::BodySizeOf(code.m_marketType) != kQuoteSize) return;
      StockOtherData other;
      KqQHRealTime quote;
      std::memcpy(&other, entry + 8, sizeof other);
      std::memcpy(&quote, entry + 32, sizeof quote);
      sink.Quote(quote, other, dc);
      break;
    }
    case 0x0209: {
      if (history || !sink.levels || length < 20 + kLevelEntry) return;
      int32_t count = 0;
      std::memcpy(&count, a + 16, 4);
      if (count < 1) return;
      QHMaiMaiRealTime m;
      // The first entry begins at 20 with its 8-byte code, so its levels start at 28.
      std::memcpy(&m, a + 28, sizeof m);
      sink.Levels(m, dc);
      break;
    }
    case 0x0301:
    case 0x0305: {
      if (history) return;
      // The record's start depends on the type: the quote, 24 bytes further on, is at 44 for
      // 0x0301 and at 40 for 0x0305.
      const int at = head->m_type == 0x0301 ? 20 : 16;
      if (length < at + 24 + kQuoteSize) return;
      StockOtherData other;
      KqQHRealTime quote;
      std::memcpy(&other, a + at, sizeof other);
      std::memcpy(&quote, a + at + 24, sizeof quote);
      sink.Quote(quote, other, dc);
      break;
    }
    case 0x0304:
    case 0x0309: {
      if (!history || !sink.history || length < 138) return;
      uint32_t date = 0;
      int32_t prev = 0;
      std::memcpy(&date, a + 16, 4);
      std::memcpy(&prev, a + 20, 4);
      // Returns before the static below is written, so a refused day cannot change the previous
      // close that is shared through it.
      if (CDrawRTable::IsOtherHistoryDay(host, date)) return;
      CDrawRStockForm::s_nHisPreClose = prev;
      StockOtherData other{};
      KqQHRealTime quote;
      std::memcpy(&quote, a + 24, sizeof quote);
      // Two bytes of this struct come with the answer; the rest stays zero.
      std::memcpy(&other, a + 136, 2);
      sink.Quote(quote, other, dc);
      break;
    }
    case 0x060A:
      if (!sink.value || length < (int)sizeof(AnsFtValueData)) return;
      sink.Value(a, length, dc);
      break;
    default: return;
  }
  // Cases that refuse their answer return above, so the repaint follows a handled one.
  table->RepaintIn(host);
}

bool IsFuturesGroup(short marketType) { return ((unsigned short)marketType & 0xF000) == 0x4000; }

// The caller owns the zeroed new[] buffer. A null stock gives null and notes no request index.
char* OneStockAsk(CDrawRTable* table, uint16_t type, int index, const StockUserInfo* stock) {
  if (stock == nullptr) return nullptr;
  char* buf = new char[sizeof(AskData)];
  std::memset(buf, 0, sizeof(AskData));
  auto* ask = reinterpret_cast<AskData*>(buf);
  ask->m_type = type;
  ask->m_index = (uint8_t)index;
  ask->m_key = table->GetAskKey();
  ask->m_privateKey = stock->m_stockCode;
  ask->m_count = 1;
  ask->m_codes[0] = stock->m_stockCode;
  table->NoteRequestIndex((uint8_t)index);
  return buf;
}

// The limits are strict: 250000000 with two decimals gives " 2.50亿", while exactly 10000 stays "
// 10000". Zero and negatives give the empty text.
CString Amount(double value, int bigDecimals, int smallDecimals) {
  CString text;
  if (value > 100000000.0) text.Format(" %.*f亿", bigDecimals, value / 100000000.0);
  else if (value > 10000.0) text.Format(" %.*f万", smallDecimals, value / 10000.0);
  else if (value > 0) text.Format(" %.0f", value);
  else text = rforms::Empty();
  return text;
}

CString Pct(double a, double b) {
  if (a <= 0 || b <= 0) return rforms::Empty();
  return rforms::Signed((a - b) * 100.0, b, 2, 4);
}

// For 300 bids and 100 asks, 200 x 10000 / 400 is 5000, shown over 100 as 50.00. The first test
// also keeps the divisor from being zero.
CString Ratio(int64_t bids, int64_t asks) {
  if (bids + asks == 0 || bids == asks) return rforms::Empty();
  return rforms::Signed(std::round((double)(bids - asks) * 10000.0 / (double)(bids + asks)), 100, 2, 4);
}

CString Volume(double value, double hand) { return rforms::Signed(value, hand < 1 ? 1 : hand, 0); }

}  // namespace rfut
