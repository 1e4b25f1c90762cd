// The one CGlobalData of the process, built when the library loads.
#include "GlobalData.h"

#include <strings.h>

#include <cstring>

// Caches the system colours, brushes, menu fonts and text heights that drawing code shares, so
// they need not be fetched again on each paint. The constructor loads the colours first, then
// builds the fonts from the system menu font, and measures the text last, because the heights
// depend on the fonts. UpdateSysColors and SetMenuFont can rebuild their part later, and
// SetControlColor copies the dialog and control colours from another instance. Each instance owns
// its GDI objects, so colours are copied and brushes made anew rather than handles shared.
CGlobalData globalData;

namespace {

// The full size of the structure on the system these programs were written for, not our
// own sizeof: the platform fills what the caller says it has room for.
constexpr UINT kNonClientMetricsSize = 340;

// An enumeration callback: 1 asks for the next font, 0 stops at the first match. The last argument
// carries the address of the caller's bool.
int CALLBACK FindTahoma(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM found) {
  if (strcasecmp(lf->lfFaceName, "Tahoma") != 0) return 1;
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Copying at most LF_FACESIZE - 1 characters into a zeroed field guarantees the terminator, even
// for a long name.
void CopyFace(LOGFONTA& lf, const char* face) {
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
}

// Also works when hilite is darker than face, as the difference is signed. For 212 and 255 it
// gives 212 + 43 / 2 = 233.
int Midway(int face, int hilite) { return face + (hilite - face) / 2; }

}  // namespace

// The raw brush handles must start as NULL, because UpdateSysColors, called from the body, deletes
// whatever non-null handle they hold.
CGlobalData::CGlobalData()
    : m_hbrBtnHilite(NULL),
      m_hbrBtnShadow(NULL),
      m_clrBtnFace(0),
      m_clrBtnShadow(0),
      m_clrBtnHilite(0),
      m_clrBtnText(0),
      m_clrWindowFrame(0),
      m_clrBtnDkShadow(0),
      m_clrBtnLight(0),
      m_clrGrayText(0),
      m_clrHilite(0),
      m_clrTextHilite(0),
      m_clrDialogBk(0),
      m_clrDialogText(0),
      m_hcurHand(NULL),
      m_nBitsPerPixel(0),
      m_pColorSource(NULL),
      m_nTextHeight(0),
      m_nVertTextHeight(0) {
  for (CtrlColor& c : m_ctrlColors) c.clrBk = c.clrText = 0;
  UpdateSysColors();
  m_hcurHand = NULL;

  NONCLIENTMETRICSA ncm;
  // The result of the query is not tested. If it fails, the zeroes remain: a height of 0 lets the
  // font mapper use its default size, and character set 0 takes the Western branch below, which
  // supplies a face name.
  std::memset(&ncm, 0, sizeof ncm);
  ncm.cbSize = kNonClientMetricsSize;
  ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &ncm, 0);

  LOGFONTA lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = ncm.lfMenuFont.lfHeight;
  lf.lfWeight = ncm.lfMenuFont.lfWeight;
  lf.lfItalic = ncm.lfMenuFont.lfItalic;
  std::memcpy(lf.lfFaceName, ncm.lfMenuFont.lfFaceName, LF_FACESIZE);
  // The whole array was copied, so the terminator is forced in case the source filled every byte.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  lf.lfCharSet = DEFAULT_CHARSET;

  // A Western menu font gets the face the controls were laid out with; a font of any
  // other script keeps its own face, which carries that script's glyphs.
  if (ncm.lfMenuFont.lfCharSet <= SYMBOL_CHARSET) {
    bool found = false;
    HDC hdc = ::GetDC(NULL);
    ::EnumFontFamiliesA(hdc, NULL, FindTahoma, (LPARAM)&found);
    ::ReleaseDC(NULL, hdc);
    // The fallback face when the enumeration did not come across Tahoma.
    CopyFace(lf, found ? "Tahoma" : "MS Sans Serif");
  }

  m_fontNormal.CreateFontIndirect(&lf);
  lf.lfUnderline = 1;
  m_fontUnderline.CreateFontIndirect(&lf);
  // Reset before the bold font is made, otherwise it would be underlined too.
  lf.lfUnderline = 0;
  lf.lfWeight = FW_BOLD;
  m_fontBold.CreateFontIndirect(&lf);

  LOGFONTA vert;
  HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
  // If the stock font cannot be read, the vertical fonts stay empty, and UpdateTextMetrics
  // measures the system font in their place.
  if (stock && ::GetObjectA(stock, sizeof vert, &vert) != 0) {
    vert.lfHeight = ncm.lfMenuFont.lfHeight;
    vert.lfWeight = ncm.lfMenuFont.lfWeight;
    vert.lfItalic = ncm.lfMenuFont.lfItalic;
    vert.lfOrientation = 900;
    // Escapement is in tenths of a degree, counterclockwise: 2700 runs the text downwards, and 900
    // below runs it upwards.
    vert.lfEscapement = 2700;
    CopyFace(vert, "Arial");
    m_fontVertDown.CreateFontIndirect(&vert);
    vert.lfEscapement = 900;
    m_fontVertUp.CreateFontIndirect(&vert);
  }

