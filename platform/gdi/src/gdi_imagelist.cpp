// Image lists: each image is kept as BGRX pixels with a transparency mask of its own, so
// removing or replacing one never shifts the pixels of another.
#include <algorithm>
#include <cstddef>
#include <mutex>

#include "gdi_internal.h"
#include "win/imagelist.h"
#include "win/winerror.h"

namespace kr::gdi {
namespace {

// Stores image lists behind handles and draws their images onto device contexts. The public
// functions turn a handle into a shared list object, and those that read or change the images do
// so under that list's mutex. Bitmaps come in through a cutter that splits a strip into list-sized
// images, while icons are scaled in directly. The drawing calls fill one parameter block and end
// in a single routine that clips, applies the mask and mixes colours. Every stored image must hold
// cx * cy entries in both arrays, because drawing indexes them without further checks.
struct ListImage {
  std::vector<uint32_t> pixels;  // cx * cy, top row first
  std::vector<uint8_t> clear;    // 1 where the mask makes the pixel transparent
};

struct ImageListObject {
  int cx = 0, cy = 0;
  UINT flags = 0;
  int grow = 4;
  COLORREF bk = CLR_NONE;
  std::vector<ListImage> images;
  std::mutex mu;
  bool masked() const { return flags & ILC_MASK; }
};

HandleTable<ImageListObject>& Lists() {
  static HandleTable<ImageListObject> table(0x40000000);
  return table;
}

// The returned shared pointer keeps the list alive for the rest of a call, even if its handle is
// removed from the table meanwhile.
std::shared_ptr<ImageListObject> GetList(HIMAGELIST h) {
  if (!h) return nullptr;
  return Lists().Get((uint32_t)(uintptr_t)h);
}

// The bitmap's pixels as drawing sees them (DIB sections of other depths brought up to
// date first).
std::shared_ptr<BitmapObject> Pixels(HBITMAP h) {
  auto bm = GetBitmap(h);
  // A 32 bpp section is drawn in its own memory, so only other depths have a copy that can lag
  // behind their bits.
  if (bm && bm->dib && bm->bpp != 32) bm->PullFromDib();
  return bm;
}

// Cuts a strip into images of the list's size, left to right. Parts of the strip past
// its edge (a strip narrower or lower than one image) are black and transparent.
// isClear decides each pixel's mask from the strip position.
template <class IsClear>
std::vector<ListImage> Cut(const ImageListObject& il, BitmapObject& strip, IsClear isClear) {
  std::vector<ListImage> out;
  // Leftover columns that do not fill an image are dropped: a strip 40 wide with cx 16 gives 2
  // images and ignores the last 8 columns. A strip 10 wide still gives one.
  int count = std::max(1, strip.width / il.cx);
  for (int n = 0; n < count; ++n) {
    ListImage img;
    img.pixels.assign((size_t)il.cx * il.cy, 0);
    // In a list without a mask the uncovered part stays opaque black, as no pixel there may be
    // marked clear.
    img.clear.assign((size_t)il.cx * il.cy, il.masked() ? 1 : 0);
    for (int y = 0; y < il.cy && y < strip.height; ++y) {
      const uint32_t* row = strip.Row(y);
      for (int x = 0; x < il.cx; ++x) {
        int sx = n * il.cx + x;
        // Reached only when the count was forced up to 1, since otherwise every image lies wholly
        // inside the strip.
        if (sx >= strip.width) break;
        size_t k = (size_t)y * il.cx + x;
        bool clear = il.masked() && isClear(sx, y);
        img.clear[k] = clear;
        // Transparent pixels are black in the image so that mask-and-image drawing
        // leaves the background as it was.
        img.pixels[k] = clear ? 0 : row[sx] & 0xFFFFFF;
      }
    }
    out.push_back(std::move(img));
  }
  return out;
}

// An empty result means the image bitmap was unusable, and callers test for it before touching the
// first element. Without a usable mask bitmap every pixel read from the strip is opaque. With one,
// any non-black mask pixel is transparent, and so is any pixel the mask is too small to cover.
std::vector<ListImage> FromBitmaps(const ImageListObject& il, HBITMAP image, HBITMAP mask) {
  auto bm = Pixels(image);
  if (!bm || bm->width <= 0 || bm->height <= 0) return {};
  auto mk = mask ? Pixels(mask) : nullptr;
  return Cut(il, *bm, [&](int x, int y) {
    if (!mk) return false;
    if (x >= mk->width || y >= mk->height) return true;
    return (mk->Row(y)[x] & 0xFFFFFF) != 0;
  });
}

// Blends each colour channel separately, with bPercent as the share of b. The 50 rounds to
// nearest: 255 mixed with 25 percent of 0 gives (19125 + 50) / 100 = 191.
uint32_t Mix(uint32_t a, uint32_t b, int bPercent) {
  uint32_t out = 0;
  for (int s : {0, 8, 16}) {
    int ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
    out |= (uint32_t)((ca * (100 - bPercent) + cb * bPercent + 50) / 100) << s;
  }
  return out;
}

// The weights add up to 100, so white stays 255; pure red becomes (7650 + 50) / 100 = 77.
uint32_t Grey(uint32_t p) {
  int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  uint32_t v = (uint32_t)((r * 30 + g * 59 + b * 11 + 50) / 100);
  return v << 16 | v << 8 | v;
}

BOOL DrawImage(const IMAGELISTDRAWPARAMS& p) {
  auto il = GetList(p.himl);
  auto dc = GetDC_(p.hdcDst);
  if (!il || !dc) return FALSE;
  Record(p.hdcDst, "ImageList_Draw", {p.i, p.x, p.y, p.cx, p.cy, (long long)p.rgbBk, (long long)p.rgbFg, p.fStyle, p.fState});
  // Held until drawing ends, because img refers into the vector and a concurrent add or remove
  // could move or free it.
  std::lock_guard<std::mutex> lock(il->mu);
  if (p.i < 0 || p.i >= (int)il->images.size()) return FALSE;
  const ListImage& img = il->images[(size_t)p.i];
  // A zero or negative extent means the rest of the image from the offset. With cx 16 and xBitmap
  // 4, requests of 0 and 20 both give 12, and 8 stays 8.
  int w = p.cx > 0 ? std::min(p.cx, il->cx - p.xBitmap) : il->cx - p.xBitmap;
  int h = p.cy > 0 ? std::min(p.cy, il->cy - p.yBitmap) : il->cy - p.yBitmap;
  if (p.xBitmap < 0 || p.yBitmap < 0 || w <= 0 || h <= 0) return FALSE;
  Raster ras = dc->raster();
  // A context without pixels counts as success, with nothing drawn.
  if (!ras.bits) return TRUE;

  COLORREF bk = p.rgbBk == CLR_DEFAULT ? il->bk : p.rgbBk;
  // Decides whether clear pixels leave the destination alone or are painted with the background
  // colour. CLR_NONE leaves no colour to paint, so it acts like ILD_TRANSPARENT.
  bool throughMask = il->masked() && ((p.fStyle & ILD_TRANSPARENT) || bk == CLR_NONE);
  bool maskOnly = (p.fStyle & ILD_MASK) && !(p.fStyle & ILD_IMAGE);
  int blend = (p.fStyle & ILD_BLEND50) ? 50 : (p.fStyle & ILD_BLEND25) ? 25 : 0;
  bool blendWithDest = p.rgbFg == CLR_NONE;
  uint32_t fg = ToPixel(p.rgbFg == CLR_DEFAULT || p.rgbFg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : p.rgbFg);
  uint32_t bkPx = ToPixel(bk == CLR_NONE ? 0 : bk);
  bool grey = p.fState & ILS_SATURATE;

  // ToDevice leaves the origin out while the clip rectangles are in raster coordinates, so the
  // origin is added before the two are compared.
  POINT o = dc->kind == DcKind::Raster ? dc->info.origin : POINT{0, 0};
  POINT d = ToDevice(*dc, POINT{p.x, p.y});
  bool mono = dc->monochrome();
  for (const RECT& c : dc->Clip()) {
    int x0 = std::max<int>(c.left, d.x + o.x), x1 = std::min<int>(c.right, d.x + o.x + w);
    int y0 = std::max<int>(c.top, d.y + o.y), y1 = std::min<int>(c.bottom, d.y + o.y + h);
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(ras.bits + (ptrdiff_t)y * ras.stride);
      // Chosen so that base + x is the index into the image. With the target at column 100, cx 16,
      // xBitmap 2 and the second image row, base is 16 + 2 - 100 = -82, and x = 100 gives 18. It
      // can be negative, hence the signed type.
      ptrdiff_t base = (ptrdiff_t)(y - d.y - o.y + p.yBitmap) * il->cx + p.xBitmap - (d.x + o.x);
      for (int x = x0; x < x1; ++x) {
        size_t k = (size_t)(base + x);
        bool clear = img.clear[k];
        uint32_t v;
        if (maskOnly) {
          v = clear ? 0xFFFFFF : 0;
        } else if (clear && throughMask) {
          continue;
        } else if (clear && il->masked()) {
          // Background pixels are neither greyed nor blended.
          v = bkPx;
        } else {
          v = img.pixels[k];
          // Greying comes before blending, so the blend colour keeps its hue.
          if (grey) v = Grey(v);
          if (blend) v = Mix(v, blendWithDest ? row[x] & 0xFFFFFF : fg, blend);
        }
        row[x] = mono ? MonoQuantise(v) : v;
      }
    }
  }
  return TRUE;
}

}  // namespace
}  // namespace kr::gdi

