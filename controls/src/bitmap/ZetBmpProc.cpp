// CZetBmpProc: life, loading and saving.
#include "ZetBmpProc.h"

#include <string>

#include "bmp_layout.h"
#include "kr/paths.h"

using namespace kr::widgetry;

namespace {

// Pixels per metre of the screen, from its resolution and size in millimetres.
void ScreenResolution(LONG* x, LONG* y) {
  ScreenDC screen;
  // A size reported as 0 mm is divided as 1. A screen 1920 pixels and 508 mm wide gives 1920 *
  // 1000 / 508 = 3779 pixels per metre.
  int mmx = ::GetDeviceCaps(screen, HORZSIZE), mmy = ::GetDeviceCaps(screen, VERTSIZE);
  *x = (LONG)((int64_t)::GetDeviceCaps(screen, HORZRES) * 1000 / (mmx ? mmx : 1));
  *y = (LONG)((int64_t)::GetDeviceCaps(screen, VERTRES) * 1000 / (mmy ? mmy : 1));
}

// Builds a bottom-up header. Depths 16 and 32 get BI_BITFIELDS to match the three masks
// PaletteBytes reserves for them. biSizeImage is set last because BitsBytes reads the width,
// height and depth.
BITMAPINFOHEADER MakeHeader(int cx, int cy, int bpp) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = cx;
  h.biHeight = cy;
  h.biPlanes = 1;
  h.biBitCount = (WORD)bpp;
  h.biCompression = (bpp == 16 || bpp == 32) ? BI_BITFIELDS : BI_RGB;
  ScreenResolution(&h.biXPelsPerMeter, &h.biYPelsPerMeter);
  h.biSizeImage = (DWORD)BitsBytes(h);
  return h;
}

// The system's colour table (or masks) for the description's format.
bool FillTable(HBITMAP hBitmap, BITMAPINFO* info) {
  ScreenDC screen;
  // With NULL for the bits, GetDIBits fills in only the description, so info must already have
  // room for the table of its bit count, as NewDescription allots it.
  return ::GetDIBits(screen, hBitmap, 0, (UINT)info->bmiHeader.biHeight, NULL, info, DIB_RGB_COLORS) != 0;
}

// A screen-compatible bitmap holding the bits described by info.
HBITMAP DeviceBitmapFrom(const BITMAPINFO* info, const void* bits) {
  ScreenDC screen;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  HBITMAP hb = ::CreateCompatibleBitmap(screen, h.biWidth, h.biHeight);
  if (!hb) return NULL;
  // SetDIBits converts the bits to the screen's format and returns the lines set; fewer than the
  // full height counts as failure.
  if (::SetDIBits(screen, hb, 0, (UINT)h.biHeight, bits, info, DIB_RGB_COLORS) != h.biHeight) {
    ::DeleteObject(hb);
    return NULL;
  }
  return hb;
}

// A screen-compatible copy of the area r of hSource.
HBITMAP CopyPixels(HBITMAP hSource, const RECT& r) {
  ScreenDC screen;
  HBITMAP hb = ::CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
  if (!hb) return NULL;
  BitmapDC from(hSource), to(hb);
  if (!from.Ready() || !to.Ready() ||
      !::BitBlt(to, 0, 0, r.right - r.left, r.bottom - r.top, from, r.left, r.top, SRCCOPY)) {
    ::DeleteObject(hb);
    return NULL;
  }
  // Both memory DCs release their bitmaps on return, so the caller receives hb selected into no
  // DC.
  return hb;
}

// The bits of hBitmap in the format of info; the table of info is filled as they are.
bool FetchBits(HBITMAP hBitmap, BITMAPINFO* info, std::string* bits) {
  bits->assign((size_t)BitsBytes(info->bmiHeader), '\0');
  ScreenDC screen;
  int lines = info->bmiHeader.biHeight;
  // GetDIBits requires that hBitmap is not selected into a DC, so no BitmapDC or TargetDC over it
  // may be alive during this call. A partial fetch counts as failure.
  return ::GetDIBits(screen, hBitmap, 0, (UINT)lines, bits->data(), info, DIB_RGB_COLORS) == lines;
}

