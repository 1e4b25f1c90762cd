// The part painters. Colours come from the system colours only, so a part looks the same
// wherever it is drawn.
#include "parts.h"

#include <algorithm>

namespace kr::ui::parts {
namespace {

void Fill(HDC dc, const RECT& rc, int sysColor) { FillRect(dc, &rc, GetSysColorBrush(sysColor)); }

void ArrowIn(HDC dc, RECT r, Arrow a, COLORREF color) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HBRUSH b = CreateSolidBrush(color);
  // Rows (or columns) of pixels narrowing to the point: four, or three in a small button.
  int rows = std::min(r.right - r.left, r.bottom - r.top) >= 14 ? 4 : 3;
  int o = 4 - rows;
  for (int k = 0; k < rows; ++k) {
    int w = k + o;
    RECT part = a == Arrow::Down   ? RECT{cx - 3 + w, cy - 1 + k, cx + 4 - w, cy + k}
                : a == Arrow::Up   ? RECT{cx - 3 + w, cy + rows - 2 - k, cx + 4 - w, cy + rows - 1 - k}
                : a == Arrow::Left ? RECT{cx - 2 + k, cy - k, cx - 1 + k, cy + k + 1}
                                   : RECT{cx + 1 - k, cy - k, cx + 2 - k, cy + k + 1};
    FillRect(dc, &part, b);
  }
  DeleteObject(b);
}

// The classic glyphs, a character a pixel. Radio: O the outer ring, I the inner ring, W the
// well; each ring is dark on its upper-left half and light on its lower-right, so the
// circle looks pressed into the face.
const char* const kRadio[12] = {
    "....OOOO....", "..OOIIIIOO..", ".OIIWWWWIIO.", ".OIWWWWWWIO.", "OIWWWWWWWWIO", "OIWWWWWWWWIO",
    "OIWWWWWWWWIO", "OIWWWWWWWWIO", ".OIWWWWWWIO.", ".OIIWWWWIIO.", "..OOIIIIOO..", "....OOOO...."};
const char* const kRadioDot[4] = {".XX.", "XXXX", "XXXX", ".XX."};
const char* const kTick[7] = {"......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X...."};

void Glyph(HDC dc, int x, int y, const char* const* rows, int n, char ink, COLORREF c) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; rows[j][i]; ++i)
      if (rows[j][i] == ink) SetPixel(dc, x + i, y + j, c);
}

}  // namespace

void Edge(HDC dc, RECT rc, UINT edge, UINT sides) { DrawEdge(dc, &rc, edge, sides); }

void Frame3D(HDC dc, RECT rc, bool sunken) { DrawEdge(dc, &rc, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT); }

void FrameControl(HDC dc, RECT rc, UINT type, UINT state) { DrawFrameControl(dc, &rc, type, state); }

