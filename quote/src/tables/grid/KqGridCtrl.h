// The grid window every quote table is built on: a rectangle of light cells with heading
// rows and fixed columns, row heights and column widths, a focus cell and selection, a sort
// state, page mode and side-by-side column blocks. Headings read their title, format and
// colours from the column object a table keeps as the user value of each row-0 cell.
//
// One class, its operations spread over files by concern: KqGridCtrl.cpp (creation, cells,
// message map), _rows (row and column counts, insertion, deletion, parked rows),
// _services (options, grid lines, big font, own stocks, host drawing, notifications),
// _geometry, _paint, _mouse, _edit, _drag, _keys, _scroll, _sort, _text, _print.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "KqHelpID.h"

class jwTableColume;
class CInPlaceEdit;
class CViewCutPage;
class CKqChildFrame;
class CZetScrollBar;
class CImageList;
class COleDataSource;
class COleDataObject;
struct CPrintInfo;
class StockUserInfo;
struct CodeInfo;

// ---- option bits of m_dwGridFlags --------------------------------------------------------
#define GVF_LINES_NONE 0x1
#define GVF_LINES_HORZ 0x2
#define GVF_LINES_VERT 0x4
#define GVF_LINES_BOTH 0x8
#define GVF_LINES_PLAIN 0x4000
#define GVF_LINES_MASK 0x400F
#define GVF_EDITABLE 0x10
#define GVF_MODIFIED 0x20
#define GVF_LISTMODE 0x80
#define GVF_ALLOWDRAW 0x100
#define GVF_SELECTION 0x200
#define GVF_SORTARROW 0x400
#define GVF_TABKEY 0x800
#define GVF_3DFIXED 0x8000
#define GVF_ROWRESIZE 0x10000
#define GVF_COLRESIZE 0x20000
#define GVF_NOTIFY 0x40000
#define GVF_AUTOFIT 0x80000
#define GVF_BIGFONT 0x100000
#define GVF_DEFAULT 0x27FC1

// ---- cell state bits ---------------------------------------------------------------------
#define GVIS_SELECTED 0x02
#define GVIS_READONLY 0x08
#define GVIS_ROWFOCUS 0x20
#define GVIS_BOXED 0x40

// ---- item mask bits ----------------------------------------------------------------------
#define GVIF_TEXT 0x01
#define GVIF_PARAM 0x04
#define GVIF_STATE 0x08
#define GVIF_BKCLR 0x10
#define GVIF_FGCLR 0x20
#define GVIF_FORMAT 0x40
#define GVIF_DEFAULT_MASK 0x75
#define GVIF_DEFAULT_FORMAT 0x26

// ---- timers and messages -----------------------------------------------------------------
#define GRID_TIMER_AUTOSCROLL 0x201
#define GRID_TIMER_RELEASE 0x1010
#define GRID_RELEASE_DELAY_MS 2000
#define GRID_NOTIFY_ENDEDIT (-106)
#define GRID_EDIT_CTRL_ID 8
#define WM_GRID_ROWDROP (WM_USER + 101)

// Window class names, for the program's one registration list.
#define GRIDCTRL_CLASSNAME "ZETGridCtrl"
#define DRAGWND_CLASSNAME "ZETDragWnd"

// A cell: a state word, the shown text and a second text, and a user value that in row 0
// holds the column object of a table.
class CGridCell : public CObject {
 public:
  CGridCell() = default;
  ~CGridCell() override = default;

  UINT state = 0;
  CString szText;
  CString szText2;
  LPARAM lParam = 0;
};

// One row: a cell pointer per column. Deleting a row deletes its cells, last first.
class GRID_ROW : public CTypedPtrArray<CObArray, CGridCell*> {
 public:
  GRID_ROW() = default;
  ~GRID_ROW() override;
};

class CCellID {
 public:
  // The empty cell is what an element of a collection starts as ("= {}"), so its
  // constructor is not explicit; a row and column never become a cell unasked.
  CCellID() : row(-1), col(-1) {}
  explicit CCellID(int nRow, int nCol = -1) : row(nRow), col(nCol) {}
  BOOL IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const CCellID& o) const { return row == o.row && col == o.col; }
  bool operator!=(const CCellID& o) const { return !(*this == o); }

  int row;
  int col;
};

