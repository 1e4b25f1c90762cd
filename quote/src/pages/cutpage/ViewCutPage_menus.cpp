// CViewCutPage: the context menus of the page's quote table and of its chart, the chart
// context menu by chart type, and that menu as a flat item list.
#include <KqBaseMainFrame.h>
#include <Log.h>
#include <MarketRecords.h>
#include <ZetMenu.h>

#include <algorithm>
#include <cstring>

#include "KqDrawObj.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "bars/title/SuperTitle.h"
#include "frame/KqChildFrame.h"
#include "frame/services/FrameServices.h"
#include "frame/services/ShellServices.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "tables/quote/KqGridTable.h"

namespace {

// Builds the right-click menus of a page, shows them, or hands one out as a flat list.
// BuildBlockMenu serves tables and BuildStockMenu charts: each loads a menu resource, edits it for
// the page and returns its first submenu, which belongs to the caller's CZetMenu. ShowBlockMenu
// and ShowStockMenu pass that popup to TrackContextMenu and then call DeletePopups on the
// collected block popups. The menu object must therefore outlive the tracking. GetContextMenuItems
// shows a chart's menu itself, but for other pages builds a list once and keeps it in the view.
constexpr UINT kGeneralMenu = 31906;
constexpr UINT kReportMenu = 24600;
constexpr UINT kFinanceReportMenu = 26030;
constexpr UINT kTrendMenu = 24300;
constexpr UINT kPanelMenu = 26007;
constexpr UINT kIndexMenu = 26036;
constexpr UINT kMultiRightMenu = 31911;
constexpr UINT kMenuImages = 26151;
constexpr UINT kBlockListsFirst = 26273;
constexpr int kBlockListsKind = 0xF3;
constexpr UINT kOwnBlockCmd = 30022;
constexpr UINT kBatchAddCmd = 30032;
constexpr UINT kCompanyInfoCmd = 30007;
constexpr UINT kTradeBar = 0x1007;
// Chart object styles: a page whose chart keeps no menu of its own; the multi-view style.
constexpr DWORD kObjectNoMenu = 0x800000;
constexpr DWORD kMultiViewStyle = 2;
// Items are found by caption as well as by id, so these texts must agree with those in the menu
// resources.
const char kAddToBlock[] = "加入到板块";
const char kOwnBlockCaption[] = "加入到自选板块\tIns";

// A null object gives false; BuildBlockMenu relies on this when the page has no grid.
bool IsClassNamed(const CObject* object, const char* name) {
  for (CRuntimeClass* c = object ? object->GetRuntimeClass() : nullptr; c; c = c->m_pBaseClass)
    if (std::strcmp(c->m_lpszClassName, name) == 0) return true;
  return false;
}

// A menu resource from the resource manager's library, else the resource chain.
bool LoadZetMenu(CZetMenu& menu, UINT nId) {
  // Refuses 0 and, through the signed cast, (UINT)-1, the value used here for "no menu".
  // GetContextMenuItems passes the chart's id in unchecked and depends on this.
  if ((int)nId <= 0) return false;
  if (g_ResManager.LoadMenuFromRes(&menu, nId)) return true;
  return menu.LoadMenu(nId) != FALSE;
}

// The new item lands directly before nBefore, so repeated calls with the same nBefore show their
// items in call order. The nBefore item must still be in the menu.
void InsertBefore(CMenu* pMenu, UINT nBefore, UINT nId, const char* text) {
  pMenu->InsertMenu(nBefore, MF_BYCOMMAND | MF_STRING, nId, text);
}

// The block submenu: the item captioned "加入到板块" that opens a submenu.
CMenu* BlockSubMenu(CMenu* pMenu) {
  // The result is a position, with a negative value for no match, so GetSubMenu can take it
  // directly.
  const int at = FindMenuItemByText(pMenu, kAddToBlock, 1, 0);
  return at >= 0 ? pMenu->GetSubMenu(at) : nullptr;
}

// The popup objects made for the block lists are collected in subMenus, and the caller must give
// that list to DeletePopups.
void FillBlockSubMenu(CMenu* pMenu, CViewCutPage::MenuList& subMenus) {
  if (CMenu* blocks = BlockSubMenu(pMenu))
    CViewCutPage::CreateBlockMenu(nullptr, blocks, kBlockListsFirst, &subMenus, kBlockListsKind, nullptr, 0, nullptr);
}

// The own-selection item reads "从自选板块删除" for a member of the default own block.
void MarkOwnBlockMember(CMenu* pMenu, StockUserInfo* pStock) {
  // Nothing is changed without an instrument or when the menu has no item with the own-block
  // caption.
  if (!pStock || FindMenuItemByText(pMenu, kOwnBlockCaption, 1, 0) < 0) return;
  CPublicData* settings = GetZetPublicData();
  if (!settings) return;
  CString block = settings->GetDefSelfBlock();
  if (block.IsEmpty()) block = "自选板块";
  // The command id stays the same; only the caption changes, so adding and deleting both arrive as
  // 30022.
  if (settings->ReadBlock(nullptr, block, 1, &pStock->m_stockCode))
    pMenu->ModifyMenu(kOwnBlockCmd, MF_BYCOMMAND | MF_STRING, kOwnBlockCmd, "从自选板块删除\tIns");
}

// The block popups' objects go; their menus stay in the menu they were put in, which
// destroys them with itself.
void DeletePopups(CViewCutPage::MenuList& subMenus) {
  for (INT_PTR i = 0; i < subMenus.GetSize(); ++i) {
    // CMenu's destructor destroys the handle it still holds, so deleting without Detach would
    // destroy a submenu that the parent menu still uses.
    subMenus[i]->Detach();
    delete subMenus[i];
  }
  subMenus.RemoveAll();
}

// The items a table of its class adds to the report menu: text and id, top to bottom.
struct TableItem {
  const char* text;
  UINT id;
};

}  // namespace

