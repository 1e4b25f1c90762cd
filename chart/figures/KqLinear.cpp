// The value scale's mapping, series painters and hit tests.
#include "KqLinear.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "AnalisysObjData.h"
#include "FigureRecords.h"
#include "KLineChartParam.h"
#include "ImageListEx.h"
#include "KqBaseDC.h"
#include "PublicData.h"

namespace {

constexpr int32_t kNoValue = 2147483647;
constexpr double kNoValueD = 2147483647.0;
constexpr short kPriceLineId = 241;

// Style bits of an indicator output line.
enum : DWORD {
  kLineStick = 0x1,
  kLineSigned = 0x2,
  kLineBar = 0x4,
  kLineBand = 0x8,
  kLineCross = 0x10,
  kLineCircle = 0x20,
  kLineDots = 0x40,
  kLineRecords = 0x100,
  kLineBox = 0x200,
  kLineZeroAxis = 0x1000,
  kLineStep = 0x8000,
  kLineHidden = 0x10000,
  kLineSignal = 0x40000,
};
constexpr DWORD kHitNoMark = 0x4000;
constexpr DWORD kOverlay = 0x2000;
constexpr DWORD kExtendToRight = 0x20000000;

// The cell's x, or false for a position the figure marked as none.
bool CellX(const DrawPointInfo& cell, int& x) {
  if (!CGraphics::IsValue(&cell.m_fX, static_cast<const float*>(nullptr))) return false;
  x = KqSaturateInt(cell.m_fX);
  return true;
}

// A pen of the setting's style, width and colour. Colour-only settings (the K-line
// colours among them) carry style -1: they draw solid.
struct SettingPen {
  explicit SettingPen(const ColorProperty& c) {
    pen.CreatePen(c.m_nPenStyle < 0 ? PS_SOLID : c.m_nPenStyle, c.m_nWidth, c.m_lColor);
  }
  CPen pen;
};

// Selects pens and brushes on the scale's DC only when they change, and puts back what was
// there when it goes.
class Selection {
 public:
  explicit Selection(CDC* dc) : m_dc(dc) {}
  ~Selection() {
    if (m_oldPen) m_dc->SelectObject(m_oldPen);
    if (m_oldBrush) m_dc->SelectObject(m_oldBrush);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  void Pen(CPen* pen) {
    if (pen == m_pen) return;
    CPen* old = m_dc->SelectObject(pen);
    if (!m_oldPen) m_oldPen = old;
    m_pen = pen;
  }
  void Brush(CBrush* brush) {
    if (brush == m_brush) return;
    CBrush* old = m_dc->SelectObject(brush);
    if (!m_oldBrush) m_oldBrush = old;
    m_brush = brush;
  }

 private:
  CDC* m_dc;
  CPen* m_pen = nullptr;
  CBrush* m_brush = nullptr;
  CPen* m_oldPen = nullptr;
  CBrush* m_oldBrush = nullptr;
};

// The drawing record a formula value may carry: byte 0 kind, bytes 1-2 a signed cell
// offset, bytes 4-11 a second value. Read by bytes: the engine lays it out, not this file.
struct DrawRecord {
  uint8_t* bytes = nullptr;
  uint8_t kind = 0;
  int16_t offset = 0;
  double value = 0;
};
bool ReadRecord(const ZetDrawData& v, DrawRecord& r) {
  if (!v.m_pData) return false;
  r.bytes = static_cast<uint8_t*>(v.m_pData);
  r.kind = r.bytes[0];
  std::memcpy(&r.offset, r.bytes + 1, sizeof(r.offset));
  std::memcpy(&r.value, r.bytes + 4, sizeof(r.value));
  return true;
}

// The left edge of a value's cell rectangle: the body centred on x, or, when the figure
// splits the cell into parts, this part's place in the row of parts centred on x.
int CellLeft(int x, int width, int part, const CDrawParam* param) {
  if (param && param->m_nParts > 0) return x - width * param->m_nParts / 2 + part * width;
  return x - width / 2;
}

// The columns the DC's clip box lets through, so a series painter can leave out the cells
// whose every pixel would be clipped away; reach is how far a cell's drawing may stand out
// of its columns (pens, markers, icons). A clip it cannot read in chart pixels (a scaled
// or rotated mapping, an empty clip) leaves nothing out.
class ClipColumns {
 public:
  explicit ClipColumns(CDC* dc) {
    if (!dc || dc->GetMapMode() != MM_TEXT || ::GetGraphicsMode(dc->GetSafeHdc()) == GM_ADVANCED) return;
    CRect clip;
    if (dc->GetClipBox(&clip) == ERROR || clip.IsRectEmpty()) return;
    m_known = true;
    m_left = clip.left;
    m_right = clip.right;
  }
  // True when nothing drawn from column from to column to (either order) grown by reach
  // can show.
  bool Miss(int from, int to, int reach) const {
    if (!m_known) return false;
    const int64_t lo = std::min<int64_t>(from, to) - reach, hi = std::max<int64_t>(from, to) + reach;
    return hi < m_left || lo >= m_right;
  }

