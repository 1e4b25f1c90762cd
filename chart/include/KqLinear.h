// CKqLinear<float>: the value scale every figure owns. It is the figure's CGraphics with
// float screen positions: it maps between chart pixels and value coordinates and paints the
// series of intraday and K-line figures (volume sticks, centred sticks, price lines,
// candles, indicator output lines), and finds the bar or output line under the mouse.
//
// Every series routine takes the figure's cell positions as a CTValues triple (array, index
// of the bar shown in cell 0, number of cells); value i is drawn in cell i and, where its
// colour follows the bar, takes it from bar first + i. 2147483647 in a value array means
// no value: nothing is drawn there and a line is interrupted. Heights are pixels above the
// chart bottom. Every routine paints on the DC of the scale's drawing bracket (BeginDraw …
// EndDraw) and does nothing without one.
#pragma once

#include <cstdint>

#include "Graphics.h"

struct DrawPointInfo;   // one screen cell of a figure: float x, int32 data index
struct DrawFenShiData;  // one minute record: int32 price first

// A run of a figure's records: the array, the first index that counts, and how many.
template <class T>
struct CTValues {
  const T* m_pData = nullptr;
  int m_nFirst = 0;
  int m_nCount = 0;
};

// Splits an indicator's cell into parts (one per line drawn side by side in a cell).
struct CDrawParam {
  int m_nParts = 0;      // number of parts; 0 or less keeps the whole cell
  int m_nPartWidth = 0;  // pixels of one part, set by the figure from its body width
};

// The four K-line colours of a figure: pens from the line colours (style, width and
// colour), solid brushes from the fill colours.
struct KqBarColours {
  ColorProperty m_upLine;
  ColorProperty m_downLine;
  ColorProperty m_upFill;
  ColorProperty m_downFill;
};

template <class T>
class CKqLinear : public CGraphics {
 public:
  explicit CKqLinear(CKqBase* owner = nullptr) : CGraphics(owner) {}

  // ---- overrides of the scale's virtual operations --------------------------------------
  // Stores the four value ranges; always true.
  bool SetRange(double xMin, double yMin, double xMax, double yMax) override;
  // The rectangle is in value coordinates: each corner that is not -1 goes through
  // ValueToPoint first (-1 stays -1), then the scale's own selection test.
  long IsSelected(DWORD drawStyle, CPoint& point, CRect& rect, short index, void* unused = nullptr,
                  CLineProperty* line = nullptr) override;
  // A value scale keeps nothing in an archive.
  void Serialize(CArchive& ar) override { (void)ar; }

  // ---- new virtual operations, in their fixed order -------------------------------------
  // The scale's point of the value pair.
  virtual POINT ValueToPoint(T x, T y);
  // The value pair of a chart pixel.
  virtual void PointToValue(POINT point, T& x, T& y);

  // Volume sticks from the bottom; with prices, a stick whose price fell below the previous
  // one is drawn with the falling pen. Nothing when min is not below max.
  virtual void DrawMinuteVolume(const CTValues<DrawPointInfo>& cells, const int32_t* volumes,
                                const DrawFenShiData* prices, int count, double max, double min,
                                const ColorProperty& rise, const ColorProperty& fall);
  virtual void DrawVolume(const CTValues<DrawPointInfo>& cells, const int32_t* volumes, const int32_t* prices,
                          int count, double max, double min, const ColorProperty& rise, const ColorProperty& fall);
  // Sticks about the middle (the chart top when there are no vertical grid rows): positive
  // values up with the first pen, negative down with the second; a zero scale ends them.
  virtual void DrawCentredSticks(const CTValues<DrawPointInfo>& cells, const int32_t* values, int count, double scale,
                                 const ColorProperty& up, const ColorProperty& down);
  // The intraday price line over minute records, with a mark over each record whose mark
  // bit 1 is set, selection markers when active is not -1, and the legend text.
  virtual void DrawMinutePrice(const CTValues<DrawPointInfo>& cells, const DrawFenShiData* minutes, int count,
                               double max, double min, const ColorProperty& colour, int active = -1,
                               const char* legend = nullptr);
  virtual void DrawPriceLine(const CTValues<DrawPointInfo>& cells, const int32_t* values, int count, double max,
                             double min, const ColorProperty& colour, const char* legend = nullptr);
  // Candles of the bars bars.m_nFirst … + m_nCount - 1 through the scale's bar painter;
  // with param flag 0x2000 (an overlay) without the group's signal colouring and extremes.
  virtual void DrawCandles(const CTValues<DrawPointInfo>& cells, const CTValues<StockDay>& bars, float bodyWidth,
                           CKLineChartParam& param, const KqBarColours& colours);
  // One output line of an indicator in its drawing style. Cell i shows values[i]; its
  // rising colour follows bar cells.m_nFirst + i. lineId is compared with the selected line.
  virtual void DrawIndicatorLine(DWORD style, const CTValues<DrawPointInfo>& cells, const ZetDrawData* values,
                                 int count, int width, const ColorProperty& line, const KqBarColours& colours,
                                 int part = 0, CDrawParam* param = nullptr, short lineId = -1);
  // A marker of kind 2048 at the point when it lies more than spacing to the right of
  // lastX, which then becomes its x; 1 when drawn.
  virtual int DrawSelectionMarker(POINT point, int spacing, int& lastX);
  // Index of the cell whose candle body is under the point, -1 when none; a hit makes the
  // price line (241) the selected line unless flags carry 0x4000.
  virtual int HitCandle(CPoint point, const CTValues<DrawPointInfo>& cells, const CTValues<StockDay>& bars,
                        float bodyWidth, DWORD flags = 0);
  // Index of the cell whose drawn shape of the output line is under the point, -1 when
  // none. days, when given, is the whole bar array (bar of cell i: cells.m_nFirst + i).
  virtual int HitIndicatorLine(DWORD style, CPoint point, const CTValues<DrawPointInfo>& cells,
                               const ZetDrawData* values, int count, int width, const StockDay* days = nullptr,
                               int part = 0, CDrawParam* param = nullptr, DWORD flags = 0);

  // ---- drawing at value pairs on the scale's DC -----------------------------------------
  void MoveTo(T x, T y);
  void LineTo(T x, T y);
  void Marker(T x, T y, int kind, int size);
};

extern template class CKqLinear<float>;