  UpdateTextMetrics();
  m_pColorSource = NULL;
}

CGlobalData::~CGlobalData() {
  if (m_hbrBtnHilite) ::DeleteObject(m_hbrBtnHilite);
  if (m_hbrBtnShadow) ::DeleteObject(m_hbrBtnShadow);
  m_hbrBtnHilite = m_hbrBtnShadow = NULL;
  // The CBrush and CFont members release their own handles.
}

// Can be called again after a colour change, since old brushes are released before new ones are
// made. It also resets the dialog and control colours to system values, so colours taken over
// through SetControlColor have to be copied again afterwards.
void CGlobalData::UpdateSysColors() {
  m_clrDialogBk = ::GetSysColor(COLOR_BTNFACE);
  m_clrDialogText = ::GetSysColor(COLOR_BTNTEXT);
  CreateBrush(&m_brDialogBk, m_clrDialogBk);
  for (int i = 0; i < 8; ++i) {
    // Entry 0 gets the button face as its background; the other seven start white.
    m_ctrlColors[i].clrBk = i == 0 ? ::GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255);
    m_ctrlColors[i].clrText = ::GetSysColor(COLOR_BTNTEXT);
    CreateBrush(&m_ctrlColors[i].brBk, m_ctrlColors[i].clrBk);
  }

  m_clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
  m_clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_clrBtnDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
  m_clrBtnLight = ::GetSysColor(COLOR_3DLIGHT);
  m_clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  m_clrBtnText = ::GetSysColor(COLOR_BTNTEXT);
  m_clrGrayText = ::GetSysColor(COLOR_GRAYTEXT);
  m_clrWindowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
  m_clrHilite = ::GetSysColor(COLOR_HIGHLIGHT);
  m_clrTextHilite = ::GetSysColor(COLOR_HIGHLIGHTTEXT);

  // These two are plain handles with no wrapper, so the old brushes have to be deleted by hand or
  // each refresh would leak them.
  if (m_hbrBtnShadow) ::DeleteObject(m_hbrBtnShadow);
  if (m_hbrBtnHilite) ::DeleteObject(m_hbrBtnHilite);
  m_hbrBtnShadow = ::CreateSolidBrush(m_clrBtnShadow);
  m_hbrBtnHilite = ::CreateSolidBrush(m_clrBtnHilite);
  CreateBrush(&m_brBtnFace, m_clrBtnFace);
  CreateBrush(&m_brHilite, m_clrHilite);
  CreateBrush(&m_brBtnDkShadow, m_clrBtnDkShadow);

  HDC hdc = ::GetDC(NULL);
  m_nBitsPerPixel = hdc ? ::GetDeviceCaps(hdc, BITSPIXEL) : 0;
  m_brHalftone.DeleteObject();
  // Above 256 colours a solid brush halfway between face and highlight is used; at lower depths,
  // where that shade may not exist, an 8x8 checkerboard of the two colours imitates it. Without a
  // device context the depth counts as 0 and the checkerboard is chosen.
  if (m_nBitsPerPixel > 8) {
    m_brHalftone.CreateSolidBrush(HalftoneOf(m_clrBtnFace, m_clrBtnHilite));
  } else {
    // The brush keeps its own copy of the pattern.
    if (HBITMAP dither = CreateDitherBitmap(hdc)) {
      m_brHalftone.Attach(::CreatePatternBrush(dither));
      ::DeleteObject(dither);
    }
  }
  if (hdc) ::ReleaseDC(NULL, hdc);
}

int CGlobalData::GetTextHeight(BOOL bHorz) { return bHorz ? m_nTextHeight : m_nVertTextHeight; }

// The caller's structure is used as scratch space: the weight is restored, but lfUnderline comes
// back as 0 whatever it was.
BOOL CGlobalData::SetMenuFont(LOGFONT* pLogFont, BOOL bHorz) {
  if (!pLogFont) return FALSE;
  if (bHorz) {
    m_fontNormal.DeleteObject();
    // The old font is already gone at this point, so on failure m_fontNormal is empty and the text
    // heights keep their earlier values.
    if (!m_fontNormal.CreateFontIndirect(pLogFont)) return FALSE;
    pLogFont->lfUnderline = 1;
    m_fontUnderline.DeleteObject();
    m_fontUnderline.CreateFontIndirect(pLogFont);
    pLogFont->lfUnderline = 0;
    LONG weight = pLogFont->lfWeight;
    pLogFont->lfWeight = FW_BOLD;
    m_fontBold.DeleteObject();
    BOOL bold = m_fontBold.CreateFontIndirect(pLogFont);
    pLogFont->lfWeight = weight;
    // Tested only after the weight has been put back, so the caller's structure is restored on
    // this path as well.
    if (!bold) return FALSE;
  } else {
    m_fontVertDown.DeleteObject();
    if (!m_fontVertDown.CreateFontIndirect(pLogFont)) return FALSE;
  }
  UpdateTextMetrics();
  return TRUE;
}

