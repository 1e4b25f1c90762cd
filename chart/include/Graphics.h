// CGraphics: the frame painter and value scale of one chart figure. It splits the figure's
// rectangle into margins and a chart rectangle, maps values to pixels (linear or
// logarithmic), keeps the colours and the device context of one drawing bracket, and
// paints the background, boundary, border, axes, grid, titles and legend. It knows its
// owner figure and its page's drawing list and figure groups, so that the margins of all
// figures of a page line up.
//
// The bodies are split by concern: Graphics.cpp (state and settings), Graphics_scale.cpp
// (layout, mapping, margins, fonts), Graphics_draw.cpp (drawing bracket, primitives,
// strings, operator buttons), Graphics_axes.cpp and Graphics_lines.cpp (axes, grid,
// labels; point and segment hits), Graphics_bars.cpp (bar forms, marks, markers, star
// field), Graphics_titles.cpp, Graphics_advance.cpp and Graphics_select.cpp (title rows,
// formula drawing records, selection and tip value), Graphics_movecost*.cpp (the move-cost
// distribution).
#pragma once

#include <afxtempl.h>
#include <afxwin.h>
#include <evalcore/expression.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ChartTypes.h"
#include "MouseTipTextInfo.h"
#include "MoveCost.h"

class CGraphics;
class CDragObjManager;
class CDrawTechKLine;
class CTechAnalysisObj;
class CKLineChartParam;
class AnalisysObjData;
struct StockDay;
struct StarFieldItem;
struct ZetDrawOtherData;

// Floating to int32 with truncation towards zero, saturating at the int32 range; a NaN
// (a logarithm of a value at or below 0 on its way to a pixel) becomes 0, the chart bottom.
// Values far outside the range appear when a no-value marker is scaled or a range is huge;
// a plain cast would be undefined there.
inline int32_t KqSaturateInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// One side's margin: the width in use and the two further values that callers keep.
struct CMarginParam {
  int m_nCur = 0;
  int m_nSecond = 0;
  int m_nThird = 0;
};

// What the scale asks of the figure that owns it, of the other objects of its page and
// of the page's figure groups. Those classes come with later parts, which install their
// answers at library load; until then (and in tests that install stand-ins) an owner is
// a plain element: not intraday, without indicator, no object has a scale, no group holds
// anything.
struct GraphicsFigureAccess {
  // The owner as K-line figure, null when it is none.
  CDrawTechKLine* (*kLine)(CKqBase* figure) = nullptr;
  // The scale of a figure, null for an object that has none.
  CGraphics* (*scaleOf)(CKqBase* object) = nullptr;
  // The figure's K-line draw type bits (bit 0: intraday layout).
  short (*drawType)(CKqBase* figure) = nullptr;
  int (*isUp)(CKqBase* figure, int index) = nullptr;
  CTechAnalysisObj* (*techObj)(CKqBase* figure) = nullptr;
  // The current maximum (which != 0) or minimum record of the figure's indicator.
  CDispMaxMinValue* (*maxMin)(CKqBase* figure, int which) = nullptr;
  // Lays the figure out again (an empty rectangle only recomputes its layout).
  void (*reSize)(CKqBase* figure, const CRect& rect, int mode) = nullptr;
  // Pixel width of the title text the figure last drew.
  int (*explainWidth)(CKqBase* figure) = nullptr;
  // 1 when the group holds the id, with its position when index is given.
  int (*groupFind)(CDragObjManager* group, DWORD id, short* index) = nullptr;
  // The group's member at a position, null outside it.
  CKqBase* (*groupAt)(CDragObjManager* group, short index) = nullptr;
};

