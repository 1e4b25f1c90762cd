/*
 * Plots a set of stars as a scatter chart, one X and one Y column of the page per star, and
 * answers mouse hits on them. The page, a CCutStarField found as the parent object, owns the star
 * array; this class keeps only the value range and the axis layout. RecalAxisScalePos works out
 * the range and lays out m_pLinear, and Draw then paints with both, so a change of stars or
 * columns needs a recalculation before the next painting. Mouse input takes the reverse path:
 * DocToValue turns a pixel into axis values with the same range, GetSelectedStars collects the
 * stars near it, and the double click or the tip uses the result.
 */
#include "DrawTStarField.h"

#include <cmath>

#include "AnalisysObjData.h"
#include "ColumnCatalogue.h"
#include "CutStarField.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"

namespace {

constexpr long kPercentChange = 10057;
constexpr double kPercentLimit = 11.1;
// Free pixels kept on each side between the chart's edge and the range's extreme stars. The same 8
// pixels serve as the hit distance in GetSelectedStars.
constexpr int kInset = 8;

}  // namespace

CDrawTStarField::CDrawTStarField() { Default(); }

CDrawTStarField::CDrawTStarField(const CRect& rect, const CRect& margin, int mode, int zoomIndex)
    : CDrawTechKLine(rect, margin, mode, zoomIndex) {
  Default();
}

CDrawTStarField::CDrawTStarField(int n) : CDrawTechKLine(n) { Default(); }

CDrawTStarField::~CDrawTStarField() = default;

void CDrawTStarField::Default() {
  m_nHoriPoints = 0;
  m_nHoriCellNum = 4;
  m_nVertCellNum = 10;
  m_nFixedVertNum = 10;
  m_dYMin = m_dYMax = 0;
  m_dXMin = m_dXMax = 0;
  m_nXMinIndex = m_nXMaxIndex = 0;
}

// Null when the parent is missing or of another class, so callers test the result before use.
CCutStarField* CDrawTStarField::GetPage() const { return dynamic_cast<CCutStarField*>(GetParentObj()); }

// Takes the half-open span [from, to). A span that makes no sense, such as the (-1, -1) passed by
// RecalAxisScalePos, means all stars. Without a page the old range stays; without stars it becomes
// 0..0.
void CDrawTStarField::CalculateMaxMinValue(int from, int to) {
  CCutStarField* page = GetPage();
  if (page == nullptr) return;
  int count = 0;
  StarFieldItem* stars = page->GetStarFieldItem(count);
  if (stars == nullptr || count <= 0) {
    m_dXMax = m_dXMin = m_dYMin = m_dYMax = 0;
    return;
  }
  if (from < 0 || to < 0 || to < from || from >= count) from = 0, to = count;
  if (to > count) to = count;
  m_dXMax = m_dXMin = stars[from].X();
  // The X indices name the stars holding the raw extremes. The percent limit further down changes
  // the range but not these indices.
  m_nXMaxIndex = m_nXMinIndex = from;
  m_dYMax = m_dYMin = stars[from].Y();
  // y is compared at the figure's precision, so values that show alike do not widen it.
  const double e = std::pow(10.0, m_nDeciam);
  for (int i = from + 1; i < to; ++i) {
    if (stars[i].X() > m_dXMax) m_dXMax = stars[i].X(), m_nXMaxIndex = i;
    if (stars[i].X() < m_dXMin) m_dXMin = stars[i].X(), m_nXMinIndex = i;
    const double y = std::trunc(stars[i].Y() * e);
    if (y > e * m_dYMax) m_dYMax = stars[i].Y();
    if (y < e * m_dYMin) m_dYMin = stars[i].Y();
  }
  long xColumn = 0, yColumn = 0;
  page->GetColumnID(xColumn, yColumn);
  // A percent column shows at most -11.1 to 11.1, so one extreme star cannot squeeze the others
  // together: a maximum of 44.0 becomes 11.1, while 5.2 stays.
  if (xColumn == kPercentChange) {
    m_dXMax = std::min(m_dXMax, kPercentLimit);
    m_dXMin = std::max(m_dXMin, -kPercentLimit);
  }
  if (yColumn == kPercentChange) {
    m_dYMax = std::min(m_dYMax, kPercentLimit);
    m_dYMin = std::max(m_dYMin, -kPercentLimit);
  }
  // Keeps the span above zero when the values are all alike, since the pixel conversion divides by
  // it: a lone value of 5 gives the range 5 to 6.
  if (m_dYMin == m_dYMax) m_dYMax = m_dYMin + 1;
  if (m_dXMin == m_dXMax) m_dXMax = m_dXMin + 1;
}

