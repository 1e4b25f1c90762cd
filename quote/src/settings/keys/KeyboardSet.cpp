/*
 * Manages keyboard templates, one file each in a folder, and the key functions listed for them.
 * The combo box shows titles while m_files holds the file names at the same indexes, so both must
 * change together. Choosing a template makes it current, loads it through CKeyManager and refills
 * the list. OnEditFunction changes the record behind a row, and SaveAs later passes the list to
 * the key manager and writes the file.
 */
#include "settings/keys/KeyboardSet.h"

#include <KeyManager.h>
#include <KqFilePath.h>
#include <PublicData.h>

#include "frame/services/ShellServices.h"
#include "settings/KeyTemplate.h"
#include "settings/keys/KeySet.h"
#include "settings/keys/keys_res.h"

namespace {

CString FolderPath() { return CKqFilePath::GetPath(16); }

CString TitleOf(const CString& file) {
  // "my.keys.dat" gives "my.keys"; a name whose only dot comes first is kept whole.
  const int dot = file.ReverseFind('.');
  return dot > 0 ? file.Left(dot) : file;
}

CString CurrentTemplate() {
  CString colour, font, key;
  if (CPublicData* pub = GetZetPublicData()) pub->GetColorAndKeyTemp(colour, font, key);
  return key;
}

void MakeCurrent(const CString& file) {
  if (CPublicData* pub = GetZetPublicData()) pub->SaveColorAndKeyTemp("", "", file);
}

}  // namespace

BEGIN_MESSAGE_MAP(CKeyboardSet, CKqPropertyPageBase)
  ON_CBN_SELCHANGE(IDC_KEYBOARD_TEMPLATES, &CKeyboardSet::OnTemplateChanged)
  ON_BN_CLICKED(IDC_KEYBOARD_SAVE, &CKeyboardSet::OnSave)
  ON_BN_CLICKED(IDC_KEYBOARD_DELETE, &CKeyboardSet::OnDelete)
  ON_BN_CLICKED(IDC_KEYBOARD_SAVE_AS, &CKeyboardSet::OnSaveAs)
  ON_BN_CLICKED(IDC_KEYBOARD_EDIT, &CKeyboardSet::OnEditFunction)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_KEYBOARD_LIST, &CKeyboardSet::OnListNothing)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_KEYBOARD_LIST, &CKeyboardSet::OnListNothing)
  ON_NOTIFY(LVN_KEYDOWN, IDC_KEYBOARD_LIST, &CKeyboardSet::OnListNothing)
  ON_NOTIFY(NM_DBLCLK, IDC_KEYBOARD_LIST, &CKeyboardSet::OnDblClkList)
END_MESSAGE_MAP()

CKeyboardSet::CKeyboardSet() : CKqPropertyPageBase(IDD_KEYBOARD_SET) {}

BOOL CKeyboardSet::OnInitDialog() {
  CKqPropertyPageBase::OnInitDialog();
  m_wndTemplates.SubclassDlgItem(IDC_KEYBOARD_TEMPLATES, this);
  m_wndList.SubclassDlgItem(IDC_KEYBOARD_LIST, this);
  CRect client;
  m_wndList.GetClientRect(&client);
  const double w = client.Width() - 20;
  m_wndList.InsertColumn(0, "页面名称", LVCFMT_LEFT, (int)(w * 0.4));
  m_wndList.InsertColumn(1, "快键", LVCFMT_LEFT, (int)(w * 0.3));
  m_wndList.InsertColumn(2, "键盘精灵", LVCFMT_LEFT, (int)(w * 0.3));
  m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // The rows come from what the key manager holds already; the template selected further down is
  // not loaded here.
  FillList();
  if (m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1)) {
    if (HICON icon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_KEYBOARD_ROW), IMAGE_ICON, 16, 16, 0))
      m_images.Add(icon);
    m_wndList.SetImageList(&m_images, LVSIL_SMALL);
    m_wndList.SetImageList(&m_images, LVSIL_NORMAL);
  }

  const CString current = CurrentTemplate();
  WIN32_FIND_DATAA found{};
  HANDLE find = ::FindFirstFileA(FolderPath() + "*.*", &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const CString name = found.cFileName;
      if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      if (!IsKeyTemplateName(name)) continue;
      const int at = AddTemplate(TitleOf(name), name);
      // The profile's name may carry the extension or not, so "work.dat" and "work" both select
      // work.dat.
      if (at >= 0 && (name.CompareNoCase(current) == 0 || TitleOf(name).CompareNoCase(current) == 0))
        m_wndTemplates.SetCurSel(at);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
  }
  return TRUE;
}