// ---- indicator titles, formula drawings, hit tests and tips: records ---------------------
// One item of a title row, built by the caller. A value of exactly 0 shows only the name.
template <class T>
class CToptextType {
 public:
  enum : uint8_t {
    kTriangle = 0x1,   // an up or down triangle before the value, by its sign
    kHighlight = 0x2,  // the item's background in the highlight colour
  };
  CToptextType() = default;
  CToptextType(const CString& name, T value, COLORREF colour, short decimals = 2, uint8_t flags = 0)
      : m_strName(name), m_dValue(value), m_lColor(colour), m_nDecimal(decimals), m_cStyle(flags) {}
  CString m_strName;
  T m_dValue{};
  COLORREF m_lColor = 0;
  short m_nDecimal = 2;
  uint8_t m_cStyle = 0;
};

class CGraphics {
 public:
  // ---- records of the move-cost distribution (MoveCost.h) ------------------------------
  using BvqMoveCostData = kqmovecost::BvqMoveCostData;
  using MoveCostParam = kqmovecost::MoveCostParam;
  using MoveCostParamArray = kqmovecost::MoveCostParamArray;
  using MoveCostConfig = kqmovecost::MoveCostConfig;
  using MoveCostDetail = kqmovecost::MoveCostDetail;
  using MoveCostBuffer = kqmovecost::MoveCostBuffer;

  // Process-wide record that the active-status painters may keep; nothing here reads it.
  struct CurrentActiveStatus {
    CRect m_rect;
    int m_nStatus = 0;
    DWORD m_dwData = 0;
  };

  // ---- construction and settings --------------------------------------------------------
  CGraphics();
  explicit CGraphics(CKqBase* owner);
  ~CGraphics();  // not virtual: scales are deleted through their own type
  CGraphics(const CGraphics&) = delete;
  CGraphics& operator=(const CGraphics&) = delete;

  // Virtual operations, in their fixed order.
  virtual bool SetRange(double xMin, double yMin, double xMax, double yMax);
  virtual void XAxis();
  virtual void YAxis();
  virtual void RiXiaRightYAxis();
  virtual void FenShiYAxis();
  virtual void FenShiRightYTick();
  virtual void Grid();
  virtual void DrawExplainRect() {}
  virtual void DrawActive() {}
  virtual void DrawMiddleLine(int x1, int y1, int x2, int y2, int width, int style);
  virtual long IsSelected(DWORD drawStyle, CPoint& point, CRect& rect, short index, void* unused = nullptr,
                          CLineProperty* line = nullptr);
  virtual void Legend(COLORREF colour, int index, const char* text);
  virtual long DrawStars(DWORD style, POINT* points, StarFieldItem* items, ColorProperty* colour, int start, int count,
                         const char* text);
  virtual void Serialize(CArchive& ar) { (void)ar; }
  virtual POINT GetPoint(double x, double y);

  void Defaut();
  void SetThis(CKqBase* owner) { m_pOwner = owner; }
  CKqBase* GetThis() const { return m_pOwner; }
  void SetRelating(CArray<CKqDrawObj*, CKqDrawObj*>* drawList, CArray<CDragObjManager*, CDragObjManager*>* groups);
  CArray<CKqDrawObj*, CKqDrawObj*>* GetDrawList() const { return m_pDrawList; }
  CArray<CDragObjManager*, CDragObjManager*>* GetDragObj() const { return m_pDragObj; }

  // A third value or reference of -1.0 (reference also 2147483647) and an integer of -1
  // keep what is stored; minimum and maximum are always taken.
  void SetYRefParam(double yMin, double yMax, double third = -1.0, double reference = -1.0, int unit = -1,
                    int decimals = -1, int seventh = -1, CKqBaseDC* dc = nullptr);
  // Every double of -1.0 and every integer of -1 keeps what is stored.
  void SetXRefParam(double xMin, double xMax, double third = -1.0, double timeOffset = -1.0, int unit = -1,
                    int decimals = -1, int seventh = -1, CKqBaseDC* dc = nullptr);
  // 1 when the vertical range was ever set away from 0 to 0.
  int IsValueRangeSet() const;

