// CKqMinuteFigure: the base of every chart figure (intraday trend, K-line, volume and
// indicator panes). It owns a drawing rectangle, a value range with its vertical cells, the
// horizontal layout (one position per data point, the time marks), one value scale, the
// lines the user drew on it, and a title. The base maps between pixels and values, keeps
// the value-range helpers and runs the modal drag loop of box zoom and dragging; layout,
// zoom, scroll and the vertical range are given their behaviour by the K-line figure.
//
// Bodies: figures/KqMinuteFigure.cpp (state, layout, values, mapping),
// figures/KqMinuteFigure_mouse.cpp (the drag loop), figures/KqMinuteFigure_lines.cpp
// (the drawn lines and their file).
#pragma once

#include <evalcore/drawdata.h>
#include <evalcore/expression.h>

#include "FigureRecords.h"
#include "KqDrawObj.h"

template <class T>
class CKqLinear;
class CDrawLine;
class CTechAnalysisObj;
struct StockDay;
struct DrawFenShiData;

// Bits of the K-line draw type.
enum : short {
  KLINE_DRAW_INTRADAY = 0x1,   // a fixed point count across the width
  KLINE_DRAW_AXIS_SIDE = 0x2,  // axis on the side the daily-chart option chooses
  KLINE_DRAW_MOVE_COST = 0x4,
  KLINE_DRAW_INVERTED = 0x8,
};

// Value kinds of the day-record helpers: fields 1 to 6 of a StockDay.
enum : int {
  FigureValueOpen = 1,
  FigureValueHigh = 2,
  FigureValueLow = 3,
  FigureValueClose = 4,
  FigureValueVolume = 5,
  FigureValueAmount = 6,
};

// The handle through which a view routes handle operations to the figure's drawn lines.
constexpr int kFigureLineHandle = -32000;

class CKqMinuteFigure : public CKqDrawObj {
  DECLARE_SERIAL(CKqMinuteFigure)

 public:
  // For the class factory: members only, no scale and no arrays, the range at the
  // no-value marker.
  CKqMinuteFigure();
  CKqMinuteFigure(const CRect& rect, const CRect& margin);
  // Frees the scale, the position arrays, the zoom chain and the drawn lines still listed.
  ~CKqMinuteFigure() override;
  CKqMinuteFigure(const CKqMinuteFigure&) = delete;
  CKqMinuteFigure& operator=(const CKqMinuteFigure&) = delete;

