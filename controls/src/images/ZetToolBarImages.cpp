// CZetToolBarImages: loading, editing and saving the image well, and drawing its images.
#include "ZetToolBarImages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GlobalData.h"
#include "bitmap/bmp_layout.h"
#include "images_res.h"
#include "kr/paths.h"
#include "library_module.h"

using kr::widgetry::BitmapDC;
using kr::widgetry::ScreenDC;

namespace {

// Keeps a strip bitmap, the well, in which equal-width images lie side by side, so image i starts
// at i * m_sizeImage.cx. Loading and editing replace or extend the strip and recompute the count
// from its width. Drawing is a session: PrepareDrawImage selects the well into m_drawDCs, Draw may
// then run repeatedly, and EndDrawImage selects it out again. Masks and stamps for disabled images
// are built on demand within a session and dropped at its end. The well must not be edited in
// between, because GDI lets a bitmap be selected into only one DC at a time.
const COLORREF kNoColor = (COLORREF)-1;

struct StandardColor {
  COLORREF standard;
  int system;
};
const StandardColor kStandardColors[] = {
    {RGB(0x00, 0x00, 0x00), COLOR_BTNTEXT},
    {RGB(0x80, 0x80, 0x80), COLOR_BTNSHADOW},
    {RGB(0xC0, 0xC0, 0xC0), COLOR_BTNFACE},
    {RGB(0xFF, 0xFF, 0xFF), COLOR_BTNHIGHLIGHT},
};

// A colour table entry read as a DWORD has red and blue the other way round from a COLORREF:
// RGB(0x12, 0x34, 0x56) is 0x00563412 and becomes 0x00123456.
COLORREF SwapRedBlue(COLORREF c) { return RGB(GetBValue(c), GetGValue(c), GetRValue(c)); }

// The header and colour table of a DIB section (bpp 0 for a device bitmap).
struct WellFormat {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
};

// GetObject fills a whole DIBSECTION only for a DIB section; a device bitmap yields the smaller
// BITMAP, so the size test returns false and CreateLike falls back to a screen bitmap.
bool FormatOf(HBITMAP hbmp, WellFormat* f) {
  DIBSECTION ds{};
  if (::GetObjectA(hbmp, sizeof ds, &ds) != (int)sizeof ds) return false;
  f->header = ds.dsBmih;
  f->header.biSize = sizeof(BITMAPINFOHEADER);
  // A top-down section may report a negative height, while GetDIBits below needs a positive number
  // of scan lines.
  f->header.biHeight = std::abs((int)f->header.biHeight);
  BITMAPINFOHEADER ask = f->header;
  ask.biClrUsed = 0;
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + sizeof f->colors);
  std::memcpy(info.data(), &ask, sizeof ask);
  ScreenDC screen;
  // With a NULL bits pointer no pixels are copied; the call is made for the colour table that
  // follows the header.
  if (!::GetDIBits(screen, hbmp, 0, (UINT)f->header.biHeight, NULL, reinterpret_cast<BITMAPINFO*>(info.data()),
                   DIB_RGB_COLORS))
    return false;
  std::memcpy(f->colors, info.data() + sizeof(BITMAPINFOHEADER), sizeof f->colors);
  // Zero stands for the full table of the depth, for instance 16 entries at 4 bits, so CreateLike
  // passes on the whole table.
  f->header.biClrUsed = 0;
  f->header.biClrImportant = 0;
  return true;
}

// A new bitmap of cx x cy in the format of model: a DIB section of its depth and colour
// table, so that edits keep the colour table a save maps back; a screen bitmap otherwise.
HBITMAP CreateLike(HBITMAP model, int cx, int cy) {
  ScreenDC screen;
  WellFormat f;
  if (model && FormatOf(model, &f)) {
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + sizeof f.colors);
    f.header.biWidth = cx;
    f.header.biHeight = cy;
    // The model's byte size belongs to its old dimensions; zero is allowed for uncompressed
    // bitmaps and lets GDI work it out.
    f.header.biSizeImage = 0;
    std::memcpy(info.data(), &f.header, sizeof f.header);
    std::memcpy(info.data() + sizeof f.header, f.colors, sizeof f.colors);
    void* bits = NULL;
    return ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, NULL, 0);
  }
  return ::CreateCompatibleBitmap(screen, cx, cy);
}

bool SizeOf(HBITMAP hbmp, SIZE* size) {
  BITMAP bm{};
  // On failure *size is left alone; AddImage relies on this to see an old width of 0 when there is
  // no well yet.
  if (!hbmp || !::GetObjectA(hbmp, sizeof bm, &bm)) return false;
  *size = SIZE{bm.bmWidth, bm.bmHeight};
  return true;
}

// The text comes from the current MFC resource handle, which is why CopyImageToClipboard switches
// to the library's module before calling this.
int ShowString(UINT id) {
  CString text;
  text.LoadString(id);
  return AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

}  // namespace

ZetImageDCs::~ZetImageDCs() {
  if (hdcGlyphs) ::DeleteDC(hdcGlyphs);
  if (hdcMono) ::DeleteDC(hdcMono);
  hdcGlyphs = hdcMono = nullptr;
}

