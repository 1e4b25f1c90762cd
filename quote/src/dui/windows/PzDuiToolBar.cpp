// The inner tool bar.
#include "dui/windows/PzDuiToolBar.h"

#include <afxwin.h>

#include <KqView.h>
#include <MarketRecords.h>

#include "dui/controls/CommandButtonUI.h"
#include "frame/KqChildFrame.h"
#include "frame/services/MarketMenus.h"

namespace kr::quote::dui {

namespace {

bool IsExchangeStock(unsigned short type) {
  const unsigned short kind = MarketKindOf(type);
  return MarketClassOf(type) == 0x1000 && MarketExchangeOf(type) != 0 && (kind == 0 || kind == 14);
}

unsigned short MarketTypeOf(CKqView* view) {
  StockUserInfo* stock = view ? view->GetStock() : nullptr;
  return stock ? stock->m_stockCode.m_marketType : 0;
}

}  // namespace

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
  if (nPageKind == -1 || !m_pDockTab || !m_pOwnerView) return;
  const int page = DockPageForPageKind(nPageKind, MarketTypeOf(m_pOwnerView));
  if (page < 0) return;
  m_pDockTab->SelectItem(page);
  m_pSelfOption = nullptr;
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
  if (msg.sType != "click") return false;
  if (name == "btn_stocklist") {
    if (m_pOwnerView && MarketCodeWithoutKind(MarketTypeOf(m_pOwnerView)) == 0x1400)
      if (HWND view = m_pOwnerView->GethWnd()) ::SendMessageA(view, WM_KEYDOWN, VK_RETURN, 0);
    return true;
  }
  auto* button = dynamic_cast<CCommandButtonUI*>(msg.pSender);
  if (!button) return false;
  const UINT cmd = button->GetCommand();
  if (cmd == (UINT)-1) return true;
  CWinApp* app = AfxGetApp();
  if (HWND main = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr)
    ::SendMessageA(main, WM_COMMAND, cmd, (LPARAM)m_hWnd);
  return true;
}

void CPzDuiToolBar::OnMenuCommand(UINT nCommand) {
  if (CKqChildFrame* child = GetActiveChildFrame(nullptr)) child->PostMessage(WM_COMMAND, nCommand, 0);
  if (HWND parent = ::GetParent(m_hWnd)) ::SetFocus(parent);
}

LRESULT CPzDuiToolBar::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!::IsWindow(m_hWnd)) return 0;
  return CBaseWindowImpl::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace kr::quote::dui
