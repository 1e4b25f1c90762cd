// The drawing-tool base: construction, the record, and the rectangle-to-anchor move.
#include "DrawLine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Graphics.h"
#include "KqBaseDC.h"
#include "KqMinuteFigure.h"
#include "KqView.h"
#include "PublicData.h"

namespace {

// The font inside figures and the chart background, of the global chart settings.
constexpr short kChartTextFont = 2014;
constexpr short kChartBackColour = 4;
constexpr int kMinStep = 4;
constexpr int kMaxStep = 30;
constexpr int kKeepPenStyle = 5;

// Counts all four edges as inside and takes the corners in any order, unlike CRect::PtInRect,
// which leaves out the right and bottom edges. With left 20 and right 10, x = 20 still holds, so a
// line end clipped exactly onto the chart edge passes the checks in GetLine.
bool Holds(const CRect& r, CPoint p) {
  return p.x >= std::min(r.left, r.right) && p.x <= std::max(r.left, r.right) && p.y >= std::min(r.top, r.bottom) &&
         p.y <= std::max(r.top, r.bottom);
}

// Where the infinite line meets the rectangle's edges, two distinct points. A line through a
// corner meets two edges there; the corner counts once, so the far crossing is found too.
bool EdgeCrossings(const CMathLine& line, const CRect& r, CPoint& b1, CPoint& b2) {
  CRect cut;
  const int n = line.IntersectsRect(r, cut);
  if (n < 2) return false;
  b1 = cut.TopLeft();
  b2 = cut.BottomRight();
  // Two equal corners mean that a corner was met twice, so the edges are then tried one by one
  // below.
  if (b1 != b2) return true;
  CPoint found[4];
  int k = 0;
  // Drops a point already found. On the square (0,0)-(10,10) the diagonal y = x gives (0,0) from
  // both left and top and (10,10) from both right and bottom, which leaves k at 2.
  auto take = [&](int x, int y) {
    for (int i = 0; i < k; ++i)
      if (found[i] == CPoint(x, y)) return;
    if (k < 4) found[k++] = CPoint(x, y);
  };
  int v = 0;
  auto within = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
  if (line.GetY(r.left, v) && within(v, r.top, r.bottom)) take(r.left, v);
  if (line.GetX(r.top, v) && within(v, r.left, r.right)) take(v, r.top);
  if (line.GetY(r.right, v) && within(v, r.top, r.bottom)) take(r.right, v);
  if (line.GetX(r.bottom, v) && within(v, r.left, r.right)) take(v, r.bottom);
  if (k < 2) return false;
  b1 = found[0];
  b2 = found[1];
  return true;
}

}  // namespace

CDrawLine::CDrawLine() {
  // A tool made to be read from a file: everything the record fills starts at zero.
  m_nLastMouseX = 0;
  m_nLastMouseY = 0;
  m_nKeyStep = 0;
}

// Without a figure the anchors stay unset and only m_rect holds the place; with one they are
// derived at once, since Draw later rebuilds m_rect from them.
CDrawLine::CDrawLine(const CRect& rect, CKqMinuteFigure* figure) : CKqDrawObj(rect) {
  AddStyle(DRAWLINE_STYLE_DEFAULT);
  m_logPen.lopnStyle = PS_SOLID;
  m_logPen.lopnWidth.x = 1;
  m_logPen.lopnWidth.y = 0;
  m_logPen.lopnColor = RGB(255, 0, 0);
  m_pFigure = figure;
  if (figure != nullptr) RectToValue(rect);
}

CDrawLine::~CDrawLine() = default;

// Turns a pixel rectangle into the value anchors kept in m_drPosition. Code that sets m_rect by
// hand must call this as well, or the next Draw puts the old place back. m_lineParam goes along
// here and is handed back when AnchorRect and GetLine convert the other way.
void CDrawLine::RectToValue(const CRect& rect) {
  if (m_pFigure == nullptr) return;
  m_drPosition = m_pFigure->DocToValue(rect, &m_lineParam);
}

