// The drawing API: device contexts, GDI objects, bitmaps, regions and the drawing calls
// that programs make on them, on a software raster of 32-bit BGRX pixels. Text calls are
// declared in wingdi_text.h, included at the end.
#pragma once

#include "win/wintypes.h"

// ---- colours -------------------------------------------------------------------------
#define CLR_INVALID 0xFFFFFFFFu
// The same bits as CLR_INVALID, so the value alone does not tell "no colour" from a failed call;
// only the call it came from does.
#define CLR_NONE 0xFFFFFFFFL
// The top byte is 0xFF while RGB leaves it zero, so no ordinary colour can equal this marker.
#define CLR_DEFAULT 0xFF000000L
// The top byte of a COLORREF tags its kind: 0 for plain RGB, 1 for a palette index, 2 for an RGB
// value matched through the palette. PALETTERGB(255, 0, 0) is 0x020000FF.
#define PALETTERGB(r, g, b) (0x02000000u | RGB(r, g, b))
// The WORD cast keeps a large index out of the tag byte: 5 gives 0x01000005, and 0x12345 is cut to
// 0x01002345.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000u | (DWORD)(WORD)(i)))

// Blue comes first in memory, as in DIB colour tables. Read as a little-endian DWORD this is
// 0x00RRGGBB, while COLORREF is 0x00BBGGRR, so the two must be converted field by field and not
// cast.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE;

// Red comes first here, so copying palette entries into an RGBQUAD table has to swap red and blue.
typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY, *PPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  // First element of a run of palNumEntries, so the block must be allocated larger than the
  // struct: 256 entries take 8 + 255 * 4 = 1028 bytes.
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE, *PLOGPALETTE;

// ---- object kinds (GetObjectType) ----------------------------------------------------
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
// A memory DC reports its own kind, so a test for "is this a DC" has to accept this value as well
// as OBJ_DC.
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// ---- stock objects -------------------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
// This brush and DC_PEN have no fixed colour: they paint with the one set on each DC by
// SetDCBrushColor and SetDCPenColor.
#define DC_BRUSH 18
#define DC_PEN 19

// ---- pens ----------------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// A pen style packs four fields: line style in bits 0 to 3, end cap in 8 to 11, join in 12 to 15
// and type in 16 to 19. So 0x00012201 is geometric, mitred, flat-capped and dashed.
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
// Zero, like PS_SOLID and the round cap and join, so it cannot be found with a bit test; mask the
// field and compare the result.
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width; y is unused
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagEXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  // First of elpNumEntries dash and gap lengths. The count can be zero although the declaration
  // has room for one.
  DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN, *LPEXTLOGPEN;

// ---- brushes -------------------------------------------------------------------------
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
// Falls from left to right; HS_BDIAGONAL rises from left to right.
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Its meaning follows lbStyle: an HS_ value for BS_HATCHED, a bitmap handle for BS_PATTERN, a
  // pointer to a packed DIB for BS_DIBPATTERNPT. That is why it is as wide as a pointer.
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

// ---- fonts ---------------------------------------------------------------------------
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

