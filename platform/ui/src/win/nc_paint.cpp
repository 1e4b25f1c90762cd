// Painting the frame in the classic look: edges, caption (icon, title, buttons), the menu
// bar through its handler, the client edge and the window scroll bars. Colours come from
// GetSysColor and sizes from GetSystemMetrics only, so a changed scheme shows everywhere.
#include <algorithm>
#include <string>

#include "kr/ui_internal.h"
#include "nc_internal.h"
#include "win/commctrl_api.h"
#include "win/wingdi.h"

namespace kr::ui::nc {
namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Draws nothing for a zero or negative size, so glyph and icon code can subtract margins without
// checking small boxes. The brush lives only for this call.
void Fill(HDC dc, int x, int y, int w, int h, COLORREF c) {
  if (w <= 0 || h <= 0) return;
  HBRUSH b = CreateSolidBrush(c);
  RECT r{x, y, x + w, y + h};
  FillRect(dc, &r, b);
  DeleteObject(b);
}
// Takes a system colour index rather than a colour value. The brush belongs to the system, so it
// is not deleted here.
void Fill(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// A ring `width` pixels wide just inside r.
void Ring(HDC dc, const RECT& r, int width, int color) {
  // PaintFrame passes the difference of two metrics, which can be zero when the edge already fills
  // the frame.
  if (width <= 0) return;
  int w = r.right - r.left, h = r.bottom - r.top;
  COLORREF c = GetSysColor(color);
  Fill(dc, r.left, r.top, w, width, c);
  Fill(dc, r.left, r.bottom - width, w, width, c);
  Fill(dc, r.left, r.top, width, h, c);
  Fill(dc, r.right - width, r.top, width, h, c);
}

// Each font is created on first use and kept in the static array. Callers select it and put the
// old font back, but must not delete it.
HFONT CaptionFont(bool small) {
  static HFONT fonts[2] = {nullptr, nullptr};
  HFONT& f = fonts[small ? 1 : 0];
  if (!f) {
    NONCLIENTMETRICSA m{};
    m.cbSize = sizeof m;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
    LOGFONTA lf = small ? m.lfSmCaptionFont : m.lfCaptionFont;
    lf.lfWeight = FW_BOLD;
    f = CreateFontIndirectA(&lf);
  }
  return f;
}

// The window's small icon; nullptr when it has none of its own (the standard application
// icon is one blank image, so it counts as none).
HICON SmallIcon(HWND hwnd) {
  // Asks the window by message, so its own WM_GETICON handling decides. The big icon is the
  // fallback and is scaled down when PaintCaption draws it.
  HICON ic = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_SMALL, 0);
  if (!ic) ic = (HICON)SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0);
  if (ic == LoadIconA(nullptr, IDI_APPLICATION)) ic = nullptr;
  return ic;
}

// The default application icon: a small window with a title bar.
void DefaultIcon(HDC dc, const RECT& r) {
  int x = r.left + 1, y = r.top + 2, w = r.right - r.left - 2, h = r.bottom - r.top - 4;
  // The whole box is filled with the frame colour first, and the title and body leave a one-pixel
  // rim of it. For a 16 x 16 icon the box is 14 x 12: the title takes rows 1 to 3, the body rows 4
  // to 10, and row 11 stays as the bottom line.
  Fill(dc, x, y, w, h, GetSysColor(COLOR_WINDOWFRAME));
  Fill(dc, x + 1, y + 1, w - 2, 3, GetSysColor(COLOR_ACTIVECAPTION));
  Fill(dc, x + 1, y + 4, w - 2, h - 5, GetSysColor(COLOR_WINDOW));
}

// ---- caption buttons ---------------------------------------------------------------------
enum class Glyph { Close, Min, Max, Restore, Help };

