// The gallery's scenes and how they take their pictures. A scene is a test:
//
//   GALLERY_SCENE(Buttons) {
//     Host host(200, 60);                 // a visible top-level window to put controls on
//     ... create controls on host, bring them into a state ...
//     Shot(host, "button_flat_hot");      // captures/controls/button_flat_hot.png
//   }
//
// Shot paints what is pending, writes the window's picture, reads the file back and fails
// the scene when it is missing, unreadable or of one colour.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#define GALLERY_SCENE(name) TEST(Gallery, name)

namespace gallery {

// A plain framework window, top-level and visible, whose children are the scene's controls;
// it reflects owner-draw and other notifications to their objects as a dialog would.
class Host : public CWnd {
 public:
  Host(int width, int height, const char* title = "gallery");
  ~Host() override;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
};

// The window's picture as <captures>/<name>.png, checked as written.
void Shot(HWND hwnd, const std::string& name);
// Every visible top-level window of the process, in Z order: popups and modal boxes with
// the windows they belong to. To be called from inside a modal loop when the box is one.
void ScreenShot(const std::string& name);

// Pixel colours read back from a written PNG; empty when it cannot be read.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
};
Picture ReadPng(const std::string& path);

std::string Folder();  // made if missing

}  // namespace gallery
