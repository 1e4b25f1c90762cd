/*
 * Hosts one palette control in a child or pop-up window. The control exists only after Create has
 * made the window, so the handlers that use it test the pointer first. Mouse, key, size and paint
 * messages go down to the control; its outcomes come back as posted messages, and OnPaletteNotice
 * posts them on to the target. A drop-down palette then hides itself.
 */
#include "controls/palette/FODropColorPaletteWnd.h"

#include "controls/palette/FODropColorPaletteControl.h"
#include "controls/palette/FOSysColors.h"

BEGIN_MESSAGE_MAP(CFODropColorPaletteWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_MBUTTONDBLCLK, &CFODropColorPaletteWnd::OnMiddleButton)
  ON_MESSAGE(WM_MBUTTONDOWN, &CFODropColorPaletteWnd::OnMiddleButton)
  ON_MESSAGE(WM_MBUTTONUP, &CFODropColorPaletteWnd::OnMiddleButton)
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
  ON_MESSAGE(WM_SYSCOLORCHANGE, &CFODropColorPaletteWnd::OnSysColorChange)
  ON_MESSAGE(WM_FO_COLOR_OK, &CFODropColorPaletteWnd::OnPaletteNotice)
  ON_MESSAGE(WM_FO_COLOR_CANCEL, &CFODropColorPaletteWnd::OnPaletteNotice)
  ON_MESSAGE(WM_FO_MORE_COLORS, &CFODropColorPaletteWnd::OnPaletteNotice)
  ON_MESSAGE(WM_FO_LINE_STYLE, &CFODropColorPaletteWnd::OnPaletteNotice)
END_MESSAGE_MAP()

CFODropColorPaletteWnd::~CFODropColorPaletteWnd() {
  // The window goes before the control, so handlers run by the destruction still find it. A
  // derived pop-up's message map no longer applies here, so its OnActivate does not run.
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
  delete m_pControl;
}

BOOL CFODropColorPaletteWnd::Create(DWORD dwStyle, RECT rect, CWnd* pTarget, UINT nID, COLORREF crInitial,
                                    BOOL bDropDown) {
  // Double-click messages need CS_DBLCLKS. There is no background brush because OnPaint covers the
  // whole client area.
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
  if (!CreateEx(0, cls, "CFODropColorPaletteWnd", dwStyle, rect, pTarget, nID)) return FALSE;
  m_pNotifyWnd = pTarget;
  m_pControl = new CFODropColorPaletteControl;
  // The WM_SIZE sent during CreateEx came while the control was null and was ignored, so the
  // client size is handed over here.
  CRect client;
  GetClientRect(&client);
  m_pControl->Create(this, crInitial, client, bDropDown);
  UpdateWindow();
  return TRUE;
}

void CFODropColorPaletteWnd::ShowLineStyleButton(BOOL bShow, BOOL bRedraw) {
  if (m_pControl) m_pControl->ShowLineStyleButton(bShow, bRedraw);
}

BOOL CFODropColorPaletteWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CFODropColorPaletteWnd::OnPaint() {
  CPaintDC dc(this);
  if (!m_pControl) return;
  CRect client;
  GetClientRect(&client);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  // The bitmap is declared after the DC and so destroyed before it; the old one must be selected
  // back first, or the deletion would fail.
  CBitmap* old = mem.SelectObject(&bitmap);
  m_pControl->OnDraw(&mem);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
}

void CFODropColorPaletteWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (!m_pControl) return;
  CRect client;
  GetClientRect(&client);
  m_pControl->SetClientRect(client);
  m_pControl->Relayout();
}

void CFODropColorPaletteWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  // With the capture set, OnMouseMove accepts the press as the first step of a drag, and moves
  // outside the window keep arriving.
  SetCapture();
  SetFocus();
  OnMouseMove(nFlags, point);
}

void CFODropColorPaletteWnd::OnMouseMove(UINT, CPoint point) {
  // Hovering alone moves nothing: only a held button drags the selection.
  if (m_pControl && GetCapture() == this) m_pControl->OnLButtonDown(point);
}

void CFODropColorPaletteWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (GetCapture() == this) ::ReleaseCapture();
  if (m_pControl) m_pControl->OnLButtonUp(point);
  CWnd::OnLButtonUp(nFlags, point);
}

// The second press of a double click comes here instead of to OnLButtonDown: it takes no capture,
// so moves do not drag, but its button-up still reaches the control.
void CFODropColorPaletteWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
  SetFocus();
  CWnd::OnLButtonDblClk(nFlags, point);
}
LRESULT CFODropColorPaletteWnd::OnMiddleButton(WPARAM, LPARAM) {
  SetFocus();
  return Default();
}

void CFODropColorPaletteWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pControl) m_pControl->OnKeyDown(nChar);
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Inside a dialog, Tab and the arrows would otherwise move the focus between controls instead of
// arriving as WM_KEYDOWN.
UINT CFODropColorPaletteWnd::OnGetDlgCode() { return DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS; }

LRESULT CFODropColorPaletteWnd::OnSysColorChange(WPARAM, LPARAM) {
  g_foSysColors.Refresh();
  Invalidate();
  return 0;
}

LRESULT CFODropColorPaletteWnd::OnPaletteNotice(WPARAM wParam, LPARAM lParam) {
  // One handler serves four messages, so the number to pass on is read from the message being
  // handled.
  const MSG* msg = GetCurrentMessage();
  // Posting lets this handler finish before the target reacts, which matters when the target
  // deletes the palette in response.
  if (m_pNotifyWnd && ::IsWindow(m_pNotifyWnd->GetSafeHwnd())) m_pNotifyWnd->PostMessage(msg->message, wParam, lParam);
  if (m_pControl && m_pControl->IsDropDown()) ShowWindow(SW_HIDE);
  return 0;
}
