// CPoint, CSize and CRect over the Win32 records, header-only so that code which does
// not draw can use them.
#pragma once

#include <algorithm>

#include "win/wintypes.h"

class CSize;
class CRect;

// Adds neither data nor virtual functions to POINT, so the two share one layout. CRect::TopLeft
// and BottomRight rely on that, and a new field here would break them.
class CPoint : public tagPOINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int ix, int iy) { x = ix, y = iy; }
  CPoint(POINT p) { x = p.x, y = p.y; }
  explicit CPoint(SIZE s) { x = s.cx, y = s.cy; }
  // Low word is x and high word is y, as in a mouse message's LPARAM. The casts to short keep the
  // sign: 0xFFFF0005 gives (5, -1), not (5, 65535).
  explicit CPoint(DWORD packed) { x = (short)LOWORD(packed), y = (short)HIWORD(packed); }
  void Offset(int dx, int dy) { x += dx, y += dy; }
  void Offset(POINT p) { x += p.x, y += p.y; }
  void SetPoint(int ix, int iy) { x = ix, y = iy; }
  bool operator==(POINT p) const { return x == p.x && y == p.y; }
  // Two CPoints match this one exactly: through POINT alone, a == b and its reversed form
  // would be equally good candidates under C++20's rules.
  bool operator==(const CPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const { return !(*this == p); }
  void operator+=(SIZE s) { x += s.cx, y += s.cy; }
  void operator-=(SIZE s) { x -= s.cx, y -= s.cy; }
  void operator+=(POINT p) { x += p.x, y += p.y; }
  void operator-=(POINT p) { x -= p.x, y -= p.y; }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // Point minus point is a distance, hence a CSize, while point minus size is another point. The
  // body has to wait until CSize is complete.
  inline CSize operator-(POINT p) const;
};

// The counterpart of CPoint for extents, likewise with no data of its own. Components may be
// negative, as the difference of two points often is.
class CSize : public tagSIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) { cx = x, cy = y; }
  CSize(SIZE s) { cx = s.cx, cy = s.cy; }
  explicit CSize(POINT p) { cx = p.x, cy = p.y; }
  // Sign-extends both words, as the packed CPoint constructor does.
  explicit CSize(DWORD packed) { cx = (short)LOWORD(packed), cy = (short)HIWORD(packed); }
  void SetSize(int x, int y) { cx = x, cy = y; }
  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  bool operator==(const CSize& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const { return !(*this == s); }
  void operator+=(SIZE s) { cx += s.cx, cy += s.cy; }
  void operator-=(SIZE s) { cx -= s.cx, cy -= s.cy; }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  // Adding a point to a size gives a point, so an offset may stand on either side of the plus.
  CPoint operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
  CPoint operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }
};

inline CSize CPoint::operator-(POINT p) const { return CSize(x - p.x, y - p.y); }

