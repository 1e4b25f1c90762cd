// CZetShadeButton: the plain framed face and the press, hover and focus looks on it.
#include "ZetShadeButton.h"

#include "KqDataTip.h"

IMPLEMENT_DYNAMIC(CZetShadeButton, CWnd)

BEGIN_MESSAGE_MAP(CZetShadeButton, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KILLFOCUS()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CZetShadeButton::CZetShadeButton() : m_clrText(::GetSysColor(COLOR_BTNTEXT)) {}

CZetShadeButton::~CZetShadeButton() = default;

// Does not repaint, so the new colour shows at the next paint. A disabled button ignores it and
// uses the system's grey text colour.
COLORREF CZetShadeButton::SetTextColor(COLORREF clr) {
  COLORREF previous = m_clrText;
  m_clrText = clr;
  return previous;
}

BOOL CZetShadeButton::SubclassWindow(HWND hWnd) {
  BOOL ok = CButton::SubclassWindow(hWnd);
  ::SetWindowLongA(hWnd, GWL_STYLE, ::GetWindowLongA(hWnd, GWL_STYLE) | BS_OWNERDRAW);
  return ok;
}

BOOL CZetShadeButton::OnClicked() {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_bButtonDown = false;
  return FALSE;
}

// Takes the reflected WM_DRAWITEM itself, so the parent window is not asked to paint the button.
BOOL CZetShadeButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

// Fills the face and frames it in black. DrawItem calls it for the base face and once more with
// FaceFocus for the focus look. Without a device context it reports FALSE and draws nothing.
LRESULT CZetShadeButton::Draw(HDC hDC, CRect rect, int nState) {
  if (!hDC) return FALSE;
  CDC* pDC = CDC::FromHandle(hDC);
  if (nState == FaceFocus) {
    // While pressed the face under the frame stays as the press drew it.
    if (!m_bButtonDown) pDC->FillSolidRect(rect, ::GetSysColor(COLOR_INFOBK));
  } else {
    pDC->FillSolidRect(rect, ::GetSysColor(nState == FaceHover ? COLOR_WINDOW : COLOR_BTNFACE));
  }
  // A stock brush belongs to the system and is not deleted.
  HBRUSH black = (HBRUSH)::GetStockObject(BLACK_BRUSH);
  ::FrameRect(hDC, rect, black);
  return TRUE;
}

void CZetShadeButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  UINT state = lpDIS->itemState;
  // Follow the pointer during a press: pushed while it is over the button, released off it.
  // The new state's own repaint would be swallowed by the end of this paint, so this paint
  // draws it.
  if (m_bButtonDown && ::GetCapture() == m_hWnd) {
    CPoint pt;
    if (::GetCursorPos(&pt)) {
      const bool over = ::WindowFromPoint(pt) == m_hWnd;
      const bool pushed = (GetState() & BST_PUSHED) != 0;
      if (over != pushed) {
        SetState(over);
        // The item state was recorded before SetState, so the local copy is corrected too. With
        // the pointer gone from a pushed button, over is false, ODS_SELECTED is removed and the
        // raised look is drawn in this paint.
        state = over ? (state | ODS_SELECTED) : (state & ~ODS_SELECTED);
      }
    }
  }
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rect = lpDIS->rcItem;
  CString text;
  GetWindowText(text);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
  // Without a stock font nothing is selected, and the null oldFont skips the restore at the end.
  HGDIOBJ oldFont = font ? ::SelectObject(lpDIS->hDC, font) : nullptr;
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

  if (state & ODS_DISABLED) {
    Draw(lpDIS->hDC, rect, FaceNormal);
    if (m_bDrawEdges) pDC->DrawEdge(rect, EDGE_RAISED, BF_RECT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    pDC->DrawText(text, rect, format);
    pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    pDC->DrawText(text, rect, format);
  } else {
    // The pressed look takes no notice of hover; the hover face belongs to the released button.
    if (state & ODS_SELECTED) {
      Draw(lpDIS->hDC, rect, FaceNormal);
      if (m_bDrawEdges) pDC->DrawEdge(rect, EDGE_SUNKEN, BF_RECT);
    } else {
      Draw(lpDIS->hDC, rect, m_bHover ? FaceHover : FaceNormal);
      if (m_bDrawEdges) {
        if (state & ODS_DEFAULT) {
          pDC->DrawEdge(rect, EDGE_SUNKEN, BF_RECT);
          // The default button gets a sunken edge outside and a raised one a pixel further in. The
          // smaller rectangle then also holds the focus face and the text.
          rect.DeflateRect(1, 1);
        }
        pDC->DrawEdge(rect, EDGE_RAISED, BF_RECT);
      }
    }
    // The focus face goes over the face and edges already drawn, so the text must follow it to
    // stay visible.
    if (state & ODS_FOCUS) Draw(lpDIS->hDC, rect, FaceFocus);
    pDC->SetTextColor(m_clrText);
    pDC->DrawText(text, rect, format);
  }
  if (oldFont) ::SelectObject(lpDIS->hDC, oldFont);
  pDC->SetBkMode(oldMode);
}

BOOL CZetShadeButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CZetShadeButton::OnMouseMove(UINT nFlags, CPoint point) {
  ZetOpenTip(point, CString(), m_strToolTip, 0x40000, this, nullptr);
  // During a press the move handler tracks the pushed state; otherwise it starts the hover.
  // SetState is called on a change alone, so moving about inside the button does not repaint it.
  if (m_bButtonDown && ::GetCapture() == m_hWnd) {
    CPoint screen = point;
    ClientToScreen(&screen);
    const bool over = ::WindowFromPoint(screen) == m_hWnd;
    const bool pushed = (GetState() & BST_PUSHED) != 0;
    if (over != pushed) {
      SetState(over);
      InvalidateRect(nullptr, TRUE);
    }
  } else if (!m_bHover) {
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, m_hWnd, 0};
    if (::TrackMouseEvent(&t)) {
      // Hover is set only once the system has agreed to send WM_MOUSELEAVE, since nothing else
      // would end it if the pointer simply left. That request works once, and the first move after
      // a leave makes a new one.
      m_bHover = true;
      InvalidateRect(nullptr, TRUE);
    }
  }
  CButton::OnMouseMove(nFlags, point);
}

