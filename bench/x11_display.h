// The X11 cases of the benchmarks: they run when DISPLAY is set, on one connection.
#pragma once

#include <cstdlib>
#include <memory>

#include "kr/display.h"

namespace krbench {

// The process's one X11 connection, made at the first call; false without DISPLAY. A second
// connection made after going back to headless fails, so the X11 cases run last.
inline bool UseX11Display() {
  static const bool connected = [] {
    const char* display = std::getenv("DISPLAY");
    std::unique_ptr<kr::display::Backend> x11 = display && *display ? kr::display::CreateX11Backend(display) : nullptr;
    if (!x11) return false;
    kr::display::SetCurrent(std::move(x11));
    return true;
  }();
  return connected;
}

}  // namespace krbench
