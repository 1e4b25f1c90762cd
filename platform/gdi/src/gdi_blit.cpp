// Block transfers: PatBlt, BitBlt and StretchBlt with ROP3 codes, masks, transparency,
// alpha and gradients, and the DIB-to-device calls.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>

#include "gdi_dib.h"
#include "gdi_internal.h"
#include "win/winerror.h"

using namespace kr::gdi;

namespace {

// Moves and mixes pixels between device contexts under ROP3 codes, colour keys, alpha weights and
// gradients. PatBlt, BitBlt and StretchBlt record the call and hand over to Blit, which turns
// logical rectangles into raster ones with DestRect and picks a route: a direct screen read, whole
// rows, mixed rows, or a snapshot of the source sampled per destination pixel. Pixels is that
// snapshot, filled by ReadSource together with a parallel array of flags for the pixels the source
// really has. Blit's routes keep to DeviceContext::Clip() and report the area to Drew() before
// they write. StretchDIBits and ScrollDC set up a temporary memory DC first and then use the same
// machinery.
struct Pixels {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint32_t at(int x, int y) const { return px[(size_t)y * w + x]; }
};

// The source rectangle as the destination sees it: monochrome sources take the
// destination's text (0) and background (1) colours; colour sources going to a
// monochrome destination become white where they match the source's background colour.
bool ReadScreen(RECT r, Pixels* out, std::vector<uint8_t>* valid) {
  ScreenSource screen = CurrentScreenSource();
  // Without a reader callback there is no screen to copy from; the failure travels through
  // ReadSource to the blit's return value.
  if (!screen.read) return false;
  out->w = r.right - r.left;
  out->h = r.bottom - r.top;
  // An empty rectangle counts as success but leaves both arrays unsized, so a caller has to test w
  // and h before it indexes them.
  if (out->w <= 0 || out->h <= 0) return true;
  out->px.assign((size_t)out->w * out->h, 0);
  // Pixels off the screen stay unread; the reader only writes what the screen has.
  SIZE size = screen.size ? screen.size() : SIZE{0, 0};
  RECT on{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, size.cx), std::min<LONG>(r.bottom, size.cy)};
  valid->assign(out->px.size(), 0);
  if (on.right <= on.left || on.bottom <= on.top) return true;
  // Dresses the vector up as a tightly packed raster, four bytes a pixel, so that the screen
  // reader can write straight into it.
  Raster ras{reinterpret_cast<uint8_t*>(out->px.data()), out->w, out->h, out->w * 4};
  RECT all{0, 0, out->w, out->h};
  screen.read(r, ras, POINT{0, 0}, &all, 1);
  // Flags the part that lay on the screen. With r from -10 to 90 across, on.left is 0, so the
  // first 10 flags of a row stay 0 and the next 90 become 1.
  for (int y = on.top; y < on.bottom; ++y)
    std::memset(valid->data() + (size_t)(y - r.top) * out->w + (on.left - r.left), 1, (size_t)(on.right - on.left));
  return true;
}

// Takes the snapshot Blit and TransparentBlt sample from. Colours are converted here, once, so the
// samplers need not know either DC's kind. A flag of 0 in valid means the source has no such pixel
// and the destination must keep its own.
bool ReadSource(DeviceContext& src, DeviceContext& dst, RECT r, Pixels* out, std::vector<uint8_t>* valid) {
  if (src.screen) {
    if (!ReadScreen(r, out, valid)) return false;
    if (dst.monochrome())
      for (auto& v : out->px) v = (v & 0xFFFFFF) == ToPixel(src.s.bkColor) ? 0xFFFFFF : 0;
    return true;
  }
  Raster ras = src.pixels();
  if (!ras.bits) return false;
  out->w = r.right - r.left;
  out->h = r.bottom - r.top;
  out->px.assign((size_t)out->w * out->h, 0);
  valid->assign(out->px.size(), 0);
  bool sm = src.monochrome(), dm = dst.monochrome();
  // The two replacement colours come from the destination, while the colour that turns white in a
  // monochrome destination is the source's own background.
  uint32_t fg = ToPixel(dst.s.textColor), bg = ToPixel(dst.s.bkColor), sbk = ToPixel(src.s.bkColor);
  RECT b = src.RasterBounds();
  for (int y = 0; y < out->h; ++y) {
    int sy = r.top + y;
    // Rows and columns outside the source's bounds are skipped, not clamped, so edge pixels are
    // not smeared outwards; their flags simply stay 0.
    if (sy < b.top || sy >= b.bottom) continue;
    const uint32_t* row = reinterpret_cast<const uint32_t*>(ras.bits + (ptrdiff_t)sy * ras.stride);
    for (int x = 0; x < out->w; ++x) {
      int sx = r.left + x;
      if (sx < b.left || sx >= b.right) continue;
      uint32_t v = row[sx];
      // A pixel with a nonzero colour part counts as a 1 bit. The top byte is masked off first, so
      // leftovers there cannot turn a 0 into a 1.
      if (sm && !dm) v = (v & 0xFFFFFF) ? bg : fg;
      else if (!sm && dm) v = (v & 0xFFFFFF) == sbk ? 0xFFFFFF : 0;
      out->px[(size_t)y * out->w + x] = v;
      (*valid)[(size_t)y * out->w + x] = 1;
    }
  }
  return true;
}

