// GDI objects and device contexts as the drawing code holds them.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dc_internal.h"
#include "gdi_region.h"
#include "kr/handle_table.h"
#include "win/wingdi.h"

namespace kr::gdi {

constexpr int kObjIcon = 100;  // icons share the table but are not GDI object kinds

struct GdiObject {
  explicit GdiObject(int t) : type(t) {}
  virtual ~GdiObject() = default;
  int type;
  bool stock = false;
  int selected = 0;  // DCs that have it selected
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(OBJ_PEN) {}
  UINT style = PS_SOLID;  // full style word (type, caps, joins, dash style)
  int width = 1;
  COLORREF color = 0;
  bool extended = false;
  LOGBRUSH brush{BS_SOLID, 0, 0};
  std::vector<DWORD> userStyle;
  int dash() const { return style & PS_STYLE_MASK; }
};

// Pixels of a bitmap. Device bitmaps are BGRX (monochrome ones hold only black and
// white); DIB sections of 32 bpp draw in their own memory (stride negative when
// bottom-up); other DIB depths keep their bits and a BGRX copy that follows them.
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(OBJ_BITMAP) {}
  int width = 0;
  int height = 0;
  int bpp = 32;  // 1 for monochrome device bitmaps; the DIB depth for DIB sections
  bool mono = false;
  std::vector<uint8_t> store;  // BGRX pixels unless 'dib' provides them
  uint8_t* row0 = nullptr;     // first (top) row of BGRX pixels
  int stride = 0;
  // DIB sections
  bool dib = false;
  BITMAPINFOHEADER header{};
  std::vector<RGBQUAD> colors;
  std::vector<uint8_t> dibBits;  // the DIB's own format when bpp != 32
  SIZE dimension{0, 0};

  Raster raster() { return Raster{row0, width, height, stride}; }
  uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(row0 + (ptrdiff_t)y * stride); }
  void Allocate(int w, int h, bool monochrome);
  // For DIB sections of other depths: DIB bits to the BGRX copy and back.
  void PullFromDib();
  void PushToDib();
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // Pattern brushes: a copy of the pattern pixels; mono patterns take the DC colours.
  int patW = 0, patH = 0;
  bool patMono = false;
  std::vector<uint32_t> pattern;
  ULONG_PTR patternHandle = 0;  // what GetObject reports for BS_PATTERN
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(OBJ_FONT) {}
  LOGFONTA lf{};
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(OBJ_PAL) {}
  std::vector<PALETTEENTRY> entries;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(OBJ_REGION) {}
  Region rgn;
};

struct IconObject : GdiObject {
  IconObject() : GdiObject(kObjIcon) {}
  std::shared_ptr<BitmapObject> color;  // may be null for monochrome icons
  std::shared_ptr<BitmapObject> mask;   // AND mask (twice the height when color is null)
  bool isIcon = true;
  DWORD hotX = 0, hotY = 0;
};

HandleTable<GdiObject>& Objects();
HGDIOBJ AddObject(std::shared_ptr<GdiObject> obj);
std::shared_ptr<GdiObject> GetObj(HGDIOBJ h);
template <class T>
std::shared_ptr<T> GetAs(HGDIOBJ h, int type) {
  auto o = GetObj(h);
  if (!o || o->type != type) return nullptr;
  return std::static_pointer_cast<T>(o);
}
inline std::shared_ptr<PenObject> GetPen(HGDIOBJ h) { return GetAs<PenObject>(h, OBJ_PEN); }
inline std::shared_ptr<BrushObject> GetBrush(HGDIOBJ h) { return GetAs<BrushObject>(h, OBJ_BRUSH); }
inline std::shared_ptr<BitmapObject> GetBitmap(HGDIOBJ h) { return GetAs<BitmapObject>(h, OBJ_BITMAP); }
inline std::shared_ptr<RegionObject> GetRegion(HGDIOBJ h) { return GetAs<RegionObject>(h, OBJ_REGION); }
inline std::shared_ptr<FontObject> GetFont(HGDIOBJ h) { return GetAs<FontObject>(h, OBJ_FONT); }
HBITMAP StockBitmap();  // the 1x1 monochrome bitmap of a new memory DC

// ---- recording ----------------------------------------------------------------------
struct Recorder;

// ---- device contexts -----------------------------------------------------------------
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFill = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  int mapMode = MM_TEXT;
  int graphicsMode = GM_COMPATIBLE;
  UINT textAlign = 0;
  int charExtra = 0;
  POINT windowOrg{0, 0}, viewportOrg{0, 0};
  SIZE windowExt{1, 1}, viewportExt{1, 1};
  XFORM world{1, 0, 0, 1, 0, 0};
  POINT current{0, 0};
  POINT brushOrg{0, 0};
  std::optional<Region> clip;  // device coordinates; none: everything
};

enum class DcKind { Memory, Raster, Info };

struct DeviceContext {
  DcKind kind = DcKind::Memory;
  DcState s;
  std::vector<DcState> saved;
  Raster external;  // Raster kind
  DeviceInfo info;
  bool screen = false;  // a display DC: its pixels are the screen's (ScreenSource)
  std::shared_ptr<Recorder> recorder;
  int dashPhase = 0;
  // effective clip in raster coordinates, rebuilt on demand, and its bounding box
  bool clipDirty = true;
  std::vector<RECT> clipRects;
  RECT clipBox{0, 0, 0, 0};
  // What drawing changed since the DC was made or last asked (raster coordinates): the
  // window DCs send only that to the screen.
  RECT drawn{0, 0, 0, 0};
  bool drewAll = false;  // a writer that does not say where: all the DC reaches
  // The objects s names, found when they are selected: drawing looks nothing up in the
  // handle table. A selected object cannot be deleted, so these are the table's objects.
  std::shared_ptr<PenObject> penObj;
  std::shared_ptr<BrushObject> brushObj;
  std::shared_ptr<FontObject> fontObj;
  std::shared_ptr<BitmapObject> bitmapObj;
  void ResolveSelected();  // after s's handles change together (a new DC, RestoreDC)

