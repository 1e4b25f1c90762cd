// MFC drawing classes: GDI object wrappers and device contexts.
#pragma once

#include "afx/cobject.h"
#include "afx/cstring.h"
#include "afx/types_ui.h"
#include "kr/gdi_raster.h"
#include "kr/image_file.h"
#include "win/wingdi.h"

// Holds one GDI handle and deletes it on destruction unless the handle was detached first. The
// derived classes add typed creation calls that all end in Attach, and typed FromHandle calls that
// return shared wrappers which do not own their handle.
class CGdiObject : public CObject {
 public:
  HGDIOBJ m_hObject = nullptr;
  CGdiObject() = default;
  ~CGdiObject() override { DeleteObject(); }
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const;  // NULL for a null object
  // The creation methods pass the raw GDI result straight in, so a failed creation arrives as
  // null, gives FALSE and leaves the wrapper as it was. A handle already held is overwritten
  // without being deleted, so call DeleteObject or Detach before reusing a wrapper.
  BOOL Attach(HGDIOBJ h) {
    if (!h) return FALSE;
    m_hObject = h;
    return TRUE;
  }
  HGDIOBJ Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
  }
  BOOL DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach runs first, so the wrapper is empty whatever the GDI call returns, and a second
    // DeleteObject, or the destructor, finds null and does nothing.
    BOOL ok = ::DeleteObject(Detach());
    return ok;
  }
  int GetObject(int size, LPVOID out) const { return ::GetObjectA(m_hObject, size, out); }
  UINT GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }
  // The stock handle is held like a created one, so the destructor passes it to ::DeleteObject
  // too, which Win32 documents as harmless for stock objects.
  BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
  BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
  // A wrapper that does not own the handle, kept by the thread while its handle lives.
  static CGdiObject* FromHandle(HGDIOBJ h);
  // Frees this thread's wrappers of handles that were deleted (the idle loop calls it).
  static void DeleteTempMap();
  // How many wrappers of objects and device contexts this thread keeps.
  static size_t TempMapCount();

 protected:
  // The wrapper of the given kind for h, made by make on first use and kept, not owning
  // its handle, until the handle is deleted and the thread goes idle. One store serves every kind, so no header
  // instantiates a map of its own.
  static CGdiObject* TempObject(HGDIOBJ h, int kind, CGdiObject* (*make)());
  // The lambda captures nothing, so it converts to the plain function pointer that TempObject
  // takes. The downcast is valid because the wrapper was made as a T and is looked up by T's own
  // kind number.
  template <class T>
  static T* TempWrapper(HGDIOBJ h) {
    return static_cast<T*>(TempObject(h, T::kTempKind, [] { return static_cast<CGdiObject*>(new T); }));
  }
  // Each wrapper class hides this with a number of its own. A new class needs an unused one: with
  // a shared or inherited number, TempWrapper could cast a wrapper of one class to another.
  static constexpr int kTempKind = 0;
  // Set on wrappers that do not own their handle; the destructors made by KR_GDI_TEMP_DTOR read
  // it.
  bool m_temporary = false;
  template <class>
  friend struct CGdiTempAccess;
};

inline CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return TempWrapper<CGdiObject>(h); }

// A derived destructor body runs before ~CGdiObject, so clearing the handle here makes the base's
// DeleteObject stop at its null test and the real object survives its temporary wrapper. An owning
// wrapper keeps its handle and the base deletes it.
#define KR_GDI_TEMP_DTOR(cls) \
  ~cls() override {            \
    if (m_temporary) m_hObject = nullptr; \
  }

class CPen : public CGdiObject {
 public:
  static constexpr int kTempKind = 1;
  CPen() = default;
  // A constructor cannot report a failed creation; the sign of it is a null m_hObject. The same
  // holds for the other creating constructors below.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  // Cosmetic or geometric pen through ExtCreatePen. count and styles give the dash and gap lengths
  // of a PS_USERSTYLE pen and stay 0 and null for the other styles.
  CPen(int style, int width, const LOGBRUSH* lb, int count = 0, const DWORD* styles = nullptr) {
    Attach(::ExtCreatePen((DWORD)style, (DWORD)width, lb, (DWORD)count, styles));
  }
  KR_GDI_TEMP_DTOR(CPen)
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  BOOL CreatePen(int style, int width, const LOGBRUSH* lb, int count = 0, const DWORD* styles = nullptr) {
    return Attach(::ExtCreatePen((DWORD)style, (DWORD)width, lb, (DWORD)count, styles));
  }
  BOOL CreatePenIndirect(LPLOGPEN lp) { return Attach(::CreatePenIndirect(lp)); }
  int GetLogPen(LOGPEN* lp) { return GetObject(sizeof(LOGPEN), lp); }
  operator HPEN() const { return (HPEN)m_hObject; }
  static CPen* FromHandle(HPEN h) { return TempWrapper<CPen>(h); }
};

class CBitmap;

