// The right-hand view's tab strip: its tab sets by page type and market, and the panels of
// the tabs that have one.
#include "pages/right/TabRight.h"

#include "PublicData.h"
#include "pages/right/DefBuySellOrder.h"
#include "pages/right/DefRightBase.h"
#include "pages/right/RightTabTitle.h"
#include "pages/right/ViewRight.h"
#include "tables/right/DefMassData.h"

// Keeps the tabs in step with the page type and the market. Each tab stores its id as the item's
// param, and the same id finds the tab's panel in the owner view. SetRightTabs and AddRightTab set
// that owner and can create panels; SetTabsForPage only exchanges tabs, so it relies on an owner
// and on panels set up before.
IMPLEMENT_DYNCREATE(CTabRight, CZetCoolTab)

namespace {
constexpr DWORD kTabFlags = 9;
constexpr int64_t kNoCostStyle = 0x200000;

bool CostTabAllowed() {
  CPublicData* settings = GetZetPublicData();
  return !(settings && settings->IsStyle(kNoCostStyle));
}
// The top four bits of the market type name its group: 0x1203 belongs to 0x1000.
int Group(int market) { return market & 0xF000; }
}  // namespace

CTabRight::CTabRight() : CZetCoolTab(kModeStandard) {
  ModifyMode(0, kModeAltFill);
  SetGap(3);
}

int CTabRight::FindTabById(int nId) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (ZetTCItem* item = GetItem(i); item && (int)item->param == nId) return i;
  return -1;
}

// An id already in the strip keeps its place and caption, whatever nIndex says, and its present
// index is returned.
int CTabRight::AddTabOnce(const CString& strCaption, int nId, int nIndex) {
  const int found = FindTabById(nId);
  if (found != -1) return found;
  const int at = nIndex < 0 || nIndex > GetItemCount() ? GetItemCount() : nIndex;
  AddTab(kTabFlags, at, strCaption, 0, (DWORD_PTR)nId, 0);
  return at;
}

CWnd* CTabRight::NewPanelFor(int nId) {
  switch (nId) {
    case 40030: return new CDefFinance;
    case 40031: return new CDefBuySellOrder;
    case 40032: return new CDefRightPlacing;
    case 40033: return new CDefMassData;
    case 40034: return new CDefRightChartValue;
    default: return nullptr;
  }
}

CWnd* CTabRight::MakePanel(int nId) {
  // The cast is unchecked, so a class added to NewPanelFor must derive from CDefRightBase.
  auto* panel = static_cast<CDefRightBase*>(NewPanelFor(nId));
  if (!panel || !m_pOwnerView) return nullptr;
  // A panel whose window failed is still registered: every use asks for a window first.
  panel->Create(m_pOwnerView, (UINT)nId);
  if (!m_pOwnerView->AddPanel((UINT)nId, panel)) return nullptr;
  return panel;
}

CWnd* CTabRight::AddRightTab(CViewRight* pOwner, int nId, int nIndex) {
  if (!pOwner) return nullptr;
  if (nId == -1) nId = 40000;
  m_pOwnerView = pOwner;
  CWnd* panel = nId >= 40030 && nId <= 40034 ? MakePanel(nId) : nullptr;
  // The tab is added even when no panel was made, so a null result does not mean that the tab is
  // missing.
  AddTabOnce(GetRightTabTitle((UINT)nId, 0), nId, nIndex);
  return panel;
}

void CTabRight::ClearRightTabs() {
  // Panels are hidden, not destroyed: the owner view still holds them for a later tab set. Without
  // an owner the tabs stay too.
  if (!m_pOwnerView) return;
  for (int i = 0; i < GetItemCount(); ++i)
    if (ZetTCItem* item = GetItem(i))
      if (CWnd* panel = m_pOwnerView->GetPanel((UINT)item->param); panel && ::IsWindow(panel->GetSafeHwnd()))
        panel->ShowWindow(SW_HIDE);
  DeleteAllItems();
}