// Counts runs of equal neighbouring X values, which is the number of distinct values only while
// the stars are sorted by X: 1, 1, 2, 5, 5 gives 3. It also resets m_nReserved of the first star,
// so it is not a pure query.
int CDrawTStarField::CountHoriPoints() {
  CCutStarField* page = GetPage();
  int count = 0;
  StarFieldItem* stars = page != nullptr ? page->GetStarFieldItem(count) : nullptr;
  if (stars == nullptr || count <= 0) return 0;
  stars[0].m_nReserved = 0;
  int points = 1;
  for (int i = 1; i < count; ++i) points += stars[i].X() != stars[i - 1].X();
  return points;
}

// The pixel area that the value range is spread over. Both conversions and the hit distances must
// use this same rectangle, or hits would drift away from the values.
CRect CDrawTStarField::ValueRect() {
  CRect r = GetChartRect();
  r.DeflateRect(kInset, kInset);
  return r;
}

// Pixels outside the value area are first pulled to its edge, so the result stays within the
// range. Y is measured from the bottom because pixel rows grow downwards. With left 100, width 200
// and a range of 0 to 10, pixel 150 gives 2.5. An empty area gives (0, 0).
CDoublePoint CDrawTStarField::DocToValue(CPoint point) {
  const CRect r = ValueRect();
  if (r.Width() <= 0 || r.Height() <= 0) return CDoublePoint(0, 0);
  const int x = std::clamp<int>(point.x, r.left, r.right);
  const int y = std::clamp<int>(point.y, r.top, r.bottom);
  return CDoublePoint(m_dXMin + (double)(x - r.left) / r.Width() * (m_dXMax - m_dXMin),
                      m_dYMin + (double)(r.bottom - y) / r.Height() * (m_dYMax - m_dYMin));
}

// Each coordinate is converted on its own and stays 0 when its range is empty or the value lies
// below the minimum. Values above the maximum are not held back and land beyond the value area.
CPoint CDrawTStarField::ValueToDoc(const CDoublePoint& value) {
  const CRect r = ValueRect();
  CPoint p(0, 0);
  if (m_dXMax > m_dXMin && value.x >= m_dXMin)
    p.x = r.left + (int)((value.x - m_dXMin) / (m_dXMax - m_dXMin) * r.Width());
  if (m_dYMax > m_dYMin && value.y >= m_dYMin)
    p.y = r.bottom - (int)((value.y - m_dYMin) / (m_dYMax - m_dYMin) * r.Height());
  return p;
}

