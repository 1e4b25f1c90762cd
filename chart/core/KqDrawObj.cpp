// The drawable element: handles, tracker, hit and intersection tests, the stock copy.
#include "KqDrawObj.h"

#include <afxwin.h>

#include <cstring>

#include "KqView.h"
#include "PublicData.h"

// Base for drawable chart elements: it keeps a rectangle, a shown flag and a private copy of a
// stock, freed through Delete. Resizing and handle dragging end in MoveTo, which has the view
// repaint both places. Handles are numbered from 1, clockwise from the top left; the tracker and
// the hit test both take their positions from GetHandle, so it must agree with GetHandleCount.
CKqDrawObj::~CKqDrawObj() { CKqDrawObj::Delete(); }

void CKqDrawObj::Serialize(CArchive& ar) {
  CKqBase::Serialize(ar);
  if (ar.IsLoading()) m_pDocument = ar.m_pDocument;
}

BOOL CKqDrawObj::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CKqDrawObj)); }

void CKqDrawObj::Delete() {
  delete m_pStock;
  m_pStock = nullptr;
}

// The view is given the object and not an area, so m_rcInvalid is set before each call: first the
// old place, to be erased, then the new one. Without a view only the rectangle changes.
int CKqDrawObj::MoveTo(const CRect& rect, CKqView* view) {
  if (view == nullptr) {
    m_rect = rect;
    return 1;
  }
  m_rcInvalid = m_rect;
  view->InvalObject(this);
  m_rect = rect;
  m_rcInvalid = rect;
  view->InvalObject(this);
  return 1;
}

void CKqDrawObj::ShowObject(int show, CKqView* view) {
  if (show == m_cShow) return;
  m_cShow = (char)show;
  // The children take the plain element's show: a child region repaints as part of this
  // one instead of each invalidating on its own.
  for (INT_PTR i = m_ayObj.GetSize() - 1; i >= 0; --i) {
    CKqBase* child = m_ayObj[i];
    if (child != nullptr) child->CKqBase::ShowObject(show, view);
  }
  if (view == nullptr) view = m_pParentView;
  if (view != nullptr) {
    m_rcInvalid = m_rect;
    view->InvalObject(this);
  }
}

StockUserInfo* CKqDrawObj::GetStock() { return m_pStock; }

int CKqDrawObj::UpdateStock(StockUserInfo* stock) {
  if (m_pStock == nullptr || stock == nullptr) return 0;
  // Compares bytes, so a code that differs only in letter case is refused, unlike in
  // ZetCompareCode. A caller switching to another stock uses SetStock.
  if (std::memcmp(&m_pStock->m_stockCode, &stock->m_stockCode, sizeof(CodeInfo)) != 0) return 0;
  *m_pStock = *stock;
  return 1;
}

int CKqDrawObj::GetHandleCount() { return 8; }

CPoint CKqDrawObj::GetHandle(int handle) {
  const CRect& r = m_rect;
  const int mx = r.left + (r.right - r.left) / 2;
  const int my = r.top + (r.bottom - r.top) / 2;
  switch (handle) {
    case 2: return CPoint(mx, r.top);
    case 3: return CPoint(r.right, r.top);
    case 4: return CPoint(r.right, my);
    case 5: return CPoint(r.right, r.bottom);
    case 6: return CPoint(mx, r.bottom);
    case 7: return CPoint(r.left, r.bottom);
    case 8: return CPoint(r.left, my);
    default: return CPoint(r.left, r.top);
  }
}

HCURSOR CKqDrawObj::GetHandleCursor(int handle) {
  LPCSTR id = nullptr;
  switch (handle) {
    case 1:
    case 5: id = IDC_SIZENWSE; break;
    case 2:
    case 6: id = IDC_SIZENS; break;
    case 3:
    case 7: id = IDC_SIZENESW; break;
    case 4:
    case 8: id = IDC_SIZEWE; break;
    default: return nullptr;
  }
  return ::LoadCursor(nullptr, id);
}

void CKqDrawObj::Draw(CKqBaseDC*, CRect&) {}

// Answers true only when nothing can show; a missing DC, an empty element or an unknown clip gives
// false, so the caller draws. With the element's right edge at 20 and a margin of 2, a clip
// starting at 21 is met and one starting at 22 is missed.
bool CKqDrawObj::MissesClip(CDC* dc, int margin) const {
  CRect own = m_rect;
  own.NormalizeRect();
  if (dc == nullptr || own.IsRectEmpty()) return false;
  CRect clip;
  if (dc->GetClipBox(&clip) == ERROR || clip.IsRectEmpty()) return false;
  own.InflateRect(margin, margin);
  CRect meet;
  return !meet.IntersectRect(&own, &clip);
}