void CViewCutPage::TrackContextMenu(UINT nId, CPoint point, CMenu& popup) {
  CWnd* owner = GetActiveChildFrame();
  if (!owner) owner = this;
  // The view tracks and answers the choice; the owner is given it as a menu command once.
  const int chosen = CreatePopupMenu(nId, point, popup, owner, 0, 0);
  // The owner's window is tested again because messages run while a menu is open and may have
  // destroyed it.
  if (chosen > 0 && ::IsWindow(owner->GetSafeHwnd())) owner->SendMessage(WM_COMMAND, (WPARAM)chosen, 0);
}

// Returns null if no menu could be loaded; otherwise the popup is part of menu and valid only as
// long as menu is. Edits by position depend on those before them, so their order matters.
CMenu* CViewCutPage::BuildBlockMenu(UINT nMenu, CZetMenu& menu, MenuList& subMenus) {
  UINT chosen = kReportMenu;
  // Request 31906 is honoured only outside a splitter view; inside one the report menu 24600 is
  // loaded instead. The flag "general" below still follows the request, not the menu chosen here.
  if (nMenu == kGeneralMenu)
    chosen = IsSplitterView() ? kReportMenu : kGeneralMenu;
  else if (IsClassNamed(this, "CKqGraphicFinanceView"))
    chosen = kFinanceReportMenu;
  if (!LoadZetMenu(menu, (UINT)MenuIdForMarket((int)chosen, -1))) return nullptr;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return nullptr;
  menu.LoadToolbar(kMenuImages);
  FillBlockSubMenu(popup, subMenus);

  CKqGridCtrl* grid = IsTableValid() && m_pTableWnd ? m_pTableWnd->GetGrid() : nullptr;
  if (IsTableValid()) {
    // A grid of another class leaves table null and is treated like a table without stocks.
    auto* table = dynamic_cast<CKqGridTable*>(grid);
    CKqGridTable::StockList stocks;
    if (table) table->GetAllStocks(&stocks);
    if (!table || stocks.GetSize() == 0) {
      InsertBefore(popup, kBatchAddCmd, 30059, "从文件导入...");
      // Removed only after the insert, which needs this item as its anchor.
      popup->RemoveMenu(kBatchAddCmd, MF_BYCOMMAND);
    } else if ((GetPageInfo()->m_nOptions & 0xF00) == 0x300) {
      // A user block's table: its members can go and the block be written out.
      CString title = "自选板块";
      if (CKqChildFrame* frame = GetActiveChildFrame())
        if (auto* view = dynamic_cast<CKqView*>(frame->GetActivePageView())) title = view->GetTitle();
      // All three inserts use the same anchor, so they show as 30037, 30057, 30059 and then 30032.
      InsertBefore(popup, kBatchAddCmd, 30037, "从板块中删除");
      InsertBefore(popup, kBatchAddCmd, 30057, "导出" + title);
      InsertBefore(popup, kBatchAddCmd, 30059, "从文件导入...");
      popup->RemoveMenu(kOwnBlockCmd, MF_BYCOMMAND);
    }
  }
  if (IsClassNamed(this, "CViewDetail")) {
    const int at = FindMenuItemByText(popup, "批量加入板块", 0, 0);
    if (at >= 0) popup->RemoveMenu((UINT)at, MF_BYPOSITION);
  }

  // Items of the table's own class: with 31906 at the top, else at position 10.
  const bool general = nMenu == kGeneralMenu;
  std::vector<TableItem> items;  // top to bottom
  // These only note what to remove; the removals by position run after the class items have gone
  // in.
  int removeOnes = 0;
  bool removeTail = false, removeBatch = false, removeNine = false;
  if (IsClassNamed(grid, "CGridIntensityReport")) {
    items = general ? std::vector<TableItem>{{"时间股票设置", 29913}, {"设定强度参数", 29914}}
                    : std::vector<TableItem>{{"设定强度参数", 29914}, {"时间股票设置", 29913}};
  } else if (IsClassNamed(grid, "CGridPhaseReport")) {
    items = {{"更改参数设置", 29911}};
  } else if (IsClassNamed(grid, "CGridBlockReport")) {
    items = general ? std::vector<TableItem>{{"重新计算", 29865}, {"选择股票分类", 29914}}
                    : std::vector<TableItem>{{"选择股票分类", 29914}, {"重新计算", 29865}, {"打开领跌股票", 29929},
                                             {"打开领涨股票", 29928}};
    removeOnes = 7;
    removeTail = true;
    removeBatch = !general;
  } else if (IsClassNamed(grid, "CGridTechSortResult")) {
    items = {{"添加分析指标", 29912}, {"更改分析指标", 29914}, {"时间股票设置", 29913}};
  } else {
    removeNine = !general;
  }
  if (!general) {
    // The item just above the caption goes. Position 0 has nothing above it and a miss is
    // negative, so both leave the menu alone.
    const int field = FindMenuItemByText(popup, "设置显示字段...", 1, 0);
    if (field > 0) popup->RemoveMenu((UINT)field - 1, MF_BYPOSITION);
    popup->RemoveMenu(30026, MF_BYCOMMAND);
    // Position 9 is counted after the two removals above, so moving this line would take out a
    // different item.
    if (removeNine) popup->RemoveMenu(9, MF_BYPOSITION);
    // Each goes in at position 10, so the last one given ends on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      popup->InsertMenu(10, MF_BYPOSITION | MF_STRING, it->id, it->text);
  } else if (!items.empty()) {
    // The separator goes in first and each item then pushes it down: three items end at positions
    // 1 to 3 with the separator at 4.
    popup->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      popup->InsertMenu(1, MF_BYPOSITION | MF_STRING, it->id, it->text);
  }
  // The rest close up after each removal, so removing position 1 seven times takes out what stood
  // at 1 to 7.
  for (int i = 0; i < removeOnes; ++i) popup->RemoveMenu(1, MF_BYPOSITION);
  // Takes out the last item but one; the count test keeps the position from going below 0.
  if (removeTail && popup->GetMenuItemCount() >= 2) popup->RemoveMenu(popup->GetMenuItemCount() - 2, MF_BYPOSITION);
  if (removeBatch) popup->RemoveMenu(kBatchAddCmd, MF_BYCOMMAND);
  if (!general && IsClassNamed(grid, "CGridHisBuySellOrder")) {
    // Each goes in at position 3: they show as 前一日, 后一日, 选择日期 and a separator.
    popup->InsertMenu(3, MF_BYPOSITION | MF_SEPARATOR);
    popup->InsertMenu(3, MF_BYPOSITION | MF_STRING, 26217, "选择日期");
    popup->InsertMenu(3, MF_BYPOSITION | MF_STRING, 26235, "后一日");
    popup->InsertMenu(3, MF_BYPOSITION | MF_STRING, 26234, "前一日");
  }
  MarkOwnBlockMember(popup, GetCurStock(nullptr));
  return popup;
}

