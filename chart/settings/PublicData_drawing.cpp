// The drawing helpers the quote tables, side panels and charts share: numbers with a
// smaller fraction, signed texts with their arrows, arrows and triangles, gradients, the
// shared tip, bitmap and resource loading, fonts, and the image list's focus frame.
#include <afxwin.h>

#include <cstring>

#include "FaceBmpMan.h"
#include "ImageListEx.h"
#include "KqBaseDC.h"
#include "KqDataTip.h"
#include "KqTools.h"
#include "PublicData.h"

namespace {

// These are identifiers for GetColorProperty, not colour values. Rise, fall and level are picked
// by the sign of a text in DrawTextA, and the back colour serves the focus frame.
constexpr short kRiseColour = 9;
constexpr short kFallColour = 10;
constexpr short kLevelColour = 11;
constexpr short kBackColour = 4;
// Left and top are zero in the DrawText flags, so these masks hold all the bits that
// DrawFloatNumber has to take out once it has placed the text itself.
constexpr UINT kHorizontalAlign = DT_CENTER | DT_RIGHT;
constexpr UINT kVerticalAlign = DT_VCENTER | DT_BOTTOM;

// A colour of the settings, or the table's first value when the tables are not built
// (a helper called before Init still draws).
COLORREF SettingColour(short id, COLORREF fallback) {
  const ColorProperty* c = GetZetPublicData()->GetColorProperty(id);
  return c != nullptr ? c->GetColor() : fallback;
}

CSize Extent(CDC* dc, const char* text, int length) { return CPublicData::MyGetTextExtent(dc, text, length); }

CSize ExtentIn(CDC* dc, CFont* font, const char* text, int length) {
  CFont* old = dc->SelectObject(font);
  const CSize size = Extent(dc, text, length);
  dc->SelectObject(old);
  return size;
}

// A number split at its point: the integer part, the fraction without a final "%", and
// whether that sign was there.
struct FloatParts {
  CString whole;
  CString fraction;
  bool percent = false;
};

// "12.34%" gives "12", "34" and the percent flag; the point itself goes into neither part. The
// split is at the first point, and a text without one returns false, so "12%" is handled whole by
// the callers.
bool SplitFloat(const char* text, int length, FloatParts& parts) {
  CString all(text, length);
  const int dot = all.Find('.');
  if (dot < 0) return false;
  parts.whole = all.Left(dot);
  parts.fraction = all.Mid(dot + 1);
  const int n = parts.fraction.GetLength();
  parts.percent = n > 0 && parts.fraction[n - 1] == '%';
  if (parts.percent) parts.fraction = parts.fraction.Left(n - 1);
  return true;
}

// With height 12 in a rectangle 20 high, centring gives top + 4. Text taller than the rectangle
// would start above it and is moved down to its top. Bottom alignment wins if both flags are set.
int VerticalPlace(const CRect& rect, UINT format, int height) {
  int y = rect.top;
  if (format & DT_BOTTOM)
    y = rect.bottom - height;
  else if (format & DT_VCENTER)
    y = rect.top + (rect.Height() - height) / 2;
  return y < rect.top ? rect.top : y;
}

// Filling a region leaves the context's own pen and brush selected. A region does not take in its
// right and bottom edge pixels, so the shape comes out slightly smaller than one drawn by
// OutlinePolygon.
void FillPolygon(CKqBaseDC* dc, const POINT* points, int count, COLORREF colour) {
  CRgn region;
  if (!region.CreatePolygonRgn(points, count, WINDING)) return;
  CBrush brush(colour);
  dc->FillRgn(&region, &brush);
}

void OutlinePolygon(CKqBaseDC* dc, const POINT* points, int count, COLORREF colour) {
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Polygon(points, count);
  // The old objects go back before the local pen and brush are destroyed, since GDI must not
  // delete an object that is still selected.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

// One shape of the arrow table: its vertices as offsets from the corner and whether its
// outline is drawn too. A shape of no vertices draws nothing.
struct ArrowShape {
  // Seven is the largest vertex count in the table, and DrawArrow copies into an array of the same
  // size, so a longer shape needs both enlarged.
  POINT up[7];
  int upCount;
  POINT down[7];
  int downCount;
  bool outline;
};

// The position in this table is the shape number callers pass in the high word of the arrow type,
// so new shapes belong at the end. The third shape is the same for up and down, and the last has
// only an up form.
const ArrowShape kArrowShapes[] = {
    {{{0, 8}, {8, 8}, {4, 0}}, 3, {{0, 2}, {8, 2}, {4, 10}}, 3, true},
    {{{4, 10}, {4, 6}, {0, 6}, {6, 0}, {12, 6}, {8, 6}, {8, 10}}, 7,
     {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}}, 7, false},
    {{{0, 0}, {4, 4}, {0, 8}}, 3, {{0, 0}, {4, 4}, {0, 8}}, 3, true},
    {{{0, 6}, {3, 6}, {3, 12}, {9, 12}, {9, 6}, {12, 6}, {6, 0}}, 7,
     {{0, 6}, {6, 12}, {12, 6}, {9, 6}, {9, 0}, {3, 0}, {3, 6}}, 7, false},
    {{{2, 2}, {2, 8}, {8, 8}, {8, 1}}, 4, {}, 0, true},
};

// Multiplying before dividing keeps the steps even: 0 to 100 with n = 4 gives 0, 25, 50, 75. With
// i running below n the end value is approached but not reached. n must not be 0.
BYTE Blend(int from, int to, int i, int n) { return (BYTE)(from + (to - from) * i / n); }

}  // namespace

