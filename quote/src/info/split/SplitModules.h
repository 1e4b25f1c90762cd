// The analysis modules of the analysis units: the program-wide module map, the insert-content
// menu "插入内容" built from it, the unit context menu (menu 26042 with the insert-content
// menu appended) and the copies other views insert into their own menus. Built once by the
// first page frame whose view is a split view, freed at program exit.
#pragma once

#include <afxtempl.h>

#include "info/split/ZetSplitModule.h"

class CZetMenu;
struct OutMenuInfo;

using SplitModuleMap = CMap<int, int, ZetSplitModule*, ZetSplitModule*>;

extern SplitModuleMap g_splitModules;
extern CZetMenu* g_insertContentMenu;
extern CZetMenu* g_unitMenu;

// The first command of the quote-table modules, the shared right-panel ids and the range the
// page frame hands to the page view.
constexpr int kFirstQuoteTableModule = 40591;
constexpr int kFirstUnitModule = 40531;
constexpr int kLastUnitModule = 40611;
// The unit context menu and the images of its items.
constexpr UINT kUnitMenuId = 26042;
constexpr UINT kUnitMenuImages = 26151;

// Nothing once the insert-content menu exists.
void BuildSplitModuleTable();
ZetSplitModule* FindSplitModule(int nCommandId);
// The content module a page of that class and description was made from: the one of the
// same class and page type, of the same options when there is one; null when none.
ZetSplitModule* FindSplitModuleForPage(const CRuntimeClass* pClass, const PageViewInfo& page);
// A new popup holding a copy of every entry of the insert-content menu (null before the
// table is built); the caller's menu owns its handle once inserted. Only the latest copy is
// kept by the program.
CZetMenu* BuildSplitUnitPopupMenu();
// One record per entry of the menu (its submenus' after their popup entry, numbered by the
// popup's position + 1; skip leaves out a disabled command of this level); 0 without a menu.
int FlattenMenu(CArray<OutMenuInfo*, OutMenuInfo*>& records, int& nCount, CMenu* pMenu, short nLevel, int bSkip);
// The unit menu, the menus and the module records deleted; the next build starts afresh.
void FreeSplitViewGlobals();
