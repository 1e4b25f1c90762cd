// The OLE picture subset: a stream over a global memory block, and still pictures loaded
// from one (BMP, JPEG, PNG and GIF, the first frame of a GIF; icons and metafiles are not
// read) that draw themselves into a DC from a HIMETRIC source rectangle.
#pragma once

#include "win/ole_ui.h"

typedef LONG OLE_XPOS_HIMETRIC;
typedef LONG OLE_YPOS_HIMETRIC;
typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;

#define CTL_E_INVALIDPICTURE ((HRESULT)0x800A01E1L)

extern "C" const IID IID_IPicture;
extern "C" const IID IID_IStream;

struct IPicture : IUnknown {
  // The size in HIMETRIC (hundredths of a millimetre) at the screen's pixels per inch.
  virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
  virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
  // Draws the source rectangle (HIMETRIC, y counted up from the picture's bottom edge, so
  // ySrc = height with cySrc = -height is the picture upright) into (x, y, cx, cy).
  // Transparent pixels of a GIF and the clear parts of a PNG leave the DC as it was.
  virtual HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                         OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT pRcWBounds) = 0;
};
typedef IPicture* LPPICTURE;

// A stream over the movable block's bytes (GlobalSize of them), freed with the stream's
// last Release when fDeleteOnRelease is set.
KR_EXTERN_C HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm);
// Reads lSize bytes (0: the rest of the stream) and decodes them; riid must be IID_IPicture.
// CTL_E_INVALIDPICTURE for data of any other kind or damaged.
KR_EXTERN_C HRESULT WINAPI OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL fRunmode, REFIID riid, LPVOID* lplpvObj);