// Plain 16- and 32-bit data carry no masks; the object's description always does.
void AddStandardMasks(BITMAPINFO* info) {
  BITMAPINFOHEADER& h = info->bmiHeader;
  if ((h.biBitCount != 16 && h.biBitCount != 32) || h.biCompression == BI_BITFIELDS) return;
  DWORD* masks = reinterpret_cast<DWORD*>(info->bmiColors);
  bool wide = h.biBitCount == 32;
  // At 16 bits the masks give five bits per colour: 0x7C00 is bits 10 to 14, 0x03E0 bits 5 to 9
  // and 0x001F bits 0 to 4.
  masks[0] = wide ? 0xFF0000 : 0x7C00;
  masks[1] = wide ? 0x00FF00 : 0x03E0;
  masks[2] = wide ? 0x0000FF : 0x001F;
  h.biCompression = BI_BITFIELDS;
}

}  // namespace

CZetBmpProc::CZetBmpProc() : m_bValid(FALSE), m_nImageType(kNone), m_dwInAddInfo(0), m_pInfo(NULL) {}

CZetBmpProc::~CZetBmpProc() { Clear(); }

BOOL CZetBmpProc::SetFileName(char* pszName) {
  if (!m_bValid) return FALSE;
  m_strFileName = pszName ? pszName : "";
  return TRUE;
}

// m_pInfo is NULL while the object is empty, so these getters test m_bValid first and report 0.
int CZetBmpProc::Width() const { return m_bValid ? m_pInfo->bmiHeader.biWidth : 0; }
int CZetBmpProc::Height() const { return m_bValid ? m_pInfo->bmiHeader.biHeight : 0; }
int CZetBmpProc::BitsPerPixel() const { return m_bValid ? m_pInfo->bmiHeader.biBitCount : 0; }
int CZetBmpProc::ScanWidth() const { return m_bValid ? (int)ScanBytes(m_pInfo->bmiHeader) : 0; }
CSize CZetBmpProc::Size() const { return CSize(Width(), Height()); }
CRect CZetBmpProc::Rect() const { return CRect(0, 0, Width(), Height()); }

// Describes the device bitmap itself, whose depth can differ from BitsPerPixel(), which reads the
// description.
int CZetBmpProc::GetObject(BITMAP* pBitmap) const {
  if (!m_bValid || !pBitmap) return 0;
  return ::GetObjectA(m_hObject, sizeof(BITMAP), pBitmap);
}

// Deletes the owned bitmap and description and resets the rest. It also works on an empty object:
// FreeDescription accepts NULL, and DeleteObject does nothing without a handle.
void CZetBmpProc::Clear() {
  m_strFileName.Empty();
  FreeDescription(m_pInfo);
  m_pInfo = NULL;
  CGdiObject::DeleteObject();
  m_nImageType = kNone;
  m_dwInAddInfo = 0;
  m_bValid = FALSE;
}

HBITMAP CZetBmpProc::Detach() {
  if (!m_bValid) return NULL;
  // The base Detach empties m_hObject first, so the Clear that follows cannot delete the bitmap
  // now owned by the caller.
  HBITMAP h = (HBITMAP)CGdiObject::Detach();
  Clear();
  return h;
}

// Takes ownership of both the bitmap and the description; every successful load or creation ends
// here. Clear runs first, so neither argument may already belong to this object, and the file name
// or resource id has to be set after this call.
void CZetBmpProc::Adopt(HBITMAP hBitmap, BITMAPINFO* pInfo, int nType) {
  Clear();
  m_hObject = hBitmap;
  m_pInfo = pInfo;
  m_nImageType = nType;
  m_bValid = TRUE;
}

