// Rectangle helpers and the window-drawing helpers: FillRect, frames, edges, focus
// rectangles, frame controls, DrawState and icons.
#include <algorithm>
#include <cstring>

#include "gdi_internal.h"
#include "win/winerror.h"

using namespace kr::gdi;

BOOL SetRect(LPRECT rc, int l, int t, int r, int b) {
  if (!rc) return FALSE;
  *rc = RECT{l, t, r, b};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
BOOL OffsetRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left += dx, rc->right += dx, rc->top += dy, rc->bottom += dy;
  return TRUE;
}
// Both sides move, so the width changes by twice dx and the height by twice dy. Negative values
// shrink and may cross the edges: {0,0,4,4} with -3 and -3 becomes {3,3,1,1}, which IsRectEmpty
// reports as empty.
BOOL InflateRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  rc->left -= dx, rc->right += dx, rc->top -= dy, rc->bottom += dy;
  return TRUE;
}
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->right <= rc->left || rc->bottom <= rc->top; }
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // Built in a local so that d may be the same rectangle as a or b. Rectangles that merely touch
  // do not meet: {0,0,5,5} and {5,0,9,5} give left 5 and right 5, which ends as the zero rectangle
  // and FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  // An empty input adds nothing to the union, wherever its coordinates lie; without this test,
  // {0,0,0,0} would drag the result to the origin.
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (ea) *d = *b;
  else if (eb) *d = *a;
  else *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  return TRUE;
}
// The result is a's rectangle minus b only where b removes a whole side.
BOOL SubtractRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return FALSE;
  RECT r = *a, i;
  if (IsRectEmpty(a)) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (IntersectRect(&i, a, b)) {
    // Full-width overlap trims the top or bottom, full-height overlap the left or right. From
    // {0,0,10,10}, {0,0,10,4} leaves {0,4,10,10}, while the middle strip {0,3,10,6} touches
    // neither edge and leaves a unchanged. If b covers a, top moves down to bottom and the result
    // is empty.
    if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    } else if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    }
  }
  *d = r;
  if (IsRectEmpty(&r)) {
    *d = RECT{0, 0, 0, 0};
    return FALSE;
  }
  return TRUE;
}
BOOL PtInRect(const RECT* rc, POINT pt) {
  return rc && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}
BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && std::memcmp(a, b, sizeof(RECT)) == 0; }

static HBRUSH ResolveBrush(HBRUSH b) {
  // (HBRUSH)(COLOR_xxx + 1), as window classes pass them
  uintptr_t v = (uintptr_t)b;
  // The added 1 keeps colour 0 apart from a null brush and comes off here: 6 becomes
  // GetSysColorBrush(5). Zero and larger values go back unchanged, so a real brush handle must not
  // lie between 1 and 31.
  if (v >= 1 && v <= 31) return GetSysColorBrush((int)v - 1);
  return b;
}