typedef struct tagLOGFONTA {
  // The sign matters: a positive height is the whole character cell, a negative one the em height
  // without internal leading, and zero asks for a default. So -16 gives larger letters than 16 in
  // a face with internal leading.
  LONG lfHeight;
  LONG lfWidth;
  // In tenths of a degree, counterclockwise: 900 writes upwards.
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  // Pitch sits in the two low bits and family in the high four: FIXED_PITCH | FF_MODERN is 0x31.
  BYTE lfPitchAndFamily;
  // The size includes the terminating null, which leaves 31 bytes, or 15 double-byte characters in
  // GBK.
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;
// The unsuffixed names are bound to the byte versions with no UNICODE switch, so wide code must
// name LOGFONTW itself.
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* PLOGFONT;
typedef LOGFONTA* LPLOGFONT;

typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

typedef struct tagTEXTMETRICA {
  // Ascent plus descent. Internal leading lies inside this height and external leading outside it,
  // so the em height is tmHeight - tmInternalLeading and the line step is tmHeight +
  // tmExternalLeading.
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  // By Win32 convention the lowest bit set means variable pitch here, the opposite of FIXED_PITCH
  // in lfPitchAndFamily, so the two fields must not be compared directly.
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;
typedef TEXTMETRICA* PTEXTMETRIC;
typedef TEXTMETRICA* LPTEXTMETRIC;

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900

#define ANSI_CHARSET 0
// Not zero: a LOGFONT cleared with zeros asks for ANSI_CHARSET, so the default has to be set
// explicitly.
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define CLIP_LH_ANGLES 0x10

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// ---- bitmaps -------------------------------------------------------------------------
typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // Bytes from one row to the next. CreateBitmap data rounds rows to 2 bytes and DIB data to 4, so
  // a 1 bpp row of 10 pixels takes 2 bytes in one and 4 in the other.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

#pragma pack(push, 2)
// The 2-byte packing set above is what puts bfSize at offset 2. With natural alignment two bytes
// of padding would follow bfType and every later field would miss its place in the file.
typedef struct tagBITMAPFILEHEADER {
  // The characters "BM", which read as a little-endian WORD are 0x4D42.
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  // Counted from the start of the file, this header included: with a 40-byte info header and no
  // colour table it is 14 + 40 = 54.
  DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)
// Stops the build if the packing is ever lost, since the struct must match the file layout byte
// for byte.
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// The older 12-byte header. Both header kinds start with their own size, which is how a reader
// tells them apart. The dimensions are unsigned, so it cannot describe a top-down image, and its
// colour table holds RGBTRIPLE.
typedef struct tagBITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // Positive means the bottom row is stored first, negative the top row. Row counts need the
  // absolute value, and the most negative LONG has no positive counterpart.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // May be zero for BI_RGB; the size then follows from rows of ((width * bits + 31) / 32) * 4
  // bytes. At 24 bpp a width of 5 gives 151 / 32 = 4 words, or 16 bytes a row.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // For paletted depths zero means the full table, 2 to the power of biBitCount: 256 entries at 8
  // bpp.
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;
// This is also the value biSize must hold. The fields fall on their natural alignment, so no
// packing is needed here.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // First element of a longer table: an 8 bpp image with all its colours needs 40 + 256 * 4 = 1064
  // bytes, not sizeof(BITMAPINFO). With BI_BITFIELDS three DWORD channel masks stand here instead.
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

typedef struct tagDIBSECTION {
  // Comes first, so a caller that asks GetObject for only a BITMAP reads the same leading fields.
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *LPDIBSECTION, *PDIBSECTION;

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define BI_JPEG 4
#define BI_PNG 5

#define DIB_RGB_COLORS 0
// The colour table then holds 16-bit indices into the DC's palette in place of RGBQUADs, so 256
// entries take 512 bytes and not 1024.
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

typedef struct _BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  // With AC_SRC_ALPHA the source colours must already be multiplied by their alpha: red at half
  // opacity is stored as red 128, alpha 128. SourceConstantAlpha then scales the result further.
  BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// Channels carry their 8-bit value in the high byte: full intensity 255 is written 0xFF00.
typedef USHORT COLOR16;
typedef struct _TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
} TRIVERTEX, *PTRIVERTEX;
typedef struct _GRADIENT_RECT {
  // An index into the TRIVERTEX array and not a coordinate; the two indices name opposite corners,
  // so {0, 1} spans the first two vertices.
  ULONG UpperLeft;
  ULONG LowerRight;
} GRADIENT_RECT, *PGRADIENT_RECT;
typedef struct _GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
} GRADIENT_TRIANGLE, *PGRADIENT_TRIANGLE;
// The mode also decides how the mesh pointer is read: GRADIENT_RECT for this and the vertical
// mode, GRADIENT_TRIANGLE for the third.
#define GRADIENT_FILL_RECT_H 0x00
#define GRADIENT_FILL_RECT_V 0x01
#define GRADIENT_FILL_TRIANGLE 0x02

// ---- regions -------------------------------------------------------------------------
typedef struct _RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;
typedef struct _RGNDATA {
  RGNDATAHEADER rdh;
  // The start of nCount RECTs. Sizes must be reckoned from the 32-byte header, because
  // sizeof(RGNDATA) includes this byte and padding: three rectangles take 32 + 3 * 16 = 80 bytes.
  char Buffer[1];
} RGNDATA, *PRGNDATA, *LPRGNDATA;
#define RDH_RECTANGLES 1

// Region calls return one of these four. Failure is zero, while an empty but valid region is
// NULLREGION, which is nonzero, so a plain truth test does not detect emptiness. As a macro on a
// common word it also replaces any ERROR identifier in units that include this header.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
// The one mode where the order of the sources matters: it keeps src1 without src2. RGN_COPY takes
// src1 alone.
#define RGN_DIFF 4
#define RGN_COPY 5
#define RGN_MIN RGN_AND
#define RGN_MAX RGN_COPY

// Fills where a ray crosses the outline an odd number of times, so the centre of a five-pointed
// star drawn in one stroke stays hollow; WINDING fills it.
#define ALTERNATE 1
#define WINDING 2

// ---- transforms ----------------------------------------------------------------------
typedef struct tagXFORM {
  // Points are row vectors: x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy.
  // With eM11 = eM22 = 2, eDx = 10 and the rest zero, (3, 4) becomes (16, 8).
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
// Left multiplication applies the new transform before the current one, right multiplication after
// it; the two differ as soon as scaling meets translation.
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3

// ---- mix modes (ROP2) ----------------------------------------------------------------
#define R2_BLACK 1
// Each mode minus one is a four-bit truth table indexed by pen * 2 + destination. R2_COPYPEN is
// 13, so 12 or binary 1100, true where the pen bit is set; R2_XORPEN is 7, so 6 or binary 0110.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define R2_LAST 16

// ---- raster operations (ROP3) --------------------------------------------------------
#define SRCCOPY 0x00CC0020u
// Bits 16 to 23 of a raster operation are a truth table indexed by pattern * 4 + source * 2 +
// destination. SRCCOPY has 0xCC, set wherever the source bit is set, and SRCAND has 0x88, set only
// where source and destination both are.
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
// Despite the prefix it needs a source: its table 0xFB is clear only where the pattern and
// destination bits are 0 and the source bit is 1. The tables of PATCOPY, PATINVERT, DSTINVERT,
// BLACKNESS and WHITENESS do not depend on the source.
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
// This and CAPTUREBLT are flags above the truth table, so they must be masked off before comparing
// with a named operation: SRCCOPY | CAPTUREBLT is 0x40CC0020.
#define NOMIRRORBITMAP 0x80000000u
#define CAPTUREBLT 0x40000000u
// Moves the background table into the top byte beside the foreground operation: MAKEROP4(SRCCOPY,
// PATCOPY) is 0xF0CC0020. The foreground value must not carry the flags above, which would land in
// the background's byte.
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000u) | (fore))

