// The index line's sets, items and texts, and the breadth counters.
#include "frame/status/StatusModel.h"

#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Only the pointer is kept here; SetUserIndexSet neither copies the set nor deletes the one it
// replaces.
UserIndexSet* g_pUserIndexSet = nullptr;
CDrawIndexArray* g_pIndexItems = nullptr;

// The chart settings' name colour and font, which the name and amount items share.
constexpr short kNameColour = 6;
constexpr short kNameFont = 2004;

// Null before the public data exists; the painter then falls back to the colour of the text's
// sign.
const ColorProperty* NameColour() {
  CPublicData* data = GetZetPublicData();
  return data ? data->GetColorEntry(kNameColour) : nullptr;
}
const FontProperty* NameFont() {
  CPublicData* data = GetZetPublicData();
  return data ? data->GetFontEntry(kNameFont) : nullptr;
}

// The value block is plain bytes with no promised alignment, so the three readers copy their field
// out instead of casting the pointer.
int32_t PriceOf(const char* v) {
  int32_t x;
  memcpy(&x, v, 4);
  return x;
}
uint32_t VolumeOf(const char* v) {
  uint32_t x;
  memcpy(&x, v + 4, 4);
  return x;
}
float AmountOf(const char* v) {
  float x;
  memcpy(&x, v + 8, 4);
  return x;
}
}  // namespace

// ---- the sets ----------------------------------------------------------------------------------
UserIndexSet::UserIndexSet(int load) { Load(load); }
UserIndexSet::~UserIndexSet() { Load(0); }

UserIndexSet* GetUserIndexSet() { return g_pUserIndexSet; }
void SetUserIndexSet(UserIndexSet* set) { g_pUserIndexSet = set; }

// Each group has its own section, with the set numbers 0 to 5 as keys and values of the form
// code;type, the type in hexadecimal. So "600000;1101" gives code 600000 and market type 0x1101. A
// missing key leaves its entry as it was.
void UserIndexSet::Load(int mode) {
  if (mode != 1) return;
  const CString file = CKqFilePath::GetPath(4) + "UserIndex.ini";
  m_nDelay = (int)::GetPrivateProfileIntA("Config", "Delay", 0, file);
  m_bThree = ::GetPrivateProfileIntA("Config", "IdxThree", 0, file) != 0 ? 1 : 0;
  static const char* const kSections[kGroups] = {"One", "Two", "Three"};
  for (int set = 0; set < kSets; ++set)
    for (int g = 0; g < kGroups; ++g) {
      char key[4], value[64] = {};
      snprintf(key, sizeof key, "%d", set);
      ::GetPrivateProfileStringA(kSections[g], key, "", value, sizeof value, file);
      if (!*value) continue;
      CodeInfo& code = m_entries[g][set].m_stock.m_stockCode;
      char* semi = strchr(value, ';');
      // Ending the text at the semicolon leaves only the code before it; semi still points at the
      // type behind.
      if (semi) *semi = '\0';
      StoreFixedText(code.m_code, value, 6);
      if (semi) code.m_marketType = (short)strtoul(semi + 1, nullptr, 16);
    }
}

void UserIndexSet::ShowSet(int set, const std::function<void(const CodeInfo&)>& update) {
  // As unsigned, a negative number is also too large, so one test catches both ends. From set 5
  // the step gives 6, which wraps to 0.
  if ((unsigned)set >= (unsigned)kSets) {
    if ((unsigned)++m_nCurrent >= (unsigned)kSets) m_nCurrent = 0;
  } else {
    m_nCurrent = set;
  }
  if (!update) return;
  for (int g = 0; g < kGroups; ++g) {
    const UserIndexEntry& e = m_entries[g][m_nCurrent];
    if (!e.IsEmpty()) update(e.m_stock.m_stockCode);
  }
}

// The array receives pointers into m_entries, so they hold only as long as this object. The result
// is the array's whole size, including anything the caller already had in it.
int UserIndexSet::CollectCodes(CArray<StockUserInfo*, StockUserInfo*>& codes) {
  // Only group 0 is tested, but the fill then writes entry 0 of every group for which a code is
  // found.
  if (m_entries[0][0].IsEmpty()) {
    static const long kPageTypes[kGroups] = {18, 27, 16};
    // The codes themselves: before the code tables are in, a look-up would give the
    // tables' default record, and that would stay in the set.
    for (int g = 0; g < kGroups; ++g) {
      short type = 0;
      CString code = CStockManager::GetCodeByPageType(kPageTypes[g], type);
      code.Trim();
      if (code.IsEmpty() || type <= 0) continue;
      CodeInfo& entry = m_entries[g][0].m_stock.m_stockCode;
      entry.m_marketType = type;
      StoreFixedText(entry.m_code, code, 6);
    }
  }
  for (int set = 0; set < kSets; ++set)
    for (int g = 0; g < kGroups; ++g)
      if (!m_entries[g][set].IsEmpty()) codes.Add(&m_entries[g][set].m_stock);
  return (int)codes.GetSize();
}

