/*
 * Turns bars into editable text and back, applies single edits to a bar array, and reads and
 * writes bar files. ReadBar and ShowBar are the two directions of the text conversion and share
 * the date and price helpers. The functions keep no state: they take their input by value or const
 * reference and return a new result, so a refused edit or a bad file leaves the caller's data as
 * it was. Date keys are stored in a signed field but compared as unsigned, and editing, loading
 * and saving all demand that they rise strictly from bar to bar.
 */
#include "data/bars/BarFields.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "kr/paths.h"

namespace kr::quote::bars {

// The editor also uses the 0 as its test for a period whose bars are not kept in files.
int PeriodCodeOf(int p) { return p == 1 ? 192 : p == 2 ? 48 : p == 6 ? 16 : 0; }

std::string DateKeyText(uint32_t key) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06u", key);
  return buf;
}

// Spaces around the number are dropped, but a sign, a point or an inner space refuses the text.
// The limit is tested after each digit, so the 64-bit value cannot overflow however long the text
// is: 4294967295 passes and 4294967296 does not.
std::optional<uint32_t> ParseDateKey(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace((unsigned char)text[a])) ++a;
  while (b > a && std::isspace((unsigned char)text[b - 1])) --b;
  if (a == b) return std::nullopt;
  uint64_t v = 0;
  for (size_t i = a; i < b; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (uint64_t)(text[i] - '0');
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  return (uint32_t)v;
}

std::string DateInWords(uint32_t key, int p) {
  char buf[64];
  if (p == 6) {
    std::snprintf(buf, sizeof buf, "%04u年%02u月%02u日", key / 10000, key / 100 % 100, key % 100);
    return buf;
  }
  // A minute key counts its years from 1990 and then holds month, day, hour and minute in two
  // digits each. 2704150930 gives 27, 04, 15, 09 and 30, which is 2017年04月15日-09:30.
  if (p == 1 || p == 2) {
    std::snprintf(buf, sizeof buf, "%04u年%02u月%02u日-%02u:%02u", 1990 + key / 100000000, key / 1000000 % 100,
                  key / 10000 % 100, key / 100 % 100, key % 100);
    return buf;
  }
  return "";
}

// 12345 at unit 1000 with 3 decimals gives 12.345. A unit of zero or less leaves the value
// undivided, which avoids a division by zero, and negative decimals count as 0.
std::string PriceText(int32_t value, long unit, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 0 : decimals, unit > 0 ? (double)value / unit : (double)value);
  return buf;
}

namespace {
// The whole text must be a number: spaces around it are accepted, while empty text, trailing
// letters, infinity and NaN give none.
std::optional<double> Number(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  while (end && *end && std::isspace((unsigned char)*end)) ++end;
  if (end == s || (end && *end) || !std::isfinite(v)) return std::nullopt;
  return v;
}
// Limits the value to the 32-bit range before the cast, since casting a double outside it is
// undefined. 3000000000 becomes 2147483647.
int32_t Cut32(double v) { return (int32_t)std::fmax(-2147483648.0, std::fmin(2147483647.0, std::trunc(v))); }
}  // namespace

std::optional<StockDay> ReadBar(const BarTexts& t, long unit) {
  const auto key = ParseDateKey(t.date);
  const auto open = Number(t.open), high = Number(t.high), low = Number(t.low), close = Number(t.close);
  const auto volume = Number(t.volume), turnover = Number(t.turnover);
  if (!key || !open || !high || !low || !close || !volume || !turnover) return std::nullopt;
  StockDay b{};
  b.m_lDate = (int32_t)*key;
  // Cut toward zero: 12.3456 at unit 1000 is 12345. The product is rounded at 1e-6 first so
  // that 12.5 x 100 stays 1250 whatever the binary fraction.
  auto price = [&](double v) { return Cut32(std::round(v * unit * 1e6) / 1e6); };
  b.m_lOpenPrice = price(*open);
  b.m_lMaxPrice = price(*high);
  b.m_lMinPrice = price(*low);
  b.m_lClosePrice = price(*close);
  // A negative volume becomes 0. One above 32 bits is not held at the limit as a price is, but
  // keeps its low bits: 4294967301 becomes 5.
  const double vol = std::trunc(*volume);
  b.m_lTotal = (uint32_t)(uint64_t)(int64_t)std::fmax(0.0, std::fmin(vol, 18446744073709551615.0));
  // The field counts thousands, so 1234567 is stored as 1234, and ShowBar shows it again as
  // 1234000.
  b.m_lMoney = Cut32(*turnover / 1000.0);
  return b;
}

BarTexts ShowBar(const StockDay& bar, long unit, int decimals) {
  BarTexts t;
  t.date = DateKeyText((uint32_t)bar.m_lDate);
  t.open = PriceText(bar.m_lOpenPrice, unit, decimals);
  t.high = PriceText(bar.m_lMaxPrice, unit, decimals);
  t.low = PriceText(bar.m_lMinPrice, unit, decimals);
  t.close = PriceText(bar.m_lClosePrice, unit, decimals);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", (double)bar.m_lTotal);
  t.volume = buf;
  std::snprintf(buf, sizeof buf, "%.0f", (double)bar.m_lMoney * 1000.0);
  t.turnover = buf;
  return t;
}