using namespace kr::gdi;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096 || initial < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto il = std::make_shared<ImageListObject>();
  il->cx = cx;
  il->cy = cy;
  il->flags = flags;
  il->grow = std::max(grow, 1);
  // Only reserves room: the list starts empty whatever initial says, and the cap keeps a huge
  // request from allocating up front.
  il->images.reserve((size_t)std::min(initial, 1024));
  return (HIMAGELIST)(uintptr_t)Lists().Add(std::move(il));
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  return himl && Lists().Remove((uint32_t)(uintptr_t)himl) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  auto il = GetList(himl);
  if (!il) return 0;
  std::lock_guard<std::mutex> lock(il->mu);
  return (int)il->images.size();
}

// Shrinking drops images from the end. Growing appends opaque black ones, even in a masked list,
// for ImageList_Replace to fill in.
BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count) {
  auto il = GetList(himl);
  if (!il || count > (1u << 20)) return FALSE;
  std::lock_guard<std::mutex> lock(il->mu);
  ListImage blank;
  blank.pixels.assign((size_t)il->cx * il->cy, 0);
  blank.clear.assign((size_t)il->cx * il->cy, 0);
  il->images.resize(count, blank);
  return TRUE;
}

// Shared by both add functions. make is a plain function pointer, so its lambdas cannot capture,
// and arg carries the mask handle or the colour key instead. Returns the index of the first new
// image: a two-image strip added to a list of 3 returns 3. Returns -1 on failure.
static int AddImages(HIMAGELIST himl, std::vector<ListImage> (*make)(const ImageListObject&, HBITMAP, ULONG_PTR),
                     HBITMAP image, ULONG_PTR arg) {
  auto il = GetList(himl);
  if (!il) return -1;
  // Taken before make runs, so the size cannot change between cutting the strip and storing the
  // result.
  std::lock_guard<std::mutex> lock(il->mu);
  auto imgs = make(*il, image, arg);
  if (imgs.empty()) return -1;
  int first = (int)il->images.size();
  for (auto& i : imgs) il->images.push_back(std::move(i));
  return first;
}