// The record carries no field tags, so the loading half must read the same fields in the same
// order and width as the storing half. Derived tools append their own data after it, so a change
// here shifts everything that follows.
void CDrawLine::Serialize(CArchive& ar) {
  CKqDrawObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (int32_t)m_logPen.lopnStyle << (int32_t)m_logPen.lopnWidth.x << (int32_t)m_logPen.lopnWidth.y
       << (uint32_t)m_logPen.lopnColor;
    ar << m_nLastMouseX << m_nLastMouseY;
    ar << m_drPosition.m_ptTopLeft.x << m_drPosition.m_ptTopLeft.y << m_drPosition.m_ptBottomRight.x
       << m_drPosition.m_ptBottomRight.y;
    ar << m_nKeyStep;
    ar.Write(m_szName, kNameSize);
    ar << m_nToolID;
    ar << (int32_t)m_lineParam.m_nMax << (int32_t)m_lineParam.m_nMin;
    return;
  }
  int32_t style = 0, wx = 0, wy = 0;
  uint32_t colour = 0;
  ar >> style >> wx >> wy >> colour;
  m_logPen.lopnStyle = (UINT)style;
  m_logPen.lopnWidth.x = wx;
  m_logPen.lopnWidth.y = wy;
  m_logPen.lopnColor = colour;
  ar >> m_nLastMouseX >> m_nLastMouseY;
  ar >> m_drPosition.m_ptTopLeft.x >> m_drPosition.m_ptTopLeft.y >> m_drPosition.m_ptBottomRight.x >>
      m_drPosition.m_ptBottomRight.y;
  ar >> m_nKeyStep;
  // CArchive::Read reports a short file only through its count, while the >> operators throw by
  // themselves; the check makes both end in the same exception.
  if (ar.Read(m_szName, kNameSize) != (UINT)kNameSize)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  ar >> m_nToolID;
  int32_t hi = 0, lo = 0;
  ar >> hi >> lo;
  m_lineParam.m_nMax = hi;
  m_lineParam.m_nMin = lo;
}

// Returns 1 only if the tool moved. The view is told twice, with m_rcInvalid set first to the old
// and then to the new rectangle, so that the old picture is wiped as well as the new one drawn.
int CDrawLine::MoveTo(const CRect& rect, CKqView* view) {
  if (rect == m_rect || view == nullptr || m_pFigure == nullptr) return 0;
  m_rcInvalid = m_rect;
  view->InvalObject(this);
  RectToValue(rect);
  m_rect = rect;
  m_rcInvalid = rect;
  view->InvalObject(this);
  return 1;
}

// Needs a figure; callers check m_pFigure first.
CRect CDrawLine::AnchorRect(bool withParam) {
  return m_pFigure->ValueToDoc(m_drPosition, withParam ? &m_lineParam : nullptr);
}

// Gives the part of the line through two value points that shows in the chart rectangle, as pixels
// running from p1's side to p2's. An empty line means nothing to draw or hit. The open sides come
// from flags, not from the tool's own style.
CMathBreakLine CDrawLine::GetLine(CDoublePoint p1, CDoublePoint p2, int flags) {
  if (m_pFigure == nullptr) return CMathBreakLine();
  CPoint s1 = m_pFigure->ValueToDoc(p1, &m_lineParam);
  CPoint s2 = m_pFigure->ValueToDoc(p2, &m_lineParam);
  const CRect chart = m_pFigure->GetChartRect();
  // Equal pixels give no direction to extend, even if the values differ.
  if (s1 == s2) return CMathBreakLine();
  CPoint b1, b2;
  if (!EdgeCrossings(CMathLine(s1, s2), chart, b1, b2)) return CMathBreakLine();
  // b1 on the side of s1, b2 on the side of s2, each axis on its own.
  if ((s1.x < s2.x && b1.x > b2.x) || (s1.x > s2.x && b1.x < b2.x)) std::swap(b1.x, b2.x);
  // If s1 is (20,80), s2 is (80,20) and the crossings arrive as (0,0) and (100,100), x already
  // agrees and only y is swapped, giving (0,100) and (100,0), which lie on the line.
  if ((s1.y < s2.y && b1.y > b2.y) || (s1.y > s2.y && b1.y < b2.y)) std::swap(b1.y, b2.y);
  // An open side runs to the chart edge whether or not its anchor is inside.
  if (flags & DRAWLINE_LEFT_OPEN) s1 = b1;
  if (flags & DRAWLINE_RIGHT_OPEN) s2 = b2;
  if (!Holds(chart, s1) && !Holds(chart, s2)) return CMathBreakLine();
  // At most one end is still outside here, and it is pulled to the crossing on its own side.
  if (!Holds(chart, s1)) s1 = b1;
  if (!Holds(chart, s2)) s2 = b2;
  // Checks the pulled end again and drops a line that has shrunk to a single point.
  if (!Holds(chart, s1) || !Holds(chart, s2) || s1 == s2) return CMathBreakLine();
  return CMathBreakLine(s1, s2);
}