class CBrush : public CGdiObject {
 public:
  static constexpr int kTempKind = 2;
  CBrush() = default;
  explicit CBrush(COLORREF c) { CreateSolidBrush(c); }
  CBrush(int hatch, COLORREF c) { CreateHatchBrush(hatch, c); }
  // Only declared here, because the body reads a member of CBitmap, which is still an incomplete
  // type at this point. The definition follows that class.
  inline explicit CBrush(CBitmap* bm);
  KR_GDI_TEMP_DTOR(CBrush)
  BOOL CreateSolidBrush(COLORREF c) { return Attach(::CreateSolidBrush(c)); }
  BOOL CreateHatchBrush(int hatch, COLORREF c) { return Attach(::CreateHatchBrush(hatch, c)); }
  BOOL CreateBrushIndirect(const LOGBRUSH* lb) { return Attach(::CreateBrushIndirect(lb)); }
  inline BOOL CreatePatternBrush(CBitmap* bm);
  BOOL CreateDIBPatternBrush(const void* packed, UINT usage) { return Attach(::CreateDIBPatternBrushPt(packed, usage)); }
  // Makes a new solid brush of the colour's present value, so this wrapper can own and delete it.
  // The brush does not follow a later change of the system colour.
  BOOL CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }
  int GetLogBrush(LOGBRUSH* lb) { return GetObject(sizeof(LOGBRUSH), lb); }
  operator HBRUSH() const { return (HBRUSH)m_hObject; }
  static CBrush* FromHandle(HBRUSH h) { return TempWrapper<CBrush>(h); }
};

class CFont : public CGdiObject {
 public:
  static constexpr int kTempKind = 3;
  KR_GDI_TEMP_DTOR(CFont)
  BOOL CreateFontIndirect(const LOGFONTA* lf) { return Attach(::CreateFontIndirectA(lf)); }
  BOOL CreateFont(int h, int w, int esc, int orient, int weight, BYTE italic, BYTE underline, BYTE strike, BYTE charset,
                  BYTE outPrec, BYTE clipPrec, BYTE quality, BYTE pitch, LPCSTR face) {
    return Attach(::CreateFontA(h, w, esc, orient, weight, italic, underline, strike, charset, outPrec, clipPrec, quality,
                                pitch, face));
  }
  // Point size in tenths of a point, converted at the screen's 96 dpi.
  BOOL CreatePointFont(int tenths, LPCSTR face, void* = nullptr) {
    LOGFONTA lf{};
    // 720 is 72 points per inch times ten, and adding 360 rounds to the nearest pixel: 80 tenths
    // gives (7680 + 360) / 720 = 11, where plain division would give 10. The minus sign asks GDI
    // for a character height instead of a cell height.
    lf.lfHeight = -((tenths * 96 + 360) / 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face) {
      // Stops one short of the array, so the zero from the initialiser still ends a name that is
      // too long. A null face leaves the name empty.
      for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
    }
    return CreateFontIndirect(&lf);
  }
  BOOL CreatePointFontIndirect(const LOGFONTA* lf, void* = nullptr) {
    LOGFONTA l = *lf;
    // Here lfHeight comes in as tenths of a point, and its sign is dropped before the same
    // rounding as in CreatePointFont: 120 and -120 both give -16. Working on a copy leaves the
    // caller's structure unchanged.
    l.lfHeight = -((std::abs((int)lf->lfHeight) * 96 + 360) / 720);
    return CreateFontIndirect(&l);
  }
  int GetLogFont(LOGFONTA* lf) { return GetObject(sizeof(LOGFONTA), lf); }
  operator HFONT() const { return (HFONT)m_hObject; }
  static CFont* FromHandle(HFONT h) { return TempWrapper<CFont>(h); }
};

class CDC;

class CBitmap : public CGdiObject {
 public:
  static constexpr int kTempKind = 4;
  KR_GDI_TEMP_DTOR(CBitmap)
  BOOL CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
    return Attach(::CreateBitmap(w, h, planes, bpp, bits));
  }
  BOOL CreateBitmapIndirect(LPBITMAP bm) { return Attach(::CreateBitmapIndirect(bm)); }
  // The two creation calls that take a CDC are defined after that class, since they need its
  // handle.
  inline BOOL CreateCompatibleBitmap(CDC* dc, int w, int h);
  inline BOOL CreateDiscardableBitmap(CDC* dc, int w, int h);
  BOOL LoadBitmapFromFile(LPCSTR path) {
    return Attach((HGDIOBJ)kr::gdi::LoadImageFile(path, IMAGE_BITMAP));
  }
  int GetBitmap(BITMAP* bm) { return GetObject(sizeof(BITMAP), bm); }
  DWORD GetBitmapBits(DWORD size, LPVOID bits) const { return (DWORD)::GetBitmapBits((HBITMAP)m_hObject, (LONG)size, bits); }
  DWORD SetBitmapBits(DWORD size, const void* bits) { return (DWORD)::SetBitmapBits((HBITMAP)m_hObject, size, bits); }
  // Gives the size stored by SetBitmapDimension, not the width and height in pixels, which come
  // from GetBitmap. The result is 0 by 0 if the call fails, because the local starts at zero.
  CSize GetBitmapDimension() const {
    SIZE s{0, 0};
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &s);
    return s;
  }
  // Returns the dimension that was stored before this call.
  CSize SetBitmapDimension(int w, int h) {
    SIZE s{0, 0};
    ::SetBitmapDimensionEx((HBITMAP)m_hObject, w, h, &s);
    return s;
  }
  operator HBITMAP() const { return (HBITMAP)m_hObject; }
  static CBitmap* FromHandle(HBITMAP h) { return TempWrapper<CBitmap>(h); }
};

