// Column ids the quote table treats by name, the groups it tells apart, and the small
// texts of its fixed and finance cells.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <climits>

class StockUserInfo;

namespace kq::quote {

enum : unsigned short {
  kColName = 10047,
  kColOpen = 10048,
  kColLast = 10049,
  kColChange = 10050,
  kColVolume = 10051,
  kColCurVolume = 10052,
  kColHigh = 10053,
  kColLow = 10054,
  kColBid = 10055,
  kColAsk = 10056,
  kColChangePercent = 10057,
  kColCode = 10058,
  kColPrevClose = 10059,
  kColVolumeRatio = 10060,
  kColSequence = 10073,
  kColInfoMark = 10075,
  kColArrow = 10076,
  kColReciprocal = 10077,
  kColTurnover = 10122,
  kColPE = 10124,
  kColFirstFormula = 11324,
  kColSpotFirst = 11757,
  kColSpotLast = 11762,
};

// The finance marker of a missing value.
constexpr int kNoValue = INT_MIN;

// Counted into the fixed columns and placed at the front.
bool IsFixedColumnID(unsigned short id);
// The share-capital and finance fields, which the client sorts and fills itself.
bool IsFinanceColumnID(unsigned short id);
// "%.3f", a leading blank before a minus so the sign is not read as the fall marker;
// empty for the missing value and for 0.
CString FormatFinanceValue(double value);

// The program's information marks by code, for column 10075: each answer of the
// report-information path ("%s报表资讯路径") replaces them (AddInfoMarkToMap).
CMapStringToString& InfoMarkMap();
bool IsInfoMarked(const StockUserInfo* pStock);

}  // namespace kq::quote
