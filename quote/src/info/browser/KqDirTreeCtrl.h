// CKqDirTreeCtrl: a folder tree with the system's small icons — the subfolders of a root
// (or of the file system's root "/" when none is given) sorted without case and, when asked,
// the Internet shortcuts (".url" in any case) under them — or the browser's URL history,
// newest first. Folders are filled as they open.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

// A CStringArray that sorts itself without regard to letter case, ascending.
class CSortStringArray : public CStringArray {
 public:
  void Sort();
};

// One entry of the URL history; the times are local times as numbers YYYYMMDDhhmmss.
struct ZetHistoryUrl {
  CString m_strUrl;
  CString m_strTitle;
  double m_dLastVisited = 0;
  double m_dLastUpdated = 0;
  double m_dExpires = 0;
};

class CKqDirTreeCtrl : public CTreeCtrl {
  DECLARE_DYNAMIC(CKqDirTreeCtrl)

 public:
  // Item data of the favourites tree.
  static constexpr DWORD_PTR kFolderItem = 1, kShortcutItem = 0;

  CKqDirTreeCtrl() = default;
  ~CKqDirTreeCtrl() override;

  // The tree of a folder (empty: the file system's root as the one drive); FALSE when the
  // system image list cannot be had.
  BOOL DisplayTree(LPCTSTR lpszRoot, BOOL bFiles);
  // The URL history, newest update first (equal times in the store's order); FALSE when
  // the store cannot be read.
  BOOL DisplayHistory();
  // Opens the tree along a path and selects its last folder; FALSE when the path is not
  // in the tree.
  BOOL SetSelPath(LPCTSTR lpszPath);
  // The item's path under the root; a shortcut's with its ".url".
  CString GetFullPath(HTREEITEM hItem);

  // The local time of a file time as YYYYMMDDhhmmss, 0 when it is no time.
  static double TimeNumber(const FILETIME& ft);

  int m_bFiles = 0;
  CString m_strError;  // the last failure, kept for whoever asks
  CImageList m_imgList;
  CString m_strRoot;     // with its separator at the end; empty for the drive list
  CPtrArray m_arrHistory;  // ZetHistoryUrl*, owned, in the order shown
  int m_nReserved = 0;

 protected:
  afx_msg void OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL AttachSystemImageList();
  BOOL DisplayDrives();
  void DisplayPath(HTREEITEM hParent, const CString& folder);
  HTREEITEM AddFolderItem(HTREEITEM hParent, const CString& path, const CString& text);
  // Whether a folder holds a subfolder or, with files shown, a file that is not hidden.
  BOOL HasChildren(const CString& folder);
  HTREEITEM FindChild(HTREEITEM hParent, const CString& upperText);
  void ClearHistory();
};
