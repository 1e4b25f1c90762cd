// The quote table: a grid that shows one stock per row and one quote field per column. It
// keeps the stock list behind its rows, asks the server for the rows on screen, writes the
// answers and pushes into the cells, and is the base of every other table of the client.
//
// One class, its operations spread over files by concern: KqGridTable.cpp (construction,
// requester key, message map, timers, the neutral slots of derived tables), _columns
// (column objects, index, setup, fixed cells, widths), _rows (stock list, pages, row
// look-ups), _requests, _answers, _cells (the three cell setters), _format (the market
// formatters), _sort, _tabs (report tabs and column sets), _menus (context menus and
// commands), _keys (keys, automatic paging, dragging a stock out), _export (the stock
// list, its block and its text files).
#pragma once

#include <afxtempl.h>

#include <cstdint>

#include <evalcore/records.h>

#include "MarketRecords.h"
#include "tables/grid/KqGridCtrl.h"
#include "tables/quote/FinancialCalc.h"
#include "tables/quote/QuoteTableServices.h"

class jwTableColume;
class CKqView;
struct CNI_ReceiveData;
struct PageViewInfo;

// What a table lays out: columns and the grid's size, rows for its stock list, or rows for
// records it loaded itself.
struct DealInitDataParam {
  DWORD dwFlags = 0;
  int nRows = 0;
  int nCols = 0;
  int nFixedRows = 0;
  int nFixedCols = 0;
  void* pColumns = nullptr;
  CString strColumnSet;
};

// Setup bits of DealInitDataParam::dwFlags.
enum : DWORD {
  TABLE_SETUP_COLUMNS = 0x10000,
  TABLE_SETUP_STOCK_ROWS = 0x20000,
  TABLE_SETUP_STOCK_ROWS_PLAIN = 0x40000,
  TABLE_SETUP_RECORDS_MASK = 0x780000,
};

// Options of the cell setters: the column argument is an id (1) or an index (8); repaint a
// changed cell at once (4); the text's length counts for the column's wanted width (16).
enum : int {
  CELL_BY_ID = 1,
  CELL_REDRAW = 4,
  CELL_BY_INDEX = 8,
  CELL_MEASURE = 16,
  CELL_OPTIONS_ANSWER = 24,
  CELL_OPTIONS_PUSH = 60,
};


class CKqGridTable : public CKqGridCtrl, public CFinancialCalc {
  DECLARE_DYNCREATE(CKqGridTable)

 public:
  using StockList = CArray<StockUserInfo*, StockUserInfo*>;
  using RequestList = CArray<char*, char*>;
  using LengthList = CArray<short, short>;

  // Source kinds of the page record (bits 8..11 of the source flags).
  static constexpr int kSourceMarket = 0x100;
  static constexpr int kSourceList = 0x200;
  static constexpr int kSourcePerServer = 0x300;
  static constexpr int kSourceBlock = 0x400;
  static constexpr int kSourceCodeList = 0x500;
  // Sort kinds of a sorted window request besides a market type.
  static constexpr int kSortCodes = 0x800;
  static constexpr int kSortBlock = 0x400;
  static constexpr UINT_PTR kDelayTimer = 4096;
  static constexpr UINT kRefreshMs = 2000;

  CKqGridTable();
  ~CKqGridTable() override;

  // The 32-bit key this table's requests carry and its answers echo; taken from a handle
  // table at construction and released with the table, so no later table takes the
  // answers meant for one that is gone.
  uint32_t GetAskKey() const { return m_nAskKey; }
  static CKqGridTable* FromAskKey(uint32_t key);
  // The packet index of the table's latest own request; -1 before the first.
  int GetLastRequestIndex() const { return m_nLastIndex; }

