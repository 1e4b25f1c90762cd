// CShellTree: a tree control over the shell namespace, filled a folder at a time as the
// user opens it. Each item's data is a ShellItemData from the shell allocator, freed when
// the item is deleted (the parent's TVN_DELETEITEM handler calls OnDeleteShellItem).
#pragma once

#include <afxcmn.h>

#include "ShellPidl.h"

class CShellTree : public CTreeCtrl, public CShellPidl {
 public:
  struct ShellItemData {
    LPSHELLFOLDER lpsfParent;  // the folder holding the item, one reference held
    LPITEMIDLIST lpi;          // relative to lpsfParent
    LPITEMIDLIST lpifq;        // from the desktop
  };

  CShellTree();
  ~CShellTree() override;

  void PopulateTree();
  void PopulateTree(int nFolder);
  void EnableImages();
  void OnFolderExpanding(NMHDR* pNMHDR, LRESULT* pResult);
  void OnDeleteShellItem(NMHDR* pNMHDR, LRESULT* pResult);
  void GetContextMenu(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL OnFolderSelected(NMHDR* pNMHDR, LRESULT* pResult, CString& szFolderPath);
  BOOL GetSelectedFolderPath(CString& szFolderPath);
  // From hItem through its next siblings: mode 0 matches the drive of the item's path,
  // mode 1 its label, both without regard to case; the match is selected.
  bool SearchTree(HTREEITEM hItem, CString szSearchName, int nMode);
  // Opens the tree down to the deepest folder of path it holds and selects it.
  void TunnelTree(CString szFindPath);
  LPSHELLFOLDER GetParentShellFolder(HTREEITEM hItem);
  LPITEMIDLIST GetRelativeIDLIST(HTREEITEM hItem);
  LPITEMIDLIST GetFullyQualifiedID(HTREEITEM hItem);

 protected:
  void FillTreeView(LPSHELLFOLDER lpsf, LPITEMIDLIST lpifq, HTREEITEM hParent);
  void GetNormalAndSelectedIcons(LPITEMIDLIST lpifq, LPTVITEM lptvitem);
  static int CALLBACK TreeViewCompareProc(LPARAM lparam1, LPARAM lparam2, LPARAM lparamSort);

 private:
  void SortChildrenOf(HTREEITEM hItem);
  // Fills a folder item not filled yet; true when it was filled now.
  bool FillOnce(HTREEITEM hItem);
  bool PathOf(HTREEITEM hItem, CString& path);
};
