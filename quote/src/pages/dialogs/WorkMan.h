// CWorkMan: "设置/打开工作区...", the workspace manager: the groups of "WindowTab.ini" and
// the pages of the chosen one; adding, renaming and deleting both. Every row change
// follows a write that succeeded, and no group takes the name of another in any letter
// case (the file's sections ignore it, so the two would become one).
#pragma once

#include <afxcmn.h>

#include "ZetBaseDialog.h"

class CWorkMan : public CZetBaseDialog {
 public:
  explicit CWorkMan(CWnd* pParent = nullptr);

  // A row with that text and image at the position (-1: the end); its index, -1 when
  // there is no list or the row was not added.
  static int InsertListItem(const CString& strText, int nImage, CListCtrl* pList, int nPosition);
  // The page list from a group's keys (see the source).
  void FillGroupPages(const CString& strGroup);
  // The pages of the page table shown in the main menu, numbered from 1, a column of 20;
  // `choices` gets their names by number − 1. Their count.
  static int BuildPageMenu(CMenu& menu, CStringArray& choices);

  CListCtrl m_listGroups;
  CListCtrl m_listPages;
  CImageList m_images;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnGroupChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnAddGroup();
  afx_msg void OnDeleteGroup();
  afx_msg void OnAddAnalysisPage();
  afx_msg void OnDeletePage();
  afx_msg void OnShowAtStart();
  afx_msg void OnRenameGroup();
  afx_msg void OnRenamePage();
  afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndGroupLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndPageLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CString SelectedGroup();
  void SelectRow(CListCtrl& list, int nRow);
  bool IsTakenGroupName(const CString& strName, int nExceptRow);
};
