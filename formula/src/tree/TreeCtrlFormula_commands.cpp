// The formula tree's user side: the selection and activation messages, the context menu and
// its commands, label editing, keys and the check-box click.
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <vector>

#include "app/ModuleState.h"
#include "dialogs/InputPassPwD.h"
#include "dialogs/dialogs_res.h"
#include "manager/DlgFormulaMan.h"
#include "store/CategoryNames.h"
#include "store/FormulaStore.h"
#include "tree/TreeCtrlFormula.h"

using namespace formulary;

namespace {
// Sent to the direct parent by the chooser and check-box kinds. The wParam says what lParam holds:
// 0 the selected item's node or null, 4 a pointer to the item's text, 5 a formula's payload.
constexpr UINT kMsgToParent = WM_USER + 103;  // 1127
// Sent to m_pOwner, or in a condition tree to the parent's parent. The wParam selects the meaning:
// 0 a new selection, 2 modify this formula, 7 raw item data that is no formula, 0x800000 a
// selected formula, 0x8000000 a selected combined condition.
constexpr UINT kMsgToOwner = WM_USER + 104;   // 1128
constexpr WPARAM kHostBeginFormula = 4107;
constexpr WPARAM kHostFormula = 4098;
constexpr DWORD kStyleFrequent = 1;

// Gives null for a null node and for a group alike, so callers can wrap GetNode or NodeOf directly
// and test just the result.
CExpression* FormulaOf(CTreeGroup* node) {
  return node && node->m_cType == CTreeGroup::kFormula ? node->GetExp() : nullptr;
}

// SendMessage returns once the host has handled the message, so the begin notice is finished
// before the formula pointer arrives. Keep the two in this order.
void SendHostFormula(CExpression* exp) {
  if (!g_hHostWnd || !::IsWindow(g_hHostWnd)) return;
  ::SendMessage(g_hHostWnd, JW_USER_DRAGDATA, kHostBeginFormula, 0);
  ::SendMessage(g_hHostWnd, JW_USER_DRAGDATA, kHostFormula, reinterpret_cast<LPARAM>(exp));
}
}  // namespace

// In a condition tree the items right under "组合条件" carry a condition, not a node.
BOOL CTreeCtrlFormula::IsUnionItem(HTREEITEM item) const {
  if (m_nKind != kKindCondition || !item) return FALSE;
  HTREEITEM parent = GetParentItem(item);
  // Only the second level counts: the parent must itself be a root with the union text. The root
  // is not a union item, and neither is anything deeper than its direct children.
  return parent && !GetParentItem(parent) && GetItemText(parent) == g_strUnion;
}

// Prefer this to GetNode wherever the item may be a combined condition: the item data there is a
// UnionSelCondition, and treating it as a CTreeGroup would read the wrong object.
CTreeGroup* CTreeCtrlFormula::NodeOf(HTREEITEM item) const { return IsUnionItem(item) ? nullptr : GetNode(item); }

BOOL CTreeCtrlFormula::IsInRecycleBin(HTREEITEM item) const {
  const HTREEITEM bin = FindRecycleBin();
  // The walk starts at the item itself, so the bin's own root counts as inside. Without a bin the
  // loop never runs and the answer is FALSE.
  for (HTREEITEM i = item; bin && i; i = GetParentItem(i))
    if (i == bin) return TRUE;
  return FALSE;
}

// ---- selection and activation ------------------------------------------------------------

