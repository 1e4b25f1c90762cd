// Sizes of a device-independent bitmap as CZetBmpProc counts them, and the screen and
// memory DCs the bitmap classes of the library convert and draw through.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <cstring>

namespace kr::widgetry {

inline bool SupportedBitCount(int bpp) {
  return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Entries of the colour table that a packed DIB carries after its header.
inline uint64_t TableEntries(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed) return h.biClrUsed;
  return h.biBitCount <= 8 ? (uint64_t)1 << h.biBitCount : 0;
}

// The object's own description always holds three masks at 16 and 32 bits.
inline uint64_t PaletteBytes(const BITMAPINFOHEADER& h) {
  if (h.biBitCount == 16 || h.biBitCount == 32) return 12;
  return 4 * TableEntries(h);
}

inline uint64_t ScanBytes(const BITMAPINFOHEADER& h) {
  return ((uint64_t)h.biBitCount * (uint64_t)h.biWidth + 31) / 32 * 4;
}

inline uint64_t BitsBytes(const BITMAPINFOHEADER& h) { return ScanBytes(h) * (uint64_t)h.biHeight; }

inline uint64_t DescriptionBytes(const BITMAPINFOHEADER& h) { return 40 + PaletteBytes(h); }

// A header this class can hold: bottom-up, a supported depth, uncompressed or masks,
// no more colour entries than the depth can index.
inline bool HeaderUsable(const BITMAPINFOHEADER& h) {
  if (h.biSize != 40 || h.biWidth <= 0 || h.biHeight <= 0 || !SupportedBitCount(h.biBitCount)) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
    return false;
  if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)) return false;
  return h.biClrUsed <= 256;
}

// A new zeroed description block of the header's size, with the header copied in.
inline BITMAPINFO* NewDescription(const BITMAPINFOHEADER& h) {
  size_t n = (size_t)DescriptionBytes(h);
  BYTE* p = new BYTE[n]();
  std::memcpy(p, &h, sizeof h);
  return reinterpret_cast<BITMAPINFO*>(p);
}

inline BITMAPINFO* CopyDescription(const BITMAPINFO* info) {
  BITMAPINFO* copy = NewDescription(info->bmiHeader);
  std::memcpy(copy, info, (size_t)DescriptionBytes(info->bmiHeader));
  return copy;
}

inline void FreeDescription(BITMAPINFO* info) { delete[] reinterpret_cast<BYTE*>(info); }

class ScreenDC {
 public:
  ScreenDC() : m_hDC(::GetDC(NULL)) {}
  ~ScreenDC() {
    if (m_hDC) ::ReleaseDC(NULL, m_hDC);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  operator HDC() const { return m_hDC; }

 private:
  HDC m_hDC;
};

// A memory DC with one bitmap selected for its lifetime.
class BitmapDC {
 public:
  explicit BitmapDC(HBITMAP hBitmap) : m_hDC(::CreateCompatibleDC(NULL)) {
    if (m_hDC) m_hOld = ::SelectObject(m_hDC, hBitmap);
  }
  ~BitmapDC() {
    if (!m_hDC) return;
    ::SelectObject(m_hDC, m_hOld);
    ::DeleteDC(m_hDC);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
  operator HDC() const { return m_hDC; }
  bool Ready() const { return m_hDC && m_hOld; }

 private:
  HDC m_hDC;
  HGDIOBJ m_hOld = NULL;
};

}  // namespace kr::widgetry