// The glyph's strokes in a w x h box at (x, y); sizes follow the button so small captions
// keep the same shapes.
void DrawGlyph(HDC dc, Glyph g, int x, int y, int w, int h, COLORREF c) {
  switch (g) {
    case Glyph::Close: {
      // Rows of the cross: 8 on a full-size button, fewer on a tool window's.
      int n = std::min(w, h) <= 12 ? std::max(3, std::min(w, h) - 5) : std::min(w - 8, h - 6);
      // The strokes are two pixels wide, so the cross spans n + 1 columns. A 16 x 14 button gives
      // n = 8 and places it 3 pixels in and 3 down.
      int gx = x + (w - n - 1) / 2, gy = y + (h - n) / 2;
      for (int i = 0; i < n; ++i) {
        Fill(dc, gx + i, gy + i, 2, 1, c);
        Fill(dc, gx + n - 1 - i, gy + i, 2, 1, c);
      }
      break;
    }
    case Glyph::Min: {
      // On a 16 x 14 button the bar is 6 pixels wide, starting at column 4 and filling rows 9 and
      // 10.
      int bw = std::max(4, w / 2 - 2);
      Fill(dc, x + (w - bw) / 2 - 1, y + h - 5, bw, 2, c);
      break;
    }
    case Glyph::Max: {
      // The top line is two rows thick to suggest a title bar. A 16 x 14 button gives a 9 x 9
      // outline at column 3, row 2.
      int bw = std::max(5, w - 7), bh = std::max(4, h - 5);
      int gx = x + (w - bw) / 2, gy = y + (h - bh) / 2;
      Fill(dc, gx, gy, bw, 2, c);
      Fill(dc, gx, gy, 1, bh, c);
      Fill(dc, gx + bw - 1, gy, 1, bh, c);
      Fill(dc, gx, gy + bh - 1, bw, 1, c);
      break;
    }
    case Glyph::Restore: {
      // Each outline is bw x bh, and the pair is offset by 3 pixels both ways, hence the extra 3
      // in the centring. On a 16 x 14 button the outlines are 6 x 5; the rear one starts at (6, 3)
      // and the front one at (3, 6).
      int bw = std::max(4, w / 2 - 2), bh = std::max(3, h / 2 - 2);
      int gx = x + (w - bw - 3) / 2, gy = y + (h - bh - 3) / 2;
      // The window behind, then the one in front over it.
      for (int k = 1; k >= 0; --k) {
        int ox = gx + 3 * k, oy = gy + 3 * (1 - k);
        // Clears the inside of the front outline with the button's face colour, or the lines of
        // the rear outline would show through it.
        if (k == 0) Fill(dc, ox + 1, oy + 2, bw - 2, bh - 3, GetSysColor(COLOR_3DFACE));
        Fill(dc, ox, oy, bw, 2, c);
        Fill(dc, ox, oy, 1, bh, c);
        Fill(dc, ox + bw - 1, oy, 1, bh, c);
        Fill(dc, ox, oy + bh - 1, bw, 1, c);
      }
      break;
    }
    case Glyph::Help: {
      RECT r{x, y, x + w, y + h};
      HGDIOBJ of = SelectObject(dc, CaptionFont(false));
      int mode = SetBkMode(dc, TRANSPARENT);
      COLORREF old = SetTextColor(dc, c);
      DrawTextA(dc, "?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SetTextColor(dc, old);
      SetBkMode(dc, mode);
      SelectObject(dc, of);
      break;
    }
  }
}

// PaintCaption calls this for each possible button without checking; an empty rectangle means the
// layout has no such button.
void CaptionButton(HDC dc, RECT rc, Glyph g, bool pressed, bool disabled) {
  if (Empty(rc)) return;
  RECT face = rc;
  DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
  // A held button moves its glyph one pixel right and down along with the sunken edge.
  int d = pressed ? 1 : 0;
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (disabled) {
    // The light copy, one pixel right and down, must come first: the shadow copy then covers it
    // except along the lower-right sides, which gives the etched look of a disabled glyph.
    DrawGlyph(dc, g, rc.left + 1, rc.top + 1, w, h, GetSysColor(COLOR_3DHIGHLIGHT));
    DrawGlyph(dc, g, rc.left, rc.top, w, h, GetSysColor(COLOR_3DSHADOW));
  } else {
    DrawGlyph(dc, g, rc.left + d, rc.top + d, w, h, GetSysColor(COLOR_BTNTEXT));
  }
}

// Reads the flag under the tree lock; an unknown window counts as inactive.
bool Active(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto w = GetWindowRecord(hwnd);
  return w && w->ncActive;
}

// Paints the background first, then the icon, title and buttons over it. The title gets whatever
// width lies between the icon and the leftmost button.
void PaintCaption(HWND hwnd, HDC dc, const Layout& l, DWORD style, bool maximized, LRESULT pressed) {
  bool active = Active(hwnd);
  const RECT& c = l.caption;
  // Left to right from the caption colour to its gradient partner.
  COLORREF a = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  COLORREF b = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  int w = c.right - c.left;
  // Paints flat bands up to four pixels wide, each with the colour at its left edge. A channel
  // going from 0 to 200 over a width of 101 is 80 at x = 40. The divisor is kept at 1 or more for
  // a one-pixel caption.
  for (int x = 0; x < w;) {
    int step = std::min(4, w - x);
    auto mix = [&](int sa, int sb) { return sa + (sb - sa) * x / std::max(1, w - 1); };
    COLORREF col = RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
    Fill(dc, c.left + x, c.top, step, c.bottom - c.top, col);
    x += step;
  }
  // This row lies just below l.caption, which ComputeLayout makes one row shorter than the space
  // it takes.
  Fill(dc, RECT{c.left, c.bottom, c.right, c.bottom + 1}, COLOR_3DFACE);
  int textLeft = c.left + 2;
  if (!Empty(l.icon)) {
    if (HICON ic = SmallIcon(hwnd))
      DrawIconEx(dc, l.icon.left, l.icon.top, ic, l.icon.right - l.icon.left, l.icon.bottom - l.icon.top, 0, nullptr,
                 DI_NORMAL);
    else
      DefaultIcon(dc, l.icon);
    textLeft = l.icon.right + 2;
  }
  int textRight = c.right - 2;
  // Absent buttons are skipped because their left edge is 0 and would pull the text limit to the
  // window's edge.
  for (const RECT* r : {&l.closeBtn, &l.maxBtn, &l.minBtn, &l.helpBtn})
    if (!Empty(*r)) textRight = std::min<int>(textRight, r->left - 2);
  // The stored title, as the system reads it: no WM_GETTEXT goes to the window.
  std::string title;
  {
    // The title is copied under the lock, so the drawing below works on a private string after the
    // lock is released.
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    if (auto w = GetWindowRecord(hwnd)) title = w->text;
  }
  int n = (int)title.size();
  // In a narrow window the buttons can reach the icon, leaving no width for text.
  if (n > 0 && textRight > textLeft) {
    RECT tr{textLeft, c.top, textRight, c.bottom};
    HGDIOBJ of = SelectObject(dc, CaptionFont(l.toolWindow));
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old = SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextA(dc, title.c_str(), n, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(dc, old);
    SetBkMode(dc, mode);
    SelectObject(dc, of);
  }
  bool closeOff = !CloseAllowed(hwnd);
  CaptionButton(dc, l.closeBtn, Glyph::Close, pressed == HTCLOSE, closeOff);
  // The layout holds both boxes when either style bit is set, so the one whose bit is missing is
  // drawn greyed.
  CaptionButton(dc, l.maxBtn, maximized ? Glyph::Restore : Glyph::Max, pressed == HTMAXBUTTON, !(style & WS_MAXIMIZEBOX));
  CaptionButton(dc, l.minBtn, Glyph::Min, pressed == HTMINBUTTON, !(style & WS_MINIMIZEBOX));
  CaptionButton(dc, l.helpBtn, Glyph::Help, pressed == HTHELP, false);
}

// ---- scroll bars -------------------------------------------------------------------------
// The track's classic 50% dither of two colours.
HBRUSH DitherBrush() {
  // Built once and kept. The bitmap is monochrome, so the brush takes its two colours from the
  // text and background colours of the DC at the time of the fill; one brush serves each pair that
  // Dither sets.
  static HBRUSH brush = [] {
    WORD bits[8] = {0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555};
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, bits);
    return CreatePatternBrush(bm);
  }();
  return brush;
}

void Dither(HDC dc, const RECT& r, int c1, int c2) {
  if (Empty(r)) return;
  // The old colours are kept and restored below, since the caller's later text drawing would
  // otherwise use the dither's.
  COLORREF t = SetTextColor(dc, GetSysColor(c1)), b = SetBkColor(dc, GetSysColor(c2));
  FillRect(dc, &r, DitherBrush());
  SetTextColor(dc, t);
  SetBkColor(dc, b);
}

enum class Dir { Up, Down, Left, Right };

void Arrow(HDC dc, const RECT& r, Dir d, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  // A 16 x 16 button gives n = 3, so the rows are 1, 3 and 5 pixels long, centred on the middle of
  // the button. At least two rows are drawn, or a tiny button would show a mere dot.
  int n = std::max(2, (std::min(w, h) - 5) / 3);  // rows of the triangle
  int cx = r.left + w / 2, cy = r.top + h / 2;
  // Rows from the tip outwards: the tip is one pixel, each row two wider.
  for (int i = 0; i < n; ++i) {
    int len = 2 * i + 1;
    switch (d) {
      case Dir::Up: Fill(dc, cx - i, cy - n / 2 + i, len, 1, c); break;
      case Dir::Down: Fill(dc, cx - i, cy + n / 2 - i, len, 1, c); break;
      case Dir::Left: Fill(dc, cx - n / 2 + i, cy - i, 1, len, c); break;
      case Dir::Right: Fill(dc, cx + n / 2 - i, cy - i, 1, len, c); break;
    }
  }
}

// A part of a flat bar: the face in one shadow frame, darker while held.
void FlatFace(HDC dc, RECT r, bool pressed) {
  Fill(dc, r, pressed ? COLOR_3DSHADOW : COLOR_3DFACE);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
}

// r is a copy, so moving it affects only the arrow drawn below. A flat button shows the press by
// its darker face alone, and its arrow stays put.
void ArrowButton(HDC dc, RECT r, Dir d, bool pressed, bool disabled, bool flat = false) {
  if (Empty(r)) return;
  if (flat) {
    FlatFace(dc, r, pressed);
  } else if (pressed) {
    Fill(dc, r, COLOR_3DFACE);
    HBRUSH b = GetSysColorBrush(COLOR_3DSHADOW);
    FrameRect(dc, &r, b);
    // Moves the arrow, not the frame already drawn, one pixel right and down.
    OffsetRect(&r, 1, 1);
  } else {
    RECT e = r;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  if (disabled) {
    RECT s = r;
    OffsetRect(&s, 1, 1);
    Arrow(dc, s, d, GetSysColor(COLOR_3DHIGHLIGHT));
    Arrow(dc, r, d, GetSysColor(COLOR_3DSHADOW));
  } else {
    Arrow(dc, r, d, GetSysColor(COLOR_BTNTEXT));
  }
}

void PaintBar(HWND hwnd, HDC dc, const RECT& r, int bar) {
  if (Empty(r)) return;
  ScrollBarData* d = WindowScrollBar(hwnd, bar);
  // A window without data for this bar gets nothing painted in that strip.
  if (!d) return;
  PaintScrollBar(dc, r, bar == SB_VERT, *d, IsWindowEnabled(hwnd));
}

void PaintGrip(HDC dc, const RECT& r) {
  // Three diagonal ridges, each a light line above two shadow lines.
  int size = std::min(r.right - r.left, r.bottom - r.top);
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
  HGDIOBJ old = SelectObject(dc, light);
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) {
      // With size 16 the ridges lie at offsets 14, 13, 12, then 10, 9, 8, then 6, 5, 4; the first
      // of each three is the light one. Small corners drop the lines whose offset falls below 1.
      int off = size - 2 - 4 * k - j;  // distance of the line from the corner
      if (off < 1) continue;
      SelectObject(dc, j == 0 ? light : dark);
      MoveToEx(dc, r.right - off, r.bottom - 1, nullptr);
      // The end point is one column outside the rectangle, but LineTo leaves its end point
      // undrawn, so the line stops at the last column inside.
      LineTo(dc, r.right, r.bottom - 1 - off);
    }
  }
  // The old pen goes back first, because a pen must not be deleted while it is selected into a DC.
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(dark);
}

}  // namespace

