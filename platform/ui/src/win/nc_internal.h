// The non-client area: where each part of a window's frame lies (a pure function of the
// style bits, the size and the metrics), how it is painted, and the window scroll bars'
// data. DefWindowProc's non-client messages are built on these.
#pragma once

#include "wnd_private.h"

namespace kr::ui::nc {

// Every part in window coordinates (the window's top-left corner is 0,0); absent parts are
// empty rectangles.
struct Layout {
  RECT window{0, 0, 0, 0};
  int outer = 0;        // static edge + sizing, dialog or thin frame, each side
  RECT caption{0, 0, 0, 0};  // the title bar, without the face-coloured line below it
  RECT icon{0, 0, 0, 0};     // the system-menu icon
  RECT closeBtn{0, 0, 0, 0}, maxBtn{0, 0, 0, 0}, minBtn{0, 0, 0, 0}, helpBtn{0, 0, 0, 0};
  RECT menu{0, 0, 0, 0};
  RECT inner{0, 0, 0, 0};    // what the client edge frames: scroll bars and client
  RECT vscroll{0, 0, 0, 0}, hscroll{0, 0, 0, 0}, corner{0, 0, 0, 0};
  RECT client{0, 0, 0, 0};
  bool toolWindow = false;
};

struct Style {
  DWORD style = 0;
  DWORD exStyle = 0;
  int width = 0, height = 0;
  int menuHeight = 0;  // 0: no menu bar
};

Layout ComputeLayout(const Style& s);
// The layout of a live window as it stands (its record's style, size and menu bar).
Layout LayoutOf(HWND hwnd);
// The hit-test code of a point in window coordinates.
LRESULT HitTestLayout(const Layout& l, DWORD style, POINT p);

// True when the scroll-bar corner is a sizing grip for the top-level window (so dragging
// it sizes that window from its bottom-right corner).
bool CornerIsGrip(HWND hwnd);

// ---- painting --------------------------------------------------------------------------
// The caption button the mouse holds down (HT code, 0 for none), so it is drawn pushed.
void PaintFrame(HWND hwnd, HDC windowDC, LRESULT pressedButton);
void PaintScrollBars(HWND hwnd, HDC windowDC, const Layout& l);
// Repaints the whole non-client area now (WM_NCPAINT to the window, so an override wins).
void Repaint(HWND hwnd);

// ---- window scroll bars ------------------------------------------------------------------
struct ScrollBarData {
  int min = 0, max = 100, pos = 0, trackPos = 0;
  UINT page = 0;
  UINT arrows = 0;    // ESB_DISABLE_* bits
  bool tracking = false;
  int pressed = 0;    // the part held down: 1 first arrow, 2 page before, 3 thumb, 4 page after, 5 last arrow
  bool flat = false;  // arrows and thumb framed by one shadow line, the track plain
};
ScrollBarData* WindowScrollBar(HWND hwnd, int bar);
// Arrow length, thumb start and thumb length along a bar of the given length and thickness.
struct ScrollGeometry {
  int arrow = 0, thumbStart = 0, thumbLen = 0, length = 0;
  bool thumb = false;  // false when the bar cannot scroll or has no room for a thumb
};
ScrollGeometry Geometry(const ScrollBarData& d, int length, int thickness);
// The position a thumb whose leading edge lies at `at` (pixels along the bar) stands for.
int PosFromThumb(const ScrollBarData& d, const ScrollGeometry& g, int at);
// One bar in `r` (arrows, dithered track, thumb), greyed when the window is disabled or the
// bar cannot scroll; shared by the window scroll bars and the ScrollBar control.
void PaintScrollBar(HDC dc, const RECT& r, bool vertical, const ScrollBarData& d, bool enabledWindow);
// Runs the click, auto-repeat and thumb drag of a window scroll bar under the capture.
void TrackScrollBar(HWND hwnd, int bar, POINT screen);

// ---- modal tracking --------------------------------------------------------------------
// The next message for a tracking loop; false when the loop should end as if dismissed (a
// headless display with nothing left to read, or WM_QUIT, which is put back).
bool NextTrackingMessage(MSG* msg);
// The screen point a mouse message is about (client or non-client coordinates).
POINT MessageScreenPoint(const MSG& m);

// WM_NCLBUTTONDOWN, WM_SYSCOMMAND and the keys that reach the menu bar.
LRESULT OnNcLButtonDown(HWND hwnd, WPARAM ht, LPARAM lParam);
LRESULT OnSysCommand(HWND hwnd, WPARAM cmd, LPARAM lParam);
// At the caption's lower-left corner, or at a screen point.
void OpenSystemMenu(HWND hwnd, const POINT* at = nullptr);
bool CloseAllowed(HWND hwnd);

}  // namespace kr::ui::nc
