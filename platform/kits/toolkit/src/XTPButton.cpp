// The toolkit's buttons and edit: the standard controls with a theme number, and an icon
// drawn beside a push button's text.
#include "toolkit/XTPButton.h"

IMPLEMENT_DYNAMIC(CXTPButton, CWnd)
IMPLEMENT_DYNAMIC(CXTPEdit, CWnd)

BEGIN_MESSAGE_MAP(CXTPButton, CButton)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CXTPButton::CXTPButton() = default;
CXTPButton::~CXTPButton() = default;

void CXTPButton::SetIcon(CSize sz, HICON hIcon) {
  m_szIcon = sz;
  m_hIcon = hIcon;
  if (m_hWnd) Invalidate();
}

void CXTPButton::SetTextAlignment(UINT nAlign) {
  if (!m_hWnd) return;
  LONG style = GetWindowLong(m_hWnd, GWL_STYLE);
  style = (style & ~(LONG)(BS_LEFT | BS_RIGHT | BS_CENTER)) | (LONG)(nAlign & (BS_LEFT | BS_RIGHT | BS_CENTER));
  SetWindowLong(m_hWnd, GWL_STYLE, style);
  Invalidate();
}

// Check boxes, radio buttons and buttons without an icon keep the control's own face; a push
// button with an icon gets the face with the icon before its text.
void CXTPButton::OnPaint() {
  UINT kind = GetButtonStyle() & 0x0F;
  if (!m_hIcon || (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON)) {
    Default();
    return;
  }
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const bool pushed = (GetState() & BST_PUSHED) != 0;
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  if (pushed)
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  else
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
  CString text;
  GetWindowText(text);
  CFont* pOld = dc.SelectObject(GetFont());
  CSize ts = dc.GetTextExtent(text);
  const int gap = text.IsEmpty() ? 0 : 4;
  const int whole = m_szIcon.cx + gap + ts.cx;
  LONG style = GetWindowLong(m_hWnd, GWL_STYLE);
  int x = rc.left + (rc.Width() - whole) / 2;
  if ((style & BS_CENTER) == BS_LEFT) x = rc.left + 4;
  else if ((style & BS_CENTER) == BS_RIGHT) x = rc.right - 4 - whole;
  if (pushed) x += 1;
  const int iy = rc.top + (rc.Height() - m_szIcon.cy) / 2 + (pushed ? 1 : 0);
  ::DrawIconEx(dc.m_hDC, x, iy, m_hIcon, m_szIcon.cx, m_szIcon.cy, 0, nullptr, DI_NORMAL);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  CRect tr(x + m_szIcon.cx + gap, rc.top + (pushed ? 1 : 0), rc.right, rc.bottom + (pushed ? 1 : 0));
  dc.DrawText(text, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(pOld);
}