// Maps two opposite corners and sorts them, reporting through the flags which axis came out
// reversed. In MM_TEXT, x = 100 with w = -50 gives 50 to 100 and flipX set. A Raster DC's origin
// is added last, so the result is in raster coordinates. Source rectangles go through here as
// well.
RECT DestRect(DeviceContext& dc, int x, int y, int w, int h, bool* flipX, bool* flipY) {
  POINT a = ToDevice(dc, POINT{x, y}), b = ToDevice(dc, POINT{x + w, y + h});
  *flipX = b.x < a.x;
  *flipY = b.y < a.y;
  RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (dc.kind == DcKind::Raster) OffsetRect(&r, dc.info.origin.x, dc.info.origin.y);
  return r;
}

template <class F>
void ForEachDestPixel(DeviceContext& dc, const RECT& r, F f) {
  Raster ras = dc.pixels();
  if (!ras.bits) return;
  // Clip() hands out a reference to the DC's cached list, so f must not cause that list to be
  // rebuilt during the loop. f is called just for pixels inside r, which is why callers can divide
  // by r's width and height without testing them for zero.
  dc.Drew(r);
  bool mono = dc.monochrome();
  for (const RECT& c : dc.Clip()) {
    int x0 = std::max(r.left, c.left), x1 = std::min(r.right, c.right);
    int y0 = std::max(r.top, c.top), y1 = std::min(r.bottom, c.bottom);
    for (int y = y0; y < y1; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(ras.bits + (ptrdiff_t)y * ras.stride);
      for (int x = x0; x < x1; ++x) {
        uint32_t v;
        // f gets the old pixel and returns false to leave it untouched; a monochrome destination
        // has the new value reduced to its two colours before it is stored.
        if (f(x, y, row[x], &v)) row[x] = mono ? MonoQuantise(v) : v;
      }
    }
  }
}

// A plain copy between colour rasters of one size: rows are moved whole, clipped to the
// destination's clip and to the source's pixels, as the per-pixel path would leave them.
// A copy inside one raster runs bottom-up when it moves down, so no row is read after it
// was overwritten.
void CopyRows(DeviceContext& src, DeviceContext& dst, const RECT& sr, const RECT& dr) {
  Raster sras = src.pixels(), dras = dst.pixels();
  if (!dras.bits) return;
  dst.Drew(dr);
  RECT b = src.RasterBounds();
  // The offsets lead from a destination pixel to its source pixel. With sr.left = 10 and dr.left =
  // 50, dx is -40, so column 50 reads column 10, and b.left - dx is the first destination column
  // the source can supply.
  const int dx = sr.left - dr.left, dy = sr.top - dr.top;
  // Moving down by 5 gives dy = -5. Going top-down, row 5 would be overwritten first and row 10
  // would then read the new contents instead of the old.
  const bool upward = sras.bits == dras.bits && dy < 0;
  for (const RECT& c : dst.Clip()) {
    int x0 = std::max({dr.left, c.left, b.left - dx}), x1 = std::min({dr.right, c.right, b.right - dx});
    int y0 = std::max({dr.top, c.top, b.top - dy}), y1 = std::min({dr.bottom, c.bottom, b.bottom - dy});
    if (x0 >= x1 || y0 >= y1) continue;
    const size_t bytes = (size_t)(x1 - x0) * 4;
    for (int i = 0; i < y1 - y0; ++i) {
      const int y = upward ? y1 - 1 - i : y0 + i;
      // memmove, not memcpy, because in a sideways move within one raster the two pieces of a row
      // can overlap.
      std::memmove(dras.bits + (ptrdiff_t)y * dras.stride + (ptrdiff_t)x0 * 4,
                   sras.bits + (ptrdiff_t)(y + dy) * sras.stride + (ptrdiff_t)(x0 + dx) * 4, bytes);
    }
  }
}

