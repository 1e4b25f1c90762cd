// Skin pictures: read from the resource folder or archive once per window, drawn stretched
// into a control's rectangle, optionally from a part of the picture and with borders kept
// at their own size.
#include <cstring>
#include <string>

#include "directui/PaintManagerUI.h"
#include "directui/UIControl.h"
#include "kr/image_decode.h"

namespace DuiLib {
namespace {

// Turns decoded pixels into a 32-bit bitmap section and hands back a new TImageInfo holding its
// handle, or null when a side is not positive or the section cannot be made. One pixel whose top
// byte is not 0xFF is enough to mark the whole picture as alpha, which later sends it through
// AlphaBlend in Blit.
TImageInfo* MakeImage(const kr::gdi::Image& img) {
  if (img.width <= 0 || img.height <= 0) return nullptr;
  bool alpha = false;
  for (uint32_t p : img.pixels)
    if ((p >> 24) != 0xFF) {
      alpha = true;
      break;
    }
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = img.width;
  // A negative height makes the first row in memory the top one, so the pixels can be copied in
  // order without turning the rows round.
  bmi.bmiHeader.biHeight = -img.height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) {
    if (bmp) ::DeleteObject(bmp);
    return nullptr;
  }
  uint32_t* out = static_cast<uint32_t*>(bits);
  const size_t n = (size_t)img.width * (size_t)img.height;
  for (size_t i = 0; i < n && i < img.pixels.size(); ++i) {
    uint32_t p = img.pixels[i];
    if (alpha) {
      // The per-pixel blend takes premultiplied colours.
      const uint32_t a = p >> 24;
      // With 0x80FF0000, a is 128 and red becomes 255 * 128 / 255 = 128, which gives 0x80800000. A
      // pixel with alpha 0 ends up as 0.
      p = a << 24 | ((p >> 16 & 0xFF) * a / 255) << 16 | ((p >> 8 & 0xFF) * a / 255) << 8 | ((p & 0xFF) * a / 255);
    }
    out[i] = p;
  }
  auto* info = new TImageInfo;
  info->hBitmap = bmp;
  info->nX = img.width;
  info->nY = img.height;
  info->alphaChannel = alpha;
  return info;
}

// "file='a.png' source='0,0,16,16'" into its values; a value without any '=' is the file.
struct ImageRef {
  std::string file;
  RECT source{0, 0, 0, 0};
  RECT dest{0, 0, 0, 0};
  RECT corner{0, 0, 0, 0};
  bool hasSource = false;
  bool hasDest = false;
};

// Reads key='value' pairs from left to right. A malformed pair ends the reading but keeps the
// values already found, and unknown keys are passed over.
ImageRef ParseImageRef(const char* s) {
  ImageRef ref;
  if (!strchr(s, '=')) {
    ref.file = s;
    return ref;
  }
  const char* p = s;
  while (*p) {
    while (*p == ' ') ++p;
    std::string key;
    while (*p && *p != '=' && *p != ' ') key += *p++;
    while (*p == ' ') ++p;
    if (*p != '=') break;
    ++p;
    while (*p == ' ') ++p;
    if (*p != '\'' && *p != '"') break;
    // The value runs to the same kind of quote that opened it, so a value in double quotes may
    // contain single ones.
    const char q = *p++;
    std::string value;
    while (*p && *p != q) value += *p++;
    if (*p != q) break;
    ++p;
    if (key == "file") ref.file = value;
    else if (key == "source") ref.hasSource = ParseRect(value.c_str(), &ref.source);
    else if (key == "dest") ref.hasDest = ParseRect(value.c_str(), &ref.dest);
    else if (key == "corner") ParseRect(value.c_str(), &ref.corner);
  }
  return ref;
}

void Blit(HDC dc, const RECT& d, HDC mem, const RECT& s, bool alpha) {
  const int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
  // Empty parts are normal here: a corner width of 0 makes a whole row or column of the nine parts
  // empty.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (alpha) {
    // The constant alpha of 255 leaves the blending to the alpha of each pixel.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(dc, d.left, d.top, dw, dh, mem, s.left, s.top, sw, sh, bf);
  } else if (dw == sw && dh == sh) {
    ::BitBlt(dc, d.left, d.top, dw, dh, mem, s.left, s.top, SRCCOPY);
  } else {
    ::StretchBlt(dc, d.left, d.top, dw, dh, mem, s.left, s.top, sw, sh, SRCCOPY);
  }
}

}  // namespace

