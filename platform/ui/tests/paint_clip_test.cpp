// What of overlapping windows shows after painting: siblings overlap freely unless the one
// below asks for WS_CLIPSIBLINGS, a parent paints over its children unless it asks for
// WS_CLIPCHILDREN, and pending paints go parent first, then from the bottom of the Z
// order up, so the window on top wins.
#include <gtest/gtest.h>

#include "kr/display.h"
#include "kr/ui_internal.h"
#include "win/wingdi.h"
#include "win/winuser.h"
#include "win/winuser_region.h"

namespace {

LRESULT CALLBACK Solid(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ERASEBKGND) return 1;
  if (m != WM_PAINT) return DefWindowProcA(h, m, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  HBRUSH b = CreateSolidBrush((COLORREF)GetWindowLongPtrA(h, GWLP_USERDATA));
  FillRect(dc, &rc, b);
  DeleteObject(b);
  EndPaint(h, &ps);
  return 0;
}

COLORREF Pixel(HWND top, int x, int y) {
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  if (!s.bits || x >= s.width || y >= s.height) return CLR_INVALID;
  const uint8_t* p = s.bits + y * s.stride + x * 4;
  return RGB(p[2], p[1], p[0]);
}

const COLORREF kParent = RGB(0, 0, 255), kUpper = RGB(0, 255, 0), kLower = RGB(255, 0, 0);

struct Case {
  const char* what;
  DWORD parentStyle, lowerStyle;
  int repaint;       // 0: everything, 1: the lower sibling alone, 2: the parent alone
  COLORREF overlap;  // where the siblings overlap
  COLORREF lowerOnly;
};

TEST(PaintClip, OverlapsShowWhatTheStylesAndTheZOrderSay) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Solid;
  wc.lpszClassName = "PaintClipSolid";
  RegisterClassA(&wc);
  const Case cases[] = {
      {"all painted: the upper one wins", 0, 0, 0, kUpper, kLower},
      {"the lower one alone draws over the upper", 0, 0, 1, kLower, kLower},
      {"unless it clips its siblings", 0, WS_CLIPSIBLINGS, 1, kUpper, kLower},
      {"the parent alone draws over its children", 0, 0, 2, kParent, kParent},
      {"unless it clips its children", WS_CLIPCHILDREN, 0, 2, kUpper, kLower},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = CreateWindowA("PaintClipSolid", "", WS_POPUP | WS_VISIBLE | c.parentStyle, 0, 0, 100, 60, nullptr, nullptr,
                             nullptr, nullptr);
    SetWindowLongPtrA(top, GWLP_USERDATA, kParent);
    // Made first and raised to the top, as a dialog's first control is: its handle is the
    // lower, so only the Z order puts its paint last.
    HWND upper = CreateWindowA("PaintClipSolid", "", WS_CHILD | WS_VISIBLE, 30, 10, 40, 40, top, nullptr, nullptr, nullptr);
    HWND lower = CreateWindowA("PaintClipSolid", "", WS_CHILD | WS_VISIBLE | c.lowerStyle, 10, 10, 40, 40, top, nullptr,
                               nullptr, nullptr);
    SetWindowLongPtrA(upper, GWLP_USERDATA, kUpper);
    SetWindowLongPtrA(lower, GWLP_USERDATA, kLower);
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(GetWindow(top, GW_CHILD), upper);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    kr::ui::PumpPending();
    if (c.repaint == 1) InvalidateRect(lower, nullptr, FALSE);
    if (c.repaint == 2) RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    kr::ui::PumpPending();
    EXPECT_EQ(Pixel(top, 5, 5), kParent);
    EXPECT_EQ(Pixel(top, 15, 15), c.lowerOnly);
    EXPECT_EQ(Pixel(top, 40, 20), c.overlap);
    EXPECT_EQ(Pixel(top, 65, 45), c.repaint == 2 && !(c.parentStyle & WS_CLIPCHILDREN) ? kParent : kUpper);
    DestroyWindow(top);
  }
}

