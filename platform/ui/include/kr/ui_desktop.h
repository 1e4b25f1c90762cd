// The virtual desktop's taskbar. Tests move it to another edge of the screen to see how
// windows that place themselves by it behave; the work area (SPI_GETWORKAREA) and the
// full-screen and maximised sizes of GetSystemMetrics follow it. It starts at the bottom.
#pragma once

namespace kr::ui::desktop {

enum class TaskbarEdge { Bottom, Top, Left, Right };

void SetTaskbarEdge(TaskbarEdge edge);
TaskbarEdge GetTaskbarEdge();

}  // namespace kr::ui::desktop

#include <string>
#include <vector>

#include "win/winuser.h"

namespace kr::ui::desktop {

// The session's notification area as Shell_NotifyIcon keeps it, in the order the icons
// were added.
struct TrayIcon {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;  // 0: none asked for
  HICON icon = nullptr;
  std::string tip;  // GBK
  // The last balloon (NIF_INFO): its text and title (GBK), NIIF_ flags and time-out, and
  // how many were shown. The balloon itself is a popup by the taskbar's corner, closed
  // after the time-out or by a click.
  std::string balloon, balloonTitle;
  DWORD balloonFlags = 0;
  UINT balloonTimeout = 0;
  int balloons = 0;
};
std::vector<TrayIcon> TrayIcons();
// What the user's mouse does on an icon: its window gets the callback message, posted,
// with the icon's id and mouseMessage (WM_LBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE ...).
// False for an unknown icon, one without a callback message, and an icon whose window
// has gone, which disappears then (the pointer sweeps such icons away).
bool TrayMouse(HWND hwnd, UINT id, UINT mouseMessage);
// The balloon popup now shown, null when none.
HWND TrayBalloonWindow();

}  // namespace kr::ui::desktop
