// The Gann hexagon: the rings and their numbers, the calendar wheel and the date lines,
// the marks a double click cycles and the parameters.
#include "DrawGannHexagon.h"

#include <afxwin.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "KqBaseDC.h"
#include "KqTools.h"
#include "KqView.h"
#include "PublicData.h"

namespace {

// Draws a hexagon of nested rings with numbered cells, twelve month spokes and six lines for a
// date. CalcData places the corners and numbers the cells; Draw adds the pan, paints the numbers
// and records in each painted cell the rectangle it occupies. SetCurSel searches those rectangles,
// so a cell can be hit only after it has been painted. Marks live in the cell state and survive a
// new layout, because the cell arrays are allocated once and kept until Free.
constexpr double kPi = 3.14159265358979323846;
constexpr short kNameColour = 6;
constexpr short kRiseColour = 9;
constexpr short kFallColour = 10;
constexpr COLORREF kCrossColour = RGB(30, 116, 162);
constexpr COLORREF kThirdColour = 65535;

double Radians(double degrees) { return degrees * kPi / 180.0; }

COLORREF Entry(short id, COLORREF fallback) {
  CPublicData* settings = GetZetPublicData();
  const ColorProperty* c = settings != nullptr ? settings->GetColorEntry(id) : nullptr;
  return c != nullptr ? c->m_lColor : fallback;
}

void Report(const char* what, int line) {
  CString text;
  text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "ZuveVodeViv", "DrawGannHexagon", line, what);
  CKqTools::WriteError(text);
}

}  // namespace

CDrawGannHexagon::CDrawGannHexagon() {
  SetKqHelpID("[江恩六角]");
  m_clCell[3] = 255;
}

CDrawGannHexagon::~CDrawGannHexagon() { Free(); }

// Clears each pointer after deleting, so GetSide reports the side as missing and CalcData would
// allocate it again.
void CDrawGannHexagon::Free() {
  for (auto& ring : m_side)
    for (Side& side : ring) {
      delete[] side.m_pCell;
      side.m_pCell = nullptr;
    }
}

// Computes 1 + a * (1 + 2 + ... + n). With a = 6 that gives 1, 7 and 19 for n = 0, 1 and 2, the
// first numbers of rings 1, 2 and 3, as ring i has 6 * i cells.
int CDrawGannHexagon::Fun(int a, int n) {
  int sum = 1;
  for (int k = 1; k <= n; ++k) sum += k * a;
  return sum;
}

// Rings count from 1, sides from 0. Null is returned for an index out of range and for a side
// whose cells could not be allocated.
const CDrawGannHexagon::Side* CDrawGannHexagon::GetSide(int ring, int side) const {
  if (ring < 1 || ring > kRings || side < 0 || side >= kSides) return nullptr;
  const Side& s = m_side[ring - 1][side];
  return s.m_pCell != nullptr ? &s : nullptr;
}

// Here j runs from 1 to ring and belongs to m_pCell[j - 1]. The last cell sits on the corner m_to,
// while m_from belongs to the side before, so no corner is numbered twice. On ring 2 with a side
// from x = 100 to x = 50, j = 1 gives 75 and j = 2 gives 50.
CPoint CDrawGannHexagon::GetCellPoint(int ring, int side, int j) const {
  const Side* s = GetSide(ring, side);
  if (s == nullptr || j < 1 || j > ring) return CPoint(0, 0);
  return CPoint(s->m_from.x + j * (s->m_to.x - s->m_from.x) / ring, s->m_from.y + j * (s->m_to.y - s->m_from.y) / ring);
}

