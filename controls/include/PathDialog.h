// CPathDialog: the folder picker on host template 26114 (tree 26115, path edit 26116,
// button 26117). OK copies the edit's text, whatever it holds, into the caller's string.
#pragma once

#include <afxwin.h>

#include "ShellTree.h"

class CPathDialog : public CDialog {
 public:
  enum { IDD = 26114, IDC_BROWSE_TREE = 26115, IDC_FOLDER_PATH = 26116, IDC_MKDIR = 26117 };

  CPathDialog(CWnd* pParent = nullptr, CString* pResult = nullptr);
  ~CPathDialog() override;

  CShellTree& Tree() { return m_tree; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange*) override {}

  afx_msg void OnSelchangedBrowseTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnItemexpandingBrowseTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRclickBrowseTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDeleteitemBrowseTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnMkdir();
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CString* m_pResult;
  CString m_szPath;
  CShellTree m_tree;
};
