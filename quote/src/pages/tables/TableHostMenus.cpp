// The table host's menus: rankings, markets and blocks, child tabs.
#include "pages/tables/TableHostMenus.h"

#include <algorithm>
#include <cstring>

#include "KqBourseInfo.h"
#include "StockManager.h"
#include "ZetMenu.h"
#include "frame/KqChildFrame.h"
#include "frame/services/MarketMenus.h"
#include "frame/services/ShellServices.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TabItemData.h"
#include "pages/tables/TableBaseWnd.h"
#include "tables/quote/KqGridTable.h"

namespace {

// Fills and tracks the table host's popups, building them afresh from the ranking profile, the
// market list given or a tab's children. BuildRankingMenu reads the sort state of the active
// page's grid and picks one of three fills; ShowMarketMenu hands an empty popup to FillMarketMenu
// and frees the block submenus after tracking. Ranking items use the configured command ids as
// their menu ids, so a column reaches its command only through the profile. Insert mode differs
// from the rest: it edits the caller's submenu and tracks nothing.
struct DefaultRanking {
  const char* caption;
  int column;
};
// The order here is the menu order. These captions are the ones shown, while the command ids come
// from the profile entry of the same column.
constexpr DefaultRanking kDefaultRankings[] = {
    {"涨幅排名", 10057},         {"成交价震幅排名", 10070},       {"成交量排名", 10051},
    {"成交量变化(量比)排名", 10060}, {"资金流向排名", 10067}, {"买卖量差(委比)排名", 10071},
};
constexpr int kColumnBreak = 15;
constexpr int kBarBreak = 20;
constexpr UINT kProfUisPopup = 0x801;

CString NumberedCaption(int n, const CString& caption) {
  CString text;
  text.Format("%i、%s", n, (LPCSTR)caption);
  return text;
}

CViewCutPage* ActivePage(CWnd* pFrame) {
  // A null frame ends here too: dynamic_cast of a null pointer gives null, as it does for a frame
  // of another class.
  auto* frame = dynamic_cast<CKqChildFrame*>(pFrame);
  return frame ? frame->GetActiveCutPageView() : nullptr;
}

}  // namespace

CurrentRanking GetCurrentRanking(CWnd* pFrame) {
  CurrentRanking current;
  CViewCutPage* page = ActivePage(pFrame);
  CTableBaseWnd* window = page ? page->GetTable() : nullptr;
  CKqGridTable* grid = window ? window->GetTable() : nullptr;
  // A break anywhere between frame and grid leaves column -1, which equals none of the default
  // columns, so no default ranking is checked.
  if (grid == nullptr) return current;
  current.nColumnID = grid->GetSortColumnID();
  current.bAscending = grid->GetSortAscending();
  return current;
}

int FindRankingCommand(int nColumnID, CStringArray& keys, const CString& profile) {
  kr::quote::ReadRankingKeys(keys, profile);
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    RankingMenuEntry e;
    // The first readable entry of the column decides: if both its commands are 0 the result is -1,
    // even when a later entry of that column has one.
    if (!kr::quote::ReadRankingEntry(keys[i], profile, e) || e.nColumnID != nColumnID) continue;
    if (e.nFirstCommand != 0) return e.nFirstCommand;
    return e.nSecondCommand != 0 ? e.nSecondCommand : -1;
  }
  return -1;
}

void FillDefaultRankings(CMenu& menu, const CString& profile, const CurrentRanking& current) {
  CStringArray keys;
  for (const DefaultRanking& d : kDefaultRankings) {
    const int command = FindRankingCommand(d.column, keys, profile);
    // A column without a command is left out, so the menu can stay empty. The check mark below
    // ignores the sort direction, since a column has a single item here.
    if (command == -1) continue;
    menu.AppendMenu(MF_STRING | (current.nColumnID == d.column ? MF_CHECKED : 0), (UINT)command, d.caption);
  }
}

