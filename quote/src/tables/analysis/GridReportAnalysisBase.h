// CGridReportAnalysisBase: the base of the whole-market reports: one result row of computed
// cells per stock, written into the grid page by page, and a local sort of the rows by a
// computed column. Here is what the big-order table uses of it; the reports that the formula
// engine computes add the range, the condition, the column definitions and the calculation
// protocol in place.
#pragma once

#include <afxtempl.h>

#include "tables/quote/KqGridTable.h"

// One computed cell: a number text with its magnitude unit, or a text.
struct ZetDataItem {
  BYTE m_bText = 0;
  CString m_strValue;
  CString m_strUnit;

  // A text is 0; a number is its text times its unit ("亿", "万", "千"; any other unit 0).
  double GetValue() const;
  CString GetDisplayText() const { return m_strValue + m_strUnit; }
};

// The computed cells of one stock by column id; it owns its items.
class ZetOneRowData {
 public:
  ZetOneRowData() : m_mapItems(10) { m_mapItems.InitHashTable(17); }
  ~ZetOneRowData() { RemoveAll(); }
  ZetOneRowData(const ZetOneRowData&) = delete;
  ZetOneRowData& operator=(const ZetOneRowData&) = delete;

  // The item of the id, made when absent.
  ZetDataItem* Item(int nColumnID);
  ZetDataItem* Find(int nColumnID) const;
  // A numeric item (m_bText 0) with its text and unit.
  void SetNumber(int nColumnID, const CString& strValue, const CString& strUnit = CString());
  void RemoveAll();

  CMap<int, int, ZetDataItem*, ZetDataItem*> m_mapItems;
};

class CGridReportAnalysisBase : public CKqGridTable {
  DECLARE_DYNCREATE(CGridReportAnalysisBase)

 public:
  using RowMap = CMap<StockUserInfo*, StockUserInfo*, ZetOneRowData*, ZetOneRowData*>;

  CGridReportAnalysisBase();
  ~CGridReportAnalysisBase() override;

  // ==== own operations, in slot order ========================================================
  virtual void EndCalculation() { m_bCalculating = 0; }
  // With nWhich -1 every result row goes; the stock list is emptied when asked.
  virtual void ClearRows(BOOL bClearStocks, int nWhich);
  // The stock's computed cells into a grid row; 0.
  virtual int FillRowCells(StockUserInfo* pStock, int nRow, int nIndex);
  // The rows ordered by a computed column, the page shown again; the sequence and mark
  // columns do not sort, code and name go to the table's own order.
  virtual void SortByColumn(int nColumnID);
  virtual double GetCellValue(ZetOneRowData* pRow, int nColumnID);
  virtual CString GetCellText(ZetOneRowData* pRow, int nColumnID);

  // ==== operations replaced ==================================================================
  // The rows of the page: the standard cells of each stock, then its computed cells.
  void ShowPage(PAGEINFO* pPage) override;
  // Sequence, mark, code and name, then the table's columns of the set.
  void OnColumnsChanged(CString strColumnSet) override;
  void OnHeadingClick(CCellID cell, int nOrder = -1) override;
  // Esc is no cancel of a sort here: it goes on to the frame.
  BOOL CancelSort() override { return FALSE; }
  BOOL CanSwitchTableKind() override { return FALSE; }
  int GetSettingPropertyId() override { return 26189; }
  CString GetTableName() override { return CString(); }

  // ==== other operations =====================================================================
  void BeginCalculation() { m_bCalculating = 1; }
  ZetOneRowData* FindRow(StockUserInfo* pStock) const;
  // The stock's row, made and its stock appended to the list when new (the list first gets
  // its fixed-row entries when it is empty).
  ZetOneRowData* AddRow(StockUserInfo* pStock);
  int GetResultRowCount() const { return (int)m_mapRowData.GetCount(); }

  RowMap m_mapRowData;
  int m_bCalculating = 0;
};
