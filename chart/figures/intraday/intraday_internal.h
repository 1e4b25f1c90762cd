// What the intraday figures share: the chart settings' colour entries they paint with, the
// no-value marker, the drawing bracket that ends on every path, and the moveable global
// blocks the figures own.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "FenShiUpdateData.h"
#include "FigureRecords.h"
#include "Graphics.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "PublicData.h"

namespace intraday {

constexpr int32_t kNoValue = 0x7FFFFFFF;

// Colour entries of the chart settings by identifier.
enum : short {
  kBackground = 4,        // "背景"
  kRise = 9,              // "上涨"
  kFall = 10,             // "下跌"
  kBuySellDiff = 16,      // "买卖差值"
  kVolumeText = 25,       // "成交量纵坐标文本"
  kRatioText = 26,        // "量比纵坐标文本"
  kPowerText = 27,        // "买卖力道纵坐标文本"
  kAdlText = 28,          // "ＡＤＬ纵坐标文本"
  kLongShortText = 29,    // "多空纵坐标文本"
  kPriceLine = 30,        // "分时图, 价格线"
  kAverageLine = 32,      // "均线"
  kVolumeFall = 33,       // "成交量跌"
  kVolumeRise = 34,       // "成交量涨"
  kRatioLine = 35,        // "量比指标"
  kAdlLine = 36,          // "ＡＤＬ指标线"
  kLongShortLine = 37,    // "多空指标线"
  kPowerBuy = 38,         // "买卖力道之买量"
  kPowerSell = 39,        // "买卖力道之卖量"
};

// The settings' entry, or a white solid pen record when the settings lack it.
inline const ColorProperty& Colour(short id) {
  static const ColorProperty fallback(RGB(255, 255, 255), PS_SOLID, 1);
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data != nullptr ? data->GetColorEntry(id) : nullptr;
  return c != nullptr ? *c : fallback;
}

// The frame of an intraday pane in the settings' intraday entries: black background, the
// grid lines "分时图，网格竖线" and "分时图，网格横线", border and tick lines.
inline void FrameColours(CGraphics* g) {
  CPublicData* data = GetZetPublicData();
  if (g == nullptr || data == nullptr) return;
  g->SetBackColor(data->GetColorEntry(4));
  g->SetGridColor(data->GetColorEntry(20), data->GetColorEntry(19));
  g->SetBorderColor(data->GetColorEntry(21));
  g->SetTickLineColor(data->GetColorEntry(22));
  g->SetTickTXTColor(data->GetColorEntry(24));
}

// The scale of a line pane (ratio, open interest, ADL, long/short, buy/sell power): the
// intraday frame, a title row of titleHeight above the chart, ticks in the pane's colour and
// a label on every line.
inline void LinePaneScale(CGraphics* g, DWORD axesStyle, int titleHeight, short tickColour) {
  if (g == nullptr) return;
  FrameColours(g);
  g->AddAxesStyle(axesStyle | KQ_AXES_MARGIN_TOP);
  CRect m = g->GetMargin();
  m.top = titleHeight;
  g->SetMargin(m);
  g->SetTickTXTColor(GetZetPublicData()->GetColorEntry(tickColour));
  g->m_nYLabelStep = 1;
}

// The range a line pane starts from and returns to without points: inverted, so the first
// value seen sets both ends.
inline void EmptyRange(double& maximum, double& minimum, double& unit) {
  maximum = -2147483648.0;
  minimum = 2147483647.0;
  unit = 0;
}

// The range a line pane draws on: its extremes once it has points that make one, else 0..0.
inline void ShownRange(int count, double maximum, double minimum, double& shownMax, double& shownMin) {
  const bool ranged = count > 0 && minimum <= maximum;
  shownMax = ranged ? maximum : 0;
  shownMin = ranged ? minimum : 0;
}

// The points a pane draws from its first visible one: no more than the axis, the cells or
// the series hold.
inline int VisiblePoints(int first, int horiPoints, int cells, int count) {
  return std::max(0, std::min({horiPoints - first, cells, count - first}));
}

// The first point an update changed: the start the page gives, but never past the points
// the figure had, so minutes the page filled in between are taken (and drawn) too.
inline int ChangedFrom(int start, int count, int previousCount) {
  int from = start < 0 ? 0 : (start > count ? count : start);
  if (previousCount < from) from = previousCount < 0 ? 0 : previousCount;
  return from;
}

// Takes the point count of a non-empty update, with the cursor on the latest point, and
// answers the first point it changed.
inline int TakeCount(const FenShiUpdateData& data, int32_t& count, int& cursor) {
  const int previousCount = count;
  count = data.m_nCount;
  cursor = count - 1;
  return ChangedFrom(data.m_nStart, count, previousCount);
}

// What a push repaints while the range holds: the chart and the title row above it, whose
// value follows the latest minute. Left as it was without a scale.
inline void ChartAndTitleRow(const CGraphics* g, const CRect& figure, CRect& invalid) {
  if (g == nullptr) return;
  invalid = g->GetChartRect();
  invalid.top = figure.top;
}

// The line of a pane's values over its visible points, first on; nothing without points,
// values or cells.
inline void DrawVisibleLine(CKqLinear<float>* scale, DrawPointInfo* cells, int first, int points,
                            const int32_t* values, double maximum, double minimum, const ColorProperty& colour) {
  if (points <= 0 || values == nullptr || cells == nullptr) return;
  scale->DrawPriceLine(CTValues<DrawPointInfo>{cells, first, points}, values + first, points, maximum, minimum,
                       colour);
}

// The first cell a series needs drawing from: a push repaints only the chart right of the
// previous last point, so the cells left of the DC's clip are skipped, all but the last of
// them, from which the line runs on into the clip. 0 when the clip starts at the chart.
inline int FirstCellInClip(CDC* dc, const DrawPointInfo* cells, int count) {
  if (dc == nullptr || cells == nullptr || count <= 1) return 0;
  RECT box{};
  if (dc->GetClipBox(&box) <= NULLREGION) return 0;
  int first = 0;
  while (first + 1 < count && cells[first + 1].m_fX < box.left - 1) ++first;
  return first;
}

// BeginDraw ... EndDraw of a scale, ended however the drawing leaves.
class DrawBracket {
 public:
  DrawBracket(CGraphics* g, CKqBaseDC* dc) : m_g(g), m_dc(dc) { m_g->BeginDraw(m_dc); }
  ~DrawBracket() { m_g->EndDraw(m_dc); }
  DrawBracket(const DrawBracket&) = delete;
  DrawBracket& operator=(const DrawBracket&) = delete;

