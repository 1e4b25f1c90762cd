// CXTPReportControl: the toolkit's report grid. Columns with widths over a header, records
// of items (numbers with a format, texts, check boxes, push buttons), child records shown
// under the tree column, sorting by a column, multiple selection and the keyboard. The
// control lays its records out in rows at Populate; only the rows in view are painted.
#pragma once

#include <afxwin.h>

#include <vector>

class CXTPReportControl;
class CXTPReportRecord;
class CXTPReportColumn;
class CXTPReportRow;
class CXTPReportRecordItem;

// The cell notifications' record (WM_NOTIFY with NM_CLICK, NM_DBLCLK, NM_RCLICK and the
// toolkit's own codes below): the row, item and column under the point, each null when none.
struct XTP_NM_REPORTRECORDITEM {
  NMHDR hdr;
  CXTPReportRow* pRow;
  CXTPReportRecordItem* pItem;
  CXTPReportColumn* pColumn;
  POINT pt;
};
constexpr UINT XTP_NM_REPORT_CHECKED = 0x0A00u - 1;     // a check box was ticked or cleared
constexpr UINT XTP_NM_REPORT_ITEMBUTTONCLICK = 0x0A00u - 2;  // a cell's push button was clicked

// A push button inside a cell, right-aligned in it.
class CXTPReportRecordItemControl {
 public:
  CString m_strCaption;
  int m_nWidth = 22;
  BOOL m_bPressed = FALSE;
};

class CXTPReportRecordItem : public CObject {
  DECLARE_DYNAMIC(CXTPReportRecordItem)

 public:
  CXTPReportRecordItem();
  ~CXTPReportRecordItem() override;

  // The text drawn; the base draws its caption, empty unless set.
  virtual CString GetCaption(CXTPReportColumn* pColumn) const;
  void SetCaption(LPCTSTR s) { m_strCaption = s ? s : ""; }
  // Below zero, equal or above zero against another item of the same column.
  virtual int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) const;

  void SetTextColor(COLORREF clr) { m_clrText = clr; }
  COLORREF GetTextColor() const { return m_clrText; }
  // DT_LEFT, DT_RIGHT or DT_CENTER.
  void SetAlignment(int nAlign) { m_nAlign = nAlign; }
  int GetAlignment() const { return m_nAlign; }

  void HasCheckbox(BOOL bHas) { m_bCheckbox = bHas; }
  BOOL GetHasCheckbox() const { return m_bCheckbox; }
  void SetChecked(BOOL bChecked) { m_bChecked = bChecked; }
  BOOL IsChecked() const { return m_bChecked; }

  // Adds a push button to the cell (the item owns it).
  CXTPReportRecordItemControl* AddButton(LPCTSTR caption, int nWidth);
  int GetControlCount() const { return static_cast<int>(m_controls.size()); }
  CXTPReportRecordItemControl* GetControl(int i) const;

  CXTPReportRecord* GetRecord() const { return m_pRecord; }

 protected:
  CString m_strCaption;

 private:
  friend class CXTPReportRecord;
  CXTPReportRecord* m_pRecord = nullptr;
  COLORREF m_clrText = 0;
  int m_nAlign = DT_LEFT;
  BOOL m_bCheckbox = FALSE;
  BOOL m_bChecked = FALSE;
  std::vector<CXTPReportRecordItemControl*> m_controls;
};

class CXTPReportRecordItemText : public CXTPReportRecordItem {
  DECLARE_DYNAMIC(CXTPReportRecordItemText)

 public:
  explicit CXTPReportRecordItemText(LPCTSTR value = "");
  void SetValue(LPCTSTR value) { m_strValue = value ? value : ""; }
  CString GetValue() const { return m_strValue; }
  CString GetCaption(CXTPReportColumn* pColumn) const override;

 private:
  CString m_strValue;
};

class CXTPReportRecordItemNumber : public CXTPReportRecordItem {
  DECLARE_DYNAMIC(CXTPReportRecordItemNumber)

 public:
  explicit CXTPReportRecordItemNumber(double value = 0, LPCTSTR format = "%0.f");
  void SetValue(double value) { m_dValue = value; }
  double GetValue() const { return m_dValue; }
  void SetFormatString(LPCTSTR format) { m_strFormat = format ? format : "%0.f"; }
  CString GetFormatString() const { return m_strFormat; }
  // The value through the format (one number conversion; other formats draw the format).
  CString GetCaption(CXTPReportColumn* pColumn) const override;
  int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) const override;

 private:
  double m_dValue;
  CString m_strFormat;
};

// A list of records; a record list owns its records.
class CXTPReportRecords {
 public:
  CXTPReportRecords() = default;
  ~CXTPReportRecords() { RemoveAll(); }
  CXTPReportRecords(const CXTPReportRecords&) = delete;
  CXTPReportRecords& operator=(const CXTPReportRecords&) = delete;

  int GetCount() const { return static_cast<int>(m_records.size()); }
  CXTPReportRecord* GetAt(int i) const;
  CXTPReportRecord* Add(CXTPReportRecord* pRecord);
  // Deletes the record at i (and its children).
  void RemoveAt(int i);
  void RemoveAll();
  // Moves on with every record added or removed: an index kept over the list knows by it
  // that it is stale.
  unsigned long long GetGeneration() const { return m_generation; }

