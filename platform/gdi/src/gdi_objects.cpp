// Pens, brushes, fonts, palettes, regions' handles, bitmaps' storage and the stock objects.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "gdi_dib.h"
#include "gdi_internal.h"
#include "win/winerror.h"

namespace kr::gdi {

// Built on the first call, so code running during static initialisation can already add objects.
HandleTable<GdiObject>& Objects() {
  static HandleTable<GdiObject> table(0x20000);
  return table;
}

// The handle is the table's number widened to pointer size, not an address; GetObj and
// DeleteObject narrow it back to 32 bits.
HGDIOBJ AddObject(std::shared_ptr<GdiObject> obj) {
  return (HGDIOBJ)(uintptr_t)Objects().Add(std::move(obj));
}

// The shared pointer keeps the object alive for the caller even if DeleteObject takes it out of
// the table meanwhile.
std::shared_ptr<GdiObject> GetObj(HGDIOBJ h) {
  if (!h) return nullptr;
  return Objects().Get((uint32_t)(uintptr_t)h);
}

// Gives each pixel four bytes even when monochrome; bpp is then 1 but the stride is not packed. A
// 10 by 3 monochrome bitmap gets stride 40 and a zeroed store of 120. Negative sizes become 0, and
// an empty store leaves row0 null.
void BitmapObject::Allocate(int w, int h, bool monochrome) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  mono = monochrome;
  bpp = monochrome ? 1 : 32;
  stride = width * 4;
  store.assign((size_t)stride * height, 0);
  row0 = store.empty() ? nullptr : store.data();
}

