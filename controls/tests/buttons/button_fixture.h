// A borderless top-level window at the screen's origin that reflects owner-draw to its
// buttons, with the screen's pixels of it read back after a paint, and the commands it got.
#pragma once

#include <afxwin.h>

#include <vector>

#include "kr/display.h"
#include "kr/test/pump.h"

namespace buttons_test {

class Host : public CWnd {
 public:
  Host() { CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr); }
  ~Host() override {
    if (m_hWnd) DestroyWindow();
  }
  // The colour at a client point, after everything pending is painted.
  COLORREF Pixel(int x, int y) {
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::display::Surface s = kr::display::Current().GetSurface(m_hWnd);
    if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
    const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
    return RGB(p[2], p[1], p[0]);
  }
  struct Command {
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Command> commands;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back({wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace buttons_test
