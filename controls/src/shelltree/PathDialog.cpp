/*
 * Lets the user pick a folder from a shell tree and hands the path back through the caller's
 * string. The tree's notifications arrive here as its parent and are passed on to it, and the
 * selection's path is copied into the path box.
 */
#include "PathDialog.h"

BEGIN_MESSAGE_MAP(CPathDialog, CDialog)
  ON_NOTIFY(TVN_SELCHANGED, IDC_BROWSE_TREE, &CPathDialog::OnSelchangedBrowseTree)
  ON_NOTIFY(TVN_ITEMEXPANDING, IDC_BROWSE_TREE, &CPathDialog::OnItemexpandingBrowseTree)
  ON_NOTIFY(NM_RCLICK, IDC_BROWSE_TREE, &CPathDialog::OnRclickBrowseTree)
  ON_NOTIFY(TVN_DELETEITEM, IDC_BROWSE_TREE, &CPathDialog::OnDeleteitemBrowseTree)
  ON_BN_CLICKED(IDC_MKDIR, &CPathDialog::OnMkdir)
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CPathDialog::CPathDialog(CWnd* pParent, CString* pResult) : CDialog(IDD, pParent), m_pResult(pResult) {}

CPathDialog::~CPathDialog() = default;

BOOL CPathDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The tree object needs its window before it can take images or items. Filling it also selects
  // the first item, so OnSelchangedBrowseTree can run before this returns.
  if (m_tree.SubclassDlgItem(IDC_BROWSE_TREE, this)) {
    m_tree.EnableImages();
    m_tree.PopulateTree();
  }
  return TRUE;
}

void CPathDialog::OnOK() {
  UpdateData(TRUE);
  // The result is the text in the box, not m_szPath, and is not checked.
  if (m_pResult) GetDlgItemText(IDC_FOLDER_PATH, *m_pResult);
  EndDialog(IDOK);
}

void CPathDialog::OnSelchangedBrowseTree(NMHDR* pNMHDR, LRESULT* pResult) {
  // An item without a file-system path leaves the earlier text standing.
  if (m_tree.OnFolderSelected(pNMHDR, pResult, m_szPath)) SetDlgItemText(IDC_FOLDER_PATH, m_szPath);
  *pResult = 0;
}

void CPathDialog::OnItemexpandingBrowseTree(NMHDR* pNMHDR, LRESULT* pResult) {
  m_tree.OnFolderExpanding(pNMHDR, pResult);
  *pResult = 0;
}

void CPathDialog::OnRclickBrowseTree(NMHDR* pNMHDR, LRESULT* pResult) {
  m_tree.GetContextMenu(pNMHDR, pResult);
  *pResult = 0;
}

// The tree sends this for each item it drops, also when it is destroyed; without forwarding, the
// items' records would leak.
void CPathDialog::OnDeleteitemBrowseTree(NMHDR* pNMHDR, LRESULT* pResult) {
  m_tree.OnDeleteShellItem(pNMHDR, pResult);
  *pResult = 0;
}

// The button stands on the template, but making folders was never offered.
void CPathDialog::OnMkdir() {}

void CPathDialog::OnSysCommand(UINT nID, LPARAM lParam) { CDialog::OnSysCommand(nID, lParam); }