// The pointers put into out refer to the page's own array and are valid only as long as that array
// is; the caller must not delete them.
int CDrawTStarField::GetSelectedStars(CArray<StarFieldItem*, StarFieldItem*>& out, const CDoublePoint& v) {
  out.RemoveAll();
  CCutStarField* page = GetPage();
  if (page == nullptr) return 0;
  int count = 0;
  StarFieldItem* stars = page->GetStarFieldItem(count);
  if (stars == nullptr || count <= 0) return 0;
  const CRect r = ValueRect();
  if (r.Width() <= 0 || r.Height() <= 0) return 0;
  // The width of 8 pixels in axis units: a range of 0 to 100 over 400 pixels gives dx = 2, so a
  // star counts as hit when it is less than 2 units away in X and less than dy in Y.
  const double dx = (m_dXMax - m_dXMin) * kInset / r.Width();
  const double dy = (m_dYMax - m_dYMin) * kInset / r.Height();
  long xColumn = 0, yColumn = 0;
  page->GetColumnID(xColumn, yColumn);
  for (int i = 0; i < count; ++i) {
    StarFieldItem* s = &stars[i];
    // Clamped percent changes sit on the range's edge: a point at that edge finds them.
    if (xColumn == kPercentChange) {
      if (std::fabs(s->Y() - v.y) <= 2 * dy) {
        if (std::fabs(v.x - m_dXMax) <= dx) out.Add(s);
        else if (std::fabs(v.x - m_dXMin) <= dx) out.Add(s);
      }
    } else if (yColumn == kPercentChange) {
      if (std::fabs(s->X() - v.x) <= 2 * dx) {
        // The pointer's value never passes the limited range, so a star at 15.0 on an axis ending
        // at 11.1 would fail the plain distance test. At the edge, stars at or beyond the limit
        // are therefore accepted by their X alone.
        if (std::fabs(v.y - m_dYMax) <= 2 * dy) {
          if (s->Y() >= m_dYMax) out.Add(s);
        } else if (std::fabs(v.y - m_dYMin) <= dy && s->Y() <= m_dYMin) {
          out.Add(s);
        }
      }
    }
    if (s->X() < v.x - 2 * dx) continue;
    // Ends the search early and so relies on the stars being in ascending X order; in an unsorted
    // array later hits would be missed.
    if (s->X() > v.x + 2 * dx) break;
    if (std::fabs(s->X() - v.x) < dx && std::fabs(s->Y() - v.y) < dy) out.Add(s);
  }
  return (int)out.GetSize();
}

// Tests the whole chart rectangle, not the smaller value area: a point in the 8-pixel border still
// counts and is treated as lying on the range's edge.
int CDrawTStarField::GetSelectedStars(CArray<StarFieldItem*, StarFieldItem*>& out, CPoint point) {
  out.RemoveAll();
  if (!GetChartRect().PtInRect(point)) return 0;
  return GetSelectedStars(out, DocToValue(point));
}

// Distance is taken in axis values, not pixels. The earlier star wins a tie, and an empty list
// gives null.
StarFieldItem* CDrawTStarField::NearestStar(const CArray<StarFieldItem*, StarFieldItem*>& stars, const CDoublePoint& v) {
  StarFieldItem* best = nullptr;
  double bestDistance = 0;
  for (INT_PTR i = 0; i < stars.GetSize(); ++i) {
    StarFieldItem* s = stars[i];
    const double d = std::sqrt((v.y - s->Y()) * (v.y - s->Y()) + (v.x - s->X()) * (v.x - s->X()));
    if (best == nullptr || d < bestDistance) best = s, bestDistance = d;
  }
  return best;
}

// Returns 1 only after a star was handed to the page, and 0 when there is no page or nothing was
// hit.
int CDrawTStarField::MouseDBDown(UINT, CPoint pt, jwRefMouseMsg*) {
  CCutStarField* page = GetPage();
  if (page == nullptr) return 0;
  CArray<StarFieldItem*, StarFieldItem*> stars;
  if (GetSelectedStars(stars, pt) <= 0) return 0;
  StarFieldItem* chosen = stars.GetSize() == 1 ? stars[0] : NearestStar(stars, DocToValue(pt));
  page->SetSelectedStar(nullptr, chosen);
  return 1;
}

BOOL CDrawTStarField::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CDrawTStarField)); }

// Columns whose axis labels are drawn without decimals.
bool CDrawTStarField::IsWholeColumn(long column) {
  return column == 10051 || column == 10052 || column == 10072 || column == 11151;
}

// The string resource with the column's id comes first; a missing or empty one, or an id of 0 or
// below, falls back to the column table.
CString CDrawTStarField::ColumnName(long column) {
  CString name;
  if (column > 0 && name.LoadString((UINT)column) && !name.IsEmpty()) return name;
  return jwTableColumnBase::GetName((WORD)column);
}

