// The workspace manager.
#include "pages/dialogs/WorkMan.h"

#include "WriteReadStandardConfig.h"
#include "frame/services/MarketMenus.h"
#include "dialogs/input/DlgPublicInput.h"
#include "pages/dialogs/TabGroups.h"
#include "pages/dialogs/tab_dialogs_res.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"

namespace {

// Shows the workspace file as two lists, groups on the left of the data path and the pages of the
// chosen group behind them, and turns the user's edits into writes to that file. Choosing a group
// row raises a list notification that rereads its section and refills the pages. The commands find
// their row through the list's selection mark, so code that selects a row must set the mark too.
// Renaming a page also goes through the page table, while adding or deleting one changes just the
// group's section.
constexpr int kGroupImage = 0;
constexpr int kPageImage = 1;
constexpr UINT kSelectedFocused = LVIS_SELECTED | LVIS_FOCUSED;
constexpr int kMenuColumn = 20;

// A null value removes the key, and a null key removes the whole section; the delete and rename
// commands rely on both.
int Write(LPCSTR section, LPCSTR key, LPCSTR value) {
  return CWriteReadStandardConfig::WriteConfigString(section, key, value, GetWindowTabPath());
}

// A null section yields the names of the sections, which are the groups.
void Keys(LPCSTR section, CStringArray& keys) {
  keys.RemoveAll();
  CWriteReadStandardConfig::ReadConfigSectionEntry(section, keys, GetWindowTabPath());
}

}  // namespace

BEGIN_MESSAGE_MAP(CWorkMan, CZetBaseDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_WS_GROUPS, &CWorkMan::OnGroupChanged)
  ON_BN_CLICKED(IDC_WS_ADD_GROUP, &CWorkMan::OnAddGroup)
  ON_BN_CLICKED(IDC_WS_DELETE_GROUP, &CWorkMan::OnDeleteGroup)
  ON_BN_CLICKED(IDC_WS_ADD_PAGE, &CWorkMan::OnAddAnalysisPage)
  ON_BN_CLICKED(IDC_WS_DELETE_PAGE, &CWorkMan::OnDeletePage)
  ON_BN_CLICKED(IDC_WS_SHOW_AT_START, &CWorkMan::OnShowAtStart)
  ON_BN_CLICKED(IDC_WS_RENAME_GROUP, &CWorkMan::OnRenameGroup)
  ON_BN_CLICKED(IDC_WS_RENAME_PAGE, &CWorkMan::OnRenamePage)
  ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_WS_GROUPS, &CWorkMan::OnBeginLabelEdit)
  ON_NOTIFY(LVN_ENDLABELEDIT, IDC_WS_GROUPS, &CWorkMan::OnEndGroupLabelEdit)
  ON_NOTIFY(LVN_BEGINLABELEDIT, IDC_WS_PAGES, &CWorkMan::OnBeginLabelEdit)
  ON_NOTIFY(LVN_ENDLABELEDIT, IDC_WS_PAGES, &CWorkMan::OnEndPageLabelEdit)
END_MESSAGE_MAP()

CWorkMan::CWorkMan(CWnd* pParent) : CZetBaseDialog(IDD_WORKSPACES, pParent) {}

void CWorkMan::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_WS_GROUPS, m_listGroups);
  Zet_DDX_Control(pDX, IDC_WS_PAGES, m_listPages);
}

int CWorkMan::InsertListItem(const CString& strText, int nImage, CListCtrl* pList, int nPosition) {
  if (pList == nullptr || pList->GetSafeHwnd() == nullptr) return -1;
  const int at = nPosition == -1 ? pList->GetItemCount() : nPosition;
  return pList->InsertItem(LVIF_TEXT | LVIF_IMAGE, at, strText, 0, 0, nImage, 0);
}

// Both state bits go in one call because OnGroupChanged looks for them together. That notification
// runs before the mark is moved, which is why the handler takes its row from the notification and
// not from the mark.
void CWorkMan::SelectRow(CListCtrl& list, int nRow) {
  list.SetItemState(nRow, kSelectedFocused, kSelectedFocused);
  list.SetSelectionMark(nRow);
  list.EnsureVisible(nRow, FALSE);
}

CString CWorkMan::SelectedGroup() {
  const int mark = m_listGroups.GetSelectionMark();
  return mark < 0 ? CString() : m_listGroups.GetItemText(mark, 0);
}

// The excepted row lets a group being renamed be compared with the others but not with itself.
bool CWorkMan::IsTakenGroupName(const CString& strName, int nExceptRow) {
  for (int i = 0; i < m_listGroups.GetItemCount(); ++i)
    if (i != nExceptRow && m_listGroups.GetItemText(i, 0).CompareNoCase(strName) == 0) return true;
  return false;
}