void CTreeCtrlFormula::OnSelChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* tv = reinterpret_cast<NMTREEVIEW*>(header);
  HTREEITEM item = tv->itemNew.hItem;
  // A cleared selection arrives with no new item, and nobody is told of it.
  if (!item) return;
  SelectDropTarget(item);
  if (m_nKind == kKindChecks) {
    if (!CheckPassword(item)) {
      // Going back raises another selection change, so this handler runs again for the old item,
      // with that item's own password check. The refused item is never reported to the parent.
      if (tv->itemOld.hItem) SelectItem(tv->itemOld.hItem);
      return;
    }
    if (CWnd* parent = GetParent()) parent->SendMessage(kMsgToParent, 0, reinterpret_cast<LPARAM>(GetNode(item)));
    return;
  }
  if (m_nKind == kKindCondition) {
    CWnd* grand = GetParent() ? GetParent()->GetParent() : nullptr;
    if (!grand) return;
    const DWORD_PTR data = GetItemData(item);
    // The order of these tests matters. Empty data goes out as 7 with 0, and the union test must
    // come before GetNode because a combined condition's data is not a node. What remains without
    // a formula, such as a group, is sent as 7 with its data.
    if (!data) grand->SendMessage(kMsgToOwner, 7, 0);
    else if (IsUnionItem(item)) grand->SendMessage(kMsgToOwner, 0x8000000, static_cast<LPARAM>(data));
    else if (CExpression* exp = FormulaOf(GetNode(item))) grand->SendMessage(kMsgToOwner, 0x800000, reinterpret_cast<LPARAM>(exp));
    else grand->SendMessage(kMsgToOwner, 7, static_cast<LPARAM>(data));
    return;
  }
  if (!m_pOwner) return;
  // Groups, and formulas outside the formula categories, reach the owner as null, so its handler
  // must accept a null expression.
  CExpression* exp = IsInFormulaCategory(item) ? FormulaOf(GetNode(item)) : nullptr;
  m_pOwner->SendMessage(kMsgToOwner, 0, reinterpret_cast<LPARAM>(exp));
}

void CTreeCtrlFormula::ActivateItem() {
  HTREEITEM item = GetSelectedItem();
  CWnd* parent = GetParent();
  switch (m_nKind) {
    case kKindManagerPage:
      // Goes through the menu command so that the category check there applies to a double click
      // and to Enter as well.
      OnMenuCommand(ID_EXPRESS_MODIFY);
      break;
    case kKindFunctionChooser: {
      if (!item || !parent) break;
      CString text = GetItemText(item);
      // The address of a local string is passed. It is valid only while SendMessage runs, so the
      // receiver has to copy the text if it wants to keep it.
      if (!text.IsEmpty()) parent->SendMessage(kMsgToParent, 4, reinterpret_cast<LPARAM>(&text));
      break;
    }
    case kKindFormulaChooser: {
      CTreeGroup* node = GetNode(item);
      if (parent && node && node->m_cType == CTreeGroup::kFormula)
        parent->SendMessage(kMsgToParent, 5, static_cast<LPARAM>(node->m_lPayload));
      break;
    }
    case kKindChecks:
      // Only an item without a node is reported here, in the same form as a selection that has a
      // null node.
      if (parent && item && !GetNode(item)) parent->SendMessage(kMsgToParent, 0, 0);
      break;
    default:
      break;
  }
}

void CTreeCtrlFormula::OnDblClkNotify(NMHDR*, LRESULT* result) {
  *result = 0;
  ActivateItem();
}

void CTreeCtrlFormula::OnLButtonDblClk(UINT flags, CPoint point) {
  CTreeCtrl::OnLButtonDblClk(flags, point);
  // Host-tree formulas are sent from this handler alone: ActivateItem does nothing for that kind,
  // so the double-click notification cannot send the formula a second time.
  if (m_nKind != kKindHostTree && m_nKind != kKindFunctionChooser && m_nKind != kKindFormulaChooser &&
      m_nKind != kKindChecks)
    return;
  HTREEITEM item = HitTest(point);
  if (!item) return;
  SelectItem(item);
  if (m_nKind != kKindHostTree) return;
  if (CExpression* exp = FormulaOf(GetNode(item))) SendHostFormula(exp);
  // The focus moves to the host even when the item was a group and nothing was sent.
  if (g_hHostWnd && ::IsWindow(g_hHostWnd)) ::SetFocus(g_hHostWnd);
}

// ---- context menu ------------------------------------------------------------------------