namespace {

// Indexed by the stock object number, with DC_PEN as the highest. The bitmap has a field of its
// own because it is reached through StockBitmap and not by number.
struct Stock {
  HGDIOBJ obj[DC_PEN + 1] = {};
  HBITMAP bitmap = nullptr;
  HBRUSH sysBrush[31] = {};
};

// The flag is set before the object gets a handle. It makes DeleteObject report success without
// removing anything, and SetPaletteEntries refuse to write.
HGDIOBJ MakeStock(std::shared_ptr<GdiObject> o) {
  o->stock = true;
  return AddObject(std::move(o));
}

// The LOGBRUSH is what GetObjectA reports for an extended pen; ExtCreatePen replaces this solid
// default with the caller's brush.
std::shared_ptr<PenObject> NewPen(UINT style, int width, COLORREF color) {
  auto p = std::make_shared<PenObject>();
  p->style = style;
  p->width = width;
  p->color = color;
  p->brush = LOGBRUSH{BS_SOLID, color, 0};
  return p;
}

std::shared_ptr<BrushObject> NewSolid(COLORREF c) {
  auto b = std::make_shared<BrushObject>();
  b->style = BS_SOLID;
  b->color = c;
  return b;
}

// By the LOGFONT convention a negative height asks for a character height and a positive one for a
// cell height, so the -12 and 16 used in Stocks are measured differently.
std::shared_ptr<FontObject> NewFont(int height, const char* face, BYTE pitch) {
  auto f = std::make_shared<FontObject>();
  f->lf.lfHeight = height;
  f->lf.lfWeight = FW_NORMAL;
  f->lf.lfCharSet = GB2312_CHARSET;
  f->lf.lfPitchAndFamily = pitch;
  std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

// Builds the whole set on the first request. Nothing inside the lambda may call GetStockObject or
// StockBitmap, because entering call_once again on the same flag would deadlock.
Stock& Stocks() {
  static Stock s;
  static std::once_flag once;
  std::call_once(once, [] {
    s.obj[WHITE_BRUSH] = MakeStock(NewSolid(RGB(255, 255, 255)));
    s.obj[LTGRAY_BRUSH] = MakeStock(NewSolid(RGB(192, 192, 192)));
    s.obj[GRAY_BRUSH] = MakeStock(NewSolid(RGB(128, 128, 128)));
    s.obj[DKGRAY_BRUSH] = MakeStock(NewSolid(RGB(64, 64, 64)));
    s.obj[BLACK_BRUSH] = MakeStock(NewSolid(RGB(0, 0, 0)));
    auto nb = std::make_shared<BrushObject>();
    nb->style = BS_NULL;
    s.obj[NULL_BRUSH] = MakeStock(nb);
    s.obj[WHITE_PEN] = MakeStock(NewPen(PS_SOLID, 1, RGB(255, 255, 255)));
    s.obj[BLACK_PEN] = MakeStock(NewPen(PS_SOLID, 1, 0));
    s.obj[NULL_PEN] = MakeStock(NewPen(PS_NULL, 1, 0));
    // The default fonts are the Song face the programs are designed around.
    s.obj[OEM_FIXED_FONT] = MakeStock(NewFont(-12, "宋体", FIXED_PITCH | FF_MODERN));
    s.obj[ANSI_FIXED_FONT] = MakeStock(NewFont(-12, "宋体", FIXED_PITCH | FF_MODERN));
    s.obj[ANSI_VAR_FONT] = MakeStock(NewFont(-12, "宋体", VARIABLE_PITCH | FF_SWISS));
    s.obj[SYSTEM_FONT] = MakeStock(NewFont(16, "宋体", VARIABLE_PITCH | FF_SWISS));
    s.obj[DEVICE_DEFAULT_FONT] = MakeStock(NewFont(16, "宋体", VARIABLE_PITCH | FF_SWISS));
    s.obj[SYSTEM_FIXED_FONT] = MakeStock(NewFont(16, "宋体", FIXED_PITCH | FF_MODERN));
    s.obj[DEFAULT_GUI_FONT] = MakeStock(NewFont(-12, "宋体", VARIABLE_PITCH | FF_SWISS));
    auto pal = std::make_shared<PaletteObject>();
    static const BYTE vga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                    {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (auto& c : vga) pal->entries.push_back({c[0], c[1], c[2], 0});
    s.obj[DEFAULT_PALETTE] = MakeStock(pal);
    // DC_BRUSH and DC_PEN stand for the DC's own colours; the drawing code looks them up.
    s.obj[DC_BRUSH] = MakeStock(NewSolid(RGB(255, 255, 255)));
    s.obj[DC_PEN] = MakeStock(NewPen(PS_SOLID, 1, 0));
    auto bm = std::make_shared<BitmapObject>();
    bm->Allocate(1, 1, true);
    bm->stock = true;
    s.bitmap = (HBITMAP)AddObject(bm);
  });
  return s;
}

}  // namespace

HBITMAP StockBitmap() { return Stocks().bitmap; }

}  // namespace kr::gdi

using namespace kr::gdi;

HGDIOBJ GetStockObject(int index) {
  // Number 9 is a gap in the stock numbering, between NULL_PEN and OEM_FIXED_FONT.
  if (index < 0 || index > DC_PEN || index == 9) return nullptr;
  return Stocks().obj[index];
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Styles above PS_INSIDEFRAME, such as PS_USERSTYLE, need the extra data that only ExtCreatePen
  // takes, so they fall back to a solid pen.
  if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) style = PS_SOLID;
  return (HPEN)AddObject(NewPen((UINT)style, std::max(width, 0), color));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  // LOGPEN keeps the width in a POINT, of which just x counts.
  return CreatePen((int)lp->lopnStyle, lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles) {
  if (!lb) return nullptr;
  // PS_COSMETIC is zero, so a style with no type bits lands here too and must have width 1.
  if ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A user style needs 1 to 16 lengths; checking here keeps the copy below from reading a null or
  // empty array.
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = NewPen(style, (int)width, lb->lbColor);
  // Makes GetObjectType answer OBJ_EXTPEN and GetObjectA fill an EXTLOGPEN instead of a LOGPEN.
  p->extended = true;
  p->brush = *lb;
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE) p->userStyle.assign(styles, styles + styleCount);
  return (HPEN)AddObject(p);
}