  void SetMargin(CRect margin);
  void SetMargin(const CMarginParam& param, int side);
  CMarginParam* GetMargin(int side);
  CRect GetMargin() const { return m_rcMargin; }
  void SetTickLineLen(BYTE left, BYTE top, BYTE right, BYTE bottom);
  void SetRatio(double left, double top, double right, double bottom);
  void SetXNumOfTicks(int n);
  void SetYNumOfTicks(int n);
  void SetXNumOfGridTicks(int n) { m_nXGridCount = n; }
  void SetYNumOfGridTicks(int n) { m_nYGridCount = n; }
  void SetXAxisPoints(const std::vector<int32_t>& points, int total);
  void AddUsrDefAxis(double value, int clear);
  CArray<double, double>* GetUsrDefAxis() { return &m_ayUsrDefAxis; }

  void SetAxesStyle(DWORD style) { m_dwAxesStyle = style; }
  void AddAxesStyle(DWORD bits) { m_dwAxesStyle |= bits; }
  void RemoveAxesStyle(DWORD bits) { m_dwAxesStyle &= ~bits; }
  DWORD IsAxesStyle(DWORD bits) const { return m_dwAxesStyle & bits; }
  DWORD GetAxesStyle() const { return m_dwAxesStyle; }
  void SetAxesType(int type) { m_nAxesType = type; }
  int IsAxesType(int type) const { return m_nAxesType == type; }
  int GetAxesType() const { return m_nAxesType; }
  void SetSelectedStyle(short id) { m_nSelectedStyle = id; }
  void AddSelectedStyle(short id) { m_nSelectedStyle = id; }
  int IsSelectedStyle(short id) const { return m_nSelectedStyle == id; }
  int IsSelectedStyle() const { return m_nSelectedStyle != -1; }
  void RemoveSelectedStyle() {}

  void SetStringAlign(int horizontal, int vertical);
  void SetFontName(const char* face);
  void EnableLegend(bool on) { m_bLegend = on; }
  void EnableLegendShadow(bool on) { m_bLegendShadow = on; }
  void EnableMemoryDraw(bool on) { m_bMemoryDraw = on; }
  void SetXDecimal(int n) { m_nXDecimal = n; }
  int GetXDecimal() const { return m_nXDecimal; }
  void SetYDecimal(int n) { m_nYDecimal = n; }
  int GetYDecimal() const { return m_nYDecimal; }

  // The slots borrow the records; a getter answers a copy of the record in the slot.
  void SetBackColor(ColorProperty* colour) { m_pBackColor[0] = colour; }
  void SetGridColor(ColorProperty* vertical, ColorProperty* horizontal);
  void SetBorderColor(ColorProperty* colour) { m_pBorderColor[0] = colour; }
  void SetTickLineColor(ColorProperty* colour) { m_pTickLineColor[0] = colour; }
  void SetTickTXTColor(ColorProperty* colour) { m_pTickTextColor[0] = colour; }
  void SetTitleColor(ColorProperty* colour) { m_pTitleColor[0] = colour; }
  ColorProperty GetBackColor() const { return SlotColor(m_pBackColor); }
  ColorProperty GetVerGridColor() const { return SlotColor(m_pVerGridColor); }
  ColorProperty GetHorGridColor() const { return SlotColor(m_pHorGridColor); }
  ColorProperty GetBorderColor() const { return SlotColor(m_pBorderColor); }
  ColorProperty GetTickLineColor() const { return SlotColor(m_pTickLineColor); }
  ColorProperty GetTickTXTColor() const { return SlotColor(m_pTickTextColor); }
  ColorProperty GetTitleColor() const { return SlotColor(m_pTitleColor); }
  CKqBaseDC* GetBaseDC() const { return m_pDC; }

  CDrawTechKLine* GetPKLine() const;
  int IsUp(int index) const;
  // The owner indicator's current maximum (which != 0) or minimum record.
  CDispMaxMinValue* GetMaxMin(int which) const;

