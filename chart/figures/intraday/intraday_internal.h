// What the intraday figures share: the chart settings' colour entries they paint with, the
// no-value marker, the drawing bracket that ends on every path, and the moveable global
// blocks the figures own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "FigureRecords.h"
#include "Graphics.h"
#include "KqBaseDC.h"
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

// The first point an update changed: the start the page gives, but never past the points
// the figure had, so minutes the page filled in between are taken (and drawn) too.
inline int ChangedFrom(int start, int count, int previousCount) {
  int from = start < 0 ? 0 : (start > count ? count : start);
  if (previousCount < from) from = previousCount < 0 ? 0 : previousCount;
  return from;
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

}  // namespace intraday
