/*
 * Paints a colour square with its text on the button face, or the bare face when switched off.
 */
#include "controls/picture/ColorStatic.h"

IMPLEMENT_DYNAMIC(CColorStatic, CWnd)

BEGIN_MESSAGE_MAP(CColorStatic, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CColorStatic::SetColorText(COLORREF crColor, const CString& strText) {
  m_crColor = crColor;
  m_strText = strText;
  m_bShowColor = TRUE;
  // Values set before the window exists are kept for its first paint.
  if (::IsWindow(GetSafeHwnd())) Invalidate(TRUE);
}

void CColorStatic::EnableColor(BOOL bShow) {
  m_bShowColor = bShow;
  if (::IsWindow(GetSafeHwnd())) Invalidate(TRUE);
}

void CColorStatic::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CBrush face(::GetSysColor(COLOR_BTNFACE));
  dc.FillRect(&client, &face);
  if (!m_bShowColor) return;
  // For a client height of 16 the square is 14 wide, from y 1 to 15, and the text starts at x 18.
  const int side = client.Height() - 2;
  CRect square(client.left, client.top + 1, client.left + side, client.bottom - 1);
  dc.FillSolidRect(&square, m_crColor);
  dc.SetBkMode(TRANSPARENT);
  HFONT font = (HFONT)SendMessage(WM_GETFONT);
  HGDIOBJ old = font ? ::SelectObject(dc.m_hDC, font) : nullptr;
  dc.TextOut(square.right + 4, client.top, m_strText);
  if (old) ::SelectObject(dc.m_hDC, old);
}