// Takes d in device coordinates without the raster origin and adds it here, so callers must not
// add it themselves. Empty rectangles draw nothing, which FrameRect relies on for thin frames.
static void FillDeviceRect(DeviceContext& dc, RECT d, const Paint& p, int rop2) {
  if (dc.kind == DcKind::Raster) OffsetRect(&d, dc.info.origin.x, dc.info.origin.y);
  if (d.left >= d.right || d.top >= d.bottom) return;
  if (!p.solid || rop2 != R2_COPYPEN) {
    for (int y = d.top; y < d.bottom; ++y) Span(dc, y, d.left, d.right, p, rop2);
    return;
  }
  // Solid copies, the bulk of all fills: each clip rectangle once, rows straight to memory.
  Raster r = dc.pixels();
  if (!r.bits) return;
  dc.Drew(d);
  uint32_t v = dc.monochrome() ? MonoQuantise(p.color) : p.color;
  // The writes below are bounded by d and the clip alone, so the clip rectangles must lie within
  // the raster.
  for (const RECT& c : dc.Clip()) {
    int x0 = std::max<int>(d.left, c.left), x1 = std::min<int>(d.right, c.right);
    int y0 = std::max<int>(d.top, c.top), y1 = std::min<int>(d.bottom, c.bottom);
    // A reversed x range must not reach FillPixels; a reversed y range needs no test, as its loop
    // runs zero times.
    if (x0 >= x1) continue;
    for (int y = y0; y < y1; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(r.bits + (ptrdiff_t)y * r.stride);
      FillPixels(row + x0, row + x1, v);
    }
  }
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  auto dc = GetDC_(hdc);
  if (!dc || !rc) return 0;
  Record(hdc, "FillRect", {rc->left, rc->top, rc->right, rc->bottom});
  Paint p;
  if (!BrushPaint(*dc, ResolveBrush(brush), &p)) return 0;
  FillDeviceRect(*dc, ToDeviceRect(*dc, *rc), p, R2_COPYPEN);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush) {
  auto dc = GetDC_(hdc);
  if (!dc || !rc) return 0;
  Record(hdc, "FrameRect", {rc->left, rc->top, rc->right, rc->bottom});
  Paint p;
  if (!BrushPaint(*dc, ResolveBrush(brush), &p)) return 0;
  RECT d = ToDeviceRect(*dc, *rc);
  if (IsRectEmpty(&d)) return 1;
  // The frame is cut in device pixels, so it stays one pixel thick under any mapping. The sides
  // leave out the corner rows: {0,0,10,5} gets rows 0 and 4 whole, and columns 0 and 9 for rows 1
  // to 3. At height 1 the side strips are empty.
  FillDeviceRect(*dc, RECT{d.left, d.top, d.right, d.top + 1}, p, R2_COPYPEN);
  FillDeviceRect(*dc, RECT{d.left, d.bottom - 1, d.right, d.bottom}, p, R2_COPYPEN);
  FillDeviceRect(*dc, RECT{d.left, d.top + 1, d.left + 1, d.bottom - 1}, p, R2_COPYPEN);
  FillDeviceRect(*dc, RECT{d.right - 1, d.top + 1, d.right, d.bottom - 1}, p, R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
  auto dc = GetDC_(hdc);
  if (!dc || !rc) return FALSE;
  Record(hdc, "InvertRect", {rc->left, rc->top, rc->right, rc->bottom});
  Paint p;
  FillDeviceRect(*dc, ToDeviceRect(*dc, *rc), p, R2_NOT);
  return TRUE;
}

// A dotted frame drawn with XOR, so that drawing it twice removes it.
BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
  auto dc = GetDC_(hdc);
  if (!dc || !rc) return FALSE;
  Record(hdc, "DrawFocusRect", {rc->left, rc->top, rc->right, rc->bottom});
  RECT d = ToDeviceRect(*dc, *rc);
  // The dots go straight to Span, past FillDeviceRect, so the origin has to be added here.
  if (dc->kind == DcKind::Raster) OffsetRect(&d, dc->info.origin.x, dc->info.origin.y);
  Paint p;
  p.color = 0xFFFFFF;
  auto dot = [&](int x, int y) { Span(*dc, y, x, x + 1, p, R2_XORPEN); };
  // When the rectangle is one row high, the bottom row is the top row, and a second XOR would wipe
  // the dots out, hence the test inside the loop.
  for (int x = d.left; x < d.right; x += 2) {
    dot(x, d.top);
    if (d.bottom - 1 > d.top) dot(x, d.bottom - 1);
  }
  // The sides start two below the top and stop short of the bottom row, since a corner hit twice
  // would vanish. {0,0,5,5} gets x 0, 2 and 4 on rows 0 and 4, and y 2 in columns 0 and 4.
  for (int y = d.top + 2; y < d.bottom - 1; y += 2) {
    dot(d.left, y);
    if (d.right - 1 > d.left) dot(d.right - 1, y);
  }
  return TRUE;
}

static void Line(DeviceContext& dc, RECT d, COLORREF c) {
  Paint p;
  p.color = ToPixel(c);
  FillDeviceRect(dc, d, p, R2_COPYPEN);
}

BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags) {
  auto dc = GetDC_(hdc);
  if (!dc || !rc) return FALSE;
  Record(hdc, "DrawEdge", {rc->left, rc->top, rc->right, rc->bottom, edge, flags});
  RECT d = ToDeviceRect(*dc, *rc);
  COLORREF light = GetSysColor(COLOR_3DLIGHT), hi = GetSysColor(COLOR_3DHIGHLIGHT),
           shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  if (flags & BF_MONO) light = hi = shadow = dark = GetSysColor(COLOR_WINDOWFRAME);
  // Comes after BF_MONO, so BF_FLAT wins if both are set.
  if (flags & BF_FLAT) light = hi = shadow = dark = GetSysColor(COLOR_3DSHADOW);
  struct Ring {
    bool present;
    COLORREF tl, br;
  };
  Ring outer{(edge & BDR_OUTER) != 0, (edge & BDR_RAISEDOUTER) ? light : shadow, (edge & BDR_RAISEDOUTER) ? dark : hi};
  Ring inner{(edge & BDR_INNER) != 0, (edge & BDR_RAISEDINNER) ? hi : dark, (edge & BDR_RAISEDINNER) ? shadow : light};
  if (flags & BF_SOFT) std::swap(outer.tl, inner.tl);
  // Right and bottom are drawn after left and top, so the top-right and bottom-left corners take
  // the br colour. A drawn ring moves d in by one on the requested sides: {0,0,20,10} with both
  // rings and BF_RECT ends as {2,2,18,8}.
  for (const Ring& r : {outer, inner}) {
    if (!r.present) continue;
    if (flags & BF_LEFT) Line(*dc, RECT{d.left, d.top, d.left + 1, d.bottom}, r.tl);
    if (flags & BF_TOP) Line(*dc, RECT{d.left, d.top, d.right, d.top + 1}, r.tl);
    if (flags & BF_RIGHT) Line(*dc, RECT{d.right - 1, d.top, d.right, d.bottom}, r.br);
    if (flags & BF_BOTTOM) Line(*dc, RECT{d.left, d.bottom - 1, d.right, d.bottom}, r.br);
    if (flags & BF_LEFT) d.left++;
    if (flags & BF_TOP) d.top++;
    if (flags & BF_RIGHT) d.right--;
    if (flags & BF_BOTTOM) d.bottom--;
  }
  if (flags & BF_MIDDLE) Line(*dc, d, GetSysColor(COLOR_3DFACE));
  // The caller's rectangle changes just here: it receives the space inside the rings, converted
  // back to logical units.
  if (flags & BF_ADJUST) *rc = RECT{FromDevice(*dc, POINT{d.left, d.top}).x, FromDevice(*dc, POINT{d.left, d.top}).y,
                                    FromDevice(*dc, POINT{d.right, d.bottom}).x, FromDevice(*dc, POINT{d.right, d.bottom}).y};
  return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rc, UINT type, UINT state) {
  auto dc = GetDC_(hdc);
  if (!dc || !rc) return FALSE;
  Record(hdc, "DrawFrameControl", {rc->left, rc->top, rc->right, rc->bottom, type, state});
  // A copy, so BF_ADJUST in the DrawEdge calls below shrinks r and never the caller's rectangle.
  RECT r = *rc;
  bool pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
  if (type == DFC_BUTTON && (state & 0xFF) == DFCS_BUTTONPUSH) {
    DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | ((state & DFCS_FLAT) ? BF_FLAT : 0));
    return TRUE;
  }
  if (type == DFC_BUTTON) {  // check boxes and radio buttons: a sunken white box
    DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    HBRUSH face = GetSysColorBrush((state & DFCS_INACTIVE) ? COLOR_3DFACE : COLOR_WINDOW);
    FillRect(hdc, &r, face);
    if (state & DFCS_CHECKED) {
      // The mark is the middle half of the inner box. With one pixel per unit, a 16-pixel box at 0
      // is 2 to 14 after the edge, a quarter is 3, and the mark runs from 5 to 11.
      RECT m{r.left + (r.right - r.left) / 4, r.top + (r.bottom - r.top) / 4, r.right - (r.right - r.left) / 4,
             r.bottom - (r.bottom - r.top) / 4};
      FillRect(hdc, &m, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    return TRUE;
  }
  // captions, scroll arrows, menus: a raised face with a dark mark in the middle
  DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // A quarter of the shorter inner side, at least 1 so that a tiny control still shows a mark. An
  // inner face 12 by 12 at 2 gives s 3 and centre 8, so the up arrow has its tip at (8,5) and its
  // base from (2,11) to (14,11).
  int s = std::max<int>(1, std::min(r.right - r.left, r.bottom - r.top) / 4);
  COLORREF mark = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  HBRUSH br = CreateSolidBrush(mark);
  HGDIOBJ ob = SelectObject(hdc, br);
  HGDIOBJ op = SelectObject(hdc, GetStockObject(NULL_PEN));
  UINT kind = state & 0xFF;
  POINT tri[3];
  if (type == DFC_SCROLL && kind <= DFCS_SCROLLRIGHT) {
    switch (kind) {
      case DFCS_SCROLLUP: tri[0] = {cx, cy - s}, tri[1] = {cx - s * 2, cy + s}, tri[2] = {cx + s * 2, cy + s}; break;
      case DFCS_SCROLLDOWN: tri[0] = {cx, cy + s}, tri[1] = {cx - s * 2, cy - s}, tri[2] = {cx + s * 2, cy - s}; break;
      case DFCS_SCROLLLEFT: tri[0] = {cx - s, cy}, tri[1] = {cx + s, cy - s * 2}, tri[2] = {cx + s, cy + s * 2}; break;
      default: tri[0] = {cx + s, cy}, tri[1] = {cx - s, cy - s * 2}, tri[2] = {cx - s, cy + s * 2}; break;
    }
    Polygon(hdc, tri, 3);
  } else {
    RECT m{cx - s, cy - s, cx + s, cy + s};
    FillRect(hdc, &m, br);
  }
  // The DC gets its old pen and brush back before br is deleted, so it is not left holding a
  // deleted brush.
  SelectObject(hdc, op);
  SelectObject(hdc, ob);
  DeleteObject(br);
  return TRUE;
}

// ---- icons ---------------------------------------------------------------------------

static std::shared_ptr<BitmapObject> CopyBitmap(HBITMAP h) {
  auto b = GetBitmap(h);
  if (!b) return nullptr;
  if (b->dib && b->bpp != 32) b->PullFromDib();
  auto c = std::make_shared<BitmapObject>();
  c->Allocate(b->width, b->height, b->mono);
  for (int y = 0; y < b->height; ++y) std::memcpy(c->Row(y), b->Row(y), (size_t)b->width * 4);
  return c;
}

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmMask) return nullptr;
  auto ic = std::make_shared<IconObject>();
  ic->mask = CopyBitmap(info->hbmMask);
  // The mask is required: DrawIconEx and DrawStateA read ic->mask without testing it, while color
  // may be null.
  if (!ic->mask) return nullptr;
  if (info->hbmColor) ic->color = CopyBitmap(info->hbmColor);
  ic->isIcon = info->fIcon;
  ic->hotX = info->xHotspot;
  ic->hotY = info->yHotspot;
  return (HICON)AddObject(ic);
}

