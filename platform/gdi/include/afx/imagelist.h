// CImageList over the ImageList_ calls. The list owns its handle unless it came from
// FromHandle.
#pragma once

#include "afx/cobject.h"
#include "afx/gdi.h"
#include "win/imagelist.h"

// Bitmap resources come from the window layer; only callers that link it use the
// resource forms of Create.
extern "C" HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
class CWnd;

// Holds at most one list handle. Each Create form ends in Attach, the one place where the handle
// is set, and the resource forms go through CreateFromResource first. The drawing and editing
// calls hand m_hImageList straight to the ImageList_ functions without testing it, so their result
// on an object with no list is whatever those functions answer for a null handle.
class CImageList : public CObject {
 public:
  HIMAGELIST m_hImageList = nullptr;

  CImageList() = default;
  // Copying is barred because two owning wrappers around one handle would each destroy it.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  ~CImageList() override {
    if (!m_temporary) DeleteImageList();
  }

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(::ImageList_Create(cx, cy, flags, initial, grow));
  }
  // A list cut from a bitmap strip of images cx wide; crMask != CLR_NONE masks that colour.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF crMask) {
    // The id travels in the pointer's low bits, the Win32 convention for naming a resource by
    // number, so both forms share one loader.
    LPCSTR name = reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(bitmapId));
    return CreateFromResource(name, cx, grow, crMask);
  }
  BOOL Create(LPCSTR bitmapName, int cx, int grow, COLORREF crMask) {
    return CreateFromResource(bitmapName, cx, grow, crMask);
  }
  BOOL Attach(HIMAGELIST h) {
    // A null handle and a second handle are both refused, so a held list is not overwritten;
    // Detach or DeleteImageList has to come first.
    if (!h || m_hImageList) return FALSE;
    m_hImageList = h;
    return TRUE;
  }
  // Hands the list to the caller, who must now destroy it; the object is empty and can take
  // another Attach or Create.
  HIMAGELIST Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
  }
  BOOL DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // Detach clears the member before the list is destroyed, so no stale handle stays behind and a
    // second call, or the destructor, finds nothing to do.
    return ::ImageList_Destroy(Detach());
  }
  HIMAGELIST GetSafeHandle() const;  // NULL for a null object
  operator HIMAGELIST() const { return m_hImageList; }

  int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
  BOOL SetImageCount(UINT n) { return ::ImageList_SetImageCount(m_hImageList, n); }
  COLORREF SetBkColor(COLORREF c) { return ::ImageList_SetBkColor(m_hImageList, c); }
  COLORREF GetBkColor() const { return ::ImageList_GetBkColor(m_hImageList); }
  BOOL GetIconSize(int* cx, int* cy) const { return ::ImageList_GetIconSize(m_hImageList, cx, cy); }

  int Add(CBitmap* bitmap, CBitmap* mask) {
    // A null bitmap or mask pointer is passed on as a null handle; a list without a mask needs
    // none.
    return ::ImageList_Add(m_hImageList, bitmap ? (HBITMAP)*bitmap : nullptr, mask ? (HBITMAP)*mask : nullptr);
  }
  int Add(CBitmap* bitmap, COLORREF crMask) {
    return ::ImageList_AddMasked(m_hImageList, bitmap ? (HBITMAP)*bitmap : nullptr, crMask);
  }
  // Index -1 makes ImageList_ReplaceIcon append rather than replace; the result is the new image's
  // index, or -1 on failure.
  int Add(HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, -1, icon); }
  BOOL Replace(int i, CBitmap* bitmap, CBitmap* mask) {
    return ::ImageList_Replace(m_hImageList, i, bitmap ? (HBITMAP)*bitmap : nullptr, mask ? (HBITMAP)*mask : nullptr);
  }
  int Replace(int i, HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, i, icon); }
  BOOL Remove(int i) { return ::ImageList_Remove(m_hImageList, i); }
  // Index -1 means all images; the list itself stays and can be filled again.
  BOOL RemoveAll() { return ::ImageList_Remove(m_hImageList, -1); }
  // Each call makes a new icon, which the caller must release with DestroyIcon.
  HICON ExtractIcon(int i) { return ::ImageList_GetIcon(m_hImageList, i, ILD_NORMAL); }

  BOOL Draw(CDC* dc, int i, POINT pt, UINT style) {
    // The test comes first because m_hDC is read through the pointer; a null DC gives FALSE.
    return dc && ::ImageList_Draw(m_hImageList, i, dc->m_hDC, pt.x, pt.y, style);
  }
  BOOL DrawEx(CDC* dc, int i, POINT pt, SIZE sz, COLORREF bk, COLORREF fg, UINT style) {
    return dc && ::ImageList_DrawEx(m_hImageList, i, dc->m_hDC, pt.x, pt.y, sz.cx, sz.cy, bk, fg, style);
  }
  // Draws from the list named inside p, not from this object's own handle.
  BOOL DrawIndirect(IMAGELISTDRAWPARAMS* p) { return ::ImageList_DrawIndirect(p); }
  BOOL DrawIndirect(CDC* dc, int i, POINT pt, SIZE sz, POINT origin, UINT style = ILD_NORMAL, DWORD rop = SRCCOPY,
                    COLORREF bk = CLR_DEFAULT, COLORREF fg = CLR_DEFAULT, DWORD state = ILS_NORMAL, DWORD frame = 0,
                    COLORREF effect = CLR_DEFAULT) {
    if (!dc) return FALSE;
    // The values follow the structure's field order, with its size first, so they can't be
    // reordered; origin is where drawing starts inside the image, while pt is the place on the DC.
    IMAGELISTDRAWPARAMS p{sizeof(IMAGELISTDRAWPARAMS), m_hImageList, i, dc->m_hDC, pt.x, pt.y, sz.cx, sz.cy,
                          origin.x, origin.y, bk, fg, style, rop, state, frame, effect};
    return ::ImageList_DrawIndirect(&p);
  }

  // A wrapper that does not own the handle, kept for the thread's lifetime.
  static CImageList* FromHandle(HIMAGELIST h);

  // The drag image (the window layer's ImageList_ drag calls; only callers that link it).
  BOOL BeginDrag(int nImage, POINT ptHotSpot);
  static BOOL DragEnter(CWnd* pWndLock, POINT point);
  static BOOL DragMove(POINT pt);
  static BOOL DragShowNolock(BOOL bShow);
  static BOOL DragLeave(CWnd* pWndLock);
  static void EndDrag();
  static CImageList* GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot);

 private:
  // Loads the strip, takes the image height from it and the width from cx, then lets the Add call
  // cut it up: a strip 64 wide with cx 16 gives four images. The bitmap is deleted on success and
  // failure alike, since the list keeps its own copy of the pixels.
  BOOL CreateFromResource(LPCSTR name, int cx, int grow, COLORREF crMask) {
    HBITMAP bm = ::LoadBitmapA(::AfxFindResourceHandle(name, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(2))), name);
    if (!bm) return FALSE;
    BITMAP info{};
    ::GetObjectA(bm, sizeof info, &info);
    // Testing cx first stops a zero or negative width from reaching Create. The list gets a mask
    // only when a mask colour was given, matching the choice of Add call below.
    BOOL ok = cx > 0 && Create(cx, info.bmHeight, ILC_COLOR24 | (crMask != CLR_NONE ? ILC_MASK : 0), 0, grow);
    if (ok) {
      int first = crMask != CLR_NONE ? ::ImageList_AddMasked(m_hImageList, bm, crMask)
                                     : ::ImageList_Add(m_hImageList, bm, nullptr);
      // The Add calls answer -1 on failure. Dropping the new list leaves the object empty again,
      // so Create can be retried.
      if (first < 0) {
        DeleteImageList();
        ok = FALSE;
      }
    }
    ::DeleteObject(bm);
    return ok;
  }
  // When true, the destructor leaves the handle alone; an explicit DeleteImageList doesn't look at
  // this flag.
  bool m_temporary = false;
};