// ---- background modes, stretch modes, arcs -------------------------------------------
#define TRANSPARENT 1
#define OPAQUE 2
#define BKMODE_LAST 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

// With this type the colour passed to ExtFloodFill names the outline at which filling stops; with
// FLOODFILLSURFACE it names the colour that is filled over.
#define FLOODFILLBORDER 0
#define FLOODFILLSURFACE 1

// ---- mapping modes -------------------------------------------------------------------
#define MM_TEXT 1
// In this mode and the next four, units are physical and y grows upwards, so with the default
// origin what lies below the top edge has a negative y.
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
// This mode and MM_ANISOTROPIC take their scale from the window and viewport extents. Here both
// axes keep the same scale, so the window extent should be set before the viewport extent that is
// fitted to it.
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// ---- device capabilities -------------------------------------------------------------
#define DRIVERVERSION 0
#define TECHNOLOGY 2
// In millimetres, while HORZRES is in pixels.
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
// Colour depth is BITSPIXEL times PLANES, so neither should be taken alone.
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
// Pixels per logical inch, used to turn points into a font height: 12 points at 96 give -(12 * 96
// / 72) = -16 for lfHeight.
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
// The vertical index comes before the horizontal one here, the reverse of HORZRES and VERTRES.
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define RASTERCAPS 38

#define DT_PLOTTER 0
// Values returned for TECHNOLOGY. They are whole numbers to compare, whereas the RC_ values below
// are bits to test in the result for RASTERCAPS.
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// ---- window-drawing helpers (edges, focus, frame controls, states, icons) ------------
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER 0x0003
#define BDR_INNER 0x000c
#define BDR_RAISED 0x0005
#define BDR_SUNKEN 0x000a
// An edge is two nested rings, one outer and one inner bit. Both raised or both sunken give a
// plain bevel; mixing them gives the groove of EDGE_ETCHED and the ridge of EDGE_BUMP.
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)