  // The pixels drawing goes to (bits may be null). Taking them counts as drawing on all
  // the DC reaches; a writer that knows where it writes takes pixels() and says Drew().
  Raster raster() {
    drewAll = true;
    return pixels();
  }
  Raster pixels();
  void Drew(const RECT& r);         // r within the clip at the time
  // r already inside the clip; inline, as every span of a fill says where it went
  void DrewClipped(const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (drawn.right <= drawn.left || drawn.bottom <= drawn.top) {
      drawn = r;
      return;
    }
    if (r.left < drawn.left) drawn.left = r.left;
    if (r.top < drawn.top) drawn.top = r.top;
    if (r.right > drawn.right) drawn.right = r.right;
    if (r.bottom > drawn.bottom) drawn.bottom = r.bottom;
  }
  RECT TakeDrawn();                 // what was drawn, clipped to the reach; then nothing
  bool monochrome();             // a memory DC on a monochrome bitmap
  const std::vector<RECT>& Clip();
  void InvalidateClip() { clipDirty = true; }
  RECT RasterBounds();
};

std::shared_ptr<DeviceContext> GetDC_(HDC hdc);
// The installed screen source (empty functions when none).
ScreenSource CurrentScreenSource();
HDC AddDC(std::shared_ptr<DeviceContext> dc);
// Frees the print job and page raster of a printer DC that is being deleted.
void ReleasePrinter(HDC hdc);

// Mapping of one logical point to device coordinates (no origin), rounding as GDI.
POINT ToDevice(const DeviceContext& dc, POINT p);
POINT FromDevice(const DeviceContext& dc, POINT p);
// Rectangle in logical coordinates to a normalised device rectangle.
RECT ToDeviceRect(const DeviceContext& dc, const RECT& r);
double ScaleX(const DeviceContext& dc);
double ScaleY(const DeviceContext& dc);

// ---- pixel level ---------------------------------------------------------------------
inline uint32_t ToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColor(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
uint32_t Rop2Apply(int rop2, uint32_t pen, uint32_t dst);
uint32_t Rop3Apply(BYTE rop, uint32_t pat, uint32_t src, uint32_t dst);
// Rop3Apply for one code over many pixels: the code's eight outcomes as masks, chosen by the
// destination, then the source, then the pattern, with no branch a pixel.
struct Rop3Masks {
  uint32_t m[8];
  explicit Rop3Masks(BYTE rop) {
    for (int i = 0; i < 8; ++i) m[i] = (rop >> i) & 1 ? 0xFFFFFFFFu : 0u;
  }
  uint32_t Apply(uint32_t p, uint32_t s, uint32_t d) const {
    const uint32_t nd = ~d;
    const uint32_t g00 = (d & m[1]) | (nd & m[0]), g01 = (d & m[3]) | (nd & m[2]);
    const uint32_t g10 = (d & m[5]) | (nd & m[4]), g11 = (d & m[7]) | (nd & m[6]);
    const uint32_t h0 = (s & g01) | (~s & g00), h1 = (s & g11) | (~s & g10);
    return ((p & h1) | (~p & h0)) & 0xFFFFFF;
  }
};
// Colour as drawn on a monochrome surface: white when light, else black.
uint32_t MonoQuantise(uint32_t p);

// A run of one pixel value. A plain loop stays one 4-byte store a pixel at -O2, which made
// large fills the bulk of a paint: four pixels go in one 16-byte store.
inline void FillPixels(uint32_t* first, uint32_t* last, uint32_t v) {
  typedef uint32_t Quad __attribute__((vector_size(16)));
  const Quad quad = {v, v, v, v};
  for (; last - first >= 4; first += 4) std::memcpy(first, &quad, sizeof quad);
  for (; first < last; ++first) *first = v;
}

// What fills a span: a solid colour or a brush pattern.
struct Paint {
  bool solid = true;
  uint32_t color = 0;
  const BrushObject* brush = nullptr;  // patterns and hatches
  uint32_t fg = 0, bg = 0;             // hatch/mono-pattern colours (text and background)
  bool transparentBg = false;          // hatch gaps left alone
  POINT org{0, 0};                     // brush origin in raster coordinates
  bool Pixel(int x, int y, uint32_t* out) const;
};
// Paint for the DC's selected brush; false for a null brush.
bool BrushPaint(DeviceContext& dc, HBRUSH brush, Paint* out);

// Writes a span [x0, x1) of row y with the mix mode, inside the clip (raster coords).
void Span(DeviceContext& dc, int y, int x0, int x1, const Paint& paint, int rop2);
void FillRasterRegion(DeviceContext& dc, const Region& rgn, const Paint& paint, int rop2);

// Recording hook for the drawing calls of this library. While no RecordingDC lives the
// calls cost one relaxed load: no record is built and no DC is looked up.
extern std::atomic<int> g_liveRecorders;
void RecordNow(HDC hdc, const char* name, std::vector<long long> ints, std::string_view text);
inline void Record(HDC hdc, const char* name, std::initializer_list<long long> ints = {},
                   std::string_view text = {}) {
  if (g_liveRecorders.load(std::memory_order_relaxed) > 0) RecordNow(hdc, name, std::vector<long long>(ints), text);
}
inline void Record(HDC hdc, const char* name, std::vector<long long> ints, std::string_view text = {}) {
  if (g_liveRecorders.load(std::memory_order_relaxed) > 0) RecordNow(hdc, name, std::move(ints), text);
}

}  // namespace kr::gdi
