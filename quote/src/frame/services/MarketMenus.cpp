// The caption menus and the popup helper.
#include "frame/services/MarketMenus.h"

#include <KqBourseInfo.h>
#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>

#include <controlbars/ExtPopupMenuWnd.h>

#include <cstring>

#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"

// The popup is deleted here only if it could not be filled or shown; once tracking has succeeded
// it must not be deleted here. The answer is 0 for a missing owner or menu and for both failures.
UINT TrackExtPopupMenu(CWnd* pOwner, CMenu* pMenu, int x, int y, UINT nFlags, int nPopup) {
  if (!pOwner || !pMenu || !pMenu->GetSafeHmenu()) return 0;
  auto* popup = new CExtPopupMenuWnd;
  if (!popup->UpdateFromMenu(pOwner->GetSafeHwnd(), pMenu, nPopup != 0, true)) {
    delete popup;
    return 0;
  }
  // Non-zero after a shown popup whose command went to the owner.
  UINT result = 1;
  if (!popup->TrackPopupMenu(nFlags, x, y, nullptr, nullptr, nullptr, &result)) {
    delete popup;
    return 0;
  }
  return result;
}

namespace kr::quote {

namespace {

// Indexed by the CaptionMenu value, so the enum and this size must grow together.
CMenu g_menus[4];

// A CMenu that still holds a handle cannot take a second one, so the old menu is destroyed first.
void Renew(CMenu& menu) {
  if (menu.GetSafeHmenu()) menu.DestroyMenu();
  menu.CreatePopupMenu();
}

// strnlen stops at the field's size, as a name that fills its field may have no closing zero.
CString Trimmed(const char* text, size_t size) {
  CString s(text, (int)strnlen(text, size));
  s.Trim();
  return s;
}

void FillRanking(CMenu& menu) {
  CPublicData* data = GetZetPublicData();
  if (!data) return;
  CStringArray keys;
  const CString profile = CKqFilePath::GetPath(4) + "Orchidra.ini";
  data->ReadConfigSectionEntry("排名菜单项目", keys, profile);
  CKqConfigBase config;
  // The numbers start at 4 and run on through both names of each record: 4 and 5 for the first, 6
  // and 7 for the second. An item with id 0 is left out and uses no number.
  int number = 4;
  bool any = false;
  for (int i = 0; i < keys.GetSize(); ++i) {
    RankMenuRecord r{};
    if (!config.ReadBinary("排名菜单项目", keys[i], &r, sizeof r, profile)) continue;
    any = true;
    // Records at positions 15, 30 and so on carry the menu break. i counts the keys, so an
    // unreadable record still takes a position.
    const UINT flags = (i != 0 && i % 15 == 0) ? MF_MENUBREAK : 0;
    const struct {
      unsigned id;
      const char (*name)[32];
    } items[] = {{r.firstId, &r.firstName}, {r.secondId, &r.secondName}};
    for (const auto& item : items) {
      if (!item.id) continue;
      CString text;
      text.Format("%d、%s", number++, (LPCSTR)RankItemName(*item.name));
      menu.AppendMenu(MF_STRING | flags, item.id, text);
    }
  }
  if (any) menu.AppendMenu(MF_SEPARATOR);
}

// Both exchanges must be known, and at least one must have types; otherwise, or when every type is
// filtered out, the menu holds the single entry with id 0.
void FillExchanges(CMenu& menu) {
  const BourseInfo* first = CStockManager::GetBourseInfo(0x1100);
  const BourseInfo* second = CStockManager::GetBourseInfo(0x1200);
  bool any = false;
  if (first && second && (first->m_typeCount > 0 || second->m_typeCount > 0)) {
    const BourseInfo* both[] = {first, second};
    for (int e = 0; e < 2; ++e) {
      bool added = false;
      for (int i = 0; i < both[e]->m_typeCount && i < kMaxStockTypes; ++i) {
        const StockType& t = both[e]->m_types[i];
        const CString text = Trimmed(both[e]->m_typeNames[i], sizeof both[e]->m_typeNames[i]);
        const unsigned short code = (unsigned short)t.m_typeCode;
        // Left out are types with no name or no stocks counted, the skipped markets and, for the
        // first exchange only, codes with bit 0x40.
        if (text.IsEmpty() || t.m_total < 1 || IsSkippedStockMarket(code) || (e == 0 && (code & 0x40))) continue;
        menu.AppendMenu(MF_STRING,
                        CPublicData::GetIdByStockType((short)MarketCodeWithoutKind(code), (short)MarketKindOf(code), 0) + 501,
                        text);
        added = any = true;
      }
      if (e == 0 && added) menu.AppendMenu(MF_SEPARATOR);
    }
  }
  if (!any) menu.AppendMenu(MF_STRING, 0, "无");
}

void FillBlocks(CMenu& menu) {
  CPublicData* data = GetZetPublicData();
  if (!data) return;
  CStringArray names;
  data->GetBlockNames(241, &names, nullptr, "");
  // The id carries the position in the name list: the third block gets 27493. Whoever handles the
  // command must read the names in the same order.
  for (int i = 0; i < names.GetSize(); ++i) menu.AppendMenu(MF_STRING, 27491 + i, names[i]);
}

}  // namespace

CString RankItemName(const char (&name)[32]) { return CString(name, (int)strnlen(name, sizeof name)); }

CMenu& CaptionMenuOf(CaptionMenu which) { return g_menus[(int)which]; }

// Renewing all four first lets this run again without doubled entries. It also ends the old menu
// handles, so callers should ask CaptionMenuOf each time instead of keeping a handle.
int BuildCaptionMenus() {
  for (CMenu& m : g_menus) Renew(m);
  BuildStockPopupMenu(&CaptionMenuOf(CaptionMenu::StockMarkets), 0x1000, FALSE, TRUE, FALSE);
  FillRanking(CaptionMenuOf(CaptionMenu::Ranking));
  FillExchanges(CaptionMenuOf(CaptionMenu::ExchangeMarkets));
  FillBlocks(CaptionMenuOf(CaptionMenu::Blocks));
  return 1;
}

}  // namespace kr::quote

// ---- market look-ups of the caption's buttons

int ResolveMarketType(int nMarketType) {
  // Only -1 asks for the active page's market; other values, 0 included, pass through unchanged.
  // For -1 the answer is 0 without a page frame or a stock, and 0x1000 for a frame without a cut
  // page view.
  if (nMarketType != -1) return nMarketType;
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  if (!frame) return 0;
  CViewCutPage* view = frame->GetActiveCutPageView();
  if (!view) return 0x1000;
  StockUserInfo* stock = view->GetStock();
  if (!stock) return 0;
  // The cast keeps the class positive in the int result, even with its top bit set.
  return (unsigned short)MarketClassOf((unsigned short)stock->m_stockCode.m_marketType);
}

// Asks the markets of the type's class in turn, and the first positive index wins. 0 means that
// none of them knows the type.
UINT FindMarketIndex(unsigned short nMarketType) {
  CArray<CKqBourseInfo*, CKqBourseInfo*> markets;
  CKqBourseInfo::GetMarketArray(MarketClassOf(nMarketType), markets);
  for (INT_PTR i = 0; i < markets.GetSize(); ++i) {
    const int id = CKqBourseInfo::GetIndexByMarket(markets[i], (short)nMarketType);
    if (id > 0) return (UINT)id;
  }
  return 0;
}