#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
// Shrinks the caller's rectangle to the area inside the edge, which is why DrawEdge takes a
// writable LPRECT.
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFC_POPUPMENU 5
// The low values are reused by each control type: 1 is minimise for DFC_CAPTION, a check mark for
// DFC_MENU and the down arrow for DFC_SCROLL. From 0x0100 upwards they are flags to be added to
// any of them.
#define DFCS_CAPTIONCLOSE 0x0000
#define DFCS_CAPTIONMIN 0x0001
#define DFCS_CAPTIONMAX 0x0002
#define DFCS_CAPTIONRESTORE 0x0003
#define DFCS_CAPTIONHELP 0x0004
#define DFCS_MENUARROW 0x0000
#define DFCS_MENUCHECK 0x0001
#define DFCS_MENUBULLET 0x0002
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_SCROLLSIZEGRIP 0x0008
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIOIMAGE 0x0001
#define DFCS_BUTTONRADIOMASK 0x0002
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_TRANSPARENT 0x0800
#define DFCS_HOT 0x1000
#define DFCS_ADJUSTRECT 0x2000
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

#define DST_COMPLEX 0x0000
#define DST_TEXT 0x0001
#define DST_PREFIXTEXT 0x0002
#define DST_ICON 0x0003
#define DST_BITMAP 0x0004
// DST_ values fill the low four bits and DSS_ flags start above them, so one argument carries
// both: DST_ICON | DSS_DISABLED is 0x0023.
#define DSS_NORMAL 0x0000
#define DSS_UNION 0x0010
#define DSS_DISABLED 0x0020
#define DSS_MONO 0x0080
#define DSS_HIDEPREFIX 0x0200
#define DSS_PREFIXONLY 0x0400
#define DSS_RIGHT 0x8000
// Called for DST_COMPLEX to draw the picture itself; lData and wData are the values handed to
// DrawState, and cx and cy the size to fill.
typedef BOOL(CALLBACK* DRAWSTATEPROC)(HDC hdc, LPARAM lData, WPARAM wData, int cx, int cy);

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

typedef struct _ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  // For a black and white icon hbmColor is null and this bitmap is twice the icon's height, the
  // AND mask above the XOR mask. Bitmaps obtained from GetIconInfo belong to the caller, who must
  // delete them.
  HBITMAP hbmMask;
  HBITMAP hbmColor;
} ICONINFO, *PICONINFO;

// ---- LoadImage -----------------------------------------------------------------------
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_COLOR 0x00000002
// CopyImage may then return the very handle it was given, so compare the two before deleting both.
#define LR_COPYRETURNORG 0x00000004
#define LR_COPYDELETEORG 0x00000008
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_VGACOLOR 0x00000080
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000

// A window's paint session. The window core fills it in BeginPaint.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  // Nonzero means that the background has not been erased and the painting code must do it.
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

// ---- device contexts -----------------------------------------------------------------
KR_EXTERN_C HDC WINAPI CreateCompatibleDC(HDC hdc);
KR_EXTERN_C HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode);
KR_EXTERN_C HDC WINAPI CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode);
// The macro replaces the word wherever it appears, so a member function called CreateDC becomes
// CreateDCA in units that include this header. The other unsuffixed names below work the same way.
#define CreateDC CreateDCA
#define CreateIC CreateICA
KR_EXTERN_C BOOL WINAPI DeleteDC(HDC hdc);
KR_EXTERN_C int WINAPI SaveDC(HDC hdc);
// A positive value names a level returned by SaveDC, a negative one counts back from the latest,
// so -1 undoes the last save. Going back to level 1 from level 3 discards levels 2 and 3 as well.
KR_EXTERN_C BOOL WINAPI RestoreDC(HDC hdc, int saved);
KR_EXTERN_C int WINAPI GetDeviceCaps(HDC hdc, int index);
// Returns the object of the same kind that was selected before. Keep it and select it back before
// deleting the new one. For a region the result is a complexity code and not a handle.
KR_EXTERN_C HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ obj);
KR_EXTERN_C HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
KR_EXTERN_C BOOL WINAPI DeleteObject(HGDIOBJ obj);
KR_EXTERN_C HGDIOBJ WINAPI GetStockObject(int index);
// The object's kind decides which structure is written, and size is the room at out in bytes. A
// null out asks for the size needed, which matters for pens with dash entries.
KR_EXTERN_C int WINAPI GetObjectA(HGDIOBJ obj, int size, LPVOID out);
#define GetObject GetObjectA
KR_EXTERN_C DWORD WINAPI GetObjectType(HGDIOBJ obj);
KR_EXTERN_C BOOL WINAPI UnrealizeObject(HGDIOBJ obj);
KR_EXTERN_C BOOL WINAPI GdiFlush(void);

