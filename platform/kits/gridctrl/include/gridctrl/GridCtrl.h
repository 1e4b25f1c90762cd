// CGridCtrl: a grid of text cells with fixed heading rows and columns, sized to its
// contents or to its window, whose cells the user edits in place (a double click, Enter,
// F2 or a typed character opens an edit over the focused cell; Enter, Tab or leaving it
// keeps the text, Esc drops it). Only the rows in view are painted, through the shared
// part painters.
#pragma once

#include <afxwin.h>

#include <vector>

// What a GV_ITEM carries (its mask).
#define GVIF_TEXT 0x0001
#define GVIF_IMAGE 0x0002
#define GVIF_PARAM 0x0004
#define GVIF_STATE 0x0008
#define GVIF_BKCLR 0x0010
#define GVIF_FGCLR 0x0020
#define GVIF_FORMAT 0x0040

// Cell states.
#define GVIS_FOCUSED 0x0001
#define GVIS_SELECTED 0x0002
#define GVIS_READONLY 0x0040
#define GVIS_FIXED 0x0080

// The colour a cell takes from the grid (no colour of its own).
#define CLR_DEFAULT_GRID 0xFF000000

typedef struct _GV_ITEM {
  int row = 0, col = 0;
  UINT mask = 0;
  UINT nState = 0;
  DWORD nFormat = 0;  // DrawText flags
  int iImage = -1;
  COLORREF crBkClr = CLR_DEFAULT_GRID;
  COLORREF crFgClr = CLR_DEFAULT_GRID;
  LPARAM lParam = 0;
  CString strText;
} GV_ITEM;

// One cell.
class CGridCellBase {
 public:
  virtual ~CGridCellBase() = default;
  virtual LPCTSTR GetText() const { return m_strText; }
  virtual void SetText(LPCTSTR text) { m_strText = text ? text : ""; }
  DWORD GetFormat() const { return m_nFormat; }
  void SetFormat(DWORD format) { m_nFormat = format; }
  UINT GetState() const { return m_nState; }
  void SetState(UINT state) { m_nState = state; }
  LPARAM GetData() const { return m_lParam; }
  void SetData(LPARAM data) { m_lParam = data; }
  COLORREF GetBackClr() const { return m_crBk; }
  void SetBackClr(COLORREF c) { m_crBk = c; }
  COLORREF GetTextClr() const { return m_crFg; }
  void SetTextClr(COLORREF c) { m_crFg = c; }
  BOOL IsFixed() const { return (m_nState & GVIS_FIXED) != 0; }

 private:
  CString m_strText;
  DWORD m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  UINT m_nState = 0;
  LPARAM m_lParam = 0;
  COLORREF m_crBk = CLR_DEFAULT_GRID;
  COLORREF m_crFg = CLR_DEFAULT_GRID;
};
using CGridCell = CGridCellBase;

class CGridCtrl : public CWnd {
 public:
  CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
  ~CGridCtrl() override;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

  // Counts. Growing adds empty cells (fixed cells marked so); shrinking drops cells.
  BOOL SetRowCount(int nRows = 10);
  BOOL SetColumnCount(int nCols = 10);
  BOOL SetFixedRowCount(int nFixedRows = 1);
  BOOL SetFixedColumnCount(int nFixedCols = 1);
  int GetRowCount() const { return static_cast<int>(m_rowHeights.size()); }
  int GetColumnCount() const { return static_cast<int>(m_colWidths.size()); }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }

  // Cells. A cell out of range is none (FALSE, empty text).
  BOOL IsValid(int row, int col) const;
  BOOL SetItem(const GV_ITEM* item);
  BOOL GetItem(GV_ITEM* item) const;
  BOOL SetItemText(int row, int col, LPCTSTR text);
  CString GetItemText(int row, int col) const;
  BOOL SetItemFormat(int row, int col, UINT format);
  UINT GetItemFormat(int row, int col) const;
  CGridCellBase* GetCell(int row, int col) const;

  // Sizes, in pixels.
  int GetRowHeight(int row) const;
  BOOL SetRowHeight(int row, int height);
  int GetColumnWidth(int col) const;
  BOOL SetColumnWidth(int col, int width);
  int GetDefCellHeight() const { return m_nDefCellHeight; }
  // Every column as wide and every row as high as its widest / highest text needs.
  void AutoSize();
  void AutoSizeColumns();
  void AutoSizeRows();
  // Spreads the client width left over (or missing) over the columns, fixed ones too
  // unless expandFixed is FALSE; no column goes below 1 pixel.
  void ExpandColumnsToFit(BOOL expandFixed = TRUE);
  // The cell's rectangle in client coordinates; FALSE when it is out of view or range.
  BOOL GetCellRect(int row, int col, LPRECT rect) const;
  // The cell under a client point, (-1, -1) when none.
  CPoint GetCellFromPt(CPoint point) const;

  void SetEditable(BOOL editable = TRUE) { m_bEditable = editable; }
  BOOL IsEditable() const { return m_bEditable; }
  // The focused cell: where typing goes; (-1, -1) when none.
  CPoint GetFocusCell() const { return m_focus; }
  void SetFocusCell(int row, int col);
  // The in-place edit over (row, col) with its text selected, first character typed (0: none);
  // FALSE on a fixed or read-only cell or a grid that is not editable.
  BOOL EditCell(int row, int col, UINT firstChar = 0);
  // Ends the in-place edit: the text goes into its cell when keep.
  void EndEditing(BOOL keep = TRUE);
  BOOL IsEditing() const { return m_pEdit != nullptr; }
  CEdit* GetInPlaceEdit() const { return m_pEdit; }
  // The first scrollable row at the top.
  int GetTopRow() const { return m_nTopRow; }
  void EnsureVisible(int row, int col);

  COLORREF m_crGridLines = RGB(192, 192, 192);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg UINT OnGetDlgCode();
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  afx_msg void OnEditKillFocus();
  afx_msg void OnDestroy();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 public:
  // The in-place edit's Enter, Tab, Esc, Up and Down.
  BOOL PreTranslateMessage(MSG* msg) override;

 private:

  void MarkFixed();
  void UpdateScroll();
  CFont* GridFont() const;
  CSize TextExtent(const CString& text) const;
  int VisibleScrollRows() const;

  std::vector<std::vector<CGridCellBase>> m_cells;  // [row][col]
  std::vector<int> m_rowHeights, m_colWidths;
  int m_nFixedRows = 0, m_nFixedCols = 0;
  int m_nDefCellHeight = 20, m_nDefCellWidth = 60;
  int m_nTopRow = 0;  // first scrollable row shown, counted from the first non-fixed row
  BOOL m_bEditable = TRUE;
  CPoint m_focus{-1, -1};
  HFONT m_hFont = nullptr;
  CEdit* m_pEdit = nullptr;
  CPoint m_editCell{-1, -1};
  bool m_bEnding = false;
};