// A half-open rectangle: left and top belong to it, right and bottom lie just outside. Nothing
// forces left <= right or top <= bottom; a reversed rectangle is kept as it is and counts as empty
// until NormalizeRect swaps its sides.
class CRect : public tagRECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  CRect(const RECT& r) { left = r.left, top = r.top, right = r.right, bottom = r.bottom; }
  // Reads through the pointer at once, so it must not be null; the same holds for the other
  // LPCRECT parameters here.
  CRect(LPCRECT r) { left = r->left, top = r->top, right = r->right, bottom = r->bottom; }
  // Corner plus extent: (10, 20) with size (30, 40) gives (10, 20, 40, 60).
  CRect(POINT p, SIZE s) { left = p.x, top = p.y, right = p.x + s.cx, bottom = p.y + s.cy; }
  CRect(POINT tl, POINT br) { left = tl.x, top = tl.y, right = br.x, bottom = br.y; }

  // Negative when the sides are reversed.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // Views the adjacent left and top fields as a CPoint. The reference is live: writing to it moves
  // that corner and resizes the rectangle, and it must not outlive the rectangle.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division rounds toward zero, so sides 0 and 5 give 2, and -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // Empty means no area, while null below means all four fields are zero: (5, 5, 5, 9) is empty
  // but not null.
  BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // (0, 0, 10, 10) contains (9, 9) but not (10, 10); an empty or reversed rectangle contains no
  // point.
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRect(POINT tl, POINT br) { SetRect(tl.x, tl.y, br.x, br.y); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT r) { *this = *r; }
  BOOL EqualRect(LPCRECT r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }

  // Both opposite sides move, so the width grows by 2x: (10, 10, 20, 20) inflated by (2, 3)
  // becomes (8, 7, 22, 23).
  void InflateRect(int x, int y) { left -= x, top -= y, right += x, bottom += y; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  // The fields of r are amounts for the matching sides, not positions.
  void InflateRect(LPCRECT r) { left -= r->left, top -= r->top, right += r->right, bottom += r->bottom; }
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(LPCRECT r) { left += r->left, top += r->top, right -= r->right, bottom -= r->bottom; }
  void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
  void OffsetRect(int x, int y) { left += x, right += x, top += y, bottom += y; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // right must be set first, because Width() still needs the old left: moving 10..30 to 100 gives
  // right 120, then left 100.
  void MoveToX(int x) { right = x + Width(), left = x; }
  void MoveToY(int y) { bottom = y + Height(), top = y; }
  void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
  void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  BOOL IntersectRect(LPCRECT a, LPCRECT b) {
    // Built in a local because a or b may be this rectangle, as in operator&=. Rectangles that
    // only touch give an empty result, which is stored as all zeros.
    CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom));
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    *this = r;
    return TRUE;
  }
  BOOL UnionRect(LPCRECT a, LPCRECT b) {
    // An empty input is left out, so its coordinates can't stretch the result.
    bool ea = CRect(a).IsRectEmpty(), eb = CRect(b).IsRectEmpty();
    if (ea && eb) {
      SetRectEmpty();
      return FALSE;
    }
    // With both inputs non-empty, the new sides are worked out before SetRect stores them, so a or
    // b may be this rectangle.
    if (ea) *this = *b;
    else if (eb) *this = *a;
    else SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom));
    return TRUE;
  }
  // Removes b from a only where b covers a whole side of a, as the Win32 call does.
  BOOL SubtractRect(LPCRECT a, LPCRECT b) {
    // r is what remains of a, and i is its overlap with b; this object is written only at the end.
    CRect r(a), i;
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    if (i.IntersectRect(a, b)) {
      // The overlap spans the full width, so a strip can go from the top or bottom: (0, 0, 10, 10)
      // less (0, 0, 10, 4) leaves (0, 4, 10, 10). A band across the middle would leave two pieces,
      // so a stays whole.
      if (i.left == r.left && i.right == r.right) {
        if (i.top == r.top) r.top = i.bottom;
        else if (i.bottom == r.bottom) r.bottom = i.top;
      } else if (i.top == r.top && i.bottom == r.bottom) {
        // The same for full height: taking (6, 0, 20, 10) from (0, 0, 10, 10) leaves (0, 0, 6,
        // 10).
        if (i.left == r.left) r.left = i.right;
        else if (i.right == r.right) r.right = i.left;
      }
    }
    // Reached when b covers all of a: the top branch moved r.top down to r.bottom.
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    *this = r;
    return TRUE;
  }

  void operator=(const RECT& r) { left = r.left, top = r.top, right = r.right, bottom = r.bottom; }
  bool operator==(const RECT& r) const { return EqualRect(&r); }
  bool operator==(const CRect& r) const { return EqualRect(&r); }
  bool operator!=(const RECT& r) const { return !EqualRect(&r); }
  void operator+=(POINT p) { OffsetRect(p); }
  void operator+=(SIZE s) { OffsetRect(s); }
  // The operand type picks the operation: a POINT or SIZE moves the rectangle, a rectangle pointer
  // grows or shrinks it side by side.
  void operator+=(LPCRECT r) { InflateRect(r); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
  void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
  void operator-=(LPCRECT r) { DeflateRect(r); }
  // The BOOL is dropped; without overlap the rectangle just becomes all zeros.
  void operator&=(const RECT& r) { IntersectRect(this, &r); }
  void operator|=(const RECT& r) { UnionRect(this, &r); }
  CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  CRect operator+(SIZE s) const { CRect r(*this); r.OffsetRect(s); return r; }
  CRect operator-(SIZE s) const { CRect r(*this); r.OffsetRect(-s.cx, -s.cy); return r; }
  CRect operator+(LPCRECT o) const { CRect r(*this); r.InflateRect(o); return r; }
  CRect operator-(LPCRECT o) const { CRect r(*this); r.DeflateRect(o); return r; }
  CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(this, &o); return r; }
  CRect operator|(const RECT& o) const { CRect r; r.UnionRect(this, &o); return r; }
};