// ---- state ---------------------------------------------------------------------------
KR_EXTERN_C int WINAPI SetROP2(HDC hdc, int rop2);
KR_EXTERN_C int WINAPI GetROP2(HDC hdc);
KR_EXTERN_C int WINAPI SetBkMode(HDC hdc, int mode);
KR_EXTERN_C int WINAPI GetBkMode(HDC hdc);
KR_EXTERN_C COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
KR_EXTERN_C COLORREF WINAPI GetBkColor(HDC hdc);
KR_EXTERN_C COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
KR_EXTERN_C COLORREF WINAPI GetTextColor(HDC hdc);
KR_EXTERN_C COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
KR_EXTERN_C COLORREF WINAPI GetDCBrushColor(HDC hdc);
KR_EXTERN_C COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
KR_EXTERN_C COLORREF WINAPI GetDCPenColor(HDC hdc);
KR_EXTERN_C int WINAPI SetPolyFillMode(HDC hdc, int mode);
KR_EXTERN_C int WINAPI GetPolyFillMode(HDC hdc);
KR_EXTERN_C int WINAPI SetStretchBltMode(HDC hdc, int mode);
KR_EXTERN_C int WINAPI GetStretchBltMode(HDC hdc);
KR_EXTERN_C int WINAPI SetArcDirection(HDC hdc, int dir);
KR_EXTERN_C int WINAPI GetArcDirection(HDC hdc);
// Shifts where pattern and hatch tiles begin, so that areas painted separately line up. The
// previous origin goes to old, which may be null, as in the mapping calls below.
KR_EXTERN_C BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);
KR_EXTERN_C BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT org);
KR_EXTERN_C COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color);
KR_EXTERN_C UINT WINAPI SetTextAlign(HDC hdc, UINT align);
KR_EXTERN_C UINT WINAPI GetTextAlign(HDC hdc);
KR_EXTERN_C int WINAPI SetTextCharacterExtra(HDC hdc, int extra);
KR_EXTERN_C int WINAPI GetTextCharacterExtra(HDC hdc);

// ---- mapping -------------------------------------------------------------------------
KR_EXTERN_C int WINAPI SetMapMode(HDC hdc, int mode);
KR_EXTERN_C int WINAPI GetMapMode(HDC hdc);
// Window values are logical and viewport values are device units: device = (logical - window
// origin) * viewport extent / window extent + viewport origin. With extents 1000 and 200, window
// origin 100 and viewport origin 0, 500 maps to 400 * 200 / 1000 = 80.
KR_EXTERN_C BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
KR_EXTERN_C BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT org);
KR_EXTERN_C BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
KR_EXTERN_C BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT org);
KR_EXTERN_C BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
KR_EXTERN_C BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
// Extents take effect only in MM_ISOTROPIC and MM_ANISOTROPIC, so the mode has to be set first.
KR_EXTERN_C BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old);
KR_EXTERN_C BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE ext);
KR_EXTERN_C BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old);
KR_EXTERN_C BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE ext);
// Converts the points in place, so a caller that still needs the logical values must copy them
// first.
KR_EXTERN_C BOOL WINAPI LPtoDP(HDC hdc, LPPOINT pts, int count);
KR_EXTERN_C BOOL WINAPI DPtoLP(HDC hdc, LPPOINT pts, int count);
KR_EXTERN_C int WINAPI SetGraphicsMode(HDC hdc, int mode);
KR_EXTERN_C int WINAPI GetGraphicsMode(HDC hdc);
// Needs GM_ADVANCED set on the DC beforehand; in GM_COMPATIBLE the call fails.
KR_EXTERN_C BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* xf);
KR_EXTERN_C BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM xf);
KR_EXTERN_C BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* xf, DWORD mode);