 private:
  friend class CXTPReportRecord;
  friend class CXTPReportControl;
  CXTPReportRecord* m_pOwner = nullptr;  // the parent record of a child list
  std::vector<CXTPReportRecord*> m_records;
  unsigned long long m_generation = 0;
};

class CXTPReportRecord : public CObject {
  DECLARE_SERIAL(CXTPReportRecord)

 public:
  CXTPReportRecord();
  ~CXTPReportRecord() override;

  // Appends an item (the record owns it) and returns it.
  CXTPReportRecordItem* AddItem(CXTPReportRecordItem* pItem);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // The item at a position, null out of range.
  CXTPReportRecordItem* GetItem(int i) const;
  // The item a column shows: the one at the column's item index.
  CXTPReportRecordItem* GetItem(CXTPReportColumn* pColumn) const;

  CXTPReportRecords* GetChilds() { return &m_children; }
  BOOL HasChildren() const { return m_children.GetCount() > 0; }
  CXTPReportRecord* GetParentRecord() const { return m_pParent; }
  void SetExpanded(BOOL b) { m_bExpanded = b; }
  BOOL IsExpanded() const { return m_bExpanded; }

 private:
  friend class CXTPReportRecords;
  std::vector<CXTPReportRecordItem*> m_items;
  CXTPReportRecords m_children;
  CXTPReportRecord* m_pParent = nullptr;
  BOOL m_bExpanded = TRUE;
};

class CXTPReportColumn : public CObject {
  DECLARE_DYNAMIC(CXTPReportColumn)

 public:
  CXTPReportColumn(int nItemIndex, LPCTSTR caption, int nWidth, BOOL bAutoSize = TRUE, int nIconID = -1,
                   BOOL bSortable = TRUE, BOOL bVisible = TRUE);
  ~CXTPReportColumn() override;

  int GetItemIndex() const { return m_nItemIndex; }
  CString GetCaption() const { return m_strCaption; }
  void SetCaption(LPCTSTR s) { m_strCaption = s ? s : ""; }
  int GetWidth() const { return m_nWidth; }
  void SetWidth(int n) { m_nWidth = n; }
  BOOL IsAutoSize() const { return m_bAutoSize; }
  void EnableAutoSize(BOOL b) { m_bAutoSize = b; }
  BOOL IsSortable() const { return m_bSortable; }
  void SetSortable(BOOL b) { m_bSortable = b; }
  BOOL IsVisible() const { return m_bVisible; }
  void SetVisible(BOOL b) { m_bVisible = b; }
  // DT_LEFT, DT_RIGHT or DT_CENTER for the heading.
  void SetHeaderAlignment(int n) { m_nHeaderAlign = n; }
  int GetHeaderAlignment() const { return m_nHeaderAlign; }
  BOOL IsTreeColumn() const { return m_bTree; }
  BOOL IsSortedIncreasing() const { return m_bIncreasing; }
  CXTPReportControl* GetControl() const { return m_pControl; }

 private:
  friend class CXTPReportControl;
  friend class CXTPReportColumns;
  int m_nItemIndex;
  CString m_strCaption;
  int m_nWidth;
  BOOL m_bAutoSize;
  BOOL m_bSortable;
  BOOL m_bVisible;
  int m_nHeaderAlign = DT_LEFT;
  BOOL m_bTree = FALSE;
  BOOL m_bIncreasing = TRUE;
  CXTPReportControl* m_pControl = nullptr;
};

// The control's columns in display order; the control owns them.
class CXTPReportColumns {
 public:
  ~CXTPReportColumns();
  int GetCount() const { return static_cast<int>(m_columns.size()); }
  CXTPReportColumn* GetAt(int i) const;
  // The first column showing a given item index, null for none.
  CXTPReportColumn* Find(int nItemIndex) const;
  // Which column sorts the rows (null: none) and in which direction.
  void SetSortColumn(CXTPReportColumn* pColumn, BOOL bIncreasing);
  CXTPReportColumn* GetSortColumn() const { return m_pSort; }
  // The column that carries the tree boxes of child records (null: the first visible).
  void SetTreeColumn(CXTPReportColumn* pColumn);
  CXTPReportColumn* GetTreeColumn() const;
  void RemoveAll();

 private:
  friend class CXTPReportControl;
  std::vector<CXTPReportColumn*> m_columns;
  CXTPReportColumn* m_pSort = nullptr;
  CXTPReportColumn* m_pTree = nullptr;
};

// A record laid out for display: the rows' order is the display order.
class CXTPReportRow {
 public:
  CXTPReportRecord* GetRecord() const { return m_pRecord; }
  int GetIndex() const { return m_nIndex; }
  int GetTreeDepth() const { return m_nDepth; }
  BOOL IsSelected() const { return m_bSelected; }
  void SetSelected(BOOL b) { m_bSelected = b; }
  BOOL HasChildren() const { return m_pRecord && m_pRecord->HasChildren(); }
  BOOL IsExpanded() const { return m_pRecord && m_pRecord->IsExpanded(); }

