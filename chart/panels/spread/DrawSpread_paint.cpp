// The distribution's scale and picture: the grid, the price labels on the left, the
// volume labels below, the bars of every bin, the cursor line and the header.
#include <algorithm>
#include <climits>
#include <cmath>

#include "DrawSpread.h"
#include "GridLine.h"
#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"

namespace {

// Paints a volume-by-price distribution and works out the scale it stands on. Draw runs the whole
// path: it enforces a minimum size, picks even row and column counts, derives the price step and
// the price of every grid line, and then calls the drawing methods in a fixed order. ValueToDoc
// turns a price and volume into a point using the line prices and positions, so it gives useful
// results after the scale is set. DrawFenJiaVol leaves each bin's y behind in m_ayBinY, and
// DrawCursorLine reads it, so the bars must come before the cursor line.
constexpr int kRowHeight = 18;
constexpr int kColWidth = 36;
constexpr int kMinChartHeight = 54;
constexpr int kMinChartWidth = 72;
constexpr int kOverhang = 9;

// Reads through the table's pointer without a test, so id must name an existing entry.
COLORREF Colour(short id) { return *GetTableColour(id); }

// Rounded and held to the 32-bit range: a scale about an absurd price lands on its edge.
int32_t Rounded(double value) {
  // NaN is unequal to itself and would pass both range tests below, so it is caught first. The
  // range tests must precede lround, whose result is unspecified when the value does not fit.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return (int32_t)std::lround(value);
}

// Falls back to the default font both when there are no settings and when they hold no entry for
// id.
CFont* FontOf(short id) {
  CPublicData* settings = GetZetPublicData();
  FontProperty* f = settings != nullptr ? settings->GetFontEntry(id) : nullptr;
  return f != nullptr ? f->GetFont() : CPublicData::GetDefaultFont();
}

// The nearest of count values that enclose value in pairs (ties to the earlier); -1 when
// no pair encloses it.
int NearestIndex(const int32_t* values, int count, double value, bool ascending) {
  // A single value has no pair to enclose anything, so it is taken as it is; with a count of 0 the
  // loop does not run and the result is -1.
  if (count == 1) return 0;
  for (int i = 0; i + 1 < count; ++i) {
    // Widened to double so that the differences below cannot overflow 32 bits.
    const double a = values[i], b = values[i + 1];
    const bool inside = ascending ? (value >= a && value <= b) : (value <= a && value >= b);
    if (inside) return std::fabs(value - a) <= std::fabs(b - value) ? i : i + 1;
  }
  return -1;
}

}  // namespace

// Brings counts, cell sizes and line positions into step after a change of either. A fixed count
// rules and the cell size follows from it; otherwise the size rules and the count follows. The
// position arrays hold one entry more than there are cells, or none when the count is not
// positive.
void CDrawSpread::RecalAxisScalePos() {
  const int width = m_rcChart.Width(), height = m_rcChart.Height();
  if (m_bColsFixed) {
    if (m_nCols > 0) m_nColWidth = width / m_nCols;
  } else if (m_nColWidth > 0) {
    m_nCols = width / m_nColWidth;
  }
  if (m_bRowsFixed) {
    if (m_nRows > 0) m_nRowHeight = height / m_nRows;
  } else if (m_nRowHeight > 0) {
    m_nRows = height / m_nRowHeight;
  }
  // Each line is placed from its own fraction of the width instead of by adding up the truncated
  // cell size, so the last one meets the right edge: 3 columns over 100 pixels give 0, 33, 67 and
  // 100, though m_nColWidth is 33.
  m_ayColX.assign(m_nCols > 0 ? (size_t)m_nCols + 1 : 0, 0);
  for (int i = 0; m_nCols > 0 && i <= m_nCols; ++i)
    m_ayColX[(size_t)i] = m_rcChart.left + (int)std::lround((double)i * width / m_nCols);
  // Row lines run from the bottom up, so index 0 is the lowest line and belongs to the lowest
  // price in m_ayRowPrice. That array only gets its length here; Draw fills in the prices.
  m_ayRowY.assign(m_nRows > 0 ? (size_t)m_nRows + 1 : 0, 0);
  m_ayRowPrice.resize(m_ayRowY.size());
  for (int i = 0; m_nRows > 0 && i <= m_nRows; ++i)
    m_ayRowY[(size_t)i] = m_rcChart.bottom - (int)std::lround((double)i * height / m_nRows);
}