void CTabRight::SetRightTabs(CWnd* pOwner, CDWordArray* pIds) {
  m_pOwnerView = dynamic_cast<CViewRight*>(pOwner);
  if (!m_pOwnerView) return;
  // A given list adds tabs at the end and makes no panels; the standard set below makes its own.
  if (pIds) {
    for (INT_PTR i = 0; i < pIds->GetSize(); ++i) AddTabOnce(GetRightTabTitle(pIds->GetAt(i), 0), (int)pIds->GetAt(i), -1);
    return;
  }
  AddTabOnce(GetRightTabTitle(40001, 0), 40001, 0);
  AddTabOnce(GetRightTabTitle(40002, 0), 40002, 1);
  AddTabOnce(GetRightTabTitle(40004, 0), 40004, 2);
  MakePanel(40034);
  AddTabOnce(GetRightTabTitle(40034, 0), 40034, 3);
  MakePanel(40032);
  AddTabOnce(GetRightTabTitle(40032, 0), 40032, 4);
  int next = 5;
  const int type = static_cast<CKqView*>(m_pOwnerView)->GetType(nullptr);
  const bool quotePage = type == 0 || type == 3 || type == 6 || type == 7 || type == 15;
  // With the cost tab at 5 the finance tab goes to 6; without it, finance takes 5.
  if (CostTabAllowed() && !quotePage) AddTabOnce(GetRightTabTitle(40008, 0), 40008, next++);
  MakePanel(40030);
  AddTabOnce(GetRightTabTitle(40030, 0), 40030, next);
}

// Returns 1 only when the tabs were rebuilt for group 0x8000 outside chart-only mode; an unchanged
// page and the other rebuilds give 0.
int CTabRight::SetTabsForPage(int bChartOnly, int nPageType, int nMarketType) {
  const int group = Group((unsigned short)nMarketType);
  // Only the group of the market counts here: going from 0x1001 to 0x1002 on the same page type
  // leaves the tabs alone.
  if (nPageType == m_nPageType && group == Group((unsigned short)m_nMarketType)) return 0;
  m_nPageType = nPageType;
  m_nMarketType = (short)nMarketType;
  ClearRightTabs();
  auto add = [this](int id, int at) { AddTabOnce(GetRightTabTitle((UINT)id, 0), id, at); };
  // Chart-only pages get the one tab 40003, and page types 3, 6, 7 and 9 get an empty strip.
  if (bChartOnly) {
    if (nPageType != 3 && nPageType != 6 && nPageType != 7 && nPageType != 9) add(40003, 0);
    return 0;
  }
  int n = 0;
  if (nPageType == 3 || nPageType == 6 || nPageType == 15 || nPageType == 7) {
    add(group == 0x4000 || group == 0x5000 ? 40025 : 40001, 0);
    if (group == 0x8000) {
      SetCurSel(0, TRUE);
      return 1;
    }
    add(40002, 1);
    n = 2;
    if (group == 0x1000) add(40004, n++);
    SetCurSel(0, TRUE);
  } else {
    if (group == 0x8000) {
      add(40001, 0);
      add(40003, 1);
      SetCurSel(0, TRUE);
      return 1;
    }
    // Added while the strip is empty, the cost tab is pushed right by each later insertion and
    // ends last: 40001, 40002, 40003, 40004, 40032, 40030, 40034, 40008.
    if (CostTabAllowed() && group == 0x1000) add(40008, -1);
    add(group == 0x4000 ? 40025 : 40001, 0);
    add(40002, 1);
    add(40003, 2);
    n = 3;
    if (group == 0x1000) add(40004, n++);
  }
  // Here n is the index after the common tabs, so the group's own tabs follow them; groups without
  // a case get no more.
  switch (group) {
    case 0x2000:
      add(40014, n);
      add(40015, n + 1);
      add(40018, n + 2);
      add((nMarketType & 0xF) == 3 ? 40023 : 40020, n + 3);
      break;
    case 0x1000:
      add(40032, n);
      add(40030, n + 1);
      add(40034, n + 2);
      break;
    case 0x5000: add(40024, n); break;
    default: break;
  }
  return 0;
}

int CTabRight::GetStripRect(CRect& rcStrip, CRect* pClient) {
  GetBarRect(0, rcStrip);
  // One pixel more than the strip's height is taken from the client area: a strip 20 high leaves
  // it 21 shorter.
  if (pClient) pClient->bottom -= rcStrip.Height() + 1;
  return 0;
}