const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR bitmap) {
  if (!bitmap || !*bitmap) return nullptr;
  auto it = m_images.find(bitmap);
  if (it != m_images.end()) return it->second;
  TImageInfo* info = nullptr;
  std::string bytes;
  kr::gdi::Image img;
  if (LoadResource(bitmap, &bytes) &&
      kr::gdi::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &img))
    info = MakeImage(img);
  // A failed load is stored as null too, so a missing picture costs one attempt and not one at
  // each paint.
  m_images.emplace(bitmap, info);
  return info;
}

bool CPaintManagerUI::DrawImage(HDC hDC, const RECT& rcItem, LPCTSTR pStrImage) {
  if (!hDC || !pStrImage || !*pStrImage) return false;
  const ImageRef ref = ParseImageRef(pStrImage);
  const TImageInfo* img = GetImage(ref.file.c_str());
  if (!img) return false;
  RECT src = ref.hasSource ? ref.source : RECT{0, 0, img->nX, img->nY};
  // A source larger than the picture is cut to it: '0,0,40,40' on a 32 x 16 picture becomes
  // 0,0,32,16.
  if (src.right > img->nX) src.right = img->nX;
  if (src.bottom > img->nY) src.bottom = img->nY;
  if (src.left < 0) src.left = 0;
  if (src.top < 0) src.top = 0;
  RECT dst = rcItem;
  if (ref.hasDest) {
    // The dest values count from the control's top left corner. For an item at 100,50, dest
    // '10,5,30,25' gives 110,55,130,75.
    dst = RECT{rcItem.left + ref.dest.left, rcItem.top + ref.dest.top, rcItem.left + ref.dest.right,
               rcItem.top + ref.dest.bottom};
    if (dst.right > rcItem.right) dst.right = rcItem.right;
    if (dst.bottom > rcItem.bottom) dst.bottom = rcItem.bottom;
  }
  if (dst.right <= dst.left || dst.bottom <= dst.top || src.right <= src.left || src.bottom <= src.top) return false;
  HDC mem = ::CreateCompatibleDC(hDC);
  // The former object is kept because it has to be selected back before the DC is deleted; a
  // bitmap can be in only one memory DC at a time, and this one is used again from the cache.
  HGDIOBJ old = ::SelectObject(mem, img->hBitmap);
  const int oldMode = ::SetStretchBltMode(hDC, COLORONCOLOR);
  const RECT& c = ref.corner;
  // Nine parts: the corners at their size, the edges stretched one way, the middle both.
  const LONG dx[4] = {dst.left, dst.left + c.left, dst.right - c.right, dst.right};
  const LONG dy[4] = {dst.top, dst.top + c.top, dst.bottom - c.bottom, dst.bottom};
  const LONG sx[4] = {src.left, src.left + c.left, src.right - c.right, src.right};
  const LONG sy[4] = {src.top, src.top + c.top, src.bottom - c.bottom, src.bottom};
  // A 16 pixel source drawn 60 wide with corners of 2 has source columns of 2, 12 and 2 and target
  // columns of 2, 56 and 2. With no corners only the middle part has an area, so it alone is
  // drawn.
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k)
      Blit(hDC, RECT{dx[k], dy[r], dx[k + 1], dy[r + 1]}, mem, RECT{sx[k], sy[r], sx[k + 1], sy[r + 1]},
           img->alphaChannel);
  ::SetStretchBltMode(hDC, oldMode);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  return true;
}

}  // namespace DuiLib
