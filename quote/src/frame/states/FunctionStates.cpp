// CKqChildFrame: the states of the function commands (enabled, checked, the texts that
// change) and of the finance chart items.
#include <CommDataManager.h>
#include <KqDrawObj.h>
#include <KqView.h>
#include <MarketRecords.h>
#include <PublicData.h>

#include <cstring>

#include "controls/menuxp/MenuXP.h"
#include "bars/base/DlgToolBarBase.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/commands/TableScroll.h"
#include "frame/menus/MenuLists.h"
#include "frame/services/ShellObjects.h"
#include "frame/services/ShellServices.h"
#include "pages/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"

namespace kr::quote::states {
namespace {

using router::IsClass;

// -1 stands for "no chart" and is in none of the type lists below, so a positive list disables the
// item while a negated one enables it.
int PageType(CKqView* chart) { return chart ? (int)chart->GetType(nullptr) : -1; }

bool OneOf(int v, std::initializer_list<int> set) {
  for (int x : set)
    if (x == v) return true;
  return false;
}

// Needs an exchange and kind 0 or 14: 0x1100 and 0x120E pass, 0x1101 fails by its kind and 0x1000
// by its missing exchange.
bool IsIndex(short type) {
  return (type & 0xF000) == 0x1000 && (type & 0x0F00) && ((type & 0xF) == 0 || (type & 0xF) == 14);
}

// The code of the page descriptor, else of the current stock of the page's table.
bool PageCode(CViewCutPage* view, CodeInfo& code) {
  auto* chart = dynamic_cast<CKqView*>(view);
  if (!chart) return false;
  if (PageViewInfo* info = chart->GetCurPageInfo()) {
    char text[7] = {};
    // The descriptor is read by byte offset: the code record starts at 8 and its six text
    // characters at 10. A change to the layout of PageViewInfo or CodeInfo must be followed here
    // and at the other reads from offset 8. The seventh byte stays zero as terminator.
    std::memcpy(text, reinterpret_cast<const char*>(info) + 10, 6);
    if (text[0]) {
      std::memcpy(&code, reinterpret_cast<const char*>(info) + 8, sizeof code);
      return true;
    }
  }
  // Reached when the descriptor is missing or its text is empty. On a false result the caller's
  // code is left unwritten, which is why callers start it at zero.
  if (chart->IsTableValid())
    if (StockUserInfo* stock = view->GetTableStock()) {
      code = stock->m_stockCode;
      return true;
    }
  return false;
}

void StockChartsOnly(CCmdUI* ui, CViewCutPage* view) {
  CodeInfo code{};
  if (!view || !PageCode(view, code)) {
    ui->Enable(FALSE);
    return;
  }
  // The kind is masked off so that one entry covers a whole group: 0x1402 becomes 0x1400 and is
  // disabled.
  int market = code.m_marketType & ~0xF;
  ui->Enable(!OneOf(market, {0x1400, 0x1800, 0x2400, 0x2800}));
}

void SetMenuText(CCmdUI* ui, const char* text) {
  // A toolbar button has no menu, and an item seen through its submenu is not the one to rename.
  // The text goes to both the item and the MenuXP table under its id, so the two stay equal.
  if (!ui->m_pMenu || ui->m_pSubMenu) return;
  ui->SetText(text);
  MenuXP_TextById()[ui->m_nID] = text;
}

// Tests the window's own WS_VISIBLE bit, not IsWindowVisible, so a bar inside a hidden parent
// still counts as visible.
bool Visible(CWnd* w) { return w && ::IsWindow(w->GetSafeHwnd()) && (w->GetStyle() & WS_VISIBLE); }

CWnd* Ticker() {
  CPtrList& tickers = GetShellObjects().newsTickers;
  // Only the head of the list is looked at; further tickers do not affect the menu state.
  auto* t = tickers.IsEmpty() ? nullptr : static_cast<CWnd*>(tickers.GetHead());
  return t && ::IsWindow(t->GetSafeHwnd()) ? t : nullptr;
}

CWnd* StatusBar() {
  CMainFrame* main = router::MainFrame();
  return main && ::IsWindow(main->GetSafeHwnd()) ? main->GetControlBar(CMainFrame::kStatusBarId) : nullptr;
}

void Page30005(CCmdUI* ui, CKqView* chart, bool wide) {
  if (!chart) return;
  CViewCutPage* view = dynamic_cast<CViewCutPage*>(chart);
  PageViewInfo* cur = chart->GetCurPageInfo();
  (void)view;
  // Descriptor type 144 overrides the chart's kind, whichever list applies below.
  if (cur && cur->m_nPageType == 144) {
    ui->Enable(FALSE);
    return;
  }
  int t = PageType(chart);
  // The wide form, used for 28716, names the kinds that allow the command; the narrow one, for
  // 30005, names those that forbid it. Kinds 4 and 5 thus enable the first and disable the second.
  ui->Enable(wide ? OneOf(t, {3, 4, 5, 6, 7}) : !OneOf(t, {4, 5}));
}

// Last stage of the update, reached for ids 29790 to 30066 that no earlier step has settled. An id
// without a case leaves the item as it is.
void Table(CKqChildFrame& frame, CCmdUI* ui, CViewCutPage* view) {
  CPublicData* data = GetZetPublicData();
  auto* chart = dynamic_cast<CKqView*>(view);
  const int type = PageType(chart);
  switch (ui->m_nID) {
    case 29790: {
      CMainFrame* main = router::MainFrame();
      if (main && ::IsWindow(main->GetDrawBar().GetSafeHwnd())) ui->SetCheck(Visible(&main->GetDrawBar()));
      break;
    }
    case 29791:
      if (Ticker() && GetStatusWnd()) {
        // The ticker counts as shown only together with the status bar, and the item is disabled
        // while that bar is hidden.
        ui->SetCheck(Visible(StatusBar()) && Visible(Ticker()));
        ui->Enable(Visible(StatusBar()));
      }
      break;
    case 29792: ui->SetCheck(Visible(StatusBar())); break;
    case 29794:
      if (view) {
        if (OneOf(type, {4, 5})) {
          ui->Enable(TRUE);
          ui->SetCheck(data->IsStyle(0x200) ? 1 : 0);
        } else {
          ui->Enable(FALSE);
        }
      }
      break;
    case 29796:
      ui->Enable(chart && chart->GetDispObj() != nullptr);
      // The caption names what the next click does, so a running timer gives the stop text.
      // Without a page the start text is used.
      SetMenuText(ui, view && view->IsCycleTimerOn() == 1 ? "停止自动换页" : "自动换页");
      break;
    case 29849:
    case 29850:
      if (chart && chart->GetCurPageInfo() && chart->GetCurPageInfo()->m_nPageType == 144) ui->Enable(FALSE);
      break;
    case 29855: case 29856: case 29867: case 29917: case 29974:
      if (view) {
        bool on = OneOf(type, {4, 5});
        ui->Enable(on);
        // chart needs no null test here: on is true only for kinds 4 and 5, and PageType answers
        // those only for an existing chart.
        if (on && ui->m_nID == 29974) ui->SetCheck(chart->IsObjectStyle(0x8000) ? 1 : 0);
      }
      break;
    case 29870: StockChartsOnly(ui, view); break;
    case 29874: {
      // The active view is preferred; otherwise the first CViewQuote in the frame's list is taken.
      // The loop ends as soon as one is found, or at once when the active view is one.
      CKqView* quote = IsClass(view, "CViewQuote") ? chart : nullptr;
      for (POSITION pos = frame.GetViewList().GetHeadPosition(); pos && !quote;) {
        auto* v = static_cast<CView*>(frame.GetViewList().GetNext(pos));
        if (IsClass(v, "CViewQuote")) quote = dynamic_cast<CKqView*>(v);
      }
      if (quote && quote->GetDispObj()) ui->SetCheck(quote->GetDispObj()->MenuMsg(29874, 29874) ? 1 : 0);
      break;
    }
    case 29877:
      // FALSE matters: a state update must not create the bar merely by asking for it.
      if (CWnd* bar = GetFavoriteBar(FALSE)) ui->SetCheck(Visible(bar));
      break;
    // Bit 0x80000 takes precedence: with both bits set, 29919 is checked instead of this item.
    // 29921 stands for the absence of 0x40000.
    case 29918: ui->SetCheck(data->IsStyle(0x40000) && !data->IsStyle(0x80000)); break;
    case 29919: ui->SetCheck(data->IsStyle(0x80000) ? 1 : 0); break;
    case 29921: ui->SetCheck(data->IsStyle(0x40000) ? 0 : 1); break;
    case 29967: {
      if (!ui->m_pMenu) break;
      CControlBar* bar = nullptr;
      // The stored style is the fallback for a frame without bar 4096; when the bar exists, its
      // real state replaces it.
      bool shown = data->IsStyle(0x80) != 0;
      if (frame.GetBarMap().Lookup(4096, bar)) {
        // A closed right bar is a one-pixel strip: shown only when open.
        auto* right = dynamic_cast<CDlgToolBarBase*>(bar);
        shown = right ? right->IsBarShown() != FALSE : Visible(bar);
      }
      SetMenuText(ui, shown ? "隐藏右边信息栏" : "显示右边信息栏");
      break;
    }
    case 29989:
      if (ui->m_pMenu && ui->m_pMenu->GetMenuItemCount() > 0)
        SetMenuText(ui, data->IsStyle(0x100) ? "关闭全屏显示\tALT+ENTER" : "全屏显示\tALT+ENTER");
      break;
    case 29998: {
      CCommDataManager* manager = GetCommDataManager();
      ui->Enable(manager && manager->GetAllConnectCount() >= 1);
      break;
    }
    case 30002:
    case 30010:
      // The menu page's levels come with the menu page; a page at its top level has no way back.
      if (IsClass(view, "CViewMenuPage")) ui->Enable(FALSE);
      break;
    case 30005: Page30005(ui, chart, false); break;
    case 30006:
      if (chart) {
        CKqDrawObj* disp = chart->GetDispObj();
        // Kind 3 with a display object needs either of the two style bits. Without the object it
        // falls to the list below, which contains 3, and is disabled.
        if (disp && type == 3)
          ui->Enable(chart->IsObjectStyle(0x400000 | 0x200000) != 0);
        else
          ui->Enable(!OneOf(type, {3, 6, 7, 8, 9}));
      }
      break;
    case 30007:
      if (chart)
        if (PageViewInfo* cur = chart->GetCurPageInfo()) {
          CodeInfo code{};
          std::memcpy(&code, reinterpret_cast<const char*>(cur) + 8, sizeof code);
          int market = code.m_marketType & ~0xF;
          if (cur->m_nPageType == 144)
            ui->Enable(FALSE);
          else if (market == 0x1100 || market == 0x1200)
            ui->Enable((code.m_marketType & 0xF) != 0);
          else
            ui->Enable(TRUE);
        }
      break;
    case 30017: {
      if (!view) {
        ui->Enable(FALSE);
        break;
      }
      CodeInfo code{};
      // Without a code the item keeps its state, unlike the case without a page, which disables
      // it.
      if (!PageCode(view, code)) break;
      // Enables class 0x1000 apart from kinds 0 and 14 on an exchange: 0x1201 is on, 0x120E and
      // 0x2101 are off.
      ui->Enable(!IsIndex(code.m_marketType) && (code.m_marketType & 0xF000) == 0x1000);
      break;
    }
    case 30031:
      if (chart) {
        // Bit 0x400000 must be clear here, whereas for 30006 it enables. Without a display object
        // only kind 4 qualifies.
        if (chart->GetDispObj() && type == 3)
          ui->Enable(chart->IsObjectStyle(0x400000) == 0);
        else
          ui->Enable(type == 4);
      }
      break;
    default: break;
  }
}

}  // namespace
}  // namespace kr::quote::states

