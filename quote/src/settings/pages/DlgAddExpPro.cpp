// The external programs page.
#include "settings/pages/DlgAddExpPro.h"

#include <afxdlgs.h>

#include <algorithm>

#include "KqFilePath.h"
#include "WriteReadStandardConfig.h"
#include "settings/pages/settings_pages_res.h"

namespace {
// Counts every row, the default entry included. OnAdd enforces it; loading in OnInitDialog does
// not.
constexpr int kMaxItems = 11;
// The controls that need a selected row. The Add button is not among them, so it stays usable when
// the list is empty.
const int kFields[] = {IDC_EXT_TITLE, IDC_EXT_COMMAND, IDC_EXT_BROWSE, IDC_EXT_FOLDER, IDC_EXT_PARAMS,
                       IDC_EXT_IDENT, IDC_EXT_DELETE,  IDC_EXT_UP,     IDC_EXT_DOWN};
}  // namespace

BEGIN_MESSAGE_MAP(CDlgAddExpPro, CKqPropertyPageBase)
  ON_BN_CLICKED(IDC_EXT_ADD, &CDlgAddExpPro::OnAdd)
  ON_BN_CLICKED(IDC_EXT_DELETE, &CDlgAddExpPro::OnDelete)
  ON_BN_CLICKED(IDC_EXT_UP, &CDlgAddExpPro::OnMoveUp)
  ON_BN_CLICKED(IDC_EXT_DOWN, &CDlgAddExpPro::OnMoveDown)
  ON_BN_CLICKED(IDC_EXT_BROWSE, &CDlgAddExpPro::OnBrowse)
  ON_LBN_SELCHANGE(IDC_EXT_LIST, &CDlgAddExpPro::OnSelChange)
  ON_EN_CHANGE(IDC_EXT_TITLE, &CDlgAddExpPro::OnEditChange)
  ON_EN_CHANGE(IDC_EXT_COMMAND, &CDlgAddExpPro::OnEditChange)
  ON_EN_CHANGE(IDC_EXT_PARAMS, &CDlgAddExpPro::OnEditChange)
  ON_EN_CHANGE(IDC_EXT_FOLDER, &CDlgAddExpPro::OnEditChange)
END_MESSAGE_MAP()

CDlgAddExpPro::CDlgAddExpPro(CWnd* pParent) : CKqPropertyPageBase(IDD_SETTING_EXTERNAL, pParent) {}

// m_items owns the records; the list box carries bare pointers to them as item data.
CDlgAddExpPro::~CDlgAddExpPro() {
  for (ExternalLinkItem* i : m_items) delete i;
}

// A negative position appends. The order of m_items means nothing: display and saving follow the
// list box. The index returned by the list box is used for the item data, so the pointer lands on
// the row really created.
void CDlgAddExpPro::Append(ExternalLinkItem* item, int at) {
  m_items.push_back(item);
  const int row = at < 0 ? m_wndList.AddString(item->strTitle) : m_wndList.InsertString(at, item->strTitle);
  m_wndList.SetItemDataPtr(row, item);
}

BOOL CDlgAddExpPro::OnInitDialog() {
  CKqPropertyPageBase::OnInitDialog();
  m_wndList.SubclassDlgItem(IDC_EXT_LIST, this);
  CStringArray keys;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pszProfileName)
    CWriteReadStandardConfig::ReadConfigSectionEntry(ExternalSection(), keys, app->m_pszProfileName);
  CString defaultKey;
  defaultKey.Format("%u", kDefaultExternalId);
  for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
    // The default entry is read separately by its id below and placed at row 0; without this skip
    // it would be listed twice.
    if (keys[k] == defaultKey) continue;
    auto* item = new ExternalLinkItem;
    if (ReadExternalByKey(keys[k], item).IsEmpty()) {
      delete item;
      continue;
    }
    Append(item);
  }
  auto* def = new ExternalLinkItem;
  bool present = !ReadExternalById(kDefaultExternalId, def).IsEmpty();
  // The search for a program runs only when no record is stored under the default id.
  if (!present) present = FindDefaultOrderProgram(*def);
  if (present) {
    // 7 sets bits 1, 2 and 4; in OnSelChange bit 1 blocks deletion and bit 4 blocks the title.
    def->nKind = 7;
    WriteExternalById(kDefaultExternalId, *def);
    Append(def, 0);
    // Set before OnSelChange, which treats row 0 specially only when this flag is on.
    m_bHasDefault = true;
    m_wndList.SetCurSel(0);
  } else {
    delete def;
  }
  OnSelChange();
  return TRUE;
}

