/*
 * Edits a combined condition directly through m_pCondition, with a tree whose item data points at
 * the groups and conditions themselves. Each change is therefore made in the union and in the tree
 * together, and the pointers in the tree are good only while their objects live. Buttons act on
 * the group or condition of the selected item, found by the shared tree functions. OnOK adds only
 * the name: leaving by Cancel does not take back edits already made, so a caller that needs the
 * old state must hand in a copy.
 */
#include "select/DlgUnionConSelStock.h"

#include <evalcore/records.h>

#include <climits>
#include <cstdlib>

#include "select/UnionFile.h"
#include "select/SelectRequest.h"
#include "select/UnionTree.h"
#include "select/select_res.h"

using namespace formulary::select;

namespace {
// Both ends zero marks the base group. A window from 0 to 5 still counts as one, because its end
// is set.
bool HasWindow(const UnionSelConditionSub& group) { return group.m_nBegin != 0 || group.m_nEnd != 0; }
}  // namespace

BEGIN_MESSAGE_MAP(CDlgUnionConSelStock, CZetBaseDialog)
  ON_BN_CLICKED(IDC_UNION_ADD, &CDlgUnionConSelStock::OnAdd)
  ON_BN_CLICKED(IDC_UNION_EDIT, &CDlgUnionConSelStock::OnEdit)
  ON_BN_CLICKED(IDC_UNION_DELETE, &CDlgUnionConSelStock::OnDelete)
  ON_BN_CLICKED(IDC_UNION_ALL, &CDlgUnionConSelStock::OnAll)
  ON_BN_CLICKED(IDC_UNION_ANY, &CDlgUnionConSelStock::OnAny)
  ON_BN_CLICKED(IDC_UNION_ADVANCED, &CDlgUnionConSelStock::OnAdvanced)
  ON_BN_CLICKED(IDC_UNION_ADD_WINDOW, &CDlgUnionConSelStock::OnAddWindow)
  ON_BN_CLICKED(IDC_UNION_RESET_WINDOW, &CDlgUnionConSelStock::OnResetWindow)
  ON_NOTIFY(TVN_SELCHANGED, IDC_UNION_TREE, &CDlgUnionConSelStock::OnTreeSelect)
  ON_NOTIFY(NM_DBLCLK, IDC_UNION_TREE, &CDlgUnionConSelStock::OnTreeDoubleClick)
END_MESSAGE_MAP()

CDlgUnionConSelStock::CDlgUnionConSelStock(CWnd* parent) : CZetBaseDialog(IDD_UNION_CONDITION, parent) {}

void CDlgUnionConSelStock::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_UNION_TREE, m_wndTree);
}

BOOL CDlgUnionConSelStock::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  SetUpConditionTree(m_wndTree);
  // A null condition is treated as a new one. With m_bNew the pointer already in the slot is
  // overwritten, so it must not be the only one to its object.
  if (m_bNew || !m_pCondition) {
    m_pCondition = NewUnion();
  } else {
    SetDlgItemText(IDC_UNION_NAME, m_pCondition->m_strName);
  }
  // OnDelete and OnAddWindow use m_pGroups without a test, so it has to exist from here on.
  if (!m_pCondition->m_pGroups) m_pCondition->m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
  FillConditionTree(&m_wndTree, m_pCondition);
  // A condition without groups gets one, since OnAdd needs a group to put conditions in; the tree
  // is then filled again to show it.
  if (m_wndTree.GetCount() == 0 && m_pCondition->m_pGroups->GetSize() == 0) {
    m_pCondition->m_pGroups->Add(NewGroup(1));
    FillConditionTree(&m_wndTree, m_pCondition);
  }
  GetDlgItem(IDC_UNION_EDIT)->EnableWindow(FALSE);
  GetDlgItem(IDC_UNION_DELETE)->EnableWindow(FALSE);
  // Flips the state the dialog template starts in: it folds the extra part away if the template
  // carries the << caption, and unfolds it otherwise.
  OnAdvanced();
  return TRUE;
}