// A menu shown by the frame itself takes precedence. DeletePopups runs while menu still exists,
// and has nothing to do when the build failed early.
void CViewCutPage::ShowBlockMenu(UINT nMenu, int x, int y) {
  if (ShowFrameContextMenu(GetChildFrame())) return;
  CZetMenu menu;
  MenuList subMenus;
  if (CMenu* popup = BuildBlockMenu(nMenu, menu, subMenus)) TrackContextMenu(nMenu, CPoint(x, y), *popup);
  DeletePopups(subMenus);
}

// Chooses a template by page type, loads its market variant and edits it. Returns null when the
// page has no menu. nShownId stays 0 until a popup is found and then holds the template's id, not
// the market variant's.
CMenu* CViewCutPage::BuildStockMenu(UINT nFlags, CPoint point, int bTrade, CZetMenu& menu, MenuList& subMenus,
                                    UINT& nShownId) {
  nShownId = 0;
  CKqDrawObj* chart = Chart();
  const int type = (int)GetType(nullptr);
  const bool right = IsRightView() != 0;
  // Without a chart this gives (UINT)-1, which ends the build below.
  auto objectMenu = [&]() -> UINT { return chart ? chart->GetMenuID(nFlags, point) : (UINT)-1; };
  UINT id = (UINT)-1;
  bool plain = false, objectAdjusts = false, prepare = false;
  int checkIndex = 0;
  // Tested before the page type, so a right view in multi-view style gets this menu whatever it
  // shows.
  if (right && IsViewStyle(kMultiViewStyle)) {
    id = kMultiRightMenu;
  } else if (type == PageGann) {
    id = objectMenu();
    plain = true;
  } else if (type == PageTrend) {
    id = chart ? objectMenu() : kTrendMenu;
    if (id == (UINT)-1 && right) return nullptr;
    objectAdjusts = true;
  } else if (type == PageStarField) {
    id = right ? kPanelMenu : objectMenu();
    objectAdjusts = true;
  } else if (type == PageKLine || type == PageIndexKLine) {
    id = objectMenu();
    if (id == (UINT)-1 && right && type == PageKLine) return nullptr;
    prepare = true;
  } else if (type >= PageIndexTrend && type <= PageIndexTrendEx) {
    id = kIndexMenu;
    // The item to check is found by arithmetic, so item ids must follow the page types: type 110
    // would give 28559.
    checkIndex = (int)GetPageInfo()->m_nPageType + 28449;
  } else {
    return nullptr;
  }
  if (id == (UINT)-1) return nullptr;
  // Kept apart from id, because the later test for kPanelMenu needs the template's own number.
  const UINT mapped = (UINT)MenuIdForMarket((int)id, -1);
  if (!LoadZetMenu(menu, mapped)) return nullptr;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return nullptr;
  nShownId = id;
  // A PageGann menu is returned as loaded, without images, window items or block lists.
  if (plain) return popup;
  if (objectAdjusts && chart) chart->OnMenu(popup);
  if (prepare) PrepareChartMenu(popup);
  if (checkIndex) popup->CheckMenuItem((UINT)checkIndex, MF_BYCOMMAND | MF_CHECKED);
  menu.LoadToolbar(kMenuImages);
  if (CKqChildFrame* frame = GetChildFrame()) frame->AppendWindowMenu(popup, this, 0);
  StockUserInfo* stock = GetCurStock(nullptr);
  // The company item goes when there is no instrument, on an index K-line page, and for an index
  // market.
  if (!stock || type == PageIndexKLine || IsIndexCode((unsigned short)stock->m_stockCode.m_marketType))
    popup->RemoveMenu(kCompanyInfoCmd, MF_BYCOMMAND);
  if (id == kPanelMenu && bTrade) {
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CControlBar* bar = main ? main->GetControlBar(kTradeBar) : nullptr;
    if (bar && ::IsWindowVisible(bar->GetSafeHwnd())) {
      // Each goes in at position 0, so the order on screen is reversed: 快速买入, 快速卖出, then the
      // separator.
      popup->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
      popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, 29816, "快速卖出");
      popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, 29815, "快速买入");
    }
  }
  MarkOwnBlockMember(popup, stock);
  FillBlockSubMenu(popup, subMenus);
  return popup;
}