class CCellRange {
 public:
  explicit CCellRange(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1)
      : minRow(nMinRow), minCol(nMinCol), maxRow(nMaxRow), maxCol(nMaxCol) {}
  BOOL IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && minRow <= maxRow && minCol <= maxCol; }
  BOOL InRange(int row, int col) const { return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol; }
  BOOL InRange(const CCellID& c) const { return InRange(c.row, c.col); }
  int Count() const { return (maxRow - minRow + 1) * (maxCol - minCol + 1); }
  bool operator==(const CCellRange& o) const {
    return minRow == o.minRow && minCol == o.minCol && maxRow == o.maxRow && maxCol == o.maxCol;
  }

  int minRow;
  int minCol;
  int maxRow;
  int maxCol;
};

// A cell read or written as a whole. The column object starts with these same fields, so a
// column can stand for the heading item of its column. Null pointers read as the defaults:
// mask 0x75, format 0x26, colours CLR_DEFAULT.
struct GRID_ITEM {
  int row = 0;
  int col = 0;
  UINT* m_pMask = nullptr;
  UINT m_nState = 0;
  UINT* m_pFormat = nullptr;
  CString m_strText;
  int m_nImage = -1;
  COLORREF* m_pBkColor = nullptr;
  COLORREF* m_pTextColor = nullptr;
  LPARAM m_lParam = 0;

  UINT Mask() const { return m_pMask ? *m_pMask : GVIF_DEFAULT_MASK; }
  UINT Format() const { return m_pFormat ? *m_pFormat : GVIF_DEFAULT_FORMAT; }
  COLORREF BkColor() const { return m_pBkColor ? *m_pBkColor : CLR_DEFAULT; }
  COLORREF TextColor() const { return m_pTextColor ? *m_pTextColor : CLR_DEFAULT; }
};

// The text and background of a highlighted cell a formatter asks for.
struct GridColorPair {
  COLORREF crText = CLR_DEFAULT;
  COLORREF crBack = CLR_DEFAULT;
};

// Rows cut off by a smaller row count: a copy of the row array at the shrink, of which rows
// nFirst .. nLast-1 are deleted when the release timer fires or the next shrink comes.
struct RowReleaseList {
  int nFirst = 0;
  int nLast = 0;
  CArray<GRID_ROW*, GRID_ROW*> rows;
};

// One page of a paged list, in data rows.
struct PAGEINFO {
  int nFirstRow = 0;
  int nLastRow = -1;
};

// The quote table's client-side sort of its stock list. The grid's fixed-row count is the
// number of leading entries kept unsorted.
class CKqGridCtrl;
struct LocalSortRecord;
struct LocalSortState {
  int nColumnID = -1;
  CArray<StockUserInfo*, StockUserInfo*>* pStocks = nullptr;
  LocalSortRecord* pRecords = nullptr;  // new[]
  int nCount = 0;
  CKqGridCtrl* pGrid = nullptr;
  int nKept = 0;
  int nLastAscending = -1;

  // Sorts the stock array by the column id; the value-record buffer, or null.
  LocalSortRecord* LocalSort(int nIgnored1, int nIgnored2, CArray<StockUserInfo*, StockUserInfo*>* pStocks,
                             int nColumnID, BOOL bAscending);
  BOOL BuildFinanceRecords();
  void Free();
};

// Selected cells by a key of column and row (both 32-bit).
typedef CMap<ULONGLONG, ULONGLONG, CCellID, const CCellID&> CGridCellMap;
inline ULONGLONG GridCellKey(int row, int col) { return ((ULONGLONG)(UINT)col << 32) | (UINT)row; }

class CKqGridCtrl : public CWnd, public CKqHelpID {
  DECLARE_DYNCREATE(CKqGridCtrl)

 public:
  CKqGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
  ~CKqGridCtrl() override;

  // ==== core: creation and window (KqGridCtrl.cpp) =========================================
  static BOOL RegisterWindowClass();
  // The child id used (a zero id takes the next shared counter value), 0 on failure.
  int Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  void PreSubclassWindow() override;
  void PostNcDestroy() override;

