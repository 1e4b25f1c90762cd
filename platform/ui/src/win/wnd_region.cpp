// Window regions (kept in the window record's free slots, owned there) and the one monitor.
#include "win/winuser_region.h"

#include <memory>

#include "wnd_tree.h"

using namespace kr::ui;
using namespace kr::ui::wnd;

namespace kr::ui {

// Gives windows their shapes and describes the single monitor. A region sits in its window's
// record under this key, in coordinates relative to the window's top-left corner, so the clipping
// and hit-testing functions shift between it and screen positions. They read it through
// WindowRegionOf, and SetWindowRgn replaces it under TreeLock. The monitor functions take their
// sizes from GetSystemMetrics and SystemParametersInfoA.
static const char kRegionSlot[] = "window.region";

// The handle is only lent: the slot keeps ownership and frees the region when it is replaced or
// removed, so callers must not delete it.
HRGN WindowRegionOf(HWND hwnd) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto it = w->ext.find(kRegionSlot);
  return it == w->ext.end() ? nullptr : static_cast<HRGN>(it->second.get());
}

bool WindowRegionHolds(HWND hwnd, POINT screen) {
  HRGN rgn = WindowRegionOf(hwnd);
  if (!rgn) return true;
  RECT r;
  // A window without a region holds every point, but one with a region and no known position holds
  // none.
  if (!WindowScreenRect(hwnd, &r)) return false;
  // For a window at (100, 50), the screen point (130, 60) is tested as (30, 10).
  return PtInRegion(rgn, screen.x - r.left, screen.y - r.top) != FALSE;
}

void ClipToWindowRegion(HWND hwnd, HDC dc, const RECT& area) {
  HRGN rgn = WindowRegionOf(hwnd);
  if (!rgn) return;
  RECT r;
  if (!WindowScreenRect(hwnd, &r)) return;
  // OffsetRgn changes a region in place, so the shift is done on a copy and the stored one stays
  // relative to the window.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, rgn, nullptr, RGN_COPY);
  // The DC's origin is area's corner: a window at left 300 in an area from 280 moves its region 20
  // to the right.
  OffsetRgn(copy, r.left - area.left, r.top - area.top);
  // Intersecting keeps whatever earlier steps already clipped away. The DC takes its own copy, so
  // this one can be deleted.
  ExtSelectClipRgn(dc, copy, RGN_AND);
  DeleteObject(copy);
}

bool ExcludeWindowRegion(HWND other, HDC dc, const RECT& area, const RECT& limit) {
  HRGN rgn = WindowRegionOf(other);
  if (!rgn) return false;
  RECT r;
  // The result says that a region exists, not that anything was taken out of the DC.
  if (!WindowScreenRect(other, &r)) return true;
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, rgn, nullptr, RGN_COPY);
  OffsetRgn(copy, r.left - area.left, r.top - area.top);
  HRGN bound = CreateRectRgn(limit.left - area.left, limit.top - area.top, limit.right - area.left, limit.bottom - area.top);
  // Without this bound, parts of the other window's region outside limit would be cut from the DC
  // as well.
  CombineRgn(copy, copy, bound, RGN_AND);
  ExtSelectClipRgn(dc, copy, RGN_DIFF);
  DeleteObject(bound);
  DeleteObject(copy);
  return true;
}

}  // namespace kr::ui

extern "C" {

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  auto w = GetWindowRecord(hWnd);
  if (!w) return 0;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    // Success hands the region to the slot, whose deleter frees it, and the assignment releases
    // any earlier region. After a return of 0 the caller still owns its handle.
    if (hRgn)
      w->ext[kRegionSlot] = std::shared_ptr<void>(hRgn, [](void* r) { DeleteObject(static_cast<HRGN>(r)); });
    else
      w->ext.erase(kRegionSlot);
  }
  // Runs once the lock's scope has ended. The frame is included because a region shapes the whole
  // window, not just its client area.
  if (bRedraw) RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return 1;
}

int GetWindowRgn(HWND hWnd, HRGN hRgn) {
  HRGN own = WindowRegionOf(hWnd);
  // A window without a region and a null target give the same answer.
  if (!own || !hRgn) return ERROR;
  return CombineRgn(hRgn, own, nullptr, RGN_COPY);
}

// One monitor: any handle that is not null names it.
static HMONITOR const kMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(1));

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  // The flags matter only for a handle that is not a window; a valid window is on the monitor
  // wherever it lies.
  if (!hwnd || !IsWindow(hwnd)) return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
  return kMonitor;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
  // Right and bottom edges are exclusive: on a screen 1024 wide, x = 1023 is on it and 1024 is
  // not.
  bool on = pt.x >= 0 && pt.y >= 0 && pt.x < GetSystemMetrics(SM_CXSCREEN) && pt.y < GetSystemMetrics(SM_CYSCREEN);
  return on || dwFlags != MONITOR_DEFAULTTONULL ? kMonitor : nullptr;
}

BOOL GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  if (hMonitor != kMonitor || !lpmi || lpmi->cbSize < sizeof(MONITORINFO)) return FALSE;
  lpmi->rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Uses the same query that programs call, so rcWork matches what SPI_GETWORKAREA tells them.
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &lpmi->rcWork, 0);
  lpmi->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

}  // extern "C"
