// Pictures of what the screen shows: every visible top-level window of the process drawn at
// its screen place in Z order, so popups (menus, drop lists, message boxes) appear over the
// windows they belong to.
#pragma once

#include <functional>
#include <string>

#include "win/winuser.h"

namespace gallery {

struct Shot {
  bool written = false;
  RECT area{};       // screen rectangle the picture covers
  int pngWidth = 0;  // as read back from the file
  int pngHeight = 0;
  std::string path;
};

// Paints what is pending in every visible top-level window (without dispatching input),
// then writes the union of their rectangles as <captures>/<name>.png.
Shot Capture(const std::string& name);

// Windows of a class that are visible top-level windows now.
int CountVisible(const char* className);

// A modal loop (menu, message box) only shows its windows while it runs, so the picture
// has to be taken from inside it: a Shift press queued after the input that drives the
// loop runs atMarker when the loop takes it from the queue. Menus and message boxes ignore
// Shift, so the marker changes nothing it passes through.
class Marker {
 public:
  explicit Marker(std::function<void()> atMarker);
  ~Marker();
  Marker(const Marker&) = delete;
  Marker& operator=(const Marker&) = delete;
  void Queue();  // the Shift press and release, behind what is already queued
  bool Reached() const { return reached_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l);
  std::function<void()> atMarker_;
  HHOOK hook_ = nullptr;
  bool reached_ = false;
};

}  // namespace gallery