  // ==== core: cells (KqGridCtrl.cpp) =======================================================
  // No pointer a caller gets here outlives the call that found it: rows may be parked and
  // freed by a later shrink.
  GRID_ROW* GetRow(int nRow) const;
  CGridCell* GetCell(int nRow, int nCol) const;
  BOOL SetCell(int nRow, int nCol, CGridCell* pCell);
  BOOL SetItemText(int nRow, int nCol, LPCTSTR lpszText, UINT nRedrawFlags = 0, LPARAM lExtra = 0);
  UINT GetItemState(int nRow, int nCol) const;
  UINT* GetItemStatePtr(int nRow, int nCol) const;
  BOOL SetItemState(int nRow, int nCol, UINT nState);
  UINT* GetItemFormatPtr(int nRow, int nCol);
  BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
  COLORREF* GetItemBkColorPtr(int nRow, int nCol);
  COLORREF* GetItemFgColorPtr(int nRow, int nCol);
  BOOL GetItem(GRID_ITEM* pItem);
  BOOL GetItemFromColumn(GRID_ITEM* pItem, jwTableColume* pColumn, UINT* pDefFormat);
  BOOL SetItem(const GRID_ITEM* pItem);
  BOOL SetItemAt(int nRow, int nCol, const GRID_ITEM* pItem);
  int FindRowOfCell(const CGridCell* pCell, int nCol) const;
  BOOL IsValid(int nRow, int nCol) const;
  BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  BOOL IsValid(const CCellRange& range) const;
  CCellRange GetSelectedCellRange() const;
  // The words an operation hands out by pointer when it has none of its own; each call
  // overwrites them.
  static UINT* SharedWord(UINT nValue);
  static COLORREF* SharedDefaultColor();

  // ==== rows and columns (KqGridCtrl_rows.cpp) =============================================
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  BOOL SetRowCount(int nRows = 10, int nIgnored = 0);
  BOOL SetColumnCount(int nCols = 10, int nIgnored = 0);
  BOOL SetFixedRowCount(int nFixedRows = 1);
  BOOL SetFixedColumnCount(int nFixedCols = 1);
  int InsertRow(LPCTSTR lpszHeading, int nRow = -1);
  int InsertColumnCopy(int nSrcCol, int nCol = -1, BOOL bResetScrollBars = TRUE);
  // The new column, -1 on failure, -2 when a column of the id is already there.
  int InsertColumnById(WORD nColumnID, int nCol = -1, BOOL bResetScrollBars = TRUE);
  BOOL DeleteRow(int nRow);
  int DeleteColumn(int nCol, BOOL bResetScrollBars = TRUE);
  BOOL DeleteNonFixedRows();
  BOOL DeleteAllItems(BOOL bResetScrollBars = TRUE);
  // Frees the rows parked by the last shrink (the release timer's work).
  void FreeReleasedRows();
  BOOL IsVirtualMode() const { return m_bVirtualMode; }
  void SetVirtualMode(BOOL bVirtual) { m_bVirtualMode = bVirtual; }

  // ==== shared services (KqGridCtrl_services.cpp) ==========================================
  DWORD GetGridFlags() const { return m_dwGridFlags; }
  void SetGridFlags(DWORD dwFlags, BOOL bRedraw = TRUE);
  void SetColumnBlocks(int nBlocks);
  int GetColumnBlocks() const { return m_nColumnBlocks; }
  static DWORD IsBigFontOption(int nNewValue = 0);
  static void LoadSelfStockMap();
  static BOOL IsSelfStock(LPCTSTR lpszCode);
  // The rectangle's right edge after the text.
  static int DrawSignedText(CDC* pDC, const CString& strText, WORD nColumnID, const RECT& rect, UINT nFormat);
  void Refresh(int nIgnored = 0);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void Invalidate(BOOL bErase = TRUE) { InvalidateRect(nullptr, bErase); }
  CDC* GetDC();
  // The drawing window's kept DC (kr::ui::KeptDC): made once, placed afresh each time; given
  // back with ReleaseDC.
  CDC* GetKeptDC();
  int ReleaseDC(CDC* pDC);
  void GetClientRect(LPRECT lpRect) const;
  LRESULT SendMessageToParent(int nRow, int nCol, int nMessage);
  BOOL HasPageView() const;
  CZetScrollBar* GetVertScrollBar() const;
  CZetScrollBar* GetHorzScrollBar() const;
  CViewCutPage* GetPageViewPtr() const { return m_pPageView; }
  void SetPageViewPtr(CViewCutPage* pView) { m_pPageView = pView; }
  void SetDrawInHost(BOOL bDrawInHost) { m_bDrawInHost = bDrawInHost; }

