// The floating profit and loss calculator's positions and its history file.
#include "dialogs/calculators/YkCalcModel.h"

#include <cmath>
#include <cstring>

namespace kr::quote::ykcalc {

// Nets the taken-back entries against the booked ones in amount as well as count, so a take-back
// at another price shifts the average. Booked 100 at 10 and 100 at 12, with 50 taken back at 12,
// gives 150 pieces worth 1600, an average of about 10.67.
void Average(const std::vector<tagPrice>& booked, const std::vector<tagPrice>& back, int32_t& quantity,
             float& price) {
  int32_t q = 0;
  float amount = 0;
  for (const tagPrice& e : booked) {
    q += e.m_nCount;
    amount += e.m_fPrice * (float)e.m_nCount;
  }
  for (const tagPrice& e : back) {
    q -= e.m_nCount;
    amount -= e.m_fPrice * (float)e.m_nCount;
  }
  quantity = q;
  // A net of zero or less has no average and gets price 0, which also avoids dividing by zero. The
  // negative quantity itself is still handed back, because Book uses it to decide that a record
  // must go.
  price = q > 0 ? amount / (float)q : 0.0f;
}

// Counts only what has been sold; pieces still held add nothing. Selling 100 at 12 that were
// bought at 10, at rate 10, earns 200 less 12 tax on the sale and 10 on the purchase: 178.
float Profit(const tagYkInfo& r, float rate) {
  const float s = (float)r.m_nSellCount;
  return s * (r.m_fSellPrice - r.m_fBuyPrice) - s * r.m_fSellPrice * rate / 1000 - s * r.m_fBuyPrice * rate / 1000;
}

// Works from the averages and counts that Book stores in each record, not from the entry lists.
// With 10000 in total, 100 bought at 10 and sold at 12 at rate 10, spent is 1000 - 1200 + 22 =
// -178, so 10178 remain.
double RemainingFunds(double total, const std::vector<tagYkInfo>& records, float rate) {
  double spent = 0;
  for (const tagYkInfo& r : records) {
    const float bought = (float)r.m_nBuyCount * r.m_fBuyPrice;
    const float sold = (float)r.m_nSellCount * r.m_fSellPrice;
    spent += bought - sold + (bought + sold) * rate / 1000;
  }
  // Float prices carry digits below the cent that a sum of money does not have.
  return std::round((total - spent) * 100) / 100;
}

int FindRecord(const std::vector<tagYkInfo>& records, const CString& key) {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].m_strKey == key) return (int)i;
  return -1;
}

// Changes a copy of the record and stores it only at the end, so a refused booking leaves the
// records as they were. After Nothing or NoRecord *index is -1.
Booked Book(std::vector<tagYkInfo>& records, const CodeInfo& code, const CString& key, const CString& name,
            const CString& date, int side, bool add, float price, int32_t quantity, float rate, int* index) {
  const tagPrice entry{price, quantity};
  const int at = FindRecord(records, key);
  if (index) *index = at;
  tagYkInfo record;
  if (at >= 0) record = records[(size_t)at];
  if (side == kBuy) {
    if (at < 0) {
      if (!add) return Booked::Nothing;
      record.m_code = code;
      record.m_strKey = key;
      record.m_strName = name;
      record.m_strDate = date;
    }
    (add ? record.m_ayBuy : record.m_ayBuyBack).push_back(entry);
    Average(record.m_ayBuy, record.m_ayBuyBack, record.m_nBuyCount, record.m_fBuyPrice);
  } else {
    // A sale needs an earlier purchase, whether it is being added or taken back.
    if (at < 0) return Booked::NoRecord;
    // The quantity is tested together with what is already sold, before anything is pushed. With
    // 300 bought and 200 sold, adding a sale of 150 is refused (300 < 350), while 100 just fits. A
    // take-back is never refused here: it lands in m_aySellBack on either branch.
    if (record.m_nBuyCount < quantity + record.m_nSellCount) {
      if (add) return Booked::Oversold;
      record.m_aySellBack.push_back(entry);
    } else {
      (add ? record.m_aySell : record.m_aySellBack).push_back(entry);
    }
    Average(record.m_aySell, record.m_aySellBack, record.m_nSellCount, record.m_fSellPrice);
  }
  // Must follow the averaging above, since Profit reads the stored averages and the sold count.
  record.m_fProfit = Profit(record, rate);
  if (at < 0) {
    // Only a purchase makes a record, so it always holds a quantity.
    records.push_back(record);
    if (index) *index = (int)records.size() - 1;
    return Booked::Appended;
  }
  // Only a take-back can remove a record: when it leaves a side negative, or both sides at zero.
  // Taking back all 100 of an unsold purchase of 100 does so.
  if (!add && (record.m_nBuyCount < 0 || record.m_nSellCount < 0 ||
               (record.m_nBuyCount == 0 && record.m_nSellCount == 0))) {
    // Later records move down one place, so after Removed *index no longer points at the booked
    // record.
    records.erase(records.begin() + at);
    return Booked::Removed;
  }
  records[(size_t)at] = record;
  return Booked::Replaced;
}

