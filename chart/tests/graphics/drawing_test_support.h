// A raster the chart painting tests draw on through the chart's device context, and the
// folder their pictures go to (build/captures/chart).
#pragma once

#include <afxwin.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "KqBaseDC.h"
#include "PublicData.h"
#include "kr/display.h"
#include "kr_test_support.h"

namespace charttest {

// The chart settings as a host leaves them at start-up: tables built and the formula maps
// and icon lists made; once per test program.
inline CPublicData& SettingsWithFormulas() {
  static bool ready = false;
  CPublicData& d = *GetZetPublicData();
  if (!ready) {
    ready = true;
    d.Init();
    d.InitExpress(nullptr);
  }
  return d;
}

class Raster {
 public:
  Raster(int width, int height, COLORREF fill = RGB(255, 255, 255)) : m_width(width), m_height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first, as a surface is
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint8_t*>(bits);
    m_mem.CreateCompatibleDC(nullptr);
    m_old = ::SelectObject(m_mem.m_hDC, m_bitmap);
    m_mem.FillSolidRect(0, 0, width, height, fill);
    m_dc = new CKqBaseDC(&m_mem);
  }
  ~Raster() {
    delete m_dc;
    ::SelectObject(m_mem.m_hDC, m_old);
    ::DeleteObject(m_bitmap);
  }
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  CKqBaseDC* dc() { return m_dc; }
  // The plain context the chart's one wraps, as a paint message's would be.
  CDC& mem() { return m_mem; }
  COLORREF Pixel(int x, int y) const { return ::GetPixel(m_mem.m_hDC, x, y); }
  // Bounding box of what is not the colour; right and bottom exclusive.
  CRect Ink(COLORREF background = RGB(255, 255, 255)) const {
    CRect r(m_width, m_height, 0, 0);
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        if (Pixel(x, y) != background) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  void Clear(COLORREF fill = RGB(255, 255, 255)) { m_mem.FillSolidRect(0, 0, m_width, m_height, fill); }
  // Writes the raster to build/captures/chart/<name>.png; false when it cannot.
  bool Capture(const std::string& name) const {
    std::filesystem::path dir =
        std::filesystem::path(kr::test::SelfExecutable()).parent_path().parent_path() / "captures" / "chart";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    ::GdiFlush();
    kr::display::Surface s;
    s.bits = m_bits;
    s.width = m_width;
    s.height = m_height;
    s.stride = m_width * 4;
    return kr::display::WriteSurfacePng(s, (dir / (name + ".png")).string().c_str());
  }

 private:
  int m_width;
  int m_height;
  HBITMAP m_bitmap = nullptr;
  uint8_t* m_bits = nullptr;
  HGDIOBJ m_old = nullptr;
  CDC m_mem;
  CKqBaseDC* m_dc = nullptr;
};

}  // namespace charttest