  // ---- layout and mapping ---------------------------------------------------------------
  void RecalcRects(RECT& rect);
  void SetPixelRect(RECT rect);
  void GetPixelRect(RECT& rect) const { rect = m_rcPixel; }
  CRect GetChartRect() const { return CRect(m_nChartLeft, m_nChartTop, m_nChartRight, m_nChartBottom); }
  CRect GetMarginRect(DWORD side) const;
  POINT GetPoint_LogY(double x, double y) { return GetPoint(x, y); }
  // Height in pixels above the chart bottom.
  int ValueToVertPos(double value) const;
  bool SetRange_LogY(double xMin, double yMin, double xMax, double yMax);

  // ---- margins and label widths ---------------------------------------------------------
  void SetSizeByFont(CDC* dc);
  void CalcLeftRightWidth(CKqBaseDC* dc);
  int GetYLeftMaxWidth(CKqBaseDC* dc, int packed);
  int GetYRightMaxWidth(CKqBaseDC* dc);
  CRect GetMargin(CRect& io, int drawType, CDC* dc);
  void Refresh(CDC* dc, UINT msg, long param);
  void SetPrintScale(HDC& hdc, RECT& rect);

  // ---- drawing bracket and primitives ---------------------------------------------------
  void BeginDraw(CKqBaseDC* dc);
  void EndDraw(CKqBaseDC* dc = nullptr);
  void DrawBkGround();
  void DrawBoundary(ColorProperty& colour, int inset);
  void DrawMarginRect(DWORD side);
  void DrawLine(int x1, int y1, int x2, int y2, int dotStep = 0, ColorProperty* colour = nullptr);
  void DrawLine(POINT from, POINT to, int dotStep = 0, ColorProperty* colour = nullptr);
  void DrawCircle(int x, int y, int r);
  void DrawCircle(POINT centre, int r) { DrawCircle(centre.x, centre.y, r); }
  void DrawFilledCircle(int x, int y, int r);
  void DrawFilledCircle(POINT centre, int r) { DrawFilledCircle(centre.x, centre.y, r); }
  void DrawRectangle(int left, int top, int right, int bottom);
  void DrawRectangle(POINT topLeft, POINT bottomRight);
  void PrintString(int x, int y, double angle, const char* text, const char* format = nullptr, int flags = 1,
                   CFont* font = nullptr);
  void PrintString(POINT point, double angle, const char* text) { PrintString(point.x, point.y, angle, text); }

  // ---- texts and fonts ------------------------------------------------------------------
  // Fixed notation with the decimals; a trailing "." goes.
  void Format(int decimals, CString& text, double value) const;
  long GetFontSize(int kind);
  CFont* GetFont(int kind) const;
  CString ConvertIntToStr(long multiplier) const;
  void GetFenShiTimeStr(int minutes, CString& text, int last);

  // ---- explain rectangle and operator buttons -------------------------------------------
  void SetExplainRect(CRect rect, CKqBase* object, int mode);
  void SetExplainEmpty();
  CRect GetExplainRect() const { return m_rcExplain; }
  CRect GetExplainTextRect() const;
  CRect GetExplainMenuRect() const;
  CRect GetOperatorRect(int kind) const;
  int IsOperatorRect(CPoint point, DWORD buttons) const;
  void DrawOperatorRect(DWORD buttons);
  int GetAxisRect(CPoint& point) const {
    (void)point;
    return -1;
  }

  // ---- figure relations and values ------------------------------------------------------
  BOOL IsMainChart() const;
  CDragObjManager* GetDragObjManager(CKqBase* object) const;
  CKqBase* GetPrevObj(CKqBase* object, int forward) const;
  CKqBase* GetPrevObjHaveShow(CKqBase* object, int forward) const;
  // Each list ends with a null pointer; 0 as soon as a value is a no-value marker.
  static int IsValue(const long* first, ...);
  static int IsValue(const unsigned long* first, ...);
  static int IsValue(const double* first, ...);
  static int IsValue(const float* first, ...);
  void Active(int, int) {}