// ---- the history file -------------------------------------------------------------------

namespace {

// Collects the file in memory as packed values in the machine's byte order, without padding. In
// reads the same layout back, so the two classes must change together.
class Out {
 public:
  template <class T>
  void Put(T v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    s.append(b, sizeof v);
  }
  // Writes a byte length and then the bytes, with no terminator. A length of 200 takes one byte;
  // 300 takes 0xFF and a 16-bit 300. 255 needs the longer form because 0xFF is the marker, and
  // 65534 goes to the 32-bit form because In::Text refuses 0xFFFE.
  void Text(const CString& t) {
    const size_t n = (size_t)t.GetLength();
    if (n < 0xFF) {
      Put<uint8_t>((uint8_t)n);
    } else if (n < 0xFFFE) {
      Put<uint8_t>(0xFF);
      Put<uint16_t>((uint16_t)n);
    } else {
      Put<uint8_t>(0xFF);
      Put<uint16_t>(0xFFFF);
      Put<uint32_t>((uint32_t)n);
    }
    s.append((const char*)t, n);
  }
  // Each entry takes 8 bytes, count before price, which is the reverse of the member order in
  // tagPrice.
  void List(const std::vector<tagPrice>& l) {
    Put<int32_t>((int32_t)l.size());
    for (const tagPrice& e : l) {
      Put<int32_t>(e.m_nCount);
      Put<float>(e.m_fPrice);
    }
  }
  std::string s;
};

// A cursor over bytes the caller keeps alive. Each read checks what is left before it touches the
// data; after a false the position may lie inside an item, so the caller has to give up.
class In {
 public:
  In(const void* data, size_t size) : p((const unsigned char*)data), left(size) {}
  template <class T>
  bool Get(T& v) {
    if (left < sizeof v) return false;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    left -= sizeof v;
    return true;
  }
  bool Text(CString& t) {
    uint8_t b = 0;
    if (!Get(b)) return false;
    size_t n = b;
    if (b == 0xFF) {
      uint16_t w = 0;
      if (!Get(w)) return false;
      // 0xFFFE announces a wide text, which this file never holds.
      if (w == 0xFFFE) return false;
      n = w;
      if (w == 0xFFFF) {
        uint32_t d = 0;
        if (!Get(d)) return false;
        n = d;
      }
    }
    // Checked before the text is built, so a false length cannot make it read past the end.
    if (n > left) return false;
    t = CString((const char*)p, (int)n);
    p += n;
    left -= n;
    return true;
  }
  bool List(std::vector<tagPrice>& l) {
    int32_t n = 0;
    // An entry takes 8 bytes, so the count is checked against the remaining data before resize
    // allocates: with 40 bytes left, 6 entries are refused. The sign is tested before the cast,
    // which would turn a negative count into a huge one.
    if (!Get(n) || n < 0 || (size_t)n > left / 8) return false;
    l.resize((size_t)n);
    for (tagPrice& e : l)
      if (!Get(e.m_nCount) || !Get(e.m_fPrice)) return false;
    return true;
  }
  size_t Left() const { return left; }

