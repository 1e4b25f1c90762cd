/*
 * Makes the newest layout window reachable through Current() and registers it for broadcasts from
 * its "windowinit" until it is destroyed. A contract selection that asks for a side arrives in
 * OnContractSelected and ends in ShowEntrustPanel, which shows or hides the order panels the skin
 * has.
 */
#include "layout/DuiLayoutWnd.h"

using namespace DuiLib;

namespace {
CDuiLayoutWnd* g_current = nullptr;
}

CDuiLayoutWnd::CDuiLayoutWnd() { g_current = this; }

CDuiLayoutWnd::~CDuiLayoutWnd() {
  // Needed besides OnDestroy, because the base destructor detaches the object before destroying a
  // window that is still open.
  dealboard::BroadcastReceivers().erase(this);
  // A newer window may already hold the slot, and it must survive the older one's end.
  if (g_current == this) g_current = nullptr;
}

CDuiLayoutWnd* CDuiLayoutWnd::Current() { return g_current; }

void CDuiLayoutWnd::OnPrepare() { dealboard::BroadcastReceivers().insert(this); }

LRESULT CDuiLayoutWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // A window gone takes no more selections.
  dealboard::BroadcastReceivers().erase(this);
  return CDuiBaseWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CDuiLayoutWnd::ShowEntrustPanel(UINT nCommand) {
  bool buy, sell, gap;
  switch (nCommand) {
    case 2141: buy = true, sell = false, gap = false; break;
    case 2142: buy = false, sell = true, gap = false; break;
    case 2143: buy = sell = gap = true; break;
    default: return;
  }
  if (CControlUI* c = m_pm.FindControl("entrust_buy")) c->SetVisible(buy);
  if (CControlUI* c = m_pm.FindControl("entrust_sell")) c->SetVisible(sell);
  if (CControlUI* c = m_pm.FindControl("entrust_gap")) c->SetVisible(gap);
}

void CDuiLayoutWnd::OnContractSelected(const dealboard::ContractSelection& s) {
  if (!(s.flags & dealboard::kSelectShowSide)) return;
  // Direction 0 opens the buy panel, any other value the sell panel.
  ShowEntrustPanel(s.direction != 0 ? 2142 : 2141);
}

void CDuiLayoutWnd::ShowLockPage(bool bLocked) {
  CControlUI* c = m_pm.FindControl("tab_lock");
  auto* tab = c ? static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout")) : nullptr;
  if (tab) tab->SelectItem(bLocked ? 1 : 0);
}

bool CDuiLayoutWnd::IsLockPageShown() {
  CControlUI* c = m_pm.FindControl("tab_lock");
  auto* tab = c ? static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout")) : nullptr;
  return tab && tab->GetCurSel() == 1;
}
