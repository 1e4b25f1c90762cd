// The module map of the analysis units and the menus built from it.
#include "info/split/SplitModules.h"

#include <MenucaseManager.h>
#include <ZetMenu.h>

#include <cstring>
#include <vector>

#include "frame/services/ReportMarketInfo.h"
#include "info/index/ViewInfoIndex.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/cutpage/DetailPageType.h"
#include "pages/right/RightTabTitle.h"
#include "pages/right/ViewRight.h"
#include "pages/views/ViewDetail.h"
#include "pages/views/ViewInfo.h"
#include "pages/views/ViewQuote.h"
#include "pages/views/ViewReport.h"

// Builds a table of page modules keyed by command id, and the menus that offer them.
// BuildSplitModuleTable fills both in one pass: each record holds a copy of a page description and
// its command entry refers to it by id alone, so FindSplitModule leads from a chosen command back
// to the record. FindSplitModuleForPage goes the other way, from a page to its module. The map
// owns the records, while the menu handles nest inside one another, which fixes the order in which
// FreeSplitViewGlobals lets them go.
SplitModuleMap g_splitModules;
CZetMenu* g_insertContentMenu = nullptr;
CZetMenu* g_unitMenu = nullptr;

namespace {

// A menu column holds 15 entries.
constexpr int kColumnEntries = 15;
// The detail-page kinds of the trade details and the price table.
constexpr int kTradeDetails = 112, kPriceTable = 113;

// The group submenus, alive as long as the insert-content menu that holds them.
std::vector<CZetMenu*>& GroupMenus() {
  static std::vector<CZetMenu*> menus;
  return menus;
}
CZetMenu* g_latestUnitPopup = nullptr;

void SetCode(PageViewInfo& pvi, const char* code) {
  std::memset(pvi.m_szCode, 0, sizeof pvi.m_szCode);
  std::memcpy(pvi.m_szCode, code, strnlen(code, sizeof pvi.m_szCode));
}

// A record replacing any earlier one of its id (the shared right-panel ids).
void Put(ZetSplitModule* record) {
  // The map owns its records, so the replaced one is deleted here, and pointers to it that
  // FindSplitModule gave out are dead.
  ZetSplitModule* old = nullptr;
  if (g_splitModules.Lookup(record->m_nCommandId, old) && old != record) delete old;
  g_splitModules.SetAt(record->m_nCommandId, record);
}

// FreeSplitViewGlobals detaches each menu listed here, counting on its handle having been put into
// the insert-content menu; a caller has to see to that.
CZetMenu* NewGroupMenu() {
  auto* menu = new CZetMenu;
  menu->CreatePopupMenu();
  GroupMenus().push_back(menu);
  return menu;
}

struct RightEntry {
  int id;    // 0: the id the stock group gave the kind
  UINT kind;
};
struct RightGroup {
  int moduleId;
  const char* title;
  const char* code;
  std::vector<RightEntry> entries;
};

// The command id the stock group gave each shared right-panel kind.
int SharedIdOf(UINT kind) {
  // These pairs have to match the stock group's ids: {0, 40002} in another group becomes 40543. A
  // kind without a case yields 0, so a new shared kind needs one.
  switch (kind) {
    case 40010: return 40542;
    case 40002: return 40543;
    case 40003: return 40544;
    default: return 0;
  }
}

const std::vector<RightGroup>& RightGroups() {
  static const std::vector<RightGroup> groups = {
      {40553, "股票信息", "000001",
       {{40541, 40000}, {40542, 40010}, {40543, 40002}, {40544, 40003}, {40545, 40004}, {40546, 40030},
        {40547, 40031}, {40548, 40032}, {40549, 40008}, {40550, 40034}, {40551, 40039}, {40552, 40040}}},
      {40563, "港股信息", "0001",
       {{40554, 40012}, {0, 40010}, {0, 40002}, {0, 40003}, {40555, 40013}, {40556, 40014}, {40557, 40015},
        {40558, 40016}, {40559, 40017}, {40560, 40018}, {40561, 40019}, {40562, 40020}}},
      {40569, "股证信息", "9001", {{40566, 40021}, {0, 40010}, {0, 40002}, {0, 40003}, {40567, 40022}, {40568, 40023}}},
      {40576, "期货信息", "9001",
       {{40572, 40026}, {40573, 40025}, {0, 40002}, {0, 40003}, {40574, 40024}, {40575, 40028}}},
      {40580, "外汇信息", "9001", {{40579, 40027}, {0, 40010}, {0, 40003}}},
  };
  return groups;
}

void CopyMenu(CMenu* from, CMenu* to) {
  const int count = from->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    CString text;
    if (auto* zet = dynamic_cast<CZetMenu*>(from))
      zet->GetMenuText((UINT)i, text, MF_BYPOSITION);
    else
      from->GetMenuString((UINT)i, text, MF_BYPOSITION);
    const UINT state = from->GetMenuState((UINT)i, MF_BYPOSITION);
    // For a popup, GetMenuState returns the number of its items in the high byte, which must not
    // reach AppendMenu as flags.
    const UINT keep = state & (MF_MENUBREAK | MF_GRAYED | MF_DISABLED | MF_CHECKED);
    // Popups are sorted out first: an item count of 8 to 15 in the high byte sets the same bit as
    // MF_SEPARATOR (0x800).
    if (CMenu* sub = from->GetSubMenu(i)) {
      CMenu copy;
      copy.CreatePopupMenu();
      CopyMenu(sub, &copy);
      // Detach passes the handle to the parent menu; otherwise the local object's destructor would
      // destroy the submenu just inserted.
      to->AppendMenu(MF_POPUP | MF_STRING | keep, (UINT_PTR)copy.Detach(), text);
    } else if (from->GetMenuItemID(i) == 0 && (state & MF_SEPARATOR)) {
      to->AppendMenu(MF_SEPARATOR);
    } else {
      to->AppendMenu(MF_STRING | keep, from->GetMenuItemID(i), text);
    }
  }
}

}  // namespace