 private:
  const unsigned char* p;
  size_t left;
};

// The least a record takes: code, market, two empty texts, four numbers, an empty date,
// two profits and four empty lists.
constexpr size_t kLeastRecord = 6 + 2 + 1 + 1 + 16 + 1 + 8 + 16;

}  // namespace

// The order of these calls is the file format, and ReadYkh must follow it step by step. A state
// without records comes to 24 bytes.
std::string WriteYkh(const YkhState& state) {
  Out o;
  o.Put<double>(state.totalFunds);
  o.Put<double>(state.remainingFunds);
  o.Put<float>(state.taxRate);
  o.Put<int32_t>((int32_t)state.records.size());
  for (const tagYkInfo& r : state.records) {
    // The code is six raw bytes without a length, unlike the texts after it.
    o.s.append(r.m_code.m_code, 6);
    o.Put<uint16_t>((uint16_t)r.m_code.m_marketType);
    o.Text(r.m_strKey);
    o.Text(r.m_strName);
    o.Put<float>(r.m_fBuyPrice);
    o.Put<int32_t>(r.m_nBuyCount);
    o.Put<float>(r.m_fSellPrice);
    o.Put<int32_t>(r.m_nSellCount);
    o.Text(r.m_strDate);
    o.Put<float>(r.m_fProfit);
    o.Put<float>(r.m_fFloatProfit);
    o.List(r.m_ayBuy);
    o.List(r.m_ayBuyBack);
    o.List(r.m_aySell);
    o.List(r.m_aySellBack);
  }
  return o.s;
}

bool ReadYkh(const void* data, size_t size, YkhState& out) {
  In in(data, size);
  // Everything is read into a local state and moved to the caller's only after the last record,
  // which keeps out untouched on failure.
  YkhState s;
  int32_t n = 0;
  if (!in.Get(s.totalFunds) || !in.Get(s.remainingFunds) || !in.Get(s.taxRate) || !in.Get(n)) return false;
  // Limits the allocation below: kLeastRecord is 51 bytes, so 100 bytes left can hold one record
  // at most and a count of 2 is refused.
  if (n < 0 || (size_t)n > in.Left() / kLeastRecord) return false;
  s.records.resize((size_t)n);
  for (tagYkInfo& r : s.records) {
    uint16_t market = 0;
    for (char& c : r.m_code.m_code)
      if (!in.Get(c)) return false;
    if (!in.Get(market)) return false;
    r.m_code.m_marketType = (short)market;
    if (!in.Text(r.m_strKey) || !in.Text(r.m_strName) || !in.Get(r.m_fBuyPrice) || !in.Get(r.m_nBuyCount) ||
        !in.Get(r.m_fSellPrice) || !in.Get(r.m_nSellCount) || !in.Text(r.m_strDate) || !in.Get(r.m_fProfit) ||
        !in.Get(r.m_fFloatProfit) || !in.List(r.m_ayBuy) || !in.List(r.m_ayBuyBack) || !in.List(r.m_aySell) ||
        !in.List(r.m_aySellBack))
      return false;
  }
  out = std::move(s);
  return true;
}

// A 20-byte header followed by 8 bytes per code, so 3 codes make 44 bytes.
std::vector<char> HoldingRequest(const CodeInfo* codes, int n) {
  if (n <= 0 || codes == nullptr) return {};
  // Starts zeroed, so header fields not set below, the key among them, go out as 0.
  std::vector<char> r(20 + 8 * (size_t)n, 0);
  const uint16_t type = 0x0201;
  std::memcpy(&r[0], &type, 2);
  r[2] = 0x67;
  const uint16_t count = (uint16_t)n;
  std::memcpy(&r[16], &count, 2);
  // Copies the codes as they lie in memory, which relies on CodeInfo being exactly 8 bytes.
  std::memcpy(&r[20], codes, 8 * (size_t)n);
  return r;
}

}  // namespace kr::quote::ykcalc
