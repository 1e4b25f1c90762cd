// Device contexts over rasters owned by someone else: window surfaces (the window core),
// printer pages, test buffers. A raster is 32-bit BGRX (bytes B, G, R, unused), rows top
// to bottom.
#pragma once

#include <cstdint>
#include <functional>

#include "win/wingdi.h"

namespace kr::gdi {

struct Raster {
  uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row, at least width * 4
};

struct DeviceInfo {
  int technology = DT_RASDISPLAY;  // DT_RASPRINTER for printer pages
  int dpiX = 96;
  int dpiY = 96;
  // Printer paper, in device pixels; 0 means the raster's size and no offset.
  int physicalWidth = 0;
  int physicalHeight = 0;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
  // Where device point (0, 0) lies in the raster, and the raster rectangle the DC may
  // draw into (a child window's client area inside its top-level surface). An empty
  // bounds rectangle means the whole raster.
  POINT origin{0, 0};
  RECT bounds{0, 0, 0, 0};
};

// A DC drawing straight onto the raster; DeleteDC releases it and leaves the raster
// alone. The raster must outlive the DC (or be replaced with RebindRaster first).
HDC CreateDCOnRaster(const Raster& raster, const DeviceInfo& info = DeviceInfo());
// Points an existing raster DC at another raster (the next printer page, a resized
// surface) and resets its clip to the new bounds; objects and state are kept.
BOOL RebindRaster(HDC hdc, const Raster& raster, const DeviceInfo& info);
// The same with a new DC's state: the stock objects, default attributes and mapping, no clip
// and no saved states, whatever the DC was left with. A DC kept for reuse starts afresh.
BOOL ResetRasterDC(HDC hdc, const Raster& raster, const DeviceInfo& info);
// The raster pixels the DC's drawing changed since it was made or last asked, within what
// it reaches (as GetBoundsRect accumulates them, but always on); false, with an empty
// rectangle, when it drew nothing. Asking starts the count afresh.
bool TakeDrawnBounds(HDC hdc, RECT* rasterRect);

// Window DCs. The window core installs a provider that answers a window's surface; the
// drawing layer builds CClientDC/CWindowDC/CPaintDC on it. Until one is installed,
// BindWindowRaster gives a window value a raster directly (tests, minimal hosts).
struct WindowSurface {
  Raster raster;
  DeviceInfo info;     // origin/bounds place the client (or whole window) area
  RECT paint{0, 0, 0, 0};  // for paint DCs: the area to repaint, in client coordinates
  BOOL erase = FALSE;
};
struct WindowDCHooks {
  // wholeWindow: a window DC (non-client area included) rather than a client DC.
  std::function<HDC(HWND hwnd, bool wholeWindow)> getDC;
  std::function<int(HWND hwnd, HDC hdc)> releaseDC;
  std::function<HDC(HWND hwnd, PAINTSTRUCT* ps)> beginPaint;
  std::function<BOOL(HWND hwnd, const PAINTSTRUCT* ps)> endPaint;
};
// Replaces the hooks; an empty function falls back to the bound rasters.
void SetWindowDCHooks(WindowDCHooks hooks);
void BindWindowRaster(HWND hwnd, const Raster& raster);
void UnbindWindowRaster(HWND hwnd);

HDC GetWindowSurfaceDC(HWND hwnd, bool wholeWindow);

// The screen as a source: what a display DC (GetDC(NULL), CreateDC("DISPLAY")) shows. The
// window core installs a reader that writes the screen's pixels of screenArea into dst with
// the area's corner at dstAt, touching only dst pixels inside the clip rectangles (and
// nothing outside the screen); size answers the screen's size. Without a reader a display
// DC has no pixels, as before.
struct ScreenSource {
  std::function<SIZE()> size;
  std::function<void(const RECT& screenArea, const Raster& dst, POINT dstAt, const RECT* clip, int clipCount)> read;
};
void SetScreenSource(ScreenSource source);
int ReleaseWindowSurfaceDC(HWND hwnd, HDC hdc);
HDC BeginWindowPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndWindowPaint(HWND hwnd, const PAINTSTRUCT* ps);

}  // namespace kr::gdi