// Clearing the fixed flag lets the recalculation derive the row count from this height.
void CDrawSpread::SetVertCellHeight(int height) {
  m_nRowHeight = height;
  m_bRowsFixed = false;
  RecalAxisScalePos();
}

void CDrawSpread::SetHoriCellWidth(int width) {
  m_nColWidth = width;
  m_bColsFixed = false;
  RecalAxisScalePos();
}

// With fixed 0 the count is derived anew from the truncated height: 30 rows in 100 pixels become 3
// pixels each, and then 33 rows.
void CDrawSpread::SetVertCellNum(int n, int fixed) {
  m_nRows = n;
  m_bRowsFixed = fixed != 0;
  if (n > 0) m_nRowHeight = m_rcChart.Height() / n;
  RecalAxisScalePos();
}

void CDrawSpread::SetHoriCellNum(int n, int fixed) {
  m_nCols = n;
  m_bColsFixed = fixed != 0;
  if (n > 0) m_nColWidth = m_rcChart.Width() / n;
  RecalAxisScalePos();
}

// Expects counts just derived from the nominal cell size. A chart 200 pixels high has 11 rows of
// 18; that is odd, so it becomes 12 fixed rows of 16.
void CDrawSpread::ChangeScale() {
  // Even counts put the previous close and the zero volume on grid lines.
  if (m_nRows % 2 != 0) SetVertCellNum(m_nRows + 1, 1);
  else SetVertCellHeight(kRowHeight);
  if (m_nCols % 2 != 0) SetHoriCellNum(m_nCols + 1, 1);
  else SetHoriCellWidth(kColWidth);
}

// Bars are about 1/140 of the chart height, raised to the next listed step: 560 pixels give 4,
// which becomes 5. A width above 7 stays as computed.
void CDrawSpread::SetVolLineWidth() {
  int w = std::max(1, m_rcChart.Height() / 140);
  for (int step : {1, 2, 3, 5, 7})
    if (step >= w) {
      w = step;
      break;
    }
  m_nBarWidth = w;
}

// Grows a chart that is too small to the right and downwards, keeping its top left corner, and
// rebuilds the outer rectangle from the chart plus its margins so that the two stay consistent.
void CDrawSpread::ResetMinRect() {
  if (m_rcChart.Height() < kMinChartHeight) {
    m_rcChart.bottom = m_rcChart.top + kMinChartHeight;
    m_rect.top = m_rcChart.top - m_rcMargin.top;
    m_rect.bottom = m_rcChart.top + kMinChartHeight + m_rcMargin.bottom;
  }
  if (m_rcChart.Width() <= kMinChartWidth - 1) {
    m_rcChart.right = m_rcChart.left + kMinChartWidth;
    m_rect.left = m_rcChart.left - m_rcMargin.left;
    m_rect.right = m_rcChart.left + kMinChartWidth + m_rcMargin.right;
  }
}

// The zero-volume line. Before the column lines exist, the plain middle of the chart stands in for
// it.
int CDrawSpread::CentreX() const {
  if (m_ayColX.empty()) return m_rcChart.CenterPoint().x;
  return m_ayColX[(size_t)((m_nCols + 1) / 2)];
}

// Linear between the two end prices: on a chart 200 high from 9400 to 10600, a point 50 pixels
// above the bottom gives 9700. The cast keeps the price difference from overflowing 32 bits.
double CDrawSpread::DocToValue(int y) const {
  const int h = m_rcChart.bottom - m_rcChart.top;
  if (h == 0) return m_lBottomPrice;
  return m_lBottomPrice + (double)(m_rcChart.bottom - y) / h * ((double)m_lTopPrice - m_lBottomPrice);
}