CSize CPublicData::MyGetTextExtent(CDC* dc, const char* text, int length) {
  if (dc == nullptr || text == nullptr) return CSize(0, 0);
  if (length < 0) length = (int)std::strlen(text);
  // Measurements use the attribute context, which MFC keeps apart from the output context because
  // the two can differ, as in print preview. Failure gives a zero size, so callers can go on with
  // their sums.
  HDC hdc = dc->m_hAttribDC != nullptr ? dc->m_hAttribDC : dc->m_hDC;
  SIZE size{0, 0};
  if (hdc == nullptr || !::GetTextExtentPoint32A(hdc, text, length, &size)) return CSize(0, 0);
  return CSize(size);
}

CFont* CPublicData::CreateFontA(char* face, int height, int flags) { return CKqTools::CreateFontA(face, height, flags); }

CFont* CPublicData::CreateFloatFont(HFONT font) {
  LOGFONTA lf{};
  if (font == nullptr || ::GetObjectType(font) != OBJ_FONT || !::GetObjectA(font, sizeof lf, &lf)) return nullptr;
  // A height of 0 asks for a default size and could not be reduced below, so the system font's
  // description replaces the whole structure. Its face then normally leads into the next step as
  // well.
  if (lf.lfHeight == 0) ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  if (lf.lfFaceName[0] == '\0' || std::strcmp(lf.lfFaceName, "System") == 0) {
    std::strcpy(lf.lfFaceName, "宋体");
    // A positive height measures the cell and a negative one the character, so the sign change
    // turns a system font height of 16 into a character height of 16 for the new face.
    lf.lfHeight = -lf.lfHeight;
    lf.lfWidth = 0;
    lf.lfCharSet = DEFAULT_CHARSET;
  }
  // Two units smaller in either notation: -16 becomes -14, and 16 becomes 14.
  lf.lfHeight += lf.lfHeight < 0 ? 2 : -2;
  lf.lfUnderline = TRUE;
  // There is one fraction font, owned by this object. A new call replaces the font behind any
  // pointer returned earlier, so it must not be selected in a context at that time.
  m_fontFloat.DeleteObject();
  return m_fontFloat.CreateFontIndirect(&lf) ? &m_fontFloat : nullptr;
}

