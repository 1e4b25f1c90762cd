// The screen as a source of pixels: what GetDC(NULL) reads. The top-level windows that are
// shown cover the desktop colour in their z-order; each of them is its surface. Both
// displays keep every surface in memory, so the picture is the same headless and on X11
// (other programs' windows on a real screen are not ours to read).
#include <algorithm>
#include <cstring>

#include "kr/gdi_raster.h"
#include "win/winuser.h"
#include "wnd_private.h"

namespace kr::ui {

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT Meet(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// What is left of r once cut is taken away: up to four bands.
void Subtract(const RECT& r, const RECT& cut, std::vector<RECT>* out) {
  RECT m = Meet(r, cut);
  if (Empty(m)) {
    out->push_back(r);
    return;
  }
  if (r.top < m.top) out->push_back(RECT{r.left, r.top, r.right, m.top});
  if (m.bottom < r.bottom) out->push_back(RECT{r.left, m.bottom, r.right, r.bottom});
  if (r.left < m.left) out->push_back(RECT{r.left, m.top, m.left, m.bottom});
  if (m.right < r.right) out->push_back(RECT{m.right, m.top, r.right, m.bottom});
}

SIZE ScreenSize() { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// Each destination pixel is written once: the topmost window that covers it, else the
// desktop colour.
void ReadScreen(const RECT& area, const kr::gdi::Raster& dst, POINT at, const RECT* clip, int clipCount) {
  const SIZE size = ScreenSize();
  // Screen rectangles still to fill: the clip, moved to screen coordinates.
  std::vector<RECT> open;
  const LONG dx = area.left - at.x, dy = area.top - at.y;
  const RECT screen = Meet(area, RECT{0, 0, size.cx, size.cy});
  for (int i = 0; i < clipCount; ++i) {
    RECT c = Meet(RECT{clip[i].left + dx, clip[i].top + dy, clip[i].right + dx, clip[i].bottom + dy}, screen);
    c = Meet(c, RECT{dx, dy, dx + dst.width, dy + dst.height});
    if (!Empty(c)) open.push_back(c);
  }
  auto row = [&](LONG screenY) { return reinterpret_cast<uint32_t*>(dst.bits + (ptrdiff_t)(screenY - dy) * dst.stride); };
  for (HWND top : TopLevelWindows()) {
    if (open.empty()) return;
    if (!IsWindowVisible(top) || IsIconic(top)) continue;
    RECT wr;
    if (!GetWindowRect(top, &wr)) continue;
    kr::display::Surface s = TopSurface(top);
    if (!s.bits) continue;
    // A surface smaller than its window (a resize on its way) shows what it has.
    wr = Meet(wr, RECT{wr.left, wr.top, wr.left + s.width, wr.top + s.height});
    if (Empty(wr)) continue;
    std::vector<RECT> still;
    for (const RECT& o : open) {
      RECT m = Meet(o, wr);
      if (Empty(m)) {
        still.push_back(o);
        continue;
      }
      const size_t bytes = (size_t)(m.right - m.left) * 4;
      for (LONG y = m.top; y < m.bottom; ++y)
        std::memcpy(row(y) + (m.left - dx), s.bits + (ptrdiff_t)(y - wr.top) * s.stride + (ptrdiff_t)(m.left - wr.left) * 4,
                    bytes);
      Subtract(o, wr, &still);
    }
    open.swap(still);
  }
  const COLORREF c = GetSysColor(COLOR_DESKTOP);
  const uint32_t desk = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  for (const RECT& o : open)
    for (LONG y = o.top; y < o.bottom; ++y) std::fill(row(y) + (o.left - dx), row(y) + (o.right - dx), desk);
}

}  // namespace

void InstallScreenSource() {
  kr::gdi::ScreenSource source;
  source.size = &ScreenSize;
  source.read = &ReadScreen;
  kr::gdi::SetScreenSource(std::move(source));
}

}  // namespace kr::ui