CString CDrawTStarField::AxisTitle(long column, bool xAxis) {
  // The fixed title belongs to the X axis only; on the Y axis these two columns keep their
  // ordinary name.
  if (xAxis && (column == 11155 || column == 11157)) return "流通盘(万股)";
  return ColumnName(column);
}

void CDrawTStarField::RecalAxisScalePos() {
  CCutStarField* page = GetPage();
  if (page == nullptr || m_pLinear == nullptr) return;
  CalculateMaxMinValue(-1, -1);
  m_pLinear->RemoveAxesStyle(0x40040);
  // The X axis title stands where the last X label would.
  m_pLinear->AddAxesStyle(0xB0190 | KQ_AXES_NO_LAST_XLABEL);
  MeasureMargins();
  RECT draw = m_rcDraw;
  // The chart rectangle read next depends on this call, and the cell sizes and grid positions
  // below are worked out from that rectangle.
  m_pLinear->RecalcRects(draw);
  const CRect chart = m_pLinear->GetChartRect();

  m_nHoriPoints = CountHoriPoints();
  if (m_nHoriCellNum > 0) m_fCellWidth = (float)(chart.Width() / m_nHoriCellNum);
  const int m = m_nVertCellNum;
  delete[] m_pVertPos;
  m_pVertPos = nullptr;
  if (m > 0) {
    m_nVertCellHeight = chart.Height() / m;
    // Holds m + 1 row positions from bottom to top. With bottom 500, height 416 and m = 10 they
    // run 492, 452 and so on up to 92. The two ends are set directly, so rounding cannot move them
    // off the value area.
    m_pVertPos = new int[m + 1];
    m_pVertPos[0] = chart.bottom - kInset;
    for (int i = 1; i < m; ++i) m_pVertPos[i] = (int)((chart.bottom - kInset) - (double)i * (chart.Height() - 16) / m);
    m_pVertPos[m] = chart.top + kInset;
  }
  m_nFirstPoint = 0;
  m_pLinear->SetRange(0, 0, chart.Width(), chart.Height());
  m_pLinear->EnableMemoryDraw(false);
  m_pLinear->EnableLegend(false);
  m_pLinear->RecalcRects(draw);
  m_pLinear->SetXNumOfTicks(m_nHoriCellNum);
  m_pLinear->SetYNumOfTicks(m);
  if (CMarginParam* margin = m_pLinear->GetMargin(1)) margin->m_nSecond = margin->m_nThird = margin->m_nCur;
  if (CPublicData* data = GetZetPublicData()) m_pLinear->SetGridColor(data->GetColorEntry(88), data->GetColorEntry(87));
}

