// Region handles and the region drawing calls.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi_internal.h"
#include "win/winerror.h"

using namespace kr::gdi;

// Shared last step of the Create calls in this file: the region is moved into a new RegionObject,
// and the handle is whatever AddObject gives for it.
static HRGN NewRegion(Region r) {
  auto o = std::make_shared<RegionObject>();
  o->rgn = std::move(r);
  return (HRGN)AddObject(o);
}

HRGN CreateRectRgn(int l, int t, int r, int b) { return NewRegion(Region(RECT{l, t, r, b})); }
HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }
// The corners may come in either order. The min and max calls sort them, so (10, 10, 0, 0) gives
// the box (0, 0, 10, 10). CreateRoundRectRgn does the same.
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  return NewRegion(Region::FromEllipse(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)}));
}
HRGN CreateEllipticRgnIndirect(const RECT* r) { return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr; }
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return NewRegion(Region::FromRoundRect(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)}, w, h));
}
HRGN CreatePolygonRgn(const POINT* pts, int count, int mode) {
  if (!pts || count < 2 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  return NewRegion(Region::FromPolygons(pts, &count, 1, mode));
}
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int mode) {
  if (!pts || !counts || polys <= 0 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  // One polygon with fewer than two points refuses the whole call, before a region or a handle
  // exists.
  for (int i = 0; i < polys; ++i)
    if (counts[i] < 2) return nullptr;
  return NewRegion(Region::FromPolygons(pts, counts, polys, mode));
}

HRGN ExtCreateRegion(const XFORM* xf, DWORD size, const RGNDATA* data) {
  if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
      data->rdh.iType != RDH_RECTANGLES) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The sum is done in 64 bits because nCount comes from the caller. With 16-byte RECTs a count of
  // 0x10000000 needs 2^32 bytes, which 32-bit arithmetic would wrap to 0 and let past the size
  // test below.
  uint64_t need = (uint64_t)data->rdh.dwSize + (uint64_t)data->rdh.nCount * sizeof(RECT);
  if (need > size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECT> rects(data->rdh.nCount);
  // The rectangles start dwSize bytes in, not at sizeof(RGNDATAHEADER), so a block with a longer
  // header is read correctly.
  std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + data->rdh.dwSize, rects.size() * sizeof(RECT));
  if (xf) {
    for (RECT& r : rects) {
      auto tx = [&](double x, double y) { return POINT{(LONG)std::lround(x * xf->eM11 + y * xf->eM21 + xf->eDx),
                                                       (LONG)std::lround(x * xf->eM12 + y * xf->eM22 + xf->eDy)}; };
      // Two opposite corners are mapped and then sorted again, since a negative scale swaps them:
      // with eM11 = -1, left 2 and right 5 become -2 and -5, stored as -5 to -2.
      POINT a = tx(r.left, r.top), b = tx(r.right, r.bottom);
      r = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
  }
  // The rectangles may arrive in any order and may overlap, so they go through FromRects, which
  // builds the bands.
  return NewRegion(Region::FromRects(rects));
}

// The destination must be an existing region; its contents are replaced and the return value is
// its new complexity. The range test covers the five consecutive modes from RGN_AND to RGN_COPY.
// Since b is looked up only after the copy case, RGN_COPY works with a null b.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto d = GetRegion(dest), ra = GetRegion(a);
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->rgn = ra->rgn;
    return d->rgn.Complexity();
  }
  auto rb = GetRegion(b);
  if (!rb) return ERROR;
  // Combine returns a new Region before the assignment, so dest may be the same handle as a or b.
  d->rgn = Region::Combine(ra->rgn, rb->rgn, mode);
  return d->rgn.Complexity();
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  auto o = GetRegion(h);
  if (!o) return FALSE;
  o->rgn.SetRect(RECT{l, t, r, b});
  return TRUE;
}

int OffsetRgn(HRGN h, int dx, int dy) {
  auto o = GetRegion(h);
  if (!o) return ERROR;
  o->rgn.Offset(dx, dy);
  return o->rgn.Complexity();
}

int GetRgnBox(HRGN h, LPRECT r) {
  auto o = GetRegion(h);
  if (!o || !r) return ERROR;
  *r = o->rgn.Bounds();
  return o->rgn.Complexity();
}