// Takes ownership of hBitmap on success and leaves the object unchanged on failure. Callers that
// only borrow a handle must Detach it before the object is destroyed.
BOOL CZetBmpProc::Attach(HBITMAP hBitmap) {
  BITMAP bm{};
  if (!hBitmap || !::GetObjectA(hBitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return FALSE;
  // Adopting the handle already held would delete it in Clear, so this case ends early.
  if (hBitmap == m_hObject) return m_bValid;
  // Planar bitmaps keep their depth in the planes: 4 planes of 1 bit count as 4 bits, while 1
  // plane of 32 bits counts as 32.
  int bpp = bm.bmPlanes > bm.bmBitsPixel ? bm.bmPlanes : bm.bmBitsPixel;
  if (!SupportedBitCount(bpp)) return FALSE;
  BITMAPINFOHEADER h = MakeHeader(bm.bmWidth, bm.bmHeight, bpp);
  BITMAPINFO* info = NewDescription(h);
  if (!FillTable(hBitmap, info)) {
    FreeDescription(info);
    return FALSE;
  }
  Adopt(hBitmap, info, kCopy);
  return TRUE;
}

// Copies the pixels, so the caller keeps hBitmap. A failed copy leaves the object as it was.
CZetBmpProc& CZetBmpProc::operator=(HBITMAP hBitmap) {
  LoadFromHbmp(hBitmap, NULL);
  return *this;
}

// Self-assignment, an invalid source and a failed copy all leave the current contents in place.
// The file name is not carried over, since Adopt clears it.
CZetBmpProc& CZetBmpProc::operator=(const CZetBmpProc& src) {
  if (&src == this || !src.m_bValid) return *this;
  HBITMAP hb = CopyPixels((HBITMAP)src.m_hObject, src.Rect());
  if (!hb) return *this;
  Adopt(hb, CopyDescription(src.m_pInfo), kCopy);
  return *this;
}

// The bitmap takes the screen's planes and depth, so pBits must be laid out in that format.
// wBitCount sets only the description, which is the format used for saving. With NULL pBits the
// pixels start undefined.
BOOL CZetBmpProc::Create(int cx, int cy, WORD wBitCount, const void* pBits) {
  if (cx <= 0 || cy <= 0 || !SupportedBitCount(wBitCount)) return FALSE;
  ScreenDC screen;
  HBITMAP hb = ::CreateBitmap(cx, cy, (UINT)::GetDeviceCaps(screen, PLANES), (UINT)::GetDeviceCaps(screen, BITSPIXEL),
                              pBits);
  if (!hb) return FALSE;
  BITMAPINFO* info = NewDescription(MakeHeader(cx, cy, wBitCount));
  if (!FillTable(hb, info)) {
    FreeDescription(info);
    ::DeleteObject(hb);
    return FALSE;
  }
  Adopt(hb, info, kBlank);
  return TRUE;
}

BOOL CZetBmpProc::Create(CSize size, WORD wBitCount, const void* pBits) {
  return Create(size.cx, size.cy, wBitCount, pBits);
}

BOOL CZetBmpProc::CreateCompatible(int cx, int cy, CDC* pDC, const void* pBits) {
  ScreenDC screen;
  HDC hdc = pDC && pDC->m_hDC ? pDC->m_hDC : (HDC)screen;
  int bpp = ::GetDeviceCaps(hdc, BITSPIXEL), planes = ::GetDeviceCaps(hdc, PLANES);
  // A planar device with 4 planes of 1 bit is treated as 4 bits per pixel.
  if (planes > 1 && bpp == 1) bpp = planes;
  return Create(cx, cy, (WORD)bpp, pBits);
}

// ---- loading ---------------------------------------------------------------------------

BOOL CZetBmpProc::LoadFromFile(LPCTSTR lpszFileName) {
  if (!lpszFileName || !*lpszFileName) return FALSE;
  CFile file;
  if (!file.Open(lpszFileName, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  ULONGLONG length = file.GetLength();
  BYTE head[54];
  if (length < sizeof head || file.Read(head, sizeof head) != sizeof head) return FALSE;
  if (head[0] != 'B' || head[1] != 'M') return FALSE;
  BITMAPINFOHEADER h;
  std::memcpy(&h, head + 14, sizeof h);
  // The offset of the bits is stored little-endian, so it is assembled byte by byte. With no
  // biClrUsed, a 24-bit file must have 54, an 8-bit one 54 + 256 * 4 = 1078, and a 16- or 32-bit
  // one 54 + 12 = 66.
  DWORD offset = (DWORD)head[10] | (DWORD)head[11] << 8 | (DWORD)head[12] << 16 | (DWORD)head[13] << 24;
  if (h.biSize != 40 || h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4 || !HeaderUsable(h)) return FALSE;
  // The bits must follow the colour table directly, and the file must hold all of them.
  if (offset != 54 + PaletteBytes(h) || length < offset + BitsBytes(h)) return FALSE;
  BITMAPINFO* info = NewDescription(h);
  size_t table = (size_t)PaletteBytes(h);
  std::string bits((size_t)BitsBytes(h), '\0');
  // The file position is now just past the 54 header bytes, so the table is read first and the
  // bits directly after it.
  if (file.Read(info->bmiColors, (UINT)table) != table || file.Read(bits.data(), (UINT)bits.size()) != bits.size()) {
    FreeDescription(info);
    return FALSE;
  }
  HBITMAP hb = DeviceBitmapFrom(info, bits.data());
  if (!hb) {
    FreeDescription(info);
    return FALSE;
  }
  Adopt(hb, info, kFile);
  // Set after Adopt, which clears the name.
  m_strFileName = lpszFileName;
  return TRUE;
}

// Loads a header, table and bits lying in one block, as resources and the clipboard supply them.
// nSize is checked against all three before the bits are used, and pData stays with the caller.
BOOL CZetBmpProc::LoadPackedDib(const BYTE* pData, size_t nSize, int nType) {
  if (!pData || nSize < sizeof(BITMAPINFOHEADER)) return FALSE;
  BITMAPINFOHEADER h;
  std::memcpy(&h, pData, sizeof h);
  if (!HeaderUsable(h)) return FALSE;
  // The source table can differ in size from the one kept. Plain 32-bit data without biClrUsed has
  // none, so its bits start at 40, while the description still reserves 12 bytes for masks.
  uint64_t table = h.biCompression == BI_BITFIELDS ? 12 : 4 * TableEntries(h);
  if (nSize < 40 + table + BitsBytes(h)) return FALSE;
  BITMAPINFO* info = NewDescription(h);
  // Copies no more than the description holds. A 32-bit BI_RGB block with 256 colours has 1024
  // table bytes, of which 12 fit; AddStandardMasks then overwrites them.
  std::memcpy(info->bmiColors, pData + 40, (size_t)std::min<uint64_t>(table, PaletteBytes(h)));
  AddStandardMasks(info);
  HBITMAP hb = DeviceBitmapFrom(info, pData + 40 + table);
  if (!hb) {
    FreeDescription(info);
    return FALSE;
  }
  Adopt(hb, info, nType);
  return TRUE;
}

BOOL CZetBmpProc::LoadFromResourceName(LPCTSTR lpszName, HINSTANCE hInst) {
  if (!lpszName) return FALSE;
  if (!hInst) hInst = AfxGetResourceHandle();
  HRSRC found = ::FindResourceA(hInst, lpszName, RT_BITMAP);
  if (!found) return FALSE;
  HGLOBAL data = ::LoadResource(hInst, found);
  const BYTE* p = data ? static_cast<const BYTE*>(::LockResource(data)) : NULL;
  // A failed lookup or lock arrives as NULL, which LoadPackedDib refuses. The name or id is
  // recorded only afterwards, because Adopt resets both.
  if (!LoadPackedDib(p, ::SizeofResource(hInst, found), kResource)) return FALSE;
  if (IS_INTRESOURCE(lpszName))
    m_dwInAddInfo = (DWORD)(ULONG_PTR)lpszName;
  else
    m_strFileName = lpszName;
  return TRUE;
}

BOOL CZetBmpProc::LoadFromResourceID(UINT nID, HINSTANCE hInst) {
  return LoadFromResourceName(MAKEINTRESOURCE(nID), hInst);
}

BOOL CZetBmpProc::LoadFromClipboard() {
  if (!::IsClipboardFormatAvailable(CF_DIB) || !::OpenClipboard(NULL)) return FALSE;
  BOOL ok = FALSE;
  if (HANDLE block = ::GetClipboardData(CF_DIB)) {
    size_t size = ::GlobalSize((HGLOBAL)block);
    if (const BYTE* p = static_cast<const BYTE*>(::GlobalLock((HGLOBAL)block))) {
      // The block belongs to the clipboard, so it is copied from, unlocked and never freed here.
      ok = LoadPackedDib(p, size, kClipboard);
      ::GlobalUnlock((HGLOBAL)block);
    }
  }
  ::CloseClipboard();
  return ok;
}

// Replaces this object's contents with part of hSource; NULL prc means the whole image. The
// caller's rectangle is not changed.
BOOL CZetBmpProc::CopyArea(HBITMAP hSource, const BITMAPINFO* pSourceInfo, CRect* prc) {
  int w = pSourceInfo->bmiHeader.biWidth, h = pSourceInfo->bmiHeader.biHeight;
  CRect r = prc ? *prc : CRect(0, 0, w, h);
  r.NormalizeRect();
  // A corner outside the image moves the rectangle to the origin on both axes. In a 100 x 50
  // image, (-10, 5, 30, 25) becomes (0, 0, 40, 20), whereas (80, 10, 120, 30) stays put and is cut
  // to a right edge of 100.
  if (r.left < 0 || r.top < 0 || r.left >= w || r.top >= h) r.OffsetRect(-r.left, -r.top);
  if (r.right > w) r.right = w;
  if (r.bottom > h) r.bottom = h;
  if (r.IsRectEmpty()) return FALSE;
  HBITMAP hb = CopyPixels(hSource, r);
  if (!hb) return FALSE;
  // Copied before Adopt, because pSourceInfo may be this object's own description, which Clear
  // frees.
  BITMAPINFO* info = CopyDescription(pSourceInfo);
  info->bmiHeader.biWidth = r.Width();
  info->bmiHeader.biHeight = r.Height();
  info->bmiHeader.biSizeImage = (DWORD)BitsBytes(info->bmiHeader);
  Adopt(hb, info, kCopy);
  return TRUE;
}

BOOL CZetBmpProc::LoadFromObject(CZetBmpProc& src, CRect* prc) {
  if (!src.m_bValid) return FALSE;
  return CopyArea((HBITMAP)src.m_hObject, src.m_pInfo, prc);
}

BOOL CZetBmpProc::LoadFromHbmp(HBITMAP hBitmap, CRect* prc) {
  CZetBmpProc source;
  if (!source.Attach(hBitmap)) return FALSE;
  BOOL ok = CopyArea(hBitmap, source.m_pInfo, prc);
  // The temporary only borrowed the handle; without this its destructor would delete the caller's
  // bitmap.
  source.Detach();
  return ok;
}

// ---- saving ----------------------------------------------------------------------------

BITMAPINFO* CZetBmpProc::SaveBaseSpecifyFormat(WORD wBitCount) {
  if (!m_bValid) return NULL;
  if (wBitCount == 0) return CopyDescription(m_pInfo);
  if (!SupportedBitCount(wBitCount)) return NULL;
  BITMAPINFOHEADER h = m_pInfo->bmiHeader;
  h.biBitCount = wBitCount;
  h.biCompression = (wBitCount == 16 || wBitCount == 32) ? BI_BITFIELDS : BI_RGB;
  // A count kept from another depth could overrun the new table.
  h.biClrUsed = h.biClrImportant = 0;
  h.biSizeImage = (DWORD)BitsBytes(h);
  BITMAPINFO* info = NewDescription(h);
  if (!FillTable((HBITMAP)m_hObject, info)) {
    FreeDescription(info);
    return NULL;
  }
  return info;
}

BOOL CZetBmpProc::WriteFile(LPCTSTR lpszName, const BITMAPINFO* pInfo) {
  std::string native;
  if (!kr::ResolvePath(lpszName, &native)) return FALSE;
  // The bits are fetched into a copy so that the table written is the one they index.
  BITMAPINFO* info = CopyDescription(pInfo);
  std::string bits;
  bool fetched = FetchBits((HBITMAP)m_hObject, info, &bits);
  uint32_t desc = (uint32_t)DescriptionBytes(info->bmiHeader);
  // The file header takes 14 bytes. A 10 x 10 image at 24 bits has rows of 32 bytes, so 320 bytes
  // of bits, an offset of 54 and a total of 374.
  uint32_t offset = 14 + desc, total = offset + (uint32_t)bits.size();
  std::string out;
  out.reserve(total);
  out += "BM";
  for (uint32_t v : {total, 0u, offset})
    for (int k = 0; k < 4; ++k) out += (char)(v >> (8 * k));
  out.append(reinterpret_cast<const char*>(info), desc);
  out += bits;
  FreeDescription(info);
  // Nothing is written unless all the lines were fetched.
  return fetched && kr::WriteFileAtomically(native, out);
}

// An empty name falls back to the stored one, and depth 0 keeps the current format. On success the
// target becomes the stored name.
BOOL CZetBmpProc::Save(LPCTSTR lpszName, WORD wBitCount) {
  if (!m_bValid || (wBitCount && !SupportedBitCount(wBitCount))) return FALSE;
  CString target = lpszName && *lpszName ? CString(lpszName) : m_strFileName;
  if (target.IsEmpty()) return FALSE;
  if (wBitCount == 0) {
    if (!WriteFile(target, m_pInfo)) return FALSE;
    m_strFileName = target;
    return TRUE;
  }
  CString previous = m_strFileName;
  m_strFileName = target;
  BITMAPINFO* info = SaveBaseSpecifyFormat(wBitCount);
  if (!info || !WriteFile(target, info)) {
    // info may be NULL here, which FreeDescription accepts. The name is put back so a failed save
    // leaves the object unchanged.
    FreeDescription(info);
    m_strFileName = previous;
    return FALSE;
  }
  // The object now describes itself at the saved depth; the device bitmap is not converted.
  FreeDescription(m_pInfo);
  m_pInfo = info;
  return TRUE;
}

// Returns a movable block holding description and bits without a file header, the CF_DIB layout.
// The caller owns it; NULL means failure.
HGLOBAL CZetBmpProc::GetHDib() {
  if (!m_bValid) return NULL;
  BITMAPINFO* info = CopyDescription(m_pInfo);
  std::string bits;
  HGLOBAL block = NULL;
  if (FetchBits((HBITMAP)m_hObject, info, &bits)) {
    size_t desc = (size_t)DescriptionBytes(info->bmiHeader);
    block = ::GlobalAlloc(GMEM_MOVEABLE, desc + bits.size());
    if (BYTE* p = block ? static_cast<BYTE*>(::GlobalLock(block)) : NULL) {
      std::memcpy(p, info, desc);
      std::memcpy(p + desc, bits.data(), bits.size());
      ::GlobalUnlock(block);
    } else if (block) {
      ::GlobalFree(block);
      block = NULL;
    }
  }
  FreeDescription(info);
  return block;
}

BOOL CZetBmpProc::SaveToClipboard() {
  HGLOBAL block = GetHDib();
  if (!block) return FALSE;
  if (!::OpenClipboard(NULL)) {
    ::GlobalFree(block);
    return FALSE;
  }
  BOOL ok = ::EmptyClipboard() && ::SetClipboardData(CF_DIB, block);
  ::CloseClipboard();
  // Once SetClipboardData succeeds the system owns the block, so it is freed only on failure.
  if (!ok) ::GlobalFree(block);
  return ok;
}