// Only the code text is compared, not the market type, and the first match wins when a code is
// configured twice. Without a match group is left untouched.
UserIndexEntry* UserIndexSet::Find(const CodeInfo& code, int* group) {
  const CString wanted = code.GetCode();
  for (int set = 0; set < kSets; ++set)
    for (int g = 0; g < kGroups; ++g) {
      UserIndexEntry& e = m_entries[g][set];
      if (!e.IsEmpty() && e.m_stock.m_stockCode.GetCode() == wanted) {
        if (group) *group = g;
        return &e;
      }
    }
  return nullptr;
}

// ---- the items ---------------------------------------------------------------------------------
CDrawIndexArray* GetIndexItems() {
  if (!g_pIndexItems) g_pIndexItems = new CDrawIndexArray;
  return g_pIndexItems;
}

void FreeIndexItems() {
  if (!g_pIndexItems) return;
  for (INT_PTR i = 0; i < g_pIndexItems->GetSize(); ++i) delete g_pIndexItems->GetAt(i);
  delete g_pIndexItems;
  // Cleared so that the next GetIndexItems makes a new, empty array instead of returning the
  // deleted one.
  g_pIndexItems = nullptr;
}

void ResetIndexItems(int set) {
  CDrawIndexArray* items = GetIndexItems();
  // Items are added only to an empty array, so a later reset reuses them and pointers to them stay
  // good.
  if (items->GetSize() == 0)
    for (int i = 0; i < 15; ++i) items->Add(new DrawIndexInfo);
  UserIndexSet* indexSet = GetUserIndexSet();
  for (int g = 0; g < 3; ++g) {
    DrawIndexInfo** it = items->GetData() + 5 * g;
    for (int k = 0; k < 5; ++k) {
      it[k]->m_strText.Empty();
      it[k]->m_clrOverride = (COLORREF)-1;
    }
    CString name;
    // A set number out of range, or no set at all, leaves the name blank while the dashes are
    // still shown.
    if (indexSet && set >= 0 && set < UserIndexSet::kSets) name = indexSet->Entry(g, set).m_stock.GetName();
    it[0]->m_strText = " " + name;
    it[0]->m_pColor = NameColour();
    it[0]->m_pFont = NameFont();
    it[1]->m_strText = "     —";
    it[2]->m_strText = "    —";
    it[2]->m_bAlign = 1;
    it[3]->m_strText = "   —%";
    // With no colour record the painter goes by the text's first character; this placeholder
    // begins with a space and so shows white.
    it[3]->m_pColor = nullptr;
    it[4]->m_strText = "    —";
    it[4]->m_pColor = NameColour();
  }
}