void CGlobalData::CreateBrush(CBrush* pBrush, COLORREF clr) {
  if (!pBrush) return;
  // A CBrush holds one handle, so the old one must be released before another can be created in
  // it.
  pBrush->DeleteObject();
  pBrush->CreateSolidBrush(clr);
}

void CGlobalData::SetControlColor(int nType, void* pSource) {
  if (nType == 1) {
    // Only the pointer is kept. It is not read here, and the destructor does not free it.
    m_pColorSource = pSource;
    return;
  }
  if (!pSource) return;
  // The source may be this very object (the client sends globalData back through the
  // other libraries): copying through locals keeps that harmless.
  const CGlobalData& from = *static_cast<const CGlobalData*>(pSource);
  COLORREF bk = from.m_clrDialogBk, text = from.m_clrDialogText;
  m_clrDialogBk = bk;
  m_clrDialogText = text;
  CreateBrush(&m_brDialogBk, bk);
  for (int i = 0; i < 8; ++i) {
    bk = from.m_ctrlColors[i].clrBk;
    text = from.m_ctrlColors[i].clrText;
    m_ctrlColors[i].clrBk = bk;
    m_ctrlColors[i].clrText = text;
    // A brush of its own, because both objects delete their brushes.
    CreateBrush(&m_ctrlColors[i].brBk, bk);
  }
}

void CGlobalData::UpdateTextMetrics() {
  HDC hdc = ::GetDC(NULL);
  // Without a device context the last measured heights stay in force.
  if (!hdc) return;
  TEXTMETRICA tm;
  // The font selected originally is kept from this first call and put back at the end; a font
  // still selected into a device context must not be deleted, and SetMenuFont may delete these
  // later.
  HGDIOBJ old = ::SelectObject(hdc, m_fontNormal.m_hObject ? m_fontNormal.m_hObject : ::GetStockObject(SYSTEM_FONT));
  // Two pixels are added to the font height: 13 becomes 15.
  if (::GetTextMetricsA(hdc, &tm)) m_nTextHeight = tm.tmHeight + 2;
  ::SelectObject(hdc, m_fontVertDown.m_hObject ? m_fontVertDown.m_hObject : ::GetStockObject(SYSTEM_FONT));
  if (::GetTextMetricsA(hdc, &tm)) m_nVertTextHeight = tm.tmHeight + 2;
  ::SelectObject(hdc, old);
  ::ReleaseDC(NULL, hdc);
}

// Each channel is averaged separately: RGB(212, 208, 200) with white gives RGB(233, 231, 227).
COLORREF CGlobalData::HalftoneOf(COLORREF face, COLORREF hilite) {
  return RGB(Midway(GetRValue(face), GetRValue(hilite)), Midway(GetGValue(face), GetGValue(hilite)),
             Midway(GetBValue(face), GetBValue(hilite)));
}

// The caller owns the bitmap and deletes it once the brush exists.
HBITMAP CGlobalData::CreateDitherBitmap(HDC hDC) {
  // The two colours directly follow the header, which is the layout the BITMAPINFO cast below
  // relies on.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info;
  std::memset(&info, 0, sizeof info);
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = 8;
  info.header.biHeight = 8;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  COLORREF face = ::GetSysColor(COLOR_BTNFACE), hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  // RGBQUAD is ordered blue, green, red, the reverse of RGB(). Clear bits take colour 0, the face,
  // and set bits colour 1, the highlight.
  info.colors[0] = RGBQUAD{GetBValue(face), GetGValue(face), GetRValue(face), 0};
  info.colors[1] = RGBQUAD{GetBValue(hilite), GetGValue(hilite), GetRValue(hilite), 0};
  // Bottom-up rows of one byte each, padded to four: the bottom row starts with 0xAA.
  BYTE bits[8 * 4];
  std::memset(bits, 0, sizeof bits);
  // 0xAA is 10101010 and 0x55 is 01010101, so alternate rows are shifted by one pixel and form a
  // checkerboard.
  for (int row = 0; row < 8; ++row) bits[row * 4] = (row % 2 == 0) ? 0xAA : 0x55;
  return ::CreateDIBitmap(hDC, &info.header, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
}
