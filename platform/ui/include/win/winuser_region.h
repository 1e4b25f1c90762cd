// Window regions and monitors. A window's region (window coordinates) limits where it
// paints and where the pointer finds it; the session has one monitor, the whole screen,
// whose work area is SPI_GETWORKAREA's.
#pragma once

#include "win/winuser_core.h"
#include "win/wintypes.h"

#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001

typedef struct tagMONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;

extern "C" {

// The window owns rgn afterwards (null removes the region); 0 when hWnd is no window.
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
// Copies the window's region into hRgn: SIMPLEREGION/COMPLEXREGION, ERROR when it has none.
int GetWindowRgn(HWND hWnd, HRGN hRgn);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
BOOL GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi);

}  // extern "C"

#define GetMonitorInfo GetMonitorInfoA
