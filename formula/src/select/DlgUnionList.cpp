/*
 * Keeps a working condition in a panel laid over another dialog, next to a list of saved
 * conditions read from a file. Conditions to add are asked of the parent window by message, and
 * the tree's item data points into m_pWorking. Saving and loading both go through Copy, so editing
 * the working condition leaves the saved ones alone. The picker, CSelUnionDlg, reads the list and
 * calls Load. Saved changes stay in memory until OnDestroy writes the file.
 */
#include "select/DlgUnionList.h"

#include "dialogs/DlgStockList.h"
#include "select/SelectRequest.h"
#include "select/UnionTree.h"
#include "select/select_res.h"

using namespace formulary::select;

BEGIN_MESSAGE_MAP(CDlgUnionList, CZetBaseDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_LIST_ADD, &CDlgUnionList::OnAdd)
  ON_BN_CLICKED(IDC_LIST_EDIT, &CDlgUnionList::OnEdit)
  ON_BN_CLICKED(IDC_LIST_DELETE, &CDlgUnionList::OnDelete)
  ON_BN_CLICKED(IDC_LIST_ALL, &CDlgUnionList::OnAll)
  ON_BN_CLICKED(IDC_LIST_ANY, &CDlgUnionList::OnAny)
  ON_BN_CLICKED(IDC_LIST_SAVE, &CDlgUnionList::OnSave)
  ON_BN_CLICKED(IDC_LIST_LOAD, &CDlgUnionList::OnPick)
  ON_NOTIFY(TVN_SELCHANGED, IDC_LIST_TREE, &CDlgUnionList::OnTreeSelect)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST_TREE, &CDlgUnionList::OnTreeDoubleClick)
  ON_NOTIFY(TVN_KEYDOWN, IDC_LIST_TREE, &CDlgUnionList::OnTreeKey)
END_MESSAGE_MAP()

CDlgUnionList::CDlgUnionList(CWnd* owner, const CString& path)
    : CZetBaseDialog(IDD_UNION_LIST, owner), m_strPath(path) {}

// The window must be destroyed before the object: once this destructor has run, OnDestroy can no
// longer be reached and the list would not be written.
CDlgUnionList::~CDlgUnionList() {
  FreeUnionList(m_saved);
  delete m_pWorking;
}

BOOL CDlgUnionList::CreateOver(CWnd* owner, UINT placeholder) {
  // Create runs OnInitDialog, so the tree, the working condition and the saved list are ready when
  // it returns.
  if (!Create(IDD_UNION_LIST, owner)) return FALSE;
  if (CWnd* holder = owner->GetDlgItem(placeholder)) {
    CRect place;
    holder->GetWindowRect(&place);
    owner->ScreenToClient(&place);
    // Placing the panel behind the placeholder in window order also gives it that control's turn
    // in the tab order. Without a placeholder the panel stays where the template puts it.
    SetWindowPos(holder, place.left, place.top, place.Width(), place.Height(), SWP_NOACTIVATE);
    holder->ShowWindow(SW_HIDE);
  }
  CWnd::ShowWindow(SW_SHOW);
  return TRUE;
}

void CDlgUnionList::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST_TREE, m_wndTree);
}

BOOL CDlgUnionList::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  SetUpConditionTree(m_wndTree);
  m_pWorking = NewUnion();
  FillConditionTree(&m_wndTree, m_pWorking);
  ReadUnionFile(m_strPath, m_saved);
  EnableForSelection();
  return TRUE;
}

void CDlgUnionList::OnDestroy() {
  // Guards against writing the file twice if the message comes again. The write happens whether or
  // not the list was changed.
  if (!m_bWritten) {
    m_bWritten = true;
    WriteUnionFile(m_strPath, m_saved);
  }
  CZetBaseDialog::OnDestroy();
}

