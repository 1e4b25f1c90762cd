// The data source formulas read, the engine's error texts and the properties of output lines.
#include "expression_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace kr::eval;

namespace {

// Holds the bar series that formulas read, together with the lines that receive results and a few
// texts and colours. Day records are converted into a fresh set of bars, while a live price
// normally rewrites or appends just the last one; either way Touch is told whether the earlier
// bars are unchanged, which lets formulas continue instead of starting over. Select points live in
// one map shared by the data sources, guarded by a lock and copied out per source. The current
// source is a plain pointer that nothing here frees.
CKqDataSource* g_dataSource = nullptr;

}  // namespace

// ---- errors ------------------------------------------------------------------------------
int GetErrorCount() { return kr::eval::ErrorCount(); }

CString jwGetErrorInfoByErrorNum(int number) {
  const char* t = ErrorTemplate(number);
  if (!t) return CString();
  CString s = t;
  // The longer pattern goes first: a text ending in " %s" would otherwise lose its placeholder but
  // keep a stray blank.
  s.Replace(" %s", "");
  s.Replace("%s", "");
  return s;
}

// ---- colours -----------------------------------------------------------------------------
COLORREF ColorProperty::GetInvertColor() const {
  // COLORREF holds red in the low byte, and the mask keeps the top byte zero: pure red 0x0000FF
  // becomes 0xFFFF00, cyan.
  COLORREF inv = (~m_lColor) & 0xFFFFFF;
  // Mid greys invert to themselves; push them to black or white instead.
  int r = m_lColor & 0xFF, g = (m_lColor >> 8) & 0xFF, b = (m_lColor >> 16) & 0xFF;
  // All three channels must lie in 97 to 159. There 0x808080 averages 128 and turns black, while
  // 0x707070 averages 112 and turns white.
  if (std::abs(r - 128) < 32 && std::abs(g - 128) < 32 && std::abs(b - 128) < 32)
    return (r + g + b) / 3 >= 128 ? 0x000000 : 0xFFFFFF;
  return inv;
}

CFont* FontProperty::m_pDefaultFont = nullptr;

// ---- data source -------------------------------------------------------------------------
CKqDataSource::CKqDataSource(void* request, DWORD style) : m_pRequest(request), m_dwStyle(style) {}

void CKqDataSource::SetAsk(void* request, int period) {
  m_pRequest = request;
  if (period > 0) m_bars.period = period;
  Touch(false);
}

// Builds the new bars apart from the held ones so that the two can be compared before the old ones
// are replaced. Returns the number of bars stored, 0 for a null pointer or a negative count.
int CKqDataSource::SetDayWords(const void* days, size_t stride, int count, long volumeDivisor, long priceUnit,
                               int decimals) {
  Bars b;
  // Settings and lookups that the day records do not carry are taken over from the old bars; one
  // left out here would be reset by each load.
  b.period = m_bars.period;
  b.capital = m_bars.capital;
  b.finance = m_bars.finance;
  b.intervalBegin = m_bars.intervalBegin;
  b.intervalEnd = m_bars.intervalEnd;
  b.otherPeriod = m_bars.otherPeriod;
  b.hostValue = m_bars.hostValue;
  b.otherInstrument = m_bars.otherInstrument;
  if (!days || count < 0) count = 0;
  if (priceUnit <= 0) priceUnit = 1;
  if (volumeDivisor <= 0) volumeDivisor = 1;
  b.Resize(static_cast<size_t>(count));
  const auto* base = static_cast<const unsigned char*>(days);
  for (int i = 0; i < count; ++i) {
    int32_t w[7];
    // memcpy lets a record start at any byte offset. The stride has to cover the seven 32-bit
    // words read here, 28 bytes. With a price unit of 100, the word 1234 becomes 12.34.
    std::memcpy(w, base + stride * static_cast<size_t>(i), sizeof w);
    b.date[i] = w[0];
    b.open[i] = static_cast<double>(w[1]) / priceUnit;
    b.high[i] = static_cast<double>(w[2]) / priceUnit;
    b.low[i] = static_cast<double>(w[3]) / priceUnit;
    b.close[i] = static_cast<double>(w[4]) / priceUnit;
    b.amount[i] = static_cast<double>(w[5]);
    // Read as unsigned, so volumes from 2147483648 up do not turn negative.
    b.vol[i] = static_cast<double>(static_cast<uint32_t>(w[6])) / volumeDivisor;
  }
  // Only the last bar differing (or bars appended) lets formulas update incrementally.
  bool lastOnly = m_bars.Size() > 0 && b.Size() >= m_bars.Size();
  // The last held bar is left out of the comparison: with 5 bars held and 6 delivered, bars 0 to 3
  // must match, while bars 4 and 5 are worked out again by the formulas.
  for (size_t i = 0; lastOnly && i + 1 < m_bars.Size(); ++i)
    lastOnly = b.date[i] == m_bars.date[i] && b.close[i] == m_bars.close[i] && b.open[i] == m_bars.open[i] &&
               b.high[i] == m_bars.high[i] && b.low[i] == m_bars.low[i] && b.vol[i] == m_bars.vol[i] &&
               b.amount[i] == m_bars.amount[i];
  m_bars = std::move(b);
  m_lPriceUnit = priceUnit;
  m_nDecimals = decimals;
  m_nVolumeDivisor = volumeDivisor;
  Touch(lastOnly);
  return count;
}

