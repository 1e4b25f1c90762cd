// CDlgUniteAnalysis ("联动分析"): groups of one company's A, B and H shares side by side, from
// "Setting\UniteAnalyseStock.ini", in the columns kept in "Setting\UniteAnalyseColName.def".
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZetBaseDialog.h"

struct StockUserInfo;

struct UniteGroup {
  const StockUserInfo* share[3] = {};  // A, B, H; null when absent
};
struct UniteColumn {
  uint16_t id = 0xFFFF;
  CString name;
};

// The groups of the file's sections 0, 1, 2, ...: a share needs both its type and its code
// (leading blanks removed); the first section with no known share ends them.
std::vector<UniteGroup> LoadUniteGroups(const CString& file);
// The column file: u32 count, per column u16 id and the name as an archive string.
std::string UniteColumnsBytes(const std::vector<UniteColumn>& columns);
// false when the bytes end before their columns; empty bytes leave columns as they are.
bool UniteColumnsFromBytes(const std::string& bytes, std::vector<UniteColumn>& columns);

class CDlgUniteAnalysis : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 7010;
  enum : int { kList = 10158, kDelete = 11271 };

  explicit CDlgUniteAnalysis(CWnd* parent);

  struct Line {
    std::vector<CString> texts;
    size_t group = 0;
  };
  const std::vector<UniteGroup>& Groups() const { return m_groups; }
  const std::vector<UniteColumn>& Columns() const { return m_columns; }
  const std::vector<Line>& Lines() const { return m_lines; }
  int SortColumn() const { return m_nSortColumn; }
  bool Ascending() const { return m_bAscending; }

  // Column commands 11223 ... 11323: 11271 deletes the current column, others replace it
  // or, without one, are appended.
  void OnColumnCommand(UINT id);
  void SortBy(int column);
  // The row's group opened in the main window: its first share shown, the others linked.
  void OpenRow(int row);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;

  CListCtrl m_list;

 protected:
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  afx_msg void OnColumnClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnDoubleClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void SaveColumns() const;
  void ReadColumns();
  void BuildHeader();
  void Fill();
  void Compute(size_t column);

  CString m_strGroupFile, m_strColumnFile;
  std::vector<UniteGroup> m_groups;
  std::vector<UniteColumn> m_columns;
  std::vector<Line> m_lines;
  int m_nCurrentColumn = -1;
  int m_nSortColumn = -1;
  bool m_bAscending = true;
};