// Both orientations share one path: Geometry works in distances along the bar, and span turns a
// pair of them into a rectangle. The thumb and paging areas are drawn only when the bar is
// enabled.
void PaintScrollBar(HDC dc, const RECT& r, bool v, const ScrollBarData& d, bool enabledWindow) {
  if (Empty(r)) return;
  int length = v ? r.bottom - r.top : r.right - r.left;
  int thick = v ? r.right - r.left : r.bottom - r.top;
  ScrollGeometry g = Geometry(d, length, thick);
  auto span = [&](int a, int b) {
    return v ? RECT{r.left, r.top + a, r.right, r.top + b} : RECT{r.left + a, r.top, r.left + b, r.bottom};
  };
  // A bar with no thumb to show is treated like one in a disabled window: both arrows are greyed
  // and the track is left bare.
  bool enabled = enabledWindow && g.thumb;
  // The UP and DOWN bits have the same values as LEFT and RIGHT, so the test holds for horizontal
  // bars too. One arrow can be greyed while the thumb remains.
  bool firstOff = !enabled || (d.arrows & ESB_DISABLE_UP), lastOff = !enabled || (d.arrows & ESB_DISABLE_DOWN);
  ArrowButton(dc, span(0, g.arrow), v ? Dir::Up : Dir::Left, d.pressed == 1, firstOff, d.flat);
  ArrowButton(dc, span(length - g.arrow, length), v ? Dir::Down : Dir::Right, d.pressed == 5, lastOff, d.flat);
  RECT track = span(g.arrow, length - g.arrow);
  if (d.flat) {
    Fill(dc, track, COLOR_3DLIGHT);
    if (!enabled) return;
    // Computed only for an enabled bar, since the thumb's position and length are used here.
    RECT before = span(g.arrow, g.thumbStart), after = span(g.thumbStart + g.thumbLen, length - g.arrow);
    if (d.pressed == 2) Fill(dc, before, COLOR_3DSHADOW);
    if (d.pressed == 4) Fill(dc, after, COLOR_3DSHADOW);
    FlatFace(dc, span(g.thumbStart, g.thumbStart + g.thumbLen), d.pressed == 3);
    return;
  }
  if (!enabled) {
    Dither(dc, track, COLOR_3DHIGHLIGHT, COLOR_3DFACE);
    return;
  }
  // The three parts fill the track without gaps. With length 100, arrow 16, thumbStart 30 and
  // thumbLen 20, they are 16 to 30, 30 to 50 and 50 to 84.
  RECT before = span(g.arrow, g.thumbStart), after = span(g.thumbStart + g.thumbLen, length - g.arrow);
  RECT thumb = span(g.thumbStart, g.thumbStart + g.thumbLen);
  // The paging area held down is dithered in the darker pair; with the thumb at the start this
  // area is empty and Dither skips it.
  if (d.pressed == 2) Dither(dc, before, COLOR_3DDKSHADOW, COLOR_3DSHADOW);
  else Dither(dc, before, COLOR_3DHIGHLIGHT, COLOR_3DFACE);
  if (d.pressed == 4) Dither(dc, after, COLOR_3DDKSHADOW, COLOR_3DSHADOW);
  else Dither(dc, after, COLOR_3DHIGHLIGHT, COLOR_3DFACE);
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// Decides whether PaintCaption greys the close button. The class style is checked before the
// system menu, so CS_NOCLOSE wins whatever the menu item says. A window without WS_SYSMENU has no
// menu state to consult and is allowed.
bool CloseAllowed(HWND hwnd) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return false;
  if (w->cls && (w->cls->style & CS_NOCLOSE)) return false;
  if (!(w->style & WS_SYSMENU)) return true;
  // FALSE asks for the window's current menu; TRUE would reset it to the default and lose any
  // changes to the close item.
  HMENU sys = GetSystemMenu(hwnd, FALSE);
  if (!sys) return true;
  UINT st = GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND);
  // The -1 for a missing item must be tested first: it has all bits set and would otherwise read
  // as greyed. A menu without SC_CLOSE therefore still allows closing.
  return st == (UINT)-1 || !(st & (MF_GRAYED | MF_DISABLED));
}