std::optional<std::vector<StockDay>> EditBars(const std::vector<StockDay>& bars, int index, EditMode mode,
                                              const StockDay& bar) {
  // The index must name an existing bar for an insert too, so a bar cannot be added behind the
  // last one or into an empty array.
  if (index < 0 || index >= (int)bars.size()) return std::nullopt;
  std::vector<StockDay> out = bars;
  if (mode == EditMode::kChange) out[(size_t)index] = bar;
  else if (mode == EditMode::kInsert) out.insert(out.begin() + index, bar);
  else out.erase(out.begin() + index);
  // The whole result is checked, so equal dates are refused as well. With 20170413, 20170414 and
  // 20170417, inserting 20170416 at index 2 passes, but changing bar 1 to 20170417 does not.
  for (size_t i = 1; i < out.size(); ++i)
    if ((uint32_t)out[i].m_lDate <= (uint32_t)out[i - 1].m_lDate) return std::nullopt;
  return out;
}

std::optional<CodeInfo> NormalizeFuturesCode(const CodeInfo& key) {
  const uint16_t type = (uint16_t)key.m_marketType;
  if ((type & 0xF000) != 0x4000) return std::nullopt;
  const uint16_t sub = type & 0xFFF0;
  size_t len = 0;
  while (len < 6 && key.m_code[len] != '\0') ++len;
  const char* c = key.m_code;
  auto letter = [](char ch) { return std::isalpha((unsigned char)ch) != 0; };
  CodeInfo out = key;
  std::memset(out.m_code, 0, sizeof out.m_code);
  // Picks characters by position from the untouched key into the zeroed code, so the result stays
  // terminated and holds nothing of the old tail.
  auto take = [&](std::initializer_list<int> at) {
    size_t k = 0;
    for (int i : at) out.m_code[k++] = c[i];
  };
  // The positions skip the year digits. Under 0x4100 a1705 becomes a05, under 0x4200 and 0x4400
  // cu1705 becomes cu05, and under 0x4300 SR705 becomes SR05. A code already in the short form is
  // shorter than the limit and comes out unchanged.
  switch (sub) {
    case 0x4100:
      if (!letter(c[0])) return std::nullopt;
      len >= 4 ? take({0, 3, 4, 5}) : take({0, 1, 2, 3});
      return out;
    case 0x4200:
      if (!letter(c[0]) && !letter(c[1])) return std::nullopt;
      len >= 5 ? take({0, 1, 4, 5}) : take({0, 1, 2, 3});
      return out;
    case 0x4300:
      if (!letter(c[0]) && !letter(c[1])) return std::nullopt;
      len >= 5 ? take({0, 1, 3, 4}) : take({0, 1, 2, 3});
      return out;
    case 0x4400:
      if ((type & 0xF) == 1 || (!letter(c[0]) && !letter(c[1]))) return std::nullopt;
      len >= 5 ? take({0, 1, 4, 5}) : take({0, 1, 2, 3});
      return out;
    case 0x4500:
      if (!letter(c[0]) && !letter(c[1])) return std::nullopt;
      return key;
    default: return std::nullopt;
  }
}

BarFileContent ReadBarFileContent(const std::string& bytes) {
  BarFileContent out;
  if (bytes.empty()) return out;
  if (bytes.size() % sizeof(StockDay) != 0) {
    out.kind = BarFileKind::kBad;
    return out;
  }
  // The bars are built in a local array and moved to the result only after the last one passes, so
  // a bad file returns no bars.
  std::vector<StockDay> bars(bytes.size() / sizeof(StockDay));
  std::memcpy(bars.data(), bytes.data(), bytes.size());
  for (size_t i = 0; i < bars.size(); ++i) {
    bars[i].m_nMarkId = 0;  // a mark id belongs to one run's pool
    if (i > 0 && (uint32_t)bars[i].m_lDate <= (uint32_t)bars[i - 1].m_lDate) {
      out.kind = BarFileKind::kBad;
      return out;
    }
  }
  out.kind = BarFileKind::kBars;
  out.bars = std::move(bars);
  return out;
}

BarFileContent LoadBarFileAt(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return BarFileContent{BarFileKind::kMissing, {}};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A read that fails midway is reported like a missing file, so a partly read file is not taken
  // for a short one.
  if (in.bad()) return BarFileContent{BarFileKind::kMissing, {}};
  return ReadBarFileContent(bytes);
}

// Where the two overlap the chart wins: file keys 1, 2, 3 and chart keys 3, 4 give 1, 2 and the
// chart's 3, 4. An empty chart gives an empty result, since there is no first bar to compare with.
std::vector<StockDay> WithOlderFileBars(const std::vector<StockDay>& file, const std::vector<StockDay>& chart) {
  if (chart.empty()) return chart;
  const uint32_t first = (uint32_t)chart.front().m_lDate;
  std::vector<StockDay> out;
  for (const StockDay& b : file)
    if ((uint32_t)b.m_lDate < first) out.push_back(b);
  out.insert(out.end(), chart.begin(), chart.end());
  return out;
}

bool SaveBarFileAt(const std::string& nativePath, const std::vector<StockDay>& bars) {
  // The order is tested before anything is written, so a refusal cannot touch the old file.
  for (size_t i = 1; i < bars.size(); ++i)
    if ((uint32_t)bars[i].m_lDate <= (uint32_t)bars[i - 1].m_lDate) return false;
  // The flags and mark ids are cleared on a copy, so the caller's bars keep theirs.
  std::vector<StockDay> out = bars;
  for (StockDay& b : out) {
    b.m_nMark = 0;
    b.m_nReserved = 0;
    b.m_nMarkId = 0;
  }
  return kr::WriteFileAtomically(nativePath,
                                 std::string(reinterpret_cast<const char*>(out.data()), out.size() * sizeof(StockDay)));
}

}  // namespace kr::quote::bars