int CKeyboardSet::AddTemplate(const CString& title, const CString& file) {
  const int at = m_wndTemplates.AddString(title);
  if (at < 0) return at;
  // A sorted combo box may place the title anywhere, so the file goes in at the index returned: B
  // added to A and C goes in at 1 in both.
  m_files.InsertAt(at, file);
  return at;
}

CString CKeyboardSet::FileAt(int nIndex) const {
  // With nothing selected GetCurSel gives -1, and the empty result tells callers there is no
  // template.
  return nIndex >= 0 && nIndex < m_files.GetSize() ? m_files[nIndex] : CString();
}

void CKeyboardSet::FillList() {
  m_wndList.DeleteAllItems();
  CKeyManager::AddFunToListCtrl(&m_wndList);
}

void CKeyboardSet::OnTemplateChanged() {
  const CString file = FileAt(m_wndTemplates.GetCurSel());
  if (file.IsEmpty()) return;
  MakeCurrent(file);
  CKeyManager::SaveLoad(FolderPath() + file, 1);
  FillList();
}

CString CKeyboardSet::AskName() {
  // Both the titles shown and the files behind them: a new name may be neither.
  CStringArray taken;
  for (int i = 0; i < m_wndTemplates.GetCount(); ++i) {
    CString t;
    m_wndTemplates.GetLBText(i, t);
    taken.Add(t);
    // For work.dat both "work" and "work.dat" are taken.
    if (FileAt(i) != t) taken.Add(FileAt(i));
  }
  const CString name = DoPublicInputDialog("请输入名称...", "键盘名称：", "", &taken, 0, this);
  if (name.IsEmpty()) return name;
  if (!IsKeyTemplateName(name)) {
    MessageBox("“" + name + "”不能作为键盘名称：名称中不能有路径、盘符或控制字符。", "提示", MB_ICONINFORMATION);
    return CString();
  }
  return name;
}

void CKeyboardSet::SaveAs(const CString& file) {
  MakeCurrent(file);
  // The list goes to the key manager before SaveLoad writes the file; flag 0 saves here, where
  // OnTemplateChanged loads with 1.
  CKeyManager::SaveListCtrl(&m_wndList);
  CKeyManager::SaveLoad(FolderPath() + file, 0);
}

void CKeyboardSet::OnSave() {
  const int sel = m_wndTemplates.GetCurSel();
  CString file = FileAt(sel);
  if (file.IsEmpty()) {
    OnSaveAs();
    return;
  }
  SaveAs(file);
}

void CKeyboardSet::OnSaveAs() {
  const CString name = AskName();
  if (name.IsEmpty()) return;
  const int at = AddTemplate(name, name);
  if (at < 0) return;
  // No selection message follows SetCurSel, so OnTemplateChanged does not load over the edits
  // about to be saved. The name serves as title and file alike with no extension added; "v1.2"
  // will be listed as "v1" when the page is next opened.
  m_wndTemplates.SetCurSel(at);
  SaveAs(name);
}

void CKeyboardSet::OnDelete() {
  const int sel = m_wndTemplates.GetCurSel();
  const CString file = FileAt(sel);
  if (file.IsEmpty()) return;
  // The file name was fetched first, since both removals shift the later indexes.
  m_wndTemplates.DeleteString(sel);
  m_files.RemoveAt(sel);
  ::DeleteFileA(FolderPath() + file);
}

void CKeyboardSet::OnEditFunction() {
  const int mark = m_wndList.GetSelectionMark();
  if (mark < 0) return;
  // The item data points to the key manager's record, which the dialog changes itself; only the
  // two texts are refreshed here, and the template file waits for a save.
  auto* info = reinterpret_cast<KeyPageInfo*>(m_wndList.GetItemData(mark));
  if (!info) return;
  CKeySet dlg(this);
  dlg.m_strName = info->m_strName;
  dlg.m_pInfo = info;
  if (dlg.DoModal() != IDOK) return;
  m_wndList.SetItemText(mark, 1, info->m_key.GetStringByKeys());
  m_wndList.SetItemText(mark, 2, info->m_strShortcut);
}

void CKeyboardSet::OnListNothing(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CKeyboardSet::OnDblClkList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  OnEditFunction();
}

void CKeyboardSet::OnOK() {
  // With no template selected this asks for a name, and the base OnOK still runs if none is given.
  OnSave();
  CKqPropertyPageBase::OnOK();
}
