// The part painters. Colours come from the system colours only, so a part looks the same
// wherever it is drawn.
#include "parts.h"

namespace kr::ui::parts {
namespace {

void Fill(HDC dc, const RECT& rc, int sysColor) { FillRect(dc, &rc, GetSysColorBrush(sysColor)); }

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
  DrawEdge(dc, &face, (state & (kPressed | kChecked)) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  return face;
}

void CheckBox(HDC dc, RECT box, UINT state) {
  Fill(dc, box, (state & kPressed) ? COLOR_BTNFACE : COLOR_WINDOW);
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
  if (!(state & (kChecked | kMixed))) return;
  // A tick, grey for the third state.
  HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor((state & kMixed) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, box.left + 3, box.top + 6, nullptr);
  LineTo(dc, box.left + 5, box.top + 9);
  LineTo(dc, box.right - 3, box.top + 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void RadioButton(HDC dc, RECT box, UINT state) {
  HGDIOBJ ob = SelectObject(dc, GetSysColorBrush((state & kPressed) ? COLOR_BTNFACE : COLOR_WINDOW));
  HGDIOBJ op = SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  if (state & kChecked) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
  }
  SelectObject(dc, ob);
  SelectObject(dc, op);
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

void ArrowHead(HDC dc, RECT r, Arrow a) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HBRUSH b = GetSysColorBrush(COLOR_BTNTEXT);
  // Four rows (or columns) of pixels, narrowing to the point.
  for (int k = 0; k < 4; ++k) {
    RECT part = a == Arrow::Down   ? RECT{cx - 3 + k, cy - 1 + k, cx + 4 - k, cy + k}
                : a == Arrow::Left ? RECT{cx - 2 + k, cy - k, cx - 1 + k, cy + k + 1}
                                   : RECT{cx + 1 - k, cy - k, cx + 2 - k, cy + k + 1};
    FillRect(dc, &part, b);
  }
}

void Grip(HDC dc, RECT rc) { DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT); }

}  // namespace kr::ui::parts