// Meant to be called twice: a null data returns the size needed, and a second call fills the
// buffer. A buffer that is too small gives 0 and is left untouched. A region of one rectangle
// needs 32 + 16 = 48 bytes.
DWORD GetRegionData(HRGN h, DWORD size, LPRGNDATA data) {
  auto o = GetRegion(h);
  if (!o) return 0;
  const auto& rects = o->rgn.rects();
  DWORD need = (DWORD)(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return need;
  if (size < need) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = (DWORD)rects.size();
  data->rdh.nRgnSize = (DWORD)(rects.size() * sizeof(RECT));
  data->rdh.rcBound = o->rgn.Bounds();
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return need;
}

BOOL PtInRegion(HRGN h, int x, int y) {
  auto o = GetRegion(h);
  return o && o->rgn.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN h, const RECT* r) {
  auto o = GetRegion(h);
  return o && r && o->rgn.Intersects(*r) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = GetRegion(a), rb = GetRegion(b);
  // A handle that isn't a region makes the answer FALSE, even when both arguments are that same
  // handle.
  return ra && rb && ra->rgn == rb->rgn ? TRUE : FALSE;
}

// Region coordinates are logical; drawn through the DC's mapping.
static Region ToRasterRegion(DeviceContext& dc, const Region& r) {
  std::vector<RECT> out;
  for (const RECT& q : r.rects()) {
    RECT d = ToDeviceRect(dc, q);
    if (dc.kind == DcKind::Raster) OffsetRect(&d, dc.info.origin.x, dc.info.origin.y);
    out.push_back(d);
  }
  // The mapping may flip or scale the rectangles, so their sorted order can't be relied on
  // afterwards. FromRects sorts them into bands again.
  return Region::FromRects(out);
}

BOOL FillRgn(HDC hdc, HRGN h, HBRUSH brush) {
  // Record runs before the handles are checked, so it sees calls that then fail as well.
  Record(hdc, "FillRgn", {});
  auto dc = GetDC_(hdc);
  auto o = GetRegion(h);
  if (!dc || !o) return FALSE;
  Paint p;
  if (!BrushPaint(*dc, brush, &p)) return FALSE;
  FillRasterRegion(*dc, ToRasterRegion(*dc, o->rgn), p, R2_COPYPEN);
  return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN h) {
  auto dc = GetDC_(hdc);
  if (!dc) return FALSE;
  // The DC's current brush is used, and since the work is done by FillRgn, that is also the name
  // passed to Record.
  return FillRgn(hdc, h, dc->s.brush);
}

BOOL FrameRgn(HDC hdc, HRGN h, HBRUSH brush, int w, int hh) {
  Record(hdc, "FrameRgn", {w, hh});
  auto dc = GetDC_(hdc);
  auto o = GetRegion(h);
  if (!dc || !o) return FALSE;
  Paint p;
  if (!BrushPaint(*dc, brush, &p)) return FALSE;
  Region r = ToRasterRegion(*dc, o->rgn);
  // the frame is what is left after shrinking the region by w and h on every side
  Region inner = r;
  // The region is intersected with copies of itself shifted by -w, 0, w and -hh, 0, hh. A 10 by 10
  // square with w = 2 and hh = 3 keeps columns 2 to 7 and rows 3 to 6 as the inside. The step is
  // at least 1 because a width of 0 would otherwise loop forever.
  for (int dx = -w; dx <= w; dx += std::max(1, w)) {
    for (int dy = -hh; dy <= hh; dy += std::max(1, hh)) {
      Region s = r;
      s.Offset(dx, dy);
      inner = Region::Combine(inner, s, RGN_AND);
    }
  }
  FillRasterRegion(*dc, Region::Combine(r, inner, RGN_DIFF), p, R2_COPYPEN);
  return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN h) {
  Record(hdc, "InvertRgn", {});
  auto dc = GetDC_(hdc);
  auto o = GetRegion(h);
  if (!dc || !o) return FALSE;
  Paint p;
  p.color = 0;
  // R2_NOT inverts what is already on the raster, so the colour in the paint has no effect on the
  // result.
  FillRasterRegion(*dc, ToRasterRegion(*dc, o->rgn), p, R2_NOT);
  return TRUE;
}
