// CWnd's members that wrap the window calls: styles, dialog items, fonts and icons, moving
// and centring, painting, timers, message boxes.
#include "afx/afxwin_ui.h"

// Forwards window operations to Win32 on m_hWnd and wraps returned handles as CWnd, CFont, CMenu
// or CDC objects through FromHandle. Most members are a single call, so the window must already
// exist and a failure shows only as the API's own result. The dialog item members find the control
// by id on every call and keep no state. More logic sits in number parsing, the owner and
// descendant searches, and centring. The owner of a child window is the one thing stored here, as
// a property on the window itself.
DWORD CWnd::GetStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_STYLE); }
DWORD CWnd::GetExStyle() const { return (DWORD)::GetWindowLongA(m_hWnd, GWL_EXSTYLE); }

// Removes bits first and adds second, so a bit named in both ends up set. For example, style 0x5
// with remove 0x1 and add 0x2 gives 0x6. FALSE means the style already had the wanted value and
// neither the window nor its frame was touched.
BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD old = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
  DWORD now = (old & ~dwRemove) | dwAdd;
  if (now == old) return FALSE;
  ::SetWindowLongA(hWnd, GWL_STYLE, (LONG)now);
  // Windows caches frame data, so a change to borders or caption shows only after SetWindowPos
  // with SWP_FRAMECHANGED, which the caller passes in nFlags. The fixed flags keep size, position,
  // z-order and activation as they were, which is why the zero coordinates do no harm.
  if (nFlags) ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}
// Follows the same rules as ModifyStyle, but on the extended style word: adding wins over
// removing, and FALSE means no change was needed.
BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD old = (DWORD)::GetWindowLongA(hWnd, GWL_EXSTYLE);
  DWORD now = (old & ~dwRemove) | dwAdd;
  if (now == old) return FALSE;
  ::SetWindowLongA(hWnd, GWL_EXSTYLE, (LONG)now);
  if (nFlags) ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous id, as SetWindowLongPtr hands back the value it replaces.
int CWnd::SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }

// Parses the control's text by hand, so that a bad number can be told from a real zero: both
// return 0, and only *lpTrans differs. Blanks around the number are accepted, but other trailing
// text fails the whole value, so "12a" gives 0 and FALSE. A missing control reads as empty text
// and fails too.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  CString text;
  GetDlgItemText(nID, text);
  text.Trim();
  const char* p = text;
  bool neg = false;
  // A minus sign is taken only for signed reads. With bSigned off, "-5" stops at the digit test
  // below and fails.
  if (bSigned && *p == '-') {
    neg = true;
    ++p;
  }
  if (*p < '0' || *p > '9') {
    if (lpTrans) *lpTrans = FALSE;
    return 0;
  }
  unsigned long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (unsigned)(*p - '0');
    // Stopping as soon as the value passes 32 bits keeps v from wrapping on long digit strings.
    // The range test below then rejects it, whatever characters are left.
    if (v > 0xFFFFFFFFull) break;
  }
  // The negative range reaches one further than the positive: "-2147483648" passes while
  // "2147483648" fails when signed, though it passes when unsigned.
  bool ok = *p == 0 && (bSigned ? v <= (neg ? 0x80000000ull : 0x7FFFFFFFull) : v <= 0xFFFFFFFFull);
  if (lpTrans) *lpTrans = ok;
  if (!ok) return 0;
  // Negative results come back as their two's complement bits, so "-5" returns 0xFFFFFFFB and the
  // caller casts to int.
  return neg ? (UINT)(-(long long)v) : (UINT)v;
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  CString s;
  // The same bits print differently by sign: 0xFFFFFFFF becomes "-1" when signed and "4294967295"
  // when not.
  if (bSigned)
    s.Format("%d", (int)nValue);
  else
    s.Format("%u", nValue);
  SetDlgItemText(nID, s);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
  HWND h = ::GetDlgItem(m_hWnd, nID);
  // With no such control the buffer is still terminated, so the caller can read it as an empty
  // string without checking the result.
  if (!h) {
    if (lpStr && nMaxCount > 0) *lpStr = 0;
    return 0;
  }
  return ::GetWindowTextA(h, lpStr, nMaxCount);
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  // Emptied first so that a missing control leaves an empty string and length 0, not the caller's
  // old text.
  rString.Empty();
  HWND h = ::GetDlgItem(m_hWnd, nID);
  if (h) FromHandle(h)->GetWindowText(rString);
  return rString.GetLength();
}
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
  if (HWND h = ::GetDlgItem(m_hWnd, nID)) ::SetWindowTextA(h, lpszString);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, 0x00F1, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return (UINT)SendDlgItemMessage(nIDButton, 0x00F0); }