// ---- clipping ------------------------------------------------------------------------
KR_EXTERN_C int WINAPI SelectClipRgn(HDC hdc, HRGN rgn);
// A null region is accepted only with RGN_COPY, where it removes the clipping.
KR_EXTERN_C int WINAPI ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
// Takes logical coordinates, whereas the region given to SelectClipRgn is in device coordinates,
// so under a scaled mapping the same numbers clip different areas.
KR_EXTERN_C int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
KR_EXTERN_C int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
KR_EXTERN_C int WINAPI OffsetClipRgn(HDC hdc, int dx, int dy);
KR_EXTERN_C int WINAPI GetClipBox(HDC hdc, LPRECT rect);
// Returns 1 when a region was copied, 0 when the DC has no clip region and -1 on error; these are
// not the NULLREGION codes. The region must exist already.
KR_EXTERN_C int WINAPI GetClipRgn(HDC hdc, HRGN rgn);
KR_EXTERN_C BOOL WINAPI PtVisible(HDC hdc, int x, int y);
KR_EXTERN_C BOOL WINAPI RectVisible(HDC hdc, const RECT* rect);

// ---- objects -------------------------------------------------------------------------
KR_EXTERN_C HPEN WINAPI CreatePen(int style, int width, COLORREF color);
KR_EXTERN_C HPEN WINAPI CreatePenIndirect(const LOGPEN* lp);
// styles holds styleCount lengths for PS_USERSTYLE; for other styles pass 0 and null. A cosmetic
// pen must have width 1.
KR_EXTERN_C HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount,
                                     const DWORD* styles);
KR_EXTERN_C HBRUSH WINAPI CreateSolidBrush(COLORREF color);
KR_EXTERN_C HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color);
KR_EXTERN_C HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
KR_EXTERN_C HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb);
KR_EXTERN_C HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
KR_EXTERN_C HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lf);
// The same fields in the same order as LOGFONTA, passed one by one.
KR_EXTERN_C HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                                     DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                                     DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                                     DWORD pitchAndFamily, LPCSTR face);
#define CreateFontIndirect CreateFontIndirectA
#define CreateFont CreateFontA
KR_EXTERN_C HPALETTE WINAPI CreatePalette(const LOGPALETTE* pal);
// Palettes have their own call because SelectObject does not accept them.
KR_EXTERN_C HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE pal, BOOL forceBackground);
KR_EXTERN_C UINT WINAPI RealizePalette(HDC hdc);
KR_EXTERN_C UINT WINAPI GetPaletteEntries(HPALETTE pal, UINT start, UINT count, LPPALETTEENTRY out);
KR_EXTERN_C UINT WINAPI SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in);
KR_EXTERN_C UINT WINAPI GetNearestPaletteIndex(HPALETTE pal, COLORREF color);

// ---- bitmaps -------------------------------------------------------------------------
KR_EXTERN_C HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                        const void* bits);
KR_EXTERN_C HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bm);
KR_EXTERN_C HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);
KR_EXTERN_C HBITMAP WINAPI CreateDiscardableBitmap(HDC hdc, int width, int height);
// bits receives a pointer to pixels that live as long as the bitmap, so it must not be used after
// DeleteObject. Call GdiFlush before touching them directly after drawing.
KR_EXTERN_C HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits,
                                            HANDLE section, DWORD offset);
KR_EXTERN_C HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init,
                                          const void* bits, const BITMAPINFO* bmi, UINT usage);
// With null bits it only fills in the header, so callers usually ask once for the format and again
// for the rows. The bitmap should not be selected into a DC at the time.
KR_EXTERN_C int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                                 LPBITMAPINFO bmi, UINT usage);
KR_EXTERN_C int WINAPI SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                                 const BITMAPINFO* bmi, UINT usage);
KR_EXTERN_C int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc,
                                         int ySrc, UINT startScan, UINT lines, const void* bits,
                                         const BITMAPINFO* bmi, UINT usage);
