// The inner tool bar.
#include "dui/windows/PzDuiToolBar.h"

#include <afxwin.h>

#include <KqView.h>
#include <CutTechAnalysis.h>
#include <MarketRecords.h>
#include <PublicData.h>

#include "dui/controls/CommandButtonUI.h"
#include "dui/menus/MenuControls.h"
#include "dui/menus/MenuWnd.h"
#include "frame/KqChildFrame.h"
#include "frame/services/MarketMenus.h"

namespace kr::quote::dui {

namespace {

// The kind alone is not enough: 0 and 14 pass only within class 0x1000 and with a non-zero
// exchange part.
bool IsExchangeStock(unsigned short type) {
  const unsigned short kind = MarketKindOf(type);
  return MarketClassOf(type) == 0x1000 && MarketExchangeOf(type) != 0 && (kind == 0 || kind == 14);
}

// Gives 0 for no view or no stock, so the callers need no null checks of their own.
unsigned short MarketTypeOf(CKqView* view) {
  StockUserInfo* stock = view ? view->GetStock() : nullptr;
  return stock ? stock->m_stockCode.m_marketType : 0;
}

}  // namespace

// Kind 105 shows how the market decides: an exchange stock gives page 3, a code of 0x1400 without
// its kind gives 5, anything else 1. The stock test comes first and so wins.
int DockPageForPageKind(int nPageKind, unsigned short nMarketType) {
  switch (nPageKind) {
    case 18:
    case 27:
      return 2;
    case 36:
      return 3;
    case 96:
      return IsExchangeStock(nMarketType) ? 2 : 0;
    case 105:
      if (IsExchangeStock(nMarketType)) return 3;
      return MarketCodeWithoutKind(nMarketType) == 0x1400 ? 5 : 1;
    default:
      return -1;
  }
}

void CPzDuiToolBar::OnPrepare() {
  DuiLib::CControlUI* dock = m_pm.FindControl("tab_dockbar");
  m_pDockTab = dock ? static_cast<DuiLib::CTabLayoutUI*>(dock->GetInterface("TabLayout")) : nullptr;
}

int CPzDuiToolBar::GetDockPage() const { return m_pDockTab ? m_pDockTab->GetCurSel() : -1; }

void CPzDuiToolBar::SelectDockTab(int nPageKind) {
  // A bar made just now has not seen its window's first paint yet: the layout is there.
  if (!m_pDockTab) OnPrepare();
  // Without an owner view there is no instrument to choose a page by, so the present tab stays.
  if (nPageKind == -1 || !m_pDockTab || !m_pOwnerView) return;
  const int page = DockPageForPageKind(nPageKind, MarketTypeOf(m_pOwnerView));
  if (page < 0) return;
  m_pDockTab->SelectItem(page);
  // Cleared before the search, so that a page without the button does not leave the pointer on the
  // button of the page shown before.
  m_pSelfOption = nullptr;
  // The page is either a container that holds the button or the button itself; both forms are
  // tried.
  if (DuiLib::CControlUI* item = m_pDockTab->GetItemAt(page)) {
    if (auto* box = static_cast<DuiLib::CContainerUI*>(item->GetInterface("Container")))
      m_pSelfOption = m_pm.FindSubControlByName(box, "btn_selfoption");
    else if (item->GetName() == "btn_selfoption")
      m_pSelfOption = item;
  }
}

bool CPzDuiToolBar::OnNotify(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const CDuiString name = msg.pSender->GetName();
  if (msg.sType == "selectchanged" && name == "option_axis") {
    OnMenuCommand(29874);
    return true;
  }
  // From here on only clicks count. The buttons known by name are settled before the cast below,
  // so they keep their special action even if they are command buttons too.
  if (msg.sType != "click") return false;
  if (name == "mbtn_period" || name == "mbtn_exright") {
    // The period and price-adjustment menus are drawn by the bar: their items show the
    // chart's present choice.
    const RECT& rc = msg.pSender->GetPos();
    // The menu hangs from the button's lower left corner, which is in client coordinates and must
    // be turned into screen ones for a window of its own.
    POINT at{rc.left, rc.bottom};
    ::ClientToScreen(m_hWnd, &at);
    CreateMenuWindow("menures", msg.pSender, this, at, kWholeMenu, kMenuOpensRight | kMenuOpensDown);
    return true;
  }
  if (name == "btn_stocklist") {
    // The click acts as the Enter key pressed in the chart view, for this market only; elsewhere
    // it is swallowed.
    if (m_pOwnerView && MarketCodeWithoutKind(MarketTypeOf(m_pOwnerView)) == 0x1400)
      if (HWND view = m_pOwnerView->GethWnd()) ::SendMessageA(view, WM_KEYDOWN, VK_RETURN, 0);
    return true;
  }
  auto* button = dynamic_cast<CCommandButtonUI*>(msg.pSender);
  if (!button) return false;
  const UINT cmd = button->GetCommand();
  // A command of -1 means none is set: the click counts as handled and nothing is sent.
  if (cmd == (UINT)-1) return true;
  CWinApp* app = AfxGetApp();
  // SendMessage returns after the main window has dealt with the command, so the focus test below
  // sees the focus as the command left it.
  if (HWND main = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr)
    ::SendMessageA(main, WM_COMMAND, cmd, (LPARAM)m_hWnd);
  // Keys typed next belong to the page, not to the bar.
  if (::GetFocus() == m_hWnd)
    if (HWND parent = ::GetParent(m_hWnd)) ::SetFocus(parent);
  return true;
}

void CPzDuiToolBar::OnMenuItemCreated(CMenuElementUI* pItem) {
  if (!pItem) return;
  const UINT id = pItem->GetCommandId();
  CPublicData* data = GetZetPublicData();
  const bool forward = data && data->IsStyle(0x40000);
  const bool backward = data && data->IsStyle(0x80000);
  switch (id) {
    // With both style bits set only 29919 is checked, as backward overrules forward; with neither
    // set only 29921 is.
    case 29918: pItem->SetChecked(forward && !backward); return;
    case 29919: pItem->SetChecked(backward); return;
    case 29921: pItem->SetChecked(!forward); return;
    default: break;
  }
  if (id < 29837 || id > 29846) return;
  CKqChildFrame* child = GetActiveChildFrame(nullptr);
  auto* view = child ? dynamic_cast<CKqView*>(child->GetActivePageView()) : nullptr;
  if (!view) return;
  CKqDrawObj* chart = nullptr;
  if (view->IsType(CKqView::PageKLine)) chart = view->GetDrawObject(CKqView::PageKLine);
  else if (view->IsType(CKqView::PageIndexKLine)) chart = view->GetDrawObject(CKqView::PageIndexKLine);
  auto* tech = dynamic_cast<CCutTechAnalysis*>(chart);
  // Ids 29837 to 29846 stand for periods 1 to 10: 29841 - 29836 = 5 is checked when the chart's
  // period is 5.
  if (tech && tech->GetPeriod() == (int)(id - 29836)) pItem->SetChecked(true);
}

void CPzDuiToolBar::OnMenuCommand(UINT nCommand) {
  // Posted rather than sent, so the menu or tab handler has returned before the frame acts on the
  // command.
  if (CKqChildFrame* child = GetActiveChildFrame(nullptr)) child->PostMessage(WM_COMMAND, nCommand, 0);
  if (HWND parent = ::GetParent(m_hWnd)) ::SetFocus(parent);
}

LRESULT CPzDuiToolBar::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!::IsWindow(m_hWnd)) return 0;
  return CBaseWindowImpl::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace kr::quote::dui
