// What the status line shows, apart from its window: the user's instrument sets, the display
// items of the index line with their texts, and the market-breadth counters with their trend.
#pragma once

#include <MarketRecords.h>
#include <afxtempl.h>

#include <cstdint>
#include <functional>

struct ColorProperty;
struct FontProperty;

// One configured instrument and the last real-time values the server gave for it: price
// (i32, price units), total volume (u32), total amount (f32), then 12 bytes not read here.
struct UserIndexEntry {
  StockUserInfo m_stock;
  char m_values[24] = {};
  bool IsEmpty() const { return m_stock.m_stockCode.m_marketType == 0; }
};

// Three groups of the index line, six rotating sets each, read from "UserIndex.ini".
class UserIndexSet {
 public:
  static constexpr int kGroups = 3;
  static constexpr int kSets = 6;

  explicit UserIndexSet(int load = 1);
  ~UserIndexSet();

  // 1: reads the delay, the three-index flag and every group's sets; 0 does nothing (the
  // file is read, never written).
  void Load(int mode);
  // -1 (or any value outside 0..5): the next set, after 5 back to 0. Then each group of the
  // current set shows its stored values through update (an empty entry shows nothing new).
  void ShowSet(int set, const std::function<void(const CodeInfo&)>& update);
  // Appends every configured instrument, set by set, group 0 first; with entry 0 of group 0
  // empty the special codes of page types 18, 27 and 16 fill the groups' entries 0 first.
  int CollectCodes(CArray<StockUserInfo*, StockUserInfo*>& codes);
  // The entry of a code: searched set 0 groups 0..2, then set 1 ...; group out. Null: none.
  UserIndexEntry* Find(const CodeInfo& code, int* group);

  UserIndexEntry& Entry(int group, int set) { return m_entries[group][set]; }

  UserIndexEntry m_entries[kGroups][kSets];
  int m_nCurrent = 0;
  int m_nDelay = 5000;
  BYTE m_bThree = 0;
};
UserIndexSet* GetUserIndexSet();
void SetUserIndexSet(UserIndexSet* set);

// One display item: five per group (name, price, change, percent or volume, amount).
struct DrawIndexInfo {
  StockUserInfo m_stock;
  CString m_strText;
  BYTE m_bAlign = 0;
  const ColorProperty* m_pColor = nullptr;
  const FontProperty* m_pFont = nullptr;
  // The colour an index named "上证指数" or "深证成指" takes from its change; the shared
  // colour record stays as it is.
  COLORREF m_clrOverride = (COLORREF)-1;
};
typedef CArray<DrawIndexInfo*, DrawIndexInfo*> CDrawIndexArray;

// The item array, made on first use; FreeIndexItems deletes the items and the array.
CDrawIndexArray* GetIndexItems();
void FreeIndexItems();
// Makes the 15 items when missing and shows the set's names with dashes for the values.
void ResetIndexItems(int set);
// Key: the instrument; values: its 24-byte block, or null for the stored one.
void UpdateIndexItems(const CodeInfo* key, const char* values);

// The four value texts of an instrument (price, change, percent or volume, amount), each
// beginning with its sign character ('+', '-' or '='), as the index line shows them.
struct IndexTexts {
  CString price, change, third, amount;
};
IndexTexts FormatIndexTexts(const StockUserInfo& stock, const char values[24], float unit);

// The market breadth of one exchange and its trend history, oldest first.
struct BreadthState {
  WORD rising = 0, falling = 0, c1 = 0, c2 = 0, c3 = 0, total = 0, prev2 = 0, prev3 = 0;
  WORD trend[8] = {3, 3, 3, 3, 3, 3, 3, 3};
};
// 5/4/6 while counter 1 is below counter 2 (by counter 3 against its last value), else
// 1/2/3 by counter 2 against its last value.
int TrendDirection(int c1, int c2, int c3, int p2, int p3);
// width x part / total, 0 for a total of 0.
int ScaleToWidth(int total, int part, int width);
// The arrow's place in the strip bitmap: codes 1..6 -> 0, 6 .. 30.
int TrendArrowOffset(int code);
// The six counters of a record in answer order (rising, falling, 1, 2, 3, total). False when
// both exchanges' counters 1..3 are unchanged (nothing is taken then).
bool ApplyBreadth(BreadthState& a, BreadthState& b, const WORD newA[6], const WORD newB[6]);
