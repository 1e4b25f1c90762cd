/*
 * Covers the screen with an unpainted pop-up that turns a click into a pixel colour for the
 * handler in the shared ColourPickHost. The object deletes itself once its window is gone, so it
 * must be created with new and not be used after DestroyWindow.
 */
#include "pages/colourpick/KqTopWnd.h"

IMPLEMENT_DYNAMIC(CKqTopWnd, CWnd)

ColourPickHost& GetColourPickHost() {
  static ColourPickHost host;
  return host;
}

BEGIN_MESSAGE_MAP(CKqTopWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_TIMER()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CKqTopWnd::~CKqTopWnd() = default;

BOOL CKqTopWnd::CreateOverlay(CWnd* pOwner) {
  m_pOwner = pOwner;
  // Without a background brush the class erases nothing, which OnPaint relies on.
  const LPCTSTR cls = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
  return CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                  ::GetSystemMetrics(SM_CYSCREEN), pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr);
}

void CKqTopWnd::ShowOverlay() {
  SetWindowPos(nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
               SWP_NOZORDER | SWP_SHOWWINDOW);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  ::SetCursor(::LoadCursorA(nullptr, IDC_CROSS));
}

void CKqTopWnd::PostNcDestroy() { delete this; }

void CKqTopWnd::OnPaint() {
  // Nothing is drawn: what lies under the overlay stays on the screen.
  PAINTSTRUCT ps;
  ::BeginPaint(m_hWnd, &ps);
  ::EndPaint(m_hWnd, &ps);
}

void CKqTopWnd::OnLButtonDown(UINT, CPoint point) {
  ClientToScreen(&point);
  // Its own handle is passed as the window to skip, or the search would stop at the overlay.
  const COLORREF colour = ReadScreenPixel(point, m_hWnd);
  // The handler may destroy the overlay, and with it this object, so no member may be touched
  // after the call.
  if (const auto& pick = GetColourPickHost().onPick) pick(colour, nullptr);
}

void CKqTopWnd::OnTimer(UINT_PTR) {
  SetWindowPos(nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
               SWP_NOZORDER | SWP_NOACTIVATE);
  ModifyStyleEx(0, WS_EX_TRANSPARENT);
  Default();
}

void CKqTopWnd::OnKeyDown(UINT, UINT, UINT) {
  GetColourPickHost().picking = false;
  DestroyWindow();
}