inline CBrush::CBrush(CBitmap* bm) { CreatePatternBrush(bm); }
// A null bitmap gives FALSE without calling GDI. A bitmap wrapper with no handle passes null on,
// and Attach turns a null result into FALSE.
inline BOOL CBrush::CreatePatternBrush(CBitmap* bm) { return bm && Attach(::CreatePatternBrush((HBITMAP)bm->m_hObject)); }

class CPalette : public CGdiObject {
 public:
  static constexpr int kTempKind = 5;
  KR_GDI_TEMP_DTOR(CPalette)
  BOOL CreatePalette(LPLOGPALETTE lp) { return Attach(::CreatePalette(lp)); }
  UINT GetPaletteEntries(UINT start, UINT n, LPPALETTEENTRY e) const { return ::GetPaletteEntries((HPALETTE)m_hObject, start, n, e); }
  UINT SetPaletteEntries(UINT start, UINT n, LPPALETTEENTRY e) { return ::SetPaletteEntries((HPALETTE)m_hObject, start, n, e); }
  UINT GetNearestPaletteIndex(COLORREF c) const { return ::GetNearestPaletteIndex((HPALETTE)m_hObject, c); }
  // Asking for zero entries with no buffer makes GDI return the number of entries in the palette.
  int GetEntryCount() { return (int)::GetPaletteEntries((HPALETTE)m_hObject, 0, 0, nullptr); }
  operator HPALETTE() const { return (HPALETTE)m_hObject; }
  static CPalette* FromHandle(HPALETTE h) { return TempWrapper<CPalette>(h); }
};

class CRgn : public CGdiObject {
 public:
  static constexpr int kTempKind = 6;
  KR_GDI_TEMP_DTOR(CRgn)
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreateEllipticRgnIndirect(LPCRECT r) { return Attach(::CreateEllipticRgnIndirect(r)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) { return Attach(::CreateRoundRectRgn(l, t, r, b, w, h)); }
  BOOL CreatePolygonRgn(const POINT* pts, int n, int mode) { return Attach(::CreatePolygonRgn(pts, n, mode)); }
  BOOL CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int n, int mode) {
    return Attach(::CreatePolyPolygonRgn(pts, counts, n, mode));
  }
  BOOL CreateFromData(const XFORM* xf, int size, const RGNDATA* data) { return Attach(::ExtCreateRegion(xf, (DWORD)size, data)); }
  // Writes into the region this object already holds, so create one first, even an empty one such
  // as CreateRectRgn(0, 0, 0, 0). a must not be null; b may be null for RGN_COPY, which ignores
  // it. The result is a region type such as NULLREGION or COMPLEXREGION, with ERROR for failure,
  // not a BOOL.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn((HRGN)m_hObject, (HRGN)a->m_hObject, b ? (HRGN)b->m_hObject : nullptr, mode);
  }
  // As with CombineRgn, the destination region must exist before the copy.
  int CopyRgn(const CRgn* src) { return ::CombineRgn((HRGN)m_hObject, (HRGN)src->m_hObject, nullptr, RGN_COPY); }
  BOOL EqualRgn(const CRgn* o) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)o->m_hObject); }
  int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
  int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
  int GetRgnBox(LPRECT r) const { return ::GetRgnBox((HRGN)m_hObject, r); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  BOOL RectInRegion(LPCRECT r) const { return ::RectInRegion((HRGN)m_hObject, r); }
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn((HRGN)m_hObject, l, t, r, b); }
  void SetRectRgn(LPCRECT r) { SetRectRgn(r->left, r->top, r->right, r->bottom); }
  // The data has variable length: call with a null buffer first to get the size in bytes, then
  // again with a buffer that large.
  int GetRegionData(LPRGNDATA d, int size) const { return (int)::GetRegionData((HRGN)m_hObject, (DWORD)size, d); }
  operator HRGN() const { return (HRGN)m_hObject; }
  static CRgn* FromHandle(HRGN h) { return TempWrapper<CRgn>(h); }
};