// Maps a bin to the outer end of its bar; y depends on the price alone. The result (-1, -1) means
// that the price cannot be placed, and DrawFenJiaVol tests y for it.
CPoint CDrawSpread::ValueToDoc(int32_t price, int64_t volume, int side) const {
  const CPoint none(-1, -1);
  if (m_lTopPrice == m_lBottomPrice || m_ayRowPrice.size() < 2 || m_dPriceStep <= 0) return none;
  if (price < m_ayRowPrice.front() || price > m_ayRowPrice.back()) return none;
  const int b = NearestIndex(m_ayRowPrice.data(), (int)m_ayRowPrice.size(), price, true);
  if (b < 0) return none;
  const double d = (double)m_ayRowPrice[(size_t)b] - price;
  int y = 0;
  // The lowest line has no cell beneath it to scale by, so a price just above it is put in the
  // middle of the first cell.
  if (b == 0) {
    y = d == 0 ? m_ayRowY[0] : (m_ayRowY[0] + m_ayRowY[1]) / 2;
  } else {
    const int below = m_ayRowY[(size_t)b - 1] - m_ayRowY[(size_t)b];
    y = (int)std::clamp<int64_t>((int64_t)m_ayRowY[(size_t)b] + Rounded(below * d / m_dPriceStep), INT32_MIN / 2,
                                 INT32_MAX / 2);
  }
  if (y < m_rcChart.top) y = m_rcChart.top + m_nLineWidth;
  if (y > m_rcChart.bottom) y = m_rcChart.bottom - m_nLineWidth;
  // The largest volume fills half the width: on 360 pixels with a maximum of 1000, a volume of 500
  // is 90 pixels long.
  const int64_t m = m_lMaxVolume > 0 ? (int64_t)m_rcChart.Width() * volume / (2 * m_lMaxVolume) : 0;
  const int centre = CentreX();
  // Asks extend left and bids right, both starting 2 pixels off the centre line.
  const int x = side == kAskSide ? centre - (int)m - 2 : centre + (int)m + 2;
  return CPoint(x, y);
}

void CDrawSpread::Draw(CKqBaseDC* dc, CRect& clip) {
  if (dc == nullptr) return;
  dc->SetBkMode(TRANSPARENT);
  const DWORD form = m_dwStyle & 0xF000;
  // This form clears its background before the test for bins, so a panel without data is still
  // wiped.
  if (form == kShortHeader) {
    ResetMinRect();
    if (m_pParentView != nullptr) m_pParentView->DrawBack(dc, m_rect);
    else dc->FillSolidRect(m_rect, Colour(4));
  }
  if (m_bins.empty()) {
    AddStyle(kNoBins);
    return;
  }
  RemoveStyle(kNoBins);
  CRect meet;
  if (!meet.IntersectRect(&clip, &m_rect)) return;
  if (form == kLongHeader) {
    ResetMinRect();
    dc->FillSolidRect(m_rect, Colour(4));
    CPen frame(PS_SOLID, 2, Colour(21));
    CPen* old = dc->SelectObject(&frame);
    // The null brush keeps Rectangle from painting over the fill just made.
    CBrush* oldBrush = (CBrush*)dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(m_rect);
    // Pens and brushes must be out of the context before the local objects are destroyed at the
    // end of the block.
    dc->SelectObject(oldBrush);
    dc->SelectObject(old);
  }
  // Restores the nominal cell sizes and clears the fixed flags left by the previous paint, so that
  // ChangeScale judges the parity of fresh counts.
  SetVertCellHeight(kRowHeight);
  SetHoriCellWidth(kColWidth);
  if (m_nRows <= 0 || m_nCols <= 0) return;
  ChangeScale();
  SetInvalidRect(m_rect);

  // The rows span the largest difference on both sides of the centre: 600 over 12 rows is 100 a
  // row. The least step below keeps a small or zero difference from collapsing the scale.
  m_dPriceStep = 2.0 * m_lMaxDiff / m_nRows;
  const double least = (double)m_lPriceUnit / std::pow(10.0, m_nDecimals);
  if (least > m_dPriceStep) m_dPriceStep = least;
  // The row count is even here, so halving it loses nothing and the centre price falls on line
  // m_nRows / 2.
  m_lTopPrice = Rounded(m_lCentre + m_nRows / 2 * m_dPriceStep);
  m_lBottomPrice = Rounded(m_lCentre - m_nRows / 2 * m_dPriceStep);
  // Each price is rounded from the unrounded step, so rounding errors do not add up from line to
  // line.
  for (int i = 0; i <= m_nRows; ++i)
    m_ayRowPrice[(size_t)i] = Rounded(m_lCentre - m_nRows * m_dPriceStep / 2 + i * m_dPriceStep);
  SetVolLineWidth();
  // The full width stands for twice the maximum, one maximum on each side of zero.
  m_dVolPerCol = 2.0 * (double)m_lMaxVolume / m_nCols;

  DrawAxis(dc, clip);
  DrawFenJiaVol(dc);
  DrawCursorLine(dc);
  DrawBiaoZuText(dc);
}

