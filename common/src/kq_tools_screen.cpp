// Screen tests, the font factory, arrows, window pictures as BMP files, menu trimming.
#include <afxwin.h>

#include <cstring>
#include <string>

#include "KqTools.h"
#include "kr/gbk.h"
#include "kr/paths.h"

namespace {

constexpr DWORD kBitFields = 3;

// Releases the screen DC on each way out of the scope. GetDC can fail, so users test hdc first.
struct ScreenDC {
  HDC hdc = ::GetDC(NULL);
  ~ScreenDC() {
    if (hdc) ::ReleaseDC(NULL, hdc);
  }
};

}  // namespace

int CKqTools::IsScreenLess800() { return ::GetSystemMetrics(SM_CXSCREEN) <= 800 ? 1 : 0; }

int CKqTools::IsWindowsVer(int nFamily) {
  const DWORD version = ::GetVersion();
  // The top bit of GetVersion is clear on the NT family, and the low byte holds the major version.
  const bool nt = (version & 0x80000000u) == 0;
  const DWORD major = version & 0xFF;
  switch (nFamily) {
    case 0: return nt ? 1 : 0;
    case 1: return !nt && major <= 3 ? 1 : 0;
    case 2: return !nt && major >= 4 ? 1 : 0;
    default: return 0;
  }
}

// The caller owns the returned font and must delete it; NULL means it could not be created.
// Without a face name the size and style passed in are replaced as well.
CFont* CKqTools::CreateFontA(char* pszFace, int nSize, int nStyle) {
  const char* face = pszFace;
  if (!face || !*face) {
    face = "宋体";
    nSize = 16;
    nStyle = 0;
  }
  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  // A negative height asks for the height of the characters themselves, without the internal
  // leading.
  lf.lfHeight = -nSize;
  // The style bits combine: 6 gives bold italic.
  lf.lfWeight = (nStyle & 2) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (nStyle & 4) ? 1 : 0;
  lf.lfUnderline = (nStyle & 8) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  // At most 31 bytes, never half of a double-byte character.
  size_t n = 0;
  while (face[n] && n < LF_FACESIZE - 1) {
    size_t step = kr::IsGbkLead((unsigned char)face[n]) && face[n + 1] ? 2 : 1;
    // With 30 bytes taken, a double-byte character would reach 32, so the name ends at 30. The
    // cleared structure supplies the closing zero.
    if (n + step > LF_FACESIZE - 1) break;
    n += step;
  }
  std::memcpy(lf.lfFaceName, face, n);
  CFont* font = new CFont;
  if (!font->CreateFontIndirect(&lf)) {
    delete font;
    return NULL;
  }
  return font;
}

// Directions 0 to 3 point up, down, left and right; others draw nothing. The outline uses the pen
// currently selected in pDC, the inside clrFill.
void DrawArrow(CDC* pDC, CRect rcBox, unsigned long, unsigned long clrFill, char nDirection) {
  if (!pDC || nDirection < 0 || nDirection > 3) return;
  const int l = rcBox.left, t = rcBox.top, r = rcBox.right, b = rcBox.bottom;
  const int mx = l + (r - l) / 2, my = t + (b - t) / 2;
  POINT pts[4];
  switch (nDirection) {
    case 0: pts[0] = {mx, t}, pts[1] = {l, b}, pts[2] = {r, b}; break;
    case 1: pts[0] = {l, t}, pts[1] = {r, t}, pts[2] = {mx, b}; break;
    case 2: pts[0] = {l, my}, pts[1] = {r, b}, pts[2] = {r, t}; break;
    default: pts[0] = {l, t}, pts[1] = {l, b}, pts[2] = {r, my}; break;
  }
  // Polyline does not close a figure, so the first point is repeated; the region below closes
  // itself and needs only three.
  pts[3] = pts[0];
  ::Polyline(pDC->m_hDC, pts, 4);
  HRGN region = ::CreatePolygonRgn(pts, 3, ALTERNATE);
  HBRUSH brush = ::CreateSolidBrush((COLORREF)clrFill);
  if (region && brush) ::FillRgn(pDC->m_hDC, region, brush);
  if (brush) ::DeleteObject(brush);
  if (region) ::DeleteObject(region);
}