// Wraps one device context and forwards to the Win32 call of the same name. The overloads taking a
// point, rectangle or string mostly unpack their arguments and call the basic form, so an override
// of a virtual basic form also serves them.
class CDC : public CObject {
 public:
  HDC m_hDC = nullptr;
  // Attach and Detach keep this equal to m_hDC. The inline queries in this class read m_hDC.
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  CDC() = default;
  ~CDC() override {
    // Window contexts must be released, not deleted, so the window DC classes detach their handle
    // in their own destructors, which run before this one and leave it null.
    if (m_hDC && !m_temporary) ::DeleteDC(m_hDC);
  }
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const;  // NULL for a null object
  // Like CGdiObject::Attach, this refuses null and replaces a held handle without deleting it.
  BOOL Attach(HDC h) {
    if (!h) return FALSE;
    m_hDC = m_hAttribDC = h;
    return TRUE;
  }
  HDC Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
  }
  // A wrapper that does not own the handle, kept by the thread while its handle lives.
  static CDC* FromHandle(HDC h);
  // Frees this thread's wrappers of device contexts that were deleted (the idle loop calls it).
  static void DeleteTempMap();
  // With a null dc the memory context matches the screen. A new memory context starts with a one
  // by one monochrome bitmap, so select a real bitmap before drawing.
  BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
  BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
    return Attach(::CreateDCA(driver, device, output, init));
  }
  BOOL CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
    return Attach(::CreateICA(driver, device, output, init));
  }
  BOOL DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detaching before the delete keeps the destructor from deleting the same context again.
    return ::DeleteDC(Detach());
  }
  BOOL IsPrinting() const { return m_bPrinting; }
  int SaveDC() { return ::SaveDC(m_hDC); }
  // A positive n is a value returned by SaveDC; a negative one counts back from the latest save,
  // so -1 undoes that one. States saved after the restored one are dropped as well.
  BOOL RestoreDC(int n) { return ::RestoreDC(m_hDC, n); }
  int GetDeviceCaps(int i) const { return ::GetDeviceCaps(m_hDC, i); }

  // objects (a null object selects nothing and gives null, so restoring an "old" object
  // that was null is harmless, as callers expect)
  CPen* SelectObject(CPen* p) { return CPen::FromHandle((HPEN)::SelectObject(m_hDC, p ? p->m_hObject : nullptr)); }
  // The returned pointer is the thread's wrapper for the brush that was selected before, and it
  // does not own it. Pass it back to SelectObject to restore that brush before the new one is
  // destroyed; do not delete the pointer.
  CBrush* SelectObject(CBrush* b) { return CBrush::FromHandle((HBRUSH)::SelectObject(m_hDC, b ? b->m_hObject : nullptr)); }
  // Virtual, unlike the overloads for the other object kinds. A derived class that overrides it
  // hides those overloads by name unless it brings them back with a using declaration.
  virtual CFont* SelectObject(CFont* f) { return CFont::FromHandle((HFONT)::SelectObject(m_hDC, f ? f->m_hObject : nullptr)); }
  CBitmap* SelectObject(CBitmap* b) { return CBitmap::FromHandle((HBITMAP)::SelectObject(m_hDC, b ? b->m_hObject : nullptr)); }
  // For a region GDI returns a region type, not the previous object, so there is nothing to
  // restore from. The step through uintptr_t is needed because a 64-bit pointer cannot be cast
  // straight to int.
  int SelectObject(CRgn* r) { return (int)(uintptr_t)::SelectObject(m_hDC, r ? r->m_hObject : nullptr); }
  CGdiObject* SelectObject(CGdiObject* o) { return CGdiObject::FromHandle(::SelectObject(m_hDC, o ? o->m_hObject : nullptr)); }
  HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
  // The previous object comes back as a plain CGdiObject wrapper, whatever its GDI type. Use it to
  // restore the selection, but do not cast it to CPen or CFont, as it was not created as one.
  virtual CGdiObject* SelectStockObject(int i) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(i))); }
  // p must not be null here, unlike in the SelectObject overloads. A TRUE bg keeps the palette in
  // the background when it is realized.
  CPalette* SelectPalette(CPalette* p, BOOL bg) { return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)p->m_hObject, bg)); }
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }
  // The current-object getters leave the selection alone and return wrappers that do not own the
  // handle.
  CPen* GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
  CBrush* GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
  CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
  CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

  // state
  int SetROP2(int r) { return ::SetROP2(m_hDC, r); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  int SetBkMode(int m) { return ::SetBkMode(m_hDC, m); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  virtual COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  virtual COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  UINT SetTextAlign(UINT a) { return ::SetTextAlign(m_hDC, a); }
  UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
  int SetTextCharacterExtra(int e) { return ::SetTextCharacterExtra(m_hDC, e); }
  int GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hDC); }
  int SetPolyFillMode(int m) { return ::SetPolyFillMode(m_hDC, m); }
  int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
  int SetStretchBltMode(int m) { return ::SetStretchBltMode(m_hDC, m); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  int SetArcDirection(int d) { return ::SetArcDirection(m_hDC, d); }
  CPoint SetBrushOrg(int x, int y) {
    // The local receives the previous origin and starts at zero, so a failed call returns (0, 0).
    // The other origin, extent and position calls below use the same pattern.
    POINT p{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  COLORREF GetNearestColor(COLORREF c) const { return ::GetNearestColor(m_hDC, c); }

  // mapping
  virtual int SetMapMode(int m) { return ::SetMapMode(m_hDC, m); }
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
  virtual CPoint SetWindowOrg(int x, int y) {
    POINT p{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return p;
  }
  // Forwards to the virtual form, so a derived context that adjusts the origin overrides just that
  // one.
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const {
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
  }
  virtual CPoint SetViewportOrg(int x, int y) {
    POINT p{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const {
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
  }
  // Moves the origin by the given amounts and returns the origin from before the move, not the new
  // one.
  CPoint OffsetWindowOrg(int x, int y) {
    POINT p{0, 0};
    ::OffsetWindowOrgEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint OffsetViewportOrg(int x, int y) {
    POINT p{0, 0};
    ::OffsetViewportOrgEx(m_hDC, x, y, &p);
    return p;
  }
  // Extents take effect only in the MM_ISOTROPIC and MM_ANISOTROPIC modes, so set the map mode
  // first. In MM_ISOTROPIC set the window extent before the viewport extent, because GDI adjusts
  // the viewport to keep both axes to the same scale.
  virtual CSize SetWindowExt(int x, int y) {
    SIZE s{0, 0};
    ::SetWindowExtEx(m_hDC, x, y, &s);
    return s;
  }
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize GetWindowExt() const {
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hDC, &s);
    return s;
  }
  virtual CSize SetViewportExt(int x, int y) {
    SIZE s{0, 0};
    ::SetViewportExtEx(m_hDC, x, y, &s);
    return s;
  }
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CSize GetViewportExt() const {
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hDC, &s);
    return s;
  }
  void LPtoDP(LPPOINT p, int n = 1) const { ::LPtoDP(m_hDC, p, n); }
  // A RECT is laid out as two points, left-top and right-bottom, so both corners convert in one
  // call. With a flipped axis the result can have top greater than bottom.
  void LPtoDP(LPRECT r) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(r), 2); }
  void LPtoDP(LPSIZE s) const {
    // A size has no position, so the origin and the far corner are both converted and subtracted,
    // which cancels the origin offsets. With scale 2 and viewport origin (10, 20), a size of 30 by
    // 40 gives points (10, 20) and (70, 100), hence 60 by 80. The absolute value handles flipped
    // axes.
    POINT p[2] = {{0, 0}, {s->cx, s->cy}};
    ::LPtoDP(m_hDC, p, 2);
    s->cx = std::abs(p[1].x - p[0].x), s->cy = std::abs(p[1].y - p[0].y);
  }
  void DPtoLP(LPPOINT p, int n = 1) const { ::DPtoLP(m_hDC, p, n); }
  void DPtoLP(LPRECT r) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(r), 2); }
  void DPtoLP(LPSIZE s) const {
    // The inverse by the same subtraction: under that mapping 60 by 80 gives (-5, -10) and (25,
    // 30), hence 30 by 40.
    POINT p[2] = {{0, 0}, {s->cx, s->cy}};
    ::DPtoLP(m_hDC, p, 2);
    s->cx = std::abs(p[1].x - p[0].x), s->cy = std::abs(p[1].y - p[0].y);
  }

  // clipping
  int SelectClipRgn(CRgn* r) { return ::SelectClipRgn(m_hDC, r ? (HRGN)r->m_hObject : nullptr); }
  // mode tells how r is combined with the present clip region. A null region is accepted only with
  // RGN_COPY, which removes the clip region. GDI reads the region in device units and uses a copy,
  // so r may be deleted afterwards.
  int SelectClipRgn(CRgn* r, int mode) { return ::ExtSelectClipRgn(m_hDC, r ? (HRGN)r->m_hObject : nullptr, mode); }
  // Intersecting can only shrink the clip area. To widen it again, restore a state saved with
  // SaveDC or select another region.
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
  int OffsetClipRgn(int x, int y) { return ::OffsetClipRgn(m_hDC, x, y); }
  virtual int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
  // Visibility and text output are virtual so that a derived context can route them
  // (a printing context sends them to its output handle only).
  virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
  virtual BOOL RectVisible(LPCRECT r) const { return ::RectVisible(m_hDC, r); }

  // lines and shapes
  CPoint MoveTo(int x, int y) {
    POINT p{0, 0};
    ::MoveToEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  // Draws from the current position up to, but not including, the end point, and then makes that
  // point the current position.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const {
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
  }
  BOOL Polyline(const POINT* p, int n) { return ::Polyline(m_hDC, p, n); }
  // Starts at the current position and moves it to the last point; Polyline neither uses nor
  // changes it. PolyBezierTo and PolyBezier differ in the same way.
  BOOL PolylineTo(const POINT* p, int n) { return ::PolylineTo(m_hDC, p, (DWORD)n); }
  BOOL PolyPolyline(const POINT* p, const DWORD* c, int n) { return ::PolyPolyline(m_hDC, p, c, (DWORD)n); }
  BOOL Polygon(const POINT* p, int n) { return ::Polygon(m_hDC, p, n); }
  BOOL PolyPolygon(const POINT* p, const INT* c, int n) { return ::PolyPolygon(m_hDC, p, c, n); }
  // Needs a start point and then three points per curve, so n is 4 for one curve and 7 for two.
  // PolyBezierTo takes its start from the current position, so there n is a multiple of 3.
  BOOL PolyBezier(const POINT* p, int n) { return ::PolyBezier(m_hDC, p, (DWORD)n); }
  BOOL PolyBezierTo(const POINT* p, int n) { return ::PolyBezierTo(m_hDC, p, (DWORD)n); }
  // Outlined with the selected pen and filled with the selected brush. In the default graphics
  // mode the right and bottom edges are excluded, so (0, 0, 10, 10) covers pixels 0 to 9.
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
  // The two points need not lie on the ellipse: lines from its centre through them mark where the
  // arc starts and ends. SetArcDirection chooses the way round.
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2); }
  BOOL Arc(LPCRECT r, POINT a, POINT b) { return Arc(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
  // Unlike Arc, this first draws a line from the current position to the start of the arc and
  // leaves the position at its end.
  BOOL ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::ArcTo(m_hDC, l, t, r, b, x1, y1, x2, y2); }
  BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2); }
  BOOL Chord(LPCRECT r, POINT a, POINT b) { return Chord(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
  BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2); }
  BOOL Pie(LPCRECT r, POINT a, POINT b) { return Pie(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
  // Reports just success, while SetPixel returns the colour actually drawn, which can differ from
  // c on a device with fewer colours.
  BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  // Here c is the boundary colour at which the fill stops. With FLOODFILLSURFACE, ExtFloodFill
  // takes c as the colour to be replaced instead.
  BOOL FloodFill(int x, int y, COLORREF c) { return ::FloodFill(m_hDC, x, y, c); }
  BOOL ExtFloodFill(int x, int y, COLORREF c, UINT t) { return ::ExtFloodFill(m_hDC, x, y, c, t); }

  // fills
  void FillRect(LPCRECT r, CBrush* b) { ::FillRect(m_hDC, r, (HBRUSH)b->m_hObject); }
  // The fill and frame calls that take a CBrush read its handle directly, so the brush must not be
  // null.
  void FrameRect(LPCRECT r, CBrush* b) { ::FrameRect(m_hDC, r, (HBRUSH)b->m_hObject); }
  void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
  // Drawn by XOR, so a second call with the same rectangle erases it.
  void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
  // r is not const because BF_ADJUST in flags shrinks it to the area inside the edge.
  BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  BOOL DrawFrameControl(LPRECT r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
  BOOL FillRgn(CRgn* r, CBrush* b) { return ::FillRgn(m_hDC, (HRGN)r->m_hObject, (HBRUSH)b->m_hObject); }
  BOOL FrameRgn(CRgn* r, CBrush* b, int w, int h) { return ::FrameRgn(m_hDC, (HRGN)r->m_hObject, (HBRUSH)b->m_hObject, w, h); }
  BOOL InvertRgn(CRgn* r) { return ::InvertRgn(m_hDC, (HRGN)r->m_hObject); }
  BOOL PaintRgn(CRgn* r) { return ::PaintRgn(m_hDC, (HRGN)r->m_hObject); }
  // Fills with a colour without touching the selected brush; the background colour is
  // left at that colour, as the MFC call does.
  void FillSolidRect(LPCRECT r, COLORREF c) {
    ::SetBkColor(m_hDC, c);
    // The brush lives just for this call and is handed to FillRect directly, so it is never
    // selected and can be deleted at once.
    HBRUSH b = ::CreateSolidBrush(c);
    ::FillRect(m_hDC, r, b);
    ::DeleteObject(b);
  }
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
    // A negative cx or cy gives a rectangle with its edges reversed; Draw3dRect uses this to reach
    // back from the far edges.
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, c);
  }
  void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
  }
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The width of -1 fills the column just inside the right edge, and the next call does the same
    // for the bottom row. For a 10 by 6 box at (0, 0) these are column 9 and row 5. The first two
    // calls stop one pixel short, so the top-right and bottom-left corners get bottomRight. This
    // relies on FillRect accepting reversed edges.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
  }
  // Inverts the frame of r (size.cx wide at the sides, size.cy at top and bottom) with the
  // brush, or a halftone one, and erases the frame of last in the same call: where both
  // frames overlap nothing changes. A null r only erases.
  void DrawDragRect(LPCRECT r, SIZE size, LPCRECT last, SIZE sizeLast, CBrush* brush = nullptr,
                    CBrush* brushLast = nullptr);

  // blits
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // src may be null for raster operations that use no source, such as BLACKNESS or PATCOPY.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
  }
  // The monochrome mask chooses between two raster operations packed into rop, normally with
  // MAKEROP4: one where the mask bit is 1 and the other where it is 0.
  BOOL MaskBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, CBitmap& mask, int xm, int ym, DWORD rop) {
    return ::MaskBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, (HBITMAP)mask.m_hObject, xm, ym, rop);
  }
  // Source pixels of colour key are not copied. src must not be null here or in AlphaBlend, since
  // both read its handle directly.
  BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, UINT key) {
    return ::TransparentBlt(m_hDC, x, y, w, h, src->m_hDC, xs, ys, ws, hs, key);
  }
  // When bf asks for per-pixel alpha with AC_SRC_ALPHA, the source colours must already be
  // multiplied by their alpha.
  BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
    return ::AlphaBlend(m_hDC, x, y, w, h, src->m_hDC, xs, ys, ws, hs, bf);
  }
  // mode decides how mesh is read: an array of GRADIENT_RECT or of GRADIENT_TRIANGLE, whose
  // members are indexes into v. nm counts those elements, not vertices.
  BOOL GradientFill(TRIVERTEX* v, ULONG nv, void* mesh, ULONG nm, DWORD mode) {
    return ::GradientFill(m_hDC, v, nv, mesh, nm, mode);
  }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }
  // The image type bit is added here, so flags needs to carry just the state, such as
  // DSS_DISABLED. The icon and text overloads add theirs likewise.
  BOOL DrawState(CPoint pt, CSize size, HBITMAP bm, UINT flags, HBRUSH brush = nullptr) {
    return ::DrawStateA(m_hDC, brush, nullptr, (LPARAM)bm, 0, pt.x, pt.y, size.cx, size.cy, flags | DST_BITMAP);
  }
  BOOL DrawState(CPoint pt, CSize size, CBitmap* bm, UINT flags, CBrush* brush = nullptr) {
    return DrawState(pt, size, (HBITMAP)bm->m_hObject, flags, brush ? (HBRUSH)brush->m_hObject : nullptr);
  }
  BOOL DrawState(CPoint pt, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr) {
    return ::DrawStateA(m_hDC, brush, nullptr, (LPARAM)icon, 0, pt.x, pt.y, size.cx, size.cy, flags | DST_ICON);
  }
  // n of 0 makes GDI measure a null-terminated string. prefix chooses whether an ampersand marks
  // the next letter as a mnemonic or is drawn as it is.
  BOOL DrawState(CPoint pt, CSize size, LPCSTR text, UINT flags, BOOL prefix = TRUE, int n = 0, HBRUSH brush = nullptr) {
    return ::DrawStateA(m_hDC, brush, nullptr, (LPARAM)text, (WPARAM)n, pt.x, pt.y, size.cx, size.cy,
                        flags | (prefix ? DST_PREFIXTEXT : DST_TEXT));
  }
  // update, if given, must already hold a region, which is overwritten with the area the scroll
  // uncovered. The caller still has to repaint that area.
  BOOL ScrollDC(int dx, int dy, LPCRECT scroll, LPCRECT clip, CRgn* update, LPRECT updateRect) {
    return ::ScrollDC(m_hDC, dx, dy, scroll, clip, update ? (HRGN)update->m_hObject : nullptr, updateRect);
  }

  // text, over the Win32 text calls
  virtual BOOL TextOut(int x, int y, LPCSTR s, int n) { return ::TextOutA(m_hDC, x, y, s, n); }
  // Passes the stored length and goes through the virtual form, so an override of that form sees
  // CString text too.
  BOOL TextOut(int x, int y, const CString& s) { return TextOut(x, y, (LPCSTR)s, s.GetLength()); }
  virtual BOOL ExtTextOut(int x, int y, UINT opt, LPCRECT r, LPCSTR s, UINT n, LPINT dx) {
    return ::ExtTextOutA(m_hDC, x, y, opt, r, s, n, dx);
  }
  BOOL ExtTextOut(int x, int y, UINT opt, LPCRECT r, const CString& s, LPINT dx) {
    return ExtTextOut(x, y, opt, r, (LPCSTR)s, (UINT)s.GetLength(), dx);
  }
  virtual CSize TabbedTextOut(int x, int y, LPCSTR s, int n, int tabs, LPINT stops, int origin) {
    // The result packs the width in the low word and the height in the high word: 0x00100040 is 64
    // wide and 16 high.
    LONG r = ::TabbedTextOutA(m_hDC, x, y, s, n, tabs, stops, origin);
    return CSize((short)LOWORD(r), (short)HIWORD(r));
  }
  // With DT_CALCRECT in fmt nothing is drawn; r is resized to fit the text instead.
  virtual int DrawText(LPCSTR s, int n, LPRECT r, UINT fmt) { return ::DrawTextA(m_hDC, s, n, r, fmt); }
  int DrawText(const CString& s, LPRECT r, UINT fmt) { return DrawText((LPCSTR)s, s.GetLength(), r, fmt); }
  // s is not const because DT_MODIFYSTRING lets GDI write the shortened text back, and it may add
  // up to four characters, so the buffer needs that much room.
  virtual int DrawTextEx(LPSTR s, int n, LPRECT r, UINT fmt, LPDRAWTEXTPARAMS p) { return ::DrawTextExA(m_hDC, s, n, r, fmt, p); }
  // With a null output function, data is taken as a pointer to the string itself, and n of 0 then
  // means that its length is measured.
  virtual BOOL GrayString(CBrush* b, BOOL(CALLBACK* output)(HDC, LPARAM, int), LPARAM data, int n, int x, int y,
                          int w, int h) {
    return ::GrayStringA(m_hDC, b ? (HBRUSH)b->m_hObject : nullptr, output, data, n, x, y, w, h);
  }
  virtual int Escape(int escape, int n, LPCSTR in, LPVOID out) { return ::Escape(m_hDC, escape, n, in, out); }
  CSize GetTextExtent(LPCSTR s, int n) const {
    SIZE sz{0, 0};
    ::GetTextExtentPoint32A(m_hDC, s, n, &sz);
    return sz;
  }
  CSize GetTextExtent(const CString& s) const { return GetTextExtent((LPCSTR)s, s.GetLength()); }
  // The output variants give the same answers as the plain ones, since both measure on m_hDC.
  CSize GetOutputTextExtent(LPCSTR s, int n) const { return GetTextExtent(s, n); }
  CSize GetOutputTextExtent(const CString& s) const { return GetTextExtent(s); }
  BOOL GetTextMetrics(LPTEXTMETRICA tm) const { return ::GetTextMetricsA(m_hDC, tm); }
  BOOL GetOutputTextMetrics(LPTEXTMETRICA tm) const { return ::GetTextMetricsA(m_hDC, tm); }
  // out needs room for last - first + 1 integers, for example 26 for 'A' to 'Z'.
  BOOL GetCharWidth(UINT first, UINT last, LPINT out) const { return ::GetCharWidthA(m_hDC, first, last, out); }
  int GetTextFace(int n, LPSTR out) const { return ::GetTextFaceA(m_hDC, n, out); }

 protected:
  // Keeps the destructor from deleting a context that this wrapper does not own.
  bool m_temporary = false;
};