  // ==== geometry and sizing (KqGridCtrl_geometry.cpp) ======================================
  int GetRowHeight(int nRow) const;
  int GetColumnWidth(int nCol) const;
  BOOL SetRowHeight(int nRow, int nHeight);
  BOOL SetColumnWidth(int nCol, int nWidth);
  BOOL SetRowHeights(int nHeight, int nFirstRow = -1, int nEndRow = -1);
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  int GetHeadingAreaHeight() const;
  long GetVirtualWidth() const;
  long GetVirtualHeight() const;
  CCellID GetTopleftNonFixedCell() const;
  BOOL GetCellOrigin(int nRow, int nCol, LPPOINT p);
  BOOL GetCellOrigin(const CCellID& cell, LPPOINT p) { return GetCellOrigin(cell.row, cell.col, p); }
  BOOL GetCellRect(int nRow, int nCol, LPRECT pRect);
  BOOL GetCellRect(const CCellID& cell, LPRECT pRect) { return GetCellRect(cell.row, cell.col, pRect); }
  void SetTopRow(int nRow, int nOffset = 0);
  BOOL GetTextMetricsEx(CDC* pDC, TEXTMETRIC* pTM);
  int GetColumnTextWidth(int nCol, int nFirstRow, int nEndRow, CDC* pDC, BOOL bResetScrollBars);
  BOOL FitColumnToCells(int nCol, BOOL bResetScrollBars = TRUE);
  BOOL FitRowToCells(int nRow, BOOL bResetScrollBars = TRUE);
  void ExpandColumnsToFit();
  int GetCatalogueColumnWidth(WORD nColumnID);
  void FitColumnToCatalogue(WORD nColumnID);
  void InitColumnWidth(int nCol);
  const CRect& GetRowArea() const { return m_rcRowArea; }

  // ==== paint (KqGridCtrl_paint.cpp) =======================================================
  void RedrawCell(int nRow, int nCol, CDC* pDC = nullptr, LPARAM lExtra = 0);
  // Cell repaints between these share one DC (a quote row's changed cells), each cell
  // still sent on its own rather than inside the bounding box of them all.
  void BeginCellBatch() { ++m_nCellBatch; }
  void EndCellBatch();
  CDC* GetCellDC();              // the batch's DC, or one of the cell's own
  void DoneWithCellDC(CDC* pDC);  // sends the cell's drawing; releases a DC of its own
  void RedrawRow(int nRow);
  void RedrawHeadingRows();
  void InvalidateCellRect(const CCellID& cell);
  void AutoSizeColumnsFromCatalogue();
  void AutoSizeColumns(BOOL bRedraw = TRUE);
  int GetHeadingTextHeight(int nRow, CDC* pDC);
  void ToggleBigFont();