int CDrawGannHexagon::CalcData() {
  if (CDrawGannBase::CalcData()) return 1;
  // The result is not needed here; the call readies the cached small font with the same arguments
  // that Draw uses.
  ChartFont(m_nZoom / kFullZoom <= 1, 1);
  // Adding 0.5 before the cast rounds to the nearest number: 10.3 * 1.5 = 15.45 gives cell 15.
  m_nStartNum = (int)(m_fBase * m_fUint + 0.5);
  const CRect zoom = GetZoomRect();
  m_ptCenter = zoom.CenterPoint();
  m_nRadius = std::min(zoom.Width(), zoom.Height()) / 2;
  bool failed = false;
  for (int i = 1; i <= kRings; ++i) {
    const double r = (double)i * m_nRadius / kRings;
    POINT vertex[kSides];
    for (int k = 0; k < kSides; ++k) {
      const double a = Radians(60.0 * k + m_nStartAngle);
      // Screen y grows downwards, so the sine is subtracted and the corners run counterclockwise.
      vertex[k] = POINT{m_ptCenter.x + (LONG)std::lround(r * std::cos(a)), m_ptCenter.y - (LONG)std::lround(r * std::sin(a))};
    }
    const int first = Fun(6, i - 1);
    for (int s = 0; s < kSides; ++s) {
      Side& side = m_side[i - 1][s];
      side.m_from = vertex[s];
      side.m_to = vertex[(s + 1) % kSides];
      if (side.m_pCell == nullptr) {
        // If memory runs out, this side is skipped and the rest is still laid out; Draw passes
        // over sides without cells.
        side.m_pCell = new (std::nothrow) Cell[i];
        if (side.m_pCell == nullptr) {
          Report("MEMORY MALLOC ERROR!", 162);
          failed = true;
          continue;
        }
      }
      // The marks stay with their cells; only the numbers and the start flag are renewed.
      for (int j = 0; j < i; ++j) {
        Cell& cell = side.m_pCell[j];
        // On ring 2 the first number is 7, so side 3 with j = 1 gets 7 + 3 * 2 + 1 = 14, and the
        // ring ends at 7 + 5 * 2 + 1 = 18.
        cell.m_nNum = first + s * i + j;
        cell.m_nState = (cell.m_nState & ~kStartFlag) | (cell.m_nNum == m_nStartNum ? kStartFlag : 0);
        // Emptied so that a click before the next paint cannot hit a place from the old layout.
        cell.m_rect = RECT{};
      }
    }
  }
  if (failed) Report("SetParam Error", 342);
  const int date = m_lDateTime;
  // Counts 30 degrees a month and one a day, with 21 March at zero: 20240321 gives 3 * 30 + 21 -
  // 111 = 0, and 21 June gives 90. This matches the spokes, whose first label is 21/3. A date of
  // -1 gives angle 0.
  m_nDateAngle = date == -1 ? 0 : (date / 100 % 100) * 30 + date % 100 - 111;
  return 1;
}

// Four lines a quarter turn apart, then two more at 120 and 240 degrees that form a triangle with
// the first. DrawAngleLine relies on this order to choose the pen.
void CDrawGannHexagon::GetDateLineAngles(int angles[6]) const {
  for (int k = 0; k < 4; ++k) angles[k] = m_nDateAngle + 90 * k;
  angles[4] = m_nDateAngle + 120;
  angles[5] = m_nDateAngle + 240;
}

double CDrawGannHexagon::OutlineDistance(double degrees) const {
  // The side normals lie at 30 + 60m degrees; phi is the angle to the nearest one.
  double phi = std::fmod(degrees - m_nStartAngle - 30.0, 60.0);
  // fmod keeps the sign of its argument, so a negative rest is lifted into 0 to 60 before it is
  // folded to at most 30.
  if (phi < 0) phi += 60.0;
  if (phi > 30.0) phi = 60.0 - phi;
  // The distance to the middle of a side is radius * cos 30, and slanting by phi lengthens it by 1
  // / cos phi. So phi = 0 gives about 0.866 of the radius and phi = 30, a corner, gives the full
  // radius.
  return m_nRadius * std::cos(Radians(30.0)) / std::cos(Radians(phi));
}

POINT CDrawGannHexagon::GetCenterPoint() { return POINT{m_ptCenter.x + m_nLeft, m_ptCenter.y + m_nTop}; }

