// What the drawing tests share: a memory canvas of the screen's format filled with one
// colour, and a file's bytes read back.
#pragma once

#include <afxwin.h>

#include <fstream>
#include <sstream>
#include <string>

namespace widgetry_test {

class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill) {
    HDC screen = GetDC(nullptr);
    m_bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_bmp);
    RECT all{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(m_dc, &all, b);
    DeleteObject(b);
  }
  ~Canvas() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bmp);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  CDC* dc() { return CDC::FromHandle(m_dc); }
  HDC hdc() { return m_dc; }
  COLORREF At(int x, int y) { return GetPixel(m_dc, x, y); }
  // Hands the bitmap over; the canvas keeps drawing into nothing afterwards.
  HBITMAP Take() {
    SelectObject(m_dc, m_old);
    HBITMAP b = m_bmp;
    m_bmp = CreateCompatibleBitmap(m_dc, 1, 1);
    m_old = SelectObject(m_dc, m_bmp);
    return b;
  }

 private:
  HBITMAP m_bmp;
  HDC m_dc;
  HGDIOBJ m_old;
};

// The bytes of a file by its native path (empty when it cannot be read).
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace widgetry_test