BOOL CWorkMan::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Created once, so a second run of the same dialog object reuses the list.
  if (m_images.GetSafeHandle() == nullptr) m_images.Create(IDB_WS_MARKS, 16, 0, RGB(192, 192, 192));
  for (CListCtrl* list : {&m_listGroups, &m_listPages}) {
    list->SetImageList(&m_images, LVSIL_SMALL);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    CRect client;
    list->GetClientRect(&client);
    list->InsertColumn(0, "标题列表", LVCFMT_LEFT, client.Width());
  }
  CString current = GetCurrentTabGroup();
  CStringArray groups;
  Keys(nullptr, groups);
  int remembered = -1;
  for (INT_PTR i = 0; i < groups.GetSize(); ++i) {
    const int row = InsertListItem(groups[i], kGroupImage, &m_listGroups, -1);
    // Matched without regard to case, like the section names themselves.
    if (remembered < 0 && row >= 0 && groups[i].CompareNoCase(current) == 0) remembered = row;
  }
  if (remembered >= 0) SelectRow(m_listGroups, remembered);
  if (current.IsEmpty() && groups.GetSize() > 0) current = groups[0];
  // Needed even after SelectRow: when no current group is recorded, no row is selected and no
  // notification fills the pages. A second fill does no harm, as the list is emptied first.
  FillGroupPages(current);
  return TRUE;
}

// A group's own name is the first key of a section made here: the keys before the first
// that names a page are passed over; from it on every key is listed.
void CWorkMan::FillGroupPages(const CString& strGroup) {
  m_listPages.DeleteAllItems();
  if (strGroup.IsEmpty()) return;
  CStringArray keys;
  Keys(strGroup, keys);
  PageDefine define;
  int found = -1;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CString value;
    if (keys[i].IsEmpty() || !CWriteReadStandardConfig::ReadConfigString(strGroup, keys[i], value, GetWindowTabPath()))
      continue;
    // The page test ends with the first hit. With keys Work, P1, X, where only P1 is a page, Work
    // is passed over, P1 is listed, and X is listed unchecked.
    if (found < 0 && PageDefine::ReadFromIni(GetPageInfoSetting(), value, &define) == 0) continue;
    const int row = InsertListItem(keys[i], kPageImage, &m_listPages, -1);
    if (found < 0) found = row;
  }
  if (found >= 0) SelectRow(m_listPages, found);
}

void CWorkMan::OnGroupChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // Passes just a row going from no state to selected and focused together. Deselections and
  // changes of a single bit are ignored, so the pages are not reread for them.
  if (change->uOldState != 0 || (change->uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) != kSelectedFocused) return;
  FillGroupPages(m_listGroups.GetItemText(change->iItem, 0));
}

void CWorkMan::OnAddGroup() {
  CStringArray taken;
  Keys(nullptr, taken);
  CDlgPublicInput input(this);
  // The file's sections ignore letter case: a name that differs only in case is taken.
  input.m_bIgnoreCase = true;
  if (input.Run("请输入名称...", "工作区名称：", "", &taken, 0) != IDOK || input.m_strText.IsEmpty()) return;
  const CString name = input.m_strText;
  // The group's own key makes its section; without it stored the group would be lost.
  if (!Write(name, name, name)) return;
  const int row = InsertListItem(name, kGroupImage, &m_listGroups, -1);
  // Selecting the new row also refills the page list through OnGroupChanged.
  if (row >= 0) SelectRow(m_listGroups, row);
}

