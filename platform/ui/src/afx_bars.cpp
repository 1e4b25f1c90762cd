// Tool bars and dialog bars.
#include "afx/afxwin_ui.h"

// Implements a tool bar that draws and tracks its own buttons, and a dialog bar that hosts a
// dialog template's controls. The tool bar keeps ids and style bits in m_buttons; painting, hit
// testing, mouse handling and command updates all work by index into it, with GetItemRect as the
// shared geometry. A click becomes a WM_COMMAND to the parent frame. The dialog bar registers
// itself as the pending window, creates the dialog, and lets Finish turn it into a child. It
// passes its controls' commands to the frame too.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace kr::afx {
// Visits only the direct children of pWnd and reuses one state object, resetting its window and id
// for each control before asking pTarget.
void UpdateDialogControls(CWnd* pWnd, CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pWnd || !pWnd->m_hWnd || !pTarget) return;
  CCmdUI state;
  for (HWND c = ::GetWindow(pWnd->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    UINT id = (UINT)::GetDlgCtrlID(c);
    // These are the values of controls without a usable id: 0, and -1 in its 32-bit or 16-bit
    // form, as static texts commonly have.
    if (id == 0 || id == (UINT)-1 || id == 0xFFFF) continue;
    state.m_pOther = CWnd::FromHandle(c);
    state.m_nID = id;
    // Static texts and group boxes have no command of their own.
    state.DoUpdate(pTarget, bDisableIfNoHndler && id >= 2 && id < 0xF000);
  }
}
}  // namespace kr::afx

// ---- tool bars -------------------------------------------------------------------------------------

// The state of one tool bar button.
class CToolCmdUI : public CCmdUI {
 public:
  // Must be set, along with a valid m_nIndex, before an update runs, because the overrides index
  // the bar's buttons unchecked.
  CToolBar* bar = nullptr;
  void Enable(BOOL bOn) override {
    // Set even when the button already has the wanted state, since it records that Enable was
    // called and not that anything changed.
    m_bEnableChanged = TRUE;
    UINT& s = bar->m_buttons[m_nIndex].style;
    UINT old = s;
    s = bOn ? (s & ~(UINT)TBBS_DISABLED) : (s | TBBS_DISABLED);
    // Repaints only on a real change. Updates run often, and invalidating every time would redraw
    // the bar constantly.
    if (old != s) bar->Invalidate(FALSE);
  }
  void SetCheck(int nCheck) override {
    UINT& s = bar->m_buttons[m_nIndex].style;
    UINT old = s;
    // Both bits are cleared first so they can never be set together. Values other than 1 and 2
    // leave the button unchecked.
    s &= ~(UINT)(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) s |= TBBS_CHECKED;
    if (nCheck == 2) s |= TBBS_INDETERMINATE;
    if (old != s) bar->Invalidate(FALSE);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  // OnPaint draws images only, so there is no text to change.
  void SetText(LPCTSTR) override {}
};

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CToolBar::CToolBar() { m_dwStyle = CBRS_ALIGN_TOP; }
CToolBar::~CToolBar() {
  // Only a bitmap loaded by LoadBitmap is deleted. One handed to SetBitmap stays with the caller,
  // who must keep it alive while the bar uses it.
  if (m_ownBitmap && m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // Keeps just the alignment bits for layout, with the top edge as default.
  m_dwStyle = dwStyle & CBRS_ALIGN_ANY;
  if (!m_dwStyle) m_dwStyle = CBRS_ALIGN_TOP;
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  // The low 16 bits carry bar styles that would mean something else to the window, so only the
  // high half is passed on. The window starts with an empty rectangle.
  return CWnd::CreateEx(0, cls, nullptr, (dwStyle & ~(DWORD)0xFFFF) | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

// The extended style and the border rectangle are accepted but ignored.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
  return Create(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  m_buttons.clear();
  for (int i = 0; i < nIDCount; ++i) {
    // A null array gives nIDCount entries with id 0, to be filled in later. Earlier buttons and
    // their states are dropped in either case.
    UINT id = lpIDArray ? lpIDArray[i] : 0;
    m_buttons.push_back({id, id == ID_SEPARATOR ? (UINT)TBBS_SEPARATOR : (UINT)TBBS_BUTTON});
  }
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  HINSTANCE inst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_BITMAP);
  HBITMAP bm = ::LoadBitmapA(inst, MAKEINTRESOURCE(nIDResource));
  if (!bm) return FALSE;
  if (!SetBitmap(bm)) return FALSE;
  // Has to come after SetBitmap, which clears the flag. Set earlier, it would be lost and the
  // loaded bitmap never freed.
  m_ownBitmap = true;
  return TRUE;
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  // Frees the old bitmap while m_ownBitmap still describes it; the flag is reset only afterwards.
  if (m_ownBitmap && m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = hbmImageWell;
  m_ownBitmap = false;
  if (m_hWnd) Invalidate();
  return hbmImageWell != nullptr;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
}

// Separators are passed over, so looking for their id does not return one. With duplicate ids the
// first button wins.
int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i].id == nIDFind && !(m_buttons[i].style & TBBS_SEPARATOR)) return (int)i;
  return -1;
}
UINT CToolBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_buttons[(size_t)nIndex].id : 0;
}
UINT CToolBar::GetButtonStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_buttons[(size_t)nIndex].style : 0;
}
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  m_buttons[(size_t)nIndex].style = nStyle;
  if (m_hWnd) Invalidate();
}