  // ---- axes, grid, labels and titles ----------------------------------------------------
  void DrawBorder();
  void Axes();
  void Ticks();
  void RightYTick();
  void YAxis_LogY();
  void Grid_LogY();
  void Title(const char* text, BOOL atBottom);
  void XAxisTitle(const char* text, int alignment);
  void YAxisTitle(const char* text, BOOL atBottom);
  void DrawShadow(int lines);
  // Point and segment hits of the selection test.
  static int IsOnDot(CPoint p1, CPoint p2, CPoint point);
  static int IsOnLine(CPoint p1, CPoint p2, CPoint point);

  // ---- bar forms, marks and markers -----------------------------------------------------
  void DrawPKline(int& up, int& x, int& y1, int& y2, CRect& body, CPen* upPen, CBrush* upBrush, CPen* downPen,
                  CBrush* downBrush);
  void DrawClose(CKLineChartParam& param, StockDay& day, int& up, int& x, int& y1, int& y2, CRect& body, CPen* upPen,
                 CBrush* upBrush, CPen* downPen, CBrush* downBrush);
  void DrawAmerica(int& up, int& x, int& y1, int& y2, CRect& body, CPen* upPen, CBrush* upBrush, CPen* downPen,
                   CBrush* downBrush);
  void DrawTowerline(CKLineChartParam& param, StockDay& day, int& up, int& x, int& y1, int& y2, CRect& body,
                     CPen* upPen, CBrush* upBrush, CPen* downPen, CBrush* downBrush);
  void DrawNPline(CKLineChartParam& param, StockDay& day, int& up, int& x, int& y1, int& y2, CRect& body, CPen* upPen,
                  CBrush* upBrush, CPen* downPen, CBrush* downBrush);
  void DrawCNDEQV(CKLineChartParam& param, StockDay& day, int& up, int& x, int& y1, int& y2, CRect& body, CPen* upPen,
                  CBrush* upBrush, CPen* downPen, CBrush* downBrush);
  void DrawEQV(CKLineChartParam& param, StockDay& day, int& up, int& x, int& y1, int& y2, CRect& body, CPen* upPen,
               CBrush* upBrush, CPen* downPen, CBrush* downBrush);
  void DrawKEQV(CKLineChartParam& param, StockDay& day, int& up, int& x, int& y1, int& y2, CRect& body, CPen* upPen,
                CBrush* upBrush, CPen* downPen, CBrush* downBrush);
  int DrawPKByMark(CKLineChartParam& param, StockDay& day, CDragObjManager* group, CDispMaxMinValue* max,
                   CDispMaxMinValue* min, int up, int index, int x, int y1, int y2, CRect body, CPen* upPen,
                   CBrush* upBrush, CPen* downPen, CBrush* downBrush);
  int DrawCloseByMark(StockDay& day, CDragObjManager* group, CDispMaxMinValue* max, CDispMaxMinValue* min, int up,
                      int index, int x, int y1, int y2, CRect body, CPen* upPen, CBrush* upBrush, CPen* downPen,
                      CBrush* downBrush);
  void DrawPKMessageMask(int x, int y, CRect& body, StockDay& day);
  int DrawMaxMin(int x, int yHigh, int yLow, CRect rect, CDispMaxMinValue* high, CDispMaxMinValue* low);
  void DrawMarker(int x, int y, int kind, int size, const char* text = nullptr);
  void DrawMarker(POINT point, int kind, int size) { DrawMarker(point.x, point.y, kind, size); }
  void DrawMarker(POINT from, POINT to, COLORREF colour);