// Returns a global memory block with the header followed directly by the pixels, or NULL on
// failure. The caller must release it with GlobalFree. Bit-field bitmaps are refused, since their
// colour masks would need space after the header that is not reserved here.
HANDLE CKqTools::DDBToDIB(CBitmap& bitmap, unsigned long dwCompression, CPalette* pPalette) {
  if (dwCompression == kBitFields || !bitmap.m_hObject) return NULL;
  BITMAP bm;
  if (!bitmap.GetBitmap(&bm)) return NULL;

  HPALETTE pal = pPalette ? (HPALETTE)pPalette->m_hObject : NULL;
  if (!pal) pal = (HPALETTE)::GetStockObject(DEFAULT_PALETTE);
  ScreenDC screen;
  if (!screen.hdc) return NULL;
  HPALETTE oldPal = ::SelectPalette(screen.hdc, pal, FALSE);
  ::RealizePalette(screen.hdc);

  BITMAPINFOHEADER header;
  std::memset(&header, 0, sizeof header);
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = bm.bmWidth;
  header.biHeight = bm.bmHeight;
  header.biPlanes = 1;
  // At 32 bits there is no colour table, which is why the pixels can start right behind the
  // header.
  header.biBitCount = 32;
  header.biCompression = dwCompression;

  HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, sizeof header);
  HGLOBAL result = NULL;
  if (block) {
    auto* info = static_cast<BITMAPINFO*>(::GlobalLock(block));
    std::memcpy(info, &header, sizeof header);
    ::GetDIBits(screen.hdc, (HBITMAP)bitmap.m_hObject, 0, (UINT)bm.bmHeight, NULL, info, DIB_RGB_COLORS);
    // The call above had no pixel buffer, so it only completed the header; this takes back what it
    // filled in, including the image size.
    header = info->bmiHeader;
    ::GlobalUnlock(block);
    if (header.biSizeImage == 0) {
      // A driver may leave the size at 0. Rows are rounded up to 32 bits: 100 by 50 pixels give
      // 3200 bits or 400 bytes a row, 20000 in all. Compressed data gets half as much again as
      // reserve.
      header.biSizeImage = (DWORD)(((header.biWidth * header.biBitCount + 31) & ~31) / 8 * header.biHeight);
      if (dwCompression != BI_RGB) header.biSizeImage = header.biSizeImage * 3 / 2;
    }
    // The result goes into its own variable, because on failure the old block remains valid and
    // must still be freed below.
    HGLOBAL grown = ::GlobalReAlloc(block, sizeof header + header.biSizeImage, GMEM_MOVEABLE);
    if (grown) {
      block = grown;
      auto* p = static_cast<BYTE*>(::GlobalLock(block));
      std::memcpy(p, &header, sizeof header);
      int lines = ::GetDIBits(screen.hdc, (HBITMAP)bitmap.m_hObject, 0, (UINT)header.biHeight, p + sizeof header,
                              reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS);
      ::GlobalUnlock(block);
      if (lines) {
        result = block;
        // Ownership has passed to result; clearing block keeps the release below from freeing it.
        block = NULL;
      }
    }
    if (block) ::GlobalFree(block);
  }
  ::SelectPalette(screen.hdc, oldPal, FALSE);
  return result;
}

// Only reads the block, which still belongs to the caller afterwards. Returns 1 when the file was
// written, otherwise 0.
int CKqTools::WriteDIB(CString strFile, HANDLE hDIB) {
  if (!hDIB) return 0;
  const SIZE_T size = ::GlobalSize(hDIB);
  auto* p = static_cast<const BYTE*>(::GlobalLock(hDIB));
  if (!p) return 0;
  if (size < sizeof(BITMAPINFOHEADER)) {
    ::GlobalUnlock(hDIB);
    return 0;
  }
  BITMAPINFOHEADER header;
  std::memcpy(&header, p, sizeof header);
  // Up to 8 bits a pixel a table of four-byte colours precedes the pixels, 256 entries at 8 bits.
  // For 32 bits there is none, and with a 40-byte header the pixels start at 14 + 40 = 54.
  const DWORD colors = header.biBitCount <= 8 ? (1u << header.biBitCount) : 0;

  // The 14-byte file header is built by bytes, free of structure padding; the reserved fields stay
  // zero.
  std::string file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  auto put32 = [&file](size_t at, DWORD v) {
    // BMP numbers are stored low byte first.
    for (int i = 0; i < 4; ++i) file[at + i] = (char)(v >> (8 * i));
  };
  put32(2, (DWORD)(size + 14));
  put32(10, (DWORD)(14 + header.biSize + colors * 4));
  file.append(reinterpret_cast<const char*>(p), size);
  ::GlobalUnlock(hDIB);

  std::string native;
  if (!kr::ResolvePath(strFile, &native)) return 0;
  return kr::WriteFileAtomically(native, file) ? 1 : 0;
}

int CKqTools::WriteWindowToDIB(CString strFile, CWnd* pWnd) {
  if (!pWnd || !pWnd->GetSafeHwnd()) return 0;
  CRect client;
  pWnd->GetClientRect(&client);
  CClientDC dc(pWnd);
  CDC mem;
  if (!mem.CreateCompatibleDC(&dc)) return 0;
  CBitmap bitmap;
  // Made from the window's DC, not from mem: a new memory DC holds a monochrome bitmap, and a
  // compatible one would lose the colours.
  if (!bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) return 0;
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out before
  // DDBToDIB runs.
  mem.SelectObject(old);

  // The screen is a 32-bit device, never a palette one, so the picture needs no palette
  // of the system's colours.
  HANDLE dib = DDBToDIB(bitmap, BI_RGB, NULL);
  if (!dib) return 0;
  // The block from DDBToDIB is freed after this whether or not the file could be written.
  int written = WriteDIB(strFile, dib);
  ::GlobalFree(dib);
  return written;
}

int CKqTools::DelMenuUIItem(CMenu* pMenu, int nFirst) {
  if (!pMenu) return 0;
  int deleted = 0;
  // Runs from the end, because each deletion shifts the items behind it and a forward loop would
  // skip some. Items before nFirst stay. A failed count of -1 starts the loop at -2, so nothing is
  // deleted.
  for (int i = pMenu->GetMenuItemCount() - 1; i >= nFirst && i >= 0; --i) {
    if (pMenu->DeleteMenu((UINT)i, MF_BYPOSITION)) ++deleted;
  }
  return deleted;
}