// Bit number 4P + 2S + D of the code is the result for those pattern, source and destination bits.
// Shifting by 2 lines up the S = 1 entries with the S = 0 ones; if they agree, the source has no
// effect. For 0xCC this compares 0x33 with 0x00, so the source is needed; for 0xF0 it compares
// 0x30 with 0x30, so it is not.
bool UsesSource(BYTE rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
// The same test for the pattern, by halves of the code: 0xF0 has F against 0 and needs the brush,
// 0xCC has C against C and does not.
bool UsesPattern(BYTE rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

// One row of MixRows, the source's and destination's kinds and the brush's fixed for it.
// kPat: 0 no brush (black), 1 a solid brush, 2 a patterned one.
template <bool kMonoSrc, bool kMonoDst, int kPat>
void MixRow(const uint32_t* __restrict srow, uint32_t* __restrict drow, int x0, int x1, int y, uint32_t fg,
            uint32_t bg, uint32_t sbk, const Paint& pat, const Rop3Masks& rop) {
  if constexpr (kPat != 2) {
    // One pattern value for the row: the code is a function of source and destination, the
    // destination's outcome for a source bit of 1 (a) and of 0 (b) as masks (hi: where the
    // destination bit is 1, lo: where it is 0).
    const uint32_t p = kPat == 1 ? pat.color : 0;
    const uint32_t* m = rop.m;
    // The index into m is 4P + 2S + D, so a takes entries 7, 6, 3 and 2 and b takes 5, 4, 1 and 0.
    // For code 0xB8 and a pattern bit of 1, aHi is 1 and aLo 0, which keeps the destination, while
    // bHi and bLo are both 1, which paints the pattern.
    const uint32_t aHi = (p & m[7]) | (~p & m[3]), aLo = (p & m[6]) | (~p & m[2]);
    const uint32_t bHi = (p & m[5]) | (~p & m[1]), bLo = (p & m[4]) | (~p & m[0]);
    auto mix = [&](uint32_t sv, uint32_t d) {
      const uint32_t hi = (sv & aHi) | (~sv & bHi), lo = (sv & aLo) | (~sv & bLo);
      return ((d & hi) | (~d & lo)) & 0xFFFFFF;
    };
    if constexpr (kMonoSrc && !kMonoDst) {
      // The source is one of two colours: each has its two masks.
      const uint32_t hiFg = (fg & aHi) | (~fg & bHi), loFg = (fg & aLo) | (~fg & bLo);
      const uint32_t hiBg = (bg & aHi) | (~bg & bHi), loBg = (bg & aLo) | (~bg & bLo);
      // Four pixels at a time: the source bit chooses its masks by a compare, not a branch
      // (a glyph's shape is no pattern a predictor learns).
      typedef uint32_t Quad __attribute__((vector_size(16)));
      const Quad rgb = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, zero = {0, 0, 0, 0};
      const Quad hiF = zero + hiFg, hiB = zero + hiBg, loF = zero + loFg, loB = zero + loBg;
      int x = x0;
      for (; x + 4 <= x1; x += 4) {
        Quad sv, d;
        // memcpy makes these loads legal at addresses that are not 16-byte aligned, since x0 may
        // be any column.
        std::memcpy(&sv, srow + x, sizeof sv);
        std::memcpy(&d, drow + x, sizeof d);
        // A vector compare yields all ones in lanes where it holds and zeros elsewhere, so the
        // result serves directly as a selection mask.
        const Quad set = (Quad)((sv & rgb) != zero);
        const Quad hi = (hiB & set) | (hiF & ~set), lo = (loB & set) | (loF & ~set);
        const Quad v = ((d & hi) | (~d & lo)) & rgb;
        std::memcpy(drow + x, &v, sizeof v);
      }
      // Finishes the up to three pixels left over when the width is no multiple of four, with the
      // same selection done on scalars.
      for (; x < x1; ++x) {
        const uint32_t set = (srow[x] & 0xFFFFFF) != 0 ? 0xFFFFFFFFu : 0u;
        const uint32_t hi = (hiBg & set) | (hiFg & ~set), lo = (loBg & set) | (loFg & ~set);
        const uint32_t d = drow[x];
        drow[x] = ((d & hi) | (~d & lo)) & 0xFFFFFF;
      }
    } else {
      for (int x = x0; x < x1; ++x) {
        uint32_t sv = srow[x];
        if constexpr (!kMonoSrc && kMonoDst) sv = (sv & 0xFFFFFF) == sbk ? 0xFFFFFF : 0;
        const uint32_t v = mix(sv, drow[x]);
        drow[x] = kMonoDst ? MonoQuantise(v) : v;
      }
    }
  } else {
    for (int x = x0; x < x1; ++x) {
      uint32_t sv = srow[x];
      if constexpr (kMonoSrc && !kMonoDst) sv = (sv & 0xFFFFFF) ? bg : fg;
      if constexpr (!kMonoSrc && kMonoDst) sv = (sv & 0xFFFFFF) == sbk ? 0xFFFFFF : 0;
      const uint32_t d = drow[x];
      uint32_t p = 0;
      // Where the brush yields no colour, the destination's own pixel stands in for the pattern,
      // so a pattern copy leaves the gaps as they were.
      if (!pat.Pixel(x, y, &p)) p = d;
      const uint32_t v = rop.Apply(p, sv, d);
      drow[x] = kMonoDst ? MonoQuantise(v) : v;
    }
  }
}

// Any other code between two rasters at one size, row by row, with what ReadSource and the
// per-pixel path do to each pixel (the colours a monochrome source takes, the source's
// reach, the brush, a monochrome destination) but without a copy of the source or a
// scaling per pixel: a toolbar draws its disabled images with two such transfers each.
void MixRows(DeviceContext& src, DeviceContext& dst, const RECT& sr, const RECT& dr, BYTE code) {
  Raster sras = src.pixels(), dras = dst.pixels();
  if (!dras.bits) return;
  dst.Drew(dr);
  const bool sm = src.monochrome(), dm = dst.monochrome();
  const uint32_t fg = ToPixel(dst.s.textColor), bg = ToPixel(dst.s.bkColor), sbk = ToPixel(src.s.bkColor);
  Paint pat;
  // The brush is looked up just when the code depends on it. Without one patKind is 0 and MixRow
  // works with a pattern of zero bits.
  const bool havePat = UsesPattern(code) && BrushPaint(dst, dst.s.brush, &pat);
  const int patKind = !havePat ? 0 : pat.solid ? 1 : 2;
  using Row = void (*)(const uint32_t*, uint32_t*, int, int, int, uint32_t, uint32_t, uint32_t, const Paint&,
                       const Rop3Masks&);
  // The kinds are settled here once per transfer, so that the inner loops carry no tests for them.
  // The indices are monochrome source, monochrome destination, then the kind of pattern.
  static constexpr Row kRows[2][2][3] = {
      {{MixRow<false, false, 0>, MixRow<false, false, 1>, MixRow<false, false, 2>},
       {MixRow<false, true, 0>, MixRow<false, true, 1>, MixRow<false, true, 2>}},
      {{MixRow<true, false, 0>, MixRow<true, false, 1>, MixRow<true, false, 2>},
       {MixRow<true, true, 0>, MixRow<true, true, 1>, MixRow<true, true, 2>}}};
  const Row row = kRows[sm][dm][patKind];
  const RECT b = src.RasterBounds();
  const int dx = sr.left - dr.left, dy = sr.top - dr.top;
  const Rop3Masks rop(code);
  for (const RECT& c : dst.Clip()) {
    int x0 = std::max({dr.left, c.left, b.left - dx}), x1 = std::min({dr.right, c.right, b.right - dx});
    int y0 = std::max({dr.top, c.top, b.top - dy}), y1 = std::min({dr.bottom, c.bottom, b.bottom - dy});
    if (x0 >= x1 || y0 >= y1) continue;
    for (int y = y0; y < y1; ++y)
      row(reinterpret_cast<const uint32_t*>(sras.bits + (ptrdiff_t)(y + dy) * sras.stride) + dx,
          reinterpret_cast<uint32_t*>(dras.bits + (ptrdiff_t)y * dras.stride), x0, x1, y, fg, bg, sbk, pat, rop);
  }
}

// Common path of the three plain blits. With stretch false, ws and hs are ignored and the source
// takes the destination's logical size. Scaling picks the nearest lower source pixel; the DC's
// stretch mode is not consulted.
BOOL Blit(HDC hdest, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, DWORD rop,
          bool stretch) {
  auto dc = GetDC_(hdest);
  if (!dc) return FALSE;
  // The ROP3 code sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
  BYTE code = (BYTE)(rop >> 16);
  std::shared_ptr<DeviceContext> src;
  if (UsesSource(code)) {
    src = GetDC_(hsrc);
    if (!src) return FALSE;
  }
  bool fx = false, fy = false;
  RECT dr = DestRect(*dc, x, y, w, h, &fx, &fy);
  int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  // Nothing to draw counts as success, and returning here also keeps dw and dh nonzero for the
  // divisions further down.
  if (dw <= 0 || dh <= 0) return TRUE;
  Pixels sp;
  std::vector<uint8_t> valid;
  RECT sr{0, 0, 0, 0};
  bool sfx = false, sfy = false;
  if (src) {
    if (!stretch) {
      // same logical size in the source's own mapping
      ws = w;
      hs = h;
    }
    sr = DestRect(*src, xs, ys, ws, hs, &sfx, &sfy);
    // A monochrome destination is excluded because the reader writes screen colours as they are,
    // with no step that reduces them to black and white.
    if (src->screen && code == 0xCC && !fx && !fy && !sfx && !sfy && sr.right - sr.left == dw &&
        sr.bottom - sr.top == dh && !dc->monochrome()) {
      // Straight from the screen into the destination: no copy of the screen between.
      ScreenSource screen = CurrentScreenSource();
      Raster dras = dc->pixels();
      if (!screen.read || !dras.bits) return FALSE;
      dc->Drew(dr);
      std::vector<RECT> clip;
      // The reader writes into the destination itself, so it has to be given the clip, cut to the
      // blit's rectangle.
      for (const RECT& c : dc->Clip()) {
        RECT in{std::max(c.left, dr.left), std::max(c.top, dr.top), std::min(c.right, dr.right), std::min(c.bottom, dr.bottom)};
        if (in.right > in.left && in.bottom > in.top) clip.push_back(in);
      }
      if (!clip.empty()) screen.read(sr, dras, POINT{dr.left, dr.top}, clip.data(), (int)clip.size());
      return TRUE;
    }
    // An unscaled copy between colour rasters, possibly within one raster, since CopyRows chooses
    // its row order for that. A screen source that meets these conditions has already been handled
    // above.
    if (code == 0xCC && !fx && !fy && !sfx && !sfy && sr.right - sr.left == dw && sr.bottom - sr.top == dh &&
        !src->monochrome() && !dc->monochrome()) {
      if (!src->pixels().bits) return FALSE;
      CopyRows(*src, *dc, sr, dr);
      return TRUE;
    }
    if (!src->screen && !fx && !fy && !sfx && !sfy && sr.right - sr.left == dw && sr.bottom - sr.top == dh) {
      // Within one raster the source is read before it is written only through a copy.
      const Raster from = src->pixels();
      if (!from.bits) return FALSE;
      // Two DCs may share one raster. Such a blit falls through to ReadSource, whose snapshot
      // cannot change while the destination is being written.
      if (from.bits != dc->pixels().bits) {
        MixRows(*src, *dc, sr, dr, code);
        return TRUE;
      }
    }
    if (!ReadSource(*src, *dc, sr, &sp, &valid)) return FALSE;
    if (sp.w <= 0 || sp.h <= 0) return TRUE;
  }
  Paint pat;
  bool havePat = UsesPattern(code) && BrushPaint(*dc, dc->s.brush, &pat);
  if (UsesPattern(code) && !havePat) pat.color = 0;  // a null brush acts as black pattern
  // Mirroring is needed when one side is reversed and the other is not; two reversals along the
  // same axis cancel out.
  bool mx = fx != sfx, my = fy != sfy;
  ForEachDestPixel(*dc, dr, [&](int px, int py, uint32_t d, uint32_t* out) {
    uint32_t s = 0;
    if (src) {
      int ix = px - dr.left, iy = py - dr.top;
      // Stretching 4 source pixels over 8 gives 0, 0, 1, 1, 2, 2, 3, 3. The product is taken in 64
      // bits so that large sizes do not overflow, and the result stays below sp.w because ix is
      // below dw.
      int sx = (int)((int64_t)ix * sp.w / dw), sy = (int)((int64_t)iy * sp.h / dh);
      if (mx) sx = sp.w - 1 - sx;
      if (my) sy = sp.h - 1 - sy;
      if (!valid[(size_t)sy * sp.w + sx]) return false;
      s = sp.at(sx, sy);
    }
    uint32_t p = 0;
    if (havePat && !pat.Pixel(px, py, &p)) p = d;
    *out = Rop3Apply(code, p, s, d);
    return true;
  });
  return TRUE;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  Record(hdc, "PatBlt", {x, y, w, h, (long long)rop});
  BYTE code = (BYTE)(rop >> 16);
  // There is no source DC here, so a code that depends on one is refused before Blit would look up
  // a null handle.
  if (UsesSource(code)) return FALSE;
  return Blit(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop, false);
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  Record(dest, "BitBlt", {x, y, w, h, xs, ys, (long long)rop});
  return Blit(dest, x, y, w, h, src, xs, ys, w, h, rop, false);
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  Record(dest, "StretchBlt", {x, y, w, h, xs, ys, ws, hs, (long long)rop});
  return Blit(dest, x, y, w, h, src, xs, ys, ws, hs, rop, true);
}

// The mask's 1 bits take the foreground ROP3, its 0 bits the background one.
BOOL MaskBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym, DWORD rop4) {
  Record(dest, "MaskBlt", {x, y, w, h, xs, ys, xm, ym, (long long)rop4});
  auto dc = GetDC_(dest);
  if (!dc) return FALSE;
  // Two codes are packed into rop4. 0xAACC0020 splits into the foreground 0x00CC0020, a source
  // copy, and the background 0x00AA0020, which leaves the destination alone.
  DWORD fore = rop4 & 0x00FFFFFF;
  DWORD back = ((rop4 >> 8) & 0x00FF0000) | (rop4 & 0xFFFF);
  auto m = GetBitmap(mask);
  if (!m) return BitBlt(dest, x, y, w, h, src, xs, ys, fore);
  if (!m->mono) return FALSE;
  // draw both passes into a copy of the destination and merge them by the mask
  Raster ras = dc->raster();
  if (!ras.bits) return FALSE;
  bool fx, fy;
  RECT dr = DestRect(*dc, x, y, w, h, &fx, &fy);
  std::vector<uint32_t> original, foreground;
  // Positions outside the raster are stored as 0 instead of being skipped, so that the running
  // index i stays in step with the rectangle in the loops below.
  auto grab = [&](std::vector<uint32_t>& v) {
    v.clear();
    for (int yy = dr.top; yy < dr.bottom; ++yy)
      for (int xx = dr.left; xx < dr.right; ++xx)
        v.push_back(yy >= 0 && yy < ras.height && xx >= 0 && xx < ras.width
                        ? reinterpret_cast<uint32_t*>(ras.bits + (ptrdiff_t)yy * ras.stride)[xx] : 0);
  };
  grab(original);
  Blit(dest, x, y, w, h, src, xs, ys, w, h, fore, false);
  grab(foreground);
  // restore and draw the background pass
  int i = 0;
  // The background code may depend on the destination, so it has to start from the pixels as they
  // were before the foreground pass.
  for (int yy = dr.top; yy < dr.bottom; ++yy)
    for (int xx = dr.left; xx < dr.right; ++xx, ++i)
      if (yy >= 0 && yy < ras.height && xx >= 0 && xx < ras.width)
        reinterpret_cast<uint32_t*>(ras.bits + (ptrdiff_t)yy * ras.stride)[xx] = original[i];
  Blit(dest, x, y, w, h, src, xs, ys, w, h, back, false);
  i = 0;
  for (int yy = dr.top; yy < dr.bottom; ++yy)
    for (int xx = dr.left; xx < dr.right; ++xx, ++i) {
      // Mask positions count in device pixels from xm, ym. Outside the mask the bit reads as 0,
      // which selects the background result.
      int mx = xm + (xx - dr.left), my = ym + (yy - dr.top);
      bool bit = mx >= 0 && my >= 0 && mx < m->width && my < m->height && (m->Row(my)[mx] & 0xFFFFFF);
      // This write does not look at the clip. Outside it neither pass changed a pixel, so
      // foreground still holds the original value there.
      if (bit && yy >= 0 && yy < ras.height && xx >= 0 && xx < ras.width)
        reinterpret_cast<uint32_t*>(ras.bits + (ptrdiff_t)yy * ras.stride)[xx] = foreground[i];
    }
  return TRUE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, UINT transparent) {
  Record(dest, "TransparentBlt", {x, y, w, h, xs, ys, ws, hs, (long long)transparent});
  auto dc = GetDC_(dest);
  auto src = GetDC_(hsrc);
  if (!dc || !src || w <= 0 || h <= 0 || ws <= 0 || hs <= 0) return FALSE;
  bool fx, fy, sfx, sfy;
  RECT dr = DestRect(*dc, x, y, w, h, &fx, &fy);
  RECT sr = DestRect(*src, xs, ys, ws, hs, &sfx, &sfy);
  uint32_t key = ToPixel(transparent);
  if (!fx && !fy && !sfx && !sfy && sr.right - sr.left == dr.right - dr.left && sr.bottom - sr.top == dr.bottom - dr.top &&
      !src->screen && !src->monochrome() && !dc->monochrome()) {
    // Between two colour rasters at one size every pixel is the source's or left alone: no
    // copy of the source, and the destination is written only where the source shows.
    const Raster from = src->pixels(), to = dc->pixels();
    // Within one raster, writing could change source pixels not yet read, so that case goes on to
    // the snapshot below.
    if (from.bits && to.bits && from.bits != to.bits) {
      dc->Drew(dr);
      const RECT b = src->RasterBounds();
      const int dx = sr.left - dr.left, dy = sr.top - dr.top;
      for (const RECT& c : dc->Clip()) {
        int x0 = std::max({dr.left, c.left, b.left - dx}), x1 = std::min({dr.right, c.right, b.right - dx});
        int y0 = std::max({dr.top, c.top, b.top - dy}), y1 = std::min({dr.bottom, c.bottom, b.bottom - dy});
        for (int row = y0; row < y1; ++row) {
          // As in MixRows, the dx shift lets both rows be indexed by the destination column. An
          // empty intersection needs no test, since the loops then do not run.
          const uint32_t* srow = reinterpret_cast<const uint32_t*>(from.bits + (ptrdiff_t)(row + dy) * from.stride) + dx;
          uint32_t* drow = reinterpret_cast<uint32_t*>(to.bits + (ptrdiff_t)row * to.stride);
          for (int px = x0; px < x1; ++px)
            if (const uint32_t v = srow[px] & 0xFFFFFF; v != key) drow[px] = v;
        }
      }
      return TRUE;
    }
  }
  Pixels sp;
  std::vector<uint8_t> valid;
  if (!ReadSource(*src, *dc, sr, &sp, &valid)) return FALSE;
  int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  ForEachDestPixel(*dc, dr, [&](int px, int py, uint32_t, uint32_t* out) {
    int sx = (int)((int64_t)(px - dr.left) * sp.w / dw), sy = (int)((int64_t)(py - dr.top) * sp.h / dh);
    if (!valid[(size_t)sy * sp.w + sx]) return false;
    // The key is compared after ReadSource's conversion, so a monochrome source is matched by the
    // destination's text and background colours.
    uint32_t s = sp.at(sx, sy) & 0xFFFFFF;
    if (s == key) return false;
    *out = s;
    return true;
  });
  return TRUE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
  Record(dest, "AlphaBlend", {x, y, w, h, xs, ys, ws, hs, bf.SourceConstantAlpha, bf.AlphaFormat});
  auto dc = GetDC_(dest);
  auto src = GetDC_(hsrc);
  if (!dc || !src || w <= 0 || h <= 0 || ws <= 0 || hs <= 0 || bf.BlendOp != AC_SRC_OVER) return FALSE;
  bool fx, fy;
  RECT dr = DestRect(*dc, x, y, w, h, &fx, &fy);
  RECT sr = DestRect(*src, xs, ys, ws, hs, &fx, &fy);
  Raster sras = src->raster();
  // The source rectangle must lie wholly inside the raster. The sampling below relies on this and
  // does no bounds check of its own.
  if (!sras.bits || sr.left < 0 || sr.top < 0 || sr.right > sras.width || sr.bottom > sras.height) return FALSE;
  int dw = dr.right - dr.left, dh = dr.bottom - dr.top, sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  unsigned ca = bf.SourceConstantAlpha;
  bool perPixel = bf.AlphaFormat & AC_SRC_ALPHA;
  ForEachDestPixel(*dc, dr, [&](int px, int py, uint32_t d, uint32_t* out) {
    int sx = sr.left + (int)((int64_t)(px - dr.left) * sw / dw), sy = sr.top + (int)((int64_t)(py - dr.top) * sh / dh);
    uint32_t s = reinterpret_cast<uint32_t*>(sras.bits + (ptrdiff_t)sy * sras.stride)[sx];
    uint32_t r = 0;
    if (perPixel) {
      // premultiplied source: Dst = Src * ca + Dst * (1 - srcAlpha * ca)
      unsigned sa = (s >> 24) * ca / 255;
      for (int sh2 = 0; sh2 < 24; sh2 += 8) {
        unsigned sc = ((s >> sh2) & 255) * ca / 255, dcv = (d >> sh2) & 255;
        // The limit of 255 matters for sources whose colours exceed their alpha. A red of 64 with
        // alpha 128 and ca 255 over 200 gives 64 + 200 * 127 / 255 = 163.
        unsigned v = std::min(255u, sc + dcv * (255 - sa) / 255);
        r |= v << sh2;
      }
    } else {
      for (int sh2 = 0; sh2 < 24; sh2 += 8) {
        unsigned sc = (s >> sh2) & 255, dcv = (d >> sh2) & 255;
        // Adding 127 rounds to nearest: 200 over 50 at ca 100 makes 27750, and 27877 / 255 gives
        // 109 where plain truncation would give 108.
        r |= ((sc * ca + dcv * (255 - ca) + 127) / 255) << sh2;
      }
    }
    *out = r;
    return true;
  });
  return TRUE;
}

BOOL GradientFill(HDC hdc, PTRIVERTEX v, ULONG nv, PVOID mesh, ULONG nm, ULONG mode) {
  Record(hdc, "GradientFill", {(long long)nv, (long long)nm, (long long)mode});
  auto dc = GetDC_(hdc);
  if (!dc || !v || !mesh) return FALSE;
  // Vertex colours have 16 bits per channel, so 0xFF00 becomes 255.0. 0xFFFF becomes 255.996,
  // which rounds to 256 and is why pix clamps.
  auto col = [](const TRIVERTEX& t) { return std::array<double, 3>{t.Red / 256.0, t.Green / 256.0, t.Blue / 256.0}; };
  auto pix = [](double r, double g, double b) {
    auto c = [](double x) { return (uint32_t)std::clamp((int)std::lround(x), 0, 255); };
    return c(r) << 16 | c(g) << 8 | c(b);
  };
  POINT o = dc->kind == DcKind::Raster ? dc->info.origin : POINT{0, 0};
  if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
    auto* rects = static_cast<GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < nm; ++i) {
      if (rects[i].UpperLeft >= nv || rects[i].LowerRight >= nv) return FALSE;
      const TRIVERTEX &a = v[rects[i].UpperLeft], &b = v[rects[i].LowerRight];
      POINT pa = ToDevice(*dc, POINT{a.x, a.y}), pb = ToDevice(*dc, POINT{b.x, b.y});
      RECT r{std::min(pa.x, pb.x) + o.x, std::min(pa.y, pb.y) + o.y, std::max(pa.x, pb.x) + o.x, std::max(pa.y, pb.y) + o.y};
      auto ca = col(a), cb = col(b);
      bool h = mode == GRADIENT_FILL_RECT_H;
      int span = h ? r.right - r.left : r.bottom - r.top;
      bool rev = h ? pa.x > pb.x : pa.y > pb.y;
      ForEachDestPixel(*dc, r, [&](int px, int py, uint32_t, uint32_t* out) {
        // Dividing by span - 1 gives both end pixels their exact colours: a span of 5 yields 0,
        // 0.25, 0.5, 0.75 and 1. A span of 1 would divide by zero and takes 0.
        double t = span > 1 ? double(h ? px - r.left : py - r.top) / (span - 1) : 0;
        if (rev) t = 1 - t;
        *out = pix(ca[0] + (cb[0] - ca[0]) * t, ca[1] + (cb[1] - ca[1]) * t, ca[2] + (cb[2] - ca[2]) * t);
        return true;
      });
    }
    return TRUE;
  }
  if (mode == GRADIENT_FILL_TRIANGLE) {
    auto* tris = static_cast<GRADIENT_TRIANGLE*>(mesh);
    for (ULONG i = 0; i < nm; ++i) {
      ULONG id[3] = {tris[i].Vertex1, tris[i].Vertex2, tris[i].Vertex3};
      if (id[0] >= nv || id[1] >= nv || id[2] >= nv) return FALSE;
      POINT p[3];
      for (int k = 0; k < 3; ++k) {
        p[k] = ToDevice(*dc, POINT{v[id[k]].x, v[id[k]].y});
        p[k].x += o.x, p[k].y += o.y;
      }
      // Twice the signed area of the triangle. Zero means the corners lie on one line, so there is
      // nothing to fill and no valid divisor.
      double den = double(p[1].y - p[2].y) * (p[0].x - p[2].x) + double(p[2].x - p[1].x) * (p[0].y - p[2].y);
      if (den == 0) continue;
      RECT box{std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
               std::max({p[0].x, p[1].x, p[2].x}) + 1, std::max({p[0].y, p[1].y, p[2].y}) + 1};
      auto c0 = col(v[id[0]]), c1 = col(v[id[1]]), c2 = col(v[id[2]]);
      ForEachDestPixel(*dc, box, [&](int px, int py, uint32_t, uint32_t* out) {
        // l0, l1 and l2 are the corners' weights and add up to 1. For corners (0,0), (10,0) and
        // (0,10), the pixel (5,5) gets 0, 0.5 and 0.5: it lies on an edge and is drawn. The small
        // tolerance keeps such pixels in despite rounding.
        double l0 = ((p[1].y - p[2].y) * (px - p[2].x) + (p[2].x - p[1].x) * (py - p[2].y)) / den;
        double l1 = ((p[2].y - p[0].y) * (px - p[2].x) + (p[0].x - p[2].x) * (py - p[2].y)) / den;
        double l2 = 1 - l0 - l1;
        if (l0 < -1e-9 || l1 < -1e-9 || l2 < -1e-9) return false;
        *out = pix(c0[0] * l0 + c1[0] * l1 + c2[0] * l2, c0[1] * l0 + c1[1] * l1 + c2[1] * l2,
                   c0[2] * l0 + c1[2] * l1 + c2[2] * l2);
        return true;
      });
    }
    return TRUE;
  }
  return FALSE;
}