// Adds up widths from the left on each call, so it follows any change in buttons or sizes. With
// 24-pixel buttons, a button, a separator and a button span 2 to 26, 26 to 34 and 34 to 58. An
// index out of range gives an empty rectangle.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  *lpRect = RECT{0, 0, 0, 0};
  int x = 2;
  for (int i = 0; i < GetCount(); ++i) {
    int w = (m_buttons[(size_t)i].style & TBBS_SEPARATOR) ? 8 : m_sizeButton.cx;
    if (i == nIndex) {
      *lpRect = RECT{x, 2, x + w, 2 + m_sizeButton.cy};
      return;
    }
    x += w;
  }
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  int len = 4;
  for (const Button& b : m_buttons) len += (b.style & TBBS_SEPARATOR) ? 8 : m_sizeButton.cx;
  // The 4 extra pixels in height are the 2-pixel margins above and below the buttons that
  // GetItemRect assumes.
  return bHorz ? CSize(32767, m_sizeButton.cy + 4) : CSize(m_sizeButton.cx + 4, len);
}

int CToolBar::HitTest(CPoint pt) const {
  for (int i = 0; i < GetCount(); ++i) {
    CRect r;
    GetItemRect(i, &r);
    // PtInRect leaves out the right and bottom edges, so a point on the border between two buttons
    // belongs to the right one alone.
    if (!(m_buttons[(size_t)i].style & TBBS_SEPARATOR) && r.PtInRect(pt)) return i;
  }
  return -1;
}

