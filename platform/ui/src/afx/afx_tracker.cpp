// The rectangle tracker: handles, hit tests, the drag loop and its inverted frame.
#include <afxext.h>

#include <cstdlib>

namespace {

// Handle codes refer to the edges of m_rect as stored. These four tests say which stored edge a
// handle moves: a corner passes one column test and one row test, while a side handle passes just
// one of the two kinds.
bool LeftColumn(int h) { return h == CRectTracker::hitTopLeft || h == CRectTracker::hitBottomLeft || h == CRectTracker::hitLeft; }
bool RightColumn(int h) {
  return h == CRectTracker::hitTopRight || h == CRectTracker::hitBottomRight || h == CRectTracker::hitRight;
}
bool TopRow(int h) { return h == CRectTracker::hitTopLeft || h == CRectTracker::hitTopRight || h == CRectTracker::hitTop; }
bool BottomRow(int h) {
  return h == CRectTracker::hitBottomLeft || h == CRectTracker::hitBottomRight || h == CRectTracker::hitBottom;
}

// The handle across the vertical or horizontal axis.
int MirrorX(int h) {
  switch (h) {
    case CRectTracker::hitTopLeft: return CRectTracker::hitTopRight;
    case CRectTracker::hitTopRight: return CRectTracker::hitTopLeft;
    case CRectTracker::hitBottomRight: return CRectTracker::hitBottomLeft;
    case CRectTracker::hitBottomLeft: return CRectTracker::hitBottomRight;
    case CRectTracker::hitRight: return CRectTracker::hitLeft;
    case CRectTracker::hitLeft: return CRectTracker::hitRight;
    // hitTop and hitBottom lie on the vertical axis, so a left-right mirror leaves them alone.
    default: return h;
  }
}
int MirrorY(int h) {
  switch (h) {
    case CRectTracker::hitTopLeft: return CRectTracker::hitBottomLeft;
    case CRectTracker::hitBottomLeft: return CRectTracker::hitTopLeft;
    case CRectTracker::hitTopRight: return CRectTracker::hitBottomRight;
    case CRectTracker::hitBottomRight: return CRectTracker::hitTopRight;
    case CRectTracker::hitTop: return CRectTracker::hitBottom;
    case CRectTracker::hitBottom: return CRectTracker::hitTop;
    default: return h;
  }
}

// Either line style puts a one-pixel frame around the rectangle. GetTrueRect, GetHandleRect and
// HitTestHandles each widen by one pixel for it and must stay in step with Draw.
constexpr UINT kFramed = CRectTracker::solidLine | CRectTracker::dottedLine;
constexpr UINT kResizable = CRectTracker::resizeInside | CRectTracker::resizeOutside;
// The width of the in-place frame the system gives its trackers.
constexpr int kHandleSize = 4;

// Created on first use and kept for later calls. Callers select it but must not delete it.
HBRUSH HatchBrush() {
  static HBRUSH brush = ::CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
  return brush;
}
HPEN DottedPen() {
  static HPEN pen = ::CreatePen(PS_DOT, 0, RGB(0, 0, 0));
  return pen;
}

}  // namespace

CRectTracker::CRectTracker() : m_rect(0, 0, 0, 0), m_nHandleSize(kHandleSize), m_sizeMin(kHandleSize * 2, kHandleSize * 2) {}

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : CRectTracker() {
  m_rect = *lpSrcRect;
  m_nStyle = nStyle;
}

// Inside handles are capped at half the shorter side: a rectangle 6 wide and 40 high with handle
// size 4 gets handles of 3. A null lpRect means m_rect, and abs lets an inverted rectangle be
// measured too.
int CRectTracker::GetHandleSize(LPCRECT lpRect) const {
  const RECT& r = lpRect ? *lpRect : static_cast<const RECT&>(m_rect);
  int size = m_nHandleSize;
  // Inside handles shrink so that two of them still fit across the rectangle.
  if (!(m_nStyle & resizeOutside)) {
    int most = std::min(std::abs(r.right - r.left), std::abs(r.bottom - r.top));
    if (size * 2 > most) size = most / 2;
  }
  return size;
}

// Bit i stands for handle code i, which is how the loops in HitTestHandles and Draw read it.
// Middle handles need room between the corners: with m_nHandleSize 4 the width must exceed 16
// before top and bottom appear.
UINT CRectTracker::GetHandleMask() const {
  UINT mask = 0x0F;  // the corners always
  int size = m_nHandleSize * 3;
  if (std::abs(m_rect.Width()) - size > 4) mask |= 0x50;  // top and bottom
  if (std::abs(m_rect.Height()) - size > 4) mask |= 0xA0;  // right and left
  return mask;
}