inline BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
  // The bitmap takes the colour format of dc. A fresh memory context still holds its monochrome
  // bitmap and would give a monochrome result, so pass the window or screen context instead.
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}
// Makes an ordinary compatible bitmap, so it is not discarded under memory pressure.
inline BOOL CBitmap::CreateDiscardableBitmap(CDC* dc, int w, int h) { return CreateCompatibleBitmap(dc, w, h); }

class CWnd;
namespace kr::gdi {
// The window core tells the drawing classes how to find a CWnd's HWND.
using WndHandleResolver = HWND (*)(CWnd* wnd);
// CWnd is just declared here, so this header cannot read its handle; the callback lets the window
// core supply it.
void SetWndHandleResolver(WndHandleResolver resolver);
}  // namespace kr::gdi

// Window DCs: the surface comes from the window core's hooks (or a bound raster).
class CClientDC : public CDC {
 public:
  explicit CClientDC(class CWnd* wnd) : CClientDC(KrHwndOf(wnd)) {}
  // false asks for the client area, while CWindowDC passes true for the whole window. If no
  // surface is given, Attach leaves m_hDC null and the destructor has nothing to release.
  explicit CClientDC(HWND hwnd) : m_hWnd(hwnd) { Attach(kr::gdi::GetWindowSurfaceDC(hwnd, false)); }
  ~CClientDC() override {
    // Detach both supplies the handle to release and empties the base, so ~CDC does not delete a
    // context that belongs to the window.
    if (m_hDC) kr::gdi::ReleaseWindowSurfaceDC(m_hWnd, Detach());
  }
  HWND m_hWnd;