void CToolBar::OnLButtonDown(UINT, CPoint point) {
  int i = HitTest(point);
  if (i < 0 || (m_buttons[(size_t)i].style & TBBS_DISABLED)) return;
  m_pressed = i;
  m_buttons[(size_t)i].style |= TBBS_PRESSED;
  // Capture brings the button-up message here even when the mouse is released outside the bar.
  // Without it the button could stay pressed.
  SetCapture();
  Invalidate(FALSE);
}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
  if (m_pressed < 0) return;
  int i = m_pressed;
  // The pressed state and the capture are cleared before the command is sent, because its handler
  // may open a dialog or run a message loop.
  m_pressed = -1;
  m_buttons[(size_t)i].style &= ~(UINT)TBBS_PRESSED;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate(FALSE);
  // Released over the button that was pressed: its command goes to the frame.
  if (HitTest(point) == i) {
    CWnd* target = GetParentFrame();
    if (!target) target = GetParent();
    // Nothing of the bar is touched after this call, as the command may change its buttons or
    // close the window. The zero lParam makes it look like a menu command.
    if (target) target->SendMessage(WM_COMMAND, MAKEWPARAM(m_buttons[(size_t)i].id, 0), 0);
  }
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)GetCount();
  // The index counts separators too, since CToolCmdUI uses it directly on m_buttons.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    const Button& b = m_buttons[state.m_nIndex];
    if (b.style & TBBS_SEPARATOR) continue;
    state.m_nID = b.id;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  HDC mem = m_hbmImageWell ? ::CreateCompatibleDC(dc.m_hDC) : nullptr;
  HGDIOBJ old = mem ? ::SelectObject(mem, m_hbmImageWell) : nullptr;
  int image = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[(size_t)i];
    // Skipped before image is advanced, so separators take no slot in the bitmap. With 16-pixel
    // images, the button after a first button and a separator is copied from x = 16.
    if (b.style & TBBS_SEPARATOR) continue;
    CRect r;
    GetItemRect(i, &r);
    bool down = b.style & (TBBS_PRESSED | TBBS_CHECKED);
    dc.Draw3dRect(&r, ::GetSysColor(down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                  ::GetSysColor(down ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
    if (mem) {
      // Centres the image and moves it one pixel when down. A 16-pixel image in a 24-pixel button
      // starting at 2 is drawn at 6, or at 7 when pressed or checked.
      int x = r.left + (r.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
      int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
      ::BitBlt(dc.m_hDC, x, y, m_sizeImage.cx, m_sizeImage.cy, mem, image * m_sizeImage.cx, 0, SRCCOPY);
      if (b.style & TBBS_DISABLED) {
        // Disabled buttons are shown hatched over their image.
        CRect in(x, y, x + m_sizeImage.cx, y + m_sizeImage.cy);
        CBrush hatch(HS_DIAGCROSS, ::GetSysColor(COLOR_BTNFACE));
        dc.FillRect(&in, &hatch);
      }
    }
    ++image;
  }
  // The bitmap is selected out before the DC goes, because a bitmap fits in only one DC at a time
  // and cannot be deleted while selected.
  if (mem) {
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
  }
}

// ---- dialog bars -------------------------------------------------------------------------------

CDialogBar::CDialogBar() { m_dwStyle = CBRS_ALIGN_TOP; }

BOOL CDialogBar::Finish(HWND h, CWnd* pParentWnd, UINT nStyle, UINT nID) {
  // Cleared first, even when creation failed, so that a window created later is not taken for this
  // bar.
  kr::afx::SetPendingWindow(nullptr);
  // Creation must have attached this object to the new handle; otherwise the members used below
  // would act on no window or a wrong one.
  if (!h || m_hWnd != h) return FALSE;
  m_dwStyle = nStyle & CBRS_ALIGN_ANY;
  if (!m_dwStyle) m_dwStyle = CBRS_ALIGN_TOP;
  ::SetWindowLongA(h, GWL_STYLE, (LONG)((GetStyle() & ~(DWORD)(WS_POPUP | WS_CAPTION)) | WS_CHILD));
  ::SetParent(h, pParentWnd->m_hWnd);
  // The template's dialog has no id of its own, so the bar gets one here, after it has become a
  // child.
  SetDlgCtrlID((int)nID);
  CRect rc;
  GetWindowRect(&rc);
  // The size the template produced becomes the bar's fixed size for CalcFixedLayout.
  m_sizeDefault = rc.Size();
  // Shown if WS_VISIBLE is given or if nStyle holds no window style bits at all. Alignment flags
  // alone therefore show the bar, while WS_CHILD without WS_VISIBLE hides it. SW_SHOWNA leaves the
  // activation where it was.
  ShowWindow((nStyle & WS_VISIBLE) || !(nStyle & 0xFFFF0000u) ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  // Must precede the creation call, as Finish expects m_hWnd to be set by the time that call
  // returns. The dialog procedure returns FALSE throughout, leaving messages to default handling.
  kr::afx::SetPendingWindow(this);
  HWND h = ::CreateDialogParamA(AfxFindResourceHandle(lpszTemplateName, RT_DIALOG), lpszTemplateName,
                                pParentWnd->m_hWnd, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  return Finish(h, pParentWnd, nStyle, nID);
}

BOOL CDialogBar::CreateIndirect(CWnd* pParentWnd, LPCDLGTEMPLATE lpTemplate, UINT nStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  kr::afx::SetPendingWindow(this);
  HWND h = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpTemplate, pParentWnd->m_hWnd,
                                        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  return Finish(h, pParentWnd, nStyle, nID);
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Stretching applies along the bar's direction only: a 200 by 30 bar asks for 32767 by 30 when
  // horizontal and 200 by 32767 when vertical.
  if (bStretch) return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
  return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  kr::afx::UpdateDialogControls(this, pTarget, bDisableIfNoHndler);
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The bar's controls speak to the frame (and through it to the view and document).
  if (CFrameWnd* f = GetParentFrame()) return f->OnCommand(wParam, lParam);
  return CWnd::OnCommand(wParam, lParam);
}