  // ---- indicator titles, formula drawings, hit tests and tips ---------------------------
  // All of them paint inside the drawing bracket (BeginDraw ... EndDraw). IsSelected is the
  // virtual one above. Result codes of DrawAdvance kind 1 (an icon): kAdvanceNoIcons when
  // the formula icons are missing, kAdvanceOut... when the icon would stick out of the chart.
  enum : int {
    kAdvanceDone = -1,
    kAdvanceNoIcons = -3,
    kAdvanceOutTop = -30,
    kAdvanceOutBottom = -31,
    kAdvanceOutLeft = -32,
    kAdvanceOutRight = -33,
  };
  int DrawVarTitle(CToptextType<double>* first, ...);
  int DrawVarTitle(CArray<CToptextType<double>*, CToptextType<double>*>& items);
  int DrawVarTitle(CKqBase* figure, CNameProperty& title, CArray<CLineProperty*, CLineProperty*>* lines, int bar,
                   int unused, short decimals, BYTE markerFlags, DWORD frameFlags, DWORD kindFlags);
  int DrawAdvance(DWORD& unused1, int& unused2, ColorProperty& colour, POINT& p1, POINT& p2, ZetDrawData& unused3,
                  ZetDrawOtherData* record, int& count, int size);
  int GetTipText(MouseTipTextInfo* info, int unused, CPoint& point);

  // ---- move-cost distribution -----------------------------------------------------------
  static BvqMoveCostData* GetBvqMoveData();
  static void SetMoveCostParam();
  static MoveCostParamArray* GetMoveCostParamArray();
  static MoveCostDetail* GetMoveCostDetail();
  int CalcMoveCost(AnalisysObjData* days, MoveCostConfig& config, int first, int last, int cursor);
  int PaintMoveCost(MoveCostConfig& config, MoveCostParamArray& params, CRect& panel, AnalisysObjData* days,
                    int unused);
  // 1 when the result of config was worked out on this scale's present chart height and
  // price range, so its rows stand where this chart's prices are.
  int MoveCostFits(const MoveCostConfig& config) const;
  // The rows of the last CalcMoveCost.
  static const MoveCostBuffer& GetMoveCostBuffer();

  // ---- what the scale asks of later classes ---------------------------------------------
  static void SetFigureAccess(const GraphicsFigureAccess& access);
  static const GraphicsFigureAccess& GetFigureAccess();

  // ---- process-wide statics -------------------------------------------------------------
  static LOGFONT m_LogFont;
  static SIZE m_MenuSize;
  // Exported for the host's menus; lives from load to unload, nothing here draws from it.
  static CImageList m_MenuBitmap;
  static CurrentActiveStatus m_curAtiveStatus;

  // ---- fields, in their fixed order -----------------------------------------------------
  int m_nChartRect[4] = {};  // copy of the chart rectangle (left, top, right, bottom)
  bool m_bMemoryDraw = false;
  bool m_bPrinting = false;
  int m_nOldBkMode = 0;
  int m_nPrintScale = 8;
  DWORD m_dwAxesStyle = 0x50010;
  short m_nSelectedStyle = -1;

  double m_dYMin = 0;
  double m_dYMax = 0;
  double m_dYThird = 1.0;
  double m_dYReference = 0;
  int m_nYUnit = 1;
  int m_nYDecimals = 0;
  int m_nYSeventh = 0;
  CArray<double, double> m_ayUsrDefAxis;

  double m_dXMin = 0;
  double m_dXMax = 0;
  double m_dXThird = 1.0;
  double m_dXTimeOffset = 0;
  int m_nXUnit = 1;
  int m_nXDecimals = 0;
  int m_nXSeventh = 0;

  // Seven one-element slots holding borrowed colour records.
  ColorProperty** m_pBackColor = nullptr;
  ColorProperty** m_pVerGridColor = nullptr;
  ColorProperty** m_pHorGridColor = nullptr;
  ColorProperty** m_pBorderColor = nullptr;
  ColorProperty** m_pTickLineColor = nullptr;
  ColorProperty** m_pTickTextColor = nullptr;
  ColorProperty** m_pTitleColor = nullptr;

