// CDrawRTable: the base of every table in the panels beside a chart (title strips, quote
// forms, tick lists, index forms, the data box). A grid of text cells under optional
// column captions and beside optional row captions, repeated in groups side by side;
// a cell's first character chooses its colour. It lays itself out from its column and
// row records, draws with the chart settings' colours, moves a current cell with the
// arrow keys, scrolls, and asks for the real-time quote of its stock.
#pragma once

#include <cstdint>

#include "GridLine.h"
#include "KqDrawObj.h"

struct FontProperty;

// Object style bits the table reads.
enum : DWORD {
  RT_FILL_BARS = 0x10,       // bars of the pen's thickness under the title row and beside the row titles
  RT_GROUP_BARS = 0x20,      // a bar before every group but the first
  RT_BACKGROUND = 0x40,      // the whole table filled with the background colour first
  RT_BORDER_LEFT = 0x100,
  RT_BORDER_RIGHT = 0x200,
  RT_BORDER_TOP = 0x400,
  RT_BORDER_BOTTOM = 0x800,
  RT_ROWS_GIVEN = 0x1000,    // one row record a row
  RT_SELECTABLE = 0x2000,
  RT_TITLE_ROW = 0x4000,
  RT_ROW_TITLES = 0x8000,    // values follow the row records' rules
  RT_HISTORY = 0x800000,     // history mode: no live answers, no mouse input
};

class CDrawRTable : public CKqDrawObj {
  DECLARE_SERIAL(CDrawRTable)

 public:
  CDrawRTable();
  explicit CDrawRTable(const CRect& rect);
  ~CDrawRTable() override;

  void Serialize(CArchive& ar) override;
  BOOL IsKindOfThis() override;
  // Lays the grid out in the content of rect and takes the size the content needs.
  int MoveTo(const CRect& rect, CKqView* view) override;
  CRect GetMinPosition() override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  // One 28-byte 0x0201 request for the table's stock, freed by the caller; none without one.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  HCURSOR GetHandleCursor(int handle) override;
  using CKqDrawObj::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  int HitTest(CPoint point, CKqView* view, int select, UINT flags) override;
  void OnOpen(int open, CKqView* view) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;

  // style -1 (as 16 bits) adds no style. Copies the records. 1.
  virtual int Create(unsigned short style, int columns, int rows, int groups, FontProperty* font, JwLOGPEN pen,
                     CGridLineArray& columnLines, CGridLineArray& rowLines, CKqView* view);
  using CKqDrawObj::SetStockInfo;
  virtual void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view);
  // The 1-based index of the active (coloured) cell under the point, -1 for none.
  virtual int HitTestEx(CPoint point, CKqView* view, unsigned short* code, CString* text);
  virtual long IsSelfDataEx(CodeInfo* code);
  // The whole table is repainted in the view (nothing without one).
  void RepaintIn(CKqView* view);

  // ---- cells -------------------------------------------------------------------------------
  void SetCellText(CPoint cell, const char* text, CDC* dc = nullptr);
  void GetCellText(CPoint cell, CString& text);
  void GetCellText(long index, CString& text);
  int GetCellRect(CPoint cell, CRect& rect);
  int GetCellRect(int index, CRect& rect);
  CPoint IndexToPoint(int index) const;
  int PointToIndex(CPoint cell) const;
  void AddRow(int n);
  void ClearRowText();
  int GetRowCount() const { return m_nRows; }
  int GetColCount() const { return m_nCols; }
  CPoint GetCurPos() const { return m_ptCur; }
  int SetCurSel(int index, CKqView* view);
  int SetCurSel(CPoint cell, CKqView* view);
  void ScrollTo(CKqView* view, CPoint position);
  void ScrollBy(CKqView* view, CPoint delta);
  // -10/-11 a column left/right, -12/-13 a row up/down, -20/-21 all columns, -22/-23 a page.
  void ScrollBy(CKqView* view, int code);

  // ---- layout and drawing steps ------------------------------------------------------------
  void ResetGridLine(CSize& size);
  void CalcInsideRect(CRect& rect);
  void CalcOutsideRect(CRect& rect);
  void CalcInsideCellRect(CRect& rect, int index, CDC* dc);
  void DrawBorder(CKqBaseDC* dc, CRect& rect);

  // ---- what the derived tables and the tests read ------------------------------------------
  int GetDataRows() const { return m_nDataRows; }
  void SetDataRows(int rows) { m_nDataRows = rows; }
  int GetGroups() const { return m_nGroups; }
  int GetTitleHeight() const { return m_nTitleHeight; }
  int GetRowTitleWidth() const { return m_nRowTitleWidth; }
  CPoint GetScrollPos() const { return m_ptScroll; }
  int GetCellCount() const { return (int)m_ayCell.GetSize(); }
  CGridLineArray& GetColumnLines() { return m_ayColLine; }
  CGridLineArray& GetRowLines() { return m_ayRowLine; }
  FontProperty* GetCaptionFont() const { return m_pFont; }
  const JwLOGPEN& GetPen() const { return m_pen; }
  int GetStockCount() const { return m_nStockCount; }
  StockUserInfo* GetStockAt(int i) const { return i >= 0 && i < m_nStockCount ? &m_pStocks[i] : nullptr; }
  StockUserInfo* GetStock() override;

  // A direct answer counts when its index is the process-wide latest, or when this table
  // built a request under that index since its stock last changed, or when a request asked
  // for it under that key and index (a later request of another element does not drop the
  // table's answer). Pushes always count.
  int IsMyAnswerIndex(const DataHead* head) const;
  // Remembers an index this table asked under (GetRequestData does it for the base request).
  void NoteRequestIndex(uint8_t index);
  // Remembers a request another element made for this table too (a tab's table that shows
  // the answer of its area's form): its answers, by their requester key and index, are this
  // table's as well. Another requester's key forgets the indexes of the previous one.
  void NoteSharedRequest(uint32_t key, uint8_t index);

  // 1 when the view's left view shows a trend page of another day than date: a history
  // answer of that date is not for the panel. The trend page's day is read through
  // s_pfnTrendHistoryDate (0 or unset: no day known, nothing is refused).
  static int IsOtherHistoryDay(CKqView* view, uint32_t date);
  static long (*s_pfnTrendHistoryDate)(CKqDrawObj* trendPage);

 protected:
  // The record that governs the values of a cell: its row record under RT_ROW_TITLES,
  // else its column record.
  GridLine* GoverningLine(int index) const;
  void ForgetRequestIndexes();

  StockUserInfo* m_pStocks = nullptr;  // owned copies
  int m_nStockCount = 0;
  CStringArray m_ayCell;
  int m_nCols = 0;
  int m_nRows = 0;       // rows per group
  int m_nDataRows = 0;
  int m_nGroups = 1;
  int m_nTitleHeight = 0;
  int m_nRowTitleWidth = 0;
  CPoint m_ptCur{0, 0};
  CPoint m_ptScroll{0, 0};
  CGridLineArray m_ayColLine;
  CGridLineArray m_ayRowLine;
  FontProperty* m_pFont = nullptr;
  JwLOGPEN m_pen;
  int m_nHover = -1;

 private:
  uint32_t m_issued[8] = {};
  uint32_t m_nSharedKey = 0;
  uint32_t m_sharedIssued[8] = {};
};