HBRUSH CreateSolidBrush(COLORREF color) { return (HBRUSH)AddObject(NewSolid(color)); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = NewSolid(color);
  b->style = BS_HATCHED;
  b->hatch = hatch;
  return (HBRUSH)AddObject(b);
}

// Copies the pixels into the brush, so the bitmap may be deleted afterwards. The stored handle is
// just the value GetObjectA gives back and does not keep the bitmap alive.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto bm = GetBitmap(bitmap);
  if (!bm || bm->width <= 0 || bm->height <= 0) return nullptr;
  // For these DIB sections the program sees dibBits, while the loop below copies from Row, so the
  // pull has to come first.
  if (bm->dib && bm->bpp != 32) bm->PullFromDib();
  auto b = std::make_shared<BrushObject>();
  b->style = BS_PATTERN;
  b->patW = bm->width;
  b->patH = bm->height;
  b->patMono = bm->mono || (bm->dib && bm->bpp == 1);
  b->patternHandle = (ULONG_PTR)bitmap;
  // Rows are appended from y = 0 without padding: in a pattern 8 wide, pixel (3, 2) is element 2 *
  // 8 + 3 = 19.
  for (int y = 0; y < bm->height; ++y)
    b->pattern.insert(b->pattern.end(), bm->Row(y), bm->Row(y) + bm->width);
  return (HBRUSH)AddObject(b);
}

// Takes a packed DIB: header, colour table and bits in one block. It goes through a temporary
// bitmap and CreatePatternBrush, then adjusts the brush that comes back.
HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT) {
  if (!packed) return nullptr;
  const auto* bmi = static_cast<const BITMAPINFO*>(packed);
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  // A negative height is allowed, as it marks a top-down DIB; zero is not.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 4096 ||
      std::abs(h.biHeight) > 4096)
    return nullptr;
  int ncolors = DibColorCount(h);
  // Table entries take four bytes each, so a 40-byte header with 2 colours puts the bits at byte
  // 48.
  const uint8_t* bits = static_cast<const uint8_t*>(packed) + h.biSize + ncolors * 4;
  HBITMAP tmp = CreateDIBitmap(nullptr, &h, CBM_INIT, bits, bmi, DIB_RGB_COLORS);
  if (!tmp) return nullptr;
  HBRUSH br = CreatePatternBrush(tmp);
  if (auto b = GetBrush(br)) {
    b->style = BS_DIBPATTERN;
    b->patMono = h.biBitCount == 1;
    if (b->patMono) {
      // a 1-bpp DIB pattern draws with the DC colours: index 0 text, index 1 background
      const RGBQUAD* pal = bmi->bmiColors;
      uint32_t c1 = (uint32_t)pal[1].rgbRed << 16 | pal[1].rgbGreen << 8 | pal[1].rgbBlue;
      // Turns colours back into indices: with entry 1 pure red, c1 is 0xFF0000, and pixels of that
      // colour become white while the others become 0. The mask ignores the top byte.
      for (auto& px : b->pattern) px = (px & 0xFFFFFF) == c1 ? 0xFFFFFF : 0;
    }
  }
  // Needed whether or not the brush was made; the brush holds its own copy of the pixels.
  DeleteObject(tmp);
  return br;
}

// The meaning of lbHatch depends on the style: a hatch number, a bitmap handle or a pointer to a
// packed DIB. Styles not listed give null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: {
      auto b = std::make_shared<BrushObject>();
      b->style = BS_NULL;
      return (HBRUSH)AddObject(b);
    }
    case BS_HATCHED: return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush((HBITMAP)lb->lbHatch);
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt((const void*)lb->lbHatch, (UINT)lb->lbColor);
    default: return nullptr;
  }
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  auto f = std::make_shared<FontObject>();
  f->lf = *lf;
  // The caller's name may fill the array with no terminator, so the last byte is forced to zero.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return (HFONT)AddObject(f);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = (BYTE)italic;
  lf.lfUnderline = (BYTE)underline;
  lf.lfStrikeOut = (BYTE)strikeOut;
  lf.lfCharSet = (BYTE)charSet;
  lf.lfOutPrecision = (BYTE)outPrecision;
  lf.lfClipPrecision = (BYTE)clipPrecision;
  lf.lfQuality = (BYTE)quality;
  lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
  // The structure starts zeroed, so a name cut at LF_FACESIZE - 1 still ends in a zero, and a null
  // face leaves the name empty.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HPALETTE CreatePalette(const LOGPALETTE* pal) {
  if (!pal || pal->palNumEntries == 0) return nullptr;
  auto p = std::make_shared<PaletteObject>();
  p->entries.assign(pal->palPalEntry, pal->palPalEntry + pal->palNumEntries);
  return (HPALETTE)AddObject(p);
}