// The outer bounds that the hit tests use as a quick rejection. With outside handles of 4 and a
// frame, the rectangle grows by 3 + 1 = 4 on each side, which is just where GetHandleRect puts the
// outermost handles.
void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  int by = 0;
  if (m_nStyle & (resizeOutside | hatchedBorder)) by += GetHandleSize() - 1;
  if (m_nStyle & kFramed) ++by;
  r.InflateRect(by, by);
  *lpTrueRect = r;
}

// Translates between a stored edge and the side it shows on. With left 50 and right 10 the stored
// left edge is seen on the right, so hitLeft becomes hitRight. Mirroring is its own inverse, so
// the same call serves both directions.
int CRectTracker::NormalizeHit(int nHandle) const {
  if (nHandle < 0 || nHandle == hitMiddle) return nHandle;
  if (m_rect.Width() < 0) nHandle = MirrorX(nHandle);
  if (m_rect.Height() < 0) nHandle = MirrorY(nHandle);
  return nHandle;
}

// nHandle names stored edges and is mirrored first, so the square lands where that edge is seen. A
// handle outside both columns or both rows is centred on that axis. Outside handles move out by
// size - 1 rather than size, so they overlap the frame by one pixel.
void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
  CRect r = m_rect;
  r.NormalizeRect();
  if (m_nStyle & kFramed) r.InflateRect(1, 1);
  nHandle = NormalizeHit(nHandle);
  int size = GetHandleSize();
  if (m_nStyle & resizeOutside) r.InflateRect(size - 1, size - 1);
  int x = LeftColumn(nHandle) ? r.left : RightColumn(nHandle) ? r.right - size : r.left + (r.Width() - size) / 2;
  int y = TopRow(nHandle) ? r.top : BottomRow(nHandle) ? r.bottom - size : r.top + (r.Height() - size) / 2;
  pHandleRect->SetRect(x, y, x + size, y + size);
}

int CRectTracker::HitTestHandles(CPoint point) const {
  CRect t;
  GetTrueRect(&t);
  if (!t.PtInRect(point)) return hitNothing;
  if (m_nStyle & kResizable) {
    // Masked-out handles are skipped just as in Draw, so a point cannot hit a handle that is not
    // shown.
    UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i) {
      if (!(mask & (1u << i))) continue;
      CRect h;
      GetHandleRect(i, &h);
      if (h.PtInRect(point)) return i;
    }
  }
  // Without a hatched border the space between outside handles is not the tracker's.
  if (!(m_nStyle & hatchedBorder)) {
    CRect r = m_rect;
    r.NormalizeRect();
    if (m_nStyle & kFramed) r.InflateRect(1, 1);
    if (!r.PtInRect(point)) return hitNothing;
  }
  return hitMiddle;
}

// Without a resize style there are no handles, and a point anywhere in the outer bounds, a hatched
// border included, counts as a move.
int CRectTracker::HitTest(CPoint point) const {
  CRect t;
  GetTrueRect(&t);
  if (!t.PtInRect(point)) return hitNothing;
  return (m_nStyle & kResizable) ? HitTestHandles(point) : hitMiddle;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  if (nHitTest != HTCLIENT || !pWnd) return FALSE;
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(pWnd->m_hWnd, &p);
  int hit = HitTest(CPoint(p.x, p.y));
  if (hit < 0) return FALSE;
  LPCSTR id = IDC_SIZEALL;
  // The hit names a stored edge, but the arrow must match the corner seen on screen. With one axis
  // inverted, hitTopLeft shows at the top right and needs the other diagonal.
  switch (NormalizeHit(hit)) {
    case hitTopLeft:
    case hitBottomRight: id = IDC_SIZENWSE; break;
    case hitTopRight:
    case hitBottomLeft: id = IDC_SIZENESW; break;
    case hitTop:
    case hitBottom: id = IDC_SIZENS; break;
    case hitLeft:
    case hitRight: id = IDC_SIZEWE; break;
    default: break;
  }
  ::SetCursor(::LoadCursorA(nullptr, id));
  return TRUE;
}