// Walks the ids upwards and sets each one, so the group's ids must be consecutive and
// nIDFirstButton the lowest. If nIDCheckButton lies outside the range, the whole group ends up
// unchecked.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id) CheckDlgButton(id, id == nIDCheckButton ? 1 : 0);
}
// Returns the lowest id in the range whose state is not zero, or 0 when none is set, so 0 cannot
// serve as a button id here.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (IsDlgButtonChecked(id)) return id;
  return 0;
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  HWND h = ::GetDlgItem(m_hWnd, nID);
  // A missing control gives 0, which the caller cannot tell from a control that answered 0.
  // IsDlgButtonChecked therefore reports a missing button as unchecked.
  return h ? ::SendMessageA(h, message, wParam, lParam) : 0;
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// Returns the former parent. SetParent leaves the WS_CHILD and WS_POPUP bits alone, so a caller
// turning a popup into a child has to change the style as well.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }
// A child window's owner is only whom it tells things: setting it must not move the window to
// another parent (the window word would), so it is kept beside the window.
namespace {
constexpr const char* kChildOwner = "KrAfxChildOwner";
bool IsChildWindow(HWND h) { return h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD); }
}  // namespace

CWnd* CWnd::GetOwner() const {
  // The property holds a bare handle that can outlive its window, hence the IsWindow test before
  // it is used. Without a live entry the lookup falls through to GW_OWNER below.
  if (IsChildWindow(m_hWnd))
    if (HWND owner = (HWND)::GetPropA(m_hWnd, kChildOwner); owner && ::IsWindow(owner)) return FromHandle(owner);
  return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}
void CWnd::SetOwner(CWnd* pOwnerWnd) {
  // A child returns early here because for it GWLP_HWNDPARENT would change the parent. For a
  // top-level window the same index sets the real owner.
  if (IsChildWindow(m_hWnd)) {
    ::SetPropA(m_hWnd, kChildOwner, (HANDLE)pOwnerWnd->GetSafeHwnd());
    return;
  }
  ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)pOwnerWnd->GetSafeHwnd());
}
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetTopLevelOwner() const {
  HWND h = m_hWnd;
  // Tries the owner before the parent at each step and climbs until a window has neither. A dialog
  // owned by a frame thus leads to the frame, and on to the frame's own owner if it has one.
  for (HWND o; (o = ::GetWindow(h, GW_OWNER)) != nullptr || (o = ::GetParent(h)) != nullptr;) h = o;
  return FromHandle(h);
}
CWnd* CWnd::GetParentOwner() const {
  HWND h = m_hWnd;
  // Climbs only while the window is a child, so it stops at the first top-level or popup window
  // and, unlike GetTopLevelOwner, does not go on to that window's owner.
  while (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) {
    HWND p = ::GetParent(h);
    if (!p) break;
    h = p;
  }
  return FromHandle(h);
}
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
// The window's own children first, then theirs: a frame's pane wins over a pane of the same
// id inside one of its bars.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(c) == nID) {
      // With bOnlyPerm a matching id may yield no object. The search then goes on to later
      // siblings and deeper levels instead of giving up.
      CWnd* w = bOnlyPerm ? FromHandlePermanent(c) : FromHandle(c);
      if (w) return w;
    }
  }
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (::GetWindow(c, GW_CHILD))
      if (CWnd* w = FromHandle(c)->GetDescendantWindow(nID, bOnlyPerm)) return w;
  return nullptr;
}
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CPoint CWnd::GetCaretPos() {
  POINT p{0, 0};
  ::GetCaretPos(&p);
  return CPoint(p);
}
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName) {
  return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
}
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
// The result is the earlier state, not success: nonzero means the window was disabled before.
// ShowWindow likewise returns whether it was visible before.
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString ? lpszString : ""); }
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
  return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
  // The reported length leaves out the terminator, hence n + 1 for both the buffer and the read.
  // It can also exceed the real text, so the string is cut to the count actually copied.
  int n = ::GetWindowTextLengthA(m_hWnd);
  LPSTR p = rString.GetBuffer(n + 1);
  int got = ::GetWindowTextA(m_hWnd, p, n + 1);
  rString.ReleaseBuffer(got < 0 ? 0 : got);
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
// A null font makes the control go back to the system font. The control does not own the font it
// is given, so the CFont must live as long as the control uses it.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, (WPARAM)(pFont ? pFont->m_hObject : nullptr), bRedraw);
}
CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }
// Returns the icon that was set before, which WM_SETICON does not destroy.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return (HICON)SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, (LPARAM)hIcon);
}
HICON CWnd::GetIcon(BOOL bBigIcon) const { return (HICON)SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL); }
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
// A RECT is laid out as two POINTs, top left and bottom right, so mapping a count of 2 converts
// both corners in one call. A null window stands for the screen.
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, nullptr, (LPPOINT)lpRect, 2); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)lpRect, 2); }
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), (LPPOINT)lpRect, 2);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // The wndTop/wndBottom/... objects carry the special insert-after handles.
  HWND after = pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr;
  // A null pWndInsertAfter becomes a null handle, which Windows reads as HWND_TOP. Pass
  // SWP_NOZORDER to leave the stacking order alone.
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const { return ::GetWindowPlacement(m_hWnd, p); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(m_hWnd, p); }

