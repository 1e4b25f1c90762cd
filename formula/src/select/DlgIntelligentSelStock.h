// CDlgIntelligentSelStock (7082 "智能选股"): groups of condition formulas ("IntelligentGroup.ini")
// as tabs, a group's formulas in a list, and for the formula chosen the stocks it last
// selected ("IntelligentSelect.ini") in the host's result table; on opening it asks the
// host for a batch run of every listed formula (code 48), which no host answers yet.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <evalcore/records.h>

#include <vector>

class CDlgIntelligentSelStock : public CZetBaseDialog {
 public:
  explicit CDlgIntelligentSelStock(CWnd* parent);
  ~CDlgIntelligentSelStock() override;

  // The two files of the settings folder; each is made empty when it is missing.
  static CString GroupFilePath();
  static CString SelectFilePath();

  CTabCtrl m_wndTab;
  CListCtrl m_wndList;
  CStringArray m_groups;
  UnionSelCondition m_union;
  SelStockCondition m_request;
  CArray<StockUserInfo*, StockUserInfo*> m_results;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNotesButton();
  afx_msg void OnToBlock();
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void FillList(int group);
  void ShowFormula(const CString& name);
  void BatchRun();
  void ShowFirstGroup();

  CImageList m_images;
  std::vector<CString> m_names;  // the list items' formula names, by item data
};
