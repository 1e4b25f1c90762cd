// CDrawGannBase: what the Gann square and the Gann hexagon share. A title bar over a client
// area, the diagram's colours and cell font, a zoom of 5 to 20 (10 fills the client area)
// anchored at its top-left corner, a pan by dragging or by keys, the start price and the
// coefficient the numbers turn into prices with, and a layout computed lazily at the next
// paint after anything it depends on changed. The parameters are edited in the host's
// dialogs, reached through the view's SetGannParam with the records below.
#pragma once

#include <cstdint>

#include "KqDrawObj.h"

class CFont;

// The view's codes of the two parameter dialogs.
enum : long { GANN_PARAM_SQUARE = 112, GANN_PARAM_HEXAGON = 113 };

#pragma pack(push, 1)
// Code 112. Arrangement 0 the counter-clockwise spiral, 1 column by column; level type 0
// resistance (prices rise from the start), 1 support.
struct GannSquareParam {
  double m_dStart = 0;
  double m_dStep = 0;
  int32_t m_nCells = 0;
  int32_t m_nSort = 0;
  int32_t m_nCalc = 0;
  int32_t m_nShowNum = 0;
};
static_assert(sizeof(GannSquareParam) == 32);

// Code 113. The date is YYYYMMDD.
struct GannHexagonParam {
  double m_dStart = 0;
  double m_dCoef = 0;
  int32_t m_nDate = 0;
};
static_assert(sizeof(GannHexagonParam) == 20);
#pragma pack(pop)

class CDrawGannBase : public CKqDrawObj {
  DECLARE_SERIAL(CDrawGannBase)

 public:
  static constexpr int kTitleHeight = 20;
  static constexpr int kMinZoom = 5;
  static constexpr int kMaxZoom = 20;
  static constexpr int kFullZoom = 10;

  CDrawGannBase();
  ~CDrawGannBase() override;

  // ---- the diagram's own operations, in this order ----------------------------------------
  // The double click off the title: the square selects a cell, the hexagon marks one.
  virtual int SetCurSel(int n, CPoint point);
  virtual CString GetTitle();
  virtual POINT GetCenterPoint();
  // 1 at once while the layout is current or there is no client area; else marks it
  // current and lays the diagram out.
  virtual int CalcData();
  virtual void DrawTitle(CDC* dc);

  CRect GetInvalidRect() override { return m_rect; }
  // Opens the host's parameter dialog; the base has none.
  int SetParame() override { return 0; }
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  // In the title the parameters, elsewhere SetCurSel.
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseUp(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int GetTipText(MouseTipTextInfo*, int, CPoint&) override { return 0; }
  using CKqDrawObj::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;

  // ---- shared state ------------------------------------------------------------------------
  using CKqDrawObj::MoveTo;
  // Moves the diagram to the rectangle; the flags put the pan at (0, 0) and the zoom at 10.
  void MoveTo(const CRect& rect, int resetPan, int resetZoom);
  // 1 a step in (Page Down), 0 a step out (Page Up); within 5 to 20. 1 when it changed.
  int SetZoom(int in);
  // Clamped to 5 to 20; 1 when it changed.
  int SetZoom(long zoom);
  int GetZoom() const { return m_nZoom; }
  // The screen rectangle: the title is its top 20 pixels, the client area the rest.
  void SetRect(const CRect& rect);
  void SetTextBKColor(COLORREF a, COLORREF b, COLORREF c, COLORREF d);
  COLORREF GetCellColor(int i) const { return i >= 0 && i < 4 ? m_clCell[i] : 0; }
  void DrawBackground(CDC* dc);
  // The client area scaled by zoom / 10 from its top-left corner.
  CRect GetZoomRect() const;
  CRect GetClientRect() const { return m_rcClient; }
  CRect GetDrawRect() const { return m_rect; }
  CRect GetTitleRect() const { return m_rcTitle; }
  CPoint GetLeftTop() const { return CPoint(m_nLeft, m_nTop); }
  void SetLeftTop(CPoint pan) { m_nLeft = pan.x, m_nTop = pan.y; }
  void Pan(int dx, int dy) { m_nLeft += dx, m_nTop += dy; }

  void SetUint(float coefficient) { m_fUint = coefficient; }
  float GetUint() const { return m_fUint; }
  void SetBase(float start) { m_fBase = start; }
  float GetBase() const { return m_fBase; }
  void SetDecimal(short decimals) { m_nDecimal = decimals; }
  short GetDecimal() const { return m_nDecimal; }
  void SetCalc(int calculated) { m_nCalc = calculated; }
  int IsCalc() const { return m_nCalc; }
  void SetDateTime(int32_t date) { m_lDateTime = date; }
  int32_t GetDateTime() const { return m_lDateTime; }
  int32_t GetStartTime() const { return m_lTime; }
  int IsDragging() const { return m_nDrag; }
  // The diagram owns the font it is given.
  void SetFont(CFont* font);
  CFont* GetFont() const { return m_pFont; }
  COLORREF GetTextColor() const { return m_clText; }
  COLORREF GetBackColor() const { return m_clBack; }
  COLORREF GetLineColor() const { return m_clLine; }

 protected:
  // The chart font of the settings, or a copy of it at height 12 and width 4 (normal
  // weight when asked) that the diagram then owns.
  CFont* ChartFont(int small, int normalWeight);
  void Redraw();
  // The text, background and line colours of the chart settings.
  void TakeColours();

  int32_t m_nZoom = kFullZoom;
  int32_t m_nLeft = 0;
  int32_t m_nTop = 0;
  float m_fUint = 0.1f;
  float m_fBase = 0;
  int16_t m_nDecimal = 2;
  int32_t m_nCalc = 0;
  int32_t m_lDateTime = 0;
  int32_t m_lTime = 0;
  int32_t m_nDrag = 0;
  int32_t m_nLastX = 0;
  int32_t m_nLastY = 0;
  RECT m_rcTitle{};
  CFont* m_pFont = nullptr;
  COLORREF m_clText = 0;
  COLORREF m_clBack = 0;
  COLORREF m_clLine = 0;
  COLORREF m_clCell[4] = {0, 0, 0, 16737480};
  CRect m_rcClient;
};
