// The main frame's caption window.
#include "dui/caption/PzDuiCaptionWindow.h"

#include <afxwin.h>

#include <PublicData.h>
#include <MarketRecords.h>
#include <MenucaseManager.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <KqView.h>
#include <KrAuthHelper.h>
#include <evalcore/records.h>

#include <cstring>
#include <string>
#include <vector>

#include "Log.h"

#include "dui/controls/DefaultAttributes.h"
#include "dui/controls/OwnButtonsUI.h"
#include "dui/menus/MenuControls.h"
#include "frame/menus/MainMenu.h"
#include "dui/menus/MenuWnd.h"
#include "frame/KqChildFrame.h"
#include "frame/services/MarketMenus.h"
#include "pages/table/PageDefine.h"
#include "pages/cutpage/ViewCutPage.h"
#include "tables/quote/KqGridTable.h"
#include "CutMajorIndexTrend.h"
#include "CutStockTrend.h"
#include "CutTechAnalysis.h"
#include "standins/FrameStandIns.h"

namespace kr::quote::dui {

namespace {

// Runs the caption strip that stands in for the main window's title bar: menu buttons, own-block
// buttons, a short history of viewed stocks, page options and links. Clicks arrive in OnNotify and
// mostly leave as messages to the main window, which does the real work. OnPrepare must run first,
// because it finds the history strip and stores each menu button's menu in its tag. The history
// lives both in the strip's tabs and in m_history, and the two must change together. Whatever
// changes a width ends in FitCaptionRow, which shares the room between history and blocks.
HWND MainWindow() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
}

CWnd* MainCWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

// The menus of the menu buttons: a menu object, or a menu resource of the program.
struct MenuButton {
  const char* name;
  // Zero when the button has a menu object. Exactly one of resource and menu is set in each entry,
  // since ShowButtonMenu reads the tag as a pointer or a number accordingly.
  UINT resource;
  // A function rather than a menu, so that the menu is fetched when OnPrepare runs and not while
  // the table is being initialised.
  CMenu& (*menu)();
};

CMenu& StockMarkets() { return CaptionMenuOf(CaptionMenu::StockMarkets); }
CMenu& Ranking() { return CaptionMenuOf(CaptionMenu::Ranking); }
CMenu& Exchanges() { return CaptionMenuOf(CaptionMenu::ExchangeMarkets); }
CMenu& Blocks() { return CaptionMenuOf(CaptionMenu::Blocks); }

const MenuButton kMenuButtons[] = {
    {"mbtn_datadowload", 16384, nullptr}, {"mbtn_datadowload2", 16384, nullptr}, {"mbtn_multiview", 16386, nullptr},
    {"mbtn_selstk_jlrs", 16387, nullptr}, {"mbtn_stktactics", 16389, nullptr},   {"mbtn_formula", 16385, nullptr},
    {"mbtn_stockalarm", 16388, nullptr},  {"mbtn_anareport", 16390, nullptr},    {"mbtn_report", 0, &StockMarkets},
    {"mbtn_rank", 0, &Ranking},           {"mbtn_sumrank", 0, &Exchanges},       {"mbtn_system", 16392, nullptr},
    {"mbtn_window", 0, &MainFrameMenu},   {"mbtn_help", 16391, nullptr},         {"mbtn_selfstock", 0, &Blocks},
};

// Null for any other name; OnNotify also uses that to tell menu buttons from the rest.
const MenuButton* MenuButtonOf(const CDuiString& name) {
  for (const MenuButton& b : kMenuButtons)
    if (name == b.name) return &b;
  return nullptr;
}


// Only these pages put their stock into the history strip; OnPageChanged compares the whole name.
constexpr const char* kHistoryPages[] = {"技术分析", "股票分时", "明细表", "资料浏览", "多图组合"};

// The quick links: a page name and the folder of its guide below the web pages. Only the
// last is offered by every installation.
struct QuickLink {
  const char* name;
  const char* folder;
};
const QuickLink kQuickLinks[] = {
    {"技术分析", "KLineGuide"},
    {"股票分时", "TrendGuide"},
    {"明细表", "DetailGuide"},
    {"报价列表", "QuoteGuide"},
};

}  // namespace