CZetToolBarImages::CZetToolBarImages()
    : m_sizeImage(16, 15),
      m_sizeImageDest(0, 0),
      m_hbmImageWell(NULL),
      m_hInstImageWell(NULL),
      m_bUserImagesList(FALSE),
      m_bModified(FALSE),
      m_iCount(0),
      m_lstOrigResIds(10),
      m_mapOrigResOffsets(10),
      m_bStretch(FALSE),
      m_pBmpOriginal(NULL),
      m_clrTransparent(kNoColor),
      m_bReadOnly(FALSE) {
  // The table size has to be set while the map is still empty.
  m_mapOrigResOffsets.InitHashTable(17);
  if (!m_drawDCs.hdcGlyphs) m_drawDCs.hdcGlyphs = ::CreateCompatibleDC(NULL);
  if (!m_drawDCs.hdcMono) m_drawDCs.hdcMono = ::CreateCompatibleDC(NULL);
  // Each draw needs both DCs, so construction fails here rather than leaving an object that cannot
  // draw.
  if (!m_drawDCs.hdcGlyphs || !m_drawDCs.hdcMono) AfxThrowResourceException();
}

CZetToolBarImages::~CZetToolBarImages() {
  DropDisabledMasks();
  if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
}

// Gives the index of the first image that an added resource contributed, or -1 for an id that was
// not added. Only loads with bAdd are entered in the map.
int CZetToolBarImages::GetResourceOffset(UINT uiResId) const {
  int offset = -1;
  return m_mapOrigResOffsets.Lookup(uiResId, offset) ? offset : -1;
}

void CZetToolBarImages::UpdateCount() {
  SIZE size{0, 0};
  // Integer division drops an incomplete last image: with 16-pixel images, widths of 160 and 170
  // both give 10. No well or a zero image width gives 0.
  m_iCount = m_sizeImage.cx > 0 && SizeOf(m_hbmImageWell, &size) ? size.cx / m_sizeImage.cx : 0;
}

// ---- loading ---------------------------------------------------------------------------

