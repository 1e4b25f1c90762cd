// The records of the quote table's client-side sort: a value record per stock, kept after
// the sort so that the table can show the sorted figure; text records live for one sort.
#pragma once

#include <cstddef>

class StockUserInfo;

#pragma pack(push, 1)
struct LocalSortRecord {
  StockUserInfo* pStock;
  double dValue;
};
struct LocalSortTextRecord {
  StockUserInfo* pStock;
  char szText[64];  // zero-filled, not always terminated
};
#pragma pack(pop)

// Finance columns sort by their figure; the name and code columns by their text.
inline bool IsLocalSortFinanceColumn(int nColumnID) {
  return (nColumnID >= 11151 && nColumnID <= 11159) || (nColumnID >= 11172 && nColumnID <= 11199);
}
constexpr int kLocalSortNameColumn = 10047;
constexpr int kLocalSortCodeColumn = 10058;
