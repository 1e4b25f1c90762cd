// CDlgUnionList (7077): the combined-condition panel a selection dialog lays over one of
// its controls. Its conditions come from the owner (WM_USER + 104 code 153 answers the
// owner's current condition); its saved conditions are read from "Union.exp" when it opens
// and written back when it goes. CSelUnionDlg (7123 "请选择组合条件") picks one of them.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <evalcore/records.h>

#include "select/UnionFile.h"

class CDlgUnionList : public CZetBaseDialog {
 public:
  static constexpr WPARAM kAskCondition = 153;

  explicit CDlgUnionList(CWnd* owner, const CString& path = formulary::select::UnionFilePath());
  ~CDlgUnionList() override;
  // Made as a child of owner over the placeholder control's rectangle, shown.
  BOOL CreateOver(CWnd* owner, UINT placeholder);

  // The condition being built (the panel's); the saved ones, for the picker.
  UnionSelCondition* GetWorking() { return m_pWorking; }
  formulary::select::UnionList& GetSaved() { return m_saved; }
  // The working condition replaced by a copy of chosen, and shown.
  void Load(const UnionSelCondition& chosen);

  CTreeCtrl m_wndTree;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // A panel has no keys of its own: Enter and Esc belong to the dialog around it.
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnDestroy();
  afx_msg void OnAdd();
  afx_msg void OnEdit();
  afx_msg void OnDelete();
  afx_msg void OnAll();
  afx_msg void OnAny();
  afx_msg void OnSave();
  afx_msg void OnPick();
  afx_msg void OnTreeSelect(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeKey(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableForSelection();
  // Whether the owner's condition is already among the selected item's deepest first
  // descendant and the siblings after it.
  bool Repeats(const SingleSelCondition& condition);

  CString m_strPath;
  UnionSelCondition* m_pWorking = nullptr;
  formulary::select::UnionList m_saved;
  bool m_bWritten = false;
};

class CSelUnionDlg : public CZetBaseDialog {
 public:
  explicit CSelUnionDlg(CDlgUnionList* panel);

  CListBox m_wndList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDoubleClick();
  DECLARE_MESSAGE_MAP()

 private:
  CDlgUnionList* m_pPanel;
};