 private:
  friend class CXTPReportControl;
  CXTPReportRecord* m_pRecord = nullptr;
  int m_nIndex = 0;
  int m_nDepth = 0;
  BOOL m_bSelected = FALSE;
};

// The heading: with auto sizing on, auto-sized columns share what the client width leaves;
// off, every column keeps its width and a horizontal scroll bar shows what is past the edge.
class CXTPReportHeader {
 public:
  void SetAutoColumnSizing(BOOL b) { m_bAutoSizing = b; }
  BOOL IsAutoColumnSizing() const { return m_bAutoSizing; }

 private:
  BOOL m_bAutoSizing = TRUE;
};

class CXTPReportControl : public CWnd {
  DECLARE_DYNAMIC(CXTPReportControl)

 public:
  CXTPReportControl();
  ~CXTPReportControl() override;

  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  CXTPReportColumn* AddColumn(CXTPReportColumn* pColumn);
  CXTPReportColumns* GetColumns() { return &m_columns; }
  CXTPReportHeader* GetReportHeader() { return &m_header; }

  CXTPReportRecord* AddRecord(CXTPReportRecord* pRecord);
  CXTPReportRecords* GetRecords() { return &m_records; }
  // Deletes every record and row.
  void ResetContent();
  // Lays the records out as rows: sorted by the sort column, children after their parent
  // when it is expanded. Selection and focus follow their records.
  virtual void Populate();

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  CXTPReportRow* GetRow(int i) const;
  // The row showing a record, null when it is not laid out.
  CXTPReportRow* FindRow(CXTPReportRecord* pRecord) const;
  CXTPReportRow* GetFocusedRow() const { return GetRow(m_nFocused); }
  void SetFocusedRow(CXTPReportRow* pRow, BOOL bShift = FALSE, BOOL bControl = FALSE);
  // The selected rows in display order.
  std::vector<CXTPReportRow*> GetSelectedRows() const;
  void SetMultipleSelection(BOOL b) { m_bMultiSel = b; }
  BOOL IsMultipleSelection() const { return m_bMultiSel; }
  void SelectAll();
  void ClearSelection();
  void ExpandRow(CXTPReportRow* pRow, BOOL bExpand);

  // The row, column and item under a client point (null each when none).
  CXTPReportRow* HitTest(CPoint pt) const;
  CXTPReportColumn* HitTestColumn(CPoint pt) const;
  // Client rectangles of a row, of a column's heading and of a cell.
  CRect GetRowRect(int nRow) const;
  CRect GetHeaderRect(CXTPReportColumn* pColumn) const;
  CRect GetCellRect(int nRow, CXTPReportColumn* pColumn) const;
  // The width a column is drawn with (its own, or its share under auto sizing).
  int GetColumnDrawWidth(CXTPReportColumn* pColumn) const;

  void SetNoItemsText(LPCTSTR s) { m_strNoItems = s ? s : ""; }
  CString GetNoItemsText() const { return m_strNoItems; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetHeaderHeight() const { return m_nHeaderHeight; }
  int GetTopRowIndex() const { return m_nTopRow; }
  int GetScrollOffsetX() const { return m_nScrollX; }
  void EnsureVisible(CXTPReportRow* pRow);
  // How many rows the last paint drew.
  int GetPaintedRowCount() const { return m_nPainted; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

  // Sends WM_NOTIFY with a cell record to the parent; its answer.
  LRESULT SendNotify(UINT code, CXTPReportRow* pRow, CXTPReportColumn* pColumn, CPoint pt);

 private:
  void AddRows(CXTPReportRecords& records, int depth);
  void SortRecords(std::vector<CXTPReportRecord*>& v) const;
  void UpdateScrollBars();
  int VisibleRowCount() const;
  int TotalColumnWidth() const;
  int ColumnLeft(CXTPReportColumn* pColumn) const;  // unscrolled
  void ToggleChecks(CXTPReportRow* pRow);
  CRect TreeBoxRect(int nRow) const;
  CRect CheckBoxRect(int nRow, CXTPReportColumn* pColumn) const;
  // The column whose cells make room for tree levels: the one set, or the first visible
  // once a record has children; a flat list without one set indents nothing.
  CXTPReportColumn* IndentedColumn() const;

  CXTPReportColumns m_columns;
  CXTPReportRecords m_records;
  CXTPReportHeader m_header;
  std::vector<CXTPReportRow*> m_rows;
  std::vector<CXTPReportRow*> m_spareRows;  // the last layout's rows, taken again by the next
  CString m_strNoItems = "There are no items to show.";
  int m_nRowHeight = 18;
  int m_nHeaderHeight = 20;
  int m_nTopRow = 0;
  int m_nScrollX = 0;
  int m_nFocused = -1;
  int m_nAnchor = -1;
  BOOL m_bMultiSel = FALSE;
  int m_nPainted = 0;
  BOOL m_bTreeRows = FALSE;  // the last layout had a record with children
  CXTPReportRecordItemControl* m_pPressedButton = nullptr;
};