// A child shows only inside its parent's client area, so a parent that clips its children
// still draws its own edge where a child's frame lies over it (a maximised MDI child over
// the MDI client's sunken edge), and still keeps off the child where it does show.
TEST(PaintClip, AParentsEdgeUnderAChildsFrameIsItsOwnToDraw) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Solid;
  wc.lpszClassName = "PaintClipEdge";
  RegisterClassA(&wc);
  HWND top = CreateWindowA("PaintClipEdge", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(top, GWLP_USERDATA, kParent);
  HWND edged = CreateWindowExA(WS_EX_CLIENTEDGE, "PaintClipEdge", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 60,
                               50, top, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(edged, GWLP_USERDATA, kLower);
  RECT client;
  GetClientRect(edged, &client);
  // Its frame three pixels beyond the client area on every side, over the 2-pixel edge.
  HWND inner = CreateWindowA("PaintClipEdge", "", WS_CHILD | WS_VISIBLE, -3, -3, client.right + 6, client.bottom + 6,
                             edged, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(inner, GWLP_USERDATA, kUpper);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  kr::ui::PumpPending();
  const COLORREF mark = RGB(255, 255, 0);
  HDC dc = GetWindowDC(edged);
  RECT whole{0, 0, 60, 50};
  HBRUSH b = CreateSolidBrush(mark);
  FillRect(dc, &whole, b);
  DeleteObject(b);
  ReleaseDC(edged, dc);
  for (POINT edge : {POINT{10, 10}, POINT{11, 30}, POINT{68, 58}, POINT{40, 59}}) {
    SCOPED_TRACE(edge.x * 1000 + edge.y);
    EXPECT_EQ(Pixel(top, edge.x, edge.y), mark);
  }
  EXPECT_EQ(Pixel(top, 40, 30), kUpper) << "the child where it shows stays clipped out";
  DestroyWindow(top);
}

// A window's region limits its paint and where the pointer finds it: a round-cornered
// child leaves its parent's colour in its corners, and a point there finds the parent.
TEST(PaintClip, AWindowRegionClipsPaintAndHits) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Solid;
  wc.lpszClassName = "PaintClipRegion";
  RegisterClassA(&wc);
  HWND top = CreateWindowA("PaintClipRegion", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 60, nullptr,
                           nullptr, nullptr, nullptr);
  HWND child = CreateWindowA("PaintClipRegion", "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 40, top, nullptr, nullptr,
                             nullptr);
  SetWindowLongPtrA(top, GWLP_USERDATA, kParent);
  SetWindowLongPtrA(child, GWLP_USERDATA, kUpper);
  ASSERT_EQ(SetWindowRgn(child, CreateRoundRectRgn(0, 0, 61, 41, 20, 20), TRUE), 1);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  kr::ui::PumpPending();
  EXPECT_EQ(Pixel(top, 11, 11), kParent) << "the child's corner is cut off";
  EXPECT_EQ(Pixel(top, 40, 30), kUpper);
  EXPECT_EQ(WindowFromPoint(POINT{11, 11}), top);
  EXPECT_EQ(WindowFromPoint(POINT{40, 30}), child);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(child, copy), ERROR);
  EXPECT_EQ(GetWindowRgn(top, copy), ERROR) << "no region of its own";
  DeleteObject(copy);
  ASSERT_EQ(SetWindowRgn(child, nullptr, TRUE), 1);
  kr::ui::PumpPending();
  EXPECT_EQ(WindowFromPoint(POINT{11, 11}), child) << "the region removed";

  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(top, MONITOR_DEFAULTTONULL), &mi));
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(EqualRect(&mi.rcWork, &work));
  EXPECT_EQ(mi.rcMonitor.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_NE(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), nullptr);
  DestroyWindow(top);
}

}  // namespace