  // ==== grid operations the table replaces, in slot order ===================================
  jwTableColume* FindColumnByID(WORD nColumnID, int* pIndex) override;
  jwTableColume* GetColumnByID(WORD nColumnID) override;
  int GetColumnIndexByID(WORD nColumnID) override;
  LPARAM GetItemData(int nRow, int nCol) override;
  void OnSorted() override;
  BOOL OnColumnAdded(WORD nColumnID, int nCol) override;
  BOOL OnColumnInserted(int nSrcCol, int nNewCol) override;
  jwTableColume* GetColumnObject(int nCol) override;
  CString SetStockCell(int nRow, int nCol, CGridCell* pCell, StockUserInfo* pStock, int nSequence, int nRedraw,
                       int nIgnored) override;
  StockUserInfo* SetRowStock(int nRow, StockUserInfo* pStock, int nFlags) override;
  int RefreshVisibleRows() override;
  StockUserInfo* FindRowByCode(CodeInfo* pCode, int* pRow) override;
  void ShowPage(PAGEINFO* pPage) override;
  void FillRows(int nRows, BOOL bFromStart) override;
  BOOL OnColumnDeleted(int nCol) override;
  afx_msg void OnSize(UINT nType, int cx, int cy) override;
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point) override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) override;
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point) override;
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point) override;
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  afx_msg void OnMouseMove(UINT nFlags, CPoint point) override;
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  afx_msg void OnDestroy() override;
  void RefreshPage(int nValue1, int nValue2) override;
  CViewCutPage* GetParentPageView() override;
  StockUserInfo* GetStockAt(int nRow) override;
  StockUserInfo* GetCurrentStock() override;
  int FindColumnIndex(WORD nColumnID) override;
  BOOL MoveRow(int nFrom, int nTo, int nReserved) override;
  BOOL GetPageView() override;
  BOOL CancelSort() override;
  void RequestData(int nValue1, int nValue2, int nValue3, int nValue4) override;
  CString GetTableKind() override;
  // The grid's slot answers nothing: SwitchColumnSet has the result.
  void SetTableKind(const CString& strKind) override;
  BOOL CanSortColumn(int nRow, int nCol) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

  // ==== the table's own operations, in slot order ===========================================
  virtual void ResetTableState();
  virtual void ResetRows(int nFlags);
  afx_msg virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg virtual void OnTimer(UINT_PTR nIDEvent);
  afx_msg virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg virtual void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual StockUserInfo* GetRowStock(int nRow);
  // Whether the table lays its loaded records out itself (derived tables).
  virtual int LaysOutRecords();
  virtual void OnRecordsLoaded();
  virtual LRESULT OnUserRequest(WPARAM wParam, LPARAM lParam);
  virtual char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                               RequestList* pRequests, LengthList* pLengths);
  // The offset of the stock's block {code, u32 n, n ticks of 24 bytes} in an answer of
  // blocks from byte 20 (count at byte 16), no block read past nLength bytes; -1 when absent.
  virtual int FindTickRecord(const DataHead* pHead, int nLength, StockUserInfo* pStock);
  virtual int FindAnswerRecord(DataHead* pHead, void** ppRecord, StockUserInfo* pStock, CArray<void*, void*>* pAll);
  virtual BOOL IsAnswerForStock(DataHead* pHead, StockUserInfo* pStock);
  virtual BOOL IsMyAnswer(DataHead* pHead);
  virtual LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnDataNotify(WPARAM wParam, LPARAM lParam);
  virtual void OnUpdateData(CNI_ReceiveData* pNotify);
  virtual void OnRealTimeData(DataHead* pHead, const char* pRecords, int nCount);
  virtual void OnSortData(CNI_ReceiveData* pNotify, DataHead* pHead);
  virtual void OnAutoPushData(DataHead* pHead, const char* pRecords, int nCount);
  virtual BOOL IsSamePage(const PageViewInfo* pPage);
  virtual int GetAllStocks(StockList* pOut);
  // Into the view's region, left and top moved in by margin + 1, right and bottom by theirs.
  virtual void MoveToViewRect(CKqView* pView, int nLeft, int nTop, int nRight, int nBottom);
  virtual int GetStocks(StockList* pOut, int nMode);
  virtual void SetStocks(StockList* pStocks, int nCount);
  virtual void SetStockRecords(StockUserInfo* pRecords, int nCount);
  virtual void AddStock(StockUserInfo* pStock);
  virtual void ClearStocks();
  virtual void OnColumnsChanged(CString strColumnSet);
  virtual void RemoveColumns(int nFirst, int nLast);
  virtual int FindColumnIndexByObject(jwTableColume* pColumn);
  virtual void OnHostNotice(long lValue1, long lValue2, long lValue3);
  virtual void CopyStocks(void* pSource, long lValue);
  virtual void AddColumn(WORD nColumnID);
  virtual int SetupTable(DealInitDataParam* pParam);
  virtual int InsertGridColumn(jwTableColume* pColumn, int nPosition, BOOL bFit, int nIgnored, GRID_ITEM* pSource);
  virtual void InsertColumnAt(int nPosition, WORD nColumnID);
  virtual int AfterRecordsLoaded();
  virtual int SetCellVolume(int nRow, int nCol, DWORD dwValue, long lCompare, long lUnit, int nDecimals, int nOptions,
                            void* pHighlight);
  virtual int SetCellPrice(int nRow, int nCol, long lValue, long lCompare, long lUnit, int nDecimals, int nOptions,
                           void* pHighlight);
  virtual int SetCellText(int nRow, int nCol, CString strText, int nOptions, void* pHighlight);
  virtual void SetDefaultColumnWidths();
  virtual BOOL SetPage(const PageViewInfo* pPage, int nFlag);
  virtual void ShowHeadingMenu(CString strHeading, int x, int y);
  virtual int ShowRowMenu(int x, int y, CCellID cell);
  afx_msg virtual void OnGridLineMenu(UINT nID);
  virtual BOOL DragStock(UINT nFlags, int x, int y);
  virtual void SetPageInfo(const PageViewInfo* pPage);
  virtual CString GetSavePath();
  virtual void ExportText();
  virtual int DeleteSelectedFromBlock(void* pBlock);
  virtual CString GetColumnSetSummary(CString strName);
  virtual void FormatQuoteRow(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                              const void* pNow, const void* pOther, void* pHighlight, int nFlags);
  virtual void FormatStockQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                                const void* pNow, const void* pOther, void* pHighlight, int nFlags);
  virtual void FormatIndexQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                                const void* pNow, const void* pOther, void* pHighlight, int nFlags);
  virtual void FormatFuturesQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                                  const void* pNow, const void* pOther, void* pHighlight, int nFlags);
  virtual void FormatForexQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                                const void* pNow, const void* pOther, void* pHighlight, int nFlags);
  virtual void FormatHKQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                             const void* pNow, const void* pOther, void* pHighlight, int nFlags);
  virtual void OnColumnSetChanging(CString strName);
  virtual void SetReportTab(CString strTab);
  virtual CString GetReportTab();
  virtual CString GetTabSettingTitle();
  virtual void SaveReportTabTitle(CString strName);
  virtual BOOL GetReportTabTitle(CString& strOut, CString strIgnored);
  virtual void RequestDataOnly(int nValue1, int nValue2, BOOL bFallBack);
  virtual BOOL GetSortRequestKind(PageViewInfo* pPage, WORD nColumnID, int* pCount, WORD* pKind);
  virtual void BuildColumnSetMenu(CMenu* pMenu, int nIgnored);
  virtual void OnHostCommand(UINT nCommand);
  virtual int GetSortColumnID() { return m_nSortColumnID; }
  virtual void SortByColumnID(WORD nColumnID);
  virtual void SetSortState(WORD nColumnID, BOOL bAscending);
  // The worker part's values written into a formula or finance column.
  virtual void FillLineColumn(int nColumn, CLineProperty* pLine, CalcItem* pItem, int* pRow, int nWidth,
                              DWORD dwFlags);
  // The stock and price under a point into a 56-byte record: 1 when there is both.
  virtual int GetStockPriceAt(int nFlags, CPoint point, void* pOut);

  // ==== the worker part's overrides =========================================================
  void SetLines(CArray<CLineProperty*, CLineProperty*>* pLines) override;
  void OnLineCalculated(int nColumn, CLineProperty* pLine, CalcItem* pItem, int* pRow, DWORD dwFlags) override;

  // ==== column sets, keys, paging, the stock list ===========================================
  // The default column-set name of the table's page record.
  CString GetDefaultColumnSetName() const;
  // Switches to the named column set; FALSE when its template is missing or empty.
  BOOL SwitchColumnSet(CString strName);
  // The set names the last column-set menu listed, by item.
  const CStringArray& GetColumnSetMenuNames() const { return m_ayColumnSetNames; }
  // -1 stops automatic paging; 0..3 scroll a line or a page up or down on each tick.
  UINT_PTR SetAutoPage(int nMode);
  // 1 removed, 0 without a stock, -1 when the block to rewrite has no name.
  int RemoveStock(BOOL bRewriteBlock, StockUserInfo* pStock);
  // The stock list as "type code name" lines in a file the user picks: the lines written,
  // -1 when cancelled or not written.
  static int ExportStockList(CKqGridTable* pTable);
  // By id (bByIndex FALSE; -2 without such a column) or index: the pixel width of the
  // characters plus the extra pixels. 1 when done.
  int AutoSizeColumn(int nColumn, int nChars, int nExtraPixels, BOOL bByIndex);
  static void FormatUnsignedText(DWORD dwValue, long lCompare, long lUnit, int nDecimals, char* pszOut, int nOptions);
  static void FormatDoubleText(double dValue, long lCompare, long lUnit, int nDecimals, char* pszOut, int nOptions);
  static void FormatLongText(long lValue, long lCompare, long lUnit, int nDecimals, char* pszOut, int nOptions);
  // The nearest ancestor that is the main frame, the window itself included; null when none.
  static CWnd* GetMainFrameWindow(CWnd* pWnd);

  // ==== other operations ====================================================================
  void RebuildColumnIndex();
  int GetColumnIndexes(WORD nColumnID, CArray<int, int>& out);
  void AddColumnIndex(WORD nColumnID, int nIndex);
  void FitColumnWidths();
  // The linked view takes the current stock as its page; with bCheck not when it has it.
  void SendStockToLinkView(BOOL bCheck);
  // The view that follows the current row (a press or a key that moves it); null: none.
  void SetLinkView(CKqView* pView) { m_pLinkView = pView; }
  CKqView* GetLinkView() const { return m_pLinkView; }
  // In a splitter with a pane hidden, the page's unit enlarge (29980) toggles it back with
  // requests held off meanwhile; 1 when it did, else 0.
  int ToggleSplitPane();
  int GetColumnCountOfTable() const { return (int)m_ayColumn.GetSize(); }
  const PageViewInfo& GetPageInfo() const { return m_pageInfo; }
  // A cell write with the text already made: the shared steps of the three setters.
  int WriteCellText(int nRow, int nIndex, const char* pszText, int nOptions, void* pHighlight, BOOL bHeadingTitle);
  // The first row and count of the rows on screen, as the requests count them.
  BOOL GetVisibleWindow(int* pFirst, int* pCount);
  // Sorted by a column the server sorts (not by the stock list's own sort).
  BOOL IsServerSorted();
  // Cells whose text a setter changed since the table was made.
  int GetCellWriteCount() const { return m_nCellWrites; }

 protected:
  // A table that builds its own request records marks the packet index its answers echo.
  void SetLastRequestIndex(int nIndex) { m_nLastIndex = nIndex; }

  DECLARE_MESSAGE_MAP()

  // Paints one body cell at once, in the colour pair when one is given.
  void RepaintCell(int nRow, int nCol, GridColorPair* pColors);
  // Paints the row's fixed cells plain at once, all but `nExceptCol`.
  void RedrawFixedCells(int nRow, int nExceptCol);
  // Widens a column's wanted width for a text just written (the setters and SetStockCell).
  void WidenColumnForText(int nIndex, int nTextLength);
  // The index of a setter's column argument by the options, -1 when out of range.
  int ResolveColumn(int nCol, int nOptions);
  char* BuildPlainRequest(char cIndex, short* pLength, StockList* pCollect, RequestList* pRequests,
                          LengthList* pLengths);
  char* BuildSortRequest(char cIndex, short* pLength, jwTableColume* pSortColumn, StockList* pCollect);
  void StartRefreshTimer();
  void OnAutoPageTick();

 public:
  // ==== members, in declaration order =======================================================
  int m_nWindowCount = 0;
  StockList m_ayStock;
  int m_nWindowFirst = 0;
  int m_nWindowEnd = 0;
  CArray<jwTableColume*, jwTableColume*> m_ayColumn;
  CMap<WORD, WORD, int, int> m_mapColumnIndex;
  UINT_PTR m_nRefreshTimer = 0;
  UINT_PTR m_nDelayTimer = 0;
  int m_nDelayParam = 0;
  PageViewInfo m_pageInfo;
  int m_nAutoPage = -1;
  CString m_strReportTab;
  CString m_strColumnSet;
  int m_nSortColumnID = -1;
  CKqView* m_pLinkView = nullptr;

 private:
  uint32_t m_nAskKey = 0;
  int m_nLastIndex = -1;
  // The end of the answer being handled; walks over its records stop there.
  const char* m_pAnswerEnd = nullptr;
  int m_nCellWrites = 0;
  // The row a quote row's formatter is writing: its fixed cells repaint once when it is done,
  // not after each changed cell; due when one of its cells was repainted.
  int m_nFormattingRow = -1;
  bool m_bFixedCellsDue = false;
  UINT_PTR m_nAutoPageTimer = 0;
  CStringArray m_ayColumnSetNames;
  GridColorPair m_highlight;
  // The column id of each formula line, by line.
  CMap<CLineProperty*, CLineProperty*, WORD, WORD> m_mapLineColumn;
  bool m_bInCalculation = false;
};