std::vector<UINT> CTreeCtrlFormula::MenuEntriesFor(HTREEITEM item) const {
  // Each list must follow the order of the menu resource, because OnRButtonDown matches it in a
  // single backward pass. An id out of order would stay unmatched, and the entries listed before
  // it would be deleted from the popup too.
  constexpr UINT sep = 0;
  if (m_nKind == kKindHostTree || m_nKind == kKindCondition) {
    // For a formula in these kinds the list is empty, which makes OnRButtonDown strip the popup of
    // every entry.
    if (FormulaOf(NodeOf(item))) return {};
    if (IsUnionItem(item)) return {ID_EXPRESS_EXPAND, ID_EXPRESS_COLLAPSE, sep, ID_EXPRESS_DELETE_UNION};
    return {ID_EXPRESS_EXPAND, ID_EXPRESS_COLLAPSE};
  }
  const BOOL inCategory = IsInFormulaCategory(item);
  CTreeGroup* node = GetNode(item);
  if (FormulaOf(node)) {
    if (!inCategory) return {ID_EXPRESS_DELETE};
    return {ID_EXPRESS_EXPAND, ID_EXPRESS_COLLAPSE, sep, ID_EXPRESS_NEW, ID_EXPRESS_MODIFY, sep,
            ID_EXPRESS_DELETE, sep, ID_EXPRESS_FREQUENT};
  }
  if (node && node->m_cType == CTreeGroup::kGroup) {
    if (inCategory) return {ID_EXPRESS_EXPAND, ID_EXPRESS_COLLAPSE, sep, ID_EXPRESS_NEW, ID_EXPRESS_DELETE_GROUP};
    return {ID_EXPRESS_EXPAND, ID_EXPRESS_COLLAPSE, sep, ID_EXPRESS_DELETE_GROUP};
  }
  // What is left is neither a formula nor a group, such as a category root. Only inside a formula
  // category does it offer a new group.
  if (inCategory) return {ID_EXPRESS_NEW_GROUP, ID_EXPRESS_EXPAND, ID_EXPRESS_COLLAPSE};
  return {ID_EXPRESS_EXPAND, ID_EXPRESS_COLLAPSE};
}