// Returns the x at which the text starts, so that a caller can place something beside it. The
// split drawing needs a fraction font, DT_SINGLELINE and a point in the text; anything else is
// drawn whole in the context's font.
int CPublicData::DrawFloatNumber(CKqBaseDC* dc, const char* text, int length, CRect rect, UINT format,
                                 CFont* floatFont, CGraphics* scale) {
  if (dc == nullptr || text == nullptr) return rect.left;
  if (length < 0) length = (int)std::strlen(text);
  FloatParts parts;
  if (floatFont == nullptr || !(format & DT_SINGLELINE) || !SplitFloat(text, length, parts)) {
    const CSize size = Extent(dc, text, length);
    // DrawText does its own alignment here; x is worked out only for the result. A text 40 wide,
    // right-aligned in 0 to 100, gives 60.
    int x = rect.left;
    if (format & DT_RIGHT)
      x = rect.right - size.cx;
    else if (format & DT_CENTER)
      x = rect.left + (rect.Width() - size.cx) / 2;
    dc->DrawText(text, length, &rect, format);
    return x;
  }

  const CSize whole = Extent(dc, parts.whole, parts.whole.GetLength());
  const CSize fraction = ExtentIn(dc, floatFont, parts.fraction, parts.fraction.GetLength());
  const CSize percent = parts.percent ? Extent(dc, "%", 1) : CSize(0, 0);
  // The point takes no room and is not drawn. Widths of 20, 10 and 6 make 36, so right alignment
  // in 0 to 100 starts at 64.
  const int total = whole.cx + fraction.cx + percent.cx;
  int x = rect.left;
  if (format & DT_RIGHT)
    x = rect.right - total;
  else if (format & DT_CENTER)
    x = rect.left + (rect.Width() - total) / 2;
  // A number too wide for the rectangle starts at its left edge, which keeps the leading digits in
  // view.
  if (x < rect.left) x = rect.left;
  const int start = x;

  // The alignment is already worked into x and y. Left in the flags, it would push each part to
  // the right or centre again and the parts would overlap.
  const UINT plain = format & ~(kHorizontalAlign | kVerticalAlign);
  // Each call moves x on by the width measured for its part, so the parts must be drawn in reading
  // order. The scale is only tested for null: with one, TextOut draws without clipping to the
  // rectangle.
  auto draw = [&](const CString& part, const CSize& size) {
    if (part.IsEmpty()) return;
    const int y = VerticalPlace(rect, format, size.cy);
    if (scale != nullptr) {
      dc->TextOut(x, y, part, part.GetLength());
    } else {
      CRect at(x, y, rect.right, rect.bottom);
      dc->DrawText(part, part.GetLength(), &at, plain);
    }
    x += size.cx;
  };
  draw(parts.whole, whole);
  CFont* old = dc->SelectObject(floatFont);
  draw(parts.fraction, fraction);
  // The percent sign was measured in the context's own font, so that font has to be back before
  // the sign is drawn.
  dc->SelectObject(old);
  if (parts.percent) draw("%", percent);
  return start;
}

// As in DrawFloatNumber, the point adds no width once the text is split. The height is that of the
// taller part.
CSize CPublicData::GetFloatTextExt(CDC* dc, const char* text, int length, CFont* floatFont) {
  if (dc == nullptr || text == nullptr) return CSize(0, 0);
  if (length < 0) length = (int)std::strlen(text);
  FloatParts parts;
  if (floatFont == nullptr || !SplitFloat(text, length, parts)) return Extent(dc, text, length);
  const CSize whole = Extent(dc, parts.whole, parts.whole.GetLength());
  const CSize fraction = ExtentIn(dc, floatFont, parts.fraction, parts.fraction.GetLength());
  return CSize(whole.cx + fraction.cx, whole.cy > fraction.cy ? whole.cy : fraction.cy);
}

int CPublicData::DrawTextA(CKqBaseDC* dc, CString text, int x, int y, COLORREF colour, int arrow, int draw,
                           int keepFirst, int rightAlign, int right, int bottom, UINT format, COLORREF background) {
  if (dc == nullptr || text.IsEmpty()) return 0;
  const char first = text[0];
  // 1 up, 0 down, -1 none: the sign picks the arrow whatever colour is asked for.
  const int direction = first == '+' ? 1 : first == '-' ? 0 : -1;
  if (colour == (COLORREF)-1) {
    colour = direction == 1   ? SettingColour(kRiseColour, 0x3C3CFF)
             : direction == 0 ? SettingColour(kFallColour, 0x00E600)
                              : SettingColour(kLevelColour, 0xFFFFFF);
  }
  // The first character goes whatever it is, so without keepFirst the text must begin with a sign
  // or other marker: "+12" becomes "12", but "12" becomes "2". The direction was read before this.
  if (!keepFirst) text = text.Mid(1);
  const CSize size = Extent(dc, text, text.GetLength());
  // For right alignment x is the right edge; the width taken off is that of the text without the
  // dropped character.
  if (rightAlign) x -= size.cx;

  if (arrow && direction >= 0) {
    // The arrow's box is 10 high. With y = 0 and bottom = 30 it starts at 10; without a bottom it
    // is centred on the text height. It lies in the 10 units left of the text and is not part of
    // the returned width.
    const int top = bottom > 0 ? y + (bottom - y - 10) / 2 : y + (size.cy - 10) / 2;
    DrawArrow(dc, CRect(x - 10, top, x, top + 10), colour, (DWORD)direction);
  }
  const COLORREF oldColour = dc->SetTextColor(colour);
  // Without draw the call still measures and still draws a requested arrow; only the text is left
  // out.
  if (draw) {
    if (format != 0) {
      // A non-zero format needs real right and bottom values, as they limit the box: x = 10, width
      // 50 and right = 40 give a box from 10 to 40.
      CRect r(x, y, x + size.cx < right ? x + size.cx : right, bottom);
      if (background != (COLORREF)-1 && !r.IsRectEmpty()) {
        CRect fill = r;
        fill.DeflateRect(0, 2);
        dc->FillSolidRect(&fill, background);
      }
      dc->DrawText(text, text.GetLength(), &r, format);
    } else {
      dc->TextOut(x, y, text, text.GetLength());
    }
  }
  dc->SetTextColor(oldColour);
  return size.cx;
}

