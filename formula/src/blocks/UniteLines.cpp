/*
 * Reads the companies' shares from an ini file and turns one item id at a time into a column of
 * text cells. The file supplies market and code, the caller's lookup turns them into host records,
 * and ComputeUniteColumn reads those records through the caller's value source. The records stay
 * the host's; only pointers to them are kept here.
 */
#include "blocks/UniteLines.h"

#include <MarketRecords.h>
#include <kr/paths.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "finder/KeyboardDataList.h"

namespace formulary::blocks {

namespace {
constexpr DWORD kValueRoom = 99;  // 98 characters and the terminator

// A missing key and a blank value both come back as empty text.
CString Value(const CString& path, const CString& section, const char* key) {
  char buffer[kValueRoom] = {};
  ::GetPrivateProfileStringA(section, key, "", buffer, kValueRoom, path);
  return CString(buffer).Trim();
}

StockUserInfo* Share(const CString& path, const CString& section, char cls, const StockLookup& lookup) {
  const CString type = Value(path, section, CString(cls) + "-Type");
  const CString code = Value(path, section, CString(cls) + "-Code");
  if (type.IsEmpty() || code.IsEmpty() || !lookup) return nullptr;
  CodeInfo info{};
  info.m_marketType = static_cast<short>(std::atoi(type));
  // At most six bytes are copied into the zeroed code, so a shorter code stays padded with zeros.
  std::memcpy(info.m_code, code.GetString(), std::min(6, code.GetLength()));
  return lookup(info);
}

// The square is compared, so the bound on v itself is about 0.0032 either way: 0.003 gives
// 0.000009 and counts as zero, 0.004 gives 0.000016 and does not.
bool NearZero(double v) { return v * v < 0.00001; }

// A value the source does not have (NaN) counts as 0.
double Item(const ItemValue& value, const StockUserInfo* s, int id) {
  const double v = value ? value(s, id) : 0;
  return std::isnan(v) ? 0 : v;
}

CString Number(double v) {
  if (NearZero(v)) return "0.00";
  CString t;
  t.Format("%.2f", v);
  return t.Left(255);
}

// Any class but 'B' and 'H' gives the A share, so the items 11267 … 11270, of class 'O', are read
// from the A share's record.
StockUserInfo* ShareOf(const CUniteLineData& line, char cls) {
  return cls == 'B' ? line.b : cls == 'H' ? line.h : line.a;
}

// A's price over the other share's: 12.00 and 8.00 give "1.50". The order of the tests decides the
// text: no A share gives an empty cell, an A price near zero gives "0.00" even without the other
// share, and a missing other share or price gives an empty cell, which also avoids dividing by
// zero.
CString Ratio(const CUniteLineData& line, StockUserInfo* other, int priceA, int priceOther, const ItemValue& value) {
  if (!line.a) return CString();
  const double pa = Item(value, line.a, priceA);
  if (NearZero(pa)) return "0.00";
  if (!other) return CString();
  const double po = Item(value, other, priceOther);
  if (NearZero(po)) return CString();
  return Number(pa / po);
}
}  // namespace

bool ReadUniteLines(const CString& path, const StockLookup& lookup, std::vector<CUniteLineData>& lines) {
  lines.clear();
  std::string native;
  std::error_code ec;
  // The profile calls answer a missing file with empty values, so it is tested here to tell it
  // from a file without companies.
  if (!kr::ResolvePath(path, &native) || !std::filesystem::is_regular_file(native, ec)) return false;
  for (int n = 0;; ++n) {
    CString section;
    section.Format("%d", n);
    CUniteLineData line;
    line.a = Share(path, section, 'A', lookup);
    line.b = Share(path, section, 'B', lookup);
    line.h = Share(path, section, 'H', lookup);
    // A gap ends the reading: with sections 0, 1 and 3 only the first two become lines.
    if (!line.a && !line.b && !line.h) break;
    lines.push_back(line);
  }
  return true;
}

char ItemClass(int id) {
  if (id >= 11223 && id <= 11236) return 'A';
  if (id >= 11237 && id <= 11250) return 'B';
  if (id >= 11251 && id <= 11264) return 'H';
  return 'O';
}

std::vector<CString> ComputeUniteColumn(const std::vector<CUniteLineData>& lines, int id, const ItemValue& value) {
  std::vector<CString> cells(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const CUniteLineData& line = lines[i];
    CString& cell = cells[i];
    if (id == 11223 || id == 11237 || id == 11251) {
      if (StockUserInfo* s = ShareOf(line, ItemClass(id))) cell = GetStockCode(&s->m_stockCode);
    } else if (id == 11224 || id == 11238 || id == 11252) {
      // The length is bounded by 16, so a name that fills its field needs no terminator.
      if (StockUserInfo* s = ShareOf(line, ItemClass(id))) cell = CString(s->m_stockName, (int)strnlen(s->m_stockName, 16));
    } else if (id == 11265) {
      cell = Ratio(line, line.b, 11225, 11239, value);
    } else if (id == 11266) {
      cell = Ratio(line, line.h, 11225, 11253, value);
    } else if (StockUserInfo* s = ShareOf(line, ItemClass(id))) {
      cell = Number(Item(value, s, id));
    }
  }
  return cells;
}

}  // namespace formulary::blocks