  // ---- overrides of the bases -----------------------------------------------------------
  // The drawn lines: their count and records.
  void Serialize(CArchive& ar) override;
  BOOL IsKindOfThis() override;
  // The drawing rectangle becomes the rectangle itself (no margins), then a layout pass.
  int MoveTo(const CRect& rect, CKqView* view) override;
  // The scale's chart rectangle in screen coordinates; 1.
  int GetMouseClipRect(RECT* rect, CPoint pt) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int RButtonDown(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  int RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) override;
  int DrawObjOperate(CKqView* view, DrawOperate op, int force) override;
  int GetTipText(MouseTipTextInfo* info, int n, CPoint& pt) override;
  HCURSOR GetHandleCursor(int handle) override;
  using CKqDrawObj::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  int HitTest(CPoint point, CKqView* view, int select, UINT flags) override;
  void MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) override;
  void OnOpen(int handle, CKqView* view) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;

  // ---- new virtual operations, in their fixed order -------------------------------------
  // An empty rectangle only lays the figure out again (mode 2 also invalidates it in its
  // view); otherwise the figure moves without a layout pass. 1 for a layout pass, else the
  // move's result.
  virtual int ReSize(const CRect& rect, CKqView* view, int mode);
  virtual void SetHoriPoints(int points);
  virtual void SetVertCellHeight(int height);
  virtual void SetVertCellNum(int count, int fixed);
  // x of a screen cell, -1 outside the cells.
  virtual float GetMinutePos(int index);
  // x of a time mark (0 the left edge, count + 1 the right edge), -1 outside.
  virtual int GetHourPos(int index);
  virtual void DrawUserLine(CKqBaseDC* dc, CRect& rect);
  virtual CDoublePoint DocToValue(CPoint point, DrawLineParam* param);
  virtual CPoint ValueToDoc(CDoublePoint value, DrawLineParam* param);
  // The point index under a pixel, -1 for none.
  virtual int GetHoriPos(CPoint point, int exact);
  virtual void RecalAxisScalePos();
  using CKqBase::GetInvalidRect;
  virtual void GetInvalidRect(int from, int to, CRect& rect);
  virtual void SetPKLineName(CString name);
  virtual int DrawObjOperate(CDrawLine* line, CKqView* view, DrawOperate op, int force);
  virtual int CopyObj(CDrawLine* line, CKqView* view);
  // The modal drag loop (button 1 left, 2 right); non-zero when it zoomed or moved.
  virtual int MouseZoom(UINT button, CPoint start, jwRefMouseMsg* msg);
  virtual int Zoom(CPoint start, CPoint end, jwRefMouseMsg* msg);
  virtual int ZoomByPoint(ZoomInAndOutData* data);
  virtual void SetMainTitle(CString title);
  virtual BOOL IsDrawTitle();
  virtual CRect GetChartRect();
  virtual int CreateVerPos(ZetDrawData max, ZetDrawData min, jwRefMouseMsg* msg);
  virtual int PlanMove(UINT button, CPoint from, CPoint to, jwRefMouseMsg* msg);
  // The data index of the cell within half a width of pt.x, -1 for none.
  virtual int GetPos(DrawPointInfo* points, float width, CPoint& pt);
  virtual int GetCycNum(long from, long to);
  virtual CTechAnalysisObj* GetTechAnaObj();

  // ---- accessors --------------------------------------------------------------------------
  CRect GetDrawRect() const { return m_rcDraw; }
  void SetZoomIndex(int index) { m_nZoomIndex = index; }
  int GetZoomIndex() const { return m_nZoomIndex; }
  void AddKLineDrawType(short bits) { m_nKLineDrawType = static_cast<short>(m_nKLineDrawType | bits); }
  void RemoveKLineDrawType(short bits) { m_nKLineDrawType = static_cast<short>(m_nKLineDrawType & ~bits); }
  short IsKLineDrawType(short bits) const { return static_cast<short>(m_nKLineDrawType & bits); }
  void SetSingle(bool single) { m_bSingle = single ? 1 : 0; }
  BOOL IsSingle() const { return m_bSingle != 0; }
  int GetVertCellNum() const { return m_nVertCellNum; }
  int GetDivide() const { return m_nDivide; }
  int GetDeciam() const { return m_nDeciam; }
  CString GetPKLineName() const { return m_strPKLineName; }
  CObList* GetDrawObjList() { return &m_lsDrawObj; }
  int GetExplainTextWidth() const { return m_nExplainWidth; }
  CNameProperty* GetMainTitle() { return &m_mainTitle; }
  ZoomInAndOutData* GetZoomInAndOutData() { return &m_zoomData; }
  CKqLinear<float>* GetLinear() const { return m_pLinear; }
  ZetDrawData GetMaxValue() const { return m_dMaxValue; }
  ZetDrawData GetMinValue() const { return m_dMinValue; }
  // The current point; the previous one goes to *previous when given.
  int GetCurrentPos(int* previous = nullptr) const;
  int GetCurrentHoriPos(CPoint point);
  BOOL IsVol() const { return m_dwID == 0x20001; }
  BOOL IsSwitchLine(CString name) const { return m_strPKLineName.Find(name) >= 0; }

  // ---- values -----------------------------------------------------------------------------
  // With limit set, the decimals are lowered to the settings' global decimal limit.
  void SetDivide(int divide, int decimals, int limit);
  // Unit = range / cell count when there are cells; the range comes back unchanged.
  double RecalUnitMaxValue(double range, double& unit);
  // Ranges of the array forms run from..to-1; 2147483647 marks an absent value, which the
  // searches skip.
  // Day records from..to-1 by value kind; the high resets the maximum, the low the minimum,
  // other kinds keep the caller's starts.
  void GetMaxMinValue(int kind, const StockDay* days, int from, int to, int& maxIndex, int& minIndex, long& max, long& min);
  // Day records from..to inclusive; -2147483648.0 when no value is present.
  void GetSumValue(int kind, const StockDay* days, int from, int to, double& sum);
  // The largest of max and the values from..to-1; min is lowered to the smallest value.
  // Value arrays hold 32-bit integers whatever the width of long.
  long GetMaxMinValue(const int32_t* values, int from, int to, long max, long& min);
  long GetMaxMinValue(const int32_t* values, int from, int to, long max, ZetDrawData& min);
  void GetMaxMinValue(const ZetDrawData* values, int from, int to, CDispMaxMinValue& min, CDispMaxMinValue& max);
  ZetDrawData GetMaxMinValue(const ZetDrawData* values, int from, int to, ZetDrawData max, ZetDrawData& min);
  // The two forms read a zero start in opposite ways (see the bodies).
  long GetMaxDiff(const int32_t* values, int from, int to, long base, long start);
  long GetMaxDiff(const DrawFenShiData* records, int from, int to, long base, long start);

  // Both corners through the point forms.
  CDoubleRect DocToValue(const CRect& rect, DrawLineParam* param);
  CRect ValueToDoc(const CDoubleRect& rect, DrawLineParam* param);

  // ---- drawn lines (bodies in KqMinuteFigure_lines.cpp) -----------------------------------
  // A new line of the tool's class at rect, bound to this figure; null for other ids.
  CDrawLine* GetDrawLineObj(int type, const CRect& rect);
  // Object size used for copies; 0 outside the tool ids.
  static int GetDrawLineSize(int type);
  void SaveInfo() {}
  BOOL IsSelected(CDrawLine* line) const { return line != nullptr && line == m_pSelectedObj; }
  // A line is selected and its rectangle holds the point.
  BOOL IsSelected(UINT flags, CPoint point, jwRefMouseMsg* msg);
  // Drops the selection when its rectangle does not hold the point.
  void CancelSelected(UINT flags, CPoint point, jwRefMouseMsg* msg);
  // The first line, head to tail, whose own hit test answers; that answer becomes the
  // selected handle.
  CDrawLine* LineObjAt(CPoint point, CKqView* view);
  void InvalLineObject(CDrawLine* line, CKqView* view);
  // Removes and destroys the selected line; 1 when it was in the list.
  int DeleteSelectedLine(CKqView* view);
  // Destroys every line; 0 when there was none.
  int DeleteAllLines(CKqView* view);
  // The main K-line figure's drawn-line file for the stock: store when save is non-zero,
  // load otherwise.
  int SaveDrawLine(StockUserInfo* stock, int save);
  // The drawn-line file of a stock; empty when the stock's code cannot name a file.
  static CString GetDrawLineFile(const StockUserInfo* stock);

  // ---- fields, in their fixed order (public: the K-line figure, the tools and the pages
  // read and write them as the figure's shared state) ---------------------------------------
  CObList m_lsDrawObj;  // CDrawLine*, owned, in drawing order
  CDrawLine* m_pSelectedObj = nullptr;
  int m_nSelectedHandle = 0;
  ZetDrawData m_dMaxValue;
  ZetDrawData m_dMinValue;
  int m_nVertCellHeight = 18;
  int m_nVertCellNum = 0;
  int m_nHourNum = 0;         // time marks on the horizontal axis
  int m_nFixedVertNum = 0;    // non-zero: the cell count stays, the height follows
  int m_nHoriPoints = 241;    // data points (241: the minutes of an intraday chart)
  int m_nHoriCellNum = 0;     // point positions on screen
  CRect m_rcDraw;
  // The three arrays are new[]-allocated by the layout pass and owned.
  int* m_pVertPos = nullptr;              // grid rows, bottom first (cells + 1)
  float* m_pHourPos = nullptr;            // left edge, time marks, right edge (marks + 2)
  DrawPointInfo* m_pMinutePos = nullptr;  // per cell, plus the right-edge entry
  int m_nVertInset = 1;
  int m_nAxisMode = 1;  // 2: an even number of grid bands in the intraday layout
  int m_nDivide = 1000;
  int m_nDeciam = 2;
  short m_nKLineDrawType = 0;
  double m_dUnitValue = 0;
  int m_nCurrentPoint = -1;
  int m_nPrevCurrentPoint = -1;
  CString m_strPKLineName;
  uint8_t m_bSingle = 0;
  int m_nZoomIndex = -1;
  uint8_t m_bDrawLineLoaded = 0;
  CKqLinear<float>* m_pLinear = nullptr;  // owned
  int m_nExplainWidth = 0;
  ZoomInAndOutData m_zoomData;
  CNameProperty m_mainTitle;
  ColorProperty m_titleColor;
  int m_nFixedVertExtent = 0;
  float m_fVerBeginPos = 0;
  float m_fVerEndPos = 0;
  float m_fVerValueOffset = 0;

 protected:
  // The drawing rectangle of a rectangle less a margin; a negative right or bottom
  // collapses that side to 0.
  static CRect DrawRectOf(const CRect& rect, const CRect& margin);
  // Cell width of the intraday mapping, 0 when it has none.
  double IntradayCellWidth() const;
};

// The scan position GetPos last stopped at.
extern int g_nFigureProbeIndex;
// The most decimals SetDivide keeps when asked to limit them; one process-wide signed byte.
extern signed char g_cFigureDecimalLimit;

// Installs the figure base's answers to the scale's questions (its scale, draw type, layout
// pass, title width), keeping the answers others installed.
void InstallFigureBaseAccess();