int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask) {
  return AddImages(
      himl, [](const ImageListObject& il, HBITMAP bm, ULONG_PTR m) { return FromBitmaps(il, bm, (HBITMAP)m); }, image,
      (ULONG_PTR)mask);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF maskColor) {
  return AddImages(
      himl,
      [](const ImageListObject& il, HBITMAP bm, ULONG_PTR c) -> std::vector<ListImage> {
        auto px = Pixels(bm);
        if (!px || px->width <= 0 || px->height <= 0) return {};
        // COLORREF has red in the low byte and pixels have it in the high one, so the key is
        // swapped before comparing: 0x0000FF becomes 0xFF0000.
        uint32_t key = ToPixel((COLORREF)c);
        return Cut(il, *px, [&](int x, int y) { return (px->Row(y)[x] & 0xFFFFFF) == key; });
      },
      image, (ULONG_PTR)maskColor);
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP image, HBITMAP mask) {
  auto il = GetList(himl);
  if (!il) return FALSE;
  std::lock_guard<std::mutex> lock(il->mu);
  if (i < 0 || i >= (int)il->images.size()) return FALSE;
  auto imgs = FromBitmaps(*il, image, mask);
  if (imgs.empty()) return FALSE;
  // Only the first image of the strip is used; a wider bitmap's other images are discarded.
  il->images[(size_t)i] = std::move(imgs[0]);
  return TRUE;
}

