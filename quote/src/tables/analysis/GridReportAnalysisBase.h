// CGridReportAnalysisBase: the base of the whole-market reports: the analysis range, the
// engine's condition, the computed-column definitions, one result row of computed cells per
// stock, written into the grid page by page, a local sort of the rows by a computed column,
// the title bar of the report page and the calculation protocol with the child frame and the
// engine (JW_USER_COMPILEDATA). The big-order table uses its rows and sort alone.
//
// Its code is split by concern: rows and sorting (GridReportAnalysisBase.cpp), columns and
// values (ReportColumns.cpp), title bar and commands (ReportTitle.cpp), the compile-data
// protocol (ReportProtocol.cpp).
#pragma once

#include <afxtempl.h>

#include "tables/quote/KqGridTable.h"

class StockArea;
class CExpression;

// Every write to a computed cell, and every cell or row made or gone, moves this count on:
// a sort's keys kept from an earlier count may have come from texts since changed.
unsigned long long ZetCellGeneration();
void ZetCellChanged();

// A cell's flag: read as the byte; each write counts as a change of the cell.
class ZetCellFlag {
 public:
  ZetCellFlag() = default;
  ZetCellFlag(const ZetCellFlag&) = default;
  ZetCellFlag& operator=(const ZetCellFlag& o) { return *this = o.m_value; }
  ZetCellFlag& operator=(BYTE v) {
    m_value = v;
    ZetCellChanged();
    return *this;
  }
  operator BYTE() const { return m_value; }

 private:
  BYTE m_value = 0;
};

// A cell's text: read as the string; it is written only whole, so the number it reads as is
// worked out once per write and can never be left behind by one.
class ZetCellText {
 public:
  // How the text reads as a number: the value's digits, or the multiplier of a unit.
  enum Kind { kNumber, kUnit };
  explicit ZetCellText(Kind kind) : m_parsed(kind == kUnit ? 1 : 0), m_kind(kind) {}
  ZetCellText(const ZetCellText&) = default;
  ZetCellText& operator=(const ZetCellText& o) { return Assign(o.m_text); }
  ZetCellText& operator=(const CString& s) { return Assign(s); }
  ZetCellText& operator=(LPCTSTR psz) { return Assign(CString(psz)); }
  void Empty() { Assign(CString()); }

  operator const CString&() const { return m_text; }
  operator LPCTSTR() const { return m_text.GetString(); }
  const CString& Get() const { return m_text; }
  LPCTSTR GetString() const { return m_text.GetString(); }
  int GetLength() const { return m_text.GetLength(); }
  BOOL IsEmpty() const { return m_text.IsEmpty(); }
  // The number the text reads as (kNumber), or its unit's multiplier, 0 for an unknown unit
  // (kUnit).
  double Parsed() const { return m_parsed; }

 private:
  ZetCellText& Assign(const CString& s);

  CString m_text;
  double m_parsed = 0;
  Kind m_kind;
};

// One computed cell: a number text with its magnitude unit, or a text.
struct ZetDataItem {
  ZetDataItem() { ZetCellChanged(); }
  ZetDataItem(const ZetDataItem& o) : m_bText(o.m_bText), m_strValue(o.m_strValue), m_strUnit(o.m_strUnit) {
    ZetCellChanged();
  }
  ZetDataItem& operator=(const ZetDataItem&) = default;
  ~ZetDataItem() { ZetCellChanged(); }

  ZetCellFlag m_bText;
  ZetCellText m_strValue{ZetCellText::kNumber};
  ZetCellText m_strUnit{ZetCellText::kUnit};

  // A text is 0; a number is its text times its unit ("亿", "万", "千"; any other unit 0).
  double GetValue() const;
  CString GetDisplayText() const { return m_strValue.Get() + m_strUnit.Get(); }
  // Two decimals of the value scaled by its magnitude with the unit; the invalid marker
  // 0x7FFFFFFF leaves both empty.
  void SetNumber(double v);
};

// The computed cells of one stock by column id; it owns its items.
class ZetOneRowData {
 public:
  ZetOneRowData() : m_mapItems(10) {
    m_mapItems.InitHashTable(17);
    ZetCellChanged();
  }
  ~ZetOneRowData() {
    RemoveAll();
    ZetCellChanged();
  }
  ZetOneRowData(const ZetOneRowData&) = delete;
  ZetOneRowData& operator=(const ZetOneRowData&) = delete;

  // The item of the id, made when absent.
  ZetDataItem* Item(int nColumnID);
  ZetDataItem* Find(int nColumnID) const;
  // A numeric item (m_bText 0) with its text and unit.
  void SetNumber(int nColumnID, const CString& strValue, const CString& strUnit = CString());
  void SetText(int nColumnID, const CString& strText);
  void RemoveAll();

  CMap<int, int, ZetDataItem*, ZetDataItem*> m_mapItems;
};

class CGridReportAnalysisBase : public CKqGridTable {
  DECLARE_DYNCREATE(CGridReportAnalysisBase)

 public:
  using RowMap = CMap<StockUserInfo*, StockUserInfo*, ZetOneRowData*, ZetOneRowData*>;
  using AreaList = CArray<StockArea*, StockArea*>;
  using ColumnDefList = CArray<FormulaBaseOtherColData*, FormulaBaseOtherColData*>;
  using IndicatorList = CArray<SingleSelCondition*, SingleSelCondition*>;

  // Title-bar controls of the report page.
  static constexpr int kAreaText = 10221, kDateText = 10223, kStatusText = 10225;

  CGridReportAnalysisBase();
  ~CGridReportAnalysisBase() override;