void CWorkMan::OnDeleteGroup() {
  const int mark = m_listGroups.GetSelectionMark();
  if (mark < 0) return;
  const CString name = m_listGroups.GetItemText(mark, 0);
  CString question;
  question.Format("确定删除工作区 [%s] 吗？", (LPCSTR)name);
  // The default button is No, so Enter alone does not delete the group.
  if (MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  if (Write(name, nullptr, nullptr)) m_listGroups.DeleteItem(mark);
}

void CWorkMan::OnRenameGroup() {
  const int mark = m_listGroups.GetSelectionMark();
  if (mark < 0) return;
  // The list must have the focus before EditLabel can open the edit box.
  m_listGroups.SetFocus();
  m_listGroups.EditLabel(mark);
}

void CWorkMan::OnRenamePage() {
  const int mark = m_listPages.GetSelectionMark();
  if (mark < 0) return;
  m_listPages.SetFocus();
  m_listPages.EditLabel(mark);
}

// Zero lets the label edit begin; a nonzero result would cancel it.
void CWorkMan::OnBeginLabelEdit(NMHDR*, LRESULT* pResult) { *pResult = 0; }

// The zero result keeps the control from taking the typed text itself; the row changes by
// SetItemText at the end, after the file has been written.
void CWorkMan::OnEndGroupLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  CEdit* edit = m_listGroups.GetEditControl();
  if (edit == nullptr) return;
  const int row = reinterpret_cast<NMLVDISPINFO*>(pNMHDR)->item.iItem;
  CString name;
  edit->GetWindowText(name);
  const CString old = m_listGroups.GetItemText(row, 0);
  // A change of case alone stops here: both names mean the same section, so deleting the old one
  // after the copy would erase the group.
  if (name.IsEmpty() || name.CompareNoCase(old) == 0) return;
  if (IsTakenGroupName(name, row)) {
    MessageBox("该命名已经存在，请重新输入", "错误", MB_OK | MB_ICONINFORMATION);
    return;
  }
  CStringArray keys;
  // The old group's own name is copied along as a key: group A with keys A, P1 becomes B with keys
  // A, P1. FillGroupPages passes over it as long as it names no page.
  Keys(old, keys);
  // The new section first, whole; the old one goes only when it is.
  for (INT_PTR i = 0; i < keys.GetSize(); ++i)
    if (!Write(name, keys[i], keys[i])) return;
  // A section without keys would leave nothing to copy, so the new group gets its own name as key.
  if (keys.GetSize() == 0 && !Write(name, name, name)) return;
  Write(old, nullptr, nullptr);
  m_listGroups.SetItemText(row, 0, name);
}

void CWorkMan::OnDeletePage() {
  const int group = m_listGroups.GetSelectionMark(), page = m_listPages.GetSelectionMark();
  if (group < 0 || page < 0) return;
  const CString key = m_listPages.GetItemText(page, 0);
  CString question;
  question.Format("确定从工作区里删除页面 [%s] 吗？", (LPCSTR)key);
  if (MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) != IDYES) return;
  // Takes the page out of this group's section; its definition in the page table is not touched.
  if (Write(m_listGroups.GetItemText(group, 0), key, nullptr)) m_listPages.DeleteItem(page);
}

void CWorkMan::OnEndPageLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  CEdit* edit = m_listPages.GetEditControl();
  if (edit == nullptr) return;
  const int row = reinterpret_cast<NMLVDISPINFO*>(pNMHDR)->item.iItem;
  CString name;
  edit->GetWindowText(name);
  const CString old = m_listPages.GetItemText(row, 0);
  if (name.CompareNoCase(old) == 0) return;
  const CString group = SelectedGroup();
  if (group.IsEmpty()) return;
  // The page table goes first: if it refuses the new name, the row and the group keep the old one.
  if (!GetPageInfoSetting()->RenamePage(old, name)) return;
  m_listPages.SetItemText(row, 0, name);
  Write(group, old, nullptr);
  Write(group, name, name);
}

int CWorkMan::BuildPageMenu(CMenu& menu, CStringArray& choices) {
  CKqPageInfoSetting* table = GetPageInfoSetting();
  CStringArray names;
  // A null section lists the page table's sections, whose names are the page names.
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, names, table->GetProfileName());
  PageDefine define;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    if (PageDefine::ReadFromIni(table, names[i], &define) == 0 || define.m_bShowInMainMenu == 0) continue;
    CString text;
    text.Format("%i、%s\t%s", (int)choices.GetSize() + 1, (LPCSTR)names[i], (LPCSTR)define.m_strShortcut);
    UINT flags = MF_STRING;
    if (i > 0 && i % kMenuColumn == 0) flags |= MF_MENUBARBREAK;
    // Command ids start at 1 because 0 means that nothing was chosen. The third page added has id
    // 3 and its name at choices[2].
    menu.AppendMenu(flags, (UINT)choices.GetSize() + 1, text);
    choices.Add(names[i]);
  }
  return (int)choices.GetSize();
}

void CWorkMan::OnAddAnalysisPage() {
  const CString group = SelectedGroup();
  if (group.IsEmpty()) return;
  CMenu menu;
  CStringArray choices;
  if (!menu.CreatePopupMenu() || BuildPageMenu(menu, choices) == 0) return;
  CPoint at;
  ::GetCursorPos(&at);
  const UINT chosen = TrackExtPopupMenu(this, &menu, at.x, at.y, 0xE81, 0);
  // Covers a dismissed menu, which returns 0, and keeps the index below within the array.
  if (chosen < 1 || chosen > (UINT)choices.GetSize()) return;
  const CString page = choices[chosen - 1];
  if (!Write(group, page, page)) return;
  // The new row goes in before the marked one; without a mark the position is -1, which
  // InsertListItem takes as the end.
  const int row = InsertListItem(page, kPageImage, &m_listPages, m_listPages.GetSelectionMark());
  if (row >= 0) SelectRow(m_listPages, row);
}

void CWorkMan::OnShowAtStart() {}