// Each signed text is formatted with a leading '+', which is then overwritten by the real sign. At
// unit 1000, price 10500 and previous close 10000 give "+10.50 " and "+0.50". The painter chooses
// colours by that first character, so it has to stay in front.
IndexTexts FormatIndexTexts(const StockUserInfo& stock, const char values[24], float unit) {
  IndexTexts t;
  // A unit below 1, zero included, is replaced, so the divisions below never divide by zero.
  if (unit < 1) unit = 1000;
  const int32_t price = PriceOf(values);
  const int32_t prev = stock.m_prevClose;
  // Without both a price and a previous close the change counts as 0 and the sign is '='.
  const double change = price > 0 && prev > 0 ? (double)(price - prev) / unit : 0;
  const char sign = change < 0 ? '-' : change == 0 ? '=' : '+';
  const short type = stock.m_stockCode.m_marketType;
  const int category = MarketCategory(type);
  char buf[128];

  const double shown = price / unit;
  if (category == MarketCategory((short)kMarketForex)) {
    const long whole = (long)std::fabs(shown);
    // Forex prices keep about five significant digits: 7.1234 gets four decimals, 151.25 two, and
    // from 10000 on there are none.
    const int decimals = whole >= 10000 ? 0 : whole >= 1000 ? 1 : whole >= 100 ? 2 : whole >= 10 ? 3 : 4;
    char format[16];
    snprintf(format, sizeof format, "+%%.%dlf ", decimals);
    snprintf(buf, sizeof buf, format, shown);
  } else {
    snprintf(buf, sizeof buf, "+%.2lf ", shown);
  }
  buf[0] = sign;
  t.price = buf;

  // The absolute value is printed because the sign is put in separately; a negative number would
  // bring a second minus.
  snprintf(buf, sizeof buf, "+%.2lf", std::fabs(change));
  buf[0] = sign;
  t.change = buf;

  const double amount = AmountOf(values);
  if (category == kMarketStock || category == kMarketHongKong || category == kMarketForeign) {
    // An index amount is shown in 亿 whatever its size and without the label: 250,000,000,000
    // becomes " 2500亿". For the others the limits are strict, so exactly 100,000,000 still shows
    // as 10000万.
    const bool index = category == kMarketStock && (type & 0x0F00) != 0 && ((type & 15) == 0 || (type & 15) == 14);
    // Amounts are in yuan: 亿 is 100,000,000 of them.
    if (index)
      snprintf(buf, sizeof buf, " %.0lf亿", amount / 100000000.0);
    else if (amount > 100000000.0)
      snprintf(buf, sizeof buf, " 额：%.0lf亿", amount / 100000000.0);
    else if (amount > 10000.0)
      snprintf(buf, sizeof buf, " 额：%.0lf万", amount / 10000.0);
    else
      snprintf(buf, sizeof buf, " 额：%.0lf", amount);
    t.amount = buf;
  } else {
    t.amount = " ";
  }

  if (category == kMarketForeign) {
    snprintf(buf, sizeof buf, "+量：%.0lf ", (double)VolumeOf(values));
    t.third = buf;
  } else {
    char pct[CPublicData::kLongToStringMax + 1] = {};
    // Without a price or a previous close there is no change to show.
    if (prev != 0 && price > 0)
      CPublicData::LongToString((double)(price - prev) * 100.0, 0.0, (double)prev, 2, pct, 4);
    else
      CPublicData::LongToString(0.0, 0.0, 0.0, 2, pct, 4);
    t.third = pct;
    // SetAt needs an existing character, hence the test for an empty text.
    if (!t.third.IsEmpty()) t.third.SetAt(0, sign);
  }
  return t;
}

// ---- breadth -----------------------------------------------------------------------------------
int TrendDirection(int c1, int c2, int c3, int p2, int p3) {
  // Equal counters 1 and 2 fall through to the second rule. With 10, 20 and 5 against an earlier
  // third counter of 4, the result is 5.
  if (c1 < c2) return c3 > p3 ? 5 : c3 < p3 ? 4 : 6;
  return c2 > p2 ? 1 : c2 < p2 ? 2 : 3;
}

// The product is formed in 64 bits so that it cannot overflow, and the division drops the
// fraction: 50 x 333 / 1000 gives 16.
int ScaleToWidth(int total, int part, int width) { return total == 0 ? 0 : (int)((long long)width * part / total); }

// A code outside 1 to 6 gets the first arrow, so the offset stays inside the strip.
int TrendArrowOffset(int code) { return code >= 1 && code <= 6 ? (code - 1) * 6 : 0; }

bool ApplyBreadth(BreadthState& a, BreadthState& b, const WORD newA[6], const WORD newB[6]) {
  // Only counters 1 to 3 decide; new rising, falling or total numbers alone do not count as a
  // change.
  auto same = [](const BreadthState& s, const WORD* n) { return s.c1 == n[2] && s.c2 == n[3] && s.c3 == n[4]; };
  if (same(a, newA) && same(b, newB)) return false;
  // A change in either exchange updates both, so the two histories move on together and their
  // columns stay in step.
  for (auto [s, n] : {std::pair<BreadthState*, const WORD*>{&a, newA}, {&b, newB}}) {
    // The old counters must be saved before the new ones overwrite them, or the trend would
    // compare each value with itself.
    s->prev2 = s->c2;
    s->prev3 = s->c3;
    s->rising = n[0];
    s->falling = n[1];
    s->c1 = n[2];
    s->c2 = n[3];
    s->c3 = n[4];
    s->total = n[5];
    // Drops the oldest of the eight codes and frees the last place for the new one; source and
    // target overlap, hence memmove.
    memmove(s->trend, s->trend + 1, sizeof s->trend - sizeof s->trend[0]);
    s->trend[7] = (WORD)TrendDirection(s->c1, s->c2, s->c3, s->prev2, s->prev3);
  }
  return true;
}