  // ==== mouse and selection (KqGridCtrl_mouse.cpp) =========================================
  CCellID GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck = TRUE);
  CCellID SetFocusCell(int nRow, int nCol);
  CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  BOOL IsCellVisible(int nRow, int nCol);
  void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRedraw = FALSE);
  void ResetSelectedRange();
  void SelectAllCells();
  void SelectColumns(const CCellID& cell);
  void SelectRows(const CCellID& cell);
  void SelectCells(const CCellID& cell);
  void OnSelecting(const CCellID& cell);
  BOOL SortByColumnKeepFocus(int nCol, BOOL bAscending, BOOL bKeepFocus);
  int GetMouseMode() const { return m_nMouseMode; }

  // ==== editing and drags (KqGridCtrl_edit.cpp, _drag.cpp) =================================
  afx_msg void OnEndInPlaceEdit(NMHDR* pNMHDR, LRESULT* pResult);
  // The target column index, or -1.
  int TrackDragTarget(CRect& rcMark, CPoint ptCursor, const CRect& rcDragImage);

  // ==== keys, scrolling and pages (KqGridCtrl_keys.cpp, _scroll.cpp) =======================
  void EnsureVisible(int nRow, int nCol, int nLeftSteps = -1, int nRightSteps = -1);
  void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }
  // F1, F2 and F10: the active page view's key handlers for the focused stock.
  void OpenStockPageKey(UINT nChar);
  BOOL RebuildPages(int nDataRows, int nFocusDataRow, int nFlags);
  // True when pages exist and the split view enclosing the hosting page keeps them on a resize.
  bool SplitViewKeepsPages();
  BOOL AppendDataRows(int nCount);
  BOOL ScrollPagesByRow(BOOL bUp, int nFocusDataRow);
  void GoToPage(int nPage);
  void GoToRowPage(int nDataRow, BOOL bSetPage);
  int GetFocusDataRow() const;
  int GetScrollPos32(int nBar, BOOL bGetTrackPos = FALSE);
  BOOL SetScrollPos32(int nBar, int nPos, BOOL bRedraw = TRUE);
  int GetPageCount() const { return m_nPageCount; }
  int GetCurPage() const { return m_nCurPage; }
  PAGEINFO* GetPage(int nPage) const { return nPage >= 0 && nPage < m_nPageCount ? m_arPages[nPage] : nullptr; }

  // ==== sort (KqGridCtrl_sort.cpp) =========================================================
  BOOL SortColumn(WORD nColumnID, BOOL bAscending);
  BOOL SortTextItems(int nCol, BOOL bAscending, int nLow = 0, int nHigh = -1);
  double GetLocalSortValue(int nRecord, StockUserInfo* pStock);
  int GetSortColumn() const { return m_nSortColumn; }
  BOOL GetSortAscending() const { return m_bSortAscending; }

  // ==== text and clipboard (KqGridCtrl_text.cpp) ===========================================
  BOOL SaveAsCommaText(LPCTSTR lpszPath);
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
  // The clipboard format of the 8-byte code record a copy puts beside its text.
  static UINT GetCodeClipboardFormat();

  // ==== virtual operations, in slot order ==================================================
  virtual jwTableColume* FindColumnByID(WORD nColumnID, int* pIndex);
  virtual jwTableColume* GetColumnByID(WORD nColumnID);
  virtual int GetColumnIndexByID(WORD nColumnID);
  virtual CString GetItemText(int nRow, int nCol);
  virtual CString GetItemText2(int nRow, int nCol);
  virtual LPARAM GetItemData(int nRow, int nCol);
  virtual CFont* GetGridFont(int nKind);
  virtual CFont* GetCellFont(int nRow, int nCol);
  virtual CFont* GetOwnFont();
  virtual void OnSorted();
  virtual BOOL OnColumnAdded(WORD nColumnID, int nCol);
  virtual BOOL OnColumnInserted(int nSrcCol, int nNewCol);
  virtual jwTableColume* GetColumnObject(int nCol);
  virtual BOOL IsLocalSortStale();
  virtual CString SetStockCell(int nRow, int nCol, CGridCell* pCell, StockUserInfo* pStock, int nSequence,
                               int nRedraw, int nIgnored);
  virtual StockUserInfo* SetRowStock(int nRow, StockUserInfo* pStock, int nFlags);
  virtual int RefreshVisibleRows();
  virtual StockUserInfo* FindRowByCode(CodeInfo* pCode, int* pRow);
  virtual void ShowPage(PAGEINFO* pPage);
  virtual void FillRows(int nRows, BOOL bFromStart);
  virtual BOOL OnColumnDeleted(int nCol);
  // 1 written, 0 not written, -1 picture failed (mode 2 = picture).
  virtual int SaveAsText(LPCTSTR lpszPath, int nMode, int nIgnored = 0);
  virtual void CutSelectedText();
  virtual COleDataSource* CopyTextFromGrid();
  virtual BOOL PasteTextToGrid(CCellID cell, COleDataObject* pDataObject);
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void OnEditPaste();
  virtual void OnEditSelectAll();
  // The print command: asks for a printer and prints the table once through the print steps.
  void Print();
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual CCellRange GetVisibleNonFixedCellRange(LPRECT pRect = nullptr);
  virtual void PrintColumnHeadings(CDC* pDC, CPrintInfo* pInfo);
  virtual void PrintHeader(CDC* pDC, CPrintInfo* pInfo);
  virtual void PrintFooter(CDC* pDC, CPrintInfo* pInfo);
  virtual CImageList* CreateDragImage(CPoint* pHotSpot);
  virtual void OnRowHeaderClick(CCellID cell);
  virtual void OnHeadingClick(CCellID cell, int nOrder = -1);
  virtual BOOL HandleHeadingClick(CCellID cell);
  virtual CSize GetTextExtent(int nRow, int nCol, const CString& str, CDC* pDC);
  virtual CSize GetCharCountExtent(int nRow, int nCol, CDC* pDC, int nChars);
  virtual CSize GetCellExtent(int nRow, int nCol, CDC* pDC);
  virtual void SetItemTextRedraw(int nRow, int nCol, const CString& str);
  virtual void OnEditCell(int nRow, int nCol, UINT nChar);
  virtual CInPlaceEdit* CreateInPlaceEdit(const CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
                                          const CString& strText, UINT nFirstChar);
  virtual void OnDraw(CDC* pDC);
  virtual int DrawCustomHeading(CDC* pDC, const CRect& rect, CFont* pFont);
  virtual BOOL IsCustomHeading();
  virtual BOOL OnDrawFixedCellContent(CDC* pDC, int nRow, int nCol, const CRect& rect, GRID_ITEM* pItem,
                                      jwTableColume* pColumn);
  virtual BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode,
                             jwTableColume* pColumn, UINT* pFormat, CFont* pFont, CFont* pFloatFont);
  virtual BOOL DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                        UINT* pFormat, CFont* pFont, CFont* pFloatFont, GridColorPair* pColors);
  virtual BOOL PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                         UINT* pFormat, CFont* pFont, CFont* pFloatFont, GRID_ITEM* pItem, GridColorPair* pColors);
  virtual BOOL PaintBarCell(CDC* pDC, int nRow, int nCol, const CRect& rect, GRID_ITEM* pItem, int nTop,
                            int nBottom);
  virtual void ReservedOperation(int nValue1, int nValue2);
  virtual CGridCell* CreateCellFromItem(int nRow, int nCol, const GRID_ITEM* pItem);
  virtual CGridCell* CreateCell(int nRow, int nCol);
  virtual void EmptyCell(CGridCell* pCell, int nRow, int nCol);
  virtual int GetSettingPropertyId();
  virtual DWORD GetGridLineSetting();
  virtual void SaveGridLineSetting(const CString& strValue);
  virtual int GetHeadingRowHeight(int nRow);
  virtual int GetDefColumnWidth(int nCol);
  virtual int GetDefRowHeight(int nRow);
  virtual int CompareText(const CString& str1, const CString& str2);
  virtual CCellID FindEmptyRow(int nCol);
  afx_msg virtual void OnSize(UINT nType, int cx, int cy);
  afx_msg virtual void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg virtual void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg virtual void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg virtual void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg virtual void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg virtual void OnDestroy();
  virtual CString GetTableName();
  virtual CString GetTableSubTitle();
  virtual void RefreshPage(int nValue1, int nValue2);
  virtual CViewCutPage* GetParentPageView();
  virtual void ClearCells();
  virtual void ReloadGridLines(BOOL bReload, int nIgnored = 0);
  virtual void SetRowFocus(CDC* pDC, int nFirstRow, int nLastRow, BOOL bFocus, UINT nFlags);
  virtual BOOL IsPointOnCellText(CPoint point, CCellID* pCell);
  virtual void SetCellBoxed(int nRow, int nCol, BOOL bClear);
  virtual void ResetScrollBars();
  virtual BOOL HasVertScrollBar();
  virtual BOOL HasHorzScrollBar();
  virtual StockUserInfo* GetStockAt(int nRow);
  virtual StockUserInfo* GetCurrentStock();
  virtual int FindColumnIndex(WORD nColumnID);
  virtual BOOL DragRowOrColumn(UINT nFlags, int x, int y);
  virtual BOOL MoveColumn(int nFrom, int nTo, int nReserved);
  virtual BOOL MoveRow(int nFrom, int nTo, int nReserved);
  virtual void OnColumnsMoved();
  virtual BOOL GetPageView();
  virtual void DrawBlock(CDC* pDC, int nXOffset, int nBlock);
  virtual BOOL CancelSort();
  virtual CKqChildFrame* GetParentChildFrame();
  virtual CViewCutPage* FindParentPageView();
  virtual void RequestData(int nValue1, int nValue2, int nValue3, int nValue4);
  virtual BOOL RecalcRowArea();
  virtual void OnPageKey(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL RedrawVisibleCells();
  virtual CString GetTableKind();
  virtual void SetTableKind(const CString& strKind);
  virtual BOOL CanSwitchTableKind();
  virtual BOOL CanActivateRow(UINT nFlags, int x, int y);
  virtual BOOL StartsAtLastRecord(int nNotice);
  virtual BOOL ActivateParentView(CViewCutPage* pView);
  virtual BOOL SaveAsBitmap(LPCTSTR lpszPath, CWnd* pRefWnd, int nIgnored = 0);
  virtual BOOL CanDragColumn(int nRow, int nCol);
  virtual BOOL CanSortColumn(int nRow, int nCol);
  virtual BOOL OnHeadingIconClick(UINT nFlags, CPoint point);
  afx_msg virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);

 protected:
  // ==== message handlers that are not virtual operations ===================================
  afx_msg int OnGridCreate(LPCREATESTRUCT lpCreateStruct);  // the grid's own WM_CREATE
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg UINT OnGetDlgCode();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  // The timer handler of each concern; each answers TRUE when the id was its own.
  BOOL OnReleaseTimer(UINT_PTR nIDEvent);     // _rows
  BOOL OnAutoScrollTimer(UINT_PTR nIDEvent);  // _mouse
  static void CALLBACK OnPageTimer(HWND hWnd, UINT nMsg, UINT_PTR nIDEvent, DWORD dwTime);  // _keys
  afx_msg void OnCmdEditCopy() { OnEditCopy(); }
  afx_msg void OnCmdEditCut() { OnEditCut(); }
  afx_msg void OnCmdEditPaste() { OnEditPaste(); }
  afx_msg void OnCmdEditSelectAll() { OnEditSelectAll(); }
  DECLARE_MESSAGE_MAP()

  // Rows of the array from nFirst on are cut off: parked, not freed (_rows).
  void ParkRows(int nFirst);

 public:
  // ==== members, in declaration order ======================================================
  DWORD m_dwGridFlags;
  int m_nRows = 0;
  int m_nFixedRows = 0;
  int m_nCols = 0;
  int m_nFixedCols = 0;
  CUIntArray m_arRowHeights;
  CUIntArray m_arColWidths;
  int m_nHeaderHeight = 27;
  int m_nDefColWidth = 49;
  int m_nDefRowHeight = 20;
  int m_nVScrollMax = 0;
  int m_nHScrollMax = 0;
  CArray<GRID_ROW*, GRID_ROW*> m_RowData;
  RowReleaseList m_ReleasedRows;
  int m_nMouseMode = 0;
  CPoint m_ptLeftClickDown{0, 0};
  CPoint m_ptLastMouse{0, 0};
  CCellID m_LeftClickDownCell;
  CCellID m_SelectionStartCell;
  CCellID m_idCurrentCell;
  UINT_PTR m_nTimerID = 0;
  int m_nTimerInterval = 25;
  UINT_PTR m_nReleaseTimerID = 0;
  int m_nResizeCaptureRange = 3;
  int m_nRowsPerWheelNotch = 1;
  CGridCellMap m_SelectedCellMap;
  CGridCellMap m_PrevSelectedCellMap;
  BYTE m_bSortAscending = 0;
  int m_nSortColumn = -1;
  int m_nMenuColumn = -1;
  DWORD m_dwSortFlags = 0;
  CViewCutPage* m_pPageView = nullptr;
  int m_nColumnBlocks = 1;
  BOOL m_bDrawInHost = FALSE;
  BOOL m_bVirtualMode = FALSE;
  int m_nPagingMode = 0;
  CArray<PAGEINFO*, PAGEINFO*> m_arPages;
  int m_nRowsPerBlock = 0;
  int m_nPageCount = 0;
  int m_nCurPage = 0;
  int m_nPendingPageRow = -1;
  CRect m_rcRowArea;
  int m_nCellBatch = 0;
  CDC* m_pCellBatchDC = nullptr;
  int m_nDataRows = 0;
  LocalSortState m_LocalSort;
  BYTE m_bAutoDelete = 1;
  UINT_PTR m_nPageTimerID = 0;
  CMap<long, long, CString, const CString&> m_mapColumnTitle;

  // ==== state shared by every grid =========================================================
  static int g_nGridCtrlID;
  static CMapStringToPtr g_mapSelfStock;
  static HCURSOR s_hDragCursor;
  static HCURSOR s_hArrowCursor;
  static HBITMAP s_hDragBitmap;   // 28597
  static HBITMAP s_hIconBitmap;   // 10215
  static const int s_nCellMargin = 1;
  static int s_nBigFontOption;    // -1 until read

  // Print metrics of the last job begun by any grid (_print), in the grid's screen units but
  // for the printer's resolutions: the printer's average character, its printable page in
  // device pixels, and the printed page and the height its data rows may take.
  static SIZE g_sizePrintChar;
  static int g_nPrinterHorzRes;
  static int g_nPrinterVertRes;
  static int g_nPrintPageWidth;
  static int g_nPrintPageHeight;
  static int g_nPrintBodyHeight;
};
