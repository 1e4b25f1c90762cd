// A 32-bit raster selected into a memory context, as a window's back buffer is, with the
// chart context over it: what the chart benchmarks paint into.
#pragma once

#include <afxwin.h>

#include <memory>

#include "KqBaseDC.h"

class BenchRaster {
 public:
  BenchRaster(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_mem.CreateCompatibleDC(nullptr);
    m_old = ::SelectObject(m_mem.m_hDC, m_bitmap);
    m_dc = std::make_unique<CKqBaseDC>(&m_mem);
  }
  ~BenchRaster() {
    m_dc.reset();
    ::SelectObject(m_mem.m_hDC, m_old);
    ::DeleteObject(m_bitmap);
  }
  BenchRaster(const BenchRaster&) = delete;
  BenchRaster& operator=(const BenchRaster&) = delete;
  CKqBaseDC* dc() { return m_dc.get(); }

 private:
  CDC m_mem;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  std::unique_ptr<CKqBaseDC> m_dc;
};
