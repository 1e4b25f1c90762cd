/*
 * Shows one section of ShortKeys.ini as rows of description and key text, and writes the rows back
 * as number and text pairs. OnInitDialog fills the combo box from the section names and shows the
 * set that CurrentSet names; a new selection reloads the list through ShowSet. A double click
 * opens the capture edit through BeginEdit, and OnCommitEdit puts its text back into the list
 * only. The file changes when WriteRows runs, called by SaveSet and OnNewSet. m_nFixed, read with
 * the set, limits editing and saving.
 */
#include "settings/keys/DlgShortKey.h"

#include "KqFilePath.h"
#include "PublicData.h"
#include "WriteReadStandardConfig.h"
#include "frame/host/ShellWindowHooks.h"
#include "settings/keys/ShortKeyMap.h"
#include "settings/keys/keys_res.h"

namespace {

bool FileExists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A set's name is an INI section: brackets and line breaks would make another section.
bool IsSectionName(const CString& name) { return !name.IsEmpty() && name.FindOneOf("[]\r\n") < 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgShortKey, CZetBaseDialog)
  ON_BN_CLICKED(IDC_SHORTKEY_NEW, &CDlgShortKey::OnNewSet)
  ON_CBN_SELCHANGE(IDC_SHORTKEY_SETS, &CDlgShortKey::OnSetChanged)
  ON_EN_KILLFOCUS(IDC_SHORTKEY_EDIT, &CDlgShortKey::OnCommitEdit)
  ON_NOTIFY(NM_DBLCLK, IDC_SHORTKEY_LIST, &CDlgShortKey::OnDblClkList)
  ON_BN_CLICKED(IDC_SHORTKEY_APPLY, &CDlgShortKey::SaveSet)
END_MESSAGE_MAP()

CDlgShortKey::CDlgShortKey(CWnd* pParent) : CZetBaseDialog(IDD_SHORTKEY, pParent) {
  LOGFONT lf{};
  // Without a default font m_font keeps no handle, and OnInitDialog then leaves the list's own
  // font.
  if (CFont* font = CPublicData::GetDefaultFont(); font && font->GetLogFont(&lf)) {
    lf.lfHeight = 14;
    m_font.CreateFontIndirect(&lf);
  }
}

CString CDlgShortKey::FilePath() { return CKqFilePath::GetPath(4) + "ShortKeys.ini"; }

BOOL CDlgShortKey::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndSets.SubclassDlgItem(IDC_SHORTKEY_SETS, this);
  m_wndList.SubclassDlgItem(IDC_SHORTKEY_LIST, this);
  m_wndEdit.SubclassDlgItem(IDC_SHORTKEY_EDIT, this);
  m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (m_font.GetSafeHandle()) m_wndList.SetFont(&m_font);
  CRect client;
  m_wndList.GetClientRect(&client);
  const int width = (client.Width() - 16) / 2;
  m_wndList.InsertColumn(0, "快捷键描述", LVCFMT_LEFT, width);
  m_wndList.InsertColumn(1, "快捷键值", LVCFMT_LEFT, width);

  const CString path = FilePath();
  if (!FileExists(path)) return FALSE;
  CStringArray sections;
  // The null section asks for the section names themselves; the loop below adds them as sets,
  // except Config, which holds CurrentSet.
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, sections, path);
  CString current;
  if (!CWriteReadStandardConfig::ReadConfigString("Config", "CurrentSet", current, path)) return FALSE;
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    if (sections[i].CompareNoCase("config") == 0) continue;
    const int at = m_wndSets.AddString(sections[i]);
    if (sections[i].CompareNoCase(current) == 0) m_wndSets.SetCurSel(at);
  }
  // SetCurSel sends no CBN_SELCHANGE, so the rows must be loaded by a direct call.
  ShowSet(current);
  return TRUE;
}

void CDlgShortKey::ShowSet(const CString& name) {
  m_wndList.DeleteAllItems();
  const CString path = FilePath();
  if (!FileExists(path) || name.IsEmpty()) return;
  // A missing Fixed reads as 0. BeginEdit refuses only 1, while SaveSet refuses any value but 0:
  // with 2, cells can be edited, but only OnNewSet can store them.
  m_nFixed = (int)::GetPrivateProfileIntA(name, "Fixed", 0, path);
  CStringArray entries;
  CWriteReadStandardConfig::ReadConfigSectionEntry(name, entries, path);
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    const CString& key = entries[i];
    if (key.IsEmpty() || key.CompareNoCase("Fixed") == 0) continue;
    CString value;
    if (!CWriteReadStandardConfig::ReadConfigString(name, key, value, path)) continue;
    // Key "12" becomes item data 12, from which WriteRows forms the key again; the description
    // shown plays no part in saving.
    const uint32_t number = (uint32_t)strtoul(key, nullptr, 10);
    const int row = m_wndList.InsertItem(m_wndList.GetItemCount(), g_ShortKeyMap.GetDescription(number));
    m_wndList.SetItemText(row, 1, value);
    m_wndList.SetItemData(row, (DWORD_PTR)number);
  }
}

