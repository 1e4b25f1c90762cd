// The client's dock context: the drag loop and its snapping drop.
#include "bars/dock/KqDockContext.h"

#include <algorithm>

namespace {

// The grey checkerboard of a floating bar's feedback frame.
CBrush* HalftoneBrush() {
  // Built at the first call and kept for the life of the process, so callers must not delete it.
  // The rows alternate 0x5555 and 0xAAAA; the brush keeps its own copy of the pattern, so the
  // bitmap can go at once.
  static CBrush* brush = [] {
    WORD pattern[8];
    for (int i = 0; i < 8; ++i) pattern[i] = (WORD)(0x5555 << (i & 1));
    HBITMAP bm = ::CreateBitmap(8, 8, 1, 1, pattern);
    auto* b = new CBrush;
    b->Attach(::CreatePatternBrush(bm));
    ::DeleteObject(bm);
    return b;
  }();
  return brush;
}

}  // namespace

// A dock id of 0 means that no side is remembered yet; EndDrag stores one when the bar is dropped
// on one of the frame's own dock bars.
CKqDockContext::CKqDockContext(CControlBar* pBar) : CDockContext(pBar) {
  m_uMRUDockID = 0;
  m_rectMRUDockPos = CRect(0, 0, 0, 0);
}

CKqDockContext::~CKqDockContext() = default;