void CTreeCtrlFormula::OnRButtonDown(UINT flags, CPoint point) {
  CTreeCtrl::OnRButtonDown(flags, point);
  HTREEITEM item = HitTest(point);
  if (!item) return;
  // The commands act on the selected item, so the right-clicked one has to be selected before the
  // menu opens.
  SelectItem(item);
  if (m_nKind == kKindFunctionChooser || m_nKind == kKindFormulaChooser || m_nKind == kKindChecks) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_EXPRESS_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  // The entries kept are a subsequence of the menu's: match them from the end.
  const std::vector<UINT> keep = MenuEntriesFor(item);
  size_t left = keep.size();
  // Going backwards, a deletion does not shift the positions still to be visited. With a menu of
  // A, B, 0, C, 0, D and a keep list of A, 0, D: D and the last separator match, C, the first
  // separator and B are deleted, then A matches. Once left reaches 0, everything above is deleted.
  for (int pos = static_cast<int>(popup->GetMenuItemCount()) - 1; pos >= 0; --pos) {
    const UINT state = popup->GetMenuState(pos, MF_BYPOSITION);
    const UINT id = (state & MF_SEPARATOR) ? 0 : popup->GetMenuItemID(pos);
    if (left > 0 && keep[left - 1] == id) --left;
    else popup->DeleteMenu(pos, MF_BYPOSITION);
  }
  if (CExpression* exp = FormulaOf(NodeOf(item)); exp && exp->IsStyle(kStyleFrequent))
    popup->CheckMenuRadioItem(ID_EXPRESS_FREQUENT, ID_EXPRESS_FREQUENT, ID_EXPRESS_FREQUENT, MF_BYCOMMAND);
  CPoint screen = point;
  ClientToScreen(&screen);
  // The choice comes back to this tree as a command message rather than as a return value, and the
  // position must be in screen coordinates.
  popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// ---- commands ----------------------------------------------------------------------------

void CTreeCtrlFormula::OnMenuCommand(UINT id) {
  HTREEITEM item = GetSelectedItem();
  switch (id) {
    case ID_EXPRESS_EXPAND:
    case ID_EXPRESS_COLLAPSE:
      if (item) ExpandAll(item, id == ID_EXPRESS_EXPAND ? TVE_EXPAND : TVE_COLLAPSE);
      break;
    case ID_EXPRESS_NEW:
      if (m_pOwner) m_pOwner->SendMessage(WM_COMMAND, 1069, 0);
      break;
    case ID_EXPRESS_MODIFY: {
      if (!IsInFormulaCategory(item)) break;
      if (m_nKind == kKindCondition) {
        CWnd* grand = GetParent() ? GetParent()->GetParent() : nullptr;
        if (!grand) break;
        // NodeOf gives null for a combined condition, so that takes the other branch and goes out
        // as 7 with its raw item data, as a group does.
        if (CExpression* exp = FormulaOf(NodeOf(item))) grand->SendMessage(kMsgToOwner, 2, reinterpret_cast<LPARAM>(exp));
        else grand->SendMessage(kMsgToOwner, 7, static_cast<LPARAM>(GetItemData(item)));
        break;
      }
      if (CExpression* exp = FormulaOf(GetNode(item)); exp && m_pOwner)
        m_pOwner->SendMessage(kMsgToOwner, 2, reinterpret_cast<LPARAM>(exp));
      break;
    }
    case ID_EXPRESS_FREQUENT:
      ToggleFrequent(item);
      break;
    case ID_EXPRESS_NEW_GROUP:
      NewGroup();
      break;
    case ID_EXPRESS_DELETE:
    case ID_EXPRESS_DELETE_GROUP:
      // The flag changes only the wording of the question; formulas and groups are deleted along
      // the same path.
      AskAndDelete(item, id == ID_EXPRESS_DELETE_GROUP);
      break;
    case ID_EXPRESS_DELETE_UNION:
      DeleteUnion(item);
      break;
    default:
      break;
  }
}

// Flips the frequent style and the item's bold state together, so the label keeps showing the
// style. The event then carries "+" when the style was added and "-" when it was removed.
void CTreeCtrlFormula::ToggleFrequent(HTREEITEM item) {
  CExpression* exp = FormulaOf(NodeOf(item));
  if (!exp) return;
  const char* code = "+";
  if (exp->IsStyle(kStyleFrequent)) {
    exp->RemoveStyle(kStyleFrequent);
    SetItemState(item, 0, TVIS_BOLD);
    code = "-";
  } else {
    exp->AddStyle(kStyleFrequent);
    SetItemState(item, TVIS_BOLD, TVIS_BOLD);
  }
  CValue* stored = nullptr;
  // The event is about the store's value, found by name and type. It stays null when there is no
  // store or no such entry, and is passed on that way.
  if (CMapVariabile* store = CExpression::m_pExternExpression)
    store->Lookup(exp->GetName(), exp->GetExpressType(), stored);
  NotifyFormulaEvent(stored, 1, code);
}

void CTreeCtrlFormula::NewGroup() {
  CInputPassPwD prompt(this, "新建公式组", "请输入公式组名", CInputPassPwD::kModeName);
  prompt.m_strText = "新组";
  if (prompt.DoModal() != IDOK) return;
  // Whatever is selected, even a formula deep in a group, the climb below ends at its root, so new
  // groups always sit directly under a root.
  HTREEITEM root = GetSelectedItem();
  if (!root) return;
  while (GetParentItem(root)) root = GetParentItem(root);
  if (FindGroupByName(prompt.m_strText, TRUE, nullptr)) return;
  // The name search stops at a root whose first child is a formula; a group after it counts too.
  if (FindGroupItem(prompt.m_strText, nullptr)) {
    CString text;
    text.Format("\"%s\"组名已经存在...", (LPCTSTR)prompt.m_strText);
    ::MessageBoxA(GetSafeHwnd(), text, "提示", MB_OK);
    return;
  }
  HTREEITEM group = InsertNodeItem(prompt.m_strText, 2, 2, root, TVI_SORT, CTreeGroup::kGroup, 0);
  (void)group;
  Expand(root, TVE_EXPAND);
  RefreshOwnerHostTrees();
}

void CTreeCtrlFormula::AskAndDelete(HTREEITEM item, BOOL group) {
  if (!item) return;
  // Decides both the wording and the kind of deletion: an item already in the bin goes for good,
  // any other moves to the bin.
  const BOOL inBin = IsInRecycleBin(item);
  CString question;
  question.Format(group ? "您真的确定删除公式组\"%s\"？(%s)" : "您真的确定删除公式\"%s\"？(%s)", (LPCTSTR)GetItemText(item),
                  inBin ? "公式回收站里的删除将是永久删除" : "将删除到公式回收站里");
  // "No" is the default button, so a stray Enter deletes nothing.
  if (::MessageBoxA(GetSafeHwnd(), question, "提示：", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) return;
  DeleteItemEx(item, !inBin);
  RefreshOwnerHostTrees();
}

void CTreeCtrlFormula::DeleteUnion(HTREEITEM item) {
  if (!IsUnionItem(item)) return;
  auto* condition = reinterpret_cast<UnionSelCondition*>(GetItemData(item));
  CWnd* grand = GetParent() ? GetParent()->GetParent() : nullptr;
  if (!condition || !grand) return;
  CValue* stored = nullptr;
  CMapVariabile* store = CExpression::m_pExternExpression;
  // The name used as key lives in the condition, so the lookup and the key's removal come before
  // any delete. Either the stored value is deleted or, when the store has none under that name,
  // the condition itself, never both here.
  if (store && store->Lookup(condition->m_strName, 17, stored) && stored) {
    store->RemoveKey(condition->m_strName, 17);
    store->DeleteAt(stored);
    delete stored;
  } else {
    delete condition;
  }
  // The data is cleared first because DeleteItem can raise notifications, and a handler must not
  // find the pointer to a deleted object.
  SetItemData(item, 0);
  DeleteItem(item);
}

// ---- label editing -----------------------------------------------------------------------

void CTreeCtrlFormula::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
  HTREEITEM item = info->item.hItem;
  *result = 0;
  if (m_nKind != kKindManagerPage && m_nKind != kKindChecks) return;
  CTreeGroup* node = GetNode(item);
  // A result of 1 cancels the edit. Check-tree formulas are renamed within m_pMap, so without that
  // map their labels cannot be edited.
  if (!node || (m_nKind == kKindChecks && node->m_cType == CTreeGroup::kFormula && !m_pMap)) {
    *result = 1;
    return;
  }
  // The label shows name and description together. The edit box is given the name alone, or the
  // description would end up in the new name.
  if (CExpression* exp = FormulaOf(node))
    if (CEdit* edit = GetEditControl()) edit->SetWindowText(exp->GetName());
}

void CTreeCtrlFormula::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
  *result = 0;
  if (m_nKind != kKindManagerPage && m_nKind != kKindHostTree && m_nKind != kKindChecks) return;
  // The text is null when the edit was cancelled. As the result stays 0, the control does not take
  // over the typed text itself; RenameItem sets the label.
  if (!info->item.pszText) return;
  CString text(info->item.pszText);
  if (text.IsEmpty()) return;
  text.MakeUpper();
  RenameItem(info->item.hItem, text);
}

