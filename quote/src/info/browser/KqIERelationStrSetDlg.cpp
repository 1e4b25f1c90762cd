/*
 * Edits named address templates kept in one profile section. The stored names fill the name box
 * when the dialog opens, and choosing one loads its template. The caller's pair, when m_pRelation
 * is set, goes in on opening and comes back out on OK; Add and Delete work on the profile at once,
 * so cancelling does not undo them.
 */
#include "info/browser/KqIERelationStrSetDlg.h"

#include <WriteReadStandardConfig.h>

#include "info/browser/relation_res.h"

IMPLEMENT_DYNAMIC(CKqIERelationStrSetDlg, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CKqIERelationStrSetDlg, CZetBaseDialog)
  ON_BN_CLICKED(IDC_RELATION_ADD, &CKqIERelationStrSetDlg::OnAdd)
  ON_BN_CLICKED(IDC_RELATION_DELETE, &CKqIERelationStrSetDlg::OnDelete)
  ON_CBN_SELCHANGE(IDC_RELATION_NAME, &CKqIERelationStrSetDlg::OnNameChange)
END_MESSAGE_MAP()

namespace {
void Store(const CString& name, const CString& text) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(CKqIERelationStrSetDlg::kSection, name, text);
}
}  // namespace

CKqIERelationStrSetDlg::CKqIERelationStrSetDlg(CWnd* pParent) : CZetBaseDialog(IDD, pParent) {}

CString CKqIERelationStrSetDlg::StoredTemplate(const CString& name) {
  CWinApp* app = AfxGetApp();
  return app && !name.IsEmpty() ? app->GetProfileString(kSection, name, "") : CString();
}

void CKqIERelationStrSetDlg::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RELATION_NAME, m_wndName);
  DDX_Control(pDX, IDC_RELATION_TEXT, m_wndText);
}

BOOL CKqIERelationStrSetDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the two controls used below.
  CZetBaseDialog::OnInitDialog();
  if (m_pRelation) {
    m_wndName.SetWindowText(m_pRelation->name);
    m_wndText.SetWindowText(m_pRelation->text);
    // Stored before the section is read, so that the caller's name can be among those listed.
    if (!m_pRelation->name.IsEmpty() && !m_pRelation->text.IsEmpty()) Store(m_pRelation->name, m_pRelation->text);
  }
  CStringArray names;
  if (CWinApp* app = AfxGetApp())
    if (app->m_pszProfileName) CWriteReadStandardConfig::ReadConfigSectionEntry(kSection, names, app->m_pszProfileName);
  for (int i = 0; i < names.GetSize(); ++i) m_wndName.AddString(names[i]);
  return FALSE;
}

void CKqIERelationStrSetDlg::OnAdd() {
  CString name, text;
  m_wndName.GetWindowText(name);
  m_wndText.GetWindowText(text);
  if (name.IsEmpty()) {
    AfxMessageBox("\"关联名称\"不能为空!");
    m_wndName.SetFocus();
    return;
  }
  if (text.IsEmpty()) {
    AfxMessageBox("\"关联字串\"不能为空!");
    m_wndText.SetFocus();
    return;
  }
  Store(name, text);
  AfxMessageBox("加入成功!");
}

void CKqIERelationStrSetDlg::OnDelete() {
  const int sel = m_wndName.GetCurSel();
  if (sel >= 0) {
    CString name;
    m_wndName.GetLBText(sel, name);
    // A null value removes the entry; an empty string would leave the name with an empty template.
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kSection, name, nullptr);
    m_wndName.DeleteString(sel);
  }
  m_wndName.SetWindowText("");
  m_wndText.SetWindowText("");
}

void CKqIERelationStrSetDlg::OnNameChange() {
  const int sel = m_wndName.GetCurSel();
  CString name;
  // The box's own text still holds the old name during this notification, so the new one is read
  // from the list by its index.
  if (sel >= 0) m_wndName.GetLBText(sel, name);
  m_wndText.SetWindowText(StoredTemplate(name));
}

void CKqIERelationStrSetDlg::OnOK() {
  UpdateData(TRUE);
  if (m_pRelation) {
    m_wndName.GetWindowText(m_pRelation->name);
    m_wndText.GetWindowText(m_pRelation->text);
    // The caller gets the pair even when half of it is empty; the profile takes just a complete
    // one.
    if (!m_pRelation->name.IsEmpty() && !m_pRelation->text.IsEmpty()) Store(m_pRelation->name, m_pRelation->text);
  }
  CZetBaseDialog::OnOK();
}