void CDlgUnionList::Load(const UnionSelCondition& chosen) {
  if (!m_pWorking) m_pWorking = new UnionSelCondition;
  m_pWorking->Copy(chosen);
  // The tree still points into the condition's former contents after the copy, so it has to be
  // filled again before anything reads its items.
  FillConditionTree(&m_wndTree, m_pWorking);
  EnableForSelection();
}

void CDlgUnionList::EnableForSelection() {
  const bool condition = SelectedCondition(&m_wndTree) != nullptr;
  GetDlgItem(IDC_LIST_EDIT)->EnableWindow(condition);
  GetDlgItem(IDC_LIST_DELETE)->EnableWindow(condition);
}

// Type, formula and line decide, ignoring case; comparison and values do not count. The same line
// with another value is thus a repeat, and so is macd beside MACD. With no group selected the
// answer is false.
bool CDlgUnionList::Repeats(const SingleSelCondition& condition) {
  // The whole group of the selected item: a condition item chosen halfway down its group
  // still finds a repeat above it.
  HTREEITEM groupItem = nullptr;
  if (!SelectedGroup(&m_wndTree, &groupItem) || !groupItem) return false;
  for (HTREEITEM i = m_wndTree.GetChildItem(groupItem); i; i = m_wndTree.GetNextSiblingItem(i)) {
    const auto* held = reinterpret_cast<const SingleSelCondition*>(m_wndTree.GetItemData(i));
    if (held && held->m_nType == condition.m_nType && held->m_strExp.CompareNoCase(condition.m_strExp) == 0 &&
        held->m_strLine.CompareNoCase(condition.m_strLine) == 0)
      return true;
  }
  return false;
}