// Sets up what StartDrag and StartResize share: copies of the bar's styles, cleared key and
// feedback state, the candidate rectangles, and the desktop lock and DC. CancelLoop must follow on
// every way out, or the screen stays locked.
void CKqDockContext::InitLoop() {
  m_pDockSite = m_pBar->GetDockingFrame();
  m_dwDockStyle = m_pBar->m_dwDockStyle;
  m_dwStyle = m_pBar->GetBarStyle();
  m_bFlip = m_bForceFrame = FALSE;
  m_dwOverDockStyle = 0;
  m_bDitherLast = FALSE;
  m_bDrawn = false;
  m_rectLast.SetRectEmpty();
  m_sizeLast = CSize(0, 0);
  CRect r;
  m_pBar->GetWindowRect(&r);
  const CSize horz = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
  const CSize vert = m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
  // Measuring leaves a tool bar's buttons wrapped as measured: the bar's own shape again.
  const DWORD now = m_pBar->IsFloating() && (m_dwStyle & CBRS_SIZE_DYNAMIC) ? (LM_HORZ | LM_MRUWIDTH)
                    : (m_dwStyle & CBRS_ORIENT_HORZ)                         ? (LM_HORZ | LM_HORZDOCK)
                                                                             : LM_VERTDOCK;
  m_pBar->CalcDynamicLayout(-1, now);
  // Both shapes start at the bar's present corner, not at the pointer, because Move shifts them
  // only by the distance the pointer travels.
  m_rectDragHorz = CRect(r.TopLeft(), horz);
  m_rectDragVert = CRect(r.TopLeft(), vert);
  // Floating the bar wears its frame round it.
  const CSize frame(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
  m_rectFrameDragHorz = m_rectDragHorz;
  m_rectFrameDragHorz.InflateRect(frame);
  m_rectFrameDragVert = m_rectDragVert;
  m_rectFrameDragVert.InflateRect(frame);
  ::LockWindowUpdate(::GetDesktopWindow());
  m_pDC = new CDC;
  // DCX_LOCKWINDOWUPDATE lets this DC draw although the desktop is locked. The lock keeps other
  // windows from painting under the outline, which would spoil its erasing.
  m_pDC->Attach(::GetDCEx(::GetDesktopWindow(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE));
}

// Ends every loop, a successful drop included. The outline goes first, while the DC and the lock
// still exist; capture is released only if the bar still holds it. The drag rectangles, the key
// flags and m_dwOverDockStyle survive for EndDrag to read.
void CKqDockContext::CancelLoop() {
  DrawFocusRect(TRUE);
  if (m_pBar->m_hWnd && ::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
  ::LockWindowUpdate(nullptr);
  if (m_pDC) {
    ::ReleaseDC(::GetDesktopWindow(), m_pDC->Detach());
    delete m_pDC;
    m_pDC = nullptr;
  }
  m_bDragging = FALSE;
}

void CKqDockContext::DrawFocusRect(BOOL bRemove) {
  if (!m_pDC) return;
  CRect rect;
  CSize size;
  BOOL dither = FALSE;
  if (!bRemove) {
    if (m_dwOverDockStyle) {
      // Over a dock position: one white pixel, a pixel inside the place.
      rect = (m_dwOverDockStyle & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
      rect.DeflateRect(1, 1);
      size = CSize(1, 1);
    } else {
      // A bar with dynamic size floats in its horizontal shape; for others Shift swaps the shape,
      // so a vertical bar with m_bFlip set shows the horizontal one. EndDrag repeats this
      // expression, and the two must agree for the bar to land where the outline was.
      const bool horz = (m_dwStyle & CBRS_SIZE_DYNAMIC) || (((m_dwStyle & CBRS_ORIENT_HORZ) != 0) != (m_bFlip != 0));
      rect = horz ? m_rectFrameDragHorz : m_rectFrameDragVert;
      size = CSize(std::max(1, ::GetSystemMetrics(SM_CXFRAME) - 1), std::max(1, ::GetSystemMetrics(SM_CYFRAME) - 1));
      dither = TRUE;
    }
  }
  CBrush* white = CBrush::FromHandle((HBRUSH)::GetStockObject(WHITE_BRUSH));
  CBrush* half = HalftoneBrush();
  CBrush* now = dither ? half : white;
  // The outline is drawn by inverting, so it disappears only when drawn again with the same
  // rectangle, thickness and brush; hence all three are remembered.
  CBrush* last = m_bDitherLast ? half : white;
  if (bRemove) {
    if (m_bDrawn) m_pDC->DrawDragRect(nullptr, CSize(0, 0), &m_rectLast, m_sizeLast, now, last);
    m_bDrawn = false;
    return;
  }
  m_pDC->DrawDragRect(&rect, size, m_bDrawn ? &m_rectLast : nullptr, m_sizeLast, now, last);
  m_rectLast = rect;
  m_sizeLast = size;
  m_bDitherLast = dither;
  m_bDrawn = true;
}

// Takes pt in screen coordinates, as Track hands them to Move. The first outline is drawn before
// the mouse moves, and the call returns only when the drag is over.
void CKqDockContext::StartDrag(CPoint pt) {
  // Someone else holds the mouse: no drag.
  if (::GetCapture() || !m_pBar->m_hWnd) return;
  m_bDragging = TRUE;
  InitLoop();
  m_ptLast = pt;
  m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
  DrawFocusRect();
  Track();
}

// Runs the same loop with m_bDragging false, so Track calls Stretch and EndResize, and neither
// changes the bar's size.
void CKqDockContext::StartResize(int nHitTest, CPoint pt) {
  if (::GetCapture() || !m_pBar->m_hWnd) return;
  m_bDragging = FALSE;
  m_nHitTest = nHitTest;
  InitLoop();
  m_pBar->GetWindowRect(&m_rectActualSize);
  m_rectRequestedSize = m_rectActualSize;
  m_rectActualFrameSize = m_rectActualSize;
  m_ptLast = pt;
  Track();
}

// A private message loop that lasts while the bar holds the capture. It returns TRUE only when the
// left button is released; Escape, the right button, a lost capture or a quit message cancel and
// give FALSE.
BOOL CKqDockContext::Track() {
  HWND bar = m_pBar->m_hWnd;
  ::SetCapture(bar);
  MSG msg;
  while (::GetCapture() == bar) {
    // The quit message is posted again so that the application's outer loop sees it too.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    switch (msg.message) {
      case WM_LBUTTONUP:
        if (m_bDragging) EndDrag();
        else EndResize();
        return TRUE;
      case WM_MOUSEMOVE: {
        // The casts keep the sign: with the mouse captured, a pointer left of the window gives
        // 0xFFF6, which must read as -10.
        CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
        ::ClientToScreen(msg.hwnd, &pt);
        if (m_bDragging) Move(pt);
        else Stretch(pt);
        break;
      }
      case WM_KEYUP:
        if (m_bDragging) OnKey((int)msg.wParam, FALSE);
        break;
      case WM_KEYDOWN:
        if (m_bDragging) OnKey((int)msg.wParam, TRUE);
        if (msg.wParam == VK_ESCAPE) {
          CancelLoop();
          return FALSE;
        }
        break;
      case WM_RBUTTONDOWN: CancelLoop(); return FALSE;
      default: ::DispatchMessageA(&msg); break;
    }
  }
  CancelLoop();
  return FALSE;
}

// All four rectangles move together, since a key or a new dock side can switch the outline to
// another of them at any moment. From (400,300) to (410,295) each shifts by (10,-5).
void CKqDockContext::Move(CPoint pt) {
  const CSize delta = pt - m_ptLast;
  m_rectDragHorz.OffsetRect(delta);
  m_rectDragVert.OffsetRect(delta);
  m_rectFrameDragHorz.OffsetRect(delta);
  m_rectFrameDragVert.OffsetRect(delta);
  m_ptLast = pt;
  m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
  DrawFocusRect();
}

void CKqDockContext::Stretch(CPoint pt) {
  // Floating bars keep the size their layout gives them: the pointer only moves on.
  m_ptLast = pt;
}

void CKqDockContext::OnKey(int nChar, BOOL bDown) {
  if (nChar == VK_CONTROL) {
    // Key repeat sends further key-down messages; an unchanged state returns before the outline is
    // redrawn.
    if (m_bForceFrame == bDown) return;
    m_bForceFrame = bDown;
  } else if (nChar == VK_SHIFT) {
    // Shift counts only for a bar allowed on both horizontal and vertical sides.
    if (!((m_dwDockStyle & CBRS_ORIENT_HORZ) && (m_dwDockStyle & CBRS_ORIENT_VERT)) || m_bFlip == bDown) return;
    m_bFlip = bDown;
  } else {
    return;
  }
  m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
  DrawFocusRect();
}

// Returns the side the bar would dock at, or 0 to float. The bar's own orientation is tried first,
// turned if Shift is held, and with Shift that answer is final.
DWORD CKqDockContext::CanDock() {
  if (!m_pDockSite) return 0;
  bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  if (m_bFlip) horz = !horz;
  const DWORD horzSides = m_dwDockStyle & CBRS_ORIENT_HORZ, vertSides = m_dwDockStyle & CBRS_ORIENT_VERT;
  DWORD side = 0;
  if (horz && horzSides) side = m_pDockSite->CanDock(m_rectDragHorz, horzSides);
  else if (!horz && vertSides) side = m_pDockSite->CanDock(m_rectDragVert, vertSides);
  if (side || m_bFlip) return side;
  // The other way round only when both shapes land on the same side.
  if (horzSides) {
    DWORD a = m_pDockSite->CanDock(m_rectDragHorz, horzSides), b = m_pDockSite->CanDock(m_rectDragVert, horzSides);
    if (a && a == b) return a;
  }
  if (vertSides) {
    // A horizontal bar taken to the left edge docks there without Shift only if its vertical and
    // its horizontal rectangle both hit the left side.
    DWORD a = m_pDockSite->CanDock(m_rectDragVert, vertSides), b = m_pDockSite->CanDock(m_rectDragHorz, vertSides);
    if (a && a == b) return a;
  }
  return 0;
}

CDockBar* CKqDockContext::GetDockBar(DWORD dwOverDockStyle) {
  CDockBar* dock = nullptr;
  if (m_pDockSite && dwOverDockStyle) {
    // The shape is picked by side just as in CanDock, so the repeated hit test finds the dock bar
    // that answered there.
    const CRect& rect = (dwOverDockStyle & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
    m_pDockSite->CanDock(rect, dwOverDockStyle, &dock);
  }
  return dock;
}

void CKqDockContext::RelayoutDockBar(CDockBar* pDock) {
  if (!pDock || !::IsWindow(pDock->m_hWnd)) return;
  // A floating dock bar is sized by its mini frame, so that frame does the layout.
  if (pDock->m_bFloating) {
    if (CFrameWnd* mini = pDock->GetParentFrame()) mini->RecalcLayout();
    return;
  }
  // In the place the frame's layout gave it, thinner or thicker as its rows now need.
  CWnd* parent = pDock->GetParent();
  CRect place;
  pDock->GetWindowRect(&place);
  if (parent) parent->ScreenToClient(&place);
  const bool horz = pDock->IsHorz() != FALSE;
  // With the query flag off, CalcFixedLayout moves the bars as well as measuring them. Only the
  // thickness of its result is used here; the stretched length is ignored in favour of the present
  // one.
  pDock->m_bLayoutQuery = FALSE;
  const CSize size = pDock->CalcFixedLayout(TRUE, horz);
  const DWORD align = pDock->GetBarStyle() & CBRS_ALIGN_ANY;
  // Bottom and right dock bars keep their outer edge and grow inwards: from 600 to 628 with a new
  // height of 54, top becomes 574.
  if (align == CBRS_ALIGN_BOTTOM) place.top = place.bottom - size.cy;
  else if (align == CBRS_ALIGN_RIGHT) place.left = place.right - size.cx;
  else if (horz) place.bottom = place.top + size.cy;
  else place.right = place.left + size.cx;
  pDock->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  pDock->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Works in screen coordinates. The centre is taken before any shift, so each bar of the same row
// matches and the last one in m_arrBars decides: after bars ending at 200 and 350, the dropped bar
// starts at 350.
CRect CKqDockContext::SnapRect(CDockBar* pDock, CControlBar* pBar, CRect rect, BOOL bHorz) {
  const CPoint centre = rect.CenterPoint();
  bool matched = false;
  for (INT_PTR i = 0; i < pDock->m_arrBars.GetSize(); ++i) {
    auto* other = (CControlBar*)pDock->m_arrBars[i];
    if (!other || other == pBar || !other->m_hWnd || !other->IsWindowVisible()) continue;
    CRect r;
    other->GetWindowRect(&r);
    // Leaving out the last 2 pixels assigns the overlap of two rows to the later one: with rows
    // 100 to 126 and 124 to 150, a centre at 124 matches only the second.
    if (bHorz ? (centre.y >= r.top && centre.y < r.bottom - 2) : (centre.x >= r.left && centre.x < r.right - 2)) {
      if (bHorz) rect.OffsetRect(r.right - rect.left, 0);
      else rect.OffsetRect(0, r.bottom - rect.top);
      matched = true;
    }
  }
  if (!matched) {
    CRect dock;
    pDock->GetWindowRect(&dock);
    if (bHorz) rect.left = dock.left;
    else rect.top = dock.top;
  }
  return rect;
}

void CKqDockContext::EndDrag() {
  // The lock and the capture must go before the bars are moved and repainted.
  CancelLoop();
  // Read now because floating or docking changes m_pDockBar, and the dock bar left behind needs a
  // new layout.
  CDockBar* former = m_pBar->m_pDockBar;
  CDockBar* dock = (m_dwOverDockStyle && !m_bForceFrame) ? GetDockBar(m_dwOverDockStyle) : nullptr;
  if (!dock) {
    if (!m_pDockSite) return;
    const bool horz = (m_dwStyle & CBRS_SIZE_DYNAMIC) || (((m_dwStyle & CBRS_ORIENT_HORZ) != 0) != (m_bFlip != 0));
    const CPoint at = (horz ? m_rectFrameDragHorz : m_rectFrameDragVert).TopLeft();
    m_ptMRUFloatPos = at;
    m_dwMRUFloatStyle = (horz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_pDockSite->FloatControlBar(m_pBar, at, m_dwMRUFloatStyle);
    if (former && ::IsWindow(former->m_hWnd) && former != m_pBar->m_pDockBar) RelayoutDockBar(former);
    return;
  }
  const BOOL horz = (m_dwOverDockStyle & CBRS_ORIENT_HORZ) != 0;
  CRect rect = horz ? m_rectDragHorz : m_rectDragVert;
  const UINT id = (UINT)dock->GetDlgCtrlID();
  // Only the frame's four side dock bars are remembered, not one in a floating mini frame. The
  // position is kept in the dock bar's client coordinates, as CDockBarEx::CalcFixedLayout also
  // stores it.
  if (id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM) {
    m_uMRUDockID = id;
    m_rectMRUDockPos = rect;
    dock->ScreenToClient(&m_rectMRUDockPos);
  }
  rect = SnapRect(dock, m_pBar, rect, horz);
  dock->DockControlBar(m_pBar, &rect);
  RelayoutDockBar(dock);
  if (former && former != dock && ::IsWindow(former->m_hWnd)) RelayoutDockBar(former);
}

void CKqDockContext::EndResize() { CancelLoop(); }

// The base switches between docked and floating using the remembered dock id, rectangle, float
// point and float style that EndDrag fills in.
void CKqDockContext::ToggleDocking() { CDockContext::ToggleDocking(); }