void CPublicData::DrawArrow(CKqBaseDC* dc, CRect rect, COLORREF colour, DWORD type) {
  // The high word is the shape and any non-zero low word means up: 0x00010001 is the second shape
  // pointing up. Only the rectangle's corner is used, as the shapes have a fixed size.
  const DWORD shape = type >> 16;
  if (dc == nullptr || shape >= sizeof kArrowShapes / sizeof kArrowShapes[0]) return;
  const ArrowShape& s = kArrowShapes[shape];
  const bool up = (type & 0xFFFF) != 0;
  const POINT* from = up ? s.up : s.down;
  const int count = up ? s.upCount : s.downCount;
  if (count == 0) return;
  POINT points[7];
  for (int i = 0; i < count; ++i) points[i] = {rect.left + from[i].x, rect.top + from[i].y};
  if (s.outline)
    OutlinePolygon(dc, points, count, colour);
  else
    FillPolygon(dc, points, count, colour);
}

void CPublicData::DrawTriangle(CKqBaseDC* dc, int x, int y, int size, int up) {
  if (dc == nullptr) return;
  // 0.866 is half the square root of 3, which makes the triangle nearly equilateral about (x, y).
  // Size 10 pointing up gives the tip at y - 10 and the base at y + 5, from x - 8 to x + 8. The
  // context's current pen and brush colour it.
  const int half = (int)(size * 0.866);
  const int base = up ? y + (size + 1) / 2 : y - (size + 1) / 2;
  const POINT points[3] = {{x, up ? y - size : y + size}, {x - half, base}, {x + half, base}};
  dc->Polygon(points, 3);
}

void CPublicData::KqDrawGradientRect(CKqBaseDC* dc, CRect rect, COLORREF start, COLORREF end, int horizontal) {
  if (dc == nullptr || rect.IsRectEmpty()) return;
  const int n = horizontal ? rect.Width() : rect.Height();
  const int origin = horizontal ? rect.left : rect.top;
  // A rectangle that starts at a negative coordinate along the gradient's direction is not drawn.
  if (n <= 0 || origin < 0) return;
  // Strips are filled with their own brush, so the context's pen and brush stay as they
  // were.
  for (int i = 0; i < n; ++i) {
    const COLORREF c = RGB(Blend(GetRValue(start), GetRValue(end), i, n), Blend(GetGValue(start), GetGValue(end), i, n),
                           Blend(GetBValue(start), GetBValue(end), i, n));
    CRect strip = horizontal ? CRect(rect.left + i, rect.top, rect.left + i + 1, rect.bottom)
                             : CRect(rect.left, rect.top + i, rect.right, rect.top + i + 1);
    CBrush brush(c);
    dc->FillRect(&strip, &brush);
  }
}

// Direction 0 runs from top to bottom, 1 from left to right. Each channel moves from the colour
// towards the level: 200 with level 100 over 4 lines gives 200, 175, 150, 125. The level has to
// lie within 0 to 255 for the byte casts to hold.
void CPublicData::DrawFromTo(CKqBaseDC* dc, CRect rect, int direction, float level, COLORREF colour) {
  if (dc == nullptr || (direction != 0 && direction != 1)) return;
  const int n = direction == 0 ? rect.Height() : rect.Width();
  if (n <= 0) return;
  const float r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  CPen* old = nullptr;
  for (int i = 0; i < n; ++i) {
    CPen pen(PS_SOLID, 1, RGB((BYTE)(r - (r - level) / n * i), (BYTE)(g - (g - level) / n * i),
                              (BYTE)(b - (b - level) / n * i)));
    CPen* previous = dc->SelectObject(&pen);
    if (old == nullptr) old = previous;
    if (direction == 0) {
      dc->MoveTo(rect.left, rect.top + i);
      dc->LineTo(rect.right, rect.top + i);
    } else {
      dc->MoveTo(rect.left + i, rect.top);
      dc->LineTo(rect.left + i, rect.bottom);
    }
    // The context's own pen returns after every line, because the pen of this step is destroyed
    // when the loop body ends.
    dc->SelectObject(old);
  }
}