void CDlgShortKey::WriteRows(const CString& section) {
  const CString path = FilePath();
  for (int i = 0; i < m_wndList.GetItemCount(); ++i) {
    CString key;
    key.Format("%u", (unsigned)m_wndList.GetItemData(i));
    CWriteReadStandardConfig::WriteConfigString(section, key, m_wndList.GetItemText(i, 1), path);
  }
}

void CDlgShortKey::SaveSet() {
  if (m_nFixed != 0) return;
  CString name;
  m_wndSets.GetWindowText(name);
  if (name.IsEmpty()) return;
  WriteRows(name);
}

void CDlgShortKey::OnNewSet() {
  CString name;
  GetDlgItemText(IDC_SHORTKEY_NEWNAME, name);
  if (!IsSectionName(name)) {
    AfxMessageBox("请输入新建快捷键分组的名字！");
    return;
  }
  // FindStringExact ignores case, as INI section names do, so "Work" and "work" count as one set.
  if (m_wndSets.FindStringExact(-1, name) != CB_ERR) {
    AfxMessageBox("该快捷键分组的名字已经使用！");
    return;
  }
  // The rows are written before ShowSet clears the list and reads them back. Fixed is not among
  // them, so a copy of a fixed set under a new section can be edited.
  WriteRows(name);
  m_wndSets.SetCurSel(m_wndSets.AddString(name));
  ShowSet(name);
}

void CDlgShortKey::OnSetChanged() {
  const int sel = m_wndSets.GetCurSel();
  if (sel == CB_ERR) return;
  CString name;
  m_wndSets.GetLBText(sel, name);
  ShowSet(name);
}

void CDlgShortKey::OnDblClkList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  LVHITTESTINFO hit{};
  ::GetCursorPos(&hit.pt);
  m_wndList.ScreenToClient(&hit.pt);
  // A click beside the rows gives item -1, which BeginEdit refuses.
  m_wndList.SubItemHitTest(&hit);
  BeginEdit(hit.iItem, hit.iSubItem);
}

void CDlgShortKey::BeginEdit(int nRow, int nColumn) {
  if (m_nFixed == 1 || nRow < 0 || nColumn <= 0) return;
  m_nEditRow = nRow;
  m_nEditColumn = nColumn;
  CRect cell;
  // The cell's rectangle is in the list's coordinates, but the edit is a child of the dialog, so
  // it goes through screen coordinates.
  m_wndList.GetSubItemRect(nRow, nColumn, LVIR_LABEL, cell);
  cell.OffsetRect(3, 1);
  m_wndList.ClientToScreen(&cell);
  ScreenToClient(&cell);
  m_wndEdit.SetKeyText(m_wndList.GetItemText(nRow, nColumn));
  m_wndEdit.ShowWindow(SW_SHOW);
  m_wndEdit.MoveWindow(&cell);
  ::SetWindowPos(m_wndEdit.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The edit makes its own caret on gaining the focus, so the one-pixel caret can replace it only
  // afterwards; a cell 20 pixels high gives a caret of 15.
  m_wndEdit.SetFocus();
  ::CreateCaret(m_wndEdit.m_hWnd, nullptr, 1, cell.Height() - 5);
  ::ShowCaret(m_wndEdit.m_hWnd);
  const int end = m_wndEdit.GetWindowTextLength();
  m_wndEdit.SetSel(end, end);
}

void CDlgShortKey::OnCommitEdit() {
  if (m_nEditRow >= 0 && m_nEditColumn > 0) {
    CString text;
    m_wndEdit.GetWindowText(text);
    m_wndList.SetItemText(m_nEditRow, m_nEditColumn, text);
  }
  m_wndEdit.ShowWindow(SW_HIDE);
}

void CDlgShortKey::OnOK() {
  // The cell being edited is taken first, as OK by the mouse comes before the edit loses
  // its focus.
  if (m_wndEdit.GetSafeHwnd() && m_wndEdit.IsWindowVisible()) OnCommitEdit();
  // The rows are read from the list control, so saving comes before the dialog closes. It closes
  // even when SaveSet writes nothing.
  SaveSet();
  CZetBaseDialog::OnOK();
}

namespace {
int RunShortKey(const kr::quote::ShellDialogArgs&) {
  CDlgShortKey dlg(nullptr);
  return (int)dlg.DoModal();
}

// Initialising this constant runs the lambda at static initialisation, which enters RunShortKey in
// the hook table.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::ShortKey] = &RunShortKey;
  return true;
}();
}  // namespace
