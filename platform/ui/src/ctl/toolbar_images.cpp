// The standard tool-bar images (IDB_STD_*, IDB_VIEW_*, IDB_HIST_*), drawn rather than loaded.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

// Drawn here in a plain style, on the button face: each a cell of size x size pixels in
// one strip. Shapes are laid out on a 16 x 16 grid and scaled.
struct Pictogram {
  HDC dc;
  // The cell's left edge in the strip and its side in pixels. The cells lie in one row, so only x
  // is offset.
  int x0, size;
  // Multiplies before dividing to keep the fraction: in a 24-pixel cell grid 5 becomes 120 / 16 =
  // 7, where 24 / 16 taken first would give 5. In a 16-pixel cell the grid is the pixels.
  int P(int v) const { return v * size / 16; }
  POINT Pt(int x, int y) const { return POINT{x0 + P(x), P(y)}; }
  // The outline comes from the pen already in the DC, and the right and bottom edges are
  // exclusive. The old brush goes back before the delete, because GDI objects must not be deleted
  // while selected.
  void Box(int l, int t, int r, int b, COLORREF fill) const {
    HBRUSH br = CreateSolidBrush(fill);
    HGDIOBJ ob = SelectObject(dc, br);
    Rectangle(dc, x0 + P(l), P(t), x0 + P(r), P(b));
    SelectObject(dc, ob);
    DeleteObject(br);
  }
  void Round(int l, int t, int r, int b, COLORREF fill) const {
    HBRUSH br = CreateSolidBrush(fill);
    HGDIOBJ ob = SelectObject(dc, br);
    Ellipse(dc, x0 + P(l), P(t), x0 + P(r), P(b));
    SelectObject(dc, ob);
    DeleteObject(br);
  }
  // Polygon joins the last point to the first, so the lists need not repeat it.
  void Shape(std::initializer_list<std::pair<int, int>> pts, COLORREF fill) const {
    std::vector<POINT> v;
    for (auto& p : pts) v.push_back(Pt(p.first, p.second));
    HBRUSH br = CreateSolidBrush(fill);
    HGDIOBJ ob = SelectObject(dc, br);
    Polygon(dc, v.data(), (int)v.size());
    SelectObject(dc, ob);
    DeleteObject(br);
  }
  void Line(int x1, int y1, int x2, int y2, COLORREF c, int width = 1) const {
    // The pen grows with the cell but never falls below one pixel: at 24 pixels, widths 1, 2 and 3
    // become 1, 3 and 4.
    HPEN pen = CreatePen(PS_SOLID, std::max(1, width * size / 16), c);
    HGDIOBJ op = SelectObject(dc, pen);
    MoveToEx(dc, x0 + P(x1), P(y1), nullptr);
    LineTo(dc, x0 + P(x2), P(y2));
    SelectObject(dc, op);
    DeleteObject(pen);
  }
  void Letter(const char* t) const {
    RECT r{x0, 0, x0 + size, size};
    // Without this the text would paint its own background box over the button face.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 128));
    DrawTextA(dc, t, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // A page with a folded corner, a folder, an arrow.
  void Page(int l, int t, int r, int b) const { Shape({{l, t}, {r - 3, t}, {r, t + 3}, {r, b}, {l, b}}, RGB(255, 255, 255)); }
  void Folder() const { Shape({{1, 4}, {6, 4}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}, RGB(255, 215, 64)); }
  // y is the middle of the shaft and the head reaches 4 units to either side, so 8 centres the
  // arrow on rows 4 to 12. The right arrow is the left one mirrored, each x becoming 16 - x.
  void Arrow(bool left, int y) const {
    COLORREF c = RGB(0, 96, 0);
    if (left) Shape({{2, y}, {7, y - 4}, {7, y - 2}, {13, y - 2}, {13, y + 2}, {7, y + 2}, {7, y + 4}}, c);
    else Shape({{14, y}, {9, y - 4}, {9, y - 2}, {3, y - 2}, {3, y + 2}, {9, y + 2}, {9, y + 4}}, c);
  }
  // The handle ends 6 units right of and below the centre, so a centre beyond 10 would run out of
  // the cell.
  void Magnifier(int cx, int cy) const {
    Round(cx - 4, cy - 4, cx + 3, cy + 3, RGB(192, 224, 255));
    Line(cx + 2, cy + 2, cx + 6, cy + 6, RGB(0, 0, 0), 2);
  }
};

// The index is both the STD_* value and the cell's place in the strip. Within a case the order is
// the painting order: later shapes cover earlier ones.
void DrawStandard(const Pictogram& g, int i) {
  const COLORREF black = RGB(0, 0, 0);
  switch (i) {
    case STD_CUT:
      g.Line(4, 1, 10, 10, black);
      g.Line(11, 1, 5, 10, black);
      // The handles come after the blades so that they cover the ends of the lines.
      g.Round(2, 9, 7, 14, RGB(255, 255, 255));
      g.Round(8, 9, 13, 14, RGB(255, 255, 255));
      break;
    case STD_COPY: g.Page(1, 1, 9, 11); g.Page(6, 5, 14, 15); break;
    case STD_PASTE: g.Box(2, 2, 12, 15, RGB(160, 112, 48)); g.Box(5, 1, 9, 4, RGB(192, 192, 192)); g.Page(7, 6, 15, 15); break;
    case STD_UNDO: g.Arrow(true, 8); break;
    case STD_REDOW: g.Arrow(false, 8); break;
    case STD_DELETE: g.Line(3, 3, 13, 13, RGB(192, 0, 0), 3); g.Line(13, 3, 3, 13, RGB(192, 0, 0), 3); break;
    case STD_FILENEW: g.Page(3, 1, 13, 15); break;
    case STD_FILEOPEN: g.Folder(); g.Shape({{3, 8}, {15, 8}, {13, 13}, {1, 13}}, RGB(255, 240, 160)); break;
    case STD_FILESAVE: g.Box(1, 1, 15, 15, RGB(0, 64, 160)); g.Box(4, 1, 12, 7, RGB(255, 255, 255)); g.Box(5, 10, 11, 15, RGB(192, 192, 192)); break;
    case STD_PRINTPRE: g.Page(1, 1, 11, 15); g.Magnifier(10, 9); break;
    case STD_PROPERTIES:
      g.Page(2, 1, 13, 15);
      // Three lines of writing, at 5, 8 and 11.
      for (int y = 5; y <= 11; y += 3) g.Line(4, y, 11, y, black);
      break;
    case STD_HELP: g.Letter("?"); break;
    case STD_FIND: g.Magnifier(7, 7); break;
    case STD_REPLACE: g.Page(1, 1, 8, 9); g.Page(8, 7, 15, 15); g.Line(5, 11, 9, 4, RGB(0, 96, 0), 2); break;
    case STD_PRINT: g.Page(4, 1, 12, 7); g.Box(1, 6, 15, 13, RGB(192, 192, 192)); g.Box(4, 10, 12, 15, RGB(255, 255, 255)); break;
    default: break;
  }
}

// Works like DrawStandard with the VIEW_* values; an index without a case leaves its cell as plain
// face.
void DrawView(const Pictogram& g, int i) {
  const COLORREF blue = RGB(0, 64, 160), black = RGB(0, 0, 0);
  switch (i) {
    case VIEW_LARGEICONS:
      for (int y : {1, 9})
        for (int x : {1, 9}) g.Box(x, y, x + 6, y + 6, blue);
      break;
    case VIEW_SMALLICONS:
      for (int y : {2, 7, 12})
        for (int x : {1, 6, 11}) g.Box(x, y, x + 3, y + 3, blue);
      break;
    case VIEW_LIST:
      for (int y : {2, 7, 12}) {
        g.Box(1, y, 4, y + 3, blue);
        g.Line(5, y + 1, 8, y + 1, black);
        g.Box(9, y, 12, y + 3, blue);
        g.Line(13, y + 1, 15, y + 1, black);
      }
      break;
    case VIEW_DETAILS:
      for (int y : {2, 6, 10, 14}) g.Line(1, y, 15, y, black);
      g.Line(6, 1, 6, 15, black);
      break;
    case VIEW_SORTNAME: g.Letter("A"); break;
    case VIEW_SORTSIZE: g.Letter("S"); break;
    case VIEW_SORTDATE: g.Letter("D"); break;
    case VIEW_SORTTYPE: g.Letter("T"); break;
    case VIEW_PARENTFOLDER: g.Folder(); g.Line(8, 12, 8, 7, RGB(0, 96, 0), 2); g.Line(5, 9, 8, 6, RGB(0, 96, 0), 2); g.Line(11, 9, 8, 6, RGB(0, 96, 0), 2); break;
    case VIEW_NETCONNECT: g.Folder(); g.Line(8, 13, 8, 16, black, 2); g.Line(3, 15, 13, 15, black); break;
    case VIEW_NETDISCONNECT: g.Folder(); g.Line(4, 6, 12, 13, RGB(192, 0, 0), 2); g.Line(12, 6, 4, 13, RGB(192, 0, 0), 2); break;
    case VIEW_NEWFOLDER: g.Folder(); g.Line(11, 0, 11, 6, RGB(255, 128, 0), 2); g.Line(8, 3, 14, 3, RGB(255, 128, 0), 2); break;
    default: break;
  }
}

void DrawHistory(const Pictogram& g, int i) {
  const COLORREF gold = RGB(255, 200, 0);
  switch (i) {
    case HIST_BACK: g.Arrow(true, 8); break;
    case HIST_FORWARD: g.Arrow(false, 8); break;
    case HIST_FAVORITES:
    case HIST_ADDTOFAVORITES:
      g.Shape({{8, 1}, {10, 6}, {15, 6}, {11, 9}, {13, 15}, {8, 11}, {3, 15}, {5, 9}, {1, 6}, {6, 6}}, gold);
      // The comma keeps both strokes of the plus under the one condition; the star is shared by
      // the two images.
      if (i == HIST_ADDTOFAVORITES) g.Line(12, 10, 12, 16, RGB(0, 96, 0), 2), g.Line(9, 13, 15, 13, RGB(0, 96, 0), 2);
      break;
    case HIST_VIEWTREE:
      g.Line(3, 2, 3, 13, RGB(0, 0, 0));
      // Each branch runs from the trunk at x 3 to a box 4 units high around it: y 4 gives a box
      // from 2 to 6.
      for (int y : {4, 8, 12}) g.Line(3, y, 7, y, RGB(0, 0, 0)), g.Box(7, y - 2, 12, y + 2, RGB(255, 215, 64));
      break;
    default: break;
  }
}

}  // namespace

// The images of a standard bitmap id: a new strip (the caller owns it), its image count
// and cell size; nullptr for ids that have none.
HBITMAP StandardToolImages(UINT id, int* count, int* size) {
  int n = 0;
  void (*draw)(const Pictogram&, int) = nullptr;
  // Each count must cover the indexes its drawing function knows, since the loop below asks for 0
  // to n - 1. An unknown id returns with count and size untouched.
  switch (id) {
    case IDB_STD_SMALL_COLOR:
    case IDB_STD_LARGE_COLOR: n = 15, draw = DrawStandard; break;
    case IDB_VIEW_SMALL_COLOR:
    case IDB_VIEW_LARGE_COLOR: n = 12, draw = DrawView; break;
    case IDB_HIST_SMALL_COLOR:
    case IDB_HIST_LARGE_COLOR: n = 5, draw = DrawHistory; break;
    default: return nullptr;
  }
  // The large variants of these ids are the odd ones, so the low bit picks the cell size.
  int cell = (id & 1) ? 24 : 16;
  HBITMAP bmp = CreateBitmap(cell * n, cell, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, cell * n, cell};
  // CreateBitmap was given no bits, so the pixels are undefined until this fill. The face colour
  // is also the one DrawToolImage leaves out when it draws an image.
  FillSys(dc, all, COLOR_BTNFACE);
  for (int i = 0; i < n; ++i) draw(Pictogram{dc, i * cell, cell}, i);
  // The strip must leave this DC before it is handed over, as a bitmap can be selected into only
  // one DC at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  if (count) *count = n;
  if (size) *size = cell;
  return bmp;
}

}  // namespace kr::ui::ctl