RECT PushButton(HDC dc, RECT rc, UINT state) {
  Fill(dc, rc, COLOR_BTNFACE);
  RECT face = rc;
  if (state & kDefault) {
    FrameRect(dc, &face, (HBRUSH)GetStockObject(BLACK_BRUSH));
    InflateRect(&face, -1, -1);
  }
  if (state & kPressed) {
    // Held down: flat, in the shadow colour, the caption moved a pixel down and right.
    RECT in = face;
    if (!(state & kDefault)) {
      FrameRect(dc, &in, GetSysColorBrush(COLOR_3DDKSHADOW));
      InflateRect(&in, -1, -1);
    }
    FrameRect(dc, &in, GetSysColorBrush(COLOR_BTNSHADOW));
  } else if (state & kChecked) {
    DrawEdge(dc, &face, EDGE_SUNKEN, BF_RECT);
  } else {
    // White on the outside of the upper-left, as the classic buttons stand out.
    DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  return face;
}

void CheckBox(HDC dc, RECT box, UINT state) {
  bool greyWell = (state & (kPressed | kDisabled)) != 0;
  Fill(dc, box, greyWell ? COLOR_BTNFACE : COLOR_WINDOW);
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
  if (!(state & (kChecked | kMixed))) return;
  // The third state and a disabled box tick in grey.
  COLORREF ink = GetSysColor((state & (kMixed | kDisabled)) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  Glyph(dc, box.left + 3, box.top + 3, kTick, 7, 'X', ink);
}

void RadioButton(HDC dc, RECT box, UINT state) {
  int x = box.left, y = box.top;
  COLORREF well = GetSysColor((state & (kPressed | kDisabled)) ? COLOR_BTNFACE : COLOR_WINDOW);
  COLORREF outerTL = GetSysColor(COLOR_BTNSHADOW), outerBR = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF innerTL = GetSysColor(COLOR_3DDKSHADOW), innerBR = GetSysColor(COLOR_3DLIGHT);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) {
      char k = kRadio[j][i];
      bool upperLeft = i + j < 11;
      if (k == 'O') SetPixel(dc, x + i, y + j, upperLeft ? outerTL : outerBR);
      else if (k == 'I') SetPixel(dc, x + i, y + j, upperLeft ? innerTL : innerBR);
      else if (k == 'W') SetPixel(dc, x + i, y + j, well);
    }
  if (state & kChecked)
    Glyph(dc, x + 4, y + 4, kRadioDot, 4, 'X', GetSysColor((state & kDisabled) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
}

void Caption(HDC dc, const char* text, int n, RECT rc, UINT format, bool disabled) {
  if (!disabled) {
    DrawTextA(dc, text, n, &rc, format);
    return;
  }
  COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT lit = rc;
  OffsetRect(&lit, 1, 1);
  DrawTextA(dc, text, n, &lit, format);
  SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  DrawTextA(dc, text, n, &rc, format);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, old);
}

void HeaderButton(HDC dc, RECT rc, UINT state) {
  DrawEdge(dc, &rc, (state & kPressed) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void TreeBox(HDC dc, RECT box, bool expanded) {
  Fill(dc, box, COLOR_WINDOW);
  FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  RECT minus{box.left + 2, box.top + 4, box.right - 2, box.top + 5};
  Fill(dc, minus, COLOR_WINDOWTEXT);
  if (!expanded) {
    RECT plus{box.left + 4, box.top + 2, box.left + 5, box.bottom - 2};
    Fill(dc, plus, COLOR_WINDOWTEXT);
  }
}

void TreeCheck(HDC dc, RECT box, UINT state) {
  Fill(dc, box, COLOR_WINDOW);
  FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
  if (!(state & kChecked)) return;
  // A tick: down from the left, then up to the right.
  for (int d = 0; d < 3; ++d) {
    RECT a{box.left + 3 + d, box.top + 5 + d, box.left + 4 + d, box.top + 8 + d};
    Fill(dc, a, COLOR_WINDOWTEXT);
  }
  for (int d = 0; d < 4; ++d) {
    RECT b{box.left + 6 + d, box.top + 6 - d, box.left + 7 + d, box.top + 9 - d};
    Fill(dc, b, COLOR_WINDOWTEXT);
  }
}

void FocusRect(HDC dc, RECT rc) { DrawFocusRect(dc, &rc); }

void ScrollBox(HDC dc, RECT rc) {
  Fill(dc, rc, COLOR_BTNFACE);
  Frame3D(dc, rc, false);
}

void ArrowHead(HDC dc, RECT r, Arrow a) { ArrowIn(dc, r, a, GetSysColor(COLOR_BTNTEXT)); }

void ArrowButton(HDC dc, RECT rc, Arrow a, UINT state) {
  Fill(dc, rc, COLOR_BTNFACE);
  if (state & kPressed) {
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
    OffsetRect(&rc, 1, 1);
  } else {
    DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
  }
  if (state & kDisabled) {
    RECT lit = rc;
    OffsetRect(&lit, 1, 1);
    ArrowIn(dc, lit, a, GetSysColor(COLOR_BTNHIGHLIGHT));
    ArrowIn(dc, rc, a, GetSysColor(COLOR_BTNSHADOW));
  } else {
    ArrowIn(dc, rc, a, GetSysColor(COLOR_BTNTEXT));
  }
}

void Grip(HDC dc, RECT rc) { DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT); }

}  // namespace kr::ui::parts