CString QuickLinkPage(LPCSTR pszName, DWORD nSubVersion) {
  // Sub-version 1 has no guide pages at all, whatever the name.
  if (!pszName || !*pszName || nSubVersion == 1) return CString();
  const int n = (int)(sizeof kQuickLinks / sizeof kQuickLinks[0]);
  for (int i = 0; i < n; ++i) {
    if (strcmp(pszName, kQuickLinks[i].name) != 0) continue;
    // Sub-version 4 gets only the last entry: 明细表 gives an empty string there but
    // "DetailGuide\index.html" under sub-version 0, while 报价列表 gives "QuoteGuide\index.html" in
    // both. Moving the entries of the table changes this.
    if (nSubVersion == 4 && i != n - 1) return CString();
    return CString(kQuickLinks[i].folder) + "\\index.html";
  }
  return CString();
}

void OpenLinkAddress(LPCSTR pszUrl, bool bInside) {
  if (!pszUrl || !*pszUrl) return;
  const CString folder = CKqTools::ZetGetCurrentExeBasePath();
  if (bInside) {
    // A local page is taken relative to the program's base folder; a web address goes through
    // unchanged.
    ShowInInfoPage(IsWebAddress(pszUrl) ? CString(pszUrl) : folder + pszUrl);
    return;
  }
  // The shell opens web addresses, and of local files only harmless ones of the program folder.
  CString target = IsWebAddress(pszUrl) ? CString(pszUrl) : CString((LPCSTR)LocalLinkTarget(pszUrl, folder));
  // LocalLinkTarget answers with an empty string for a local file that is not to be opened; the
  // click then leaves only a log line.
  if (target.IsEmpty()) {
    Log::warn("link button: %s is no address the shell may open", pszUrl);
    return;
  }
  ::ShellExecute(nullptr, "open", target, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

CMenu& MainFrameMenu() { return kr::quote::GlobalMainMenu(); }

// Every caller gets the same menu object, which has no menu handle until someone creates one in
// it.
CMenu& StrategyMenu() {
  static CMenu menu;
  return menu;
}

// Popup menus opened from this window find their handler through the paint manager, so their
// commands arrive in OnMenuCommand below.
CPzDuiCaptionWindow::CPzDuiCaptionWindow() { m_pm.m_pMenuHandler = this; }

void CPzDuiCaptionWindow::OnPrepare() {
  m_pHistory = static_cast<DuiLib::CContainerUI*>(m_pm.FindControl("layout_stock_history"));
  // The cast above checks nothing. A control of that name that is no container is dropped here,
  // and the code that uses the strip then treats it as absent.
  if (m_pHistory && !m_pHistory->GetInterface("Container")) m_pHistory = nullptr;
  m_pTabSwitch = m_pm.FindControl("tab_switch");
  for (const MenuButton& b : kMenuButtons) {
    DuiLib::CControlUI* c = m_pm.FindControl(b.name);
    // A skin need not have every menu button; the missing ones are skipped.
    if (!c) continue;
    // The tag holds either the address of a menu object or a resource number. ShowButtonMenu needs
    // the same table to know which, and a tag of zero opens nothing.
    c->SetTag(b.menu ? reinterpret_cast<UINT_PTR>(&b.menu()) : (UINT_PTR)b.resource);
  }
  // Comes after m_pHistory is set, because it ends in FitCaptionRow, which measures the history
  // strip as well.
  RefreshSelfStockButtons();
}

void CPzDuiCaptionWindow::RefreshSelfStockButtons() {
  auto* row = static_cast<DuiLib::CContainerUI*>(m_pm.FindControl("layout_selfstock"));
  if (!row || !row->GetInterface("Container")) return;
  // Removed from the end, so the positions of the items still to go do not shift.
  for (int i = row->GetCount(); i-- > 0;) row->RemoveAt(i);
  CStringArray names;
  if (CPublicData* data = GetZetPublicData()) data->GetBlockNames(241, &names, nullptr, "");
  int width = 0;
  for (int i = 0; i < names.GetSize(); ++i) {
    auto* b = new CCommandButtonUI;
    // The general button defaults come first and the class's own section second, so the section
    // wins; name, text and width follow and override both.
    if (LPCTSTR defaults = m_pm.GetDefaultAttributeList("Button")) b->ApplyAttributeList(defaults);
    b->ApplyAttributeSection("CommandButtonUI");
    b->SetName("btn_block");
    b->SetText(names[i]);
    // The command id carries the block's position in the list: the first block sends 27491, the
    // third 27493. The row must therefore be rebuilt when blocks are added, removed or reordered.
    b->SetAttribute("cmdvalue", std::to_string(27491 + i).c_str());
    // Six pixels per byte of the name plus 21 for the margins: a name of four bytes gives 45, one
    // of six gives 57, and the row of both is 102 wide.
    b->SetFixedWidth(names[i].GetLength() * 6 + 21);
    width += names[i].GetLength() * 6 + 21;
    row->Add(b);
  }
  row->SetFixedWidth(width);
  FitCaptionRow();
}

void CPzDuiCaptionWindow::OpenQuickLink(LPCSTR pszName) {
  CVersionHelper* version = CVersionHelper::GetSingleTon();
  // Without a version object the sub-version counts as 0, which offers all the guides.
  const CString page = QuickLinkPage(pszName, version ? version->getSubVersion() : 0);
  if (!page.IsEmpty()) ShowInInfoPage(CKqFilePath::GetPath(25) + page);
}

int CPzDuiCaptionWindow::GetCaptionHeight() {
  auto* main = static_cast<DuiLib::CContainerUI*>(m_pm.FindControl("main_layout"));
  // 40 is the height used when the skin has no such container or it is empty.
  if (!main || !main->GetInterface("Container") || main->GetCount() == 0) return 40;
  int h = 0;
  for (int i = 0; i < main->GetCount(); ++i)
    if (main->GetItemAt(i)->IsVisible()) h += main->GetItemAt(i)->GetFixedHeight();
  return h;
}

const StockUserInfo* CPzDuiCaptionWindow::HistoryAt(int i) const {
  if (!m_pHistory) return nullptr;
  // The strip's first item is not a stock tab, hence the + 1. Index 0 is the stock added last,
  // because new tabs go in right behind that item.
  DuiLib::CControlUI* tab = m_pHistory->GetItemAt(i + 1);
  return tab ? reinterpret_cast<const StockUserInfo*>(tab->GetTag()) : nullptr;
}

void CPzDuiCaptionWindow::ResizeHistory() { FitCaptionRow(); }

namespace {
int ContentWidth(DuiLib::CContainerUI* c) {
  int width = 0;
  // Hidden items count too. ShowWhatFits hides what has no room, and leaving those out here would
  // keep them hidden after the window grows again.
  for (int i = 0; c && i < c->GetCount(); ++i) width += c->GetItemAt(i)->GetFixedWidth();
  return width;
}

// Shows the leading items that fit whole in that width (a name cut in half reads as another
// stock) and gives the container their width.
void ShowWhatFits(DuiLib::CContainerUI* c, int width) {
  if (!c) return;
  int used = 0;
  for (int i = 0; i < c->GetCount(); ++i) {
    DuiLib::CControlUI* item = c->GetItemAt(i);
    // With items of 45, 57 and 45 and a width of 110, the first two fit and use 102. The third
    // does not, and the width is then cut to 102, so no later item is shown either, even a narrow
    // one that would have fitted.
    const bool fits = used + item->GetFixedWidth() <= width;
    if (item->IsVisible() != fits) item->SetVisible(fits);
    if (fits) used += item->GetFixedWidth();
    else width = used;
  }
  // The container shrinks to what is really shown, which may be less than the width it was
  // offered.
  c->SetFixedWidth(used);
}
}  // namespace

void CPzDuiCaptionWindow::FitCaptionRow() {
  auto* blocks = static_cast<DuiLib::CContainerUI*>(m_pm.FindControl("layout_selfstock"));
  if (blocks && !blocks->GetInterface("Container")) blocks = nullptr;
  const int historyWant = ContentWidth(m_pHistory);
  const int blocksWant = ContentWidth(blocks);
  auto* row = static_cast<DuiLib::CContainerUI*>(m_pm.FindControl("caption_row"));
  RECT rc{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
  // Stays 0 while there is no window yet.
  int free = rc.right - rc.left;
  // Without a measurable row there is nothing to share out, so both groups get their full width.
  if (!row || !row->GetInterface("Container") || free <= 0) {
    ShowWhatFits(m_pHistory, historyWant);
    ShowWhatFits(blocks, blocksWant);
    return;
  }
  // The system buttons stay in view on a narrow frame: the own blocks give way first (a
  // user may keep many), then the strip of at most four stocks.
  for (int i = 0; i < row->GetCount(); ++i) {
    DuiLib::CControlUI* c = row->GetItemAt(i);
    // What the other visible items need is taken off first. With 800 in all and 500 for them, 300
    // is left: a history that wants 250 gets it, and the blocks must do with 50.
    if (c != m_pHistory && c != blocks && c->IsVisible()) free -= c->GetFixedWidth();
  }
  if (free < 0) free = 0;
  int history = historyWant;
  if (m_pHistory && m_pHistory->GetMaxWidth() > 0 && history > m_pHistory->GetMaxWidth())
    history = m_pHistory->GetMaxWidth();
  // A hidden strip claims no room, so the blocks may use all of it.
  if (!m_pHistory || !m_pHistory->IsVisible()) history = 0;
  if (history > free) history = free;
  ShowWhatFits(m_pHistory, history);
  // Only whole tabs are shown, so the strip may end up narrower than allowed; the blocks get the
  // difference.
  if (m_pHistory && m_pHistory->IsVisible()) history = m_pHistory->GetFixedWidth();
  ShowWhatFits(blocks, blocksWant < free - history ? blocksWant : free - history);
}

void CPzDuiCaptionWindow::AddStockHistoryTab(const StockUserInfo* pStock, int nPageKind) {
  if (!pStock || !m_pHistory) return;
  // Looked up again: the record the code table keeps is the one the strip holds.
  const StockUserInfo* found = CStockManager::GetStockUserInfo(&pStock->m_stockCode, 1);
  // A stock the code table does not know, or one without a name, gets no tab.
  if (!found || found->GetName().IsEmpty()) return;
  // The key is the record's address, which is why the looked-up record is used and not the
  // caller's. A stock already in the strip keeps its place.
  if (!m_history.count(found)) {
    // Five items are the leading one and four tabs. New tabs enter at position 1, so the one at 4
    // was added first and makes way, however recently it was clicked.
    if (m_pHistory->GetCount() >= 5) {
      DuiLib::CControlUI* last = m_pHistory->GetItemAt(4);
      // The tag must be read before RemoveAt, after which the tab may no longer exist.
      const auto* gone = last ? reinterpret_cast<const StockUserInfo*>(last->GetTag()) : nullptr;
      if (!last || !m_pHistory->RemoveAt(4)) return;
      m_history.erase(gone);
    }
    const CString name = found->GetName();
    // The same rule as for the block buttons. A name of eight bytes gives a button of 69, and the
    // tab is 18 wider: 1 for the spacer and 17 for the closing cross.
    const int w = 6 * name.GetLength() + 21;
    auto* tab = new DuiLib::CHorizontalLayoutUI;
    ApplyDefaultAttributes(tab, "StockLayoutUI");
    tab->SetFixedWidth(w + 18);
    // The tag is how HistoryAt and OnStockTabClick get from a tab back to its stock.
    tab->SetTag(reinterpret_cast<UINT_PTR>(found));
    auto* button = new DuiLib::CButtonUI;
    if (LPCTSTR defaults = m_pm.GetDefaultAttributeList("Button")) button->ApplyAttributeList(defaults);
    ApplyDefaultAttributes(button, "StockButtonUI");
    button->SetName("btn_stock");
    button->SetText(name);
    button->SetFixedWidth(w);
    auto* spacer = new DuiLib::CControlUI;
    spacer->SetFixedWidth(1);
    auto* close = new DuiLib::CButtonUI;
    if (LPCTSTR defaults = m_pm.GetDefaultAttributeList("Button")) close->ApplyAttributeList(defaults);
    close->SetText("×");
    close->SetFixedWidth(17);
    ApplyDefaultAttributes(close, "CloseButtonUI");
    // Set after the attributes so that they cannot rename the button; OnStockTabClick tells the
    // two buttons apart by name.
    close->SetName("btn_stock_close");
    tab->Add(button);
    tab->Add(spacer);
    tab->Add(close);
    m_pHistory->AddAt(tab, 1);
    m_history[found] = tab;
    // Must come before ResizeHistory, which gives a hidden strip no width and so hides its tabs.
    if (!m_pHistory->IsVisible()) m_pHistory->SetVisible(true);
    ResizeHistory();
  }
  // This and the tab choice below also happen for a stock that already had its tab.
  if (auto* assis = static_cast<DuiLib::COptionUI*>(m_pm.FindControl("menubar_assis")))
    if (assis->GetInterface("Option")) assis->Selected(true);
  if (m_pTabSwitch) {
    auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(m_pTabSwitch->GetInterface("TabLayout"));
    if (tabs && nPageKind == 96) tabs->SelectItem(2);
    if (tabs && nPageKind == 105) tabs->SelectItem(3);
  }
}

void CPzDuiCaptionWindow::OnStockTabClick(DuiLib::CControlUI* button) {
  // Both buttons are direct children of the tab, whose tag names the stock; another level of
  // layout in between would break this.
  DuiLib::CControlUI* tab = button ? button->GetParent() : nullptr;
  const auto* stock = tab ? reinterpret_cast<const StockUserInfo*>(tab->GetTag()) : nullptr;
  if (!tab || !stock || button->GetName().IsEmpty()) return;
  if (button->GetName() == "btn_stock") {
    if (auto* assis = static_cast<DuiLib::COptionUI*>(m_pm.FindControl("menubar_assis")))
      if (assis->GetInterface("Option")) assis->Selected(true);
    KqCurKeyInfo key;
    key.Copy(&stock->m_stockCode);
    // Sent and not posted: the message carries the address of a local variable, which must live
    // until the main window has handled it.
    if (HWND main = MainWindow()) ::SendMessageA(main, JW_USER_DRAGDATA, 4096, reinterpret_cast<LPARAM>(&key));
  } else if (button->GetName() == "btn_stock_close" && m_pHistory) {
    // The map entry goes first, while the stock is still at hand. Leaving it would make
    // AddStockHistoryTab believe the tab exists and never show that stock again.
    m_history.erase(stock);
    m_pHistory->Remove(tab);
    // One item left means that only the leading one remains, so the empty strip is hidden.
    if (m_pHistory->GetCount() <= 1) m_pHistory->SetVisible(false);
    ResizeHistory();
  }
}

void CPzDuiCaptionWindow::OnPageChanged(LPCSTR pszPageName, const StockUserInfo* pStock, int nPageKind) {
  const CString page = pszPageName ? pszPageName : "";
  // Page options bear the name of their page, so the name is also the key of the control.
  auto* option = page.IsEmpty() ? nullptr : dynamic_cast<CPageRefOptionUI*>(m_pm.FindControl(page));
  if (option) {
    option->Select(true, false);
  } else if (std::vector<DuiLib::CControlUI*>* group = m_pm.GetOptionGroup("PageGroup")) {
    for (DuiLib::CControlUI* c : *group)
      if (auto* o = static_cast<DuiLib::COptionUI*>(c->GetInterface("Option"))) o->Selected(false, false);
  }
  if (!pStock) return;
  for (const char* p : kHistoryPages)
    if (page == p) {
      AddStockHistoryTab(pStock, nPageKind);
      return;
    }
}

void CPzDuiCaptionWindow::ShowButtonMenu(DuiLib::CControlUI* button) {
  CWnd* main = MainCWnd();
  // A button that OnPrepare has given no menu has a zero tag and does nothing.
  if (!main || !button->GetTag()) return;
  const MenuButton* b = MenuButtonOf(button->GetName());
  RECT rc = button->GetPos();
  // The menu hangs from the button's lower left corner; popup menus want screen coordinates, hence
  // the conversion that follows.
  POINT at{rc.left, rc.bottom};
  ::ClientToScreen(m_hWnd, &at);
  if (b && b->menu) {
    CMenu* menu = reinterpret_cast<CMenu*>(button->GetTag());
    // The window button shows the main menu's window pop-up, its second from the end.
    if (menu == &MainFrameMenu()) {
      const int count = menu->GetSafeHmenu() ? (int)menu->GetMenuItemCount() : 0;
      // With nine entries this is the one at index 7. Adding an entry at the end of the main menu
      // would make this button show the wrong pop-up.
      menu = count >= 2 ? menu->GetSubMenu(count - 2) : nullptr;
      if (!menu) return;
    }
    // An empty menu shows nothing.
    if (menu->GetSafeHmenu() && menu->GetMenuItemCount() > 0) TrackExtPopupMenu(main, menu, at.x, at.y, 0x801, 1);
    return;
  }
  // The menu resources are the menu library's, drawn by the caption's own menu window.
  CreateMenuWindow("menures", button, this, at, kWholeMenu, kMenuOpensRight | kMenuOpensDown);
}

void CPzDuiCaptionWindow::OnMenuItemCreated(CMenuElementUI* pItem) {
  // Only the export command is examined; all other items stay as the menu made them.
  if (!pItem || pItem->GetCommandId() != 30033) return;
  // Exporting needs a page that shows a table.
  CKqChildFrame* child = GetActiveChildFrame(nullptr);
  auto* view = child ? dynamic_cast<CKqView*>(child->GetActivePageView()) : nullptr;
  if (!view || !view->IsTableValid()) pItem->SetGrayed();
}

// 分时 and K线 when no page of the page table bears their names (技术分析 never does: it is
// the system's chart page): the active page's stock in that chart, F5 turning one into the
// other on a chart page, a table's stock opened on its chart page first.
void CPzDuiCaptionWindow::ShowChartKind(const CString& page) {
  const bool wantTrend = page == "股票分时";
  if (!wantTrend && page != "技术分析") return;
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  CViewCutPage* view = frame ? frame->GetActiveCutPageView() : nullptr;
  if (!view) return;
  // Reports whether the page shows one of the known charts and puts into trend whether it is the
  // trend kind. A stock and a major index have different trend classes, and both count.
  auto kind = [](CViewCutPage* v, bool& trend) {
    CKqDrawObj* chart = v->GetDispObj();
    trend = dynamic_cast<CCutStockTrend*>(chart) || dynamic_cast<CCutMajorIndexTrend*>(chart);
    return trend || dynamic_cast<CCutTechAnalysis*>(chart) != nullptr;
  };
  bool trend = false;
  // The page shows neither chart, so its current stock is opened on a chart page and that page is
  // examined in turn. Without a stock nothing happens.
  if (!kind(view, trend)) {
    StockUserInfo* stock = view->GetCurStock(nullptr);
    auto* opened = stock ? dynamic_cast<CKqChildFrame*>(OpenStockTrendPage(stock, nullptr, nullptr, 0)) : nullptr;
    view = opened ? opened->GetActiveCutPageView() : nullptr;
      if (!view || !kind(view, trend)) return;
  }
  // F5 is a toggle, so it goes out only when the kind differs; sending it to a page that already
  // shows the right chart would switch away from it.
  if (trend != wantTrend) {
    view->SendMessage(WM_KEYDOWN, VK_F5, 1);
    view->SendMessage(WM_KEYUP, VK_F5, 1);
  }
}

// Returning true keeps the base class from acting on the click. That matters for the close,
// minimise, maximise and restore buttons, which the base would otherwise apply to this caption
// window instead of the main window.
bool CPzDuiCaptionWindow::OnNotify(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return false;
  if (msg.sType == "selectchanged") {
    // A page option opens its page in the active page frame.
    auto* option = dynamic_cast<CPageRefOptionUI*>(msg.pSender);
      // An option that is losing its selection must not open its page.
      if (option && option->IsSelected()) {
      const CString page((LPCSTR)option->GetName());
      // When no page of that name can be opened, the name may still mean a kind of chart on the
      // active page.
      if (!CKqChildFrame::OpenPageByName(page, 1)) ShowChartKind(page);
    }
    return false;
  }
  if (msg.sType != "click") return false;
  const CDuiString name = msg.pSender->GetName();
  HWND main = MainWindow();
  if (name == "btn_close") {
    // Posted, so this click is finished before the main window starts to close.
    if (main) ::PostMessageA(main, WM_CLOSE, 0, 0);
    return true;
  }
  if (name == "btn_min" || name == "btn_max" || name == "btn_restore") {
    const WPARAM cmd = name == "btn_min" ? SC_MINIMIZE : name == "btn_max" ? SC_MAXIMIZE : SC_RESTORE;
    if (main) ::SendMessageA(main, WM_SYSCOMMAND, cmd, 0);
    return true;
  }
  if (name == "btn_logo") {
    CWnd* w = MainCWnd();
    // The logo opens the whole main menu, while the window button opens only one pop-up of it.
    if (w && MainFrameMenu().GetSafeHmenu()) {
      RECT rc = msg.pSender->GetPos();
      POINT at{rc.left, rc.bottom};
      ::ClientToScreen(m_hWnd, &at);
      TrackExtPopupMenu(w, &MainFrameMenu(), at.x, at.y, 0x801, 1);
    }
    return true;
  }
  // Menu buttons are known by name, whatever their class, so this test comes before those by
  // class.
  if (MenuButtonOf(name)) {
    ShowButtonMenu(msg.pSender);
    return true;
  }
  if (name == "btn_stock" || name == "btn_stock_close") {
    OnStockTabClick(msg.pSender);
  } else if (auto* command = dynamic_cast<CCommandButtonUI*>(msg.pSender)) {
    const UINT id = command->GetCommand();
    // All bits set means the button's command is unknown, and nothing is sent.
    if (id != (UINT)-1 && main) ::SendMessageA(main, WM_COMMAND, id, 0);
  } else if (auto* market = dynamic_cast<CMarketButtonUI*>(msg.pSender)) {
    const UINT id = FindMarketIndex((unsigned short)market->GetMarket());
    // Zero means that no command belongs to this market.
    if (id && main) ::SendMessageA(main, WM_COMMAND, id, 0);
  } else if (auto* link = dynamic_cast<CLinkButtonUI*>(msg.pSender)) {
    OpenLinkAddress(link->GetUrl(), link->OpensInside());
  } else if (name == "btn_teach") {
    CKqChildFrame* child = GetActiveChildFrame(nullptr);
    PageDefine* define = child ? child->GetPageDefine() : nullptr;
    if (define) OpenQuickLink(define->m_strName);
  } else if (name == "btn_trade" && main) {
    ::PostMessageA(main, WM_COMMAND, 50110, 0);
  }
  // The base may see these clicks as well, since it reacts to nothing but its own four buttons.
  return false;
}

void CPzDuiCaptionWindow::OnMenuCommand(UINT nCommand) {
  // Posted, so the menu can finish its own handling before the command runs.
  if (HWND main = MainWindow()) ::PostMessageA(main, WM_COMMAND, nCommand, 0);
}

bool CPzDuiCaptionWindow::KeepsClick(POINT pt) {
  DuiLib::CControlUI* c = m_pm.FindControl(pt);
  // The search field takes its clicks too.
  return c && (IsClickKeepingClass(c->GetClass()) || strcmp(c->GetClass(), "EditUI") == 0);
}

LRESULT CPzDuiCaptionWindow::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_SIZE) {
    // The base goes first so that the paint manager knows the new size before the row is shared
    // out again.
    const LRESULT r = CBaseWindowImpl::HandleMessage(uMsg, wParam, lParam);
    FitCaptionRow();
    return r;
  }
  // The range 0x100 to 0x109 takes in the key, character and system key messages. Keys typed while
  // the caption has the focus thus reach the active page; without one they go to the main window
  // and then on to the base as well.
  if (uMsg >= WM_KEYDOWN && uMsg <= WM_KEYDOWN + 9 && ::IsWindow(m_hWnd)) {
    if (CKqChildFrame* child = GetActiveChildFrame(nullptr)) return child->SendMessage(uMsg, wParam, lParam);
    if (HWND main = MainWindow()) ::SendMessageA(main, uMsg, wParam, lParam);
  }
  if ((uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK) && ::IsWindow(m_hWnd)) {
    POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    HWND main = MainWindow();
    // Only a click on no control, or on one whose class does not keep it, acts on the main window.
    // Double clicks arrive here because the window class has CS_DBLCLKS.
    if (main && !KeepsClick(pt)) {
      if (uMsg == WM_LBUTTONDOWN) {
        // The caption moves the main window, as its own caption would.
        if (!::IsZoomed(main)) ::SendMessageA(main, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      } else {
        ::SendMessageA(main, WM_SYSCOMMAND, ::IsZoomed(main) ? SC_RESTORE : SC_MAXIMIZE, 0);
      }
      // Ends here, so the skin's controls never see a click that moved or resized the main window.
      return 0;
    }
  }
  return CBaseWindowImpl::HandleMessage(uMsg, wParam, lParam);
}

// Does not call the base version: the caption is never minimised or maximised itself. Every
// command other than closing just brings the two buttons into line with the main window's present
// state.
LRESULT CPzDuiCaptionWindow::OnSysCommand(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
  bHandled = true;
  HWND main = MainWindow();
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    // Alt+F4 asks the main window to close, as the close button does.
    if (main) ::PostMessageA(main, WM_CLOSE, 0, 0);
    return 0;
  }
  const bool zoomed = main && ::IsZoomed(main);
  // Exactly one of the two is shown. Without a main window the state counts as not maximised.
  if (m_pMaxBtn) m_pMaxBtn->SetVisible(!zoomed);
  if (m_pRestoreBtn) m_pRestoreBtn->SetVisible(zoomed);
  return 0;
}

}  // namespace kr::quote::dui
