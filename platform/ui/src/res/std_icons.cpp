// The system's standard icons (application, error, question, warning, information, logo),
// drawn by code at any size so that no image file has to ship with the library.
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "res_internal.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace kr::res {
namespace {

constexpr COLORREF kClear = 0xFF000000;  // not a colour: the mask shows what is behind

struct Pt {
  double x, y;
};

// The shapes are laid out on a 32-unit square; every pixel asks at its centre.
bool InDisc(Pt p, double cx, double cy, double r) { return std::hypot(p.x - cx, p.y - cy) <= r; }
bool InBox(Pt p, double l, double t, double r, double b) { return p.x >= l && p.x <= r && p.y >= t && p.y <= b; }
double Side(Pt p, Pt a, Pt b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
double LineDistance(Pt p, Pt a, Pt b) { return std::fabs(Side(p, a, b)) / std::hypot(b.x - a.x, b.y - a.y); }

// A round badge: a dark rim round a filled disc.
COLORREF Disc(Pt p, COLORREF fill, COLORREF rim) {
  if (!InDisc(p, 16, 16, 15)) return kClear;
  return InDisc(p, 16, 16, 13.8) ? fill : rim;
}

COLORREF ErrorPixel(Pt p) {
  COLORREF c = Disc(p, RGB(255, 0, 0), RGB(128, 0, 0));
  if (c != kClear && InDisc(p, 16, 16, 9.5) &&
      (LineDistance(p, {0, 0}, {32, 32}) < 2.3 || LineDistance(p, {32, 0}, {0, 32}) < 2.3))
    return RGB(255, 255, 255);
  return c;
}

// The hook of a question mark: most of a ring, then a stem and a dot.
bool InQuestionMark(Pt p, double cy) {
  double d = std::hypot(p.x - 16, p.y - cy);
  bool ring = d >= 3.2 && d <= 6.6 && (p.y <= cy || (p.x >= 16 && p.y <= cy + 4));
  return ring || InBox(p, 14.2, cy + 3.6, 17.8, cy + 8.5) || InDisc(p, 16, cy + 12.2, 2.1);
}

COLORREF QuestionPixel(Pt p) {
  // A speech bubble: the disc with a tail to its lower left.
  bool tail = Side(p, {9, 24}, {4, 31}) <= 0 && Side(p, {4, 31}, {17, 27}) <= 0 && p.y >= 22;
  bool body = InDisc(p, 16, 14.5, 13.5);
  if (!body && !tail) return kClear;
  if (InQuestionMark(p, 10.5)) return RGB(255, 255, 255);
  bool inner = InDisc(p, 16, 14.5, 12.2) || (tail && !body);
  return inner ? RGB(0, 0, 255) : RGB(0, 0, 128);
}

COLORREF WarningPixel(Pt p) {
  Pt a{16, 1}, b{31, 30}, c{1, 30};
  if (Side(p, a, b) < 0 || Side(p, b, c) < 0 || Side(p, c, a) < 0) return kClear;
  double edge = std::min({LineDistance(p, a, b), LineDistance(p, b, c), LineDistance(p, c, a)});
  if (edge < 1.2) return RGB(0, 0, 0);
  // The bar narrows towards its foot.
  double half = 2.0 - (p.y - 10) * 0.06;
  if ((p.y >= 10 && p.y <= 22 && std::fabs(p.x - 16) <= half) || InDisc(p, 16, 25.5, 1.9)) return RGB(0, 0, 0);
  return RGB(255, 255, 0);
}

COLORREF InformationPixel(Pt p) {
  COLORREF c = Disc(p, RGB(0, 0, 255), RGB(0, 0, 128));
  if (c != kClear && (InDisc(p, 16, 8.5, 2.4) || InBox(p, 13.8, 12.5, 18.2, 24.5) || InBox(p, 11.5, 22.5, 20.5, 24.5) ||
                      InBox(p, 11.5, 12.5, 18.2, 14.2)))
    return RGB(255, 255, 255);
  return c;
}

// A small window: frame, blue caption, white client.
COLORREF ApplicationPixel(Pt p) {
  if (!InBox(p, 2, 4, 30, 28)) return kClear;
  if (!InBox(p, 3, 5, 29, 27)) return RGB(0, 0, 0);
  if (InBox(p, 3, 5, 29, 10)) return RGB(0, 0, 128);
  if (!InBox(p, 5, 11, 27, 25)) return RGB(192, 192, 192);
  return RGB(255, 255, 255);
}

// Four panes of a flag.
COLORREF LogoPixel(Pt p) {
  if (!InBox(p, 4, 5, 28, 27)) return kClear;
  if (std::fabs(p.x - 16) < 1 || std::fabs(p.y - 16) < 1) return kClear;
  bool right = p.x > 16, low = p.y > 16;
  if (!right && !low) return RGB(255, 0, 0);
  if (right && !low) return RGB(0, 160, 0);
  if (!right) return RGB(0, 0, 255);
  return RGB(255, 200, 0);
}

using Painter = COLORREF (*)(Pt);

// In IDI_ order, from IDI_APPLICATION on.
constexpr Painter kPainters[] = {ApplicationPixel, ErrorPixel,       QuestionPixel,
                                 WarningPixel,     InformationPixel, LogoPixel};

HICON Make(Painter paint, int size) {
  BITMAPINFO ci{};
  ci.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ci.bmiHeader.biWidth = size;
  ci.bmiHeader.biHeight = -size;
  ci.bmiHeader.biPlanes = 1;
  ci.bmiHeader.biBitCount = 32;
  void* colorBits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &ci, DIB_RGB_COLORS, &colorBits, nullptr, 0);
  std::vector<uint8_t> mi(sizeof(BITMAPINFOHEADER) + 8, 0);
  auto* m = reinterpret_cast<BITMAPINFO*>(mi.data());
  m->bmiHeader = ci.bmiHeader;
  m->bmiHeader.biBitCount = 1;
  std::memset(mi.data() + sizeof(BITMAPINFOHEADER) + 4, 0xFF, 3);
  void* maskBits = nullptr;
  HBITMAP mask = CreateDIBSection(nullptr, m, DIB_RGB_COLORS, &maskBits, nullptr, 0);
  HICON out = nullptr;
  if (color && colorBits && mask && maskBits) {
    size_t maskStride = (((size_t)size + 31) / 32) * 4;
    std::memset(maskBits, 0, maskStride * (size_t)size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        COLORREF c = paint({(x + 0.5) * 32.0 / size, (y + 0.5) * 32.0 / size});
        uint32_t& px = static_cast<uint32_t*>(colorBits)[(size_t)y * size + x];
        if (c == kClear) {
          px = 0;
          static_cast<uint8_t*>(maskBits)[(size_t)y * maskStride + x / 8] |= (uint8_t)(0x80 >> (x % 8));
        } else {
          px = 0xFF000000u | ((uint32_t)GetRValue(c) << 16) | ((uint32_t)GetGValue(c) << 8) | GetBValue(c);
        }
      }
    ICONINFO ii{TRUE, 0, 0, mask, color};
    out = CreateIconIndirect(&ii);
  }
  if (mask) DeleteObject(mask);
  if (color) DeleteObject(color);
  return out;
}

}  // namespace

HICON StandardIcon(LPCSTR name, int size) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  // Below IDI_APPLICATION the difference wraps round and is refused as well.
  UINT_PTR kind = (UINT_PTR)name - (UINT_PTR)IDI_APPLICATION;
  if (kind >= std::size(kPainters)) return nullptr;
  // Shared like the system's: one icon a kind and size, never destroyed.
  static std::mutex lock;
  static HICON made[std::size(kPainters)][2] = {};
  std::lock_guard<std::mutex> hold(lock);
  int slot = size <= 16 ? 1 : 0;
  if (!made[kind][slot]) made[kind][slot] = Make(kPainters[kind], slot ? 16 : 32);
  return made[kind][slot];
}

}  // namespace kr::res