UnionSelConditionSub* CDlgUnionConSelStock::SelectedGroup(HTREEITEM* groupItem) {
  // The qualified name is needed, as the member of the same name hides the free function.
  return formulary::select::SelectedGroup(&m_wndTree, groupItem);
}

SingleSelCondition* CDlgUnionConSelStock::SelectedCondition() { return formulary::select::SelectedCondition(&m_wndTree); }

void CDlgUnionConSelStock::OnAdd() {
  HTREEITEM groupItem = nullptr;
  UnionSelConditionSub* group = SelectedGroup(&groupItem);
  if (!group) return;
  SingleSelCondition edited;
  // Nothing has been touched yet when the editor is cancelled, so returning here leaves union and
  // tree as they were.
  if (!EditCondition(this, edited)) return;
  AddConditionTo(&m_wndTree, groupItem, group, edited);
}

void CDlgUnionConSelStock::OnEdit() { EditSelectedCondition(this, &m_wndTree); }

void CDlgUnionConSelStock::OnDelete() {
  HTREEITEM item = m_wndTree.GetSelectedItem();
  if (!item) return;
  // A true answer means the item was a condition and has been dealt with. Only after that may the
  // item data be read as a group.
  if (DeleteConditionItem(&m_wndTree, item)) return;
  // A group goes only with a window: the base group stays.
  auto* group = reinterpret_cast<UnionSelConditionSub*>(m_wndTree.GetItemData(item));
  if (!group || !HasWindow(*group)) return;
  for (INT_PTR i = 0; i < m_pCondition->m_pGroups->GetSize(); ++i)
    if ((*m_pCondition->m_pGroups)[i] == group) {
      // The pointer leaves the array before the group is deleted, so the union never holds a dead
      // group.
      m_pCondition->m_pGroups->RemoveAt(i);
      delete group;
      break;
    }
  m_wndTree.DeleteItem(item);
}

void CDlgUnionConSelStock::SetAllFlag(BYTE all) {
  HTREEITEM groupItem = nullptr;
  if (SelectedGroup(&groupItem)) SetGroupFlag(&m_wndTree, groupItem, all);
}

void CDlgUnionConSelStock::OnAll() { SetAllFlag(1); }
void CDlgUnionConSelStock::OnAny() { SetAllFlag(0); }

void CDlgUnionConSelStock::OnAdvanced() {
  CString caption;
  GetDlgItemText(IDC_UNION_ADVANCED, caption);
  CRect frame, window;
  GetDlgItem(IDC_UNION_ADVANCED_FRAME)->GetWindowRect(&frame);
  GetWindowRect(&window);
  // The caption is the only record of whether the part is open, so the text compared here and the
  // texts set below must be changed together. With a frame 120 high, a window of 400 folds to 280
  // and the next press restores 400.
  const bool collapse = caption == "高级设定&G<<";
  window.bottom += collapse ? -frame.Height() : frame.Height();
  MoveWindow(&window);
  SetDlgItemText(IDC_UNION_ADVANCED, collapse ? "高级设定&G>>" : "高级设定&G<<");
}

bool CDlgUnionConSelStock::ReadWindow(int& start, int& end) {
  CString first, last;
  GetDlgItemText(IDC_UNION_WINDOW_START, first);
  GetDlgItemText(IDC_UNION_WINDOW_END, last);
  first.Trim();
  last.Trim();
  // Checked before the conversion, because atoi turns an empty text into 0, which would pass as a
  // number of days.
  if (first.IsEmpty() || last.IsEmpty()) {
    MessageBox("请输入天数.", "提示", MB_OK | MB_ICONINFORMATION);
    GetDlgItem(first.IsEmpty() ? IDC_UNION_WINDOW_START : IDC_UNION_WINDOW_END)->SetFocus();
    return false;
  }
  // Both results are written even when the check below fails, so callers use them only after true.
  // 3 and 10 pass, as do 5 and 5; 10 and 3 fail, and so do 0 and 40000, since the limit is 32767.
  start = std::atoi(first);
  end = std::atoi(last);
  // The window is stored in 16 bits: a number beyond them is as wrong as a reversed one.
  if (end < start || start < 0 || end > SHRT_MAX) {
    MessageBox("请输入天数不合法.", "提示", MB_OK | MB_ICONINFORMATION);
    GetDlgItem(IDC_UNION_WINDOW_END)->SetFocus();
    return false;
  }
  return true;
}