void CDrawGannHexagon::DrawAngleLine(CDC* dc) {
  const CPoint c = GetCenterPoint();
  const double cos30 = std::cos(Radians(30.0));
  CPen spoke(PS_SOLID, 1, m_clLine);
  CPen* oldPen = dc->SelectObject(&spoke);
  const COLORREF oldText = dc->SetTextColor(Entry(kNameColour, RGB(255, 255, 0)));
  for (int k = 0; k < 12; ++k) {
    const double a = Radians(30.0 * k + m_nStartAngle);
    // Even spokes end at corners, odd ones at the middle of a side, which lies nearer the centre.
    const double len = k % 2 == 0 ? m_nRadius : m_nRadius * cos30;
    const CPoint end(c.x + (int)std::lround(len * std::cos(a)), c.y - (int)std::lround(len * std::sin(a)));
    dc->MoveTo(c);
    dc->LineTo(end);
    // The first spoke is month 3. For k = 9 the remainder is 0 and stands for 12; k = 10 gives 1.
    const int month = (k + 3) % 12 == 0 ? 12 : (k + 3) % 12;
    CString label;
    label.Format("21/%d", month);
    const CSize size = dc->GetTextExtent(label);
    // Outside the spoke's end, on its side of the centre.
    CRect r(end, size);
    // The one pixel of tolerance lets spokes that are vertical or horizontal up to rounding have
    // their labels centred on the end.
    if (end.x > c.x + 1) r.OffsetRect(2, 0);
    else if (end.x < c.x - 1) r.OffsetRect(-size.cx - 2, 0);
    else r.OffsetRect(-size.cx / 2, 0);
    if (end.y < c.y - 1) r.OffsetRect(0, -size.cy - 2);
    else if (end.y > c.y + 1) r.OffsetRect(0, 2);
    else r.OffsetRect(0, -size.cy / 2);
    dc->DrawText(label, label.GetLength(), &r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  }
  dc->SetTextColor(oldText);
  int angles[6];
  GetDateLineAngles(angles);
  CPen cross(PS_SOLID, 2, kCrossColour), third(PS_SOLID, 2, kThirdColour);
  for (int k = 0; k < 6; ++k) {
    dc->SelectObject(k < 4 ? &cross : &third);
    const double len = OutlineDistance(angles[k]);
    const double a = Radians(angles[k] + m_nStartAngle);
    dc->MoveTo(c);
    dc->LineTo(c.x + (int)std::lround(len * std::cos(a)), c.y - (int)std::lround(len * std::sin(a)));
  }
  dc->SelectObject(oldPen);
}

void CDrawGannHexagon::Draw(CKqBaseDC* dc, CRect& rect) {
  CDrawGannBase::Draw(dc, rect);
  // RestoreDC later undoes the font, pen, text mode and clipping in one go, while the local pen
  // still exists.
  const int saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);
  CPen pen(PS_SOLID, 1, m_clLine);
  dc->SelectObject(&pen);
  if (CFont* font = ChartFont(m_nZoom / kFullZoom <= 1, 1)) dc->SelectObject(font);
  DrawBackground(dc);
  // Set after the background, which also fills the title strip, and before the rest, so that
  // panned rings stay out of the title.
  dc->IntersectClipRect(m_rcClient);
  DrawAngleLine(dc);
  const CPoint c = GetCenterPoint();
  const COLORREF rise = Entry(kRiseColour, RGB(255, 60, 60)), fall = Entry(kFallColour, RGB(0, 230, 0));
  CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
  for (int i = 1; i <= kRings; ++i) {
    for (int s = 0; s < kSides; ++s) {
      Side& side = m_side[i - 1][s];
      if (side.m_pCell == nullptr) continue;
      for (int j = 1; j <= i; ++j) {
        Cell& cell = side.m_pCell[j - 1];
        // Such cells keep the empty rectangle from CalcData and therefore cannot be marked.
        if (cell.m_nNum > kLastShown) continue;
        CPoint p = GetCellPoint(i, s, j);
        p.Offset(m_nLeft, m_nTop);
        if (!m_rcClient.PtInRect(p)) continue;
        CString text;
        text.Format("%d", cell.m_nNum);
        const CSize size = dc->GetTextExtent(text);
        CRect r(p, size);
        // Each number is pushed away from the centre. With the centre at (100,100), a point at
        // (80,40) and a text of 14 by 12, the box spans x 66 to 80 and y 28 to 40.
        if (p.x > c.x) {
        } else if (p.x < c.x) {
          r.OffsetRect(-size.cx, 0);
        } else {
          r.OffsetRect(-size.cx / 2, 0);
        }
        if (p.y < c.y) {
          r.OffsetRect(0, -size.cy);
        } else if (p.y == c.y) {
          r.OffsetRect(0, -size.cy / 2);
        }
        dc->SetTextColor((cell.m_nState & kStartFlag) ? RGB(255, 0, 0) : m_clText);
        dc->DrawText(text, text.GetLength(), &r, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        r.InflateRect(1, 1);
        // Recorded with the pan included, so SetCurSel can compare it directly with the mouse
        // point.
        cell.m_rect = r;
        const int mark = cell.m_nState & kMarkMask;
        if (mark == 1 || mark == 2) {
          CPen frame(PS_SOLID, 1, mark == 1 ? rise : fall);
          CPen* old = dc->SelectObject(&frame);
          dc->Rectangle(r);
          // The frame pen dies at the end of this block and must be out of the DC by then.
          dc->SelectObject(old);
        }
      }
      dc->MoveTo(side.m_to.x + m_nLeft, side.m_to.y + m_nTop);
      dc->LineTo(side.m_from.x + m_nLeft, side.m_from.y + m_nTop);
    }
  }
  dc->SelectObject(oldBrush);
  dc->RestoreDC(saved);
  // Painted after RestoreDC, because the clipping to the client area would cut the title off.
  DrawTitle(dc);
}

// Searches from the inner ring outwards and takes the first hit. The mark goes 0, 1, 2 and back to
// 0, since (2 + 1) % 3 = 0; other state bits such as the start flag are kept.
int CDrawGannHexagon::SetCurSel(int, CPoint point) {
  for (int i = 1; i <= kRings; ++i)
    for (Side& side : m_side[i - 1]) {
      if (side.m_pCell == nullptr) continue;
      for (int j = 0; j < i; ++j) {
        Cell& cell = side.m_pCell[j];
        if (!CRect(cell.m_rect).PtInRect(point)) continue;
        const int mark = ((cell.m_nState & kMarkMask) + 1) % 3;
        cell.m_nState = (cell.m_nState & ~kMarkMask) | mark;
        Redraw();
        return 1;
      }
    }
  return 0;
}

CString CDrawGannHexagon::GetTitle() {
  CString format;
  // The format is built in two steps: the doubled percent signs survive the first one, so with
  // m_nDecimal = 2 the price part becomes %.2f.
  format.Format("江恩六角  起始时间:%%d   起始价格:%%.%df   变换系数:%%.3f", (int)m_nDecimal);
  CString title;
  title.Format(format, (int)m_lDateTime, (double)m_fBase, (double)m_fUint);
  return title;
}

int CDrawGannHexagon::SetParame() {
  if (m_pParentView == nullptr) return 0;
  GannHexagonParam param;
  param.m_dStart = m_fBase;
  param.m_dCoef = m_fUint;
  param.m_nDate = m_lDateTime;
  if (!m_pParentView->SetGannParam(GANN_PARAM_HEXAGON, &param)) return 0;
  int changed = 0;
  // Compared as float: a value that went out as a double and came back untouched equals the member
  // again and is not taken for a change.
  if ((float)param.m_dStart != m_fBase) m_fBase = (float)param.m_dStart, changed = 1;
  if ((float)param.m_dCoef != m_fUint) m_fUint = (float)param.m_dCoef, changed = 1;
  if (param.m_nDate != m_lDateTime) m_lDateTime = param.m_nDate, changed = 1;
  m_lTime = -1;
  if (changed) {
    // The start number and date angle are worked out in CalcData, so it must run again; the marks
    // outlast it.
    m_nCalc = 0;
    Redraw();
  }
  return changed;
}