 private:
  bool m_known = false;
  int m_left = 0, m_right = 0;
};

// The width of the icons the bars' signs and event marks draw, 16 without a host's list.
int ChartIconWidth() {
  CPublicData* data = GetZetPublicData();
  CImageListEx* images = data ? data->GetExpressImages(0) : nullptr;
  int cx = 16, cy = 16;
  if (images && images->GetSafeHandle()) ::ImageList_GetIconSize(images->GetSafeHandle(), &cx, &cy);
  return std::max(cx, 16);
}

// The widest a setting's pen draws.
int PenReach(const ColorProperty& c) { return std::max(1, c.m_nWidth); }

// A no-marker start that any point lies to the right of.
constexpr int kNoMarkerYet = INT32_MIN;

bool RightOf(int x, int last, int spacing) {
  return static_cast<int64_t>(x) - static_cast<int64_t>(last) > spacing;
}

}  // namespace

template <class T>
bool CKqLinear<T>::SetRange(double xMin, double yMin, double xMax, double yMax) {
  m_dRangeXMin = xMin;
  m_dRangeYMin = yMin;
  m_dRangeXMax = xMax;
  m_dRangeYMax = yMax;
  return true;
}

template <class T>
long CKqLinear<T>::IsSelected(DWORD drawStyle, CPoint& point, CRect& rect, short index, void* unused,
                              CLineProperty* line) {
  // A corner of -1 means "no such corner" to the callers and must not become a pixel.
  auto convert = [this](LONG& x, LONG& y) {
    if (x == -1 && y == -1) return;
    const POINT p = ValueToPoint(static_cast<T>(x), static_cast<T>(y));
    x = p.x;
    y = p.y;
  };
  convert(rect.left, rect.top);
  convert(rect.right, rect.bottom);
  return CGraphics::IsSelected(drawStyle, point, rect, index, unused, line);
}

template <class T>
POINT CKqLinear<T>::ValueToPoint(T x, T y) {
  return GetPoint(static_cast<double>(x), static_cast<double>(y));
}

template <class T>
void CKqLinear<T>::PointToValue(POINT point, T& x, T& y) {
  x = static_cast<T>((point.x - m_nChartLeft) * m_dScaleX + m_dRangeXMin);
  y = static_cast<T>((m_nChartBottom - point.y) * m_dScaleY + m_dRangeYMin);
}

// ---- volume sticks ----------------------------------------------------------------------

namespace {

// Sticks from one pixel above the bottom; fell(i) tells a cell whose price fell.
template <class Fell>
void VolumeSticks(CGraphics& g, const CTValues<DrawPointInfo>& cells, const int32_t* volumes, int count, double max,
                  double min, const ColorProperty& rise, const ColorProperty& fall, Fell fell) {
  CKqBaseDC* dc = g.GetBaseDC();
  if (!dc || !cells.m_pData || !volumes || !(min < max) || count <= 0) return;
  const int n = std::min(count, cells.m_nCount);
  SettingPen risePen(rise), fallPen(fall);
  Selection sel(dc);
  sel.Pen(&risePen.pen);
  const double height = g.m_nChartHeight;
  for (int i = 0; i < n; ++i) {
    if (i > 0) sel.Pen(fell(i) ? &fallPen.pen : &risePen.pen);
    int x;
    if (!CellX(cells.m_pData[i], x)) continue;
    const int32_t v = volumes[i];
    if (v == kNoValue || v == min) continue;
    const int h = KqSaturateInt((v - min) * height / (max - min) + 0.5) - 1;
    dc->MoveTo(x, g.m_nChartBottom - 1);
    dc->LineTo(x, g.m_nChartBottom - h);
  }
}

}  // namespace

template <class T>
void CKqLinear<T>::DrawMinuteVolume(const CTValues<DrawPointInfo>& cells, const int32_t* volumes,
                                    const DrawFenShiData* prices, int count, double max, double min,
                                    const ColorProperty& rise, const ColorProperty& fall) {
  VolumeSticks(*this, cells, volumes, count, max, min, rise, fall,
               [prices](int i) { return prices && prices[i].m_lNewPrice < prices[i - 1].m_lNewPrice; });
}

template <class T>
void CKqLinear<T>::DrawVolume(const CTValues<DrawPointInfo>& cells, const int32_t* volumes, const int32_t* prices,
                              int count, double max, double min, const ColorProperty& rise,
                              const ColorProperty& fall) {
  VolumeSticks(*this, cells, volumes, count, max, min, rise, fall,
               [prices](int i) { return prices && prices[i] < prices[i - 1]; });
}

// ---- centred sticks ---------------------------------------------------------------------

template <class T>
void CKqLinear<T>::DrawCentredSticks(const CTValues<DrawPointInfo>& cells, const int32_t* values, int count,
                                     double scale, const ColorProperty& up, const ColorProperty& down) {
  if (!m_pDC || !cells.m_pData || !values) return;
  const int n = std::min(count, cells.m_nCount);
  const int centre = m_nYGridCount != 0 ? (m_nChartTop + m_nChartBottom) / 2 : m_nChartTop;
  SettingPen upPen(up), downPen(down);
  Selection sel(m_pDC);
  for (int i = 0; i < n; ++i) {
    const int32_t v = values[i];
    if (v == kNoValue) continue;
    int x;
    if (!CellX(cells.m_pData[i], x)) continue;
    if (scale == 0) return;
    if (v == 0) continue;
    const int length = KqSaturateInt(m_nChartHeight * std::abs(static_cast<double>(v)) / std::abs(scale) + 0.5) + 1;
    if (v > 0) {
      sel.Pen(&upPen.pen);
      m_pDC->MoveTo(x, centre);
      m_pDC->LineTo(x, centre - length);
    } else {
      sel.Pen(&downPen.pen);
      m_pDC->MoveTo(x, centre + 1);
      m_pDC->LineTo(x, centre + 1 + length);
    }
  }
}

// ---- price lines ------------------------------------------------------------------------

namespace {

// A polyline through the valid values; value(i) answers false for an absent value. Each
// point drawn is handed to visit(i, point). Answers the last point and whether there is one.
template <class Value, class Visit>
bool PriceLine(CGraphics& g, const CTValues<DrawPointInfo>& cells, int count, double max, double min, Value value,
               Visit visit, POINT& last) {
  CKqBaseDC* dc = g.GetBaseDC();
  const int n = std::min(count, cells.m_nCount);
  const double range = max - min;
  bool joined = false;  // the previous value was drawn and the line may go on from it
  bool any = false;
  for (int i = 0; i < n; ++i) {
    double v;
    if (!value(i, v)) {
      joined = false;
      continue;
    }
    int x;
    if (!CellX(cells.m_pData[i], x)) continue;
    if (range == 0) break;
    const POINT p{x, g.m_nChartBottom - KqSaturateInt((v - min) * g.m_nChartHeight / range)};
    if (joined)
      dc->LineTo(p);
    else
      dc->MoveTo(p);
    joined = true;
    any = true;
    last = p;
    visit(i, p);
  }
  return any;
}

}  // namespace

template <class T>
void CKqLinear<T>::DrawMinutePrice(const CTValues<DrawPointInfo>& cells, const DrawFenShiData* minutes, int count,
                                   double max, double min, const ColorProperty& colour, int active,
                                   const char* legend) {
  if (!m_pDC || !cells.m_pData || !minutes || count < 1) return;
  std::vector<POINT> marked, drawn;
  POINT last{};
  {
    SettingPen pen(colour);
    Selection sel(m_pDC);
    sel.Pen(&pen.pen);
    const bool any = PriceLine(
        *this, cells, count, max, min,
        [minutes](int i, double& v) {
          v = minutes[i].m_lNewPrice;
          return minutes[i].m_lNewPrice != kNoValue;
        },
        [&](int i, POINT p) {
          if (minutes[i].m_nFlags & 1) marked.push_back(p);
          if (active != -1) drawn.push_back(p);
        },
        last);
    if (any && IsAxesStyle(kExtendToRight)) m_pDC->LineTo(m_nChartRight, last.y);
  }
  // The marks after the line: a marker must not move the line's current position.
  for (const POINT& p : marked) DrawMarker(p.x, m_nChartTop, 8192, 10);
  int lastMarker = kNoMarkerYet;
  for (const POINT& p : drawn) DrawSelectionMarker(p, m_nChartWidth / 10, lastMarker);
  if (m_bLegend && legend && *legend) Legend(colour.m_lColor, 0, legend);
}

template <class T>
void CKqLinear<T>::DrawPriceLine(const CTValues<DrawPointInfo>& cells, const int32_t* values, int count, double max,
                                 double min, const ColorProperty& colour, const char* legend) {
  if (!m_pDC || !cells.m_pData || !values || count < 1) return;
  SettingPen pen(colour);
  {
    Selection sel(m_pDC);
    sel.Pen(&pen.pen);
    POINT last{};
    const bool any = PriceLine(
        *this, cells, count, max, min,
        [values](int i, double& v) {
          v = values[i];
          return values[i] != kNoValue;
        },
        [](int, POINT) {}, last);
    if (any && IsAxesStyle(kExtendToRight)) m_pDC->LineTo(m_nChartRight, last.y);
  }
  if (m_bLegend && legend && *legend) Legend(colour.m_lColor, 0, legend);
}

// ---- candles ----------------------------------------------------------------------------

namespace {

// A bar's pixels: wick from yHigh to yLow at x, body from open to close.
struct BarPixels {
  int x = 0, yHigh = 0, yLow = 0;
  CRect body;
  bool operator==(const BarPixels& o) const { return x == o.x && yHigh == o.yHigh && yLow == o.yLow && body == o.body; }
};

template <class T>
bool BarAt(CKqLinear<T>& g, const CTValues<DrawPointInfo>& cells, const CTValues<StockDay>& bars, int i,
           float bodyWidth, BarPixels& out) {
  const StockDay& day = bars.m_pData[bars.m_nFirst + i];
  if (!CellX(cells.m_pData[i], out.x)) return false;
  if (day.m_lClosePrice == kNoValue) return false;
  // An aligned overlay fills the days it did not trade with holes: no bar at all, not a dash
  // at price 0 along the bottom of the pane.
  if (day.m_lDate == kNoValue) return false;
  if (day.m_lClosePrice == 0 && day.m_lMaxPrice == 0 && day.m_lMinPrice == 0) return false;
  const int bottom = g.m_nChartBottom;
  out.yHigh = bottom - g.ValueToVertPos(day.m_lMaxPrice);
  out.yLow = bottom - g.ValueToVertPos(day.m_lMinPrice);
  const int yOpen = bottom - g.ValueToVertPos(day.m_lOpenPrice);
  const int yClose = bottom - g.ValueToVertPos(day.m_lClosePrice);
  // The bar painters outline the body through both edges, so a body of w pixels spans
  // left … left + w - 1; an odd width puts the wick in its middle.
  const int width = KqSaturateInt(bodyWidth);
  const int left = out.x - width / 2;
  out.body = CRect(left, yOpen, left + std::max(width - 1, 0), yClose);
  out.body.NormalizeRect();
  return true;
}

int CellsOfBars(const CTValues<DrawPointInfo>& cells, const CTValues<StockDay>& bars) {
  if (!cells.m_pData || cells.m_nCount <= 0 || !bars.m_pData || bars.m_nCount <= 0 || bars.m_nFirst < 0) return 0;
  return std::min(cells.m_nCount, bars.m_nCount);
}

}  // namespace

template <class T>
void CKqLinear<T>::DrawCandles(const CTValues<DrawPointInfo>& cells, const CTValues<StockDay>& bars, float bodyWidth,
                               CKLineChartParam& param, const KqBarColours& colours) {
  const int n = CellsOfBars(cells, bars);
  if (!m_pDC || n == 0) return;
  const bool overlay = (param.m_nFlags & kOverlay) != 0;
  CDragObjManager* group = overlay ? nullptr : GetDragObjManager(m_pOwner);
  CDispMaxMinValue* highest = overlay ? nullptr : GetMaxMin(1);
  CDispMaxMinValue* lowest = overlay ? nullptr : GetMaxMin(0);
  SettingPen upPen(colours.m_upLine), downPen(colours.m_downLine);
  CBrush upBrush(colours.m_upFill.m_lColor), downBrush(colours.m_downFill.m_lColor);
  const bool selected = IsSelectedStyle(kPriceLineId) != 0;
  int lastMarker = kNoMarkerYet;
  BarPixels previous;
  bool havePrevious = false;
  BarPixels high, low;
  bool haveHigh = false, haveLow = false;
  // A candle or an American bar draws within its body's columns, its signs and event icons
  // within a few dozen pixels of its wick; the other kinds carry a running state from bar
  // to bar and draw every bar.
  const bool stateless = param.m_nChartType == KQ_CHART_KLINE || param.m_nChartType == KQ_CHART_BAR;
  const ClipColumns clip(stateless ? m_pDC : nullptr);
  const int reach = KqSaturateInt(bodyWidth) / 2 + 2 * std::max(PenReach(colours.m_upLine), PenReach(colours.m_downLine)) +
                    24 + ChartIconWidth();
  {
    for (int i = 0; i < n; ++i) {
      BarPixels bar;
      if (!BarAt(*this, cells, bars, i, bodyWidth, bar)) continue;
      const int index = bars.m_nFirst + i;
      StockDay& day = const_cast<StockDay&>(bars.m_pData[index]);
      const int up = IsUp(index);
      if ((!havePrevious || !(bar == previous)) && clip.Miss(bar.x, bar.x, reach)) {
        previous = bar;
        havePrevious = true;
      } else if (!havePrevious || !(bar == previous)) {
        DrawPKByMark(param, day, group, highest, lowest, up, index, bar.x, bar.yHigh, bar.yLow, bar.body,
                     &upPen.pen, &upBrush, &downPen.pen, &downBrush);
        previous = bar;
        havePrevious = true;
      }
      if (highest && !haveHigh && highest->IsFind(index)) {
        high = bar;
        haveHigh = true;
      }
      if (lowest && !haveLow && lowest->IsFind(index)) {
        low = bar;
        haveLow = true;
      }
    }
  }
  if (selected) {
    for (int i = 0; i < n; ++i) {
      BarPixels bar;
      if (!BarAt(*this, cells, bars, i, bodyWidth, bar)) continue;
      const int yClose = m_nChartBottom - ValueToVertPos(bars.m_pData[bars.m_nFirst + i].m_lClosePrice);
      DrawSelectionMarker(POINT{bar.x, yClose}, m_nChartWidth / 10, lastMarker);
    }
  }
  // Each label at its own bar: the highest at the top of its wick, the lowest at the foot.
  if (haveHigh) DrawMaxMin(high.x, high.yHigh, high.yLow, high.body, highest, nullptr);
  if (haveLow) DrawMaxMin(low.x, low.yHigh, low.yLow, low.body, nullptr, lowest);
}

// ---- indicator output line --------------------------------------------------------------

namespace {

// What DrawIndicatorLine and HitIndicatorLine share: the geometry of one value's cell.
struct ValueCell {
  int x = 0;  // centre of the value's rectangle
  int y = 0;  // height of the value
  CRect rect; // the cell (or part) from the value down to 0, not normalised
};

template <class T>
bool CellOf(CKqLinear<T>& g, const CTValues<DrawPointInfo>& cells, const ZetDrawData* values, int i, int width,
            int part, const CDrawParam* param, int zeroY, ValueCell& out) {
  int x;
  if (!CellX(cells.m_pData[i], x)) return false;
  const int left = CellLeft(x, width, part, param);
  out.x = left + width / 2;
  out.y = g.m_nChartBottom - g.ValueToVertPos(values[i].m_dData);
  out.rect = CRect(left, out.y, left + width, zeroY);
  return true;
}

}  // namespace

template <class T>
void CKqLinear<T>::DrawIndicatorLine(DWORD style, const CTValues<DrawPointInfo>& cells, const ZetDrawData* values,
                                     int count, int width, const ColorProperty& line, const KqBarColours& colours,
                                     int part, CDrawParam* param, short lineId) {
  if (style & kLineHidden) return;
  if (!m_pDC || !cells.m_pData || cells.m_nCount <= 0 || !values || count <= 0 || cells.m_nFirst < 0) return;
  const int n = std::min(count, cells.m_nCount);
  SettingPen linePen(line), upPen(colours.m_upLine), downPen(colours.m_downLine);
  CBrush upBrush(colours.m_upFill.m_lColor), downBrush(colours.m_downFill.m_lColor);
  // Sticks and bars stand on 0, or on the chart's edge when 0 is off the chart (a volume
  // range that starts above 0): they never reach into the pane below.
  const int zeroLine = m_nChartBottom - ValueToVertPos(0);
  const int zeroY = std::clamp(zeroLine, (int)m_nChartTop, (int)m_nChartBottom);
  const bool selected = lineId != -1 && IsSelectedStyle(lineId);
  std::vector<POINT> markerAt;
  bool firstPolyline = true;
  const ClipColumns clip(m_pDC);
  const int reach = std::max(width, 0) +
                    2 * std::max({PenReach(line), PenReach(colours.m_upLine), PenReach(colours.m_downLine)}) + 8;
  {
    Selection sel(m_pDC);
    sel.Pen(&linePen.pen);
    // A filled bar from the value to 0; an empty one is an outline, a flat one a line.
    auto bar = [&](CRect r, bool up) {
      sel.Pen(up ? &upPen.pen : &downPen.pen);
      sel.Brush(up ? &upBrush : &downBrush);
      r.NormalizeRect();
      if (r.Height() == 0) {
        m_pDC->MoveTo(r.left, r.top);
        m_pDC->LineTo(r.right, r.top);
      } else if (r.Width() <= 0) {
        m_pDC->MoveTo(r.left, r.top);
        m_pDC->LineTo(r.left, r.bottom);
      } else {
        m_pDC->Rectangle(r);
      }
    };
    auto vertical = [&](int x, int y1, int y2) {
      m_pDC->MoveTo(x, y1);
      m_pDC->LineTo(x, y2);
    };
    auto segment = [&](POINT a, POINT b) {
      m_pDC->MoveTo(a);
      m_pDC->LineTo(b);
    };

    // A value with a drawing record: the record's kind picks the point or the pair of
    // points that the scale's formula painter gets.
    auto drawRecord = [&](int i, POINT point) {
      DrawRecord rec;
      if (!ReadRecord(values[i], rec)) return;
      POINT p1 = point, p2 = point;
      if (rec.kind == 2 || rec.kind == 8) {
        const int other = i + rec.offset;
        int ox;
        if (other < 0 || other >= n || !CellX(cells.m_pData[other], ox)) return;
        p2.x = CellLeft(ox, width, part, param) + width / 2;
        if (rec.kind == 2) p2.y = m_nChartBottom - ValueToVertPos(rec.value);
      } else if (rec.kind == 5) {
        p2.y = m_nChartBottom - ValueToVertPos(rec.value);
      } else if (rec.kind == 4 && firstPolyline) {
        rec.bytes[1] = 1;  // the first point drawn starts the polyline
        firstPolyline = false;
      }
      DWORD unused1 = style;
      int unused2 = i;
      int drawn = count;
      ColorProperty colour = line;
      ZetDrawData value = values[i];
      DrawAdvance(unused1, unused2, colour, p1, p2, value, static_cast<ZetDrawOtherData*>(values[i].m_pData), drawn,
                  width);
    };

    bool havePrevious = false;  // a valid value earlier in this run
    POINT previous{};
    CRect previousRect;
    bool haveRect = false;
    for (int i = 0; i < n; ++i) {
      if (values[i].m_dData == kNoValueD) {
        havePrevious = false;
        continue;
      }
      ValueCell c;
      if (!CellOf(*this, cells, values, i, width, part, param, zeroY, c)) continue;
      const POINT point{c.x, c.y};
      if (haveRect && c.rect == previousRect) continue;
      previousRect = c.rect;
      haveRect = true;
      const double v = values[i].m_dData;
      const int from = havePrevious ? std::min<int>(previous.x, c.rect.left) : c.rect.left;
      const int to = havePrevious ? std::max<int>(previous.x, c.rect.right) : c.rect.right;

      // A drawing record's painter may reach anywhere (texts, icons): it always draws.
      if (!(style & kLineRecords) && clip.Miss(from, to, reach)) {
        // nothing of this value would show
      } else if (style & kLineRecords) {
        drawRecord(i, point);
      } else if ((style & kLineBar) && !(style & kLineSigned)) {
        bar(c.rect, IsUp(cells.m_nFirst + i) != 0);
      } else if ((style & kLineSigned) && (style & kLineBar)) {
        bar(c.rect, v > 0);
      } else if (style & kLineSigned) {
        sel.Pen(v > 0 ? &upPen.pen : &downPen.pen);
        vertical(c.x, c.y, zeroY);
      } else {
        sel.Pen(&linePen.pen);
        if (style & kLineBox) {
          CRect r = c.rect;
          r.NormalizeRect();
          if (r.Height() > 0)
            DrawMarker(r.TopLeft(), r.BottomRight(), line.m_lColor);
          else
            segment(POINT{r.left, r.top}, POINT{r.right, r.top});
        } else if (style & kLineBand) {
          DrawRecord rec;
          const double second = ReadRecord(values[i], rec) ? rec.value : v;
          vertical(c.x, c.y, m_nChartBottom - ValueToVertPos(second));
          if (havePrevious) segment(previous, point);
        } else if (style & kLineStick) {
          vertical(c.x, c.y, zeroY);
        } else if (havePrevious) {
          // The pair styles: the previous value and this one; a point style marks the
          // previous value, so the last value of a run is not marked.
          if (style & kLineCross) {
            DrawMarker(previous.x, previous.y, 1, 4);
          } else if (style & kLineCircle) {
            DrawMarker(previous.x, previous.y, 8, width, "");
          } else if (style & kLineStep) {
            if (previous.y != point.y)
              DrawMarker(previous, point, line.m_lColor);
            else
              segment(POINT{previous.x, previous.y - 1}, POINT{point.x, point.y - 1});
          } else if (!(style & kLineDots)) {
            segment(previous, point);
          } else {
            DrawMarker(previous.x, previous.y, 128, 1);
          }
        }
      }
      previous = point;
      havePrevious = true;
      if (selected) markerAt.push_back(point);
    }
    if ((style & kLineZeroAxis) && zeroLine == zeroY) {
      sel.Pen(&linePen.pen);
      segment(POINT{m_nChartLeft, zeroY}, POINT{m_nChartRight, zeroY});
    }
  }
  int lastMarker = kNoMarkerYet;
  for (const POINT& p : markerAt) DrawSelectionMarker(p, m_nChartWidth / 10, lastMarker);
}

// ---- selection markers and hit tests ----------------------------------------------------

template <class T>
int CKqLinear<T>::DrawSelectionMarker(POINT point, int spacing, int& lastX) {
  if (!RightOf(point.x, lastX, spacing)) return 0;
  DrawMarker(point.x, point.y, 2048, 6);
  lastX = point.x;
  return 1;
}

template <class T>
int CKqLinear<T>::HitCandle(CPoint point, const CTValues<DrawPointInfo>& cells, const CTValues<StockDay>& bars,
                            float bodyWidth, DWORD flags) {
  const int n = CellsOfBars(cells, bars);
  for (int i = 0; i < n; ++i) {
    BarPixels bar;
    if (!BarAt(*this, cells, bars, i, bodyWidth, bar)) continue;
    // The pixels the body covers, its right and bottom edges included.
    CRect body = bar.body;
    body.right += 1;
    body.bottom += 1;
    const long r = CGraphics::IsSelected(kLineBar | (flags & kHitNoMark), point, body, static_cast<short>(i));
    if (r == 1) {
      if (!(flags & kHitNoMark)) SetSelectedStyle(kPriceLineId);
      return i;
    }
    if (r == 2) break;
  }
  return -1;
}

template <class T>
int CKqLinear<T>::HitIndicatorLine(DWORD style, CPoint point, const CTValues<DrawPointInfo>& cells,
                                   const ZetDrawData* values, int count, int width, const StockDay* days, int part,
                                   CDrawParam* param, DWORD flags) {
  if (style & kLineHidden) return -1;
  if (!cells.m_pData || cells.m_nCount <= 0 || !values || count <= 0 || cells.m_nFirst < 0) return -1;
  const int n = std::min(count, cells.m_nCount);
  const int zeroY = std::clamp(m_nChartBottom - ValueToVertPos(0), (int)m_nChartTop, (int)m_nChartBottom);
  const bool area = (style & (kLineStick | kLineSigned | kLineBar | kLineBox)) != 0;
  const DWORD hitStyle = style | (flags & kHitNoMark);
  bool havePrevious = false;
  POINT previous{};
  for (int i = 0; i < n; ++i) {
    if (values[i].m_dData == kNoValueD) {
      havePrevious = false;
      continue;
    }
    ValueCell c;
    if (!CellOf(*this, cells, values, i, width, part, param, zeroY, c)) continue;
    const POINT point0{c.x, c.y};
    CRect r;
    bool test = true;
    if (style & kLineSignal) {
      const StockDay* day = days ? &days[cells.m_nFirst + i] : nullptr;
      test = day && values[i].m_dData != 0;
      if (test)
        r = CRect(c.rect.left, m_nChartBottom - ValueToVertPos(day->m_lMaxPrice), c.rect.right,
                  m_nChartBottom - ValueToVertPos(day->m_lMinPrice));
    } else if (area) {
      r = c.rect;
      r.NormalizeRect();
      r.top = std::max<LONG>(r.top, m_nChartTop);
    } else if (style & kLineBand) {
      DrawRecord rec;
      const double second = ReadRecord(values[i], rec) ? rec.value : values[i].m_dData;
      r = CRect(c.x, c.y, c.x, m_nChartBottom - ValueToVertPos(second));
    } else {
      // A line segment from the previous value; the first value of a run has none.
      test = havePrevious;
      r = CRect(previous.x, previous.y, point0.x, point0.y);
    }
    const bool rising = !area && !(style & kLineSignal) && (r.left - r.right) * (r.top - r.bottom) < 0;
    previous = point0;
    havePrevious = true;
    if (!test) continue;
    CPoint p = point;
    // The selection test follows a rectangle's falling diagonal (top-left to bottom-right);
    // a rising segment is asked with the point mirrored top to bottom inside its rectangle.
    if (rising) p.y = r.top + r.bottom - p.y;
    const long hit = CGraphics::IsSelected(hitStyle, p, r, static_cast<short>(i));
    if (hit == 1) return i;
    if (hit == 2) break;
  }
  return -1;
}

// ---- drawing at value pairs -------------------------------------------------------------

template <class T>
void CKqLinear<T>::MoveTo(T x, T y) {
  if (m_pDC) m_pDC->MoveTo(ValueToPoint(x, y));
}

template <class T>
void CKqLinear<T>::LineTo(T x, T y) {
  if (m_pDC) m_pDC->LineTo(ValueToPoint(x, y));
}

template <class T>
void CKqLinear<T>::Marker(T x, T y, int kind, int size) {
  const POINT p = ValueToPoint(x, y);
  DrawMarker(p.x, p.y, kind, size, "");
}

template class CKqLinear<float>;
