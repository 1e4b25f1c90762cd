// The formula trees' drop target: a formula from another tree (or elsewhere in this one)
// dropped on a manager page's group or root moves there with its children and node
// records.
#include "tree/TreeDropTarget.h"

#include "tree/TreeCtrlFormula.h"

namespace {
constexpr int kScrollBand = 10;  // pixels from an edge that scroll the tree
CTreeCtrlFormula* g_dragSource = nullptr;

CTreeCtrlFormula* TreeOf(CWnd* wnd, HWND registered) {
  if (auto* tree = dynamic_cast<CTreeCtrlFormula*>(wnd)) return tree;
  return dynamic_cast<CTreeCtrlFormula*>(CWnd::FromHandlePermanent(registered));
}
}  // namespace

void CTreeDropTarget::SetDragSource(CTreeCtrlFormula* tree) { g_dragSource = tree; }
CTreeCtrlFormula* CTreeDropTarget::GetDragSource() { return g_dragSource; }

DROPEFFECT CTreeDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject*, DWORD dwKeyState, CPoint) {
  m_pTargetTree = TreeOf(pWnd, m_hWnd);
  return (dwKeyState & MK_SHIFT) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

DROPEFFECT CTreeDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  m_pTargetTree = TreeOf(pWnd, m_hWnd);
  if (CTreeCtrlFormula* tree = m_pTargetTree) {
    if (HTREEITEM under = tree->HitTest(point)) {
      tree->Expand(under, TVE_EXPAND);
      tree->SelectDropTarget(under);
    }
    CRect client;
    tree->GetClientRect(&client);
    tree->ClientToScreen(&client);
    CPoint screen = point;
    tree->ClientToScreen(&screen);
    if (screen.y >= client.bottom - kScrollBand) tree->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    else if (screen.y <= client.top + kScrollBand) tree->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    if (screen.x <= client.left + kScrollBand) tree->SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    else if (screen.x >= client.right - kScrollBand) tree->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  }
  return OnDragEnter(pWnd, pDataObject, dwKeyState, point);
}

void CTreeDropTarget::OnDragLeave(CWnd* pWnd) {
  m_pTargetTree = TreeOf(pWnd, m_hWnd);
  if (m_pTargetTree) m_pTargetTree->SelectDropTarget(nullptr);
}

BOOL CTreeDropTarget::CanDrop(HTREEITEM source, HTREEITEM target) const {
  if (!m_pTargetTree || m_pTargetTree->m_nKind != CTreeCtrlFormula::kKindManagerPage || !source) return FALSE;
  CTreeGroup* node = m_pSourceTree->GetNode(source);
  if (!node || node->m_cType != CTreeGroup::kFormula) return FALSE;
  if (!target) return FALSE;
  CTreeGroup* at = m_pTargetTree->GetNode(target);
  if (at && at->m_cType != CTreeGroup::kGroup) return FALSE;
  if (m_pSourceTree == m_pTargetTree) {
    if (m_pSourceTree->GetParentItem(source) == target) return FALSE;
    // Onto itself or below itself the copy would go with the item it came from.
    for (HTREEITEM i = target; i; i = m_pTargetTree->GetParentItem(i))
      if (i == source) return FALSE;
  }
  return TRUE;
}

// The item's copy under parent in the target tree, its node record handed over from the
// source tree with it; children follow in order, never into the copy the drop made.
HTREEITEM CTreeDropTarget::CopyBranch(HTREEITEM item, HTREEITEM parent) {
  CTreeCtrlFormula* from = m_pSourceTree;
  CTreeCtrlFormula* to = m_pTargetTree;
  int image = 0, selected = 0;
  from->GetItemImage(item, image, selected);
  HTREEITEM copy = to->InsertItem(from->GetItemText(item), image, selected, parent, TVI_LAST);
  if (!copy) return nullptr;
  if (!m_hStopItem) m_hStopItem = copy;
  if (CTreeGroup* node = from->GetNode(item)) {
    if (from != to) {
      for (INT_PTR i = 0; i < from->m_arNodes.GetSize(); ++i)
        if (from->m_arNodes[i] == node) {
          from->m_arNodes.RemoveAt(i);
          break;
        }
      to->m_arNodes.Add(node);
    }
    node->m_hItem = copy;
    from->SetItemData(item, 0);
    to->SetItemData(copy, reinterpret_cast<DWORD_PTR>(node));
  }
  for (HTREEITEM c = from->GetChildItem(item); c; c = from->GetNextSiblingItem(c))
    if (from != to || c != m_hStopItem) CopyBranch(c, copy);
  return copy;
}

BOOL CTreeDropTarget::OnDrop(CWnd* pWnd, COleDataObject*, DROPEFFECT, CPoint) {
  m_pSourceTree = g_dragSource;
  m_pTargetTree = TreeOf(pWnd, m_hWnd);
  if (!m_pSourceTree || !m_pSourceTree->GetSafeHwnd() || !m_pTargetTree) return FALSE;
  const HTREEITEM source = m_pSourceTree->GetSelectedItem();
  const HTREEITEM target = m_pTargetTree->GetDropHilightItem();
  if (!CanDrop(source, target)) return FALSE;
  if (!m_pTargetTree->SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL, 0))
    m_pTargetTree->SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL,
                               m_pSourceTree->SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  m_hStopItem = nullptr;
  CopyBranch(source, target);
  m_pSourceTree->DeleteItem(source);
  m_pTargetTree->SelectDropTarget(nullptr);
  return TRUE;
}