void CDrawTStarField::Draw(CKqBaseDC* dc, CRect&) {
  CCutStarField* page = GetPage();
  if (dc == nullptr || m_pLinear == nullptr || page == nullptr) return;
  long xColumn = 0, yColumn = 0;
  page->GetColumnID(xColumn, yColumn);
  int count = 0;
  StarFieldItem* stars = page->GetStarFieldItem(count);
  const int xDecimals = IsWholeColumn(xColumn) ? 0 : m_nDeciam;
  const int yDecimals = IsWholeColumn(yColumn) ? 0 : m_nDeciam;
  m_pLinear->BeginDraw(dc);
  // The stars sit 8 pixels inside the chart: the labels are given the range the whole
  // chart stands for, so that a label lies under the stars of its value.
  const CRect chart = GetChartRect();
  auto widened = [](double lo, double hi, int pixels, double& outLo, double& outHi) {
    // For a chart 216 pixels wide and a range of 0 to 100, 200 pixels carry the values: per is 0.5
    // and the label range becomes -4 to 104. A chart no wider than the two insets keeps the plain
    // range.
    const double per = pixels > 2 * kInset ? (hi - lo) / (pixels - 2 * kInset) : 0;
    outLo = lo - per * kInset;
    outHi = hi + per * kInset;
  };
  double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
  widened(m_dXMin, m_dXMax, chart.Width(), xLo, xHi);
  widened(m_dYMin, m_dYMax, chart.Height(), yLo, yHi);
  m_pLinear->SetXRefParam(xLo, xHi, -1.0, -1.0, 1, xDecimals);
  m_pLinear->SetYRefParam(yLo, yHi, -1.0, -1.0, 1, yDecimals);
  m_pLinear->Grid();
  m_pLinear->Axes();
  // Back to the stars' own range before DrawStars; the widened one was meant for the grid and the
  // axis labels only.
  m_pLinear->SetXRefParam(m_dXMin, m_dXMax, -1.0, -1.0, 1, xDecimals);
  m_pLinear->SetYRefParam(m_dYMin, m_dYMax, -1.0, -1.0, 1, yDecimals);
  CPublicData* data = GetZetPublicData();
  ColorProperty* starColour = data != nullptr ? data->GetColorEntry(32) : nullptr;  // "均线"
  if (stars != nullptr && count > 0) m_pLinear->DrawStars(0, nullptr, stars, starColour, 0, count, nullptr);
  m_pLinear->XAxisTitle(AxisTitle(xColumn, true), 2);
  // At the bottom of the left band: the lowest row has no label of its own.
  m_pLinear->YAxisTitle(AxisTitle(yColumn, false), TRUE);

  auto colour = [&](short id) {
    ColorProperty* c = data != nullptr ? data->GetColorEntry(id) : nullptr;
    return c != nullptr ? c->m_lColor : RGB(255, 255, 255);
  };
  CString name = m_strPKLineName;
  name.TrimRight();
  CString number;
  number.Format("星星数： %d 个", count);
  CToptextType<double> title("星空图", 0, colour(8));   // "图元内顶部标题文本"
  CToptextType<double> category(name, 0, colour(6));  // "名称文本"
  CToptextType<double> starCount(number, 0, colour(5));  // "固定文本"
  // The row holds the addresses of the three local titles, so they must outlive the DrawVarTitle
  // call.
  CArray<CToptextType<double>*, CToptextType<double>*> row;
  row.Add(&title);
  row.Add(&category);
  row.Add(&starCount);
  m_pLinear->DrawVarTitle(row);
  m_pLinear->EndDraw(dc);
  CRect all = m_rcDraw;
  DrawUserLine(dc, all);
}

// Returns 0 only without an info object. Outside the chart it still fills in the two axis values,
// held at the range's edge by DocToValue, but adds no star text.
int CDrawTStarField::GetTipText(MouseTipTextInfo* info, int, CPoint& pt) {
  if (info == nullptr) return 0;
  const CDoublePoint v = DocToValue(pt);
  CString format;
  // Builds a format from the number of decimals: 2 gives "%.2f". The star lines below are prepared
  // the same way.
  format.Format("%%.%df", m_nDeciam);
  info->m_strTime.Format(format, v.x);
  info->m_strValue.Format(format, v.y);
  if (!GetChartRect().PtInRect(pt)) return 1;
  CArray<StarFieldItem*, StarFieldItem*> stars;
  GetSelectedStars(stars, v);
  CString values;
  values.Format(" X    :%%.%df\r\n Y    :%%.%df\r\n", m_nDeciam, m_nDeciam);
  for (INT_PTR i = 0; i < stars.GetSize(); ++i) {
    const StarFieldItem* s = stars[i];
    if (s->m_pStock == nullptr) continue;
    CString text;
    text.Format("代码:%s\r\n名称:%s\r\n", (const char*)s->m_pStock->GetKey(), (const char*)s->m_pStock->GetName());
    CString numbers;
    numbers.Format(values, s->X(), s->Y());
    // Text is appended, so several stars under the pointer are listed one after another, behind
    // whatever the caller already had in m_strText.
    info->m_strText += text + numbers;
  }
  return 1;
}