// The steps run from specific to general, and the first one that settles the item returns. The
// page is asked before the frame's own rules, so it can override them; moving a rule above that
// call takes this power away from it.
void CKqChildFrame::OnUpdateFunctionCommand(CCmdUI* pCmdUI) {
  using namespace kr::quote::states;
  using namespace kr::quote;
  if (!pCmdUI) return;
  CViewCutPage* view = GetActiveCutPageView();
  auto* chart = dynamic_cast<CKqView*>(view);
  const UINT id = pCmdUI->m_nID;
  // 1. Without a page these stay usable.
  if (!view && (id == 28637 || (id >= 29240 && id <= 29245) || id == 29790 || id == 29887 || id == 29918 ||
                id == 29919 || id == 29921 || id == 29991 || id == 30002 || id == 30005 || id == 30006 ||
                id == 30007 || id == 30010 || id == 30038)) {
    pCmdUI->Enable(TRUE);
    return;
  }
  // 2. The page decides first.
  if (view && view->OnUpdateFrameCommand(pCmdUI)) return;
  // 3. The chart definitions follow the item; the walk goes on after them.
  if (id == 29876) {
    if (!pCmdUI->m_pMenu || pCmdUI->m_pSubMenu) return;
    // Everything behind the placeholder is removed first, so definitions from an earlier display
    // do not pile up. Any fixed item placed after it in the menu would be deleted as well.
    CMenu* menu = pCmdUI->m_pMenu;
    while ((UINT)menu->GetMenuItemCount() > pCmdUI->m_nIndex + 1) menu->DeleteMenu(pCmdUI->m_nIndex + 1, MF_BYPOSITION);
    if (view) view->AppendChartDefinitions(menu);
    // MFC's update loop walks by these two values. Placeholder at 4 with three definitions added:
    // the maximum becomes 8 and the index 7, so the loop's next increment ends it and the new
    // items are not updated one by one.
    pCmdUI->m_nIndexMax = (UINT)menu->GetMenuItemCount();
    pCmdUI->m_nIndex = pCmdUI->m_nIndexMax - 1;
    return;
  }
  if (id == 29866) {
    pCmdUI->Enable(chart && chart->GetCurStock(nullptr) != nullptr);
    return;
  }
  if (id == 30033) {
    // The page description's type (117 the finance graphic, 105 a K-line …), not the
    // chart's kind.
    const PageViewInfo* info = chart ? chart->GetPageInfo() : nullptr;
    // Without a description, -1 lies outside every range below and the item is disabled.
    const int t = info ? (int)info->m_nPageType : -1;
    pCmdUI->Enable(chart && ((t >= 16 && t <= 40) || t == 96 || t == 105 || t == 117 || (t >= 130 && t <= 133) ||
                             t == 153 || (t >= 161 && t <= 163)));
    return;
  }
  if (id == 29795) {
    pCmdUI->SetCheck(kr::quote::router::MainFrame() ? 1 : 0);
    return;
  }
  if (id == 29805) {
    pCmdUI->SetCheck(IsAlertWindowReady() ? 1 : 0);
    return;
  }
  // 8. The placeholders of the lists built at display time.
  switch (id) {
    case 30029: FillFuturesClassMenu(pCmdUI); return;
    case 30030: FillMarketGroupMenu(pCmdUI); return;
    case 30040: FillRankItemMenu(pCmdUI, this); return;
    case 30041: FillShSzRankMenu(pCmdUI); return;
    case 30042: FillHkRankMenu(pCmdUI); return;
    default: break;
  }
  // 9. Automatic scrolling of the page's quote table.
  if (id >= 30020 && id <= 30025) {
    CTableBaseWnd* table = view ? view->GetTable() : nullptr;
    if (!table) return;
    // Mode -1 disables 30020. 30023 falls through both branches and is left unchanged, while the
    // remaining ids form a radio group in which the command of the current mode is marked.
    int mode = kr::quote::GetTableScrollMode(table);
    if (id == 30020)
      pCmdUI->Enable(mode != -1);
    else if (id != 30023)
      pCmdUI->SetRadio(kr::quote::CommandForScrollMode(mode) == id);
    return;
  }
  // 10. Page dependent.
  if (view) {
    if (id >= 29837 && id <= 29846) {
      int period = chart ? chart->GetPeriod() : 0;
      // The ids follow the periods in order: period 1 marks 29837 and period 10 marks 29846. A
      // period outside 1 to 10, including the 0 used without a chart, disables the whole group.
      if (period >= 1 && period <= 10)
        pCmdUI->SetRadio(period == (int)id - 29836);
      else
        pCmdUI->Enable(FALSE);
      return;
    }
    // No return is needed here: these ids lie above 30068 and leave at the range test further
    // down.
    if (id >= 30075 && id <= 30103) {
      int t = chart ? (int)chart->GetType(nullptr) : -1;
      pCmdUI->Enable(t == 4 || t == 5);
    }
    if (id >= 29930 && id <= 29940) {
      int t = chart ? (int)chart->GetType(nullptr) : -1;
      pCmdUI->Enable(t == 3 || t == 4 || t == 15);
      return;
    }
  }
  // 11.
  if (id < 29790) {
    // Below 29790 this is the one id still handled; the others return unchanged and do not reach
    // the table.
    if (id == 28716) Page30005(pCmdUI, chart, true);
    return;
  }
  // 12.
  if (id == 30067 || id == 30068) {
    StockChartsOnly(pCmdUI, view);
    return;
  }
  if (id > 30068) return;
  // 13.
  Table(*this, pCmdUI, view);
}

void CKqChildFrame::OnUpdateFinanceChart(CCmdUI* pCmdUI) {
  if (!pCmdUI || pCmdUI->m_nID != 30641) return;
  StockUserInfo* stock = kr::quote::router::CurrentStock(GetActiveCutPageView());
  // Without a page the item keeps its state; with a page but no stock it is disabled below.
  if (!GetActiveCutPageView()) return;
  short type = stock ? stock->m_stockCode.m_marketType : 0;
  bool index = (type & 0xF000) == 0x1000 && (type & 0x0F00) && ((type & 0xF) == 0 || (type & 0xF) == 14);
  // Only stocks of class 0x1000 that are not indices qualify: 0x1101 is on, 0x1200 (kind 0) and
  // 0x2101 (another class) are off.
  pCmdUI->Enable(stock && !index && (type & 0xF000) == 0x1000);
}
