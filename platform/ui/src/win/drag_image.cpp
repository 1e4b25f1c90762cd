// The image lists' drag image. It is drawn straight onto the surfaces of the top-level
// windows it covers, with the pixels below kept, so taking it off puts them back without a
// paint. A DC made on such a surface takes it off first (the drawing then lands on the
// window, not on the image) and the next present draws it again over what was drawn.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "kr/gdi_raster.h"
#include "win/commctrl_imagedrag.h"
#include "wnd_private.h"

namespace kr::ui {
namespace {

struct Covered {
  HWND top = nullptr;
  RECT area{};  // surface pixels
  int width = 0, height = 0;  // the surface's size when kept
  std::vector<uint32_t> below;
};

struct DragImage {
  HIMAGELIST list = nullptr;  // our own copy, one image
  int cx = 0, cy = 0;
  POINT hot{0, 0};
  bool entered = false;
  bool shown = false;
  HWND lock = nullptr;
  POINT at{0, 0};  // the hot spot, from the lock window's corner
  std::vector<Covered> drawn;
};

std::recursive_mutex g_mu;
DragImage g_drag;

RECT Meet(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}
bool Blank(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void TakeOff() {
  for (Covered& c : g_drag.drawn) {
    kr::display::Surface s = TopSurface(c.top);
    if (!s.bits || s.width != c.width || s.height != c.height) continue;  // resized: repainted anyway
    const int w = c.area.right - c.area.left;
    for (int y = c.area.top; y < c.area.bottom; ++y)
      std::memcpy(s.bits + (size_t)y * s.stride + (size_t)c.area.left * 4,
                  &c.below[(size_t)(y - c.area.top) * w], (size_t)w * 4);
    NoteSurfaceChanged(c.top, c.area);
  }
  g_drag.drawn.clear();
}

BOOL CALLBACK AddTop(HWND h, LPARAM l) {
  if (IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
  return TRUE;
}

// Draws the image (screen rectangle image) on a top-level window's surface, no further
// than limit (screen).
void DrawOn(HWND top, const RECT& image, const RECT& limit) {
  RECT tr;
  kr::display::Surface s = TopSurface(top);
  if (!s.bits || !GetWindowRect(top, &tr)) return;
  auto toSurface = [&](const RECT& r) {
    return RECT{r.left - tr.left, r.top - tr.top, r.right - tr.left, r.bottom - tr.top};
  };
  const RECT img = toSurface(image);
  const RECT area = Meet(Meet(img, toSurface(limit)), RECT{0, 0, s.width, s.height});
  if (Blank(area)) return;
  Covered c;
  c.top = top;
  c.area = area;
  c.width = s.width;
  c.height = s.height;
  const int w = area.right - area.left;
  c.below.resize((size_t)w * (area.bottom - area.top));
  for (int y = area.top; y < area.bottom; ++y)
    std::memcpy(&c.below[(size_t)(y - area.top) * w], s.bits + (size_t)y * s.stride + (size_t)area.left * 4,
                (size_t)w * 4);
  kr::gdi::Raster raster{s.bits, s.width, s.height, s.stride};
  kr::gdi::DeviceInfo info;
  info.bounds = area;
  if (HDC dc = kr::gdi::CreateDCOnRaster(raster, info)) {
    ImageList_Draw(g_drag.list, 0, dc, img.left, img.top, ILD_TRANSPARENT);
    DeleteDC(dc);
  }
  NoteSurfaceChanged(top, area);
  g_drag.drawn.push_back(std::move(c));
}

void Draw() {
  if (!g_drag.list || !g_drag.shown || !g_drag.drawn.empty()) return;
  RECT limit{-0x4000000, -0x4000000, 0x4000000, 0x4000000};
  POINT origin{0, 0};
  if (g_drag.lock) {
    if (!GetWindowRect(g_drag.lock, &limit)) return;
    origin = POINT{limit.left, limit.top};
  }
  const int left = origin.x + g_drag.at.x - g_drag.hot.x, top = origin.y + g_drag.at.y - g_drag.hot.y;
  const RECT image{left, top, left + g_drag.cx, top + g_drag.cy};
  // Locked to a window, the image stays on that window; over the desktop it goes on every
  // window under it, the ones above hiding it on those below as they hide the rest.
  std::vector<HWND> tops;
  if (g_drag.lock) tops.push_back(GetAncestor(g_drag.lock, GA_ROOT));
  else EnumWindows(AddTop, reinterpret_cast<LPARAM>(&tops));
  for (HWND t : tops)
    if (t) DrawOn(t, image, limit);
}

}  // namespace

void DragImageOff(HWND top) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  if (g_drag.drawn.empty()) return;
  bool covers = false;
  for (const Covered& c : g_drag.drawn) covers |= c.top == top;
  if (covers) TakeOff();
}

void DragImageBack() {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  Draw();
}

}  // namespace kr::ui

using namespace kr::ui;

BOOL WINAPI ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot) {
  int cx = 0, cy = 0;
  if (!himlTrack || iTrack < 0 || iTrack >= ImageList_GetImageCount(himlTrack) ||
      !ImageList_GetIconSize(himlTrack, &cx, &cy))
    return FALSE;
  HICON icon = ImageList_GetIcon(himlTrack, iTrack, ILD_NORMAL);
  if (!icon) return FALSE;
  HIMAGELIST copy = ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 1, 0);
  const bool ok = copy && ImageList_ReplaceIcon(copy, -1, icon) == 0;
  DestroyIcon(icon);
  if (!ok) {
    if (copy) ImageList_Destroy(copy);
    return FALSE;
  }
  ImageList_EndDrag();
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  g_drag.list = copy;
  g_drag.cx = cx;
  g_drag.cy = cy;
  g_drag.hot = POINT{dxHotspot, dyHotspot};
  return TRUE;
}

BOOL WINAPI ImageList_DragEnter(HWND hwndLock, int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  if (!g_drag.list) return FALSE;
  TakeOff();
  g_drag.lock = hwndLock;
  g_drag.at = POINT{x, y};
  g_drag.entered = g_drag.shown = true;
  Draw();
  return TRUE;
}

BOOL WINAPI ImageList_DragMove(int x, int y) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  if (!g_drag.list) return FALSE;
  if (g_drag.at.x == x && g_drag.at.y == y && !g_drag.drawn.empty()) return TRUE;
  TakeOff();
  g_drag.at = POINT{x, y};
  Draw();
  return TRUE;
}

BOOL WINAPI ImageList_DragShowNolock(BOOL fShow) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  if (!g_drag.list) return FALSE;
  g_drag.shown = fShow != FALSE;
  if (g_drag.shown) Draw();
  else TakeOff();
  return TRUE;
}

BOOL WINAPI ImageList_DragLeave(HWND hwndLock) {
  (void)hwndLock;
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  TakeOff();
  g_drag.shown = g_drag.entered = false;
  g_drag.lock = nullptr;
  return TRUE;
}

void WINAPI ImageList_EndDrag(void) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  TakeOff();
  if (g_drag.list) ImageList_Destroy(g_drag.list);
  g_drag = DragImage{};
}

HIMAGELIST WINAPI ImageList_GetDragImage(POINT* ppt, POINT* pptHotspot) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  if (ppt) *ppt = g_drag.at;
  if (pptHotspot) *pptHotspot = g_drag.hot;
  return g_drag.list;
}
