// The tracking frame of drags: inverted with a pattern so that drawing it twice puts the
// screen back.
#include <afx/gdi.h>

namespace {

// The frame of r as a region: r less r deflated by the size (all of r when the inside
// vanishes). None for a null rectangle.
HRGN FrameRegion(LPCRECT r, SIZE size) {
  if (r == nullptr) return nullptr;
  HRGN outside = ::CreateRectRgnIndirect(r);
  RECT in = *r;
  ::InflateRect(&in, -size.cx, -size.cy);
  if (in.right > in.left && in.bottom > in.top) {
    HRGN inside = ::CreateRectRgnIndirect(&in);
    ::CombineRgn(outside, outside, inside, RGN_DIFF);
    ::DeleteObject(inside);
  }
  return outside;
}

HBRUSH Halftone() {
  static HBRUSH brush = [] {
    const WORD rows[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP bits = ::CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH b = ::CreatePatternBrush(bits);
    ::DeleteObject(bits);
    return b;
  }();
  return brush;
}

void InvertRegion(HDC dc, HRGN rgn, HBRUSH brush) {
  RECT box;
  if (rgn == nullptr || ::GetRgnBox(rgn, &box) == NULLREGION) return;
  const int saved = ::SaveDC(dc);
  ::ExtSelectClipRgn(dc, rgn, RGN_AND);
  HGDIOBJ old = ::SelectObject(dc, brush);
  ::PatBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, PATINVERT);
  ::SelectObject(dc, old);
  ::RestoreDC(dc, saved);
}

}  // namespace

void CDC::DrawDragRect(LPCRECT r, SIZE size, LPCRECT last, SIZE sizeLast, CBrush* brush, CBrush* brushLast) {
  HBRUSH now = brush != nullptr ? (HBRUSH)brush->m_hObject : Halftone();
  HBRUSH before = brushLast != nullptr ? (HBRUSH)brushLast->m_hObject : now;
  HRGN rgnNew = FrameRegion(r, size);
  HRGN rgnLast = FrameRegion(last, sizeLast);
  if (rgnLast != nullptr && before != now) {
    // Two patterns cannot cancel: erase the old frame whole, then draw the new one.
    InvertRegion(m_hDC, rgnLast, before);
    InvertRegion(m_hDC, rgnNew, now);
  } else if (rgnLast != nullptr && rgnNew != nullptr) {
    HRGN update = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(update, rgnNew, rgnLast, RGN_XOR);
    InvertRegion(m_hDC, update, now);
    ::DeleteObject(update);
  } else {
    InvertRegion(m_hDC, rgnNew != nullptr ? rgnNew : rgnLast, now);
  }
  if (rgnNew != nullptr) ::DeleteObject(rgnNew);
  if (rgnLast != nullptr) ::DeleteObject(rgnLast);
}