void FillRankingPopup(CMenu& menu, const std::vector<RankingMenuEntry>& entries, const CurrentRanking& current) {
  int n = 1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const RankingMenuEntry& e = entries[i];
    const bool same = current.nColumnID == e.nColumnID;
    // The first command goes with descending order and the second with ascending, so at most one
    // of an entry's two items is checked.
    if (e.nFirstCommand != 0) {
      UINT flags = MF_STRING | (same && !current.bAscending ? MF_CHECKED : 0);
      // The break goes by entry index, not by item: entries 20 and 40 open a new column with a
      // bar. The number n counts items, so an entry with both commands uses up two numbers.
      if (i > 0 && i % kBarBreak == 0) flags |= MF_MENUBARBREAK;
      menu.AppendMenu(flags, (UINT)e.nFirstCommand, NumberedCaption(n++, e.FirstCaption()));
    }
    if (e.nSecondCommand != 0) {
      UINT flags = MF_STRING | (same && current.bAscending ? MF_CHECKED : 0);
      if (i > 0 && i % kColumnBreak == 0) flags |= MF_MENUBREAK;
      menu.AppendMenu(flags, (UINT)e.nSecondCommand, NumberedCaption(n++, e.SecondCaption()));
    }
  }
}

void InsertRankingItems(RankingMenuContext& context, const std::vector<RankingMenuEntry>& entries) {
  CMenu* sub = context.pSubMenu;
  // The items of the fill before: the entries' own commands, whichever of them were shown.
  for (const RankingMenuEntry& e : entries)
    for (int32_t command : {e.nFirstCommand, e.nSecondCommand})
      if (command != 0) sub->DeleteMenu((UINT)command, MF_BYCOMMAND);
  int n = 1;
  auto insert = [&](size_t i, int command, const CString& caption) {
    UINT flags = MF_BYPOSITION | MF_STRING;
    if (i > 0 && i % kColumnBreak == 0) flags |= MF_MENUBREAK;
    // The position advances with each item and so keeps the entries' order: starting at 2, three
    // items land at 2, 3 and 4, and the separator goes in at 5, where nInsertPos stays.
    sub->InsertMenu(context.nInsertPos++, flags, (UINT)command, NumberedCaption(n++, caption));
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].nFirstCommand != 0) insert(i, entries[i].nFirstCommand, entries[i].FirstCaption());
    if (entries[i].nSecondCommand != 0) insert(i, entries[i].nSecondCommand, entries[i].SecondCaption());
  }
  if (!entries.empty()) sub->InsertMenu(context.nInsertPos, MF_BYPOSITION | MF_SEPARATOR);
  context.nItemCount = sub->GetMenuItemCount();
}

int BuildRankingMenu(int x, int y, CWnd* pFrame, RankingMenuContext* pContext, int bDefaults) {
  const CString profile = kr::quote::RankingProfilePath();
  const CurrentRanking current = GetCurrentRanking(pFrame);
  // Tested before the context, so with bDefaults 1 a context passed along is left untouched.
  if (bDefaults == 1) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return 1;
    FillDefaultRankings(menu, profile, current);
    if (menu.GetMenuItemCount() > 0 && pFrame) menu.TrackPopupMenu(TPM_RIGHTBUTTON, x, y, pFrame);
    return 1;
  }
  if (pContext) {
    if (pContext->pSubMenu == nullptr) return 0;
    InsertRankingItems(*pContext, kr::quote::ReadRankingEntries(profile));
    return 1;
  }
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 1;
  FillRankingPopup(menu, kr::quote::ReadRankingEntries(profile), current);
  if (menu.GetMenuItemCount() > 0) TrackExtPopupMenu(pFrame, &menu, x, y, kProfUisPopup, 0);
  return 1;
}

// ---- markets and blocks ------------------------------------------------------------------

int AppendMarketTypeItems(CMenu* pMenu, short nMarketType, short nChecked, const std::vector<short>* pExclusions) {
  return AppendMarketClassItems(pMenu, nMarketType, nChecked, pExclusions) > 0 ? 1 : 0;
}