ExternalLinkItem* CDlgAddExpPro::Selected() {
  const int sel = m_wndList.GetSafeHwnd() ? m_wndList.GetCurSel() : LB_ERR;
  return sel == LB_ERR ? nullptr : static_cast<ExternalLinkItem*>(m_wndList.GetItemDataPtr(sel));
}

// Setting the text of an edit control fires EN_CHANGE at once. Without m_bFilling, the first field
// set would make OnEditChange read the other fields, still showing the previous row, into the
// newly selected record.
void CDlgAddExpPro::ToEdits(const ExternalLinkItem& i) {
  m_bFilling = true;
  SetDlgItemText(IDC_EXT_TITLE, i.strTitle);
  SetDlgItemText(IDC_EXT_COMMAND, i.strCommand);
  SetDlgItemText(IDC_EXT_PARAMS, i.strParams);
  SetDlgItemText(IDC_EXT_FOLDER, i.strFolder);
  SetDlgItemText(IDC_EXT_IDENT, i.strIdent);
  m_bFilling = false;
}

void CDlgAddExpPro::FromEdits(ExternalLinkItem& i) {
  GetDlgItemText(IDC_EXT_TITLE, i.strTitle);
  GetDlgItemText(IDC_EXT_COMMAND, i.strCommand);
  GetDlgItemText(IDC_EXT_PARAMS, i.strParams);
  GetDlgItemText(IDC_EXT_FOLDER, i.strFolder);
  GetDlgItemText(IDC_EXT_IDENT, i.strIdent);
}