  // ==== own operations, in slot order ========================================================
  virtual void EndCalculation() { m_bCalculating = 0; }
  virtual void BuildColumnDefs();
  // One stock's values from the engine into its row.
  virtual void AddCalcResult(ReportResult* pItem);
  // Grid columns for the definitions, or for the engine's list of code 30.
  virtual void ApplyColumnDefs(ReportColumnList* pList);
  virtual CString GetStockAreaText();
  virtual void ResetReport();
  virtual BOOL QueryReport(int) { return TRUE; }
  virtual void OnRangeButton(UINT nID, LPARAM lParam);
  virtual void OnDateButton(UINT nID, LPARAM lParam);
  virtual void OnIndicatorButton(UINT nID, LPARAM lParam);
  virtual void OnBaseButton(UINT, LPARAM) {}
  virtual void OnSelectButton(UINT nID, LPARAM lParam);
  virtual void OnClassButton(UINT, LPARAM) {}
  virtual LRESULT OnTitleCommand(WPARAM wParam, LPARAM lParam);
  virtual void SetTitleText(int nID, const CString& strText);
  virtual void SetStockAreas(AreaList* pAreas, BOOL bCopy);
  virtual void ShowDateRange();
  virtual void ShowStatusText();
  // With nWhich -1 every result row goes; the stock list is emptied when asked.
  virtual void ClearRows(BOOL bClearStocks, int nWhich);
  // The stock's computed cells into a grid row; 0.
  virtual int FillRowCells(StockUserInfo* pStock, int nRow, int nIndex);
  // The rows ordered by a computed column, the page shown again; the sequence and mark
  // columns do not sort, code and name go to the table's own order.
  virtual void SortByColumn(int nColumnID);
  // From the row's cells alone: the local sort keeps what it read while the cells stay.
  virtual double GetCellValue(ZetOneRowData* pRow, int nColumnID);
  virtual CString GetCellText(ZetOneRowData* pRow, int nColumnID);
  virtual void SortAfterCalculation(int nUnused);
  // -1 (with the message) while a calculation runs, else 1.
  virtual int OnReportCommand(int nCommand);
  virtual int FindColumnIdByTitle(CString strTitle);
  virtual int GetColumnKind(int nColumnID);
  virtual void BuildColumnKinds();
  virtual DWORD GetColFlagsByTitle(const CString& strTitle);
  virtual int GetColorIdByTitle(const CString& strTitle);
  // The JW_USER_COMPILEDATA handler.
  virtual LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);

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
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void SetPageInfo(const PageViewInfo* pPage) override;
  BOOL GetSortRequestKind(PageViewInfo* pPage, WORD nColumnID, int* pCount, WORD* pKind) override;
  void RequestData(int nValue1, int nValue2, int nValue3, int nValue4) override;
  // A calculation still running asks the frame to cancel it first; a refusal keeps the window.
  BOOL DestroyWindow() override;

  // ==== other operations =====================================================================
  // Begin date, end date (-1: the working day before the Shanghai exchange's date), then
  // market codes appended to the range, ended by 0x7FFFFFFF.
  void SetRange(int nFirst, ...);
  void BeginCalculation() { m_bCalculating = 1; }
  // The table laid out anew: its columns rebuilt (0x10000), or its rows paged for count
  // records (0x200000); with the one heading row and the three fixed columns.
  void LayColumns();
  void LayRows(int nCount);
  // The data rows and the result rows go, the columns are laid anew.
  void ClearTable();
  // A heading click's choice: the order given, else the same column turned, another one
  // ascending.
  void ChooseSortColumn(int nCol, int nOrder);
  ZetOneRowData* FindRow(StockUserInfo* pStock) const;
  // The stock's row, made and its stock appended to the list when new (the list first gets
  // its fixed-row entries when it is empty).
  ZetOneRowData* AddRow(StockUserInfo* pStock);
  int GetResultRowCount() const { return (int)m_mapRowData.GetCount(); }
  void AddIndicator(CExpression* pExpression);
  BOOL HasIndicator(const CString& strName) const;
  void ClearIndicators();
  void ClearColumnDefs();
  // A definition with the engine function of that name and, when given, one parameter.
  FormulaBaseOtherColData* AddColumnDef(const char* pszTitle, const char* pszFunction, const double* pParam);
  void ClearAreas();
  void AddArea(const CString& strName, long lType);
  static const kr::eval::FunctionInfo* LookupFormulaFunction(const char* pszName);
  static void OpenFormulaDialog(int nCode);
  // The child frame the report talks to (the active one).
  static CWnd* GetReportFrame();

  AreaList m_ayStockArea;
  SelStockCondition m_condition;
  ColumnDefList m_ayColumnDef;
  CalcColumnRequest m_calcColumns;
  RowMap m_mapRowData;
  int m_nPageCode = -1;
  CMap<UINT, UINT, int, int> m_mapColumnKind;
  IndicatorList m_ayIndicator;
  int m_bCalculating = 0;

 protected:
  afx_msg LRESULT OnCompileDataMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTitleCommandMessage(WPARAM wParam, LPARAM lParam);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  // The parameter lists the definitions made; freed with them.
  CArray<FormulaGeneralParam*, FormulaGeneralParam*> m_ayParams;

  // The last local sort's keys, in the order it left the list: turning the order of the same
  // column sorts them again without reading a cell, while no cell, row or list entry moved.
  struct SortKey {
    StockUserInfo* stock;
    double key;
  };
  struct SortKeys {
    int column = -1;
    bool absolute = false;
    unsigned long long generation = 0;
    INT_PTR rows = -1;
    std::vector<StockUserInfo*> list;
    std::vector<SortKey> keys;
  };
  bool SortKeysHold(int nColumnID, bool bAbsolute) const;
  SortKeys m_sortKeys;
};