void AppendModuleEntry(CMenu* pMenu, UINT nId, const char* title, CMenu* pSubMenu) {
  if (!pMenu || !pMenu->GetSafeHmenu()) return;
  const int count = pMenu->GetMenuItemCount();
  // The count before appending decides the break: with 15 entries present the 16th starts a
  // column, with 30 the 31st; the first entry of an empty menu does not.
  UINT flags = MF_STRING | (count > 0 && count % kColumnEntries == 0 ? MF_MENUBREAK : 0);
  if (pSubMenu)
    pMenu->AppendMenu(flags | MF_POPUP, (UINT_PTR)pSubMenu->GetSafeHmenu(), title);
  else
    pMenu->AppendMenu(flags, nId, title);
}

ZetSplitModule::ZetSplitModule(int nCommandId, const char* title, const PageViewInfo& info, CRuntimeClass* pViewClass,
                               CMenu* pMenu, CMenu* pSubMenu, uint16_t wFlag)
    : m_wFlag(wFlag), m_nCommandId(nCommandId), m_strTitle(title), m_pageInfo(info), m_pViewClass(pViewClass) {
  if (pMenu) AppendModuleEntry(pMenu, (UINT)nCommandId, title, pSubMenu);
}

void BuildSplitModuleTable() {
  // The insert-content menu doubles as the mark that the table exists; once FreeSplitViewGlobals
  // has set it to null, a call builds again.
  if (g_insertContentMenu) return;
  g_insertContentMenu = new CZetMenu;
  g_insertContentMenu->CreatePopupMenu();
  g_unitMenu = new CZetMenu;
  if (g_ResManager.LoadMenuFromRes(g_unitMenu, kUnitMenuId) || g_unitMenu->LoadMenu(kUnitMenuId)) {
    if (CMenu* popup = g_unitMenu->GetSubMenu(0)) {
      g_unitMenu->LoadToolbar(kUnitMenuImages);
      // The popup goes in while still empty; its handle is shared, so entries appended further
      // down appear here too. If the unit menu does not load, the insert-content menu stays on its
      // own.
      popup->AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)g_insertContentMenu->GetSafeHmenu(), "插入内容");
    }
  }

  // One description serves all modules: each record copies it, and a field that a step does not
  // set keeps its earlier value. Moving a step can therefore change the modules after it.
  PageViewInfo pvi{};
  SetCode(pvi, "000001");
  // The quote tables of the five markets.
  CZetMenu* quotes = NewGroupMenu();
  kr::quote::GetReportMarketInfo(&pvi, 1);
  static const struct {
    const char* title;
    short market;
  } kMarkets[] = {{"沪深报价", 0x1101}, {"港股报价", 0x210B}, {"期货报价", 0x4201}, {"外盘报价", 0x5100},
                  {"外汇报价", (short)0x8100}};
  int counter = kFirstQuoteTableModule;
  // The tables take 40591 to 40595 in this order, just below 40596, the module of their popup, and
  // differ only in id, title and market.
  for (const auto& m : kMarkets) {
    pvi.m_nMarket = m.market;
    AppendModuleEntry(quotes, (UINT)counter, m.title, nullptr);
    Put(new ZetSplitModule(counter, m.title, pvi, RUNTIME_CLASS(CViewReport)));
    ++counter;
  }
  SetCode(pvi, "000001");
  Put(new ZetSplitModule(40596, "行情报价表", pvi, RUNTIME_CLASS(CViewReport), g_insertContentMenu, quotes));

  auto page = [&](int type, int options, short market, const char* code) {
    pvi.m_nPageType = type;
    pvi.m_nOptions = options;
    pvi.m_nMarket = market;
    SetCode(pvi, code);
  };
  auto add = [&](int id, const char* title, CRuntimeClass* cls, bool inMenu) {
    Put(new ZetSplitModule(id, title, pvi, cls, inMenu ? g_insertContentMenu : nullptr));
  };
  kr::quote::GetReportMarketInfo(&pvi, 1);
  add(40531, "行情报价表", RUNTIME_CLASS(CViewReport), false);
  kr::quote::GetReportMarketInfo(&pvi, 61);
  add(40532, "排名报价表", RUNTIME_CLASS(CViewReport), false);
  // The charts keep the market and code the reports left: the choice puts the current stock.
  pvi.m_nPageType = 96, pvi.m_nOptions = 48;
  add(40533, "走势图", RUNTIME_CLASS(CViewQuote), true);
  pvi.m_nPageType = 115, pvi.m_nOptions = 48;
  add(40534, "多日分时图", RUNTIME_CLASS(CViewQuote), true);
  pvi.m_nPageType = 105, pvi.m_nOptions = 6;
  add(40536, "日线图", RUNTIME_CLASS(CViewQuote), true);
  page(17, 0, 0x1101, "1A0001");
  add(40537, "大盘分析", RUNTIME_CLASS(CViewQuote), true);
  page(163, 0, 0, "000001");
  add(40538, "资讯索引", RUNTIME_CLASS(CViewInfoIndex), false);
  page(80, 96, 0, "000001");
  add(40539, "个股资料", RUNTIME_CLASS(CViewInfo), true);
  page(0, 0, 0x1101, "000001");
  kr::quote::MapDetailPageType(&pvi, kTradeDetails);
  add(40584, "成交明细表", RUNTIME_CLASS(CViewDetail), true);
  page(0, 0, 0x1101, "000001");
  kr::quote::MapDetailPageType(&pvi, kPriceTable);
  add(40585, "分价表", RUNTIME_CLASS(CViewDetail), false);
  page(80, 28490, 0x1101, "");
  add(40586, "浏览器", RUNTIME_CLASS(CViewInfo), true);

  // The right-panel groups; the market word stays the detail modules' 0x1101.
  for (const RightGroup& g : RightGroups()) {
    CZetMenu* sub = NewGroupMenu();
    for (const RightEntry& e : g.entries) {
      // The ids 40542 to 40544 occur in several submenus. Put replaces their record each time with
      // one for the same kind, and the menu entries stay valid because they hold only the id.
      const int id = e.id ? e.id : SharedIdOf(e.kind);
      const CString title = GetRightTabTitle(e.kind, 1);
      AppendModuleEntry(sub, (UINT)id, title, nullptr);
      page(0, (int)e.kind, 0x1101, "000001");
      Put(new ZetSplitModule(id, title, pvi, RUNTIME_CLASS(CViewRight)));
    }
    page(0, 0, 0x1101, g.code);
    Put(new ZetSplitModule(g.moduleId, g.title, pvi, RUNTIME_CLASS(CViewRight), g_insertContentMenu, sub));
  }
}