// Stretches m_rect to the draw rectangle on each open side, in the direction the anchors run, so
// the result may be reversed and Intersects normalizes it. With left 80, right 20 and a draw area
// of 0 to 200, an open left side becomes 200; if the right side is open too, it then becomes 0.
CRect CDrawLine::GetExtentPosition() const {
  CRect r = m_rect;
  if (m_pFigure == nullptr) return r;
  const CRect draw = m_pFigure->GetDrawRect();
  if (IsStyle(DRAWLINE_LEFT_OPEN)) {
    r.left = r.left <= r.right ? draw.left : draw.right;
    r.top = r.top <= r.bottom ? draw.top : draw.bottom;
  }
  if (IsStyle(DRAWLINE_RIGHT_OPEN)) {
    r.right = r.right >= r.left ? draw.right : draw.left;
    r.bottom = r.bottom >= r.top ? draw.bottom : draw.top;
  }
  return r;
}

// A level or upright line has zero height or width, which IsRectEmpty calls empty, so such a tool
// counts as touching every clip. Both rectangles are normalized because IntersectRect finds
// nothing in a reversed one.
BOOL CDrawLine::Intersects(const CRect& clip) {
  if (IsStyle(KQ_STYLE_NO_HIT)) return FALSE;
  CRect mine = GetExtentPosition();
  mine.NormalizeRect();
  // Taken before the widening, which would leave no extent empty.
  if (mine.IsRectEmpty()) return TRUE;
  mine.InflateRect(1, 1);
  CRect other = clip;
  other.NormalizeRect();
  CRect both;
  return both.IntersectRect(&mine, &other);
}

// May return null; PaintContent then leaves the font of the DC as it is.
CFont* CDrawLine::ChartFont() {
  CPublicData* data = GetZetPublicData();
  FontProperty* font = data != nullptr ? data->GetFontProperty(kChartTextFont) : nullptr;
  return font != nullptr ? font->GetFont() : nullptr;
}

// Keeps one GDI pen and rebuilds it only when m_logPen differs from m_penMade, the copy it was
// made from. Code may therefore change m_logPen directly. Don't call this after such a change
// while the old pen is still selected in a DC, since GDI can't delete a selected pen.
CPen& CDrawLine::Pen() {
  const bool same = m_pen.GetSafeHandle() != nullptr && m_penMade.lopnStyle == m_logPen.lopnStyle &&
                    m_penMade.lopnWidth.x == m_logPen.lopnWidth.x && m_penMade.lopnWidth.y == m_logPen.lopnWidth.y &&
                    m_penMade.lopnColor == m_logPen.lopnColor;
  if (!same) {
    m_pen.DeleteObject();
    m_pen.CreatePenIndirect(&m_logPen);
    m_penMade = m_logPen;
  }
  return m_pen;
}

void CDrawLine::DrawWithPen(CKqBaseDC* dc, CRect& clip) {
  // A printed chart may put its print pen in the tool's place; on the screen the handles go
  // in and back as they are, without a wrapper looked up for the pen put back each time.
  if (dc->IsPrinting()) {
    CPen* oldPen = dc->SelectObject(&Pen());
    DrawContent(dc);
    dc->SelectObject(oldPen);
  } else {
    const HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, Pen().GetSafeHandle());
    DrawContent(dc);
    ::SelectObject(dc->m_hDC, oldPen);
  }
  // Needs a figure, which Draw checks. The handles come last so that they invert the finished
  // picture.
  if (m_pFigure->IsSelected(this)) DrawTracker(dc, selected, clip);
}

// Puts the font and background mode into the DC, draws, and restores them in reverse order.
// Intersects reads m_rect, so the caller must have brought it up to date.
void CDrawLine::PaintContent(CKqBaseDC* dc, CRect& clip, bool transparent) {
  if (!Intersects(clip)) return;
  CFont* font = ChartFont();
  const HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc->m_hDC, font->GetSafeHandle()) : nullptr;
  const int oldMode = transparent ? dc->SetBkMode(TRANSPARENT) : 0;
  DrawWithPen(dc, clip);
  if (transparent) dc->SetBkMode(oldMode);
  if (oldFont != nullptr) ::SelectObject(dc->m_hDC, oldFont);
}