void CRectTracker::Draw(CDC* pDC) const {
  HDC dc = pDC->GetSafeHdc();
  // The rectangle is in device pixels, so the mapping mode and origins are reset for drawing.
  // RestoreDC at the end gives the caller's settings back and deselects the shared pen and brush.
  const int saved = ::SaveDC(dc);
  ::SetMapMode(dc, MM_TEXT);
  ::SetViewportOrgEx(dc, 0, 0, nullptr);
  ::SetWindowOrgEx(dc, 0, 0, nullptr);
  CRect r = m_rect;
  r.NormalizeRect();
  if (m_nStyle & kFramed) {
    ::SelectObject(dc, (m_nStyle & dottedLine) ? (HGDIOBJ)DottedPen() : ::GetStockObject(BLACK_PEN));
    ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::SetROP2(dc, R2_COPYPEN);
    // The frame lies one pixel outside the rectangle.
    r.InflateRect(1, 1);
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  }
  if (m_nStyle & hatchInside) {
    ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    ::SelectObject(dc, HatchBrush());
    ::SetBkMode(dc, TRANSPARENT);
    const int rop = ::SetROP2(dc, R2_MASKNOTPEN);
    ::Rectangle(dc, r.left + 1, r.top + 1, r.right, r.bottom);
    ::SetROP2(dc, rop);
  }
  if (m_nStyle & hatchedBorder) {
    ::SelectObject(dc, HatchBrush());
    ::SetBkMode(dc, OPAQUE);
    // The border is four strips between r and the true rectangle. Top and bottom take the full
    // width and the sides only the height of r, so no corner is painted twice.
    CRect t;
    GetTrueRect(&t);
    constexpr DWORD kNotPattern = 0x000F0001;
    ::PatBlt(dc, t.left, t.top, t.Width(), r.top - t.top, kNotPattern);
    ::PatBlt(dc, t.left, r.bottom, t.Width(), t.bottom - r.bottom, kNotPattern);
    ::PatBlt(dc, t.left, r.top, r.left - t.left, r.Height(), kNotPattern);
    ::PatBlt(dc, r.right, r.top, t.right - r.right, r.Height(), kNotPattern);
  }
  if (m_nStyle & kResizable) {
    UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i) {
      if (!(mask & (1u << i))) continue;
      CRect h;
      GetHandleRect(i, &h);
      pDC->FillSolidRect(&h, RGB(0, 0, 0));
    }
  }
  ::RestoreDC(dc, saved);
}

// Draws one step of the drag frame, in the coordinates of pWndClipTo when that is given. With
// m_bErase alone it only records the rectangle as the last one; the next call then removes that
// frame and draws the new one together. With m_bFinalErase the new size is zero, so the last frame
// goes and nothing replaces it, and the zero kept in m_sizeLast leaves the next drag nothing to
// erase.
void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
  CRect r = *lpRect;
  r.NormalizeRect();
  if (pWndClipTo && pWnd) {
    pWnd->ClientToScreen(&r);
    pWndClipTo->ScreenToClient(&r);
  }
  CSize size(0, 0);
  if (!m_bFinalErase) {
    if (m_nStyle & hatchedBorder) {
      size.cx = size.cy = std::max(1, GetHandleSize(r) - 1);
      r.InflateRect(size);
    } else {
      size.cx = size.cy = 1;
    }
  }
  // An erase is drawn with the next frame (the two inverted together), or alone at the end.
  if (m_bFinalErase || !m_bErase) pDC->DrawDragRect(r, size, m_rectLast, m_sizeLast);
  m_rectLast = r;
  m_sizeLast = size;
}

// Hands out pointers into m_rect itself, so writing through them moves the edge. An axis the
// handle does not move gets a null pointer and a start value of 0.
void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py) {
  if (nHandle == hitMiddle) nHandle = hitTopLeft;  // a move drags the top-left corner
  *ppx = LeftColumn(nHandle) ? (int*)&m_rect.left : RightColumn(nHandle) ? (int*)&m_rect.right : nullptr;
  *ppy = TopRow(nHandle) ? (int*)&m_rect.top : BottomRow(nHandle) ? (int*)&m_rect.bottom : nullptr;
  if (px) *px = *ppx ? **ppx : 0;
  if (py) *py = *ppy ? **ppy : 0;
}

void CRectTracker::AdjustRect(int nHandle, LPRECT) {
  if (nHandle == hitMiddle) return;
  int *px, *py;
  GetModifyPointers(nHandle, &px, &py, nullptr, nullptr);
  // An edge closer than the minimum to its opposite stops at the minimum, on the side it
  // is on when inversion is allowed.
  auto keep = [&](int* moved, int* low, int* high, int least) {
    if (!moved) return;
    // With a minimum of 8, left at 10 and right dragged to 12, the extent is 2 and right stops at
    // 18. If inversion is allowed and right is dragged to 7, the extent is -3 and right goes to 2.
    // Without inversion a negative extent is below the minimum, so the edge cannot cross.
    int extent = *high - *low;
    int reach = m_bAllowInvert ? std::abs(extent) : extent;
    if (reach >= least) return;
    int sign = (m_bAllowInvert && extent < 0) ? -1 : 1;
    if (moved == low) *low = *high - sign * least;
    else *high = *low + sign * least;
  };
  keep(px, (int*)&m_rect.left, (int*)&m_rect.right, m_sizeMin.cx);
  keep(py, (int*)&m_rect.top, (int*)&m_rect.bottom, m_sizeMin.cy);
}

