// The outlook bar's in-place rename edit.
#include "TykCoolGroupEdit.h"

#include <algorithm>

// Hands the edited name to the parent when the edit loses the focus, then closes. Enter and Esc
// merely move the focus to the parent, so both leave through OnKillFocus; Esc first sets the flag
// that keeps the name from being sent.
BEGIN_MESSAGE_MAP(CTykCoolGroupEdit, CEdit)
  ON_WM_KILLFOCUS()
  ON_CONTROL_REFLECT(EN_CHANGE, &CTykCoolGroupEdit::OnTextChange)
END_MESSAGE_MAP()

// Enter and Esc are taken before the edit sees them: a multi-line edit would otherwise
// put a line break in the name.
LRESULT CTykCoolGroupEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    if (wParam == VK_ESCAPE) bEscapeKey = TRUE;
    if (CWnd* bar = GetParent()) bar->SetFocus();
    return 0;
  }
  if (message == WM_CHAR && (wParam == '\r' || wParam == 27)) return 0;
  return CEdit::WindowProc(message, wParam, lParam);
}

void CTykCoolGroupEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  GetWindowText(text);
  CWnd* bar = GetParent();
  // The parent handles the sent message before the next line runs and may destroy this window; the
  // handle kept here lets IsWindow tell.
  const HWND self = m_hWnd;
  if (!bEscapeKey && !text.IsEmpty() && bar) bar->SendMessage(WM_USER + 1, (WPARAM)msgSend, (LPARAM)this);
  if (::IsWindow(self)) PostMessage(WM_CLOSE);
}

void CTykCoolGroupEdit::OnTextChange() {
  if (msgSend == 3) return;
  CWnd* bar = GetParent();
  if (!bar) return;
  CString now;
  GetWindowText(now);
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  // The extra "W" leaves room for one more character, so the next one typed does not scroll the
  // text.
  CSize need = dc.GetTextExtent(now + "W");
  dc.SelectObject(old);
  CRect r, limit;
  GetWindowRect(&r);
  bar->ScreenToClient(&r);
  bar->GetClientRect(&limit);
  if (bNoDown) {
    // Deleting text does not narrow the edit: with left 10 and a width of 60 the wish is 76, so a
    // right edge at 100 stays.
    r.right = std::min<LONG>(limit.right - 2, std::max<LONG>(r.right, r.left + need.cx + 6));
  } else {
    const int lines = std::max(1, GetLineCount());
    r.bottom = std::min<LONG>(limit.bottom - 2, std::max<LONG>(r.bottom, r.top + lines * need.cy + 6));
  }
  MoveWindow(r);
}
