/*
 * Classifies column ids, formats finance values and holds the one map of information marks that
 * the whole program shares. IsInfoMarked looks only for the stock's code as a key and ignores the
 * stored text.
 */
#include "tables/quote/QuoteColumns.h"

#include "MarketRecords.h"

namespace kq::quote {

bool IsFixedColumnID(unsigned short id) {
  switch (id) {
    case kColName:
    case kColCode:
    case kColSequence:
    case kColInfoMark:
    case kColArrow:
    case 11000:
    case 11020:
    case 11040:
    case 11066:
    case 11082:
      return true;
  }
  return false;
}

// Ids 11160 to 11171 lie between the two ranges and do not count.
bool IsFinanceColumnID(unsigned short id) { return (id >= 11151 && id <= 11159) || (id >= 11172 && id <= 11199); }

CString FormatFinanceValue(double value) {
  CString text;
  if (value == (double)kNoValue || value == 0) return text;
  text.Format("%.3f", value);
  if (text[0] == '-') text = " " + text;
  return text;
}

CMapStringToString& InfoMarkMap() {
  static CMapStringToString map;
  return map;
}

bool IsInfoMarked(const StockUserInfo* pStock) {
  CString value;
  return pStock != nullptr && InfoMarkMap().Lookup(pStock->GetCode(), value);
}

}  // namespace kq::quote