void CDrawLine::Draw(CKqBaseDC* dc, CRect& clip) {
  if (m_pFigure == nullptr || dc == nullptr) return;
  // The anchors are the lasting place and m_rect only their current pixels, so it is worked out
  // anew before each paint to follow the figure's present scale.
  m_rect = AnchorRect(true);
  PaintContent(dc, clip, false);
}

void CDrawLine::DrawTracker(CDC* dc, TrackerState state, CRect& clip) {
  if (dc == nullptr || m_pFigure == nullptr || !Intersects(clip) || !IsStyle(KQ_STYLE_SELECTED)) return;
  if (state < selected || state > 3) return;
  const CRect draw = m_pFigure->GetDrawRect();
  const int count = GetHandleCount();
  for (int n = 1; n <= count; ++n) {
    const CPoint pt = GetHandle(n);
    // A tool reports a handle it doesn't have as (-1,-1).
    if (pt.x == -1 && pt.y == -1) continue;
    if (!Holds(draw, pt)) continue;
    // Inverts a 5 by 5 square centred on the handle: (100,50) covers x 98 to 102 and y 48 to 52.
    dc->PatBlt(pt.x - 2, pt.y - 2, 5, 5, DSTINVERT);
  }
}

// Draws the outline shown during a drag. A penStyle of kKeepPenStyle keeps the tool's own style,
// any other value replaces it; m_logPen itself is not changed.
void CDrawLine::MoveDraw(CDC* dc, int penStyle, int) {
  if (m_pFigure == nullptr || dc == nullptr) return;
  CPublicData* data = GetZetPublicData();
  ColorProperty* back = data != nullptr ? data->GetColorProperty(kChartBackColour) : nullptr;
  LOGPEN lp = m_logPen;
  if (penStyle != kKeepPenStyle) lp.lopnStyle = (UINT)penStyle;
  lp.lopnColor = back != nullptr ? back->GetInvertColor() : RGB(255, 255, 255);
  XorDrawContent(dc, lp);
}

// XOR drawing undoes itself: a second call with the same pen and geometry brings the old pixels
// back, so the tool must not move between the two. Transparent mode keeps the gaps of a dashed pen
// unpainted. The old pen goes back before xorPen is destroyed, as a selected pen can't be deleted.
void CDrawLine::XorDrawContent(CDC* dc, LOGPEN pen) {
  CPen xorPen;
  xorPen.CreatePenIndirect(&pen);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  CPen* oldPen = dc->SelectObject(&xorPen);
  DrawContent(dc);
  dc->SelectObject(oldPen);
  dc->SetROP2(oldRop);
  dc->SetBkMode(oldMode);
}

// Returns n for handle n, -n for the body of line n and 0 for a miss; MovedRect takes any negative
// value as a move of the whole tool. Handles are tried first, so one lying on a line wins over it.
int CDrawLine::HitTest(CPoint point, CKqView* view, int, UINT) {
  // Recorded before the handles too: the tools whose handles move the whole tool need the
  // reference of this press, not of an earlier one.
  m_nLastMouseX = point.x;
  m_nLastMouseY = point.y;
  const int count = GetHandleCount();
  for (int n = 1; n <= count; ++n) {
    CRect r = GetHandleRect(n, view);
    if (r.IsRectNull()) continue;
    if (Holds(r, point)) return n;
  }
  for (int n = 1; n <= count; ++n) {
    const CMathBreakLine line = GetHandleLine(n);
    if (!line.IsLineEmpty() && line.IsPtOnLine(point)) return -n;
  }
  return 0;
}

// Handles 1 and 2 drag one corner, which may pass the other and leave the rectangle reversed.
// Other positive handles return m_rect unchanged, so MoveTo does nothing.
CRect CDrawLine::MovedRect(int handle, CPoint point) {
  CRect r = m_rect;
  if (handle == 1) {
    r.left = point.x;
    r.top = point.y;
  } else if (handle == 2) {
    r.right = point.x;
    r.bottom = point.y;
  } else if (handle < 0) {
    // Shifts by the way since the last call: from (100,100) to (103,98) is 3 right and 2 up. The
    // reference then moves along, so call this once per mouse position.
    r.OffsetRect(point.x - m_nLastMouseX, point.y - m_nLastMouseY);
    m_nLastMouseX = point.x;
    m_nLastMouseY = point.y;
  }
  return r;
}

