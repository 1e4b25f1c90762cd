// BMP files into bitmaps, and the face pictures listed in newface\face.ini.
#include "FaceBmpMan.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KqTools.h"
#include "kr/paths.h"

namespace {

// Turns BMP files into bitmaps and builds image lists from the pictures named in newface\face.ini.
// LoadBMPImage checks a file's header through Layout before passing its bytes to GDI; LoadFaceBmp
// uses it as a test and then loads the picture again with LoadImageA. Each name supplies a picture
// or a blank to the large and small lists, and each third name also to the two Third lists. The
// constructor runs LoadFaceBmp, and a later call replaces the earlier pictures.
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
// Longer names did not fit the buffer the list was written for.
constexpr size_t kMaxFaceName = 51;

bool OpenNative(const CString& winPath, std::ifstream& in) {
  std::string native;
  if (!kr::ResolvePath(winPath, &native)) return false;
  in.open(native, std::ios::binary);
  return (bool)in;
}

// The colour table and rows a header describes, checked against the bytes after the
// file header; false when the header claims more than is there.
struct DibLayout {
  uint64_t entries = 0;  // colour-table entries as the header counts them
  uint64_t bitsAt = 0;   // offset of the rows in the block
  uint64_t bitsSize = 0;
};

bool Layout(const BITMAPINFOHEADER& h, size_t blockSize, DibLayout* out) {
  if (h.biSize != kInfoHeader || h.biWidth <= 0 || h.biHeight == 0) return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return false;
  // A count of 0 stands for the full table: 8 bits give 256 entries. At 24 bits the figure is
  // 16777216, which the limit of 256 in LoadBMPImage keeps from becoming a palette.
  out->entries = h.biClrUsed ? (uint64_t)h.biClrUsed : (uint64_t)1 << (bpp % 32);
  // Up to 8 bits the table is always present, so 256 colours put the rows at 40 + 1024 = 1064.
  // Above that only declared colours and the three bit masks come first: 16-bit BI_BITFIELDS
  // without colours starts at 40 + 12 = 52.
  if (bpp <= 8)
    out->bitsAt = kInfoHeader + 4 * out->entries;
  else
    out->bitsAt = kInfoHeader + 4 * ((uint64_t)h.biClrUsed + (h.biCompression == BI_BITFIELDS ? 3 : 0));
  // A negative height means rows stored top down. Widening before negating avoids overflow at the
  // lowest 32-bit value.
  const uint64_t rows = (uint64_t)(h.biHeight < 0 ? -(int64_t)h.biHeight : (int64_t)h.biHeight);
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, which take 32 bytes.
  out->bitsSize = (((uint64_t)h.biWidth * (uint64_t)bpp + 31) / 32) * 4 * rows;
  // The subtraction cannot wrap, because the first comparison has already passed.
  return out->bitsAt <= blockSize && out->bitsSize <= blockSize - out->bitsAt;
}

// A copy of the picture at cx x cy, or a blank one when there is no picture: an image
// list keeps every picture's place only if each adds exactly one image.
HBITMAP ListImage(HBITMAP picture, int cx, int cy) {
  if (picture) {
    BITMAP bm;
    if (::GetObjectA(picture, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0)
      return (HBITMAP)::CopyImage(picture, IMAGE_BITMAP, cx, cy, LR_CREATEDIBSECTION);
  }
  // The screen DC gives the blank the display's colour format.
  HDC screen = ::GetDC(NULL);
  HBITMAP blank = ::CreateCompatibleBitmap(screen, cx, cy);
  ::ReleaseDC(NULL, screen);
  // On both paths the caller owns the returned bitmap and has to delete it.
  return blank;
}

}  // namespace

// The bitmap and palette are replaced only after everything has succeeded, so a failure leaves
// both as they were. pPalette may be NULL and is left alone when no palette was made.
int CFaceBmpMan::LoadBMPImage(CBitmap& bitmap, CString strFile, CPalette* pPalette) {
  std::ifstream in;
  if (!OpenNative(strFile, in)) return 0;
  unsigned char fileHeader[kFileHeader];
  if (!in.read(reinterpret_cast<char*>(fileHeader), kFileHeader)) return 0;
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return 0;
  std::stringstream rest;
  rest << in.rdbuf();
  const std::string block = rest.str();
  // A file that ends right after its file header also stops here.
  if (block.size() < kInfoHeader) return 0;

  BITMAPINFOHEADER header;
  std::memcpy(&header, block.data(), sizeof header);
  DibLayout layout;
  if (!Layout(header, block.size(), &layout)) return 0;
  // The bits offset of the file header is not consulted: the rows follow the table.
  const auto* table = reinterpret_cast<const unsigned char*>(block.data()) + kInfoHeader;

  CPalette made;
  // The limits keep the reads inside the block and the count within a WORD.
  if (pPalette && layout.entries <= 256 && kInfoHeader + 4 * layout.entries <= block.size()) {
    std::vector<BYTE> buf(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (size_t)layout.entries);
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = (WORD)layout.entries;
    for (size_t i = 0; i < (size_t)layout.entries; ++i) {
      const unsigned char* q = table + 4 * i;  // blue, green, red, reserved
      lp->palPalEntry[i] = PALETTEENTRY{q[2], q[1], q[0], 0};
    }
    if (!made.CreatePalette(lp)) return 0;
  }

  HDC screen = ::GetDC(NULL);
  if (!screen) return 0;
  // The palette is selected before the bitmap is created so that colours are matched to it, and
  // the old one is put back before the DC is released.
  HPALETTE oldPal = NULL;
  if (made.m_hObject) {
    oldPal = ::SelectPalette(screen, (HPALETTE)made.m_hObject, FALSE);
    ::RealizePalette(screen);
  }
  HBITMAP ddb = ::CreateDIBitmap(screen, &header, CBM_INIT, block.data() + layout.bitsAt,
                                 reinterpret_cast<const BITMAPINFO*>(block.data()), DIB_RGB_COLORS);
  if (made.m_hObject) ::SelectPalette(screen, oldPal, FALSE);
  ::ReleaseDC(NULL, screen);
  if (!ddb) return 0;

  bitmap.DeleteObject();
  bitmap.Attach(ddb);
  // Detach passes ownership to the caller's palette; otherwise the destructor of made would delete
  // the handle.
  if (made.m_hObject) {
    pPalette->DeleteObject();
    pPalette->Attach(made.Detach());
  }
  return 1;
}

// The pointers and counts are set first because LoadFaceBmp calls FreePictures, which reads them.
CFaceBmpMan::CFaceBmpMan() : m_nCount(0), m_ppLarge(NULL), m_ppSmall(NULL), m_nThirdCount(0) { LoadFaceBmp(); }

CFaceBmpMan::~CFaceBmpMan() {
  FreePictures();
  m_ilLarge.DeleteImageList();
  m_ilSmall.DeleteImageList();
  m_ilLargeThird.DeleteImageList();
  m_ilSmallThird.DeleteImageList();
}

// Relies on m_nCount still matching the arrays, so it must run before a new count is stored. The
// reset makes a second call harmless.
void CFaceBmpMan::FreePictures() {
  for (int i = 0; i < m_nCount; ++i) {
    if (m_ppLarge) delete m_ppLarge[i];
    if (m_ppSmall) delete m_ppSmall[i];
  }
  delete[] m_ppLarge;
  delete[] m_ppSmall;
  m_ppLarge = m_ppSmall = NULL;
  m_nCount = m_nThirdCount = 0;
}

// If face.ini cannot be opened it returns 0 and keeps the current pictures.
int CFaceBmpMan::LoadFaceBmp() {
  const CString folder = CKqTools::ZetGetCurrentExeBasePath() + "newface\\";
  std::ifstream in;
  if (!OpenNative(folder + "face.ini", in)) return 0;
  std::vector<std::string> names;
  std::string word;
  // The first word is the count and the names follow, split at white space. A list that ends early
  // gives fewer: "3 a.bmp b.bmp" yields n = 2.
  if (in >> word) {
    long count = std::strtol(word.c_str(), NULL, 10);
    while (count > 0 && (long)names.size() < count && in >> word) names.push_back(word);
  }
  in.close();
  const int n = (int)names.size();

  FreePictures();
  for (CImageList* il : {&m_ilLarge, &m_ilSmall, &m_ilLargeThird, &m_ilSmallThird}) il->DeleteImageList();
  // The last two arguments are the initial capacity and the growth step, not a limit.
  m_ilLarge.Create(32, 32, ILC_COLOR16, n + 1, 70);
  m_ilSmall.Create(16, 16, ILC_COLOR16, n + 1, 70);
  m_ilLargeThird.Create(32, 32, ILC_COLOR16, n / 2 + 1, 70);
  m_ilSmallThird.Create(16, 16, ILC_COLOR16, n / 2 + 1, 70);

  m_nThirdCount = n / 3;
  m_nCount = n;
  // The parentheses zero the pointers.
  m_ppLarge = new CBitmap*[n > 0 ? n : 1]();
  m_ppSmall = new CBitmap*[n > 0 ? n : 1]();
  for (int i = 0; i < n; ++i) {
    m_ppLarge[i] = new CBitmap;
    m_ppSmall[i] = new CBitmap;
    const CString file = folder + names[(size_t)i].c_str();
    CBitmap probe;
    // The probe bitmap is thrown away; only the outcome matters. A name that fails keeps empty
    // CBitmap objects, so its array entries are not null.
    if (names[(size_t)i].size() <= kMaxFaceName && LoadBMPImage(probe, file, NULL)) {
      m_ppLarge[i]->Attach(::LoadImageA(NULL, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
      if (m_ppLarge[i]->m_hObject)
        m_ppSmall[i]->Attach(
            ::CopyImage(m_ppLarge[i]->m_hObject, IMAGE_BITMAP, 16, 16, LR_CREATEDIBSECTION));
    }
    // The image lists copy what they are given, so these temporary bitmaps are deleted at the end
    // of each pass.
    HBITMAP large = ListImage((HBITMAP)m_ppLarge[i]->m_hObject, 32, 32);
    HBITMAP small = ListImage((HBITMAP)m_ppSmall[i]->m_hObject, 16, 16);
    ::ImageList_Add(m_ilLarge, large, NULL);
    ::ImageList_Add(m_ilSmall, small, NULL);
    // Takes indexes 0, 3, 6 and so on, so picture i sits at i / 3 in the Third lists.
    if (i % 3 == 0) {
      ::ImageList_Add(m_ilLargeThird, large, NULL);
      ::ImageList_Add(m_ilSmallThird, small, NULL);
    }
    if (large) ::DeleteObject(large);
    if (small) ::DeleteObject(small);
  }
  return 1;
}

// Any kind above 2 gives the small Third list.
CImageList& CFaceBmpMan::GetImageList(DWORD nKind) {
  switch (nKind) {
    case 0: return m_ilLarge;
    case 1: return m_ilSmall;
    case 2: return m_ilLargeThird;
    default: return m_ilSmallThird;
  }
}
