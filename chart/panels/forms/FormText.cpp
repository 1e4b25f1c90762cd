// The cell texts, pen and answer reading the quote forms share.
#include "FormText.h"

#include <evalcore/expression.h>

#include <cstring>

#include "CommRealTimeData.h"
#include "KqAnswer.h"
#include "PublicData.h"

namespace rforms {

CString Price(double value, double reference, double unit, short decimals) {
  // The buffer is zeroed and has eight bytes beyond the declared maximum of the conversion.
  char text[CPublicData::kLongToStringMax + 8] = {};
  CKqDrawObj::LongToString(value, reference, unit, decimals, text);
  return text;
}

CString Signed(double value, double divisor, short decimals, short flags) {
  char text[CPublicData::kLongToStringMax + 8] = {};
  CKqDrawObj::LongToString(value, 0.0, divisor, decimals, text, flags);
  return text;
}

CString Plain(double value, double divisor, short decimals) { return Signed(value, divisor, decimals, 1 | 2); }

// Both limits are inclusive: 10000 stays " 10000", 12345 becomes " 1.23万" and 250000000 becomes "
// 2.50亿". Negative counts fall in the first branch whatever their size and are written in full.
CString Large(int64_t value) {
  CString text;
  if (value <= 10000) text.Format(" %lld", (long long)value);
  else if (value <= 100000000) text.Format(" %.2f万", value / 10000.0);
  else text.Format(" %.2f亿", value / 100000000.0);
  return text;
}

CString Empty() { return CPublicData::ZetGetszEmptyText(); }

JwLOGPEN FormPen() {
  JwLOGPEN pen;
  pen.lopnStyle = PS_INSIDEFRAME;
  pen.lopnWidthX = 1;
  pen.lopnWidthY = 1;
  pen.lopnHorColor = GetTableColour(17);
  pen.lopnVerColor = GetTableColour(18);
  return pen;
}

// Null when the settings are not available, so users of the result have to allow for it.
FontProperty* Font(short id) {
  CPublicData* settings = GetZetPublicData();
  return settings != nullptr ? settings->GetFontEntry(id) : nullptr;
}

// A valueColour of 0 means that the row has no value colour of its own and stores a null pointer,
// so colour entry 0 cannot be chosen here.
GridLine* Row(const char* caption, uint16_t flags, short valueColour, bool separator, uint16_t format,
              short captionColour) {
  auto* line = new GridLine(0, caption, flags, format, GetTableColour(captionColour),
                            valueColour != 0 ? GetTableColour(valueColour) : nullptr);
  if (separator) line->SetSeparator(PS_INSIDEFRAME, GetTableColour(17), GetTableColour(18));
  return line;
}

const char* FirstQuoteEntry(const DataHead* head, int length, int recordSize) {
  if (head == nullptr || length < 20 || recordSize <= 0) return nullptr;
  const char* a = reinterpret_cast<const char*>(head);
  uint16_t count = 0;
  std::memcpy(&count, a + 16, 2);
  // Checks room for the first entry alone: a record of 100 bytes needs an answer of at least 152.
  if (count == 0 || length - 20 < 32 + recordSize) return nullptr;
  return a + 20;
}

// Steps from entry to entry by 32 plus the body size of each entry's market. With a first body of
// 80 bytes the second entry starts at 20 + 112 = 132. The count is just an upper limit, since the
// length is checked again at every step. recordSize is written on a match and otherwise left
// alone.
const char* FindQuoteEntry(const DataHead* head, int length, const CodeInfo& code, int* recordSize) {
  if (head == nullptr || length < 20) return nullptr;
  const char* a = reinterpret_cast<const char*>(head);
  uint16_t count = 0;
  std::memcpy(&count, a + 16, 2);
  int at = 20;
  for (int i = 0; i < count; ++i) {
    if (length - at < 32) break;
    CodeInfo entry{};
    std::memcpy(&entry, a + at, sizeof entry);
    const int size = CommRealTimeData::BodySizeOf(entry.m_marketType);
    // A record of unknown size cannot be stepped over; one that does not fit ends the walk.
    if (size <= 0 || length - at - 32 < size) break;
    if (ZetCompareCode(&entry, &code)) {
      if (recordSize != nullptr) *recordSize = size;
      return a + at;
    }
    at += 32 + size;
  }
  return nullptr;
}

// Fills out after all tests have passed, so on false the caller's Answer is unchanged.
bool TakeAnswer(CDrawRTable* table, void* record, Answer& out) {
  int length = 0;
  const DataHead* head = GetAnswerData(record, &length);
  if (head == nullptr || table->GetStock() == nullptr) return false;
  if (!table->IsMyAnswerIndex(head)) return false;
  out.head = head;
  out.length = length;
  out.push = CKqBase::IsEveryTimeData(const_cast<DataHead*>(head), 0) != 0;
  return true;
}

CommRealTimeData* PushedRecord(CDrawRTable* table, const DataHead* head) {
  CommRealTimeData* found = nullptr;
  auto* push = reinterpret_cast<AnsKqAutoPushData*>(const_cast<DataHead*>(head));
  // A negative result means that the push has no record for this stock, and found is then not
  // used.
  if (table->IsMyEverytimeData(push, &found, table->GetStock(), nullptr, nullptr) < 0) return nullptr;
  return found;
}

}  // namespace rforms