// Takes the same full array as SetDayWords but normally reads just its last record, replacing the
// last bar or appending one. The earlier records are not compared here, so the caller vouches that
// they are unchanged.
int CKqDataSource::SetTickWords(const void* days, size_t stride, int count, long volumeDivisor, long priceUnit,
                                int decimals) {
  if (priceUnit <= 0) priceUnit = 1;
  if (volumeDivisor <= 0) volumeDivisor = 1;
  const size_t held = m_bars.Size();
  // Units, decimals and divisor must equal the held ones, or old and new bars would be on
  // different scales. A jump of two or more bars also needs the full load.
  const bool fits = days != nullptr && count > 0 && priceUnit == m_lPriceUnit && decimals == m_nDecimals &&
                    held > 0 && (static_cast<size_t>(count) == held || static_cast<size_t>(count) == held + 1) &&
                    m_nVolumeDivisor == volumeDivisor;
  if (!fits) return SetDayWords(days, stride, count, volumeDivisor, priceUnit, decimals);
  if (static_cast<size_t>(count) == held + 1) m_bars.Resize(held + 1);
  const size_t i = static_cast<size_t>(count) - 1;
  int32_t w[7];
  std::memcpy(w, static_cast<const unsigned char*>(days) + stride * i, sizeof w);
  m_bars.date[i] = w[0];
  m_bars.open[i] = static_cast<double>(w[1]) / priceUnit;
  m_bars.high[i] = static_cast<double>(w[2]) / priceUnit;
  m_bars.low[i] = static_cast<double>(w[3]) / priceUnit;
  m_bars.close[i] = static_cast<double>(w[4]) / priceUnit;
  m_bars.amount[i] = static_cast<double>(w[5]);
  m_bars.vol[i] = static_cast<double>(static_cast<uint32_t>(w[6])) / volumeDivisor;
  Touch(true);
  return count;
}

void CKqDataSource::SetBars(const Bars& bars) {
  m_bars = bars;
  Touch(false);
}

void CKqDataSource::EmptyData() {
  // The period alone survives; capital, finance figures and lookups go with the bars.
  int period = m_bars.period;
  m_bars = Bars();
  m_bars.period = period;
  Touch(false);
}

namespace {
std::mutex g_selectLock;
std::map<std::string, std::vector<KqSelectStockPoint>> g_selectPoints;

// The key of a CodeInfo: its market word and the code up to the first NUL.
std::string SelectKey(const CodeInfo* code) {
  const auto* b = reinterpret_cast<const unsigned char*>(code);
  // Both market bytes go in even when zero, hence the explicit length; the code adds at most six
  // characters.
  std::string key(reinterpret_cast<const char*>(b), 2);
  for (int i = 2; i < 8 && b[i] != 0; ++i) key += static_cast<char>(b[i]);
  return key;
}
}  // namespace

// Keeps a stock's points in date order, and points of one date in the order they were added.
void CKqDataSource::AddSeleckStockPoint(const CodeInfo* code, long date, const char* condition) {
  if (!code) return;
  KqSelectStockPoint p;
  p.m_lDate = date;
  p.m_strCondition = condition ? condition : "";
  std::lock_guard<std::mutex> lock(g_selectLock);
  auto& list = g_selectPoints[SelectKey(code)];
  auto at = std::lower_bound(list.begin(), list.end(), date,
                             [](const KqSelectStockPoint& a, long d) { return a.m_lDate < d; });
  for (auto it = at; it != list.end() && it->m_lDate == date; ++it)
    if (it->m_strCondition == p.m_strCondition) return;  // a rerun finds the same point again
  while (at != list.end() && at->m_lDate == date) ++at;
  list.insert(at, p);
}

