/*
 * Computes a ticker's layout, scrolling and texts from plain values, without a window. LayOut
 * places the items and yields the extent, Step moves the offset through that extent, and HitTest
 * maps a pointer position back through the same offset, so both need the gap LayOut was given.
 * WalkQuotes cuts an answer into records of one size, which UpdateFields turns into texts through
 * FieldText. The other functions read names, bulletins and news.
 */
#include "info/ticker/TickerModel.h"

#include <InfoRequests.h>
#include <PublicData.h>
#include <WriteReadStandardConfig.h>

#include <algorithm>
#include <cstring>

#include "CommRealTimeData.h"

namespace kr::quote::ticker {

namespace {
constexpr size_t kRecordBytes = 145;
constexpr int kMaxBody = 112;

// Copied with memcpy because the bytes carry no alignment guarantee. Callers keep the read in
// bounds: the furthest one, at 136, ends at byte 139 of 145.
int32_t I32(const unsigned char* r, size_t at) {
  int32_t v;
  std::memcpy(&v, r + at, 4);
  return v;
}
float F32(const unsigned char* r, size_t at) {
  float v;
  std::memcpy(&v, r + at, 4);
  return v;
}

CString Format(double value, double reference, double divisor, short decimals) {
  char buf[64] = {};
  LongToString(value, reference, divisor, decimals, buf);
  return buf;
}
}  // namespace

// With origin 0, gap 5 and two items without images measuring 50 and 30, the first takes 0..56,
// the second 56..92, and the extent is 92 + 20 = 112. With startItem 0 the offset becomes 56.
int LayOut(std::vector<TickerItem*>& items, bool multi, int gap, CPoint origin,
           const std::function<CSize(const TickerItem&)>& measure, int startItem, int& offset) {
  offset = 0;
  if (items.empty()) return 0;
  int at = multi ? origin.y : origin.x;
  const int start = at;
  for (size_t i = 0; i < items.size(); ++i) {
    TickerItem& item = *items[i];
    const CSize size = measure(item);
    int length = (multi ? size.cy : size.cx) + 1;
    if (item.image >= 0) length += kImageWidth;
    if (multi)
      item.rect = CRect(origin.x, at, origin.x + size.cx + 1 + (item.image >= 0 ? kImageWidth : 0), at + length + gap);
    else
      item.rect = CRect(at, origin.y, at + length + gap, origin.y + size.cy);
    at += length + gap;
    if ((int)i == startItem) offset = at - start;
  }
  return at - start + kTailBlank;
}

// The overshoot is dropped at either end. With extent 112 and step 3, 111 goes forward to 114 and
// so to 1; 2 goes back to -1 and so to 112.
int Step(int offset, int extent, int step, bool forward) {
  if (extent <= 0) return 0;
  if (forward) {
    offset += step;
    if (offset > extent) offset = 1;
  } else {
    offset -= step;
    if (offset < 1) offset = extent;
  }
  return offset;
}

int HitTest(const std::vector<TickerItem*>& items, bool multi, int gap, int pos, int offset, int extent,
            int clientLength) {
  if (extent <= 0 || pos < 0 || pos >= clientLength) return -1;
  // The strip is drawn from the offset, and once more from its start where it ends.
  int at = pos + offset;
  // One subtraction is enough, as the strip is repeated just once. With extent 112 and offset 100,
  // pos 30 gives 130 and then 18; pos 150 gives 138, still past the end, and hits nothing.
  if (at >= extent) at -= extent;
  if (at < 0 || at >= extent) return -1;
  for (size_t i = 0; i < items.size(); ++i) {
    const CRect& r = items[i]->rect;
    const int lo = multi ? r.top : r.left, hi = (multi ? r.bottom : r.right) - gap;
    if (at >= lo && at < hi) return (int)i;
  }
  return -1;
}

bool FieldText(UINT id, const unsigned char* r, const QuoteContext& q, CString& out) {
  const double unit = q.priceUnit > 0 ? (double)q.priceUnit : 1.0;
  const short dec = (short)q.priceDecimals;
  const double prev = q.prevClose;
  int32_t hand = I32(r, 136);
  // The value is the divisor of the volume fields, so it must not stay 0, which is also what a
  // zero-filled tail would give.
  if (hand == 0) hand = 100;
  const double price = I32(r, 44), total = (uint32_t)I32(r, 48);
  const auto priceField = [&](double v) { return Format(v, prev, unit, dec); };
  double bids = 0, asks = 0;
  for (int i = 0; i < 5; ++i) {
    bids += (uint32_t)I32(r, 60 + 8 * i);
    asks += (uint32_t)I32(r, 100 + 8 * i);
  }
  switch (id) {
    case 10048: out = priceField(I32(r, 32)); return true;
    case 10049: out = priceField(price); return true;
    // Without the test a zero price would show as a fall by the whole previous close.
    case 10050: out = Format(price == 0 ? 0 : price - prev, 0, unit, dec); return true;
    case 10051: out = Format(total, 0, hand, 0); return true;
    case 10052: out = Format((uint32_t)I32(r, 12), 0, hand, 0); return true;
    case 10053: out = priceField(I32(r, 36)); return true;
    case 10054: out = priceField(I32(r, 40)); return true;
    case 10055: case 10061: out = priceField(I32(r, 56)); return true;
    case 10056: case 10063: out = priceField(I32(r, 96)); return true;
    case 10057: out = Format(price == 0 ? 0 : (price - prev) * 100, 0, prev, dec); return true;
    case 10059: out = priceField(prev); return true;
    case 10060:
      // Leaves out as it was, and UpdateFields, which passes an empty text, then keeps the slot's
      // old value.
      if (q.volumeBase == 0) return true;
      // The + 1 keeps the divisor from being 0 in minute 0. Total 100, 240 minutes, 119 elapsed
      // and base 100 give 2400000 / 12000 = 200, shown over 100 as 2.
      out = Format(total * 100 * q.tradingMinutes / ((q.elapsedMinutes + 1) * (double)q.volumeBase), 0, 100, 2);
      return true;
    case 10062: out = Format((uint32_t)I32(r, 60), 0, hand, 0); return true;
    case 10064: out = Format((uint32_t)I32(r, 100), 0, hand, 0); return true;
    case 10065: out = Format((uint32_t)I32(r, 20), 0, hand, 0); return true;
    case 10066: out = Format((uint32_t)I32(r, 16), 0, hand, 0); return true;
    case 10067: out = Format((double)F32(r, 52) * 100, 0, 10000, 2); return true;
    // The unit is multiplied in because priceField passes it on as the divisor.
    case 10069: out = priceField(total == 0 ? 0 : (double)F32(r, 52) * unit / total); return true;
    case 10070: out = Format((double)(I32(r, 36) - I32(r, 40)) * 100, 0, prev, 2); return true;
    case 10071: {
      const double sum = bids + asks;
      // Bids of 300 against asks of 100 give 200 * 10000 / 400 = 5000, which over 100 is 50
      // percent.
      out = Format(sum == 0 || bids == asks ? 0 : (bids - asks) * 10000 / sum, 0, 100, 2);
      return true;
    }
    case 10072: out = Format(bids - asks, 0, hand, 2); return true;
    default: return false;
  }
}

uint64_t UpdateFields(TickerItem& item, const std::vector<int>& shown, const unsigned char* record,
                      const QuoteContext& q) {
  uint64_t changed = 0;
  for (size_t k = 0; k < shown.size(); ++k) {
    const int id = shown[k];
    if (id == 10047) continue;
    CString& slot = item.fields[(UINT)id];
    // A slot seen for the first time gets the placeholder and has its bit set even when the record
    // yields no text for it.
    const bool made = slot.IsEmpty();
    if (made) slot = " -";
    CString text;
    const bool differs = FieldText((UINT)id, record, q, text) && !text.IsEmpty() && text != slot;
    if (differs) slot = text;
    if ((made || differs) && k < 64) changed |= uint64_t{1} << k;
  }
  return changed;
}

int WalkQuotes(const unsigned char* p, size_t n, const std::function<void(const unsigned char*)>& f) {
  if (!p || n < 20) return 0;
  const int32_t count = I32(p, 16);
  size_t at = 20;
  int done = 0;
  for (int32_t i = 0; i < count; ++i) {
    // at never passes n, because each record is checked before it is stepped over, so the unsigned
    // difference cannot wrap.
    if (n - at < (size_t)CommRealTimeData::kHeadSize) break;
    CodeInfo code;
    std::memcpy(&code, p + at, sizeof code);
    const int body = CommRealTimeData::BodySizeOf(code.m_marketType);
    if (body <= 0 || n - at < (size_t)(CommRealTimeData::kHeadSize + body)) break;
    unsigned char record[kRecordBytes] = {};
    std::memcpy(record, p + at, (size_t)CommRealTimeData::kHeadSize + (size_t)std::min(body, kMaxBody));
    f(record);
    ++done;
    // Moves by the full body even when the copy was cut to 112 bytes, or the next record would be
    // read from the wrong place.
    at += (size_t)(CommRealTimeData::kHeadSize + body);
  }
  return done;
}

bool FileAnswerName(const unsigned char* p, size_t n, std::string& name) {
  if (!p || n <= 224) return false;
  const char* s = reinterpret_cast<const char*>(p + 224);
  const size_t len = strnlen(s, n - 224);
  // No NUL was found within the bytes, so the name may be cut short; it is refused and name stays
  // untouched.
  if (len == n - 224) return false;
  name.assign(s, len);
  return true;
}

std::vector<FavoritesSearchIndex> BulletinRecords(const std::vector<InfoIndex>& entries, const unsigned char* answer,
                                                  size_t n) {
  std::vector<const InfoIndex*> sorted;
  for (const InfoIndex& e : entries) sorted.push_back(&e);
  // The date is shifted six decimal digits to make room for the time; an eight-digit date then
  // needs the 64-bit type.
  const auto key = [](const InfoIndex* e) { return (int64_t)e->m_lDate * 1000000 + e->m_lTime; };
  std::stable_sort(sorted.begin(), sorted.end(), [&](auto* a, auto* b) { return key(a) > key(b); });
  std::vector<FavoritesSearchIndex> out;
  // The limit applies before untitled entries are dropped, so fewer than 20 may come back even
  // when more entries were given.
  const size_t take = std::min<size_t>(sorted.size(), kMaxBulletins);
  for (size_t i = 0; i < take; ++i) {
    if (sorted[i]->m_szTitle[0] == '\0') continue;
    FavoritesSearchIndex rec{};
    rec.m_index = *sorted[i];
    if (answer && n >= 16) std::memcpy(&rec.m_code, answer + 8, 8);
    if (answer && n > 32) std::memcpy(rec.m_szUnion, answer + 32, std::min<size_t>(256, n - 32));
    rec.m_szUnion[255] = '\0';
    out.push_back(rec);
  }
  return out;
}

std::vector<NewsEntry> ReadNews(const CString& path) {
  std::vector<NewsEntry> news;
  CStringArray sections;
  if (!CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, path)) return news;
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    CStringArray values;
    CWriteReadStandardConfig::ReadConfigSectionString(sections[i], values, path);
    if (values.GetSize() < 2) continue;
    NewsEntry e;
    e.text = values[0] + " " + values[1];
    if (values.GetSize() > 2) e.link = values[2];
    news.push_back(e);
  }
  return news;
}

}  // namespace kr::quote::ticker
