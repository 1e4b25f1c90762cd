// The colour palette itself: 48 fixed colours in 6 rows of 8 and, below them, a strip with
// "更多颜色..." and optionally "设置线条风格...". Not a window: it lays out, paints into the
// DC it is given and turns mouse and keys into messages posted to its host window, which
// passes them on to the target.
#pragma once

#include <afxwin.h>

#include "controls/palette/FOColorCellObj.h"

class CFODropColorPaletteControl : public CObject {
  DECLARE_SERIAL(CFODropColorPaletteControl)

 public:
  static constexpr int kCells = 48;

  CFODropColorPaletteControl();
  ~CFODropColorPaletteControl() override;
  void Serialize(CArchive& ar) override;

  virtual void Create(CWnd* pHostWnd, COLORREF crCurrent, CRect rcClient, BOOL bDropDown);
  virtual void Layout();
  virtual void LayoutCells(int l, int t, int r, int b);
  virtual void InitColors();
  virtual void OnDraw(CDC* pDC);
  virtual void Relayout() { Layout(); }
  // Makes the cell under the point current; the hit cell or null.
  virtual CFOColorCellObj* TrackPoint(int x, int y);
  virtual void SelectColor(COLORREF crColor, LPARAM lParam);
  virtual void CancelColor(COLORREF crColor, LPARAM lParam);
  virtual void OnCancelMode() {}
  virtual void DrawBorder(CDC* pDC);
  virtual void DrawButtons(CDC* pDC, BOOL bCustom);
  virtual void DrawPressedFrame(CDC* pDC, int l, int t, int r, int b);

  // Called for the press and every move while the mouse is held.
  void OnLButtonDown(CPoint point);
  void OnLButtonUp(CPoint point);
  void OnKeyDown(UINT nChar);
  void MoveSelection(COLORREF crColor);
  void ShowLineStyleButton(BOOL bShow, BOOL bRedraw);

  void SetClientRect(const CRect& rc) { m_rcClient = rc; }
  void SetMargin(int nMargin) { m_nMargin = nMargin; }
  void SetCellInset(int nInset);
  void SetShowButtons(BOOL bShow) { m_bShowButtons = bShow; }
  COLORREF GetCurrentColor() const { return m_crCurrent; }
  // The current value without a pick (no message to the host); repainted when asked.
  void SetCurColor(COLORREF crColor, BOOL bRedraw);
  BOOL IsDropDown() const { return m_bDropDown; }
  // The first cell holding the colour, -1 when none does.
  int FindCell(COLORREF crColor) const;
  // The strip's halves when split: line style left, more colours right.
  BOOL IsSplit() const { return m_bShowLineStyle; }
  int SplitMiddle() const { return m_rcButtonsFull.left + (m_rcButtonsFull.right - m_rcButtonsFull.left) / 2; }

  CFOColorCellObj m_aCells[kCells];
  CRect m_rcCells;
  CRect m_rcClient;
  CRect m_rcButtons;
  CRect m_rcButtonsFull;
  CRect m_rcSeparator;
  COLORREF m_crCurrent = RGB(0, 0, 0);
  CWnd* m_pHostWnd = nullptr;
  BOOL m_bDropDown = FALSE;
  BOOL m_bMorePressed = FALSE;
  BOOL m_bLineStylePressed = FALSE;
  CString m_strMoreColors;
  int m_nRows = 6;
  int m_nColumns = 8;
  BOOL m_bShowButtons = TRUE;
  int m_nMargin = 2;
  int m_nCellInset = 1;
  int m_nBorderStyle = 2;
  CFont m_font;
  BOOL m_bShowLineStyle = TRUE;

 private:
  void Post(UINT message, COLORREF crColor, LPARAM lParam);
  void HideHost();
  void InvalidateInflated(const CRect& rc);
};

// The 48 colours, column by column: entry k is row k % 6 of column k / 6.
extern const COLORREF g_foPaletteColors[CFODropColorPaletteControl::kCells];