// Returns 0 when the item has no node, is a combined condition or holds no usable value; otherwise
// a formula returns whatever code ReName gave.
int CTreeCtrlFormula::RenameItem(HTREEITEM item, const CString& upper) {
  CTreeGroup* node = NodeOf(item);
  if (!node) return 0;
  if (node->m_cType == CTreeGroup::kGroup) {
    SetItemText(item, upper);
    return 3;
  }
  CExpression* exp = FormulaOf(node);
  if (!exp) return 0;
  // A manager page renames in the shared store, the other kinds in their own map, which may be
  // null.
  CMapVariabile* map = m_nKind == kKindManagerPage ? CExpression::m_pExternExpression : m_pMap;
  auto* value = dynamic_cast<CExpValue*>(node->GetValue());
  const int taken = value ? value->ReName(upper, map) : 0;
  // With any other code the label is left as it was.
  if (taken != 3 && taken != 5) return taken;
  CString text;
  // Rebuilt from the expression, not from the typed text, so the label shows the name the formula
  // now has. Name "ABC" with description "test" gives "ABC  test", with two spaces.
  text.Format("%s  %s", (LPCTSTR)exp->GetName(), (LPCTSTR)exp->GetDescribe());
  SetItemText(item, text);
  if (taken == 5) SetItemState(item, 0, TVIS_BOLD);
  return taken;
}

