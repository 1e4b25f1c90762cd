// Streams over global memory and the still pictures the picture loader makes from them.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "kr/image_decode.h"
#include "win/globalmem.h"
#include "win/muldiv.h"
#include "win/ole_picture.h"
#include "win/wingdi.h"
#include "win/winuser.h"

// Wraps a global memory block as a readable, seekable COM stream, and turns image bytes from a
// stream into a picture object that draws itself on a device context. OleLoadPicture drains the
// stream it is given, has the bytes decoded and hands the pixels to a StillPicture, which keeps
// its size in HIMETRIC (0.01 mm) and maps HIMETRIC source rectangles back to pixels when it
// renders. Objects of both classes start with one reference, the creator's, and delete themselves
// when the count reaches zero.
extern "C" const IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
extern "C" const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

class GlobalStream : public IStream {
 public:
  // The size is taken once, so reads and seeks from the end go by the block's size at creation,
  // even if it is reallocated later.
  GlobalStream(HGLOBAL block, bool owns) : m_block(block), m_owns(owns), m_size(GlobalSize(block)) {}
  ~GlobalStream() override {
    if (m_owns) GlobalFree(m_block);
  }
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream)) {
      *ppv = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The count is kept in a local because the object may be gone by the time it is returned.
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  // Copies what is there and reports a short read with S_FALSE: with 10 bytes in the block and the
  // position at 8, a request for 4 copies 2.
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv) return STG_E_INVALIDPOINTER;
    // Seek lets the position go past the end; without this test the unsigned subtraction would
    // wrap to a huge count.
    const SIZE_T left = m_pos < m_size ? m_size - m_pos : 0;
    const ULONG n = (ULONG)std::min<SIZE_T>(cb, left);
    if (n) {
      const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(m_block));
      if (!bytes) return STG_E_READFAULT;
      std::memcpy(pv, bytes + m_pos, n);
      GlobalUnlock(m_block);
      m_pos += n;
    }
    if (pcbRead) *pcbRead = n;
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    long long base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? (long long)m_pos : (long long)m_size;
    // An unknown origin has been given the end as its base above, so it must be refused before the
    // position changes.
    if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    long long to = base + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    m_pos = (SIZE_T)to;
    if (newPos) newPos->QuadPart = m_pos;
    return S_OK;
  }

 private:
  std::atomic<ULONG> m_refs{1};
  HGLOBAL m_block;
  bool m_owns;
  SIZE_T m_size;
  SIZE_T m_pos = 0;
};

int ScreenDpi(int index) {
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, index) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // 96 stands in when there is no screen DC or it reports nothing usable, which keeps the divisor
  // in the size conversion above zero.
  return dpi > 0 ? dpi : 96;
}

class StillPicture : public IPicture {
 public:
  StillPicture(kr::gdi::Image image, bool alpha) : m_image(std::move(image)), m_alpha(alpha) {
    // An inch is 2540 HIMETRIC units, so 48 pixels at 96 dpi give 1270. The member is read, not
    // the argument, which has been moved from.
    m_hmWidth = MulDiv(m_image.width, 2540, ScreenDpi(LOGPIXELSX));
    m_hmHeight = MulDiv(m_image.height, 2540, ScreenDpi(LOGPIXELSY));
  }
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPicture)) {
      *ppv = static_cast<IPicture*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT get_Width(OLE_XSIZE_HIMETRIC* p) override {
    if (!p) return E_POINTER;
    *p = m_hmWidth;
    return S_OK;
  }
  HRESULT get_Height(OLE_YSIZE_HIMETRIC* p) override {
    if (!p) return E_POINTER;
    *p = m_hmHeight;
    return S_OK;
  }
  HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                 OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) override;

 private:
  std::atomic<ULONG> m_refs{1};
  kr::gdi::Image m_image;
  bool m_alpha;
  LONG m_hmWidth = 0, m_hmHeight = 0;
};