ZetSplitModule* FindSplitModule(int nCommandId) {
  ZetSplitModule* record = nullptr;
  return g_splitModules.Lookup(nCommandId, record) ? record : nullptr;
}

ZetSplitModule* FindSplitModuleForPage(const CRuntimeClass* pClass, const PageViewInfo& page) {
  // Market and code play no part in the match. A CViewRight page of type 0 with options 40013
  // finds 40555 exactly; with options that no record has, such as 5, it falls back to 40541, the
  // lowest id of that class and type.
  ZetSplitModule* sameType = nullptr;
  for (POSITION pos = g_splitModules.GetStartPosition(); pos;) {
    int id = 0;
    ZetSplitModule* record = nullptr;
    g_splitModules.GetNextAssoc(pos, id, record);
    if (!record || record->m_pViewClass != pClass || record->m_pageInfo.m_nPageType != page.m_nPageType) continue;
    if (record->m_pageInfo.m_nOptions == page.m_nOptions) return record;
    // The map's order is no order: of several, the lowest command id.
    if (!sameType || record->m_nCommandId < sameType->m_nCommandId) sameType = record;
  }
  return sameType;
}

CZetMenu* BuildSplitUnitPopupMenu() {
  if (!g_insertContentMenu || !g_insertContentMenu->GetSafeHmenu()) return nullptr;
  auto* copy = new CZetMenu;
  copy->CreatePopupMenu();
  CopyMenu(g_insertContentMenu, copy);
  // The earlier copy's handle belongs to the menu it was inserted into.
  if (g_latestUnitPopup) {
    // Without Detach, the delete would destroy a menu still in use elsewhere. The object returned
    // by the previous call is gone after this, so callers must not keep that pointer.
    g_latestUnitPopup->Detach();
    delete g_latestUnitPopup;
  }
  g_latestUnitPopup = copy;
  return copy;
}