  double m_dScaleX = 0;
  double m_dScaleY = 0;
  double m_dRangeXMin = 0;
  double m_dRangeYMin = 0;
  double m_dRangeXMax = 0;
  double m_dRangeYMax = 0;
  double m_dRatioLeft = 0;
  double m_dRatioTop = 0;
  double m_dRatioRight = 1.0;
  double m_dRatioBottom = 1.0;
  int m_nFontBase = 0;
  int m_nAlignHor = 0;  // 0 left, 1 centre, 2 right
  int m_nAlignVer = 0;  // 0 top, 4 middle, 8 bottom
  int m_nXDecimal = 0;
  int m_nYDecimal = 0;
  bool m_bLegend = false;
  bool m_bLegendShadow = false;
  int m_nAxesType = 0;  // 2 logarithmic
  int m_nRangeHeight = 0;
  CRect m_rcMargin{66, 0, 50, 0};
  CMarginParam m_margin[4] = {{66, 45, 70}, {20, 20, 30}, {50, 35, 60}, {23, 20, 30}};
  CArray<CKqDrawObj*, CKqDrawObj*>* m_pDrawList = nullptr;
  CArray<CDragObjManager*, CDragObjManager*>* m_pDragObj = nullptr;
  CKqBase* m_pOwner = nullptr;
  CRect m_rcPixel;
  CRect m_rcClient;
  CKqBaseDC* m_pDC = nullptr;
  POINT m_ptLast{0, 0};
  CRect m_rcExplain;
  int m_nChartLeft = 0;
  int m_nChartRight = 0;
  int m_nChartTop = 0;
  int m_nChartBottom = 0;
  int m_nChartWidth = 0;
  int m_nChartHeight = 0;
  int m_nXTickCount = 50;
  int m_nYTickCount = 50;
  int m_nXGridCount = 10;
  int m_nYGridCount = 10;
  BYTE m_cTickLen[4] = {3, 3, 3, 4};  // left, top, right, bottom
  int m_nXLabelStep = 5;
  int m_nYLabelStep = 5;
  std::vector<int32_t> m_ayXPoints;
  int m_nXPointsTotal = 0;
  int m_nLastLeftWidth = 0;
  int m_nLastRightWidth = 0;

 private:
  static ColorProperty SlotColor(ColorProperty* const* slot) { return slot && slot[0] ? *slot[0] : ColorProperty(); }
  void FreeSlots();
  // The owner's intraday layout bit (draw type bit 0).
  bool IsOwnerIntraday() const;
};

// Axes style bits.
enum : DWORD {
  KQ_AXES_VERT = 0x10,
  KQ_AXES_RIGHT = 0x40,
  KQ_AXES_HORI = 0x80,
  KQ_AXES_LABEL_TOP = 0x100,
  KQ_AXES_LABEL_BOTTOM = 0x200,
  KQ_AXES_INTRADAY = 0x400,
  KQ_AXES_BACKGROUND = 0x800,
  KQ_AXES_BOUNDARY = 0x1000,
  KQ_AXES_ACCEPTED = 0x2000,
  KQ_AXES_EVEN_GRID_DOTS = 0x4000,
  KQ_AXES_TIME_LABELS = 0x8000,
  KQ_AXES_MARGIN_LEFT = 0x10000,
  KQ_AXES_MARGIN_TOP = 0x20000,
  KQ_AXES_MARGIN_RIGHT = 0x40000,
  KQ_AXES_MARGIN_BOTTOM = 0x80000,
  KQ_AXES_EXPLAIN_ACTIVE = 0x100000,
  KQ_AXES_FORCE_WIDTHS = 0x200000,
  KQ_AXES_NO_FIRST_XLABEL = 0x800000,
  KQ_AXES_NO_LAST_XLABEL = 0x1000000,
  KQ_AXES_PLAIN_LABELS = 0x2000000,
};
