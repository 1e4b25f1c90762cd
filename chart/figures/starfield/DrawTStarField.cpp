#include "DrawTStarField.h"

#include <cmath>

#include "AnalisysObjData.h"
#include "CutStarField.h"

namespace {

constexpr long kPercentChange = 10057;
constexpr double kPercentLimit = 11.1;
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
  m_nFixedVertNum = 10;
  m_dYMin = m_dYMax = 0;
  m_dXMin = m_dXMax = 0;
  m_nXMinIndex = m_nXMaxIndex = 0;
}

CCutStarField* CDrawTStarField::GetPage() const { return dynamic_cast<CCutStarField*>(GetParentObj()); }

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
  m_dXMax = m_dXMin = stars[from].m_dX;
  m_nXMaxIndex = m_nXMinIndex = from;
  m_dYMax = m_dYMin = stars[from].m_dY;
  // y is compared at the figure's precision, so values that show alike do not widen it.
  const double e = std::pow(10.0, m_nDeciam);
  for (int i = from + 1; i < to; ++i) {
    if (stars[i].m_dX > m_dXMax) m_dXMax = stars[i].m_dX, m_nXMaxIndex = i;
    if (stars[i].m_dX < m_dXMin) m_dXMin = stars[i].m_dX, m_nXMinIndex = i;
    const double y = std::trunc(stars[i].m_dY * e);
    if (y > e * m_dYMax) m_dYMax = stars[i].m_dY;
    if (y < e * m_dYMin) m_dYMin = stars[i].m_dY;
  }
  long xColumn = 0, yColumn = 0;
  page->GetColumnID(xColumn, yColumn);
  if (xColumn == kPercentChange) {
    m_dXMax = std::min(m_dXMax, kPercentLimit);
    m_dXMin = std::max(m_dXMin, -kPercentLimit);
  }
  if (yColumn == kPercentChange) {
    m_dYMax = std::min(m_dYMax, kPercentLimit);
    m_dYMin = std::max(m_dYMin, -kPercentLimit);
  }
  if (m_dYMin == m_dYMax) m_dYMax = m_dYMin + 1;
  if (m_dXMin == m_dXMax) m_dXMax = m_dXMin + 1;
}

int CDrawTStarField::CountHoriPoints() {
  CCutStarField* page = GetPage();
  int count = 0;
  StarFieldItem* stars = page != nullptr ? page->GetStarFieldItem(count) : nullptr;
  if (stars == nullptr || count <= 0) return 0;
  stars[0].m_nReserved = 0;
  int points = 1;
  for (int i = 1; i < count; ++i) points += stars[i].m_dX != stars[i - 1].m_dX;
  return points;
}

CRect CDrawTStarField::ValueRect() {
  CRect r = GetChartRect();
  r.DeflateRect(kInset, kInset);
  return r;
}

CDoublePoint CDrawTStarField::DocToValue(CPoint point) {
  const CRect r = ValueRect();
  if (r.Width() <= 0 || r.Height() <= 0) return CDoublePoint(0, 0);
  const int x = std::clamp<int>(point.x, r.left, r.right);
  const int y = std::clamp<int>(point.y, r.top, r.bottom);
  return CDoublePoint(m_dXMin + (double)(x - r.left) / r.Width() * (m_dXMax - m_dXMin),
                      m_dYMin + (double)(r.bottom - y) / r.Height() * (m_dYMax - m_dYMin));
}

CPoint CDrawTStarField::ValueToDoc(const CDoublePoint& value) {
  const CRect r = ValueRect();
  CPoint p(0, 0);
  if (m_dXMax > m_dXMin && value.x >= m_dXMin)
    p.x = r.left + (int)((value.x - m_dXMin) / (m_dXMax - m_dXMin) * r.Width());
  if (m_dYMax > m_dYMin && value.y >= m_dYMin)
    p.y = r.bottom - (int)((value.y - m_dYMin) / (m_dYMax - m_dYMin) * r.Height());
  return p;
}

int CDrawTStarField::GetSelectedStars(CArray<StarFieldItem*, StarFieldItem*>& out, const CDoublePoint& v) {
  out.RemoveAll();
  CCutStarField* page = GetPage();
  if (page == nullptr) return 0;
  int count = 0;
  StarFieldItem* stars = page->GetStarFieldItem(count);
  if (stars == nullptr || count <= 0) return 0;
  const CRect r = ValueRect();
  if (r.Width() <= 0 || r.Height() <= 0) return 0;
  const double dx = (m_dXMax - m_dXMin) * kInset / r.Width();
  const double dy = (m_dYMax - m_dYMin) * kInset / r.Height();
  long xColumn = 0, yColumn = 0;
  page->GetColumnID(xColumn, yColumn);
  for (int i = 0; i < count; ++i) {
    StarFieldItem* s = &stars[i];
    // Clamped percent changes sit on the range's edge: a point at that edge finds them.
    if (xColumn == kPercentChange) {
      if (std::fabs(s->m_dY - v.y) <= 2 * dy) {
        if (std::fabs(v.x - m_dXMax) <= dx) out.Add(s);
        else if (std::fabs(v.x - m_dXMin) <= dx) out.Add(s);
      }
    } else if (yColumn == kPercentChange) {
      if (std::fabs(s->m_dX - v.x) <= 2 * dx) {
        if (std::fabs(v.y - m_dYMax) <= 2 * dy) {
          if (s->m_dY >= m_dYMax) out.Add(s);
        } else if (std::fabs(v.y - m_dYMin) <= dy && s->m_dY <= m_dYMin) {
          out.Add(s);
        }
      }
    }
    if (s->m_dX < v.x - 2 * dx) continue;
    if (s->m_dX > v.x + 2 * dx) break;
    if (std::fabs(s->m_dX - v.x) < dx && std::fabs(s->m_dY - v.y) < dy) out.Add(s);
  }
  return (int)out.GetSize();
}

int CDrawTStarField::GetSelectedStars(CArray<StarFieldItem*, StarFieldItem*>& out, CPoint point) {
  out.RemoveAll();
  if (!GetChartRect().PtInRect(point)) return 0;
  return GetSelectedStars(out, DocToValue(point));
}

StarFieldItem* CDrawTStarField::NearestStar(const CArray<StarFieldItem*, StarFieldItem*>& stars, const CDoublePoint& v) {
  StarFieldItem* best = nullptr;
  double bestDistance = 0;
  for (INT_PTR i = 0; i < stars.GetSize(); ++i) {
    StarFieldItem* s = stars[i];
    const double d = std::sqrt((v.y - s->m_dY) * (v.y - s->m_dY) + (v.x - s->m_dX) * (v.x - s->m_dX));
    if (best == nullptr || d < bestDistance) best = s, bestDistance = d;
  }
  return best;
}

int CDrawTStarField::MouseDBDown(UINT, CPoint pt, jwRefMouseMsg*) {
  CCutStarField* page = GetPage();
  if (page == nullptr) return 0;
  CArray<StarFieldItem*, StarFieldItem*> stars;
  if (GetSelectedStars(stars, pt) <= 0) return 0;
  StarFieldItem* chosen = stars.GetSize() == 1 ? stars[0] : NearestStar(stars, DocToValue(pt));
  page->SetSelectedStar(nullptr, chosen);
  return 1;
}
