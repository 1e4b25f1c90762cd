// CRectTracker: a rectangle the user moves and resizes by its frame and handles, and a
// rubber band dragged out from a point. The drags run their own loop with the mouse
// captured; the frame they draw goes through the overridable DrawTrackerRect.
#pragma once

#include "afx/wnd.h"

class CRectTracker {
 public:
  enum StyleFlags {
    solidLine = 1,
    dottedLine = 2,
    hatchedBorder = 4,
    resizeInside = 8,
    resizeOutside = 16,
    hatchInside = 32,
  };
  enum TrackerHit {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8,
  };

  CRectTracker();
  CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
  virtual ~CRectTracker() = default;

  CRect m_rect;
  UINT m_nStyle = 0;
  int m_nHandleSize;
  CSize m_sizeMin;

  virtual void Draw(CDC* pDC) const;
  // The rectangle with its frame and outside handles: what Draw may touch.
  void GetTrueRect(LPRECT lpTrueRect) const;
  // Sets the cursor for the part under the pointer; FALSE when the pointer is not over the
  // tracker (or nHitTest is not HTCLIENT), the caller then sets its own.
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  // Point in client coordinates: hitNothing, a handle (0-3 corners, 4-7 sides) or hitMiddle.
  int HitTest(CPoint point) const;
  // The hit as it would be on the normalised rectangle (an inverted rectangle swaps sides).
  int NormalizeHit(int nHandle) const;
  // Moves or resizes from the part under point until the left button is let go; TRUE when
  // the rectangle changed. Escape or the right button puts it back.
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
  // A new rectangle from point to wherever the button is let go.
  BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);

  virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
  // Called with each change of the rectangle during a drag; the default keeps the
  // minimum size, and the orientation unless inversion is allowed.
  virtual void AdjustRect(int nHandle, LPRECT lpRect);
  virtual void OnChangedRect(const CRect& rectOld);
  virtual UINT GetHandleMask() const;

 protected:
  BOOL m_bAllowInvert = FALSE;
  CRect m_rectLast;
  CSize m_sizeLast;
  BOOL m_bErase = FALSE;
  BOOL m_bFinalErase = FALSE;

  int HitTestHandles(CPoint point) const;
  void GetHandleRect(int nHandle, CRect* pHandleRect) const;
  // The rectangle's coordinates a handle moves (null when it moves none along that axis).
  void GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py);
  virtual int GetHandleSize(LPCRECT lpRect = nullptr) const;
  BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);
};