// Opens the chart page of a row's stock, or hands a block row's name to the keyboard
// finder; the frame opened when there is no table, else null.
CFrameWnd* OpenStockTrendPage(StockUserInfo* pStock, CKqGridTable* pTable, CWnd* pHostView, int nKey);

// "%02d:%02d" of a trading minute counted from the open, over the midday break.
void FormatTradeMinute(char* pszOut, int nMinute, int nFirstLength, int nSecondOpen, int nFirstOpen);
// The first session's length, the open and end minutes and times of the stock's trading
// day; 0 without a market record, a trading date or a kind record.
int GetTradingWindow(const StockUserInfo* pStock, short* pnFirstLength, short* pnOpenMinute, short* pnEndMinute,
                     CTime* ptOpen, CTime* ptEnd);
// "%02d:%02d" of a trading minute of the stock's day; 0 (nothing written) while its trading
// window is unknown.
int FormatStockTradeMinute(const StockUserInfo* pStock, int nMinute, char* pszOut);

// A 0x0201 request for the stocks: n slots, the first code also at byte 8, the key given.
char* MakeAskData(CArray<StockUserInfo*, StockUserInfo*>* pStocks, char cIndex, short* pLength, uint32_t nKey,
                  CArray<StockUserInfo*, StockUserInfo*>* pCollect);