void FillMarketMenu(CMenu& menu, int nBlockKind, CWnd* pFrame, const std::vector<short>* pMarkets,
                    const std::vector<short>* pExclusions, const CString& strBlockTitle,
                    CArray<CMenu*, CMenu*>& subMenus) {
  CViewCutPage* page = ActivePage(pFrame);
  PageViewInfo info;
  if (page) info = *page->GetPageInfo();
  bool marketItems = false;
  if (pMarkets) {
    // Only the bits under 0x0F00 are compared: options 0x8100 pass the page's market on as the
    // checked one, 0x8200 pass -1.
    const short checked = (info.m_nOptions & 0x0F00) == 0x100 ? info.m_nMarket : (short)-1;
    bool separate = false;
    for (short market : *pMarkets) {
      if (separate) menu.AppendMenu(MF_SEPARATOR, 0, "无");
      // Taken after the separator, so count - 1 is its index: with 5 items and a separator, count
      // is 6 and position 5 is removed. The flag stays set, so the next market gets a separator of
      // its own.
      const int count = menu.GetMenuItemCount();
      if (AppendMarketTypeItems(&menu, market, checked, pExclusions)) {
        separate = marketItems = true;
      } else if (separate) {
        // A market without items is followed by no separator: take back the one before it.
        menu.DeleteMenu(count - 1, MF_BYPOSITION);
      }
    }
  }
  const char* title = nullptr;
  UINT firstCommand = 0;
  // Must live until CreateBlockMenu has run, because title may point into this string's buffer.
  CString systemTitle = strBlockTitle.IsEmpty() ? CString("查看系统板块") : strBlockTitle;
  if (nBlockKind == kMarketMenuOwnBlocks) {
    title = "自定义板块";
    firstCommand = 26252;
  } else if (nBlockKind == kMarketMenuSystemBlocks) {
    title = systemTitle;
    firstCommand = 26280;
  }
  // Any other block kind ends here with the market items alone.
  if (title == nullptr) return;
  CString current;
  // Unlike the market test above, this compares the whole option value, so one extra bit leaves
  // the block name empty and null is passed on.
  if (info.m_nOptions == 0x8200 || info.m_nOptions == 0x8300) current = info.GetBlockName();
  if (marketItems) menu.AppendMenu(MF_SEPARATOR | MF_MENUBREAK, 0, "无");
  CViewCutPage::CreateBlockMenu(nullptr, &menu, firstCommand, &subMenus, 0xF1, current.IsEmpty() ? nullptr : (LPCSTR)current,
                                1, title);
  if (menu.GetMenuItemCount() > 1) menu.DeleteMenu(0, MF_BYPOSITION);
}

int ShowMarketMenu(int nBlockKind, int x, int y, CWnd* pFrame, const std::vector<short>* pMarkets,
                   const std::vector<short>* pExclusions, const CString& strBlockTitle) {
  CZetMenu menu;
  if (!menu.CreatePopupMenu()) return 1;
  CArray<CMenu*, CMenu*> subs;
  FillMarketMenu(menu, nBlockKind, pFrame, pMarkets, pExclusions, strBlockTitle, subs);
  if (menu.GetMenuItemCount() > 0) TrackExtPopupMenu(pFrame, &menu, x, y, kProfUisPopup, 0);
  // Deleted only after tracking has returned: CMenu's destructor destroys its menu handle, which
  // the open popup still needs.
  for (INT_PTR i = 0; i < subs.GetSize(); ++i) delete subs[i];
  return 1;
}

// ---- child tabs --------------------------------------------------------------------------

int TabItemData::ShowChildMenu(CPoint point) {
  if (m_Children.GetSize() == 0 || m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == nullptr) return 0;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  // Ids start at 1 because 0 is what tracking returns when nothing was chosen. An id of 2
  // therefore means m_Children[1].
  for (INT_PTR i = 0; i < m_Children.GetSize(); ++i)
    menu.InsertMenu((UINT)i, MF_BYPOSITION | MF_STRING, (UINT)(i + 1), m_Children[i]->m_strCaption);
  const UINT chosen = (UINT)menu.TrackPopupMenu(0x182, point.x, point.y, m_pOwner);
  if (chosen < 1 || chosen > (UINT)m_Children.GetSize()) return 0;
  return m_pOwner->SetPageInfo(&m_Children[chosen - 1]->m_Page, 0);
}
