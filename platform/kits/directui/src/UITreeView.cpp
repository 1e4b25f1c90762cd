/*
 * Lays out, paints and drives a tree whose nodes are containers nested in one another. A node's
 * rectangle holds its own row at the top and its visible child nodes stacked below, so sizes are
 * summed from the leaves up and positions handed from the top down. Folding does not remove
 * children; it changes their internal visibility, which travels down the branch and is then
 * respected by layout and painting. A press on a row goes from the node to the tree view, which
 * keeps the single selected node, and comes back as a change of the node's state. Nodes find the
 * view by walking up their parents, so they also work without one.
 */
#include "directui/UITreeView.h"

#include <cstdlib>
#include <cstring>

namespace DuiLib {

namespace {
void FillRow(HDC hDC, const RECT& rc, DWORD argb) {
  // A colour with alpha 0 means no fill. The brush cannot blend, so other alpha values fill the
  // row solidly.
  if ((argb >> 24) == 0) return;
  HBRUSH b = ::CreateSolidBrush(ToColorRef(argb));
  ::FillRect(hDC, &rc, b);
  ::DeleteObject(b);
}
}  // namespace

CTreeNodeUI::CTreeNodeUI() = default;

// If the view is still reachable through the parents, it drops its pointer to this node; otherwise
// the next SelectNode would call into a deleted object.
CTreeNodeUI::~CTreeNodeUI() {
  if (CTreeViewUI* tv = GetTreeView()) tv->ForgetNode(this);
}

LPVOID CTreeNodeUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "TreeNode") == 0) return this;
  return CContainerUI::GetInterface(n);
}

bool CTreeNodeUI::Add(CControlUI* c) { return AddAt(c, GetCount()); }

// Accepts tree nodes only. The new child takes its visibility at once, so adding to a folded node
// does not make it show.
bool CTreeNodeUI::AddAt(CControlUI* c, int i) {
  if (!c || !c->GetInterface("TreeNode")) return false;
  if (!CContainerUI::AddAt(c, i)) return false;
  c->SetInternVisible(IsVisible() && m_bExpanded);
  return true;
}

CTreeNodeUI* CTreeNodeUI::GetParentNode() const {
  return m_pParent ? static_cast<CTreeNodeUI*>(m_pParent->GetInterface("TreeNode")) : nullptr;
}

CTreeViewUI* CTreeNodeUI::GetTreeView() const {
  for (CControlUI* p = m_pParent; p; p = p->GetParent())
    if (auto* tv = static_cast<CTreeViewUI*>(p->GetInterface("TreeView"))) return tv;
  return nullptr;
}

// A node directly under the view has level 0, and a node inside a node inside that one has level
// 2.
int CTreeNodeUI::GetLevel() const {
  int level = 0;
  for (CTreeNodeUI* p = GetParentNode(); p; p = p->GetParentNode()) ++level;
  return level;
}

void CTreeNodeUI::SetExpanded(bool b) {
  if (m_bExpanded == b) return;
  m_bExpanded = b;
  // The nested nodes keep their own m_bExpanded, so a branch that is folded and unfolded again
  // opens as it was.
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible() && b);
  NeedParentUpdate();
}

void CTreeNodeUI::SetVisible(bool b) {
  CControlUI::SetVisible(b);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible() && m_bExpanded);
}

// The base call comes first because IsVisible() is asked again for the children and has to reflect
// the new state.
void CTreeNodeUI::SetInternVisible(bool b) {
  CControlUI::SetInternVisible(b);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible() && m_bExpanded);
}

void CTreeNodeUI::SetSelectedState(bool b) {
  if (m_bSelected == b) return;
  m_bSelected = b;
  Invalidate();
}

// m_rcItem also covers the unfolded children, so it is cut to the row's height for hit tests and
// painting. A rectangle shorter than the row is kept as it is.
RECT CTreeNodeUI::GetRowRect() const {
  RECT r = m_rcItem;
  if (r.bottom > r.top + m_nRowHeight) r.bottom = r.top + m_nRowHeight;
  return r;
}

// With rows of 20, an unfolded node with two visible leaves is 60 high, and 20 when folded.
SIZE CTreeNodeUI::EstimateSize(SIZE avail) {
  SIZE sz{m_cxyFixed.cx, m_nRowHeight};
  if (m_bExpanded)
    for (CControlUI* c : m_items)
      if (c->IsVisible()) sz.cy += c->EstimateSize(avail).cy;
  return sz;
}

void CTreeNodeUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  // Children get the full width. The indent is applied only to the text while painting, so the
  // whole row answers the mouse.
  int y = rc.top + m_nRowHeight;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible()) continue;
    int h = c->EstimateSize(SIZE{rc.right - rc.left, rc.bottom - rc.top}).cy;
    c->SetPos(RECT{rc.left, y, rc.right, y + h});
    y += h;
  }
}

void CTreeNodeUI::Notify(LPCTSTR type) {
  if (!m_pManager) return;
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = this;
  m_pManager->SendNotify(msg);
}

bool CTreeNodeUI::Activate() {
  if (!CControlUI::Activate()) return false;
  Notify("itemactivate");
  return true;
}