void CKqDrawObj::DrawTracker(CDC* dc, TrackerState state, CRect& rect) {
  if (dc == nullptr || !Intersects(rect) || !IsStyle(KQ_STYLE_SELECTED)) return;
  if (state != selected && state != active) return;
  const int count = GetHandleCount();
  for (int n = 1; n <= count; ++n) {
    const CPoint pt = GetHandle(n);
    if (pt.x == -1 && pt.y == -1) continue;
    // Inverts five by five units centred on the handle, so x 10 covers 8 to 12; a second pass
    // restores the picture.
    dc->PatBlt(pt.x - 2, pt.y - 2, 5, 5, DSTINVERT);
  }
}

void CKqDrawObj::ResetSize(const CSize& size, CKqView* view) {
  MoveTo(CRect(m_rect.left, m_rect.top, m_rect.left + size.cx, m_rect.top + size.cy), view);
}

// Returns the handle number, 0 for none; where the squares of a small element overlap, the lowest
// number wins.
int CKqDrawObj::HitTest(CPoint point, CKqView* view, int, UINT) {
  const int count = GetHandleCount();
  for (int n = 1; n <= count; ++n) {
    if (GetHandleRect(n, view).PtInRect(point)) return n;
  }
  return 0;
}

BOOL CKqDrawObj::Intersects(const CRect& rect) {
  if (IsStyle(KQ_STYLE_NO_HIT) || m_cShow == 0) return FALSE;
  CRect mine = m_rect;
  mine.NormalizeRect();
  if (mine.IsRectEmpty()) return FALSE;
  CRect other = rect;
  other.NormalizeRect();
  CRect both;
  return both.IntersectRect(&mine, &other) ? TRUE : FALSE;
}

// The result is not normalised: dragging the right edge past the left leaves right smaller than
// left, and Intersects and MissesClip normalise their own copies.
void CKqDrawObj::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT) {
  CRect r = m_rect;
  switch (handle) {
    case 2: r.top = point.y; break;
    case 3: r.right = point.x; r.top = point.y; break;
    case 4: r.right = point.x; break;
    case 5: r.right = point.x; r.bottom = point.y; break;
    case 6: r.bottom = point.y; break;
    case 7: r.left = point.x; r.bottom = point.y; break;
    case 8: r.left = point.x; break;
    default: r.left = point.x; r.top = point.y; break;
  }
  MoveTo(r, view);
}

void CKqDrawObj::OnOpen(int, CKqView*) {}

void CKqDrawObj::Remove() { delete this; }

int CKqDrawObj::OnChar(UINT, UINT, UINT, CKqView*) { return 0; }

void CKqDrawObj::SetStock(StockUserInfo* stock) {
  if (stock == nullptr) return;
  if (m_pStock == nullptr) m_pStock = new StockUserInfo;
  *m_pStock = *stock;
}

int CKqDrawObj::SetStockInfo(const StockUserInfo*) { return 0; }

int CKqDrawObj::GetDataByPoint(UINT, CPoint, DataOfCurrentPoint*) { return 0; }

CRect CKqDrawObj::GetHandleRect(int handle, CKqView* view) {
  CPoint pt = GetHandle(handle);
  if (pt.x == -1 && pt.y == -1) return CRect(0, 0, 0, 0);
  // The margin of 3 is added between the two conversions, so it is measured in client units.
  // Without a view, x 10 gives a square hit from 7 to 12, as PtInRect leaves out the right edge.
  if (view != nullptr) view->DocToClient(pt);
  CRect r(pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3);
  if (view != nullptr) view->ClientToDoc(&r);
  return r;
}

// The four overloads pass their arguments unchanged to CPublicData, so a change of formatting
// belongs there. No size comes with out, so the caller must supply a large enough buffer.
int CKqDrawObj::LongToString(unsigned int value, unsigned int reference, unsigned int divisor, short decimals,
                             char* out, short flags) {
  return CPublicData::LongToString(value, reference, divisor, decimals, out, flags);
}

int CKqDrawObj::LongToString(double value, double reference, double divisor, short decimals, char* out,
                             short flags) {
  return CPublicData::LongToString(value, reference, divisor, decimals, out, flags);
}

int CKqDrawObj::LongToString(long double value, long double reference, long double divisor, short decimals,
                             char* out, short flags) {
  return CPublicData::LongToString(value, reference, divisor, decimals, out, flags);
}

int CKqDrawObj::LongToString(int value, int reference, int divisor, short decimals, char* out, short flags) {
  return CPublicData::LongToString(value, reference, divisor, decimals, out, flags);
}