// ---- keys and the mouse ------------------------------------------------------------------

void CTreeCtrlFormula::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Enter, Delete and codes 33 to 40 (Page Up, Page Down, End, Home and the arrows) stay with the
  // tree; other keys are passed to the parent too. The lParam is put together again from repeat
  // count in the low word and flags in the high word.
  if (CWnd* parent = GetParent(); parent && key != VK_RETURN && key != VK_DELETE && !(key >= 33 && key <= 40))
    parent->SendMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
  HTREEITEM item = GetSelectedItem();
  if (key == VK_RETURN) {
    if (m_nKind != kKindHostTree) {
      ActivateItem();
    } else if (CExpression* exp = FormulaOf(GetNode(item))) {
      // In a host tree Enter sends a formula, while on any other item it opens or closes the
      // branch.
      SendHostFormula(exp);
    } else if (item) {
      Expand(item, TVE_TOGGLE);
      EnsureVisible(item);
    }
  }
  // Only for a tree owned by the manager dialog: when CycleFormulaPages returns nonzero, the key
  // is used up and the tree does not also collapse or expand.
  if ((key == VK_LEFT || key == VK_RIGHT) && GetFormulaManDlg() && m_pOwner == GetFormulaManDlg())
    if (GetFormulaManDlg()->CycleFormulaPages(key)) return;
  // Delete acts only with both Shift and Ctrl held, the high bit of GetKeyState meaning a key is
  // down. This way bypasses the recycle bin.
  if (key == VK_DELETE && m_nKind == kKindManagerPage && item && (::GetKeyState(VK_SHIFT) & 0x8000) &&
      (::GetKeyState(VK_CONTROL) & 0x8000)) {
    CString question;
    question.Format("您真的确定删除\"%s\"？(y/n)", (LPCTSTR)GetItemText(item));
    if (::MessageBoxA(GetSafeHwnd(), question, "提示：", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES)
      DeleteItemEx(item, FALSE);
  }
  CTreeCtrl::OnKeyDown(key, repeat, flags);
}

void CTreeCtrlFormula::OnLButtonDown(UINT flags, CPoint point) {
  HTREEITEM item = HitTest(point);
  if (m_nKind == kKindChecks) {
    CRect rc;
    // The box is the strip from 32 to 17 pixels left of the label. With the label at x = 60,
    // clicks at 28 to 43 toggle it, while 44 to 59 count as an ordinary click. Returning before
    // the base class leaves the selection alone, so ticking raises no password prompt.
    if (item && GetItemRect(item, &rc, TRUE) && point.x >= rc.left - 32 && point.x < rc.left - 16) {
      ToggleCheck(item);
      return;
    }
  }
  CTreeCtrl::OnLButtonDown(flags, point);
  // Check trees take no part in dragging, and a press on empty space has nothing to drag.
  if (m_nKind == kKindChecks || !item) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  DragFromPress(item, screen);
}

void CTreeCtrlFormula::OnKillFocus(CWnd* newWnd) {
  // The two choosers behave like drop-down lists: they hide, but are not destroyed, once the focus
  // goes elsewhere.
  if (m_nKind == kKindFunctionChooser || m_nKind == kKindFormulaChooser) ShowWindow(SW_HIDE);
  CTreeCtrl::OnKillFocus(newWnd);
}

// ---- the password gate -------------------------------------------------------------------

BOOL CTreeCtrlFormula::CheckPassword(HTREEITEM item) {
  // Items without a formula and formulas with an empty password pass without a prompt. Otherwise
  // the dialog receives the expression, and only its IDOK result lets the caller go on; cancelling
  // counts as a refusal.
  CExpression* exp = FormulaOf(NodeOf(item));
  if (!exp || exp->GetPWD().IsEmpty()) return TRUE;
  CInputPassPwD prompt(this, "密码", "请输入公式\"" + exp->GetName() + "\"的密码", CInputPassPwD::kModePassword);
  prompt.m_pExpression = exp;
  return prompt.DoModal() == IDOK;
}
