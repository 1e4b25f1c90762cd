// CDlgBlockAnalysis (7008 "板块分析 "): for every block of a block group one row aggregating
// the group's per-stock formula results over the block's members, a column per project
// (a formula with its method and format, kept in "blockanalyse.def"). The host owns the
// groups, fills their stock lists and computes the formulas (codes 10, 11, 13, 14, 12); the
// dialog only aggregates what the host stored, shows and sorts it, saves it as text and
// opens the distribution chart of a column over a block.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetTabCtrl.h>
#include <afxtempl.h>

#include <vector>

#include "blocks/BlockColumns.h"
#include "blocks/BlockIndex.h"
#include "dialogs/BaseListCtrl.h"

class BlockTypeInfo;

namespace formulary::blocks {

using BlockGroups = CTypedPtrArray<CPtrArray, BlockTypeInfo*>;

class CDlgBlockAnalysis : public CZetBaseDialog {
 public:
  CDlgBlockAnalysis(CWnd* parent, int unused);
  ~CDlgBlockAnalysis() override;

  static CString DefinitionPath();
  // Request 0xB00: the one dialog, made and shown on the first request, shown on later ones.
  static CDlgBlockAnalysis* Open(CWnd* parent);
  static CDlgBlockAnalysis* s_pInstance;

  // What the tests and the host look at.
  const std::vector<ListColHandName>& Columns() const { return m_columns; }
  const ListDrowData* Table(int group) const;
  int CurrentGroup() const;
  CBaseListCtrl& List() { return m_wndList; }
  CZetTabCtrl& Tabs() { return m_wndTab; }
  // The saved text of the current group (what 保存结果 writes).
  std::string ResultTextOfCurrent() const;

 protected:
  // Its templates, menus and the dialogs it opens are the library's, whoever sends.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  void PostNcDestroy() override;
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnStart();
  afx_msg void OnAddProject();
  afx_msg void OnEditProject();
  afx_msg void OnDeleteProject();
  afx_msg void OnSaveResult();
  afx_msg void OnClose();
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT AskHost(WPARAM code, LPARAM lParam);
  void Initialise();
  void Layout();
  void EnableControls(BOOL enable);
  void TakeGroups(BlockGroups* groups);
  void LoadGroup(int group);
  void ComputeGroupAndShow(int group);
  void BuildColumns();
  void FillList(int group);
  void ResetTables();
  void PublishFormulaNames();
  void OpenChart(int group, int row, int column);
  BlockTypeInfo* Group(int group) const;

  CZetTabCtrl m_wndTab;
  CBaseListCtrl m_wndList;
  std::vector<ListColHandName> m_columns = FixedColumns();
  BlockGroups* m_pGroups = nullptr;
  std::vector<ListDrowData> m_tables;
  std::vector<TabStockSortData> m_indexes;
  std::vector<int> m_visited;
  int m_nClickedColumn = 0;
  CStringArray m_formulaNames;
  CString m_strPath;
  bool m_bHostReleased = false;
};

}  // namespace formulary::blocks