int FlattenMenu(CArray<OutMenuInfo*, OutMenuInfo*>& records, int& nCount, CMenu* pMenu, short nLevel, int bSkip) {
  return FlattenMenuItems(records, nCount, pMenu, nLevel, bSkip);
}

void FreeSplitViewGlobals() {
  // The unit menu holds the insert-content menu, which holds the group submenus: the handles
  // go with the unit menu, the objects let theirs go first.
  const bool held = g_unitMenu && g_unitMenu->GetSafeHmenu() && g_unitMenu->GetSubMenu(0) && g_insertContentMenu;
  if (g_insertContentMenu) {
    // The submenu handles are let go in either case, as the menu around them destroys them; this
    // has to happen before the first delete.
    for (CZetMenu* m : GroupMenus()) m->Detach();
    if (held) g_insertContentMenu->Detach();
  }
  for (CZetMenu* m : GroupMenus()) delete m;
  GroupMenus().clear();
  delete g_unitMenu;
  g_unitMenu = nullptr;
  delete g_insertContentMenu;
  g_insertContentMenu = nullptr;
  if (g_latestUnitPopup) {
    g_latestUnitPopup->Detach();
    delete g_latestUnitPopup;
    g_latestUnitPopup = nullptr;
  }
  for (POSITION pos = g_splitModules.GetStartPosition(); pos;) {
    int id = 0;
    ZetSplitModule* record = nullptr;
    // The position has moved on before the record is deleted, and the map stores only pointers, so
    // the walk is not disturbed.
    g_splitModules.GetNextAssoc(pos, id, record);
    if (record) {
      record->m_linkIds.RemoveAll();
      record->m_strTitle.Empty();
    }
    delete record;
  }
  g_splitModules.RemoveAll();
}
