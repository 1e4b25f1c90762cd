// The market and stock-type popups.
#include "frame/menus/StockPopupMenu.h"

#include <KqBourseInfo.h>
#include <PublicData.h>
#include <StockManager.h>
#include <ZetMenu.h>

namespace {

// Same dispatch as in MenuLists.cpp: AppendMenu is not virtual in CMenu, so CZetMenu's version has
// to be called through its own type.
BOOL Append(CMenu* menu, UINT flags, UINT id, LPCTSTR text) {
  if (auto* zet = dynamic_cast<CZetMenu*>(menu)) return zet->AppendMenu(flags, id, text, -1);
  return menu->AppendMenu(flags, id, text);
}

// The array reference keeps the field's size, so a name filling all 20 characters without a
// terminator is read correctly.
CString TypeName(const char (&name)[20]) {
  CString text(name, (int)strnlen(name, sizeof name));
  return text;
}

}  // namespace

int BuildStockPopupMenu(CMenu* pMenu, short marketClass, BOOL columnStart, BOOL separate, BOOL leadingSeparator) {
  if (!pMenu || !pMenu->GetSafeHmenu()) return 0;
  CArray<CKqBourseInfo*, CKqBourseInfo*> markets;
  CKqBourseInfo::GetMarketArray(marketClass, markets);
  // The "无" line is not counted: 0 tells the caller that the class supplied no entries.
  if (markets.GetSize() == 0) {
    Append(pMenu, MF_STRING, 0, "无");
    return 0;
  }
  int added = 0;
  if (leadingSeparator && !columnStart) {
    Append(pMenu, MF_SEPARATOR, 0, nullptr);
    ++added;
  }
  bool anyItem = false;
  for (INT_PTR m = 0; m < markets.GetSize(); ++m) {
    CKqBourseInfo* market = markets[m];
    int fromMarket = 0;
    // A null market ends the loop at once. Type i takes its command from the same place in
    // m_menuIds, so skipped types do not shift the ids.
    for (int i = 0; market && i < market->m_typeCount && i < kMaxStockTypes; ++i) {
      CString name = TypeName(market->m_types[i].m_typeName);
      name.Trim();
      if (name.IsEmpty() || market->m_types[i].m_total < 1) continue;
      UINT flags = MF_STRING;
      // anyItem spans the markets, so a single column break is set even when the first market adds
      // nothing.
      if (columnStart && !anyItem) flags |= MF_MENUBREAK | MF_MENUBARBREAK;
      Append(pMenu, flags, (UINT)market->m_menuIds[i], name);
      anyItem = true;
      ++fromMarket;
      ++added;
    }
    if (fromMarket && separate && m + 1 < markets.GetSize()) {
      Append(pMenu, MF_SEPARATOR, 0, nullptr);
      ++added;
    }
  }
  return added;
}

namespace kr::quote {

int StockTypeCommand(short type) {
  // Splits the code into its upper part and last hex digit: 0x2101 is looked up as 0x2100 and 1.
  return CPublicData::GetIdByStockType((short)(type & 0xFFF0), (short)(type & 0xF), 0);
}

int BuildStockTypeMenu(CMenu* pMenu) {
  if (!pMenu || !pMenu->GetSafeHmenu()) return 0;
  const BourseInfo* first = CStockManager::GetBourseInfo(0x2100);
  const BourseInfo* second = CStockManager::GetBourseInfo(0x2200);
  if (!first || !second) return 0;
  int added = 0;
  for (const BourseInfo* market : {first, second})
    for (int i = 0; i < market->m_typeCount && i < kMaxStockTypes; ++i) {
      CString name = TypeName(market->m_types[i].m_typeName);
      // Trimming the left side is enough to make a blank name empty; trailing blanks stay in the
      // item text.
      name.TrimLeft();
      if (name.IsEmpty() || market->m_types[i].m_total < 1) continue;
      Append(pMenu, MF_STRING, (UINT)(StockTypeCommand(market->m_types[i].m_typeCode) + 501), name);
      ++added;
    }
  return added;
}

}  // namespace kr::quote
