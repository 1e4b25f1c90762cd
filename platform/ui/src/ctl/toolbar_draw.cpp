// Disabled images and text, and the checked face, as the tool bars draw them.
#include "toolbar_draw.h"

#include <vector>

#include "win/winuser.h"

namespace kr::ui::ctl {

namespace {

// Ink is what is darker than a light grey and is not the face itself: outlines and strong
// colours stay, white pages and pale fills go, as in the classic disabled look.
bool Ink(COLORREF c, COLORREF face) {
  if (c == CLR_INVALID || c == face || c == RGB(192, 192, 192)) return false;
  int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return lum < 176;
}

}  // namespace

void DrawDisabledImage(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy) {
  if (w <= 0 || h <= 0) return;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  std::vector<bool> ink((size_t)w * h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) ink[(size_t)j * w + i] = Ink(GetPixel(src, sx + i, sy + j), face);
  // The face under the image first: nothing of it may show through.
  RECT cell{x, y, x + w, y + h};
  FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
  const COLORREF lit = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (ink[(size_t)j * w + i]) SetPixelV(dc, x + i + 1, y + j + 1, lit);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (ink[(size_t)j * w + i]) SetPixelV(dc, x + i, y + j, shadow);
}

void DrawToolImage(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy) {
  TransparentBlt(dc, x, y, w, h, src, sx, sy, w, h, GetSysColor(COLOR_BTNFACE));
}

void MapToolColours(HBITMAP strip) {
  BITMAP bm{};
  if (!strip || !GetObjectA(strip, sizeof bm, &bm)) return;
  const struct {
    COLORREF from;
    int to;
  } map[] = {{RGB(192, 192, 192), COLOR_BTNFACE},
             {RGB(128, 128, 128), COLOR_BTNSHADOW},
             {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT},
             {RGB(0, 0, 0), COLOR_BTNTEXT}};
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, strip);
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) {
      COLORREF c = GetPixel(mem, x, y);
      for (const auto& m : map)
        if (c == m.from && GetSysColor(m.to) != c) {
          SetPixelV(mem, x, y, GetSysColor(m.to));
          break;
        }
    }
  SelectObject(mem, old);
  DeleteDC(mem);
}

void DrawDisabledText(HDC dc, const char* text, int len, RECT rc, UINT format) {
  int mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  RECT lit{rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1};
  DrawTextA(dc, text, len, &lit, format);
  SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  DrawTextA(dc, text, len, &rc, format);
  SetTextColor(dc, old);
  SetBkMode(dc, mode);
}

void FillCheckedFace(HDC dc, RECT rc) {
  const COLORREF lit = GetSysColor(COLOR_BTNHIGHLIGHT);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x)
      if (((x + y) & 1) == 0) SetPixelV(dc, x, y, lit);
}

}  // namespace kr::ui::ctl
