// Writing and checking the gallery's pictures.
#include "gallery.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "kr/display.h"
#include "kr/test/pump.h"

namespace gallery {

// A popup has no caption, so the title does not show in the picture. Width and height are those of
// the whole window, and the client area is smaller by the border.
Host::Host(int width, int height, const char* title) {
  CreateEx(0, nullptr, title, WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 40, width, height, nullptr, nullptr);
}

Host::~Host() {
  // The window may already have been destroyed, in which case the handle is null.
  if (m_hWnd) DestroyWindow();
}

std::string Folder() {
  std::filesystem::create_directories(KR_GALLERY_DIR);
  return KR_GALLERY_DIR;
}

// Width and height are filled in after both libpng steps succeed, so a width of 0 tells the caller
// that the read failed.
Picture ReadPng(const std::string& path) {
  Picture pic;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
  // Set between the two steps: it makes libpng convert whatever the file holds to three bytes a
  // pixel, the layout that the buffer size and the packing loop rely on.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return pic;
  }
  pic.width = (int)image.width;
  pic.height = (int)image.height;
  pic.rgb.resize((size_t)pic.width * pic.height);
  for (size_t i = 0; i < pic.rgb.size(); ++i)
    pic.rgb[i] = (uint32_t)bytes[i * 3] << 16 | (uint32_t)bytes[i * 3 + 1] << 8 | bytes[i * 3 + 2];
  return pic;
}

namespace {

void Check(const std::string& path) {
  Picture pic = ReadPng(path);
  // A fatal assertion leaves just this function; the caller carries on.
  ASSERT_GT(pic.width, 0) << path << " is missing or not a PNG";
  std::set<uint32_t> colours(pic.rgb.begin(), pic.rgb.end());
  EXPECT_GT(colours.size(), 1u) << path << " is of one colour";
}

}  // namespace

void Shot(HWND hwnd, const std::string& name) {
  ASSERT_TRUE(::IsWindow(hwnd)) << name << ": no window";
  // With the frames: a parent that does not clip its children erases their scroll bars.
  ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  std::string path = Folder() + "/" + name + ".png";
  // Without this, a picture from an earlier run could pass the check when the new one was not
  // written.
  std::filesystem::remove(path);
  ASSERT_TRUE(kr::display::CaptureWindow(hwnd, path.c_str())) << name << ": not written";
  Check(path);
}

void ScreenShot(const std::string& name) {
  // Windows listed top first; painted bottom first so the upper ones cover the lower.
  std::vector<HWND> wins;
  ::EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(h, &pid);
        // The lambda captures nothing, as a Windows callback must, so the vector travels through
        // the LPARAM. Windows of other processes are left out.
        if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&wins));
  ASSERT_FALSE(wins.empty()) << name << ": no visible window";
  RECT area{};
  bool first = true;
  for (HWND h : wins) {
    ::RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    ::GetWindowRect(h, &r);
    // The area grows to the box around the windows and need not start at 0,0.
    if (first) area = r;
    else ::UnionRect(&area, &area, &r);
    first = false;
  }
  int w = area.right - area.left, h = area.bottom - area.top;
  COLORREF desk = ::GetSysColor(COLOR_BACKGROUND);
  std::vector<uint8_t> canvas((size_t)w * h * 4);
  for (size_t i = 0; i < canvas.size(); i += 4) {
    // Pixels are four bytes in the order blue, green, red; the fourth stays 0 here.
    canvas[i] = GetBValue(desk);
    canvas[i + 1] = GetGValue(desk);
    canvas[i + 2] = GetRValue(desk);
  }
  for (auto it = wins.rbegin(); it != wins.rend(); ++it) {
    kr::display::Surface s = kr::display::Current().GetSurface(*it);
    // A window without pixels is skipped, and what lies beneath it stays.
    if (!s.bits) continue;
    RECT r;
    ::GetWindowRect(*it, &r);
    // The window's place on the canvas: with the area starting at 40, a window at 60 begins in
    // column 20. The loop bounds clip whatever falls outside the canvas.
    int ox = r.left - area.left, oy = r.top - area.top;
    for (int y = 0; y < s.height && oy + y < h; ++y)
      if (oy + y >= 0)
        for (int x = 0; x < s.width && ox + x < w; ++x)
          if (ox + x >= 0) std::memcpy(&canvas[((size_t)(oy + y) * w + ox + x) * 4], s.bits + (size_t)y * s.stride + x * 4, 4);
  }
  std::string path = Folder() + "/" + name + ".png";
  std::filesystem::remove(path);
  // A view over the canvas, not a copy, so the canvas must outlive the write.
  kr::display::Surface all{canvas.data(), w, h, w * 4};
  ASSERT_TRUE(kr::display::WriteSurfacePng(all, path.c_str())) << name << ": not written";
  Check(path);
}

}  // namespace gallery