void CDrawSpread::DrawAxis(CKqBaseDC* dc, const CRect& clip) {
  DrawAxisFrame(dc);
  DrawVertScale(dc, clip);
  DrawHoriScale(dc);
}

void CDrawSpread::DrawAxisFrame(CKqBaseDC* dc) {
  const COLORREF grid = Colour(17);
  CPen solid(PS_SOLID, m_nLineWidth, grid);
  CPen dotted(PS_DOT, 1, grid);
  CPen* old = dc->SelectObject(&solid);
  const int top = m_rcChart.top - kOverhang, bottom = m_rcChart.bottom + kOverhang;
  for (int y : m_ayRowY) {
    dc->MoveTo(m_rcChart.left, y);
    dc->LineTo(m_rcChart.right, y);
  }
  for (int y : {top, bottom}) {
    dc->MoveTo(m_rcChart.left, y);
    dc->LineTo(m_rcChart.right, y);
  }
  const int centre = (m_nCols + 1) / 2;
  for (int i = 0; i <= m_nCols; ++i) {
    // Even lines, which DrawHoriScale labels, and the centre are solid; the others are dotted.
    dc->SelectObject(i % 2 == 0 || i == centre ? &solid : &dotted);
    dc->MoveTo(m_ayColX[(size_t)i], top);
    dc->LineTo(m_ayColX[(size_t)i], bottom);
  }
  dc->SelectObject(&solid);
  // Two more lines beside the centre one thicken the zero axis.
  for (int x : {m_ayColX[(size_t)centre] - m_nLineWidth, m_ayColX[(size_t)centre] + m_nLineWidth}) {
    dc->MoveTo(x, top);
    dc->LineTo(x, bottom);
  }
  dc->SelectObject(old);
}

void CDrawSpread::DrawVertScale(CKqBaseDC* dc, const CRect& clip) {
  const CRect band(m_rect.left, m_rcChart.top - kOverhang, m_rcChart.left, m_rcChart.bottom + kOverhang);
  CRect meet;
  // Labels are left out when the repaint does not touch their strip or there is no positive centre
  // price.
  if (!meet.IntersectRect(&band, &clip) || m_lCentre <= 0) return;
  CFont* font = FontOf(2010);
  CFont* old = dc->SelectObject(font);
  const int h = dc->GetTextExtent("8").cy;
  const int middle = (m_nRows + 1) / 2;
  const UINT align = dc->SetTextAlign(TA_RIGHT | TA_TOP);
  for (int i = 0; i <= m_nRows; ++i) {
    const int32_t price = m_ayRowPrice[(size_t)i];
    // Integer division drops the fraction, so with a unit of 100 a price of -50 still gets its
    // label and -100 does not.
    if (m_lPriceUnit > 0 && price / m_lPriceUnit < 0) continue;
    dc->SetTextColor(Colour(i < middle ? 10 : i == middle ? 11 : 9));
    // Right-aligned 3 pixels left of the chart, centred on its grid line.
    const CString text = FormatPrice(price);
    dc->TextOut(m_rcChart.left - 3, m_ayRowY[(size_t)i] - h / 2, text, text.GetLength());
  }
  dc->SetTextAlign(align);
  dc->SelectObject(old);
}