int StretchDIBits(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  Record(hdc, "StretchDIBits", {xd, yd, wd, hd, xs, ys, ws, hs, (long long)rop});
  if (!bits || !bmi || !DibHeaderValid(bmi->bmiHeader)) return 0;
  HBITMAP tmp = CreateDIBitmap(nullptr, &bmi->bmiHeader, 0, nullptr, nullptr, usage);
  if (!tmp) return 0;
  // The bitmap is marked as 32-bit colour even for a 1-bit DIB. Left monochrome, Blit would
  // replace the DIB's own colours with the destination's text and background colours.
  if (auto bm = GetBitmap(tmp)) bm->mono = false, bm->bpp = 32;
  SetDIBits(nullptr, tmp, 0, (UINT)std::abs((int)bmi->bmiHeader.biHeight), bits, bmi, usage);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, tmp);
  // DIB source coordinates count from the bottom for bottom-up DIBs
  int H = std::abs((int)bmi->bmiHeader.biHeight);
  // For a bottom-up DIB 100 rows high, ys = 0 and hs = 20 mean the lowest 20 rows, which start at
  // row 80 counted from the top.
  int sy = bmi->bmiHeader.biHeight > 0 ? H - ys - hs : ys;
  BOOL ok = Blit(hdc, xd, yd, wd, hd, mem, xs, sy, ws, hs, rop, true);
  // The bitmap is taken out of the DC before either is deleted, so that it is no longer selected
  // when DeleteObject gets it.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(tmp);
  return ok ? hs : 0;
}