void CPublicData::Draw3DStyle(CKqBaseDC* dc, CRect rect, int style, float level, COLORREF colour) {
  if (dc == nullptr) return;
  if (style != 1) {
    DrawFromTo(dc, rect, 0, level, colour);
    return;
  }
  // For style 1 the level carries a colour instead of a brightness, and the colour argument is not
  // used. A float holds whole numbers exactly up to 2^24, so a 24-bit colour survives the trip.
  const COLORREF front = (COLORREF)level;
  KqDrawGradientRect(dc, rect, front, RGB(0, 0, 0), 1);
  // The depth is a quarter of the width, so a bar 40 wide reaches 10 beyond its right side and 10
  // above its top. The caller must leave that room, as both faces lie outside the rectangle.
  const int q = rect.Width() / 4;
  // Clearing the low four bits of each channel makes the side faces slightly darker: 0x3C3CFF
  // becomes 0x3030F0.
  const COLORREF side = front & 0xF0F0F0;
  const POINT top[4] = {{rect.right, rect.top}, {rect.right + q, rect.top - q}, {rect.left + q, rect.top - q},
                        {rect.left, rect.top}};
  const POINT flank[4] = {{rect.right, rect.top}, {rect.right + q, rect.top - q}, {rect.right + q, rect.bottom - q},
                          {rect.right, rect.bottom}};
  FillPolygon(dc, top, 4, side);
  FillPolygon(dc, flank, 4, side);
}

void CPublicData::OpenTip(CPoint point, CString text, CString title, void*, DWORD flags) {
  ZetOpenTip(point, text, title, flags, AfxGetMainWnd(), nullptr);
}

// Nothing opens unless both strings load. The context is handed on here, while the overload with
// ready texts passes null for it.
void CPublicData::OpenTip(CPoint point, UINT textId, UINT titleId, void* context, DWORD) {
  CString text, title;
  if (!text.LoadString(textId) || !title.LoadString(titleId)) return;
  ZetOpenTip(point, text, title, 0, AfxGetMainWnd(), context);
}

void CPublicData::CloseTip() {
  // The tip window reads a user datum of 1 as "close".
  static int close = 1;
  ZetOpenTip(CPoint(0, 0), CString(), CString(), 0, nullptr, &close);
}

int CPublicData::LoadBMPImage(CBitmap& bitmap, CString path, CPalette* palette) {
  return CFaceBmpMan::LoadBMPImage(bitmap, path, palette);
}

int CPublicData::LoadLongResource(CString& text, UINT id, const char* type) {
  HINSTANCE module = AfxGetResourceHandle();
  if (module == nullptr) return 0;
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCE(id), type != nullptr ? type : MAKEINTRESOURCE(23));
  if (found == nullptr) return 0;
  HGLOBAL loaded = ::LoadResource(module, found);
  if (loaded == nullptr) return 0;
  const DWORD size = ::SizeofResource(module, found);
  if (size == 0) {
    text.Empty();
    return 1;
  }
  const void* bytes = ::LockResource(loaded);
  if (bytes == nullptr) return 0;
  // The length is passed because resource data need not end in a zero byte. The text is copied,
  // and the resource memory belongs to the module, so nothing is released here.
  text = CString(static_cast<const char*>(bytes), (int)size);
  return 1;
}

BOOL CImageListEx::Draw(CDC* dc, int index, POINT point, UINT style, CRect frame) {
  if (dc == nullptr) return FALSE;
  // All bits of the focus flag must be set. They are then cleared, because the flag is meant for
  // this class and the base class takes the remaining style as its own.
  if ((style & kFocusFrame) == kFocusFrame) {
    style &= ~kFocusFrame;
    // An empty frame means the default box, 11 wide and 13 high, starting one unit left of the
    // image.
    if (frame.IsRectEmpty()) frame.SetRect(point.x - 1, point.y, point.x + 10, point.y + 13);
    const ColorProperty* back = GetZetPublicData()->GetColorProperty(kBackColour);
    const COLORREF ink = back != nullptr ? back->GetInvertColor() : RGB(255, 255, 255);
    CPen pen(PS_DOT, 1, ink);
    CPen* oldPen = dc->SelectObject(&pen);
    // The null brush keeps Rectangle from filling the inside. The frame is drawn first, so the
    // image lies over it where they meet.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&frame);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
  return CImageList::Draw(dc, index, point, style);
}

BOOL CImageListEx::DrawEx(CDC* dc, int index, POINT point, SIZE size, COLORREF background, COLORREF foreground,
                          UINT style) {
  return CImageList::DrawEx(dc, index, point, size, background, foreground, style);
}