void CDrawSpread::DrawHoriScale(CKqBaseDC* dc) {
  CFont* old = dc->SelectObject(FontOf(2010));
  const int h = dc->GetTextExtent("8").cy;
  const int centre = (m_nCols + 1) / 2;
  const long hand = m_lHand > 0 ? m_lHand : 1;
  // Volumes fall to zero at the centre and rise again: a maximum of 1000 over 8 columns steps by
  // 250 and labels 1000, 500, 0, 500, 1000, before division by the hand size.
  for (int i = 0; i <= m_nCols; i += 2) {
    double volume = std::fabs(i * m_dVolPerCol - (double)m_lMaxVolume);
    // The end labels take the maximum itself, free of rounding in the per-column value.
    if (i == 0 || i == m_nCols) volume = (double)m_lMaxVolume;
    CString text;
    text.Format("%ld", (long)std::lround(volume / hand));
    dc->SetTextColor(i == centre ? RGB(255, 255, 255) : Colour(8));
    const int x = m_ayColX[(size_t)i];
    const int w = dc->GetTextExtent(text).cx;
    CRect r(x - w / 2 - 1, m_rcChart.bottom + 13, x + w / 2 + 2, m_rcChart.bottom + 13 + h + 1);
    dc->DrawText(text, r, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
  }
  dc->SelectObject(old);
}

void CDrawSpread::DrawFenJiaVol(CKqBaseDC* dc) {
  const size_t n = m_bins.size();
  // A y of -1 marks a bin without a drawn bar; the cursor line skips such bins.
  m_ayBinY.assign(n, -1);
  m_ayBinPrice.assign(n, 0);
  const int centre = CentreX();
  // One brush a side for every bar of the day.
  CBrush down(Colour(10)), up(Colour(9));
  for (size_t i = 0; i < n; ++i) {
    const Bin& bin = m_bins[i];
    m_ayBinPrice[i] = bin.price;
    if (bin.bid > 0) {
      const CPoint p = ValueToDoc(bin.price, bin.bid, kBidSide);
      if (p.y >= 0) {
        // Centres the bar on its price: a width of 5 reaches 2 pixels above and 2 below.
        const int top = p.y - m_nBarWidth / 2;
        // FillRect leaves out the right edge, so a limit of centre + 3 still shows one pixel for a
        // tiny volume.
        const CRect bar(centre + 2, top, std::max(p.x, centre + 3), top + std::max(1, m_nBarWidth));
        dc->FillRect(bar, &down);
        m_ayBinY[i] = p.y;
      }
    }
    if (bin.ask > 0) {
      const CPoint p = ValueToDoc(bin.price, bin.ask, kAskSide);
      if (p.y >= 0) {
        const int top = p.y - m_nBarWidth / 2;
        const CRect bar(std::min(p.x, centre - 3), top, centre - 2, top + std::max(1, m_nBarWidth));
        dc->FillRect(bar, &up);
        m_ayBinY[i] = p.y;
      }
    }
  }
  m_nLastIndex = n > 0 ? (int)n - 1 : 0;
}

void CDrawSpread::DrawCursorLine(CKqBaseDC* dc) {
  if (!m_bCursor || m_ayBinY.empty()) return;
  // The stored cursor itself is corrected, since the number of bins may have shrunk since it was
  // set.
  m_nCursor = std::clamp(m_nCursor, 0, m_nLastIndex);
  const int y = m_ayBinY[(size_t)m_nCursor];
  if (y < 0) return;
  CPublicData* settings = GetZetPublicData();
  ColorProperty* c = settings != nullptr ? settings->GetColorEntry(55) : nullptr;
  CPen pen(c != nullptr ? c->m_nPenStyle : PS_SOLID, c != nullptr ? std::max(1, c->m_nWidth) : 1,
           c != nullptr ? c->GetColor() : RGB(128, 128, 128));
  CPen* old = dc->SelectObject(&pen);
  // In XOR mode the line stays visible over bars and grid, and drawing it a second time restores
  // what was beneath.
  const int rop = dc->SetROP2(R2_XORPEN);
  dc->MoveTo(m_rcChart.left + 1, y);
  dc->LineTo(m_rcChart.right - 1, y);
  dc->SetROP2(rop);
  dc->SelectObject(old);
}

// Splits the strip above the chart into three columns and writes the price and volumes of the
// cursor's bin. Without a cursor only the labels appear, and a form without labels then shows
// nothing.
void CDrawSpread::DrawBiaoZuText(CKqBaseDC* dc) {
  const DWORD form = m_dwStyle & 0xF000;
  const int left = form == kShortHeader ? m_rect.left + 10 : m_rcChart.left;
  const int right = form == kShortHeader ? m_rect.right : m_rcChart.right;
  const CRect band(left, m_rect.top, right, m_rcChart.top - kOverhang);
  if (band.Height() <= 0 || band.Width() <= 0) return;
  const int third = band.Width() / 3;
  CRect column[3];
  for (int i = 0; i < 3; ++i) column[i] = CRect(band.left + i * third, band.top, band.left + (i + 1) * third, band.bottom);
  // The last column takes the pixels lost in the division: 100 splits into 33, 33 and 34.
  column[2].right = band.right;
  const char* const* labels = nullptr;
  static const char* const kLong[3] = {"价位:", "买量:", "卖量:"};
  static const char* const kShort[3] = {"价:", "卖:", "买:"};
  if (form == kLongHeader) labels = kLong;
  else if (form == kShortHeader) labels = kShort;
  CFont* old = dc->SelectObject(FontOf(2003));
  CString values[3];
  COLORREF colours[3] = {Colour(11), Colour(9), Colour(10)};
  const bool cursor = m_bCursor && !m_bins.empty();
  if (cursor) {
    const int i = std::clamp(m_nCursor, 0, (int)m_bins.size() - 1);
    const Bin& bin = m_bins[(size_t)i];
    // Prices are compared after rounding to a hundredth of the unit, so tiny differences count as
    // equal: with a unit of 1000, 10004 and 10000 both become 1000 and get the neutral colour.
    const long hundredth = std::max(1L, m_lPriceUnit / 100);
    const long at = std::lround((double)bin.price / hundredth), centre = std::lround((double)m_lCentre / hundredth);
    const long hand = m_lHand > 0 ? m_lHand : 1;
    values[0] = FormatPrice(bin.price);
    values[1].Format("%ld", (long)(bin.ask / hand));
    values[2].Format("%ld", (long)(bin.bid / hand));
    colours[0] = Colour(at > centre ? 9 : at < centre ? 10 : 11);
  }
  // Each value stands right in its column, but never over its own label nor over what
  // the column before it drew: a narrow panel pushes the later ones right.
  int used = band.left;
  for (int k = 0; k < 3; ++k) {
    int x = std::max((int)column[k].left, used);
    if (labels != nullptr) {
      dc->SetTextColor(Colour(5));
      const int w = dc->GetTextExtent(labels[k]).cx;
      CRect r(x, band.top, x + w + 1, band.bottom);
      dc->DrawText(labels[k], -1, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
      x += w + 2;
    }
    used = x;
    if (!cursor) continue;
    const int w = dc->GetTextExtent(values[k]).cx;
    // In a column from 0 to 60 whose label ends at x = 32, a value 40 wide would start at 16; it
    // is moved to 32, and the next column then starts at 76 instead of 60.
    const int left = std::max(x, (int)column[k].right - 4 - w);
    CRect r(left, band.top, left + w + 1, band.bottom);
    dc->SetTextColor(colours[k]);
    dc->DrawText(values[k], r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    used = left + w + 4;
  }
  dc->SelectObject(old);
}