HRESULT StillPicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                             OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) {
  if (!hdc || cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0 || m_hmWidth == 0 || m_hmHeight == 0) return E_INVALIDARG;
  const int w = m_image.width, h = m_image.height;
  // HIMETRIC y runs up from the bottom edge; pixel rows run down from the top.
  const int sx0 = MulDiv(xSrc, w, m_hmWidth), sx1 = MulDiv(xSrc + cxSrc, w, m_hmWidth);
  // For a picture 2540 high with 96 rows, ySrc 2540 and cySrc -2540 give sy0 0 and sy1 96,
  // upright; ySrc 0 and cySrc 2540 give 96 and 0, so the rows are taken bottom first.
  const int sy0 = MulDiv(m_hmHeight - ySrc, h, m_hmHeight), sy1 = MulDiv(m_hmHeight - (ySrc + cySrc), h, m_hmHeight);
  const int sw = std::abs(sx1 - sx0), sh = std::abs(sy1 - sy0);
  if (sw == 0 || sh == 0) return E_INVALIDARG;
  // The source part in the order it is to appear, as a top-down 32-bit section.
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = sw;
  // A negative height makes row 0 the top one, matching the order the loop below writes.
  bmi.bmiHeader.biHeight = -sh;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return E_OUTOFMEMORY;
  uint32_t* out = static_cast<uint32_t*>(bits);
  const int stepX = sx1 >= sx0 ? 1 : -1, stepY = sy1 >= sy0 ? 1 : -1;
  for (int r = 0; r < sh; ++r) {
    // The range is half open, so a descending run from 96 starts at row 95.
    int syRow = stepY > 0 ? sy0 + r : sy0 - 1 - r;
    // A source rectangle reaching outside the picture repeats the edge pixels instead of reading
    // out of bounds.
    syRow = std::clamp(syRow, 0, h - 1);
    for (int c = 0; c < sw; ++c) {
      int sxCol = stepX > 0 ? sx0 + c : sx0 - 1 - c;
      sxCol = std::clamp(sxCol, 0, w - 1);
      uint32_t p = m_image.pixels[(size_t)syRow * (size_t)w + (size_t)sxCol];
      if (m_alpha) {
        // Premultiplied, as the per-pixel blend takes it.
        const uint32_t a = p >> 24;
        // A channel of 200 under alpha 128 becomes 200 * 128 / 255 = 100.
        const uint32_t b = (p & 0xFF) * a / 255, g = (p >> 8 & 0xFF) * a / 255, rr = (p >> 16 & 0xFF) * a / 255;
        p = a << 24 | rr << 16 | g << 8 | b;
      }
      out[(size_t)r * (size_t)sw + (size_t)c] = p;
    }
  }
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, section);
  BOOL ok;
  if (m_alpha) {
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ok = AlphaBlend(hdc, x, y, cx, cy, mem, 0, 0, sw, sh, bf);
  } else {
    int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    ok = StretchBlt(hdc, x, y, cx, cy, mem, 0, 0, sw, sh, SRCCOPY);
    // The DC is the caller's, so its stretch mode is put back.
    SetStretchBltMode(hdc, oldMode);
  }
  // The section has to leave the memory DC first; a bitmap still selected into a DC cannot be
  // deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(section);
  return ok ? S_OK : E_FAIL;
}

}  // namespace

extern "C" {

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  if (!hGlobal) return E_INVALIDARG;
  *ppstm = new GlobalStream(hGlobal, fDeleteOnRelease != FALSE);
  return S_OK;
}

// A positive lSize asks for that many bytes in one read; zero means read until the stream runs
// dry. Reading starts at the stream's current position.
HRESULT WINAPI OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL, REFIID riid, LPVOID* lplpvObj) {
  if (!lplpvObj) return E_POINTER;
  *lplpvObj = nullptr;
  if (!lpstream || lSize < 0) return E_INVALIDARG;
  if (!IsEqualIID(riid, IID_IPicture) && !IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
  std::vector<uint8_t> data;
  if (lSize > 0) {
    data.resize((size_t)lSize);
    ULONG got = 0;
    lpstream->Read(data.data(), (ULONG)lSize, &got);
    // A short read leaves fewer bytes than asked for; the zero-filled tail must not reach the
    // decoder.
    data.resize(got);
  } else {
    uint8_t chunk[4096];
    // The byte count ends the loop, not the HRESULT, since a last partial chunk comes with
    // S_FALSE: 5000 bytes arrive as 4096, then 904, then 0.
    for (ULONG got = 0; lpstream->Read(chunk, sizeof chunk, &got), got > 0;) data.insert(data.end(), chunk, chunk + got);
  }
  kr::gdi::Image image;
  // Render clamps to 0..w-1 and 0..h-1, which needs both dimensions to be at least 1.
  if (!kr::gdi::DecodeImage(data.data(), data.size(), &image) || image.width <= 0 || image.height <= 0)
    return CTL_E_INVALIDPICTURE;
  // Only PNG and GIF carry coverage in their pixels' top byte.
  const bool alpha = (data.size() >= 4 && std::memcmp(data.data(), "\x89PNG", 4) == 0) ||
                     (data.size() >= 4 && std::memcmp(data.data(), "GIF8", 4) == 0);
  *lplpvObj = static_cast<IPicture*>(new StillPicture(std::move(image), alpha));
  return S_OK;
}

}  // extern "C"