void CViewCutPage::ShowStockMenu(UINT nFlags, int x, int y, int bTrade) {
  CKqDrawObj* chart = Chart();
  if (!chart || chart->IsStyle(kObjectNoMenu)) {
    // The mouse flags are passed as the menu id, so any value but 31906 leads to the report or
    // finance menu.
    if (IsClassNamed(this, "CViewReport") || IsClassNamed(this, "CViewDetail")) ShowBlockMenu(nFlags, x, y);
    return;
  }
  if (ShowFrameContextMenu(GetChildFrame())) return;
  const int type = (int)GetType(nullptr);
  // This test is wider than the choices in BuildStockMenu; a type that passes here but has no
  // branch there simply shows no menu.
  const bool known = (type >= PageTrend && type <= PageIndexTrendEx) || type == PageStarField || type == PageGann ||
                     (IsRightView() && IsViewStyle(kMultiViewStyle));
  if (!known) {
    // Another page view of the frame may show a chart this one does not.
    CKqChildFrame* frame = GetChildFrame();
    CViewCutPage* other = frame ? FromLiveView(frame->GetActivePageView()) : nullptr;
    // The comparison with this keeps the frame's active view from calling itself without end.
    if (other && other != this) other->ShowStockMenu(nFlags, x, y, bTrade);
    return;
  }
  CPoint point(x, y);
  CZetMenu menu;
  MenuList subMenus;
  UINT shown = 0;
  if (CMenu* popup = BuildStockMenu(nFlags, point, bTrade, menu, subMenus, shown))
    TrackContextMenu(nFlags, point, *popup);
  DeletePopups(subMenus);
}

