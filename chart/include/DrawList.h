// CDrawList: a list of text items drawn as a grid of cells inside a chart view (a drawing
// object, not a window). The menu page fills one from a menu description and lets the
// user move a cursor over the items with the arrow keys or the mouse, select one or, in
// multi-select mode, several, and open the current one with Enter.
#pragma once

#include "KqDrawObj.h"

struct FontProperty;

class CDrawList : public CKqDrawObj {
  DECLARE_DYNCREATE(CDrawList)

 public:
  // Option bits, kept in the object style.
  enum : DWORD {
    kCursorIcon = 0x100,     // the current item is marked by icon 28603
    kAlternate = 0x200,      // a checkerboard of two text colours
    kFitWidest = 0x400,      // column width = the widest text
    kMultiSelect = 0x800,
    kColumnMajor = 0x1000,   // items run down the columns
    kCentreX = 0x2000,
    kCentreY = 0x4000,
    kTextRowHeight = 0x8000, // row height = text height + a margin
  };
  static constexpr int kIconId = 28603;
  static constexpr int kGridTop = 10;

  CDrawList();
  CDrawList(const CRect& rect, int columns, int rows, FontProperty* font, COLORREF* textColour, DWORD options);
  ~CDrawList() override;

  BOOL IsKindOfThis() override { return IsKindOf(RUNTIME_CLASS(CDrawList)); }
  HCURSOR GetHandleCursor(int handle) override;
  using CKqDrawObj::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  void ResetSize(const CSize& size, CKqView* view) override;
  int HitTest(CPoint point, CKqView* view, int select, UINT flags) override;
  void OnOpen(int open, CKqView* view) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;

  int AddString(const CString& text, CKqView* view);
  int AddString(const CStringArray& texts, CKqView* view);
  void GetText(int index, CString& text) const;
  int SetCurSel(int index, CKqView* view);
  int SetCurSel(const CUIntArray& indexes, CKqView* view);
  int GetCurSel() const;
  const CUIntArray* GetMulitSel() const { return IsStyle(kMultiSelect) ? &m_aySel : nullptr; }

  int GetCount() const { return (int)m_ayString.GetSize(); }
  // Columns and rows as the grid arithmetic gives them for the items held.
  int Columns() const;
  int Rows() const;
  CPoint GetCursorCell() const { return CPoint(m_nCurCol, m_nCurRow); }
  int GetColWidth() const { return m_nColWidth; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetTextLeft() const { return m_nTextLeft; }
  HICON GetIcon() const { return m_hIcon; }
  // The three colours every list shares: alternate text, selected text, selected background.
  static COLORREF s_clAltText, s_clSelText, s_clSelBack;

  using CKqDrawObj::GetRect;
  int GetRect(int column, int row, CRect& rect) const;
  int GetRect(int index, CRect& rect) const;
  CPoint IndexToPoint(int index) const;
  int PointToIndex(int column, int row) const;

 protected:
  // Narrows a cell rectangle to the item's text.
  void CalcInsideRect(CRect& rect, int index, CDC* dc) const;
  int FindSelected(int index) const;
  void OnClearSelected(CKqView* view);
  // Row height, column width, edges and text offsets for a grid of the given size.
  void Layout(int width, int height);
  void RepaintCell(CKqView* view, int column, int row);
  bool Measure(CDC* dc);

  CStringArray m_ayString;
  CUIntArray m_aySel;
  int m_nCols = 0;
  int m_nRows = 0;
  int m_nColWidth = 0;
  int m_nRowHeight = 0;
  int m_nMaxTextWidth = 0;
  int m_nTextHeight = 0;
  int m_nCurCol = 0;
  int m_nCurRow = 0;
  int m_nTextTop = 0;
  int m_nTextLeft = 0;
  int m_nIconWidth = 0;
  HICON m_hIcon = nullptr;
  FontProperty* m_pFont = nullptr;
  COLORREF* m_pTextColor = nullptr;
  COLORREF* m_pAltColor = &s_clAltText;
  COLORREF* m_pSelTextColor = &s_clSelText;
  COLORREF* m_pSelBackColor = &s_clSelBack;
};