void PaintScrollBars(HWND hwnd, HDC dc, const Layout& l) {
  PaintBar(hwnd, dc, l.vscroll, SB_VERT);
  PaintBar(hwnd, dc, l.hscroll, SB_HORZ);
  if (!Empty(l.corner)) {
    // The corner is filled even without a grip, since neither bar covers that square.
    Fill(dc, l.corner, COLOR_3DFACE);
    if (CornerIsGrip(hwnd)) PaintGrip(dc, l.corner);
  }
}

// Paints from the outside in. r starts as the whole window and shrinks with each edge drawn with
// BF_ADJUST, while the inner parts use the rectangles from LayoutOf, so the frame widths here must
// agree with those in ComputeLayout.
void PaintFrame(HWND hwnd, HDC dc, LRESULT pressed) {
  auto w = GetWindowRecord(hwnd);
  if (!w) return;
  Layout l = LayoutOf(hwnd);
  DWORD style = w->style, ex = w->exStyle;
  bool maximized = w->maximized;
  // Keeps the frame's drawing off the client area. The exclusion stays on dc after the return, so
  // the caller cannot use that DC for the client without resetting the clip.
  ExcludeClipRect(dc, l.client.left, l.client.top, l.client.right, l.client.bottom);
  RECT r = l.window;
  if (ex & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (style & WS_THICKFRAME) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // The raised edge is part of the frame's width, so the ring fills only the remainder: a frame
    // of 4 with an edge of 2 leaves 2 pixels.
    int rest = GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXEDGE);
    Ring(dc, r, rest, w->ncActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
  } else if ((ex & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    Ring(dc, r, GetSystemMetrics(SM_CXDLGFRAME) - GetSystemMetrics(SM_CXEDGE), COLOR_3DFACE);
  } else if (style & WS_BORDER) {
    Ring(dc, r, GetSystemMetrics(SM_CXBORDER), COLOR_WINDOWFRAME);
  }
  if (!Empty(l.caption)) PaintCaption(hwnd, dc, l, style, maximized, pressed);
  if (!Empty(l.menu)) {
    const MenuBarHandler& mb = GetMenuBarHandler();
    // With no paint handler set, the strip still gets the menu colour, so no stale pixels remain
    // there.
    if (mb.paint) mb.paint(hwnd, dc, l.menu);
    else Fill(dc, l.menu, COLOR_MENU);
  }
  if (ex & WS_EX_CLIENTEDGE) {
    int e = GetSystemMetrics(SM_CXEDGE);
    // l.inner begins inside the client edge, so it is grown by e on each side to recover the
    // rectangle the edge occupies.
    RECT ce{l.inner.left - e, l.inner.top - e, l.inner.right + e, l.inner.bottom + e};
    DrawEdge(dc, &ce, EDGE_SUNKEN, BF_RECT);
  }
  PaintScrollBars(hwnd, dc, l);
}

void Repaint(HWND hwnd) {
  // A wParam of 1 stands for the whole frame instead of an update region. Hidden windows get no
  // message.
  if (IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

}  // namespace kr::ui::nc