// Enables everything first and then narrows it by position and by the record's kind bits. The kind
// checks come last and only disable, so they override the position rules.
void CDlgAddExpPro::OnSelChange() {
  auto enable = [&](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  ExternalLinkItem* item = Selected();
  if (!item) {
    for (int id : kFields) enable(id, false);
    return;
  }
  for (int id : kFields) enable(id, true);
  ToEdits(*item);
  const int sel = m_wndList.GetCurSel(), last = m_wndList.GetCount() - 1;
  // The default entry is pinned to row 0 and nothing may rise above row 1. With 4 rows, row 1 can
  // only go down, row 2 both ways, and row 3 only up.
  if (m_bHasDefault) {
    enable(IDC_EXT_TITLE, sel != 0);
    enable(IDC_EXT_DELETE, sel != 0);
    enable(IDC_EXT_UP, sel >= 2);
    enable(IDC_EXT_DOWN, sel != 0 && sel != last);
  } else {
    enable(IDC_EXT_UP, sel != 0);
    enable(IDC_EXT_DOWN, sel != last);
  }
  // Each bit of nKind locks certain controls: a value of 48 (16 and 32) disables the parameters
  // and the identifier and leaves the rest as set above.
  if (item->nKind & 4) enable(IDC_EXT_TITLE, false);
  if (item->nKind & 8)
    for (int id : {IDC_EXT_COMMAND, IDC_EXT_BROWSE, IDC_EXT_FOLDER}) enable(id, false);
  if (item->nKind & 16) enable(IDC_EXT_PARAMS, false);
  if (item->nKind & 32) enable(IDC_EXT_IDENT, false);
  if (item->nKind & 1) enable(IDC_EXT_DELETE, false);
}

void CDlgAddExpPro::OnEditChange() {
  ExternalLinkItem* item = Selected();
  if (m_bFilling || !item) return;
  // The focus is noted before rows and controls are changed below, and handed back at the end if
  // that window still exists.
  CWnd* focus = GetFocus();
  FromEdits(*item);
  const int sel = m_wndList.GetCurSel();
  CString shown;
  m_wndList.GetText(sel, shown);
  // A list box cannot rename a row, so it is deleted and inserted again at the same index, which
  // loses the item data and the selection; both are restored. An empty title keeps the old row
  // text.
  if (!item->strTitle.IsEmpty() && item->strTitle != shown) {
    m_wndList.DeleteString((UINT)sel);
    m_wndList.InsertString(sel, item->strTitle);
    m_wndList.SetItemDataPtr(sel, item);
    m_wndList.SetCurSel(sel);
  }
  // Parameters and identifier belong to interface libraries only.
  const bool library = item->strTitle.GetLength() > 4 && item->strTitle.Right(4).CompareNoCase(".dll") == 0;
  // The title must be longer than the extension and case is ignored: "Trade.DLL" clears both bits
  // and unlocks the two fields in OnSelChange, while ".dll" alone sets them.
  if (library) item->nKind &= ~(16 | 32);
  else item->nKind |= 16 | 32;
  OnSelChange();
  if (focus && ::IsWindow(focus->GetSafeHwnd())) focus->SetFocus();
}

void CDlgAddExpPro::OnAdd() {
  // Refuses at 11 rows: a count of 10 is not above 10 and still allows one more.
  if (m_wndList.GetCount() > kMaxItems - 1) {
    CString text;
    text.Format("最多只可以定义%d条！\t\n（建议您删除目前不常使用的快捷设置）", kMaxItems);
    MessageBox(text);
    return;
  }
  auto* item = new ExternalLinkItem;
  item->FillDefaults();
  Append(item);
  m_wndList.SetCurSel(m_wndList.GetCount() - 1);
  OnSelChange();
  if (CEdit* title = (CEdit*)GetDlgItem(IDC_EXT_TITLE)) {
    GotoDlgCtrl(title);
    // Selects the whole title so that typing replaces the default text.
    title->SetSel(0, -1);
  }
}

void CDlgAddExpPro::OnDelete() {
  ExternalLinkItem* item = Selected();
  const int sel = m_wndList.GetCurSel();
  if (!item || (m_bHasDefault && sel == 0)) return;
  // Only a complete record is worth a question; an unfinished one goes at once.
  if (item->IsComplete()) {
    CString q = "您确定要删除条目“" + item->strTitle + "”吗？";
    if (MessageBox(q, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  // The row goes before the record is freed, so the list box never holds a dangling pointer. The
  // erase relies on Append having put every listed record into m_items.
  m_wndList.DeleteString((UINT)sel);
  m_items.erase(std::find(m_items.begin(), m_items.end(), item));
  delete item;
  const int count = m_wndList.GetCount();
  m_wndList.SetCurSel(sel < count ? sel : count - 1);
  OnSelChange();
}

// Rows a and b must be neighbours, a being the one moved. The list box holds the titles itself, so
// both rows are rebuilt rather than only exchanging their data. For a=3, b=2, lo is 2: the record
// of row 3 goes in at 2, the other at 3, and the selection follows to 2.
void CDlgAddExpPro::Swap(int a, int b) {
  auto* ia = static_cast<ExternalLinkItem*>(m_wndList.GetItemDataPtr(a));
  auto* ib = static_cast<ExternalLinkItem*>(m_wndList.GetItemDataPtr(b));
  const int lo = std::min(a, b);
  // The higher row is deleted first; deleting lo first would shift the other down to lo.
  m_wndList.DeleteString((UINT)(lo + 1));
  m_wndList.DeleteString((UINT)lo);
  ExternalLinkItem* first = lo == a ? ib : ia;
  ExternalLinkItem* second = lo == a ? ia : ib;
  m_wndList.InsertString(lo, first->strTitle);
  m_wndList.SetItemDataPtr(lo, first);
  m_wndList.InsertString(lo + 1, second->strTitle);
  m_wndList.SetItemDataPtr(lo + 1, second);
  m_wndList.SetCurSel(b);
  OnSelChange();
}

void CDlgAddExpPro::OnMoveUp() {
  const int sel = m_wndList.GetCurSel();
  // With a default entry, row 1 must not rise either, or it would push the default out of row 0,
  // where Save expects it.
  if (sel == LB_ERR || sel == 0 || (m_bHasDefault && sel <= 1)) return;
  Swap(sel, sel - 1);
}

void CDlgAddExpPro::OnMoveDown() {
  const int sel = m_wndList.GetCurSel();
  if (sel == LB_ERR || sel + 1 >= m_wndList.GetCount() || (m_bHasDefault && sel == 0)) return;
  Swap(sel, sel + 1);
}

void CDlgAddExpPro::OnBrowse() {
  ExternalLinkItem* item = Selected();
  if (!item) return;
  if (m_bHasDefault && m_wndList.GetCurSel() == 0) {
    ExternalLinkItem found = *item;
    if (FindDefaultOrderProgram(found)) {
      ToEdits(found);
      if (MessageBox("系统已经自动定位" + found.strTitle + "，您还要自己查找吗？", nullptr, MB_YESNO) == IDNO) return;
    }
  }
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                  "Execute Files (*.exe *.bat *.com *.cmd)|*.exe;*.bat;*.com;*.cmd|Kq Interface DLL Files (*.dll)| "
                  "*.dll|All Files (*.*)|*.*||",
                  this);
  if (dlg.DoModal() != IDOK) return;
  CString path = dlg.GetPathName();
  path.Replace('/', '\\');
  // Several fields are set under the flag and then taken over by one OnEditChange at the end,
  // instead of one partial update per field.
  m_bFilling = true;
  SetDlgItemText(IDC_EXT_COMMAND, path);
  const int slash = path.ReverseFind('\\');
  if (slash >= 0) {
    CString title, folder;
    GetDlgItemText(IDC_EXT_TITLE, title);
    GetDlgItemText(IDC_EXT_FOLDER, folder);
    // Only a blank or placeholder title and folder are filled in. For "C:\Tools\calc.exe" the last
    // backslash is at 8, giving the title "calc.exe" and the folder "C:\Tools".
    if (title.IsEmpty() || title == "[无标题]" || title == "无") {
      SetDlgItemText(IDC_EXT_TITLE, path.Mid(slash + 1));
      if (CWnd* t = GetDlgItem(IDC_EXT_TITLE)) t->SetFocus();
    }
    if (folder.IsEmpty() || folder == "无") SetDlgItemText(IDC_EXT_FOLDER, path.Left(slash));
  }
  m_bFilling = false;
  OnEditChange();
}

void CDlgAddExpPro::Save() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString section = ExternalSection();
  // A null key deletes the whole section, so records removed from the list do not linger in the
  // profile.
  app->WriteProfileString(section, nullptr, nullptr);
  app->WriteProfileString("外部委托设置", nullptr, nullptr);
  // The menus read records by id: the default entry keeps its own, the others take the ids
  // from 28895 in list order, so two of one title both survive.
  UINT next = kFirstExternalId;
  for (int i = 0; i < m_wndList.GetCount(); ++i) {
    auto* item = static_cast<ExternalLinkItem*>(m_wndList.GetItemDataPtr(i));
    item->FillDefaults();
    const bool isDefault = m_bHasDefault && i == 0;
    // An incomplete record is passed over before it takes an id, so the ids stay contiguous: if
    // row 1 is incomplete, row 2 gets the first id.
    if (!item->IsComplete()) continue;
    CString key;
    key.Format("%u", isDefault ? kDefaultExternalId : next);
    if (!isDefault) {
      // Ids below the default one are available to ordinary records; stopping here keeps them from
      // overwriting the default entry.
      if (next >= kDefaultExternalId) continue;
      ++next;
    }
    app->WriteProfileString(section, key, FormatExternalRecord(*item));
    app->WriteProfileString("外部委托设置", item->strTitle, FormatOrderRecord(*item));
  }
}

void CDlgAddExpPro::OnOK() {
  // Takes the fields as they stand before saving, which also picks up the identifier, whose edits
  // have no change handler of their own.
  if (ExternalLinkItem* item = Selected()) FromEdits(*item);
  Save();
  CKqPropertyPageBase::OnOK();
}
