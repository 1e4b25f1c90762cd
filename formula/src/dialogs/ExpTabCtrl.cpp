/*
 * Puts four tabs and one tree into a tab control and refills the tree from the manager's pages
 * when another tab is chosen. The tabs and tree are made by OnCreate, by EnsureTree or by the
 * message posted on subclassing, whichever comes first. With m_nCategory set, Fill copies that one
 * page; without it, the roots already in the tree decide what is listed again.
 */
#include "dialogs/ExpTabCtrl.h"

#include "app/ModuleState.h"
#include "manager/DlgFormulaMan.h"
#include "store/CategoryNames.h"

using namespace formulary;

namespace {
constexpr int kTreeId = 1001;
constexpr UINT kSubclassed = WM_USER + 0x150;
}

const int CExpTabCtrl::kFillFlags[kTabs] = {0, 0x80000, 0x80001, 0x80020};

BEGIN_MESSAGE_MAP(CExpTabCtrl, CZetTabCtrl)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_NOTIFY_REFLECT(TCN_SELCHANGE, &CExpTabCtrl::OnSelChange)
  ON_MESSAGE(kSubclassed, &CExpTabCtrl::OnSubclassed)
END_MESSAGE_MAP()

int CExpTabCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CZetTabCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  MakeTabsAndTree();
  return 0;
}

void CExpTabCtrl::PreSubclassWindow() {
  CZetTabCtrl::PreSubclassWindow();
  // Made by Create, the control is not ready yet and OnCreate follows; subclassed from a
  // dialog's control, it is: the tabs and the tree come once the queue gets here.
  PostMessage(kSubclassed);
}

// The message is posted for a control made by Create as well; the tree exists by then and
// EnsureTree changes nothing.
LRESULT CExpTabCtrl::OnSubclassed(WPARAM, LPARAM) {
  EnsureTree();
  return 0;
}

CTreeCtrlFormula* CExpTabCtrl::EnsureTree() {
  // An existing tree is returned as it is, and without a window of its own the control returns
  // null.
  if (m_wndTree.GetSafeHwnd() || !GetSafeHwnd()) return GetFormulaTree();
  MakeTabsAndTree();
  CRect client, tab;
  GetClientRect(&client);
  if (m_wndTree.GetSafeHwnd() && GetItemRect(0, &tab)) {
    // The window may have had its size before the tree existed, so the tree is placed here,
    // starting one pixel above the lower edge of the first tab to overlap its border.
    client.top = tab.bottom - 1;
    m_wndTree.MoveWindow(&client);
  }
  return GetFormulaTree();
}

void CExpTabCtrl::MakeTabsAndTree() {
  // Several paths lead here; without this check a second call would insert the four tabs again.
  if (m_wndTree.GetSafeHwnd()) return;
  const CString* captions[kTabs] = {&g_strTabGroups, &g_strTabAll, &g_strTabCommon, &g_strTabOwn};
  for (int i = 0; i < kTabs; ++i) InsertItem(i, *captions[i]);
  m_wndTree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_SHOWSELALWAYS | TVS_LINESATROOT | TVS_HASLINES |
                       TVS_HASBUTTONS,
                   CRect(0, 0, 0, 0), this, kTreeId);
  m_wndTree.m_nKind = CTreeCtrlFormula::kKindCondition;
}

void CExpTabCtrl::OnSize(UINT type, int cx, int cy) {
  CZetTabCtrl::OnSize(type, cx, cy);
  if (cx + cy != 0 && m_wndTree.GetSafeHwnd()) {
    CRect client;
    GetClientRect(&client);
    m_wndTree.MoveWindow(&client);
  }
}

void CExpTabCtrl::OnDestroy() {
  if (m_wndTree.GetSafeHwnd()) m_wndTree.DestroyWindow();
  CZetTabCtrl::OnDestroy();
}

void CExpTabCtrl::OnSelChange(NMHDR*, LRESULT* result) {
  *result = 0;
  const int tab = GetCurSel();
  // The array belongs to whoever set m_pFillFlags and needs kTabs entries, one for each tab index
  // from 0 to 3.
  if (tab >= 0 && tab < kTabs) Fill(m_pFillFlags[tab]);
}

void CExpTabCtrl::Fill(int flags) {
  CDlgFormulaMan* manager = GetFormulaManDlg();
  if (!m_wndTree.GetSafeHwnd() || !manager) return;
  if (m_nCategory) {
    manager->SetupFormulaTreeImages(&m_wndTree);
    m_wndTree.ClearTree();
    if (CTreeCtrlFormula* page = manager->FindPageByType(m_nCategory)) m_wndTree.CopyFrom(page, flags, 0);
    if (HTREEITEM first = m_wndTree.GetRootItem()) m_wndTree.Expand(first, TVE_EXPAND);
    return;
  }
  int current = 0, combined = 0;
  // The flags are read from the roots themselves, so this has to come before ClearTree removes
  // them.
  const int categories = m_wndTree.GetRootFlags(&current, &combined);
  m_wndTree.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  manager->SetupFormulaTreeImages(&m_wndTree);
  m_wndTree.ClearTree();
  if (current) m_wndTree.InsertItem(g_strCurrentSelection, 3, 3, TVI_ROOT, TVI_LAST);
  // The combined conditions under it are the stock-selection dialog's to list again.
  if (combined) m_wndTree.InsertItem(g_strUnion, 27, 27, TVI_ROOT, TVI_LAST);
  // The pages are copied in this fixed order, whatever order the roots had before.
  for (int category : {kCategoryIndicator, kCategoryCondition, kCategoryTrading, kCategoryColorKLine})
    if (categories & category)
      if (CTreeCtrlFormula* page = manager->FindPageByType(category)) m_wndTree.CopyFrom(page, flags, 0);
  // Sent, not posted: the parent has finished with its roots before the first one is expanded and
  // selected below.
  if ((current || combined) && GetParent()) GetParent()->SendMessage(WM_USER + 104, kRootsRefilled, 0);
  if (HTREEITEM first = m_wndTree.GetRootItem()) {
    m_wndTree.Expand(first, TVE_EXPAND);
    m_wndTree.SelectItem(first);
  }
}
