// The drop target's registration on its window, its default answers, and the image
// list's drag forms, which sit on the window layer's drag calls.
#include "afx/oledrop.h"

#include "afx/imagelist.h"
#include "afx/wnd.h"
#include "win/commctrl_imagedrag.h"
#include "win/winuser.h"

// Ties a drop target to a window by storing the object's pointer in a window property, which
// FromHandle reads back. The default handlers refuse each drag, so a derived class overrides those
// it needs. The image list's drag calls are passed on to the ImageList_ functions.
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  HWND h = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  // One target per window and one window per target: a second registration fails on either side.
  if (!h || m_hWnd || ::GetPropA(h, KR_DROP_TARGET_PROP)) return FALSE;
  if (!::SetPropA(h, KR_DROP_TARGET_PROP, static_cast<HANDLE>(this))) return FALSE;
  m_hWnd = h;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  // The window may be gone, or its property may hold another target by now; the property is
  // removed only while it still points here.
  if (::IsWindow(m_hWnd) && ::GetPropA(m_hWnd, KR_DROP_TARGET_PROP) == static_cast<HANDLE>(this))
    ::RemovePropA(m_hWnd, KR_DROP_TARGET_PROP);
  m_hWnd = nullptr;
}

// The property must hold a COleDropTarget pointer, as Register stores it, for this cast to be
// valid.
COleDropTarget* COleDropTarget::FromHandle(HWND hWnd) {
  return hWnd ? static_cast<COleDropTarget*>(::GetPropA(hWnd, KR_DROP_TARGET_PROP)) : nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
// -1: not handled here, so the drag side calls OnDrop.
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  return static_cast<DROPEFFECT>(-1);
}
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

// ---- CImageList's drag forms ------------------------------------------------------------

BOOL CImageList::BeginDrag(int nImage, POINT ptHotSpot) {
  // Of these drag calls, this alone uses the object's own image list; the later ones act on the
  // drag in progress.
  return ::ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
}
BOOL CImageList::DragEnter(CWnd* pWndLock, POINT point) {
  return ::ImageList_DragEnter(pWndLock ? pWndLock->GetSafeHwnd() : nullptr, point.x, point.y);
}
BOOL CImageList::DragMove(POINT pt) { return ::ImageList_DragMove(pt.x, pt.y); }
BOOL CImageList::DragShowNolock(BOOL bShow) { return ::ImageList_DragShowNolock(bShow); }
BOOL CImageList::DragLeave(CWnd* pWndLock) {
  return ::ImageList_DragLeave(pWndLock ? pWndLock->GetSafeHwnd() : nullptr);
}
void CImageList::EndDrag() { ::ImageList_EndDrag(); }
CImageList* CImageList::GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot) {
  HIMAGELIST h = ::ImageList_GetDragImage(lpPoint, lpPointHotSpot);
  return h ? CImageList::FromHandle(h) : nullptr;
}
