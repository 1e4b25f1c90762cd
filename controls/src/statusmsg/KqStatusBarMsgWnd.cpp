/*
 * Shows a message window that slides out beside the taskbar, waits, slides back and then reports
 * to its parent. PopMsg works out the taskbar's side from the work area, creates the frame and
 * stores an anchor rectangle. From there the timers drive OnTimer, which grows or shrinks
 * m_nWndSize, and Place turns that size into a window rectangle. A click and the end of the slide
 * both finish in Finish, which sends the stored data to the parent and destroys the window.
 * SetData has to be called before that moment for the parent to get anything.
 */
#include "KqStatusBarMsgWnd.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CKqStatusBarMsgWnd, CFrameWnd)
  ON_WM_SIZE()
  ON_WM_CREATE()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_SETCURSOR()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEHOVER()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CKqStatusBarMsgWnd::CKqStatusBarMsgWnd(CString strMsg, UINT nWndWidth, UINT nWndHeight, UINT nMsgTimeOut,
                                       UINT nMsgWndCreationDelay, CRect rectMsgRect, CWnd* pWndParent)
    : m_nWndWidth(nWndWidth),
      m_nWndHeight(nWndHeight),
      m_nMsgTimeOut(nMsgTimeOut),
      m_nMsgWndCreationDelay(nMsgWndCreationDelay),
      m_strMsg(strMsg),
      m_pWndParent(pWndParent),
      m_rectMsgRect(rectMsgRect) {}

CKqStatusBarMsgWnd::~CKqStatusBarMsgWnd() { delete[] m_pData; }

// A CFrameWnd by default deletes itself once its window is gone, so the object has to come from
// new and not from the stack.
CKqStatusBarMsgWnd* CKqStatusBarMsgWnd::CreateObject(CString strMsg, UINT nWndWidth, UINT nWndHeight,
                                                     UINT nMsgTimeOut, UINT nMsgWndCreationDelay, CRect rectMsgRect,
                                                     CWnd* pWndParent) {
  return new CKqStatusBarMsgWnd(strMsg, nWndWidth, nWndHeight, nMsgTimeOut, nMsgWndCreationDelay, rectMsgRect,
                                pWndParent);
}

// Keeps a private copy, so the caller's buffer may go away afterwards. A null pointer or a length
// of zero or less leaves the earlier data as it was.
void CKqStatusBarMsgWnd::SetData(char* pData, int nLen) {
  if (!pData || nLen <= 0) return;
  delete[] m_pData;
  m_pData = new BYTE[(size_t)nLen];
  memcpy(m_pData, pData, (size_t)nLen);
  m_nDataLen = nLen;
}

// ---- where the taskbar is -------------------------------------------------------------------

BOOL CKqStatusBarMsgWnd::CheckIfStatusBarBottom() {
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // With a 1920x1080 screen and a 40 pixel taskbar below, the work area is 1920 wide and ends at
  // 1040: full width and a short bottom. A bar at the side makes the width differ and fails the
  // test.
  if (work.Width() == ::GetSystemMetrics(SM_CXSCREEN) && work.bottom < ::GetSystemMetrics(SM_CYSCREEN)) {
    m_nTaskBarPos = StatusBarBottom;
    return TRUE;
  }
  return FALSE;
}

BOOL CKqStatusBarMsgWnd::CheckIfStatusBarTop() {
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (work.left == 0 && work.top != 0) {
    m_nTaskBarPos = StatusBarTop;
    return TRUE;
  }
  return FALSE;
}

BOOL CKqStatusBarMsgWnd::CheckIfStatusBarLeft() {
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (work.left != 0 && work.top == 0) {
    m_nTaskBarPos = StatusBarLeft;
    return TRUE;
  }
  return FALSE;
}

BOOL CKqStatusBarMsgWnd::CheckIfStatusBarRight() {
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (work.Width() != ::GetSystemMetrics(SM_CXFULLSCREEN) && work.Height() == ::GetSystemMetrics(SM_CYFULLSCREEN)) {
    m_nTaskBarPos = StatusBarRight;
    return TRUE;
  }
  return FALSE;
}