 private:
  CGraphics* m_g;
  CKqBaseDC* m_dc;
};

// The title row of a pane about to be written: bracketed unless a whole drawing already is,
// and cleared when it shows another point than the one painted. Ends with the result.
inline std::unique_ptr<DrawBracket> BeginTitleRow(CGraphics* g, CKqBaseDC* dc, bool otherPoint) {
  std::unique_ptr<DrawBracket> bracket;
  if (g->GetBaseDC() == nullptr) bracket = std::make_unique<DrawBracket>(g, dc);
  if (otherPoint) {
    CRect area = g->GetExplainTextRect();
    area.DeflateRect(1, 1);
    dc->FillSolidRect(&area, Colour(kBackground).m_lColor);
  }
  return bracket;
}

// A zero-filled moveable block of n int32, locked; the old block (if any) is freed first.
inline void AllocInts(HGLOBAL& handle, int32_t*& values, int n) {
  if (handle != nullptr) {
    ::GlobalUnlock(handle);
    ::GlobalFree(handle);
  }
  handle = nullptr;
  values = nullptr;
  if (n <= 0) return;
  handle = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(n) * sizeof(int32_t));
  if (handle != nullptr) values = static_cast<int32_t*>(::GlobalLock(handle));
}

inline void FreeBlock(HGLOBAL& handle) {
  if (handle == nullptr) return;
  ::GlobalUnlock(handle);
  ::GlobalFree(handle);
  handle = nullptr;
}

// Largest and smallest of values from..to-1, skipping the marker; the extremes come in as
// the starts. 1 when any value was seen.
inline int Extremes(const int32_t* values, int from, int to, long& maximum, long& minimum) {
  int seen = 0;
  if (values == nullptr) return 0;
  for (int i = from; i < to; ++i) {
    const int32_t v = values[i];
    if (v == kNoValue) continue;
    if (v > maximum) maximum = v;
    if (v < minimum) minimum = v;
    seen = 1;
  }
  return seen;
}

// The unit rule of the line panes (ratio, open interest, ADL, long/short, buy/sell power):
// whole units a cell, and a maximum that is the minimum plus the whole span.
inline void WholeUnits(double& maximum, double minimum, int cells, double& unit) {
  if (cells <= 0) return;
  const double span = static_cast<double>(static_cast<long long>(maximum - minimum));
  unit = static_cast<double>(static_cast<long long>(span / cells));
  maximum = minimum + span;
}

// Widens the range by the values from..count-1 of each series and, when either end moved,
// takes the whole-unit rule again. True when it moved.
inline bool WidenRange(std::initializer_list<const int32_t*> series, int from, int count, double& maximum,
                       double& minimum, int cells, double& unit) {
  const long oldMax = KqSaturateInt(maximum);
  const long oldMin = KqSaturateInt(minimum);
  long widest = oldMax, lowest = oldMin;
  for (const int32_t* values : series) Extremes(values, from, count, widest, lowest);
  if (widest == oldMax && lowest == oldMin) return false;
  maximum = widest;
  minimum = lowest;
  WholeUnits(maximum, minimum, cells, unit);
  return true;
}

}  // namespace intraday