// A null buffer asks for the palette's size, whatever start and count say. Otherwise the copy
// stops at the shorter of the two: 16 entries with start 10 and count 20 give 6.
UINT GetPaletteEntries(HPALETTE h, UINT start, UINT count, LPPALETTEENTRY out) {
  auto p = GetAs<PaletteObject>(h, OBJ_PAL);
  if (!p) return 0;
  if (!out) return (UINT)p->entries.size();
  UINT n = 0;
  for (UINT i = start; i < p->entries.size() && n < count; ++i) out[n++] = p->entries[i];
  return n;
}

// Overwrites existing entries and never grows the palette; the result is the number written. Stock
// palettes are shared, so they are refused.
UINT SetPaletteEntries(HPALETTE h, UINT start, UINT count, const PALETTEENTRY* in) {
  auto p = GetAs<PaletteObject>(h, OBJ_PAL);
  if (!p || !in || p->stock) return 0;
  UINT n = 0;
  for (UINT i = start; i < p->entries.size() && n < count; ++i) p->entries[i] = in[n++];
  return n;
}

// Picks the smallest squared RGB distance, the lower index winning a tie. In the default palette
// RGB(200, 0, 0) is 5184 from entry 1 (128, 0, 0) and 3025 from entry 9 (255, 0, 0), so 9 is
// returned.
UINT GetNearestPaletteIndex(HPALETTE h, COLORREF c) {
  auto p = GetAs<PaletteObject>(h, OBJ_PAL);
  if (!p || p->entries.empty()) return CLR_INVALID;
  UINT best = 0;
  long bestD = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    long dr = p->entries[i].peRed - (long)GetRValue(c), dg = p->entries[i].peGreen - (long)GetGValue(c),
         db = p->entries[i].peBlue - (long)GetBValue(c);
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) bestD = d, best = i;
  }
  return best;
}

