// CDlgUnionConSelStock (385 "条件组合"): a combined condition edited in place, its groups
// and their conditions in a tree, a group's window of days back under "高级设定". The
// caller owns the condition; a new one is made here with its base group and left in the
// slot whatever the answer.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <evalcore/records.h>

class CDlgUnionConSelStock : public CZetBaseDialog {
 public:
  explicit CDlgUnionConSelStock(CWnd* parent);

  // Set before DoModal: the condition edited, or with m_bNew one made by the dialog.
  UnionSelCondition* m_pCondition = nullptr;
  BOOL m_bNew = FALSE;

  CTreeCtrl m_wndTree;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAdd();
  afx_msg void OnEdit();
  afx_msg void OnDelete();
  afx_msg void OnAll();
  afx_msg void OnAny();
  afx_msg void OnAdvanced();
  afx_msg void OnAddWindow();
  afx_msg void OnResetWindow();
  afx_msg void OnTreeSelect(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  UnionSelConditionSub* SelectedGroup(HTREEITEM* groupItem = nullptr);
  SingleSelCondition* SelectedCondition();
  void SetAllFlag(BYTE all);
  // The two window edits read: false (with the message, focus on the edit at fault) when
  // one is empty or the end is below the start.
  bool ReadWindow(int& start, int& end);
  void ShowWindowOf(UnionSelConditionSub* group);
};
