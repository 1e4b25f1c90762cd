// Names to category codes.
#include "store/CategoryNames.h"

namespace formulary {

// Matches names to codes by walking the fixed texts and ignoring case, and maps codes back through
// a switch. The two are not full inverses: "组合条件" gives 0x11, but CategoryName(0x11) falls to the
// default and gives the indicator text. Only 1, 2, 4 and 8 survive the round trip.
int GetCategoryType(const CString& name) {
  struct Entry {
    const CString* text;
    int code;
  };
  // In this order: the first match wins.
  const Entry entries[] = {{&g_strIndicator, kCategoryIndicator}, {&g_strCondition, kCategoryCondition},
                           {&g_strTrading, kCategoryTrading},     {&g_strColorKLine, kCategoryColorKLine},
                           {&g_strUnion, kCategoryUnion},         {&g_strRecycleBin, kCategoryRecycleBin}};
  if (name.IsEmpty()) return 0;
  for (const Entry& e : entries)
    if (name.CompareNoCase(*e.text) == 0) return e.code;
  return 0;
}

const CString& CategoryName(int category) {
  switch (category) {
    case kCategoryCondition: return g_strCondition;
    case kCategoryTrading: return g_strTrading;
    case kCategoryColorKLine: return g_strColorKLine;
    default: return g_strIndicator;
  }
}

}  // namespace formulary