// Works in the coordinates SetWindowPos expects: the parent's client area for a child, the screen
// otherwise. The area to centre in is chosen first, then the window's own size is halved around
// its middle.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  DWORD style = GetStyle();
  HWND centre = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
  RECT area;
  if (style & WS_CHILD) {
    HWND parent = ::GetParent(m_hWnd);
    ::GetClientRect(parent, &area);
    // The alternate window's rectangle comes in screen coordinates and has to be mapped into the
    // parent's before it can replace the client area.
    if (centre) {
      RECT c;
      ::GetWindowRect(centre, &c);
      ::MapWindowPoints(nullptr, parent, (LPPOINT)&c, 2);
      area = c;
    }
  } else {
    if (!centre) centre = ::GetWindow(m_hWnd, GW_OWNER);
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // A hidden or minimised owner has no useful place on screen, so the work area is used instead.
    if (centre && ::IsWindowVisible(centre) && !::IsIconic(centre))
      ::GetWindowRect(centre, &area);
    else
      area = work;
  }
  RECT me;
  ::GetWindowRect(m_hWnd, &me);
  int w = me.right - me.left, h = me.bottom - me.top;
  // For an area from 100 to 500 and a width of 200, x is 300 - 100 = 200.
  int x = (area.left + area.right) / 2 - w / 2;
  int y = (area.top + area.bottom) / 2 - h / 2;
  if (!(style & WS_CHILD)) {
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The right and bottom edges are corrected before the left and top, so an oversized window
    // keeps its top left corner in view. With a work area of 0 to 1024 and a width of 1200, x goes
    // from -88 to -176 and ends at 0.
    if (x + w > work.right) x = work.right - w;
    if (x < work.left) x = work.left;
    if (y + h > work.bottom) y = work.bottom - h;
    if (y < work.top) y = work.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) {
  ::InvalidateRgn(m_hWnd, pRgn ? (HRGN)pRgn->m_hObject : nullptr, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? (HRGN)prgnUpdate->m_hObject : nullptr, flags);
}
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
  ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}
// Pair with ReleaseDC on the same window, for GetWindowDC too.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }
// Belongs in WM_PAINT handling and must be matched by EndPaint with the same structure. BeginPaint
// also validates the update region, without which WM_PAINT would keep coming.
HDC CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return ::BeginPaint(m_hWnd, lpPaint); }
void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }
// Turning redraw back on does not repaint what changed meanwhile, so the caller invalidates the
// window afterwards.
void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw); }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD)) {
  // Without a callback the timer arrives as WM_TIMER. Reusing an id on this window replaces the
  // running timer instead of adding one.
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  // MessageBoxA would title a box with a null caption "Error", so the application's name is used,
  // or an empty caption when there is none.
  if (!lpszCaption) {
    CWinApp* app = AfxGetApp();
    lpszCaption = app && app->m_pszAppName ? app->m_pszAppName : "";
  }
  return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