  // The window core gives CWnd its HWND; until then a CWnd pointer carries none.
  static HWND KrHwndOf(class CWnd* wnd);
};

class CWindowDC : public CDC {
 public:
  // Reuses the lookup of CClientDC, so both classes find the window handle in the same way.
  explicit CWindowDC(class CWnd* wnd) : CWindowDC(CClientDC::KrHwndOf(wnd)) {}
  explicit CWindowDC(HWND hwnd) : m_hWnd(hwnd) { Attach(kr::gdi::GetWindowSurfaceDC(hwnd, true)); }
  ~CWindowDC() override {
    if (m_hDC) kr::gdi::ReleaseWindowSurfaceDC(m_hWnd, Detach());
  }
  HWND m_hWnd;
};

// Ties one begin and end of painting to a scope: create it on the stack in the paint handler, and
// painting ends when it is destroyed.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(class CWnd* wnd) : CPaintDC(CClientDC::KrHwndOf(wnd)) {}
  // Members are initialised before the constructor body runs, so m_ps is already zeroed when
  // BeginWindowPaint receives it.
  explicit CPaintDC(HWND hwnd) : m_hWnd(hwnd) { Attach(kr::gdi::BeginWindowPaint(hwnd, &m_ps)); }
  ~CPaintDC() override {
    if (m_hDC) {
      // Ending the paint takes the window and m_ps, not the handle, so the handle is just dropped
      // here to keep ~CDC from deleting it. If a caller has already detached it, the test above
      // fails and EndWindowPaint is not called.
      Detach();
      kr::gdi::EndWindowPaint(m_hWnd, &m_ps);
    }
  }
  HWND m_hWnd;
  // Must stay unchanged between the begin and end calls, which both receive it.
  PAINTSTRUCT m_ps{};
};

#include "afx/imagelist.h"
