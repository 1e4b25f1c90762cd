// CVuwListCtrl: the option report's list: a report-style list that draws every cell itself
// in the cell's own colours, image and weight, a dotted line under every second row, and
// "请选择显示记录." while it is empty. Each row owns one cell record per column. After a
// horizontal scroll it tells its parent (WM_NOTIFY code 1025) so the labels over it follow.
#pragma once

#include <afxcmn.h>

#include <vector>

#include "dialogs/option/VuwHeaderCtrl.h"

struct VuwCell {
  BYTE bEnabled = 1;
  BYTE bBold = 0;
  int nImage = -1;
  COLORREF crText = 0;
  COLORREF crBack = 0;
  DWORD dwUser = 0;
};

class CVuwListCtrl : public CListCtrl {
 public:
  static constexpr UINT kScrolled = 1025;
  static constexpr COLORREF kRowLine = 0xFF000A;

  CVuwListCtrl();

  // Rows with their cell records.
  int InsertRow(int nIndex, LPCTSTR lpszText);
  BOOL DeleteAllRows();
  BOOL SetCellText(int nRow, int nCol, LPCTSTR lpszText);
  // The value as "%.<decimals>f" (zero decimals "%.f").
  BOOL SetCellValue(int nRow, int nCol, double dValue, int nDecimals);
  BOOL SetCellColours(int nRow, int nCol, COLORREF crText, COLORREF crBack);
  BOOL SetCellImage(int nRow, int nCol, int nImage);
  BOOL SetCellBold(int nRow, int nCol, BOOL bBold);
  // A row drawn grey while its first cell's record is disabled.
  BOOL SetRowEnabled(int nRow, BOOL bEnabled);
  const VuwCell* GetCell(int nRow, int nCol) const;
  int GetRowCount() const { return (int)m_rows.size(); }
  CVuwHeaderCtrl& GetHeader() { return m_header; }
  static CString FormatValue(double dValue, int nDecimals);

  COLORREF m_crWindowText = 0, m_crWindow = 0, m_crGrey = 0;

 protected:
  void PreSubclassWindow() override;
  void SubclassHeader();
  void ReadColours();
  VuwCell* CellAt(int nRow, int nCol);
  void DrawCell(CDC* pDC, int nRow, int nCol, CRect rc);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  DECLARE_MESSAGE_MAP()

  CVuwHeaderCtrl m_header;
  std::vector<std::vector<VuwCell>> m_rows;
};