BOOL CZetToolBarImages::Load(UINT uiResID, HINSTANCE hinstRes, BOOL bAdd) {
  if (!bAdd) {
    if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = NULL;
    m_lstOrigResIds.RemoveAll();
    m_mapOrigResOffsets.RemoveAll();
  } else if (m_lstOrigResIds.Find(uiResID)) {
    // Adding the same resource twice succeeds without growing the strip, so the offsets already
    // handed out stay valid.
    return TRUE;
  }
  if (!hinstRes) hinstRes = AfxFindResourceHandle(MAKEINTRESOURCE(uiResID), RT_BITMAP);
  m_hInstImageWell = hinstRes;
  // The DIB section keeps the bitmap's own colour table, and the 3D mapping turns its standard
  // grays into the current system colours as it loads. Save and OnSysColorChange both build on
  // this.
  HBITMAP hbmp = (HBITMAP)::LoadImageA(hinstRes, MAKEINTRESOURCE(uiResID), IMAGE_BITMAP, 0, 0,
                                       LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
  if (!hbmp) return FALSE;
  if (bAdd) {
    // Recorded before AddImage raises m_iCount: with 10 images present, the new resource starts at
    // index 10.
    m_mapOrigResOffsets.SetAt(uiResID, m_iCount);
    // AddImage copies the pixels into a new strip, so the loaded bitmap is still owned here and is
    // deleted below.
    AddImage(hbmp);
    m_lstOrigResIds.AddTail(uiResID);
    ::DeleteObject(hbmp);
  } else {
    m_hbmImageWell = hbmp;
  }
  UpdateCount();
  return TRUE;
}

BOOL CZetToolBarImages::Load(LPCTSTR lpszBmpFileName) {
  if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = NULL;
  // NULL therefore just unloads the current well and reports FALSE.
  if (!lpszBmpFileName) return FALSE;
  CString path = lpszBmpFileName;
  if (path.FindOneOf("\\/:") < 0) {
    char program[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, program, MAX_PATH);
    CString folder = program;
    int cut = folder.ReverseFind('\\');
    // ReverseFind gives -1 when nothing is found, so the maximum picks the last separator of
    // either kind, and with none the folder part is empty.
    cut = std::max(cut, folder.ReverseFind('/'));
    path = folder.Left(cut + 1) + path;
  }
  HBITMAP hbmp = (HBITMAP)::LoadImageA(NULL, path, IMAGE_BITMAP, 0, 0,
                                       LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
  if (!hbmp) return FALSE;
  m_hbmImageWell = hbmp;
  m_bUserImagesList = TRUE;
  // The resolved path is kept, not the caller's text, since Save and OnSysColorChange go back to
  // this file.
  m_strUDLPath = path;
  DWORD attributes = ::GetFileAttributesA(path);
  // Save refuses a read-only file. If the attributes cannot be read, the file counts as writable.
  m_bReadOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  UpdateCount();
  return TRUE;
}

// ---- editing ---------------------------------------------------------------------------

int CZetToolBarImages::AddImage(HBITMAP hbmp) {
  // Starts at zero so that without a well the first image lands at x = 0.
  SIZE add{0, 0}, old{0, 0};
  if (!SizeOf(hbmp, &add)) return -1;
  bool hadWell = SizeOf(m_hbmImageWell, &old);
  // An existing well dictates the height, so a taller addition is cropped to it.
  int height = hadWell ? old.cy : add.cy;
  HBITMAP well = CreateLike(hadWell ? m_hbmImageWell : hbmp, old.cx + add.cx, height);
  if (!well) return -1;
  bool ok;
  {
    // The inner block ends the DC objects before any bitmap is deleted below, because GDI does not
    // delete a bitmap that is still selected into a DC.
    BitmapDC to(well), from(hbmp);
    // The new part goes right after the old strip: a 160-pixel well plus 16 pixels makes 176, with
    // the copy at x = 160.
    ok = to.Ready() && from.Ready() && ::BitBlt(to, old.cx, 0, add.cx, height, from, 0, 0, SRCCOPY);
    if (ok && hadWell) {
      BitmapDC previous(m_hbmImageWell);
      ok = previous.Ready() && ::BitBlt(to, 0, 0, old.cx, height, previous, 0, 0, SRCCOPY);
    }
  }
  if (!ok) {
    ::DeleteObject(well);
    return -1;
  }
  // The old well is given up only once both copies have succeeded, so a failure leaves the strip
  // as it was.
  if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = well;
  m_bModified = TRUE;
  UpdateCount();
  // This is the index of the last image. If hbmp held three images and there were 10 before, the
  // result is 12, not 10.
  return m_iCount - 1;
}

// Overwrites one image in place, so the count and the other indexes stay the same. Only a well
// loaded from a file can be changed this way.
BOOL CZetToolBarImages::UpdateImage(int iImage, HBITMAP hbmp) {
  if (!m_bUserImagesList || !m_hbmImageWell || iImage < 0 || iImage >= m_iCount) return FALSE;
  BitmapDC to(m_hbmImageWell), from(hbmp);
  if (!to.Ready() || !from.Ready() ||
      !::BitBlt(to, iImage * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy, from, 0, 0, SRCCOPY))
    return FALSE;
  m_bModified = TRUE;
  return TRUE;
}

// Returns -1 only when the new strip cannot be made; 0 covers both a deletion and a request turned
// down because of its index or a well not loaded from a file.
int CZetToolBarImages::DeleteImage(int iImage) {
  if (!m_bUserImagesList || iImage < 0 || iImage >= m_iCount) return 0;
  SIZE size{0, 0};
  if (!SizeOf(m_hbmImageWell, &size)) return -1;
  // Deleting image 2 of five 16-pixel images gives left = 32 and right = 80 - 32 - 16 = 32, and
  // the new strip is 64 wide.
  int w = m_sizeImage.cx, left = iImage * w, right = size.cx - left - w;
  HBITMAP well = CreateLike(m_hbmImageWell, size.cx - w, size.cy);
  if (!well) return -1;
  bool ok;
  {
    BitmapDC to(well), from(m_hbmImageWell);
    // The first image has nothing to its left and the last nothing to its right, so an empty side
    // is skipped. Images after the deleted one move down by one index.
    ok = to.Ready() && from.Ready() && (left == 0 || ::BitBlt(to, 0, 0, left, size.cy, from, 0, 0, SRCCOPY)) &&
         (right <= 0 || ::BitBlt(to, left, 0, right, size.cy, from, left + w, 0, SRCCOPY));
  }
  if (!ok) {
    ::DeleteObject(well);
    return -1;
  }
  ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = well;
  m_bModified = TRUE;
  UpdateCount();
  return 0;
}

BOOL CZetToolBarImages::Save(LPCTSTR lpszBmpFileName) {
  if (!m_bUserImagesList || !m_hbmImageWell || m_bReadOnly) return FALSE;
  // NULL means the file the well was loaded from.
  CString target = lpszBmpFileName ? CString(lpszBmpFileName) : m_strUDLPath;
  // Without changes there is nothing to write to the same file, but another target still gets a
  // full copy.
  if (!m_bModified && target == m_strUDLPath) return TRUE;
  std::string native;
  if (target.IsEmpty() || !kr::ResolvePath(target, &native)) return FALSE;

  // The well at its own depth; a device bitmap is written at 32 bits.
  BITMAP bm{};
  if (!::GetObjectA(m_hbmImageWell, sizeof bm, &bm)) return FALSE;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = bm.bmWidth;
  h.biHeight = bm.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = bm.bmBitsPixel;
  h.biCompression = BI_RGB;
  // Only depths up to 8 bits have a colour table: 16 entries at 4 bits, 256 at 8 bits, none above.
  int entries = h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
  // Each scan line is padded to a multiple of 4 bytes: 17 pixels at 8 bits are 136 bits, (136 +
  // 31) / 32 = 5 words, so 20 bytes.
  DWORD scan = ((DWORD)h.biBitCount * (DWORD)h.biWidth + 31) / 32 * 4;
  h.biSizeImage = scan * (DWORD)h.biHeight;
  // Header, colour table and pixels share one buffer in file order, so GetDIBits fills the last
  // two in place and the whole is appended as it stands.
  std::string dib(sizeof h + 4 * (size_t)entries + h.biSizeImage, '\0');
  std::memcpy(dib.data(), &h, sizeof h);
  auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
  {
    ScreenDC screen;
    // Fewer lines than asked for count as failure, so a partly read image is never written.
    if (::GetDIBits(screen, m_hbmImageWell, 0, (UINT)h.biHeight, dib.data() + sizeof h + 4 * entries, info,
                    DIB_RGB_COLORS) != h.biHeight)
      return FALSE;
  }
  // Entries read as 0x00RRGGBB words: the system colours go back to the standard grays.
  for (int i = 0; i < entries; ++i) {
    DWORD quad;
    std::memcpy(&quad, &info->bmiColors[i], 4);
    // The fourth byte of an entry is cleared first because MapFromSysColor compares whole values.
    // With a button face of RGB(0xD4, 0xD0, 0xC8) the entry 0x00D4D0C8 becomes 0x00C0C0C0, and the
    // next load can map it to whatever colours are then in force.
    quad = MapFromSysColor(quad & 0xFFFFFF, TRUE);
    std::memcpy(&info->bmiColors[i], &quad, 4);
  }
  std::string file = "BM";
  // The pixels start after the 14-byte file header, the 40-byte info header and the table: 14 + 40
  // + 1024 = 1078 at 8 bits.
  uint32_t total = (uint32_t)dib.size() + 14, offset = 14 + 40 + 4 * (uint32_t)entries;
  // Size, reserved zero and offset are written lowest byte first, as the format demands, which
  // with "BM" makes up the 14 bytes.
  for (uint32_t v : {total, 0u, offset})
    for (int k = 0; k < 4; ++k) file += (char)(v >> (8 * k));
  file += dib;
  if (!kr::WriteFileAtomically(native, file)) return FALSE;
  // Reached only after a successful write; after a failure the flag stays set, so the next Save
  // tries again.
  m_bModified = FALSE;
  return TRUE;
}

// Forgets the images and where they came from, but keeps the image size and transparent colour, so
// a later Load divides its strip the same way.
void CZetToolBarImages::Clear() {
  m_hInstImageWell = NULL;
  if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = NULL;
  m_lstOrigResIds.RemoveAll();
  m_mapOrigResOffsets.RemoveAll();
  m_strUDLPath.Empty();
  m_bUserImagesList = FALSE;
  m_iCount = 0;
  m_bModified = FALSE;
}

// ---- colours ---------------------------------------------------------------------------

COLORREF CZetToolBarImages::MapToSysColor(COLORREF color, BOOL bUseRGBQUAD) {
  for (const StandardColor& s : kStandardColors)
    if (color == s.standard) {
      COLORREF sys = ::GetSysColor(s.system);
      return bUseRGBQUAD ? SwapRedBlue(sys) : sys;
    }
  return color;
}

// Undoes MapToSysColor as far as possible. When two system colours are equal, the earlier table
// row wins: if face and highlight are both white, white comes back as 0xC0C0C0.
COLORREF CZetToolBarImages::MapFromSysColor(COLORREF color, BOOL bUseRGBQUAD) {
  for (const StandardColor& s : kStandardColors) {
    COLORREF sys = ::GetSysColor(s.system);
    if (color == (bUseRGBQUAD ? SwapRedBlue(sys) : sys)) return bUseRGBQUAD ? SwapRedBlue(s.standard) : s.standard;
  }
  return color;
}

// Recolours pixel by pixel in a copy and swaps it in only on success. The well is a screen bitmap
// afterwards, so strips that CreateLike derives from it are screen bitmaps as well.
BOOL CZetToolBarImages::MapTo3dColors() {
  SIZE size{0, 0};
  if (!SizeOf(m_hbmImageWell, &size)) return FALSE;
  // A screen bitmap: the system colours need not be in the well's colour table.
  HBITMAP copy = CreateLike(NULL, size.cx, size.cy);
  if (!copy) return FALSE;
  bool ok;
  {
    BitmapDC to(copy), from(m_hbmImageWell);
    ok = to.Ready() && from.Ready() && ::BitBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, SRCCOPY);
    for (int y = 0; ok && y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) {
        COLORREF c = ::GetPixel(to, x, y), mapped = MapToSysColor(c, FALSE);
        if (mapped != c) ::SetPixel(to, x, y, mapped);
      }
  }
  if (!ok) {
    ::DeleteObject(copy);
    return FALSE;
  }
  ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = copy;
  return TRUE;
}

// System colours are mixed into the pixels at load time, so new colours can only be applied by
// loading again from the file or the resources.
void CZetToolBarImages::OnSysColorChange() {
  if (!m_hbmImageWell) return;
  if (m_bUserImagesList) {
    // A copy, because Load assigns m_strUDLPath while it still uses its argument.
    CString path = m_strUDLPath;
    Load(path);
  } else if (!m_lstOrigResIds.IsEmpty()) {
    ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = NULL;
    // Load with bAdd takes m_iCount as the next offset, so it has to restart at 0.
    m_iCount = 0;
    CList<UINT, UINT> ids;
    // The ids move to a local list because Load skips any id still in m_lstOrigResIds and appends
    // to that list as it goes. Reloading in the same order rebuilds the same offsets.
    ids.AddTail(&m_lstOrigResIds);
    m_lstOrigResIds.RemoveAll();
    m_mapOrigResOffsets.RemoveAll();
    for (POSITION pos = ids.GetHeadPosition(); pos;) Load(ids.GetNext(pos), m_hInstImageWell, TRUE);
  }
  UpdateCount();
}

// ---- drawing ---------------------------------------------------------------------------

BOOL CZetToolBarImages::PrepareDrawImage(tagZetDrawState& ds, CSize sizeImageDest) {
  ds = tagZetDrawState{};
  if (!m_hbmImageWell) return FALSE;
  m_bStretch = FALSE;
  ds.hbmOldGlyphs = (HBITMAP)::SelectObject(m_drawDCs.hdcGlyphs, m_hbmImageWell);
  // Two pixels larger each way than an image, leaving room for a shape shifted by one pixel.
  ds.hbmMono = ::CreateBitmap(m_sizeImage.cx + 2, m_sizeImage.cy + 2, 1, 1, NULL);
  ds.hbmMonoOld = ds.hbmMono ? (HBITMAP)::SelectObject(m_drawDCs.hdcMono, ds.hbmMono) : NULL;
  // All or nothing: whatever was selected or created is undone, so after FALSE there is no session
  // to end.
  if (!ds.hbmOldGlyphs || !ds.hbmMono || !ds.hbmMonoOld) {
    if (ds.hbmOldGlyphs) ::SelectObject(m_drawDCs.hdcGlyphs, ds.hbmOldGlyphs);
    if (ds.hbmMono) ::DeleteObject(ds.hbmMono);
    ds = tagZetDrawState{};
    return FALSE;
  }
  m_sizeImageDest = sizeImageDest.cx <= 0 || sizeImageDest.cy <= 0 ? m_sizeImage : sizeImageDest;
  // Neither scaling nor a transparent colour is wanted, so Draw can write straight to the target
  // without the memory bitmap.
  if (m_sizeImageDest == m_sizeImage && m_clrTransparent == kNoColor) return TRUE;
  m_bStretch = m_sizeImageDest != m_sizeImage;
  ScreenDC screen;
  if (m_dcMem.CreateCompatibleDC(NULL) &&
      m_bmpMem.Attach(::CreateCompatibleBitmap(screen, m_sizeImage.cx + 2, m_sizeImage.cy + 2)))
    m_pBmpOriginal = m_dcMem.SelectObject(&m_bmpMem);
  return TRUE;
}

// Undoes PrepareDrawImage: each DC gets its earlier bitmap back before the session's own is
// deleted, since a selected bitmap cannot be deleted.
void CZetToolBarImages::EndDrawImage(tagZetDrawState& ds) {
  DropDisabledMasks();
  if (ds.hbmMonoOld) ::SelectObject(m_drawDCs.hdcMono, ds.hbmMonoOld);
  if (ds.hbmOldGlyphs) ::SelectObject(m_drawDCs.hdcGlyphs, ds.hbmOldGlyphs);
  if (ds.hbmMono) ::DeleteObject(ds.hbmMono);
  ds = tagZetDrawState{};
  m_sizeImageDest = CSize(0, 0);
  if (m_dcMem.m_hDC) {
    if (m_pBmpOriginal) m_dcMem.SelectObject(m_pBmpOriginal);
    m_pBmpOriginal = NULL;
    m_bmpMem.DeleteObject();
    m_dcMem.DeleteDC();
  }
}

// Leaves a mask in hdcMono with 0 for the shape and 1 for the background, where pixels in the
// button face colour are background. Each call overwrites the previous mask.
void CZetToolBarImages::CreateMask(int iImage, BOOL bHilite, BOOL bHiliteShadow) {
  HDC mono = m_drawDCs.hdcMono, glyphs = m_drawDCs.hdcGlyphs;
  int w = m_sizeImage.cx, h = m_sizeImage.cy;
  ::PatBlt(mono, 0, 0, w + 2, h + 2, WHITENESS);
  // Colour to monochrome: bits are 1 where the image has the glyph DC's background colour.
  COLORREF oldBk = ::SetBkColor(glyphs, ::GetSysColor(COLOR_BTNFACE));
  ::BitBlt(mono, 0, 0, w, h, glyphs, iImage * w, 0, SRCCOPY);
  // OR-ing in a second comparison makes highlight-coloured pixels background too, which leaves
  // only the darker parts as shape.
  if (bHilite) {
    ::SetBkColor(glyphs, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ::BitBlt(mono, 0, 0, w, h, glyphs, iImage * w, 0, SRCPAINT);
    // AND-ing the mask with itself one pixel down and right widens the shape to cover its embossed
    // edge: a 0 at (3, 3) also clears (4, 4).
    if (bHiliteShadow) ::BitBlt(mono, 1, 1, w + 1, h + 1, mono, 0, 0, SRCAND);
  }
  ::SetBkColor(glyphs, oldBk);
}

// The mask CreateMask(iImage, TRUE, FALSE) makes, kept at (*px, 0) of *phdc.
bool CZetToolBarImages::DisabledMask(int iImage, HDC* phdc, int* px) {
  // The masks lie side by side in one bitmap. For 16 by 15 images a cell is 18 by 17, and the mask
  // of image 3 starts at x = 54.
  const int cw = m_sizeImage.cx + 2, ch = m_sizeImage.cy + 2;
  if (!m_hdcDisabledMasks) {
    m_hbmDisabledMasks = ::CreateBitmap(cw * m_iCount, ch, 1, 1, NULL);
    m_hdcDisabledMasks = m_hbmDisabledMasks ? ::CreateCompatibleDC(NULL) : NULL;
    if (!m_hdcDisabledMasks) {
      // This drops the stamps as well, so DisabledStamp has to return at once when it gets false
      // from here.
      DropDisabledMasks();
      return false;
    }
    m_hbmDisabledMasksOld = ::SelectObject(m_hdcDisabledMasks, m_hbmDisabledMasks);
    m_madeDisabledMasks.RemoveAll();
    // New elements start as false, meaning no mask has been made yet.
    m_madeDisabledMasks.SetSize(m_iCount);
  }
  // The cache is sized when it is created; an index beyond it is refused, and Draw then makes the
  // mask directly.
  if (iImage >= m_madeDisabledMasks.GetSize()) return false;
  if (!m_madeDisabledMasks[iImage]) {
    CreateMask(iImage, TRUE, FALSE);
    ::BitBlt(m_hdcDisabledMasks, iImage * cw, 0, cw, ch, m_drawDCs.hdcMono, 0, 0, SRCCOPY);
    m_madeDisabledMasks[iImage] = true;
  }
  *phdc = m_hdcDisabledMasks;
  *px = iImage * cw;
  return true;
}

// Keeps the finished embossed picture in colour on a key background, so a repeated draw takes a
// single transparent copy. False means no stamp is available and Draw uses the mask.
bool CZetToolBarImages::DisabledStamp(int iImage, HDC* phdc, int* px, COLORREF* key) {
  // One pixel more than a mask cell each way, because the highlight is drawn one pixel down and
  // right of the shadow.
  const int sw = m_sizeImage.cx + 3, sh = m_sizeImage.cy + 3;
  const COLORREF hilite = globalData.m_clrBtnHilite & 0xFFFFFF, shadow = globalData.m_clrBtnShadow & 0xFFFFFF;
  if (m_hdcDisabledStamps && (m_hbrStampHilite != globalData.m_hbrBtnHilite || m_hbrStampShadow != globalData.m_hbrBtnShadow ||
                              m_clrStampHilite != hilite || m_clrStampShadow != shadow)) {
    // The colours changed during the session: the stamps made before are stale.
    m_madeDisabledStamps.RemoveAll();
    // Clearing the flags is enough: the bitmap is kept and each stamp is painted over when next
    // needed.
    m_madeDisabledStamps.SetSize(m_iCount);
  }
  if (!m_hdcDisabledStamps) {
    ScreenDC screen;
    m_hbmDisabledStamps = ::CreateCompatibleBitmap(screen, sw * m_iCount, sh);
    m_hdcDisabledStamps = m_hbmDisabledStamps ? ::CreateCompatibleDC(NULL) : NULL;
    if (!m_hdcDisabledStamps) {
      if (m_hbmDisabledStamps) ::DeleteObject(m_hbmDisabledStamps);
      m_hbmDisabledStamps = NULL;
      return false;
    }
    m_hbmDisabledStampsOld = ::SelectObject(m_hdcDisabledStamps, m_hbmDisabledStamps);
    m_madeDisabledStamps.RemoveAll();
    m_madeDisabledStamps.SetSize(m_iCount);
  }
  m_hbrStampHilite = globalData.m_hbrBtnHilite;
  m_hbrStampShadow = globalData.m_hbrBtnShadow;
  m_clrStampHilite = hilite;
  m_clrStampShadow = shadow;
  // A key neither colour is.
  const COLORREF keys[] = {RGB(255, 0, 255), RGB(0, 255, 0), RGB(0, 0, 255)};
  m_clrStampKey = keys[0];
  // Three candidates against two colours always leave one free: with a magenta highlight and a
  // gray shadow, green is chosen.
  for (COLORREF k : keys)
    if (k != hilite && k != shadow) {
      m_clrStampKey = k;
      break;
    }
  if (iImage >= m_madeDisabledStamps.GetSize()) return false;
  if (!m_madeDisabledStamps[iImage]) {
    HDC maskDC = NULL;
    int maskX = 0;
    if (!DisabledMask(iImage, &maskDC, &maskX)) return false;
    HDC stamp = m_hdcDisabledStamps;
    const int x = iImage * sw;
    HBRUSH keyBrush = ::CreateSolidBrush(m_clrStampKey);
    if (!keyBrush) return false;
    RECT all{x, 0, x + sw, sh};
    ::FillRect(stamp, &all, keyBrush);
    ::DeleteObject(keyBrush);
    // The very transfers a destination would take, into the stamp.
    ::SetTextColor(stamp, RGB(0, 0, 0));
    ::SetBkColor(stamp, RGB(255, 255, 255));
    // The highlight goes first, so that the shadow covers it where the two overlap.
    HGDIOBJ oldBrush = ::SelectObject(stamp, globalData.m_hbrBtnHilite);
    ::BitBlt(stamp, x + 1, 1, sw - 1, sh - 1, maskDC, maskX, 0, 0xB8074A);
    ::SelectObject(stamp, globalData.m_hbrBtnShadow);
    ::BitBlt(stamp, x, 0, sw - 1, sh - 1, maskDC, maskX, 0, 0xB8074A);
    ::SelectObject(stamp, oldBrush);
    // Set only once the stamp is painted; the failures above leave it unset, so a later call tries
    // again.
    m_madeDisabledStamps[iImage] = true;
  }
  *phdc = m_hdcDisabledStamps;
  *px = iImage * sw;
  *key = m_clrStampKey;
  return true;
}

namespace {

// A session's picture cache: its DC given back its first bitmap and deleted, then its bitmap.
void DropCache(HDC& dc, HBITMAP& bmp, HGDIOBJ& old, CArray<bool, bool>& made) {
  if (dc) {
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
  }
  if (bmp) ::DeleteObject(bmp);
  // Cleared through the references, so a second drop does nothing and the next request builds the
  // cache anew.
  dc = NULL;
  bmp = NULL;
  old = NULL;
  made.RemoveAll();
}

}  // namespace

// The cached pictures depend on the well, image size and count of one session, so EndDrawImage and
// the destructor both discard them.
void CZetToolBarImages::DropDisabledMasks() {
  DropCache(m_hdcDisabledStamps, m_hbmDisabledStamps, m_hbmDisabledStampsOld, m_madeDisabledStamps);
  DropCache(m_hdcDisabledMasks, m_hbmDisabledMasks, m_hbmDisabledMasksOld, m_madeDisabledMasks);
}

// Works only between PrepareDrawImage and EndDrawImage. An index outside the well returns FALSE
// and draws nothing.
BOOL CZetToolBarImages::Draw(CDC* pDC, int x, int y, int iImage, BOOL bHilite, BOOL bDisabled,
                             BOOL bIndeterminate) {
  if (!pDC || iImage < 0 || iImage >= m_iCount) return FALSE;
  // Scaled images take only the plain or disabled look; the halftone is left out.
  if (m_bStretch) bHilite = bIndeterminate = FALSE;
  const int w = m_sizeImage.cx, h = m_sizeImage.cy;
  const bool viaMemory = (m_bStretch || m_clrTransparent != kNoColor) && m_dcMem.m_hDC;
  HDC dest = viaMemory ? m_dcMem.m_hDC : pDC->m_hDC;
  // The memory bitmap holds a single image, so drawing into it starts at 0, 0; x and y are applied
  // in the final transfer.
  int dx = viaMemory ? 0 : x, dy = viaMemory ? 0 : y;
  HDC glyphs = m_drawDCs.hdcGlyphs, mono = m_drawDCs.hdcMono;
  if (viaMemory) {
    RECT face{0, 0, w, h};
    ::FillRect(dest, &face, (HBRUSH)globalData.m_brBtnFace.m_hObject);
  }

  int stampX = 0;
  COLORREF stampKey = 0;
  if (!bHilite && !bDisabled) {
    ::BitBlt(dest, dx, dy, w, h, glyphs, iImage * w, 0, SRCCOPY);
  } else if (HDC stamp = NULL; bDisabled && !bIndeterminate && ::GetDeviceCaps(dest, BITSPIXEL) > 1 &&
                                 ::GetMapMode(dest) == MM_TEXT && DisabledStamp(iImage, &stamp, &stampX, &stampKey)) {
    // A monochrome destination would see the stamp's colours through its own two, and a
    // scaled one would scale the stamp where it scaled the mask: those take the transfers.
    ::TransparentBlt(dest, dx, dy, w + 3, h + 3, stamp, stampX, 0, w + 3, h + 3, stampKey);
  } else if (bDisabled || bIndeterminate) {
    HDC maskDC = mono;
    int maskX = 0;
    // If there is no cached mask, it is made in hdcMono, which maskDC and maskX already point to.
    if (!DisabledMask(iImage, &maskDC, &maskX)) CreateMask(iImage, TRUE, FALSE);
    // With these colours a monochrome source expands to black for 0 and white for 1, the values
    // the raster operations below depend on.
    COLORREF oldText = ::SetTextColor(dest, RGB(0, 0, 0)), oldBk = ::SetBkColor(dest, RGB(255, 255, 255));
    if (bDisabled) {
      // Embossed: the shape in the highlight colour one pixel down-right, the shadow on top;
      // 0xB8074A paints the brush where the mask is 0 and keeps the rest.
      HGDIOBJ oldBrush = ::SelectObject(dest, globalData.m_hbrBtnHilite);
      ::BitBlt(dest, dx + 1, dy + 1, w + 2, h + 2, maskDC, maskX, 0, 0xB8074A);
      ::SelectObject(dest, globalData.m_hbrBtnShadow);
      ::BitBlt(dest, dx, dy, w + 2, h + 2, maskDC, maskX, 0, 0xB8074A);
      ::SelectObject(dest, oldBrush);
    }
    ::SetTextColor(dest, oldText);
    ::SetBkColor(dest, oldBk);
  }

  // With bHilite alone the image itself is not copied: only the halftone is laid around its shape,
  // over what the destination already holds.
  if (bHilite || bIndeterminate) {
    HGDIOBJ oldBrush = ::SelectObject(dest, globalData.m_brHalftone.m_hObject);
    // Comes after the embossing because it overwrites hdcMono, which may have held that mask. For
    // an indeterminate image only face-coloured pixels count as background; otherwise
    // highlight-coloured ones do too, and a disabled shape is widened by its edge.
    CreateMask(iImage, !bIndeterminate, bDisabled);
    COLORREF oldText = ::SetTextColor(dest, RGB(0, 0, 0)), oldBk = ::SetBkColor(dest, RGB(255, 255, 255));
    // 0xE20746 paints the halftone where the mask is 1 and keeps the rest.
    ::BitBlt(dest, dx, dy, w, h, mono, 0, 0, 0xE20746);
    ::SetTextColor(dest, oldText);
    ::SetBkColor(dest, oldBk);
    ::SelectObject(dest, oldBrush);
  }

  if (viaMemory) {
    // The transparent colour is left out during the transfer to the target; without one, the only
    // remaining reason for the memory bitmap is scaling.
    if (m_clrTransparent != kNoColor)
      TransparentBlt(pDC->m_hDC, x, y, w, h, &m_dcMem, 0, 0, m_clrTransparent, m_bStretch ? m_sizeImageDest.cx : -1,
                     m_bStretch ? m_sizeImageDest.cy : -1);
    else
      ::StretchBlt(pDC->m_hDC, x, y, m_sizeImageDest.cx, m_sizeImageDest.cy, m_dcMem.m_hDC, 0, 0, w, h, SRCCOPY);
  }
  return TRUE;
}

void CZetToolBarImages::FillDitheredRect(CDC* pDC, const CRect& rect) {
  if (pDC) ::FillRect(pDC->m_hDC, &rect, (HBRUSH)globalData.m_brHalftone.m_hObject);
}

void CZetToolBarImages::TransparentBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, CDC* pDcSrc,
                                       int nXSrc, int nYSrc, COLORREF colorTransparent, int nWidthDest,
                                       int nHeightDest) {
  // -1 means the source size, so the copy is not scaled.
  int w = nWidthDest == -1 ? nWidth : nWidthDest, h = nHeightDest == -1 ? nHeight : nHeightDest;
  if (!pDcSrc || w <= 0 || h <= 0) return;
  ScreenDC screen;
  HBITMAP work = ::CreateCompatibleBitmap(screen, w, h), mask = ::CreateBitmap(w, h, 1, 1, NULL);
  if (work && mask) {
    BitmapDC workDC(work), maskDC(mask);
    if (workDC.Ready() && maskDC.Ready()) {
      // Scaling comes before the mask is made, so mask and colours are taken from the same pixels
      // and their edges agree.
      if (w == nWidth && h == nHeight)
        ::BitBlt(workDC, 0, 0, w, h, pDcSrc->m_hDC, nXSrc, nYSrc, SRCCOPY);
      else
        ::StretchBlt(workDC, 0, 0, w, h, pDcSrc->m_hDC, nXSrc, nYSrc, nWidth, nHeight, SRCCOPY);
      // Mask 1 where transparent; then the work copy black there, the destination black
      // under the opaque pixels, and the two OR-ed together.
      ::SetBkColor(workDC, colorTransparent);
      ::BitBlt(maskDC, 0, 0, w, h, workDC, 0, 0, SRCCOPY);
      ::SetBkColor(workDC, RGB(0, 0, 0));
      ::SetTextColor(workDC, RGB(255, 255, 255));
      ::BitBlt(workDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
      // Expands mask 1 to white and 0 to black. A transparent pixel is kept by the AND and OR-ed
      // with black; an opaque one is cleared and then takes the image's colour.
      COLORREF oldBk = ::SetBkColor(hdcDest, RGB(255, 255, 255)), oldText = ::SetTextColor(hdcDest, RGB(0, 0, 0));
      ::BitBlt(hdcDest, nXDest, nYDest, w, h, maskDC, 0, 0, SRCAND);
      ::BitBlt(hdcDest, nXDest, nYDest, w, h, workDC, 0, 0, SRCPAINT);
      ::SetBkColor(hdcDest, oldBk);
      ::SetTextColor(hdcDest, oldText);
    }
  }
  // The DC objects have ended with their block, so both bitmaps are free to be deleted, even if
  // only one was created.
  if (work) ::DeleteObject(work);
  if (mask) ::DeleteObject(mask);
}

BOOL CZetToolBarImages::CopyImageToClipboard(int iImage) {
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(kr::widgetry::LibraryModule());
  BOOL ok = FALSE;
  try {
    ScreenDC screen;
    CBitmap bitmap;
    bool made = false;
    if (bitmap.Attach(::CreateCompatibleBitmap(screen, m_sizeImage.cx, m_sizeImage.cy))) {
      // The DC lives only in this block, so the bitmap is no longer selected when it is offered to
      // the clipboard.
      BitmapDC memory((HBITMAP)bitmap.m_hObject);
      tagZetDrawState ds;
      if (memory.Ready() && PrepareDrawImage(ds)) {
        made = Draw(CDC::FromHandle(memory), 0, 0, iImage);
        // Runs even if Draw returned FALSE, since a prepared session has to be ended.
        EndDrawImage(ds);
      }
    }
    CWnd* main = AfxGetMainWnd();
    if (made && ::OpenClipboard(main ? main->GetSafeHwnd() : NULL)) {
      ok = ::EmptyClipboard() && ::SetClipboardData(CF_BITMAP, bitmap.m_hObject);
      // After a successful SetClipboardData the system owns the bitmap, so CBitmap must let go of
      // it; otherwise its destructor deletes it.
      if (ok) bitmap.Detach();
      ::CloseClipboard();
    }
    if (!ok) ShowString(IDS_ZET_CANNOT_COPY_IMAGE);
  } catch (...) {
    ShowString(IDS_ZET_TOOLBAR_INTERNAL_ERROR);
    ok = FALSE;
  }
  // Exceptions are caught above, so the previous resource handle is put back after a failure as
  // well.
  AfxSetResourceHandle(previous);
  return ok;
}