void CDlgUnionList::OnAdd() {
  CWnd* owner = GetParent();
  // SendMessage waits for the parent, which returns a pointer to a condition of its own, or null
  // when it has none to give.
  auto* asked = owner ? reinterpret_cast<SingleSelCondition*>(
                            owner->SendMessage(kTreeNotify, kAskCondition, reinterpret_cast<LPARAM>(this)))
                      : nullptr;
  if (!asked || !m_pWorking) return;
  SingleSelCondition condition;
  // Copied first, so that clearing the line below does not alter the parent's condition.
  condition.Copy(*asked);
  // These two types are kept without a line, so for them Repeats in effect compares type and
  // formula alone.
  if (condition.m_nType == 2 || condition.m_nType == 8) condition.m_strLine.Empty();
  HTREEITEM groupItem = nullptr;
  UnionSelConditionSub* group = SelectedGroup(&m_wndTree, &groupItem);
  if (!group) {
    // With nothing selected the condition goes to the first group of the tree.
    groupItem = m_wndTree.GetRootItem();
    group = groupItem ? reinterpret_cast<UnionSelConditionSub*>(m_wndTree.GetItemData(groupItem)) : nullptr;
  }
  if (!group) return;
  if (!m_pWorking->IsEmpty() && Repeats(condition)) {
    MessageBox("条件重复，请重新选择！", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  AddConditionTo(&m_wndTree, groupItem, group, condition);
}

void CDlgUnionList::OnEdit() { EditSelectedCondition(this, &m_wndTree); }

// A group stays: the panel has only the groups it was given.
void CDlgUnionList::OnDelete() {
  DeleteConditionItem(&m_wndTree, m_wndTree.GetSelectedItem());
  // The selection may have moved to a group or vanished, so the buttons are set again.
  EnableForSelection();
}

void CDlgUnionList::OnAll() {
  HTREEITEM groupItem = nullptr;
  if (SelectedGroup(&m_wndTree, &groupItem)) SetGroupFlag(&m_wndTree, groupItem, 1);
}

void CDlgUnionList::OnAny() {
  HTREEITEM groupItem = nullptr;
  if (SelectedGroup(&m_wndTree, &groupItem)) SetGroupFlag(&m_wndTree, groupItem, 0);
}

void CDlgUnionList::OnSave() {
  if (!m_pWorking || m_pWorking->IsEmpty()) {
    MessageBox("条件为空，请输入条件再保存,谢谢！", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  CDlgInputUnionName name(this);
  // Proposes a name made of the formula names of all groups: MACD and KDJ give MACD_KDJ. The user
  // can change it in the dialog.
  for (INT_PTR g = 0; g < m_pWorking->m_pGroups->GetSize(); ++g) {
    const UnionSelConditionSub* group = (*m_pWorking->m_pGroups)[g];
    for (INT_PTR c = 0; group && group->m_pConditions && c < group->m_pConditions->GetSize(); ++c) {
      if (!name.m_strName.IsEmpty()) name.m_strName += "_";
      name.m_strName += (*group->m_pConditions)[c]->m_strExp;
    }
  }
  if (name.DoModal() != IDOK) return;
  name.m_strName.Trim();
  if (name.m_strName.IsEmpty()) return;
  for (INT_PTR i = 0; i < m_saved.GetSize(); ++i) {
    if (m_saved[i]->m_strName.CompareNoCase(name.m_strName) != 0) continue;
    // Answering No ends the save before the new entry is made.
    if (MessageBox("有重名,请确认是否覆盖?", "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    delete m_saved[i];
    // The index steps back because the next entry moves into the freed place. After removing entry
    // 2 it becomes 1, and the loop raises it to 2 again, now the former entry 3.
    m_saved.RemoveAt(i--);
  }
  auto* kept = new UnionSelCondition;
  kept->Copy(*m_pWorking);
  // Set after Copy, so that the name typed by the user is the one that stands.
  kept->m_strName = name.m_strName;
  m_saved.Add(kept);
}

void CDlgUnionList::OnPick() {
  // The picker holds pointers into m_saved, which therefore must not change while it is open.
  CSelUnionDlg picker(this);
  picker.DoModal();
}

void CDlgUnionList::OnTreeSelect(NMHDR*, LRESULT* pResult) {
  EnableForSelection();
  *pResult = 0;
}

void CDlgUnionList::OnTreeDoubleClick(NMHDR*, LRESULT* pResult) {
  if (SelectedCondition(&m_wndTree)) OnEdit();
  *pResult = 0;
}

void CDlgUnionList::OnTreeKey(NMHDR* pNMHDR, LRESULT* pResult) {
  // The Delete key does not look at the button's state; DeleteConditionItem decides whether the
  // item is a condition.
  if (reinterpret_cast<NMTVKEYDOWN*>(pNMHDR)->wVKey == VK_DELETE) OnDelete();
  *pResult = 0;
}

// ---- the picker --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelUnionDlg, CZetBaseDialog)
  ON_LBN_DBLCLK(IDC_PICK_LIST, &CSelUnionDlg::OnDoubleClick)
END_MESSAGE_MAP()

CSelUnionDlg::CSelUnionDlg(CDlgUnionList* panel) : CZetBaseDialog(IDD_SEL_UNION, panel), m_pPanel(panel) {}

void CSelUnionDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PICK_LIST, m_wndList);
}

BOOL CSelUnionDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  const UnionList& saved = m_pPanel->GetSaved();
  for (INT_PTR i = 0; i < saved.GetSize(); ++i) {
    // A sorted list box may return a position other than i, so the pointer is attached at the
    // position returned.
    const int at = m_wndList.AddString(saved[i]->m_strName);
    if (at >= 0) m_wndList.SetItemDataPtr(at, saved[i]);
  }
  if (m_wndList.GetCount() > 0) m_wndList.SetCurSel(0);
  return TRUE;
}

void CSelUnionDlg::OnOK() {
  const int at = m_wndList.GetCurSel();
  // With nothing selected the picker closes and the panel keeps its condition; otherwise Load
  // replaces the whole working condition.
  if (at >= 0)
    if (auto* chosen = static_cast<UnionSelCondition*>(m_wndList.GetItemDataPtr(at))) m_pPanel->Load(*chosen);
  CZetBaseDialog::OnOK();
}

void CSelUnionDlg::OnDoubleClick() { OnOK(); }
