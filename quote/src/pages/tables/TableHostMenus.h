// The menus the report tab bars open for the table of the active page: the rankings, the
// markets with their instrument types and the blocks, and a grouped tab's child tabs. A
// chosen item goes as a command to the page frame given (the child-tab menu binds the tab
// window itself). The fill steps are apart from the tracking so that a menu can be read
// as data.
#pragma once

#include <afxwin.h>

#include <vector>

#include "tables/report/RankingEntries.h"

class CKqGridTable;

// Insert mode of the ranking menu: the caller's submenu, the first command id of the items
// of the last fill, where they go and how many items the submenu holds after.
struct RankingMenuContext {
  CMenu* pSubMenu = nullptr;
  UINT nFirstCommand = 0;
  int nInsertPos = 0;
  int nItemCount = 0;
};

// The ranking the table of the frame's active page shows: column -1 without one.
struct CurrentRanking {
  int nColumnID = -1;
  BOOL bAscending = FALSE;
};
CurrentRanking GetCurrentRanking(CWnd* pFrame);

// Defaults mode (bDefaults 1), insert mode (a context) or popup mode; 0 only for a context
// without a submenu.
int BuildRankingMenu(int x, int y, CWnd* pFrame, RankingMenuContext* pContext, int bDefaults);
// The first configured entry of the column: its first command, else its second; -1 when
// none or neither. `keys` gets the section's keys.
int FindRankingCommand(int nColumnID, CStringArray& keys, const CString& profile);

// The three fills, on entries in key order.
void FillDefaultRankings(CMenu& menu, const CString& profile, const CurrentRanking& current);
void FillRankingPopup(CMenu& menu, const std::vector<RankingMenuEntry>& entries, const CurrentRanking& current);
void InsertRankingItems(RankingMenuContext& context, const std::vector<RankingMenuEntry>& entries);

// Block kinds of the market menu.
inline constexpr int kMarketMenuOwnBlocks = 0x300;
inline constexpr int kMarketMenuSystemBlocks = 0x200;

// Market items of the markets listed, then the block part of the kind; tracked for the
// frame. 1.
int ShowMarketMenu(int nBlockKind, int x, int y, CWnd* pFrame, const std::vector<short>* pMarkets,
                   const std::vector<short>* pExclusions, const CString& strBlockTitle);
// The menu ShowMarketMenu tracks, for the page shown in the frame; the block submenus go
// into `subMenus`, which the caller frees.
void FillMarketMenu(CMenu& menu, int nBlockKind, CWnd* pFrame, const std::vector<short>* pMarkets,
                    const std::vector<short>* pExclusions, const CString& strBlockTitle,
                    CArray<CMenu*, CMenu*>& subMenus);
// One item per instrument type of the market, checked by the low byte of the type; 1 when
// any was appended.
int AppendMarketTypeItems(CMenu* pMenu, short nMarketType, short nChecked, const std::vector<short>* pExclusions);
