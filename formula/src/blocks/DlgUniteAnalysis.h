// CDlgUniteAnalysis (7010 "联动分析"): a row per company of "UniteAnalyseStock.ini" with
// the columns the user picks from the header's menu (by share class, from the host's
// "联动分析" column names), kept in "UniteAnalyseColName.def". A double click hands the
// row's shares to the host. Each request opens a dialog of its own, which deletes itself.
#pragma once

#include <ZetBaseDialog.h>

#include <vector>

#include "blocks/UniteLines.h"
#include "dialogs/BaseListCtrl.h"

namespace formulary::blocks {

class CDlgUniteAnalysis : public CZetBaseDialog {
 public:
  explicit CDlgUniteAnalysis(CWnd* parent);

  static CString LinesPath();
  static CString ColumnsPath();
  // Where item values come from (the host's field source by default).
  static void SetItemValue(ItemValue value);

  const std::vector<UniteColData>& Columns() const { return m_columns; }
  const std::vector<DisplayLineData>& Lines() const { return m_display; }
  const std::vector<CUniteLineData>& Companies() const { return m_lines; }
  CBaseListCtrl& List() { return m_wndList; }
  // What the header's menu command `id` does (11223 … 11271).
  void ColumnCommand(UINT id);

 protected:
  // Its templates, menus and the dialogs it opens are the library's, whoever sends.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  void PostNcDestroy() override { delete this; }
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnCommandRange(UINT id);
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadLines();
  void LoadColumns();
  void BuildDisplay();
  void ComputeColumn(size_t x);
  void BuildColumns();
  void FillList();

  CBaseListCtrl m_wndList;
  std::vector<CUniteLineData> m_lines;
  std::vector<UniteColData> m_columns;
  std::vector<DisplayLineData> m_display;
  int m_nClickedColumn = 0;
  unsigned char m_nSortColumn = 255;
  int m_nSortUp = 0;
  CString m_strLinesPath, m_strColumnsPath;
};

}  // namespace formulary::blocks
