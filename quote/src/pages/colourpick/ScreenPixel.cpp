// The screen pixel the colour pick reads. Kept apart from the overlay so that it can give
// way to the platform's screen DC once that reads the shown windows over the desktop.
#include <unistd.h>

#include "pages/colourpick/KqTopWnd.h"

namespace {

struct PixelSearch {
  POINT point;
  HWND skip;
  COLORREF colour = CLR_INVALID;
  bool found = false;
};

BOOL CALLBACK ReadTopWindow(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<PixelSearch*>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (hwnd == search->skip || pid != (DWORD)::getpid() || !::IsWindowVisible(hwnd) || ::IsIconic(hwnd)) return TRUE;
  // A window that lets the mouse through draws nothing of its own over the screen.
  if (::GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) return TRUE;
  RECT r;
  if (!::GetWindowRect(hwnd, &r) || !::PtInRect(&r, search->point)) return TRUE;
  HDC dc = ::GetWindowDC(hwnd);
  if (dc) {
    search->colour = ::GetPixel(dc, search->point.x - r.left, search->point.y - r.top);
    ::ReleaseDC(hwnd, dc);
  }
  search->found = true;
  return FALSE;
}

}  // namespace

COLORREF ReadScreenPixel(POINT screenPoint, HWND skip) {
  PixelSearch search{screenPoint, skip};
  ::EnumWindows(&ReadTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.colour;
}
