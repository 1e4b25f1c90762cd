// The kit's push button: its own press tracking with capture and its classic face.
#include "controlbars/ExtButton.h"

// Tracks a push button's press, hover and drawing itself, without passing the mouse messages on to
// the standard button. A press records which part was hit and takes capture, moves then update the
// pushed look, and the release decides whether it was a click and tells the parent. The mouse
// handlers change the state flags and invalidate; PaintFace later reads those flags.
IMPLEMENT_DYNAMIC(CExtButton, CWnd)

BEGIN_MESSAGE_MAP(CExtButton, CButton)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_CAPTURECHANGED()
  ON_WM_ENABLE()
END_MESSAGE_MAP()

CExtButton::CExtButton() = default;

CExtButton::~CExtButton() {
  if (m_hIcon) ::DestroyIcon(m_hIcon);
}

void CExtButton::SetIcon(HICON hIcon) {
  // The button owns its icon, so the old one is destroyed here; setting the same handle again must
  // not destroy the icon still in use.
  if (m_hIcon && m_hIcon != hIcon) ::DestroyIcon(m_hIcon);
  m_hIcon = hIcon;
  if (m_hWnd) Invalidate(FALSE);
}

void CExtButton::SetSeparatedDropDown(bool bSeparated) {
  m_bSeparatedDropDown = bSeparated;
  if (m_hWnd) Invalidate(FALSE);
}

CRect CExtButton::GetDropDownRect() const {
  if (!m_bSeparatedDropDown || !m_hWnd) return CRect();
  CRect rc;
  GetClientRect(&rc);
  // A button narrower than kDropDownWidth becomes drop-down part over its whole width instead of
  // getting a rectangle that starts left of the client area.
  rc.left = std::max(rc.left, rc.right - kDropDownWidth);
  return rc;
}

bool CExtButton::HitsPressedPart(CPoint point) const {
  CRect rc;
  GetClientRect(&rc);
  if (!rc.PtInRect(point)) return false;
  if (!m_bSeparatedDropDown) return true;
  // With a separate drop-down part, the point must lie on the part where the press began: pressing
  // the main part and releasing on the arrow is no click.
  return GetDropDownRect().PtInRect(point) == (m_bPressOnDropDown ? TRUE : FALSE);
}

void CExtButton::OnLButtonDown(UINT, CPoint point) {
  if (!IsWindowEnabled()) return;
  // The part is fixed here for the whole press; HitsPressedPart and PaintFace go by it until the
  // next press.
  m_bPressOnDropDown = m_bSeparatedDropDown && GetDropDownRect().PtInRect(point);
  m_bPushTracking = true;
  m_bPushedLook = true;
  SetCapture();
  Invalidate(FALSE);
}

// A second press of a double click is a press like the first.
void CExtButton::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CExtButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_bPushTracking) return;
  const bool clicked = HitsPressedPart(point);
  // Tracking ends before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED
  // at once and OnCaptureChanged would otherwise take this for a lost press.
  m_bPushTracking = false;
  m_bPushedLook = false;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate(FALSE);
  if (!clicked) return;
  // Set before the message goes out, so that the parent's handler can already tell which part was
  // clicked.
  m_bDropDownClicked = m_bPressOnDropDown;
  // The parent may destroy the button in its handler: nothing of it is touched after.
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
}

void CExtButton::OnMouseMove(UINT, CPoint point) {
  CRect rc;
  GetClientRect(&rc);
  const bool over = rc.PtInRect(point) != FALSE;
  bool changed = over != m_bHover;
  m_bHover = over;
  if (over) {
    // A leave request is used up once WM_MOUSELEAVE arrives, so it is made again on moves over the
    // button.
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
  }
  if (m_bPushTracking) {
    const bool look = HitsPressedPart(point);
    changed |= look != m_bPushedLook;
    m_bPushedLook = look;
  }
  if (changed) Invalidate(FALSE);
}

