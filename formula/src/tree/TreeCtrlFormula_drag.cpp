// Dragging in a formula tree: a formula dropped on a group moves there (also out of the
// recycle bin); dropped outside the tree it goes to the host window.
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include "app/ModuleState.h"
#include "tree/TreeCtrlFormula.h"

using namespace formulary;

namespace {
constexpr DWORD kNoDropStyle = 0x20000000;  // a formula the host may not take by drag
constexpr WPARAM kHostDropFormula = 4100;
constexpr WPARAM kHostDropText = 4102;
constexpr int kLabelLimit = 4096;
constexpr UINT kOutsideCursor = 28548;  // a formula about to be handed to the window below

// AfxFindResourceHandle picks the module that holds the cursor group. If the load fails, the
// system "no" cursor stands in.
HCURSOR OutsideCursor() {
  LPCSTR id = MAKEINTRESOURCE(kOutsideCursor);
  HCURSOR c = ::LoadCursor(AfxFindResourceHandle(id, RT_GROUP_CURSOR), id);
  return c ? c : ::LoadCursor(nullptr, IDC_NO);
}
}  // namespace

// Copies the item under the new parent, then recurses into its children, deleting each old child
// once it is copied. The top item itself is left for the caller to delete.
BOOL CTreeCtrlFormula::MoveSubtree(HTREEITEM item, HTREEITEM newParent) {
  // The whole label goes with the item, however long.
  std::vector<char> text(kLabelLimit, 0);
  TVITEM it{};
  it.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
  it.hItem = item;
  it.pszText = text.data();
  it.cchTextMax = kLabelLimit - 1;
  it.stateMask = ~0u;
  GetItem(&it);
  // GetItem fills at most kLabelLimit - 1 characters, so the text is read again here without that
  // limit and replaces the buffer in the insert below.
  const CString label = GetItemText(item);
  TVINSERTSTRUCT ins{};
  ins.hParent = newParent;
  ins.hInsertAfter = TVI_SORT;
  ins.item = it;
  ins.item.mask &= ~static_cast<UINT>(TVIF_HANDLE);
  ins.item.hItem = nullptr;
  ins.item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(label));
  HTREEITEM moved = CTreeCtrl::InsertItem(&ins);
  if (!moved) return TRUE;
  SelectItem(moved);
  // Both items now carry the same node pointer. The node is pointed at the new item and the old
  // item's data is zeroed, so deleting the old item cannot reach a node still in use.
  if (CTreeGroup* node = GetNode(item)) {
    node->m_hItem = moved;
    SetItemData(item, 0);
  }
  for (HTREEITEM c = GetChildItem(item); c;) {
    // Read before DeleteItem, which makes c's handle invalid.
    HTREEITEM next = GetNextSiblingItem(c);
    MoveSubtree(c, moved);
    DeleteItem(c);
    c = next;
  }
  return TRUE;
}