void CRectTracker::OnChangedRect(const CRect&) {}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
  int hit = HitTestHandles(point);
  if (hit < 0) return FALSE;
  m_bAllowInvert = bAllowInvert;
  return TrackHandle(hit, pWnd, point, pWndClipTo);
}

// Starts from an empty rectangle at the press point and drags its bottom-right corner. Dragging up
// or left of that point needs bAllowInvert, since AdjustRect otherwise holds the corner at the
// minimum size.
BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
  m_bAllowInvert = bAllowInvert;
  m_rect.SetRect(point.x, point.y, point.x, point.y);
  return TrackHandle(hitBottomRight, pWnd, point, nullptr);
}

// Runs its own message loop until the button is released, the drag is cancelled or the capture is
// lost. It refuses to start while a window of this thread already has the capture. TRUE means the
// rectangle differs from what it was at the start, so a cancelled drag returns FALSE.
BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
  if (!pWnd || ::GetCapture() != nullptr) return FALSE;
  HWND hwnd = pWnd->m_hWnd;
  ::SetCapture(hwnd);
  ::UpdateWindow(hwnd);
  if (pWndClipTo) ::UpdateWindow(pWndClipTo->m_hWnd);
  const CRect saved = m_rect;
  int *px, *py, xFrom, yFrom;
  GetModifyPointers(nHandle, &px, &py, &xFrom, &yFrom);
  // The distance from the grabbed edge to the cursor is kept, so the edge does not jump on the
  // first move: grabbed at 103 with the edge at 100, a cursor at 120 puts the edge at 117.
  const int xDiff = point.x - xFrom, yDiff = point.y - yFrom;
  const int width = m_rect.Width(), height = m_rect.Height();
  m_bErase = m_bFinalErase = FALSE;
  HWND drawOn = pWndClipTo ? pWndClipTo->m_hWnd : hwnd;
  HDC hdc = pWndClipTo ? ::GetDCEx(drawOn, nullptr, DCX_CACHE) : ::GetDC(drawOn);
  CDC* dc = CDC::FromHandle(hdc);
  BOOL moved = FALSE;
  for (bool done = false; !done;) {
    MSG msg;
    // WM_QUIT is posted again so that the outer message loop sees it and ends too.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (::GetCapture() != hwnd) break;
    switch (msg.message) {
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE: {
        const CRect old = m_rect;
        if (px) *px = GET_X_LPARAM(msg.lParam) - xDiff;
        if (py) *py = GET_Y_LPARAM(msg.lParam) - yDiff;
        // A move drags only the top-left corner, so the other two edges are set from the starting
        // size.
        if (nHandle == hitMiddle) {
          m_rect.right = m_rect.left + width;
          m_rect.bottom = m_rect.top + height;
        }
        AdjustRect(nHandle, &m_rect);
        // Must be set before the erase below: on release it makes DrawTrackerRect remove the frame
        // at once instead of leaving that to a next frame.
        m_bFinalErase = msg.message == WM_LBUTTONUP;
        if (!old.EqualRect(&m_rect) || m_bFinalErase) {
          if (moved) {
            m_bErase = TRUE;
            DrawTrackerRect(&old, pWndClipTo, dc, pWnd);
          }
          OnChangedRect(old);
          if (msg.message != WM_LBUTTONUP) moved = TRUE;
        }
        if (m_bFinalErase) {
          done = true;
          break;
        }
        if (!old.EqualRect(&m_rect)) {
          m_bErase = FALSE;
          DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
        }
        break;
      }
      case WM_KEYDOWN:
        if (msg.wParam != VK_ESCAPE) break;
        [[fallthrough]];
      // Escape and the right button both cancel: the frame is erased, if one was drawn, and the
      // starting rectangle comes back. Other keys are swallowed during the drag.
      case WM_RBUTTONDOWN:
        if (moved) {
          m_bErase = m_bFinalErase = TRUE;
          DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
        }
        m_rect = saved;
        done = true;
        break;
      default: ::DispatchMessageA(&msg); break;
    }
  }
  ::ReleaseDC(drawOn, hdc);
  // The capture is released only while it is still ours, so that a window which took it meanwhile
  // keeps it.
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  // A press and release without a move between changes nothing.
  if (!moved) m_rect = saved;
  m_bFinalErase = m_bErase = FALSE;
  return !saved.EqualRect(&m_rect);
}