void CTreeNodeUI::DoEvent(TEventUI& event) {
  const RECT row = GetRowRect();
  const bool onRow = ::PtInRect(&row, event.ptMouse) != 0;
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (!IsEnabled() || !onRow) return;
      // Selecting comes first, so when the selection changes, the view's itemselect goes out
      // before itemclick. A press on the node already selected sends only itemclick.
      if (CTreeViewUI* tv = GetTreeView()) tv->SelectNode(this);
      if (HasChildren()) SetExpanded(!m_bExpanded);
      Notify("itemclick");
      return;
    case UIEVENT_DBLCLICK:
      // The second press of a double click folds or unfolds as a click would.
      if (!IsEnabled() || !onRow) return;
      // The first press has already toggled the node, so this brings it back to its state before
      // the double click. No second itemclick is sent.
      if (HasChildren()) SetExpanded(!m_bExpanded);
      Activate();
      return;
    case UIEVENT_KEYDOWN:
      if (event.chKey == VK_RETURN && IsEnabled()) {
        Activate();
        return;
      }
      break;
    case UIEVENT_MOUSEENTER:
      m_bHot = true;
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_bHot = false;
      Invalidate();
      return;
    case UIEVENT_SETCURSOR:
      ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
      return;
    default: break;
  }
  CContainerUI::DoEvent(event);
}

// Here "height" sets the height of the node's own row, not that of the node with its children.
void CTreeNodeUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "expanded") == 0 || strcmp(n, "expand") == 0) SetExpanded(ParseBool(v));
  else if (strcmp(n, "itemheight") == 0 || strcmp(n, "height") == 0) m_nRowHeight = atoi(v);
  else if (strcmp(n, "textcolor") == 0) m_dwTextColor = ParseColor(v);
  else if (strcmp(n, "selectedtextcolor") == 0) m_dwSelectedTextColor = ParseColor(v);
  else if (strcmp(n, "font") == 0) m_iFont = atoi(v);
  else CContainerUI::SetAttribute(n, v);
}

void CTreeNodeUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT tmp;
  if (!::IntersectRect(&tmp, &rcPaint, &m_rcItem)) return;
  const RECT row = GetRowRect();
  CTreeViewUI* tv = GetTreeView();
  // Selection wins over the mouse, and the mouse over the node's own background. A hot colour of 0
  // counts as not set and falls through to that background.
  if (m_bSelected && tv) FillRow(hDC, row, tv->GetSelectedItemBkColor());
  else if (m_bHot && tv && tv->GetHotItemBkColor()) FillRow(hDC, row, tv->GetHotItemBkColor());
  else FillRow(hDC, row, m_dwBackColor);
  // With an indent of 16, a node of level 2 has its text start 32 + 4 = 36 pixels from the row's
  // left edge.
  const int indent = (tv ? tv->GetIndent() : 16) * GetLevel();
  RECT text = row;
  text.left += indent + 4;
  CDuiString label = GetText();
  // A node with children shows whether it is folded before its text.
  if (HasChildren()) label = CDuiString(m_bExpanded ? "- " : "+ ") + label;
  // A colour of 0 means not set: first the normal text colour, then the manager's default takes
  // its place. The disabled colour overrides them all.
  DWORD color = (m_bSelected && m_dwSelectedTextColor) ? m_dwSelectedTextColor : m_dwTextColor;
  if (!color && m_pManager) color = m_pManager->GetDefaultFontColor();
  if (!IsEnabled() && m_pManager) color = m_pManager->GetDefaultDisabledColor();
  DrawMarkupText(hDC, m_pManager, text, label, color, m_iFont, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (m_nBorderSize > 0) PaintBorder(hDC);
  for (CControlUI* c : m_items)
    if (c->IsVisible()) c->DoPaint(hDC, tmp);
}

LPVOID CTreeViewUI::GetInterface(LPCTSTR n) {
  if (n && strcmp(n, "TreeView") == 0) return this;
  return CVerticalLayoutUI::GetInterface(n);
}

void CTreeViewUI::SelectNode(CTreeNodeUI* node) {
  if (node == m_pSelected) return;
  if (m_pSelected) m_pSelected->SetSelectedState(false);
  // Set before the notification, so a handler that asks the view sees the new node. Null clears
  // the selection and is notified too.
  m_pSelected = node;
  if (node) node->SetSelectedState(true);
  if (m_pManager) m_pManager->SendNotify(this, "itemselect");
}

// Called from the node's destructor, so it only compares the address and sends no notification.
void CTreeViewUI::ForgetNode(CTreeNodeUI* node) {
  if (node == m_pSelected) m_pSelected = nullptr;
}

void CTreeViewUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "itemselectedbkcolor") == 0) m_dwSelectedBkColor = ParseColor(v);
  else if (strcmp(n, "itemhotbkcolor") == 0) m_dwHotBkColor = ParseColor(v);
  else if (strcmp(n, "indent") == 0) m_nIndent = atoi(v);
  else CVerticalLayoutUI::SetAttribute(n, v);
}

}  // namespace DuiLib