// Runs its own message loop until a button event, Escape or loss of capture. Returns 1 only when a
// started drag ends outside the tree's window; a move within the tree is completed here and
// returns 0.
int CTreeCtrlFormula::TrackDrag(POINT screenPoint) {
  static const HCURSOR outside = OutsideCursor();
  CPoint client = screenPoint;
  ScreenToClient(&client);
  const HTREEITEM pressed = HitTest(client);
  if (!pressed) return 0;
  // Stays empty in trees that do not move items inside. No point lies in an empty rectangle, so
  // there the first left-button move starts the drag.
  CRect start(0, 0, 0, 0);
  const bool movesInside = m_nKind == kKindManagerPage || m_nKind == kKindHostTree;
  CImageList* image = nullptr;
  CPoint hot(0, 0);
  if (movesInside) {
    CTreeGroup* node = NodeOf(pressed);
    if (node && node->m_cType != CTreeGroup::kFormula) return 0;
    if (!GetItemRect(pressed, &start, TRUE) || !start.PtInRect(client)) return 0;
    // The picture starts at the item's icon, left of its text.
    int iconWidth = 0, iconHeight = 0;
    auto icons = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    if (icons && ImageList_GetIconSize(icons, &iconWidth, &iconHeight)) iconWidth += 2;
    // The offset of the pointer within the picture. With a 16-pixel icon, iconWidth is 18; a label
    // starting at 50 and a press at 60 give 60 - (50 - 18) = 28.
    hot = CPoint(client.x - (start.left - iconWidth), client.y - start.top);
    // The label's rectangle turns to screen coordinates, as the loop tests screen points against
    // it.
    ClientToScreen(&start);
    image = CreateDragImage(pressed);
  }
  CRect window;
  GetWindowRect(&window);
  SetCapture();
  bool started = false;
  bool escaped = false;
  CPoint last = screenPoint;
  HTREEITEM drop = nullptr;
  int lastY = screenPoint.y;
  MSG msg;
  while (::GetCapture() == GetSafeHwnd() && ::GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      escaped = true;
      break;
    }
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == GetSafeHwnd() && (msg.wParam & (MK_LBUTTON | MK_RBUTTON |
                                                                                   MK_MBUTTON)) == MK_LBUTTON) {
      CPoint at(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
      ClientToScreen(&at);
      last = at;
      // Until the pointer leaves the label, the press still counts as a click.
      if (!started && start.PtInRect(at)) continue;
      if (!started && image && image->BeginDrag(0, hot)) CImageList::DragEnter(nullptr, at);
      started = true;
      if (image) CImageList::DragMove(at);
      if (!window.PtInRect(at)) ::SetCursor(outside);
      CPoint inside = at;
      ScreenToClient(&inside);
      HTREEITEM under = HitTest(inside);
      if (movesInside && under) {
        CTreeGroup* node = NodeOf(under);
        if (node && node->m_cType == CTreeGroup::kGroup) SelectDropTarget(under);
      }
      if (under && at.y > lastY)
        if (HTREEITEM next = GetNextVisibleItem(under)) EnsureVisible(next);
      lastY = at.y;
      // Over blank space the last item hit stays the drop target.
      if (under) drop = under;
      continue;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) {
      // Another window's message has coordinates relative to that window, so the last tracked
      // point is kept instead.
      if (msg.hwnd == GetSafeHwnd()) {
        CPoint at(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        ClientToScreen(&at);
        last = at;
      }
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  if (image) {
    CImageList::DragLeave(nullptr);
    CImageList::EndDrag();
    delete image;
  }
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  SelectDropTarget(nullptr);
  m_ptDragEnd = last;
  if (!started || escaped) return 0;
  if (!window.PtInRect(last)) return 1;
  CTreeGroup* target = movesInside ? NodeOf(drop) : nullptr;
  if (!target || target->m_cType != CTreeGroup::kGroup) return 0;
  bool below = false;
  // Climbs from the drop target to its root. Meeting the pressed item means it would move into its
  // own subtree, which is then deleted along with it.
  for (HTREEITEM i = drop; i; i = GetParentItem(i))
    if (i == pressed) below = true;
  if (below || GetParentItem(pressed) == drop) {
    ::MessageBeep(MB_OK);
    return 0;
  }
  MoveSubtree(pressed, drop);
  DeleteItem(pressed);
  return 0;
}

// Acts only on a drop outside the tree. The chooser kinds activate the item; other kinds send the
// host a formula pointer or, failing that, the label text.
void CTreeCtrlFormula::DragFromPress(HTREEITEM pressed, CPoint screen) {
  if (TrackDrag(screen) != 1) return;
  CWnd* under = CWnd::WindowFromPoint(m_ptDragEnd);
  if (!under) return;
  if (m_nKind == kKindFunctionChooser || m_nKind == kKindFormulaChooser) {
    ActivateItem();
    return;
  }
  if (!g_hHostWnd || !::IsWindow(g_hHostWnd)) return;
  CTreeGroup* node = NodeOf(pressed);
  CExpression* exp = node && node->m_cType == CTreeGroup::kFormula ? node->GetExp() : nullptr;
  if (exp && !exp->IsStyle(kNoDropStyle)) {
    ::SendMessage(g_hHostWnd, JW_USER_DRAGDATA, kHostDropFormula, reinterpret_cast<LPARAM>(exp));
  } else {
    // A local is enough, because SendMessage returns only after the host has handled the message.
    // The pointer is not valid after that.
    CString text = GetItemText(pressed);
    ::SendMessage(g_hHostWnd, JW_USER_DRAGDATA, kHostDropText, reinterpret_cast<LPARAM>(&text));
  }
  ::SetFocus(g_hHostWnd);
}