void CZetShadeButton::OnMouseLeave() {
  m_bHover = false;
  InvalidateRect(nullptr, TRUE);
}

void CZetShadeButton::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bHover) {
    TRACKMOUSEEVENT t{sizeof t, TME_CANCEL | TME_LEAVE, m_hWnd, 0};
    // If the cancel fails, the flag stays set and the leave message that is still due clears it.
    if (::TrackMouseEvent(&t)) m_bHover = false;
  }
  // Set before the base class handles the press, because painting begun there reads the flag in
  // Draw and DrawItem.
  m_bButtonDown = true;
  CButton::OnLButtonDown(nFlags, point);
  // A press a program sends has no flags and no place; such callers expect the parent to
  // hear of it at once, without waiting for a release that never comes.
  if (nFlags == 0 && point == CPoint(0, 0)) {
    // The high word of 0 is BN_CLICKED. A real press carries MK_LBUTTON in nFlags, so it does not
    // come here even at the point 0, 0.
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(), 0);
  }
}

// The second press of a quick pair is treated as an ordinary press, so fast clicking counts every
// click; the base class would report a double-click instead.
void CZetShadeButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
  SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

void CZetShadeButton::OnLButtonUp(UINT nFlags, CPoint point) {
  // Cleared before the base class sends the click, so a paint during the parent's handler no
  // longer follows the pointer.
  m_bButtonDown = false;
  InvalidateRect(nullptr, TRUE);
  CButton::OnLButtonUp(nFlags, point);
}

void CZetShadeButton::OnKillFocus(CWnd* pNewWnd) {
  // Losing the focus in mid-press abandons it. Capture and flag go together, as DrawItem and
  // OnMouseMove test both.
  if (::GetCapture() == m_hWnd) {
    ::ReleaseCapture();
    m_bButtonDown = false;
  }
  CButton::OnKillFocus(pNewWnd);
}