// Index -1 appends, any other valid index replaces, and the index used is returned.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON icon) {
  auto il = GetList(himl);
  auto ic = GetAs<IconObject>(icon, kObjIcon);
  if (!il || !ic || !ic->mask) return -1;
  std::lock_guard<std::mutex> lock(il->mu);
  if (i < -1 || i >= (int)il->images.size()) return -1;
  BitmapObject& mask = *ic->mask;
  // Without a colour bitmap the mask is double height: the transparency mask on top, the picture
  // below it.
  int iconH = ic->color ? mask.height : mask.height / 2;
  int iconW = mask.width;
  ListImage img;
  img.pixels.assign((size_t)il->cx * il->cy, 0);
  img.clear.assign((size_t)il->cx * il->cy, il->masked() ? 1 : 0);
  // Icons of another size are scaled to the list's.
  for (int y = 0; y < il->cy; ++y)
    for (int x = 0; x < il->cx; ++x) {
      // Nearest-pixel scaling that rounds down, so the source index stays inside the icon: from 32
      // to 16, x = 15 reads column 30.
      int sx = x * iconW / il->cx, sy = y * iconH / il->cy;
      bool clear = (mask.Row(sy)[sx] & 0xFFFFFF) != 0;
      uint32_t v = ic->color ? ic->color->Row(sy)[sx] & 0xFFFFFF : mask.Row(sy + iconH)[sx] & 0xFFFFFF;
      size_t k = (size_t)y * il->cx + x;
      img.clear[k] = il->masked() && clear;
      img.pixels[k] = clear ? (il->masked() ? 0 : v) : v;
    }
  if (i == -1) {
    il->images.push_back(std::move(img));
    return (int)il->images.size() - 1;
  }
  il->images[(size_t)i] = std::move(img);
  return i;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  auto il = GetList(himl);
  if (!il) return FALSE;
  std::lock_guard<std::mutex> lock(il->mu);
  if (i == -1) {
    il->images.clear();
    return TRUE;
  }
  if (i < 0 || i >= (int)il->images.size()) return FALSE;
  // Later images move down one index, so indices that callers hold past i now name a different
  // image.
  il->images.erase(il->images.begin() + i);
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  auto il = GetList(himl);
  if (!il || !cx || !cy) return FALSE;
  *cx = il->cx;
  *cy = il->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  auto il = GetList(himl);
  if (!il || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return FALSE;
  std::lock_guard<std::mutex> lock(il->mu);
  il->cx = cx;
  il->cy = cy;
  // Stored images are laid out for the old size and would be indexed wrongly with the new one.
  // They are dropped even if the size is unchanged.
  il->images.clear();
  return TRUE;
}

// Touches no stored pixels: the colour is looked up when drawing with CLR_DEFAULT as background.
// CLR_NONE comes back both for a bad handle and for a list that had no colour.
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color) {
  auto il = GetList(himl);
  if (!il) return CLR_NONE;
  std::lock_guard<std::mutex> lock(il->mu);
  COLORREF old = il->bk;
  il->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  auto il = GetList(himl);
  if (!il) return CLR_NONE;
  std::lock_guard<std::mutex> lock(il->mu);
  return il->bk;
}

// Builds an independent copy, so later changes to the list do not reach the icon. White in the
// mask means transparent, the convention ImageList_ReplaceIcon reads back.
HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT) {
  auto il = GetList(himl);
  if (!il) return nullptr;
  std::lock_guard<std::mutex> lock(il->mu);
  if (i < 0 || i >= (int)il->images.size()) return nullptr;
  const ListImage& img = il->images[(size_t)i];
  auto ic = std::make_shared<IconObject>();
  ic->color = std::make_shared<BitmapObject>();
  ic->color->Allocate(il->cx, il->cy, false);
  ic->mask = std::make_shared<BitmapObject>();
  ic->mask->Allocate(il->cx, il->cy, true);
  for (int y = 0; y < il->cy; ++y)
    for (int x = 0; x < il->cx; ++x) {
      size_t k = (size_t)y * il->cx + x;
      ic->color->Row(y)[x] = img.pixels[k];
      ic->mask->Row(y)[x] = img.clear[k] ? 0xFFFFFF : 0;
    }
  return (HICON)AddObject(ic);
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdc, int x, int y, UINT style) {
  return ImageList_DrawEx(himl, i, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF rgbBk,
                      COLORREF rgbFg, UINT style) {
  // Zeroing leaves the source offsets and state at 0, so these calls start at the image's top left
  // corner and never grey it.
  IMAGELISTDRAWPARAMS p{};
  p.cbSize = sizeof p;
  p.himl = himl;
  p.i = i;
  p.hdcDst = hdc;
  p.x = x;
  p.y = y;
  p.cx = dx;
  p.cy = dy;
  p.rgbBk = rgbBk;
  p.rgbFg = rgbFg;
  p.fStyle = style;
  p.dwRop = SRCCOPY;
  return DrawImage(p);
}

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* params) {
  if (!params || params->cbSize < offsetof(IMAGELISTDRAWPARAMS, fState)) return FALSE;
  IMAGELISTDRAWPARAMS p = *params;
  // Callers using the shorter structure do not supply these fields; zero means no greying.
  if (params->cbSize < sizeof(IMAGELISTDRAWPARAMS)) p.fState = 0, p.Frame = 0, p.crEffect = 0;
  return DrawImage(p);
}