int SetDIBitsToDevice(HDC hdc, int xd, int yd, DWORD w, DWORD h, int xs, int ys, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  Record(hdc, "SetDIBitsToDevice", {xd, yd, (long long)w, (long long)h, xs, ys, start, lines});
  if (!bits || !bmi || !DibHeaderValid(bmi->bmiHeader)) return 0;
  BITMAPINFO full = *bmi;
  (void)full;
  StretchDIBits(hdc, xd, yd, (int)w, (int)h, xs, ys, (int)w, (int)h, bits, bmi, usage, SRCCOPY);
  return (int)lines;
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect) {
  auto dc = GetDC_(hdc);
  if (!dc) return FALSE;
  Raster ras = dc->raster();
  RECT area = scroll ? *scroll : RECT{0, 0, ras.width, ras.height};
  RECT lim = clip ? *clip : area;
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP bm = CreateBitmap(ras.width, ras.height, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  // Copies the whole surface first, so the shifted copy reads old pixels however the two areas
  // overlap.
  BitBlt(mem, 0, 0, ras.width, ras.height, hdc, 0, 0, SRCCOPY);
  // The narrowed clip must last for this one blit; SaveDC and RestoreDC bracket it so that the
  // caller's clip comes back.
  int saved = SaveDC(hdc);
  IntersectClipRect(hdc, lim.left, lim.top, lim.right, lim.bottom);
  BitBlt(hdc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, mem, area.left, area.top, SRCCOPY);
  RestoreDC(hdc, saved);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  RECT moved = area;
  OffsetRect(&moved, dx, dy);
  // What the scroll uncovers is the old area minus the moved one: an area 0 to 100 wide shifted
  // right by 10 leaves the strip from 0 to 10.
  Region upd = Region::Combine(Region(area), Region(moved), RGN_DIFF);
  if (updateRect) *updateRect = upd.Bounds();
  if (auto r = GetRegion(update)) r->rgn = upd;
  return TRUE;
}