void CDrawLine::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT) {
  if (m_pFigure == nullptr) return;
  MoveTo(MovedRect(handle, point), view);
}

// Arrow keys move both anchors by m_nKeyStep; with Ctrl held only the second one moves, which
// turns or stretches the tool. Returns 0 for other keys, so the caller can tell they were not
// used.
int CDrawLine::NudgeBy(UINT key, CKqView* view) {
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  int dx = 0, dy = 0;
  switch (key) {
    case VK_LEFT: dx = -m_nKeyStep; break;
    case VK_UP: dy = -m_nKeyStep; break;
    case VK_RIGHT: dx = m_nKeyStep; break;
    case VK_DOWN: dy = m_nKeyStep; break;
    default: return 0;
  }
  CRect r = m_rect;
  if (!ctrl) {
    r.left += dx;
    r.top += dy;
  }
  r.right += dx;
  r.bottom += dy;
  if (view != nullptr) view->InvalObject(nullptr);
  RectToValue(r);
  m_rect = r;
  if (view != nullptr) view->InvalObject(nullptr);
  return 1;
}

// The step keys report 1 even at a limit, where the step stays as it is; other keys go on to
// NudgeBy.
int CDrawLine::OnChar(UINT key, UINT, UINT, CKqView* view) {
  if (m_pFigure == nullptr) return 0;
  switch (key) {
    case 107:
    case 187:
      if (m_nKeyStep < kMaxStep) ++m_nKeyStep;
      return 1;
    case 109:
    case 189:
      if (m_nKeyStep > kMinStep) --m_nKeyStep;
      return 1;
    default: return NudgeBy(key, view);
  }
}

// Hands the view a list of typed pointers closed by a zero record. They point into the tool
// itself, not at copies. Four records are fixed and three optional, so with the closing one the
// array of 8 can be full; a further kind needs a larger array. levels must hold 12 doubles and
// text 256 bytes.
void CDrawLine::OpenProperty(CKqView* view, bool withStyle, double* levels, char* text) {
  if (m_pFigure == nullptr || view == nullptr) return;
  CKqView::DrawProperty records[8] = {};
  int n = 0;
  records[n++] = {DRAWPROP_TOOL, this, (int32_t)sizeof(CDrawLine)};
  records[n++] = {DRAWPROP_FIGURE, m_pFigure, (int32_t)sizeof(CKqMinuteFigure)};
  records[n++] = {DRAWPROP_PEN, &m_logPen, (int32_t)sizeof(LOGPEN)};
  records[n++] = {DRAWPROP_KEY, const_cast<char*>(m_pszKey), (int32_t)std::strlen(m_pszKey) + 1};
  if (withStyle) records[n++] = {DRAWPROP_STYLE, &m_dwStyle, (int32_t)sizeof(m_dwStyle)};
  if (levels != nullptr) records[n++] = {DRAWPROP_LEVELS, levels, (int32_t)(12 * sizeof(double))};
  if (text != nullptr) records[n++] = {DRAWPROP_TEXT, text, 256};
  records[n] = {0, nullptr, 0};
  view->OpenDrawPreperty(records);
}

void CDrawLine::OnOpen(int, CKqView* view) { OpenProperty(view, false, nullptr, nullptr); }

// ---- the settings profile -------------------------------------------------------------------

void CDrawLine::LoadDefaults(const char* key) {
  // Only the pointer is kept, so the key text must outlive the tool.
  m_pszKey = key != nullptr ? key : "";
  GetDefaultPenStyle(m_pszKey);
}