DWORD GetObjectType(HGDIOBJ h) {
  if (auto dc = GetDC_((HDC)h)) return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
  auto o = GetObj(h);
  // Icons live in the same table but do not count as GDI objects here or in DeleteObject.
  if (!o || o->type == kObjIcon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (o->type == OBJ_PEN && static_cast<PenObject*>(o.get())->extended) return OBJ_EXTPEN;
  return (DWORD)o->type;
}

int GetObjectA(HGDIOBJ h, int size, LPVOID out) {
  auto o = GetObj(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // A null buffer returns the size needed; otherwise at most size bytes are copied and that count
  // is returned, so a short buffer gets a truncated structure.
  auto give = [&](const void* src, int n) {
    if (!out) return n;
    int c = std::min(size, n);
    if (c <= 0) return 0;
    std::memcpy(out, src, (size_t)c);
    return c;
  };
  switch (o->type) {
    case OBJ_PEN: {
      auto* p = static_cast<PenObject*>(o.get());
      if (p->extended) {
        std::vector<uint8_t> buf(sizeof(EXTLOGPEN) + p->userStyle.size() * sizeof(DWORD));
        auto* e = reinterpret_cast<EXTLOGPEN*>(buf.data());
        e->elpPenStyle = p->style;
        e->elpWidth = (DWORD)p->width;
        e->elpBrushStyle = p->brush.lbStyle;
        e->elpColor = p->brush.lbColor;
        e->elpHatch = p->brush.lbHatch;
        e->elpNumEntries = (DWORD)p->userStyle.size();
        for (size_t i = 0; i < p->userStyle.size(); ++i) e->elpStyleEntry[i] = p->userStyle[i];
        // EXTLOGPEN already contains one style entry, so the size is counted from that field's
        // offset with at least one entry: three lengths add 12 bytes, none adds 4.
        int n = (int)(offsetof(EXTLOGPEN, elpStyleEntry) + std::max<size_t>(1, p->userStyle.size()) * sizeof(DWORD));
        return give(buf.data(), n);
      }
      LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
      return give(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<BrushObject*>(o.get());
      LOGBRUSH lb{b->style, b->color, b->style == BS_HATCHED ? (ULONG_PTR)b->hatch : b->patternHandle};
      return give(&lb, sizeof lb);
    }
    case OBJ_FONT: return give(&static_cast<FontObject*>(o.get())->lf, sizeof(LOGFONTA));
    case OBJ_PAL: {
      WORD n = (WORD)static_cast<PaletteObject*>(o.get())->entries.size();
      return give(&n, sizeof n);
    }
    case OBJ_BITMAP: {
      auto* bm = static_cast<BitmapObject*>(o.get());
      BITMAP b{};
      b.bmWidth = bm->width;
      b.bmHeight = bm->height;
      b.bmPlanes = 1;
      b.bmBitsPixel = (WORD)bm->bpp;
      // DIB rows are rounded up to 4 bytes and other bitmaps' to 2: at 1 bpp and width 10 that
      // gives 4 and 2. This is the documented row size, not the stride of the store.
      b.bmWidthBytes = bm->dib ? ((bm->width * bm->bpp + 31) / 32) * 4 : ((bm->width * bm->bpp + 15) / 16) * 2;
      // bmBits must be the lowest address. With a negative stride that is the last row: height 3
      // and stride -40 give row0 - 80.
      if (bm->dib) b.bmBits = bm->bpp == 32 ? (void*)(bm->stride < 0 ? bm->row0 + (ptrdiff_t)(bm->height - 1) * bm->stride : bm->row0) : bm->dibBits.data();
      // The longer structure is given just when the buffer has room for it; a size query with a
      // null buffer gets the size of BITMAP.
      if (bm->dib && size >= (int)sizeof(DIBSECTION) && out) {
        DIBSECTION ds{};
        ds.dsBm = b;
        ds.dsBmih = bm->header;
        return give(&ds, sizeof ds);
      }
      return give(&b, sizeof b);
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return 0;
  }
}

// Removes the handle from the table; the object itself lives until the last shared pointer to it
// goes. Stock objects report success and stay.
BOOL DeleteObject(HGDIOBJ h) {
  auto o = GetObj(h);
  if (!o || o->type == kObjIcon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->stock) return TRUE;
  if (o->selected > 0) return FALSE;  // still selected into a DC
  return Objects().Remove((uint32_t)(uintptr_t)h) ? TRUE : FALSE;
}

// Checks that the handle exists and changes nothing.
BOOL UnrealizeObject(HGDIOBJ h) { return GetObj(h) ? TRUE : FALSE; }

// ---- system colours ----------------------------------------------------------------
namespace {
// The bounds in GetSysColor and GetSysColorBrush and the brush loop rely on there being 31
// entries, so change them together.
const COLORREF kSysColors[31] = {
    RGB(200, 200, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(212, 208, 200)};
}

// An index out of range gives 0, the same value as black, so callers cannot tell the two apart.
DWORD GetSysColor(int index) {
  if (index < 0 || index > 30) return 0;
  return kSysColors[index];
}

// The brushes are made together on first use and shared, so an index keeps giving the same handle.
// They are marked as stock, so a DeleteObject on one does no harm.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index > 30) return nullptr;
  static std::once_flag once;
  static HBRUSH brushes[31];
  std::call_once(once, [] {
    for (int i = 0; i < 31; ++i) brushes[i] = (HBRUSH)MakeStock(NewSolid(kSysColors[i]));
  });
  return brushes[index];
}
