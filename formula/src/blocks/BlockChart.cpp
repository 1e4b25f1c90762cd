/*
 * Sorts one result column's values into buckets and paints the counts as horizontal bars, a
 * block's in red over its group's in green. ComputeBlockChart takes the range from the whole group
 * and puts both group and block through the same Bucket, so the two sets of bars share one
 * vertical axis. Each set has its own horizontal scale, from its own padded peak. BlockChartFrame
 * turns a rectangle into the plot area and the pixel scales that both paint functions use.
 * PaintBlockChart draws from the background up and ends with PaintBlockMarker, which paints only
 * in strips outside the plot.
 */
#include "blocks/BlockChart.h"

#include <BlockRecords.h>
#include <MarketRecords.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "blocks/BlockIndex.h"

namespace formulary::blocks {

int BlockChartData::Bucket(double v) const {
  // NaN fails every comparison below, so without this test it would reach the conversion to int.
  if (std::isnan(v)) return -1;
  const double step = (maximum - minimum) / kBuckets;
  // With no width only a value equal to the minimum has a bucket.
  if (step <= 0) return v == minimum ? 0 : -1;
  if (v < minimum || v >= maximum) return -1;
  const int k = static_cast<int>(std::floor((v - minimum) / step));
  // Rounding in the division could give 100 for a value just under the maximum, so the index is
  // checked once more.
  return k >= 0 && k < kBuckets ? k : -1;
}

// Table column 2 is result value 0, column 3 value 1; lower columns also read value 0. A block
// number out of range or a null block leaves the block's counts and items empty, while the group's
// counts are still filled.
BlockChartData ComputeBlockChart(const BlockTypeInfo& group, const TabStockSortData& index, int block, int column) {
  BlockChartData d;
  const size_t j = column >= 2 ? static_cast<size_t>(column - 2) : 0;
  // The range runs over the values themselves and widens by a hundredth of its span, so the
  // largest value falls in the last bucket whatever its sign.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (INT_PTR p = 0; p < group.m_ayStock.GetSize(); ++p) {
    double v = 0;
    if (!StockResult(group, static_cast<int>(p), j, v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // No stock had results, so both ends are still infinite and the range becomes 0 to 0.
  if (lo > hi) lo = hi = 0;
  d.minimum = lo;
  // For values from 0 to 50 the maximum becomes 50.5 and a bucket 0.505 wide, so 50 lands at
  // 99.01, in bucket 99. Unwidened, it would equal the excluded upper end and be dropped.
  d.maximum = hi + (hi - lo) / 100;
  for (INT_PTR p = 0; p < group.m_ayStock.GetSize(); ++p) {
    double v = 0;
    if (!StockResult(group, static_cast<int>(p), j, v)) continue;
    const int k = d.Bucket(v);
    if (k >= 0) ++d.groupCounts[static_cast<size_t>(k)];
  }
  if (block >= 0 && block < group.m_ayBlock.GetSize() && group.m_ayBlock[block]) {
    const BlockInfo& b = *group.m_ayBlock[block];
    for (INT_PTR m = 0; m < b.m_ayStock.GetSize(); ++m) {
      const StockUserInfo* s = b.m_ayStock[m];
      const int p = index.Find(s);
      // A member that is not in the group's stock list has no position to show and is left out of
      // the items and the counts.
      if (p < 0) continue;
      double v = 0;
      StockResult(group, p, j, v);
      BlockChartItem item{CString(), p, v};
      item.text.Format("%s (%.3f)", s->GetName().GetString(), v);
      d.items.push_back(item);
      const int k = d.Bucket(v);
      if (k >= 0) ++d.blockCounts[static_cast<size_t>(k)];
    }
  }
  d.blockMax = *std::max_element(d.blockCounts.begin(), d.blockCounts.end());
  d.groupMax = *std::max_element(d.groupCounts.begin(), d.groupCounts.end());
  // The extra tenth plus one keeps the longest bar short of full length and the peak above zero
  // for LineLength: 25 becomes 28, and 0 becomes 1.
  d.blockMax += d.blockMax / 10 + 1;
  d.groupMax += d.groupMax / 10 + 1;
  return d;
}

BlockChartFrame::BlockChartFrame(const CRect& r) : chart(r) {
  // The margins hold the value labels at the left, the scale numbers above and below, and the
  // marker's bar at the right.
  plot = CRect(r.left + 35, r.top + 20, r.right - 5, r.bottom - 20);
  // Pixels per bucket: a chart 240 high leaves 200 for 100 buckets, so 2 each. xScale is likewise
  // the pixels per percent of a bar's full length.
  yScale = (r.Height() - 40) / 100.0;
  xScale = (r.Width() - 35) / 100.0;
}

namespace {

// The middle label is half of an integer peak, so one decimal is enough: 27 gives "13.5". For 20
// the text "10.0" loses its zeros only as far as the point, then the point, and stays "10".
CString ScaleText(double v, bool middle) {
  CString t;
  if (!middle) {
    t.Format("%.0f", v);
    return t;
  }
  t.Format("%.1f", v);
  t.TrimRight('0');
  t.TrimRight('.');
  return t;
}

// Divisions by 10 until the integer part's absolute value is at most 99.
int Exponent(double v) {
  int e = 0;
  // The limit on e ends the loop for an infinite value, which division never makes smaller.
  while (std::fabs(std::trunc(v)) > 99 && e < 400) {
    v /= 10;
    ++e;
  }
  return e;
}

// Names the power of ten the axis labels were divided by, in the largest unit that fits: 1000
// gives "X1千" and 100000 gives "X10万".
CString Multiplier(double d) {
  CString t;
  if (d >= 100000000) t.Format("X%d亿", (int)(d / 100000000));
  else if (d >= 1000000) t.Format("X%d百万", (int)(d / 1000000));
  else if (d >= 10000) t.Format("X%d万", (int)(d / 10000));
  else if (d >= 1000) t.Format("X%d千", (int)(d / 1000));
  else if (d >= 100) t.Format("X%d百", (int)(d / 100));
  else t.Format("X%d", (int)d);
  return t;
}

// The count as a percentage of the padded peak, times the pixels per percent: 10 of 40 at 3 pixels
// is 75.
int LineLength(int count, int maximum, double xScale) {
  return maximum > 0 ? static_cast<int>(count * (100.0 / maximum) * xScale) : 0;
}

}  // namespace

// Each strip is filled whole before its notch is drawn, which wipes the previous notch, so the
// marker can be moved without repainting the chart.
void PaintBlockMarker(CDC& dc, const BlockChartFrame& f, const BlockChartData& d, int marker) {
  CBrush red(RGB(255, 0, 0));
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  CBrush* oldBrush = dc.SelectObject(&red);
  CPen* oldPen = dc.SelectObject(&white);
  const CRect& R = f.chart;
  const CRect& P = f.plot;
  // The clamp keeps the count lookups inside the 100 buckets.
  const size_t m = static_cast<size_t>(std::clamp(marker, 0, BlockChartData::kBuckets - 1));
  // The bar at the right edge with the bucket's notch.
  dc.Rectangle(R.right - 5, R.top + 18, R.right, R.bottom - 20);
  const int y = R.bottom - 20 - static_cast<int>(marker * f.yScale);
  dc.FillSolidRect(R.right - 5, y - 4, 5, 4, RGB(255, 255, 255));
  // Above the plot the block's count, below it the group's.
  dc.Rectangle(P.left, R.top + 15, R.right, R.top + 20);
  const int xb = P.left + LineLength(d.blockCounts[m], d.blockMax, f.xScale);
  dc.FillSolidRect(xb, R.top + 15, 4, 5, RGB(255, 255, 255));
  dc.Rectangle(P.left, R.bottom - 20, R.right, R.bottom - 15);
  const int xg = P.left + LineLength(d.groupCounts[m], d.groupMax, f.xScale);
  dc.FillSolidRect(xg, R.bottom - 20, 4, 5, RGB(255, 255, 255));
  // The brush and pen are destroyed on return and must not still be selected into the device
  // context then.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void PaintBlockChart(CDC& dc, const BlockChartFrame& f, const BlockChartData& d, int marker, COLORREF background) {
  const CRect& R = f.chart;
  const CRect& P = f.plot;
  // The grid steps in pixels: q is a quarter of the bars' full length, t a tenth of the plot's
  // height.
  const int q = static_cast<int>(f.xScale * 100 * 0.25);
  const int t = static_cast<int>(f.yScale * 100 / 10);
  const UINT oldAlign = dc.GetTextAlign();
  dc.SetBkColor(background);
  dc.SetTextColor(RGB(0, 0, 0));
  {
    CBrush white(RGB(255, 255, 255));
    CPen border(PS_SOLID, 1, RGB(255, 255, 255));
    CBrush* ob = dc.SelectObject(&white);
    CPen* op = dc.SelectObject(&border);
    dc.Rectangle(&P);
    dc.SelectObject(ob);
    dc.SelectObject(op);
    // The focus rectangle is drawn by XOR, so it has to follow the white fill, and drawing it a
    // second time would erase it.
    dc.DrawFocusRect(&P);
  }
  CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&dotted);
  for (int j = 1; j <= 3; ++j) {
    dc.MoveTo(P.left + j * q, P.bottom);
    dc.LineTo(P.left + j * q, P.top);
  }
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  for (int j : {0, 2, 4}) {
    const int x = P.left + j * q;
    dc.SetTextColor(RGB(255, 0, 0));
    const CString block = ScaleText(j * d.blockMax * 0.25, j == 2);
    dc.TextOut(x, P.top - 20, block);
    dc.SetTextColor(RGB(0, 128, 0));
    const CString all = ScaleText(j * d.groupMax * 0.25, j == 2);
    dc.TextOut(x, P.bottom + 2, all);
  }
  dc.SetTextColor(RGB(0, 0, 0));
  for (int j = 1; j <= 9; ++j) {
    dc.MoveTo(P.left, P.top + j * t);
    dc.LineTo(P.right, P.top + j * t);
  }
  // One exponent serves both ends, so all eleven labels share a divisor: for -50 to 12345 the
  // larger is 3, the top label reads 12.3 and the multiplier "X1千".
  const int e = std::max(Exponent(d.maximum), Exponent(d.minimum));
  const double div = std::pow(10.0, e);
  dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
  for (int j = 0; j <= 10; ++j) {
    CString label;
    label.Format("%.1f", (d.minimum + j * (d.maximum - d.minimum) / 10) / div);
    dc.TextOut(P.left - 2, P.bottom - j * t, label);
  }
  dc.TextOut(P.left - 2, R.bottom, Multiplier(div));
  CPen green(PS_SOLID, 2, RGB(0, 160, 0));
  dc.SelectObject(&green);
  for (int k = 0; k < BlockChartData::kBuckets; ++k) {
    const int n = d.groupCounts[static_cast<size_t>(k)];
    if (!n) continue;
    const int y = static_cast<int>(P.bottom - k * f.yScale);
    dc.MoveTo(P.left, y);
    dc.LineTo(P.left + LineLength(n, d.groupMax, f.xScale), y);
  }
  // The thin red lines come after the green ones, which are twice as wide, so the group's bar
  // still shows around the block's.
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  dc.SelectObject(&red);
  for (int k = 0; k < BlockChartData::kBuckets; ++k) {
    const int n = d.blockCounts[static_cast<size_t>(k)];
    if (!n) continue;
    const int y = static_cast<int>(P.bottom - k * f.yScale);
    dc.MoveTo(P.left, y);
    dc.LineTo(P.left + LineLength(n, d.blockMax, f.xScale), y);
  }
  PaintBlockMarker(dc, f, d, marker);
  dc.SetTextAlign(oldAlign);
  dc.SelectObject(oldPen);
}

}  // namespace formulary::blocks