void CExtButton::OnMouseLeave() {
  if (!m_bHover) return;
  m_bHover = false;
  Invalidate(FALSE);
}

// Capture taken away (another window, Esc in a loop): the press is over without a click.
void CExtButton::OnCaptureChanged(CWnd* pWnd) {
  if (pWnd != this && m_bPushTracking) {
    m_bPushTracking = false;
    m_bPushedLook = false;
    Invalidate(FALSE);
  }
}

void CExtButton::OnEnable(BOOL) { Invalidate(FALSE); }

BOOL CExtButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CExtButton::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  PaintFace(dc, rc);
}

void CExtButton::PaintFace(CDC& dc, const CRect& rcClient) {
  const bool enabled = IsWindowEnabled() != FALSE;
  const bool pushMain = IsPushed() && !m_bPressOnDropDown;
  const bool pushDrop = IsPushed() && m_bPressOnDropDown;
  CRect rcMain = rcClient;
  CRect rcDrop = GetDropDownRect();
  if (!rcDrop.IsRectEmpty()) rcMain.right = rcDrop.left;

  CRect face = rcMain;
  dc.DrawFrameControl(&face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushMain ? DFCS_PUSHED : 0));
  if (!rcDrop.IsRectEmpty()) {
    CRect drop = rcDrop;
    dc.DrawFrameControl(&drop, DFC_BUTTON, DFCS_BUTTONPUSH | (pushDrop ? DFCS_PUSHED : 0));
    // A small arrow pointing down, in the middle of the part.
    const int cx = (rcDrop.left + rcDrop.right) / 2 + (pushDrop ? 1 : 0);
    const int cy = (rcDrop.top + rcDrop.bottom) / 2 - 1 + (pushDrop ? 1 : 0);
    const COLORREF ink = ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Three rows of 5, 3 and 1 pixels: with cx 10 they start at x 8, 9 and 10, which keeps the tip
    // centred.
    for (int i = 0; i < 3; ++i) dc.FillSolidRect(cx - 2 + i, cy + i, 5 - 2 * i, 1, ink);
  }

  const int shift = pushMain ? 1 : 0;
  CRect content = rcMain;
  content.DeflateRect(2, 2);
  content.OffsetRect(shift, shift);
  CString text;
  GetWindowText(text);
  int iconW = 0, iconH = 0;
  if (m_hIcon) {
    ICONINFO info{};
    if (::GetIconInfo(m_hIcon, &info)) {
      BITMAP bm{};
      if (info.hbmColor && ::GetObject(info.hbmColor, sizeof bm, &bm)) iconW = bm.bmWidth, iconH = bm.bmHeight;
      else if (info.hbmMask && ::GetObject(info.hbmMask, sizeof bm, &bm)) iconW = bm.bmWidth, iconH = bm.bmHeight;
      // GetIconInfo creates both bitmaps for the caller; without these deletes each paint would
      // leak GDI objects.
      if (info.hbmColor) ::DeleteObject(info.hbmColor);
      if (info.hbmMask) ::DeleteObject(info.hbmMask);
    }
  }
  CFont* font = GetFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  const CSize ext = text.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(text);
  const int gap = iconW && ext.cx ? 2 : 0;
  // Icon, gap and text are centred as one block: content 60 wide from x 2, a 16 pixel icon, gap 2
  // and text 30 give x = 2 + (60 - 48) / 2 = 8, and the text starts at 26.
  int x = content.left + (content.Width() - (iconW + gap + ext.cx)) / 2;
  if (m_hIcon && iconW) {
    ::DrawIconEx(dc.m_hDC, x, content.top + (content.Height() - iconH) / 2, m_hIcon, iconW, iconH, 0, nullptr,
                 DI_NORMAL);
    x += iconW + gap;
  }
  if (ext.cx) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CRect rt(x, content.top, content.right, content.bottom);
    dc.DrawText(text, &rt, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (oldFont) dc.SelectObject(oldFont);
}