static std::shared_ptr<IconObject> GetIcon(HICON h) { return GetAs<IconObject>(h, kObjIcon); }

BOOL GetIconInfo(HICON h, PICONINFO info) {
  auto ic = GetIcon(h);
  if (!ic || !info) return FALSE;
  auto dup = [](const std::shared_ptr<BitmapObject>& b) -> HBITMAP {
    if (!b) return nullptr;
    auto c = std::make_shared<BitmapObject>();
    c->Allocate(b->width, b->height, b->mono);
    c->store = b->store;
    // Points the rows at c's own storage after the copy, since the assignment may have moved it.
    c->row0 = c->store.data();
    return (HBITMAP)AddObject(c);
  };
  info->fIcon = ic->isIcon;
  info->xHotspot = ic->hotX;
  info->yHotspot = ic->hotY;
  info->hbmMask = dup(ic->mask);
  info->hbmColor = dup(ic->color);
  return TRUE;
}

BOOL DestroyIcon(HICON h) {
  if (!GetIcon(h)) return FALSE;
  return Objects().Remove((uint32_t)(uintptr_t)h) ? TRUE : FALSE;
}

HICON CopyIcon(HICON h) {
  auto ic = GetIcon(h);
  if (!ic) return nullptr;
  // The copy has its own handle but shares the mask and colour bitmaps through their pointers;
  // they live until the last icon using them goes. Code that writes into them would change both
  // icons.
  auto c = std::make_shared<IconObject>(*ic);
  return (HICON)AddObject(c);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int cx, int cy, UINT, HBRUSH flicker, UINT flags) {
  auto dc = GetDC_(hdc);
  auto ic = GetIcon(h);
  if (!dc || !ic) return FALSE;
  Record(hdc, "DrawIconEx", {x, y, cx, cy, flags});
  // An icon without colour keeps two pictures in its mask, AND on top and XOR below, so a 32 by 64
  // mask draws as 32 by 32.
  int w = ic->mask->width, hgt = ic->color ? ic->mask->height : ic->mask->height / 2;
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? 32 : w;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? 32 : hgt;
  if (flicker) {
    RECT r{x, y, x + cx, y + cy};
    FillRect(hdc, &r, flicker);
  }
  Raster ras = dc->raster();
  if (!ras.bits) return TRUE;
  POINT o = dc->kind == DcKind::Raster ? dc->info.origin : POINT{0, 0};
  POINT d = ToDevice(*dc, POINT{x, y});
  const auto& clip = dc->Clip();
  for (int j = 0; j < cy; ++j)
    for (int i = 0; i < cx; ++i) {
      int px = d.x + o.x + i, py = d.y + o.y + j;
      bool in = false;
      for (const RECT& c : clip)
        if (px >= c.left && px < c.right && py >= c.top && py < c.bottom) in = true;
      if (!in) continue;
      // Nearest-pixel scaling: with w 32 and cx 16, i 5 reads column 10. i stays below cx, so sx
      // stays below w.
      int sx = i * w / cx, sy = j * hgt / cy;
      uint32_t andBit = ic->mask->Row(sy)[sx] & 0xFFFFFF;
      uint32_t xorPx = ic->color ? ic->color->Row(sy)[sx] & 0xFFFFFF : ic->mask->Row(sy + hgt)[sx] & 0xFFFFFF;
      uint32_t& dst = reinterpret_cast<uint32_t*>(ras.bits + (ptrdiff_t)py * ras.stride)[px];
      uint32_t v = dst & 0xFFFFFF;
      // With both flags, a white mask and black image keep the background, a black mask shows the
      // image colour, and white in both inverts. DI_IMAGE alone overwrites the background whatever
      // the mask says.
      if (flags & DI_MASK) v &= andBit;
      if (flags & DI_IMAGE) v = (flags & DI_MASK) ? v ^ xorPx : xorPx;
      dst = v;
    }
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON h) { return DrawIconEx(hdc, x, y, h, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

// ---- DrawState -----------------------------------------------------------------------

BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int cx, int cy,
                UINT flags) {
  auto dc = GetDC_(hdc);
  if (!dc) return FALSE;
  Record(hdc, "DrawStateA", {x, y, cx, cy, flags}, (flags & 0xF) == DST_TEXT || (flags & 0xF) == DST_PREFIXTEXT ? std::string_view((const char*)data, wdata ? wdata : std::strlen((const char*)data)) : std::string_view());
  UINT type = flags & 0xF;
  // One zero side is enough to have both replaced by the natural size. A zero wdata means the text
  // runs to its terminator. Pictures drawn by a callback are not measured, so for them a zero side
  // ends in FALSE below.
  if (cx == 0 || cy == 0) {
    if (type == DST_BITMAP) {
      BITMAP bm{};
      if (GetObjectA((HGDIOBJ)data, sizeof bm, &bm)) cx = bm.bmWidth, cy = bm.bmHeight;
    } else if (type == DST_ICON) {
      if (auto ic = GetIcon((HICON)data)) cx = ic->mask->width, cy = ic->color ? ic->mask->height : ic->mask->height / 2;
    } else if ((type == DST_TEXT || type == DST_PREFIXTEXT) && data) {
      SIZE sz{0, 0};
      GetTextExtentPoint32A(hdc, (LPCSTR)data, wdata ? (int)wdata : (int)std::strlen((LPCSTR)data), &sz);
      cx = sz.cx, cy = sz.cy;
    }
  }
  if (cx <= 0 || cy <= 0) return FALSE;
  // draw the image into a memory bitmap first, then put it on the DC in the asked state
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP bmp = CreateBitmap(cx, cy, 1, 32, nullptr);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  RECT all{0, 0, cx, cy};
  // White marks what was not drawn: the mask and TransparentBlt below treat it as background, so
  // white parts of the picture drop out there too.
  FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SelectObject(mem, GetCurrentObject(hdc, OBJ_FONT));
  SetTextColor(mem, GetTextColor(hdc));
  SetBkMode(mem, TRANSPARENT);
  BOOL ok = TRUE;
  switch (type) {
    case DST_BITMAP: {
      HDC src = CreateCompatibleDC(hdc);
      HGDIOBJ o = SelectObject(src, (HGDIOBJ)data);
      ok = o != nullptr && BitBlt(mem, 0, 0, cx, cy, src, 0, 0, SRCCOPY);
      if (o) SelectObject(src, o);
      DeleteDC(src);
      break;
    }
    case DST_ICON: ok = DrawIconEx(mem, 0, 0, (HICON)data, cx, cy, 0, nullptr, DI_NORMAL); break;
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      RECT r{0, 0, cx, cy};
      if (data) DrawTextA(mem, (LPCSTR)data, wdata ? (int)wdata : -1, &r, DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0));
      break;
    }
    default:
      ok = proc ? proc(mem, data, wdata, cx, cy) : FALSE;
      break;
  }
  if (flags & (DSS_DISABLED | DSS_UNION | DSS_MONO)) {
    // a monochrome mask of what was drawn: everything that is not the white background
    auto mb = GetBitmap(bmp);
    COLORREF hi = GetSysColor(COLOR_3DHIGHLIGHT), sh = GetSysColor(COLOR_3DSHADOW);
    Paint p;
    POINT o = dc->kind == DcKind::Raster ? dc->info.origin : POINT{0, 0};
    POINT d = ToDevice(*dc, POINT{x, y});
    // Paints colour c wherever the picture is not white, shifted by dx and dy. Span takes raster
    // coordinates, so the origin is added here.
    auto plot = [&](int dx, int dy, COLORREF c) {
      p.color = ToPixel(c);
      for (int j = 0; j < cy; ++j)
        for (int i = 0; i < cx; ++i)
          if ((mb->Row(j)[i] & 0xFFFFFF) != 0xFFFFFF) Span(*dc, d.y + o.y + j + dy, d.x + o.x + i + dx, d.x + o.x + i + dx + 1, p, R2_COPYPEN);
    };
    if (flags & DSS_DISABLED) {
      // The order matters: the shadow copy goes over a highlight copy that sits one pixel right
      // and down, leaving a light rim that looks embossed. In reverse the highlight would cover
      // the shadow.
      plot(1, 1, hi);
      plot(0, 0, sh);
    } else {
      COLORREF c = GetSysColor(COLOR_WINDOWTEXT);
      if (auto b = GetBrush(brush)) c = b->color;
      plot(0, 0, c);
    }
  } else if (type == DST_TEXT || type == DST_PREFIXTEXT) {
    TransparentBlt(hdc, x, y, cx, cy, mem, 0, 0, cx, cy, RGB(255, 255, 255));
  } else if (type == DST_ICON) {
    // The icon is drawn anew on hdc, because the memory copy has white where the icon is
    // transparent. Clearing oldBmp stops the restore below from running a second time.
    SelectObject(mem, oldBmp);
    DrawIconEx(hdc, x, y, (HICON)data, cx, cy, 0, nullptr, DI_NORMAL);
    oldBmp = nullptr;
  } else {
    BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
  }
  if (oldBmp) SelectObject(mem, oldBmp);
  DeleteDC(mem);
  DeleteObject(bmp);
  return ok;
}