// Returns the whole menu's handle, not its first popup. The handle belongs to menu, so it is valid
// only while menu lives. Page types without an id give null.
HMENU CViewCutPage::LoadChartContextMenu(CZetMenu& menu, MenuList* pSubMenus) {
  const int type = (int)GetType(nullptr);
  UINT id = 0;
  if (type == PageTable || type == PageRanking)
    id = 26073;
  else if (type == PageTrend)
    id = 26070;
  else if (type == PageKLine || type == PageIndexKLine)
    id = 26071;
  else if (type >= PageIndexTrend && type <= PageIndexTrendEx)
    id = 26072;
  if (!id || !LoadZetMenu(menu, id)) return nullptr;
  if (type == PageKLine || type == PageIndexKLine) PrepareChartMenu(&menu);
  const int at = FindMenuItemByText(&menu, kAddToBlock, 1, 0);
  if (CMenu* blocks = at >= 0 ? menu.GetSubMenu(at) : nullptr)
    CreateBlockMenu(nullptr, blocks, kBlockListsFirst, pSubMenus, kBlockListsKind, nullptr, 0, nullptr);
  return menu.GetSafeHmenu();
}

// With a chart, the menu is shown at once and the result is null with a count of 0. Otherwise the
// returned array belongs to the view, and the caller must not free it.
OutMenuInfo* CViewCutPage::GetContextMenuItems(const POINT* pMouse, int& nCount) {
  nCount = 0;
  if (CKqDrawObj* chart = Chart()) {
    CPoint point = pMouse ? CPoint(*pMouse) : CPoint();
    CPoint doc = point;
    ClientToDoc(doc);
    // Plays a right click to the chart in document units. A nonzero answer from RButtonUp means
    // that no menu is shown here; tracking below uses the unconverted point.
    chart->MouseMove(0, doc, nullptr);
    chart->RButtonDown(MK_RBUTTON, doc, this, nullptr);
    if (!chart->RButtonUp(0, doc, this, nullptr)) {
      CZetMenu menu;
      if (LoadZetMenu(menu, chart->GetMenuID(0, doc)))
        if (CMenu* popup = menu.GetSubMenu(0)) {
          menu.LoadToolbar(kMenuImages);
          TrackContextMenu(0, point, *popup);
        }
      FocusActiveRootWindow();
    }
    return nullptr;
  }
  // A count of 0 means not built yet, so an empty menu is built again on each call, while a filled
  // list is reused.
  if (m_nMenuItems == 0) {
    CZetMenu menu;
    MenuList subMenus;
    if (!LoadChartContextMenu(menu, &subMenus)) {
      DeletePopups(subMenus);
      return nullptr;
    }
    // Done before flattening, so the copied items carry the state the frame gave them.
    if (CKqChildFrame* frame = GetActiveChildFrame()) UpdateMenuItemsUI(&menu, frame, TRUE);
    CArray<OutMenuInfo*, OutMenuInfo*> list;
    int count = 0;
    FlattenMenuItems(list, count, &menu, 0, 0);
    // Room for at least one element is allocated, even for an empty list.
    m_pMenuItems = std::make_unique<OutMenuInfo[]>((size_t)std::max<INT_PTR>(list.GetSize(), 1));
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      m_pMenuItems[(size_t)i] = *list[i];
      // The list holds heap items made during flattening; each is freed once its value is in the
      // array.
      delete list[i];
    }
    m_nMenuItems = (int32_t)list.GetSize();
    DeletePopups(subMenus);
  }
  nCount = m_nMenuItems;
  return m_nMenuItems ? m_pMenuItems.get() : nullptr;
}