void CDlgUnionConSelStock::OnAddWindow() {
  int start = 0, end = 0;
  if (!ReadWindow(start, end)) return;
  // The group is shown "all of" with its picture, and is one: the flag follows the label.
  UnionSelConditionSub* group = NewGroup(1, static_cast<short>(start), static_cast<short>(end));
  // From here the union holds the group, and the tree item only points at it.
  m_pCondition->m_pGroups->Add(group);
  const int image = GroupImage(*group);
  HTREEITEM item = m_wndTree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, group->m_strLabel,
                                        image, image, 0, 0, reinterpret_cast<LPARAM>(group), TVI_ROOT, TVI_LAST);
  // Selecting the new item makes it the target of the next added condition and, through
  // OnTreeSelect, shows its days in the edits.
  if (item) m_wndTree.SelectItem(item);
}

void CDlgUnionConSelStock::OnResetWindow() {
  HTREEITEM groupItem = nullptr;
  UnionSelConditionSub* group = SelectedGroup(&groupItem);
  if (!group) return;
  // The base group must stay without a window, as zero days are what tell it apart; the edits are
  // cleared to show that again.
  if (!HasWindow(*group)) {
    MessageBox("基础条件不能设置.", "提示", MB_OK | MB_ICONINFORMATION);
    SetDlgItemText(IDC_UNION_WINDOW_START, "");
    SetDlgItemText(IDC_UNION_WINDOW_END, "");
    return;
  }
  int start = 0, end = 0;
  if (!ReadWindow(start, end)) return;
  group->m_nBegin = static_cast<short>(start);
  group->m_nEnd = static_cast<short>(end);
  // The label is built from the days, so it is made anew after they are stored and then copied to
  // the tree.
  group->m_strLabel = GroupLabel(*group);
  m_wndTree.SetItemText(groupItem, group->m_strLabel);
}

// A zero is shown as a blank: a window from 0 to 5 leaves the first edit empty and puts 5 in the
// second. A null group clears both.
void CDlgUnionConSelStock::ShowWindowOf(UnionSelConditionSub* group) {
  CString start, end;
  if (group && group->m_nBegin != 0) start.Format("%i", (int)group->m_nBegin);
  if (group && group->m_nEnd != 0) end.Format("%i", (int)group->m_nEnd);
  SetDlgItemText(IDC_UNION_WINDOW_START, start);
  SetDlgItemText(IDC_UNION_WINDOW_END, end);
}

void CDlgUnionConSelStock::OnTreeSelect(NMHDR*, LRESULT* pResult) {
  const bool condition = SelectedCondition() != nullptr;
  GetDlgItem(IDC_UNION_EDIT)->EnableWindow(condition);
  GetDlgItem(IDC_UNION_DELETE)->EnableWindow(condition);
  // The window shown is that of the group around the selection, so choosing a condition shows its
  // group's days.
  ShowWindowOf(SelectedGroup());
  *pResult = 0;
}

void CDlgUnionConSelStock::OnTreeDoubleClick(NMHDR*, LRESULT* pResult) {
  // A group item is left to the tree, which opens or closes it, as the zero result lets the
  // default handling go on.
  if (SelectedCondition()) OnEdit();
  *pResult = 0;
}

void CDlgUnionConSelStock::OnOK() {
  CString name;
  GetDlgItemText(IDC_UNION_NAME, name);
  name.Trim();
  if (name.IsEmpty()) {
    MessageBox("名称不能为空！", "提示", MB_OK | MB_ICONINFORMATION);
    GetDlgItem(IDC_UNION_NAME)->SetFocus();
    return;
  }
  // No is the default answer to the question. Yes closes with IDOK and leaves an empty condition
  // in the slot; deleting it is left to the caller.
  if (m_pCondition->IsEmpty() &&
      MessageBox("组合条件为空，确认是否删除？", "提示", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
    return;
  m_pCondition->m_strName = name;
  CZetBaseDialog::OnOK();
}