// Each setting found replaces the current one and a missing one leaves it, so the constructor's
// pen serves as the default. For the open sides, any text but "1" switches the style off.
void CDrawLine::GetDefaultPenStyle(const char* key) {
  CPublicData* data = GetZetPublicData();
  if (data == nullptr || key == nullptr || *key == '\0') return;
  CString text;
  if (data->ReadConfigString(key, "PenStyle", text)) m_logPen.lopnStyle = (UINT)std::atoi(text);
  if (data->ReadConfigString(key, "PenWidth", text)) {
    m_logPen.lopnWidth.x = std::atoi(text);
    m_logPen.lopnWidth.y = 0;
  }
  if (data->ReadConfigString(key, "PenColor", text)) m_logPen.lopnColor = (COLORREF)std::strtoul(text, nullptr, 10);
  if (data->ReadConfigString(key, "LeftOpen", text)) {
    if (text == "1")
      AddStyle(DRAWLINE_LEFT_OPEN);
    else
      RemoveStyle(DRAWLINE_LEFT_OPEN);
  }
  if (data->ReadConfigString(key, "RightOpen", text)) {
    if (text == "1")
      AddStyle(DRAWLINE_RIGHT_OPEN);
    else
      RemoveStyle(DRAWLINE_RIGHT_OPEN);
  }
}

// Entry names and number formats must match GetDefaultPenStyle; the colour is written in decimal
// because it is read back in base 10.
void CDrawLine::SavePenStyle(const char* key) {
  CPublicData* data = GetZetPublicData();
  if (data == nullptr || key == nullptr || *key == '\0') return;
  CString text;
  text.Format("%d", (int)m_logPen.lopnStyle);
  data->WriteConfigString(key, "PenStyle", text);
  text.Format("%d", (int)m_logPen.lopnWidth.x);
  data->WriteConfigString(key, "PenWidth", text);
  text.Format("%ld", (long)m_logPen.lopnColor);
  data->WriteConfigString(key, "PenColor", text);
  data->WriteConfigString(key, "LeftOpen", IsStyle(DRAWLINE_LEFT_OPEN) ? "1" : "0");
  data->WriteConfigString(key, "RightOpen", IsStyle(DRAWLINE_RIGHT_OPEN) ? "1" : "0");
}

// Clears the whole table, then fills it from the front, skipping empty pieces and ignoring what
// exceeds n. "0.5;;0.618;" gives 0.5, 0.618 and zeros.
void CDrawLine::ParseLinePercent(const char* text, double* levels, int n) {
  if (levels == nullptr || n <= 0) return;
  std::fill(levels, levels + n, 0.0);
  CString all(text != nullptr ? text : "");
  int k = 0, start = 0;
  while (k < n && start <= all.GetLength()) {
    int end = all.Find(';', start);
    if (end < 0) end = all.GetLength();
    const CString piece = all.Mid(start, end - start);
    if (!piece.IsEmpty()) levels[k++] = std::atof(piece);
    start = end + 1;
  }
}

// Writes only positive levels, with six decimals, so gaps close up: 0.5, 0, 0.618 becomes
// "0.500000;0.618000;" and reads back into the first two places.
CString CDrawLine::FormatLinePercent(const double* levels, int n) {
  CString all, one;
  for (int i = 0; i < n; ++i) {
    if (!(levels[i] > 0)) continue;
    one.Format("%lf;", levels[i]);
    all += one;
  }
  return all;
}

// Without a key or a stored entry the levels stay as the caller set them.
void CDrawLine::GetDefaultLinePercent(const char* key, double* levels, int n) {
  CPublicData* data = GetZetPublicData();
  if (data == nullptr || key == nullptr || *key == '\0') return;
  CString text;
  if (data->ReadConfigString(key, "Percent", text)) ParseLinePercent(text, levels, n);
}

void CDrawLine::SaveLinePercent(const char* key, const double* levels, int n) {
  CPublicData* data = GetZetPublicData();
  if (data == nullptr || key == nullptr || *key == '\0' || levels == nullptr) return;
  data->WriteConfigString(key, "Percent", FormatLinePercent(levels, n));
}

// A name may fill all kNameSize bytes with no terminator, so the search stops at the end of the
// array.
CString CDrawLine::GetNameText() const {
  const char* end = std::find(m_szName, m_szName + kNameSize, '\0');
  return CString(m_szName, (int)(end - m_szName));
}

// Clears first, as Serialize writes the whole block and would otherwise store remains of a longer
// name.
void CDrawLine::SetName(const CString& name) {
  std::memset(m_szName, 0, kNameSize);
  std::memcpy(m_szName, (LPCSTR)name, std::min<size_t>((size_t)name.GetLength(), kNameSize));
}