void CKqDataSource::RemoveAllSeleckStockPoints() {
  std::lock_guard<std::mutex> lock(g_selectLock);
  g_selectPoints.clear();
}

// Copies the points while holding the lock, so later additions do not alter the list handed out.
// The pointer refers to a member that the next call overwrites. A stock without points gives an
// empty list, a null code gives null.
const std::vector<KqSelectStockPoint>* CKqDataSource::SetSeleckStockData(const CodeInfo* code) {
  m_aySelect.clear();
  if (!code) return nullptr;
  std::lock_guard<std::mutex> lock(g_selectLock);
  auto it = g_selectPoints.find(SelectKey(code));
  if (it != g_selectPoints.end()) m_aySelect = it->second;
  return &m_aySelect;
}

ZetDrawData CKqDataSource::CAPITAL() const {
  ZetDrawData d;
  // The engine marks a missing number with NaN, the draw data with KQ_NO_VALUE.
  d.m_dData = std::isnan(m_bars.capital) ? KQ_NO_VALUE : m_bars.capital;
  return d;
}

ZetDrawData CKqDataSource::GetFinaceDataByID(int id) const {
  ZetDrawData d;
  auto it = m_bars.finance.find(id);
  d.m_dData = it == m_bars.finance.end() ? KQ_NO_VALUE : it->second;
  return d;
}

void SetJwDataSource(CKqDataSource* source) { g_dataSource = source; }
CKqDataSource* GetJwDataSource() { return g_dataSource; }

// ---- lines -------------------------------------------------------------------------------
CLineProperty::~CLineProperty() {
  Free();
  FreeStr();
}

// Resizes the line and keeps the first min(newCount, oldCount, m_nSize) bars, so an oldCount of 0
// clears it. If memory runs out, the old data and size stay as they were.
BOOL CLineProperty::Alloc(int newCount, int oldCount) {
  if (newCount <= 0) {
    Free();
    return TRUE;
  }
  int keep = std::min({newCount, std::max(oldCount, 0), m_nSize});
  if (newCount > m_nCapacity || m_pData == nullptr) {
    // Doubling keeps a line that grows a bar at a time at amortised constant cost.
    int capacity = std::max(newCount, m_nSize < (1 << 29) ? m_nSize * 2 : newCount);
    auto* p = new (std::nothrow) ZetDrawData[capacity];
    if (!p) return FALSE;
    for (int i = 0; i < keep; ++i) p[i] = m_pData[i];
    delete[] m_pData;
    m_pData = p;
    m_nCapacity = capacity;
  }
  for (int i = keep; i < newCount; ++i) m_pData[i] = ZetDrawData{};
  // Done in a reused block too, since it may hold values from before the line was shortened.
  for (int i = keep; i < newCount; ++i) m_pData[i].m_dData = KQ_NO_VALUE;
  m_nSize = newCount;
  return TRUE;
}

void CLineProperty::Free() {
  delete[] m_pData;
  m_pData = nullptr;
  m_nSize = 0;
  m_nCapacity = 0;
  m_ayRecords.clear();
}

void CLineProperty::DefMinMax() {
  m_dMax.m_dData = -2147483648.0;
  m_dMin.m_dData = KQ_NO_VALUE;
}

BOOL CLineProperty::IsTrue(int i) const {
  if (!m_pData || i < 0 || i >= m_nSize) return FALSE;
  double v = m_pData[i].m_dData;
  // NaN compares unequal to 0, so it has to be ruled out separately.
  return v != 0 && v != KQ_NO_VALUE && !std::isnan(v);
}

CString CLineProperty::GetFormat(int i, int decimals) const {
  CString s;
  if (!m_pData || i < 0 || i >= m_nSize) return s;
  double v = m_pData[i].m_dData;
  if (v == KQ_NO_VALUE || std::isnan(v)) return s;
  s.Format("%.*f", std::clamp(decimals, 0, 10), v);
  return s;
}

// The object owns the buffer: the next AllocStr, FreeStr or the destructor releases it. One zeroed
// byte beyond the length keeps a text of full length terminated.
char* CLineProperty::AllocStr(int length) {
  FreeStr();
  if (length < 0) return nullptr;
  m_pText = new (std::nothrow) char[length + 1];
  if (m_pText) std::memset(m_pText, 0, length + 1);
  return m_pText;
}

void CLineProperty::FreeStr() {
  delete[] m_pText;
  m_pText = nullptr;
}