// Each check also stores the side it found in m_nTaskBarPos, which Place reads on every later
// tick. A hidden taskbar that leaves the work area equal to the whole screen matches none of the
// three, so it is handled like one on the right.
void CKqStatusBarMsgWnd::PopMsg() {
  if (CheckIfStatusBarBottom()) {
    PopWndForBottomStatusBar();
  } else if (CheckIfStatusBarTop()) {
    PopWndForTopStatusBar();
  } else if (CheckIfStatusBarLeft()) {
    PopWndForLeftStatusBar();
  } else {
    m_nTaskBarPos = StatusBarRight;
    PopWndForRightStatusBar();
  }
}

// ---- making and anchoring ---------------------------------------------------------------------

void CKqStatusBarMsgWnd::CreatePopup(BOOL bVisible) {
  // The frame starts with an empty rectangle; it gets a real size from Place at the first timer
  // tick.
  Create(nullptr, nullptr, WS_OVERLAPPEDWINDOW | (bVisible ? WS_VISIBLE : 0), CRect(0, 0, 0, 0), m_pWndParent);
}

void CKqStatusBarMsgWnd::PopWndForBottomStatusBar() {
  // Created hidden: SWP_SHOWWINDOW in Place reveals it once it has a position.
  CreatePopup(FALSE);
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Anchors to the lower right corner of the work area. For a work area ending at 1920, 1040 and a
  // 200x120 window this gives left 1720 and top 920.
  m_nWndLeft = work.right - (int)m_nWndWidth;
  m_nWndRight = work.right;
  m_nWndTop = work.bottom - (int)m_nWndHeight;
  m_nWndBottom = work.bottom;
  m_nWndSize = 0;
  // The creation delay serves as the interval between steps. Each tick adds one pixel of height,
  // so 100 pixels at 20 ms take about two seconds.
  SetTimer(TimerSlideOut, m_nMsgWndCreationDelay, nullptr);
}

void CKqStatusBarMsgWnd::PopWndForTopStatusBar() {
  CreatePopup(TRUE);
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  m_nWndLeft = work.right - (int)m_nWndWidth;
  m_nWndRight = work.right;
  m_nWndTop = work.top;
  // Here the upper edge is the fixed one, and the window grows downwards from the taskbar.
  m_nWndBottom = work.top + (int)m_nWndHeight;
  m_nWndSize = 0;
  SetTimer(TimerSlideOut, m_nMsgWndCreationDelay, nullptr);
}

void CKqStatusBarMsgWnd::PopWndForLeftStatusBar() {
  CreatePopup(TRUE);
  CRect work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The window stands in the lower left corner, next to the taskbar, and grows upwards.
  m_nWndLeft = work.left;
  m_nWndRight = work.left + (int)m_nWndWidth;
  m_nWndTop = work.bottom - (int)m_nWndHeight;
  m_nWndBottom = work.bottom;
  m_nWndSize = 0;
  SetTimer(TimerSlideOut, m_nMsgWndCreationDelay, nullptr);
}

// A taskbar on the right gets the bottom corner's pop-up.
void CKqStatusBarMsgWnd::PopWndForRightStatusBar() { PopWndForBottomStatusBar(); }

int CKqStatusBarMsgWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
  LOGFONT lf{};
  // CreatePointFontIndirect reads lfHeight in tenths of a point, so 100 means 10 points. The two
  // fonts differ only in the underline, which marks the text under the mouse.
  lf.lfHeight = 100;
  lf.lfWeight = FW_BOLD;
  strcpy(lf.lfFaceName, "Arial");
  lf.lfUnderline = TRUE;
  m_fontUnderline.CreatePointFontIndirect(&lf);
  lf.lfUnderline = FALSE;
  m_fontNormal.CreatePointFontIndirect(&lf);
  m_hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  return 0;
}

// ---- the slide ----------------------------------------------------------------------------------

void CKqStatusBarMsgWnd::Place() {
  // The current size is the height shown so far. In the upward cases the top moves while the lower
  // edge stays 5 pixels above the anchor: with a bottom of 1040 and a size of 30, the window spans
  // 1005 to 1035.
  int s = m_nWndSize;
  int w = (int)m_nWndWidth;
  switch (m_nTaskBarPos) {
    case StatusBarTop:
      ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_nWndLeft, m_nWndTop, w - 10, s, SWP_SHOWWINDOW);
      break;
    case StatusBarLeft:
      ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_nWndLeft + 10, m_nWndBottom - s - 5, w, s, SWP_SHOWWINDOW);
      break;
    default:
      ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_nWndLeft, m_nWndBottom - s - 5, w - 10, s, SWP_SHOWWINDOW);
      break;
  }
}