KR_EXTERN_C int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc,
                                     int ySrc, int wSrc, int hSrc, const void* bits,
                                     const BITMAPINFO* bmi, UINT usage, DWORD rop);
KR_EXTERN_C LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
KR_EXTERN_C LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
KR_EXTERN_C BOOL WINAPI GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
KR_EXTERN_C BOOL WINAPI SetBitmapDimensionEx(HBITMAP bitmap, int w, int h, LPSIZE old);
KR_EXTERN_C HANDLE WINAPI CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);

// ---- icons ---------------------------------------------------------------------------
KR_EXTERN_C HICON WINAPI CreateIconIndirect(const ICONINFO* info);
KR_EXTERN_C BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info);
KR_EXTERN_C BOOL WINAPI DestroyIcon(HICON icon);
KR_EXTERN_C HICON WINAPI CopyIcon(HICON icon);
KR_EXTERN_C BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon);
KR_EXTERN_C BOOL WINAPI DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step,
                                   HBRUSH flickerFree, UINT flags);

// ---- regions -------------------------------------------------------------------------
KR_EXTERN_C HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
KR_EXTERN_C HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
KR_EXTERN_C HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom);
KR_EXTERN_C HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect);
KR_EXTERN_C HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
KR_EXTERN_C HRGN WINAPI CreatePolygonRgn(const POINT* pts, int count, int fillMode);
// counts has one entry per polygon and pts holds all their points in sequence: counts of 3 and 4
// read seven points.
KR_EXTERN_C HRGN WINAPI CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int fillMode);
KR_EXTERN_C HRGN WINAPI ExtCreateRegion(const XFORM* xf, DWORD size, const RGNDATA* data);
// dest must be an existing region, whose old content is replaced; it may also be one of the
// sources.
KR_EXTERN_C int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
KR_EXTERN_C BOOL WINAPI SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
KR_EXTERN_C int WINAPI OffsetRgn(HRGN rgn, int dx, int dy);
KR_EXTERN_C int WINAPI GetRgnBox(HRGN rgn, LPRECT rect);
// Call with null data to learn the number of bytes, then again with a block of that size.
KR_EXTERN_C DWORD WINAPI GetRegionData(HRGN rgn, DWORD size, LPRGNDATA data);
KR_EXTERN_C BOOL WINAPI PtInRegion(HRGN rgn, int x, int y);
KR_EXTERN_C BOOL WINAPI RectInRegion(HRGN rgn, const RECT* rect);
KR_EXTERN_C BOOL WINAPI EqualRgn(HRGN a, HRGN b);
KR_EXTERN_C BOOL WINAPI FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
KR_EXTERN_C BOOL WINAPI FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h);
KR_EXTERN_C BOOL WINAPI InvertRgn(HDC hdc, HRGN rgn);
KR_EXTERN_C BOOL WINAPI PaintRgn(HDC hdc, HRGN rgn);

// ---- lines and shapes ----------------------------------------------------------------
KR_EXTERN_C BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old);
KR_EXTERN_C BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT pt);
// Starts at the current position, leaves out the end pixel and moves the position there, so
// chained calls do not draw a joint twice. Polyline neither uses nor moves that position.
KR_EXTERN_C BOOL WINAPI LineTo(HDC hdc, int x, int y);
KR_EXTERN_C BOOL WINAPI Polyline(HDC hdc, const POINT* pts, int count);
KR_EXTERN_C BOOL WINAPI PolylineTo(HDC hdc, const POINT* pts, DWORD count);
KR_EXTERN_C BOOL WINAPI PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD polys);
KR_EXTERN_C BOOL WINAPI Polygon(HDC hdc, const POINT* pts, int count);
KR_EXTERN_C BOOL WINAPI PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys);
// Takes one start point and three for each curve, seven for two curves; PolyBezierTo starts at the
// current position and takes six.
KR_EXTERN_C BOOL WINAPI PolyBezier(HDC hdc, const POINT* pts, DWORD count);
KR_EXTERN_C BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* pts, DWORD count);
// The right and bottom edges are excluded: (0, 0, 10, 10) covers pixels 0 to 9 each way.
KR_EXTERN_C BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
KR_EXTERN_C BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int w, int h);
KR_EXTERN_C BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The start and end points need not lie on the curve; each marks a ray from the centre, and the
// arc runs between the rays in the direction set by SetArcDirection.
KR_EXTERN_C BOOL WINAPI Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart,
                            int xEnd, int yEnd);
