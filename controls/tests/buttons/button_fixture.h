// A borderless top-level window at the screen's origin that reflects owner-draw to its
// buttons, with the screen's pixels of it read back after a paint, and the commands it got.
#pragma once

#include <afxwin.h>

#include <vector>

#include "kr/test/pump.h"
#include "kr/test/surface.h"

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
    return kr::test::SurfacePixel(m_hWnd, x, y);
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