void CKqStatusBarMsgWnd::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case TimerSlideOut:
      // For a height of 100, ticks 1 to 100 each place the window and tick 101 switches to the
      // waiting timer. The size is then 101, so the first step back shows 100 again.
      ++m_nWndSize;
      if (m_nWndSize <= (int)m_nWndHeight) {
        Place();
      } else {
        KillTimer(TimerSlideOut);
        SetTimer(TimerStay, m_nMsgTimeOut, nullptr);
      }
      break;
    case TimerStay:
      // Windows timers repeat until killed, so the wait has to be stopped before the slide back
      // begins.
      KillTimer(TimerStay);
      SetTimer(TimerSlideBack, m_nMsgWndCreationDelay, nullptr);
      break;
    case TimerSlideBack:
      --m_nWndSize;
      if (m_nWndSize > 0) {
        Place();
      } else {
        KillTimer(TimerSlideBack);
        // Finish destroys the window and may end this object with it, so no member may be used
        // after the call.
        Finish(0);
      }
      break;
    default:
      CFrameWnd::OnTimer(nIDEvent);
      break;
  }
}

// wParam tells the parent how the message ended: 0 when it timed out, the data length when it was
// clicked. The pointer is only lent for the duration of SendMessage, so a parent that needs the
// bytes later has to copy them.
void CKqStatusBarMsgWnd::Finish(WPARAM wParam) {
  if (m_pWndParent) m_pWndParent->SendMessage(CKqStatusBarMsgWnd_Send_Parent, wParam, (LPARAM)m_pData);
  DestroyWindow();
}

// ---- mouse and keys -----------------------------------------------------------------------------

void CKqStatusBarMsgWnd::OnMouseMove(UINT nFlags, CPoint point) {
  // A tracking request is used up once it has reported, so each move asks again. The hover time of
  // 1 ms makes the underline appear almost at once.
  TRACKMOUSEEVENT t{sizeof t, TME_HOVER | TME_LEAVE, m_hWnd, 1};
  ::TrackMouseEvent(&t);
  CFrameWnd::OnMouseMove(nFlags, point);
}

void CKqStatusBarMsgWnd::OnMouseHover(UINT, CPoint) {
  // Since moves keep renewing the request, hovers repeat; only the first one redraws.
  if (m_bMouseOver) return;
  m_bMouseOver = TRUE;
  CClientDC dc(this);
  DrawMsg(&dc);
}

void CKqStatusBarMsgWnd::OnMouseLeave() {
  m_bMouseOver = FALSE;
  CClientDC dc(this);
  DrawMsg(&dc);
}

BOOL CKqStatusBarMsgWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCLIENT) {
    ::SetCursor(m_hCursor);
    return TRUE;
  }
  return CFrameWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CKqStatusBarMsgWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN) {
    OnLButtonDown(0, CPoint(0, 0));
    return;
  }
  CFrameWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CKqStatusBarMsgWnd::OnLButtonDown(UINT, CPoint) {
  // Without a parent there is nobody to tell, so the click is ignored and the window leaves by its
  // timers.
  if (!m_pWndParent) return;
  KillTimer(TimerSlideBack);
  Finish((WPARAM)m_nDataLen);
}

// ---- painting -------------------------------------------------------------------------------------

void CKqStatusBarMsgWnd::DrawMsg(CDC* pDC) {
  // Taking the caption away at creation resizes the window before its fonts exist.
  CFont* font = m_bMouseOver ? &m_fontUnderline : &m_fontNormal;
  if (!font->GetSafeHandle()) return;
  CFont* old = pDC->SelectObject(font);
  CRect r(m_rectMsgRect);
  pDC->DrawText(m_strMsg, &r, DT_CENTER | DT_WORDBREAK);
  pDC->SelectObject(old);
}

void CKqStatusBarMsgWnd::OnPaint() {
  // CPaintDC validates the update region; with a plain client DC Windows would keep sending
  // WM_PAINT.
  CPaintDC dc(this);
  DrawMsg(&dc);
}

void CKqStatusBarMsgWnd::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // Each step of the slide changes the height, so the text is drawn again right here, outside
  // WM_PAINT, with a client DC.
  CClientDC dc(this);
  DrawMsg(&dc);
}

void CKqStatusBarMsgWnd::OnDestroy() { CFrameWnd::OnDestroy(); }