KR_EXTERN_C BOOL WINAPI ArcTo(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart,
                              int xEnd, int yEnd);
KR_EXTERN_C BOOL WINAPI Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart,
                              int xEnd, int yEnd);
KR_EXTERN_C BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart,
                            int xEnd, int yEnd);
KR_EXTERN_C COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
KR_EXTERN_C BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
KR_EXTERN_C COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
KR_EXTERN_C BOOL WINAPI FloodFill(HDC hdc, int x, int y, COLORREF color);
KR_EXTERN_C BOOL WINAPI ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);

// ---- fills and blits -----------------------------------------------------------------
KR_EXTERN_C BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// src may be null when the operation's truth table does not use the source, as with PATCOPY or
// BLACKNESS.
KR_EXTERN_C BOOL WINAPI BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop);
// Width or height of opposite sign in source and destination mirrors the picture on that axis.
KR_EXTERN_C BOOL WINAPI StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc,
                                   int wSrc, int hSrc, DWORD rop);
KR_EXTERN_C BOOL WINAPI MaskBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc,
                                HBITMAP mask, int xMask, int yMask, DWORD rop4);
KR_EXTERN_C BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc,
                                       int wSrc, int hSrc, UINT transparent);
KR_EXTERN_C BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc,
                                   int wSrc, int hSrc, BLENDFUNCTION blend);
KR_EXTERN_C BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX vertices, ULONG nVertices, PVOID mesh,
                                     ULONG nMesh, ULONG mode);
KR_EXTERN_C BOOL WINAPI ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip,
                                 HRGN update, LPRECT updateRect);

// Window-drawing helpers: they draw on any DC.
KR_EXTERN_C int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
KR_EXTERN_C int WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
KR_EXTERN_C BOOL WINAPI InvertRect(HDC hdc, const RECT* rect);
// Drawn by XOR, so a second call with the same rectangle removes it; calls must therefore come in
// pairs.
KR_EXTERN_C BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect);
KR_EXTERN_C BOOL WINAPI DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
KR_EXTERN_C BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state);
KR_EXTERN_C BOOL WINAPI DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata,
                                   int x, int y, int cx, int cy, UINT flags);
#define DrawState DrawStateA

// ---- rectangle helpers ---------------------------------------------------------------
KR_EXTERN_C BOOL WINAPI SetRect(LPRECT rc, int left, int top, int right, int bottom);
KR_EXTERN_C BOOL WINAPI SetRectEmpty(LPRECT rc);
KR_EXTERN_C BOOL WINAPI CopyRect(LPRECT dst, const RECT* src);
KR_EXTERN_C BOOL WINAPI OffsetRect(LPRECT rc, int dx, int dy);
KR_EXTERN_C BOOL WINAPI InflateRect(LPRECT rc, int dx, int dy);
// Without overlap dst is emptied and the result is FALSE. {0, 0, 10, 10} and {5, 5, 20, 20} give
// {5, 5, 10, 10}.
KR_EXTERN_C BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
KR_EXTERN_C BOOL WINAPI UnionRect(LPRECT dst, const RECT* a, const RECT* b);
// Cuts b away only where a rectangle is left: {0, 0, 10, 10} less {5, 0, 20, 10} gives {0, 0, 5,
// 10}, while removing just a corner leaves a unchanged.
KR_EXTERN_C BOOL WINAPI SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
// Left and top edges count as inside, right and bottom as outside, so adjacent rectangles never
// both claim a point.
KR_EXTERN_C BOOL WINAPI PtInRect(const RECT* rc, POINT pt);
KR_EXTERN_C BOOL WINAPI IsRectEmpty(const RECT* rc);
KR_EXTERN_C BOOL WINAPI EqualRect(const RECT* a, const RECT* b);

// ---- system colours used by the drawing helpers ---------------------------------------
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
KR_EXTERN_C DWORD WINAPI GetSysColor(int index);
// These brushes belong to the system and must not be deleted by the caller.
KR_EXTERN_C HBRUSH WINAPI GetSysColorBrush(int index);

#include "win/wingdi_text.h"
#include "win/imagelist.h"
