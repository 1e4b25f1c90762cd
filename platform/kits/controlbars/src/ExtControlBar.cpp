// Dockable bars: their frame's docking, their sizes on each side and floating, and their
// non-client area drawn by the installed paint manager.
#include "controlbars/ExtControlBar.h"

#include <algorithm>

#include "controlbars/ExtPaintManager.h"

// Gives bars their size, frame area and dragging, and draws the caption of the frame they float
// in. The free functions work on any CControlBar and share BarNcInsets, so that measuring,
// painting and hit testing agree on where the client area begins. CExtControlBar adds a caption
// strip of its own when docked with a window text. Drawing goes through g_PaintManager, and a
// press on the gripper or caption is turned into HTCAPTION, which starts the docking drag.
IMPLEMENT_DYNCREATE(CExtControlBar, CControlBar)
IMPLEMENT_DYNCREATE(CExtMiniDockFrameWnd, CMiniDockFrameWnd)

namespace kr::controlbars {

CRect BarNcInsets(DWORD barStyle, bool floating, bool horizontal) {
  CRect in(0, 0, 0, 0);
  // A floating bar has no insets: the mini frame around it supplies border and caption.
  if (floating) return in;
  if (barStyle & CBRS_BORDER_LEFT) in.left += kBorder;
  if (barStyle & CBRS_BORDER_TOP) in.top += kBorder;
  if (barStyle & CBRS_BORDER_RIGHT) in.right += kBorder;
  if (barStyle & CBRS_BORDER_BOTTOM) in.bottom += kBorder;
  // The gripper adds to the border on its side: a horizontal bar with left border and gripper gets
  // kBorder + kGripper on the left, a vertical one gets the gripper at the top.
  if (barStyle & CBRS_GRIPPER) (horizontal ? in.left : in.top) += kGripper;
  return in;
}

bool BarIsHorizontal(const CControlBar& bar) {
  if (bar.IsFloating()) return true;
  DWORD align = bar.m_dwStyle & CBRS_ALIGN_ANY;
  // A bar with no alignment bits counts as horizontal, as does one aligned to the top or bottom.
  return align == 0 || (align & CBRS_ORIENT_HORZ) != 0;
}

LRESULT BarNcHitTest(const CControlBar& bar, CPoint point) {
  CRect w;
  bar.GetWindowRect(&w);
  CRect in = BarNcInsets(bar.m_dwStyle, bar.IsFloating(), BarIsHorizontal(bar));
  CRect client(w.left + in.left, w.top + in.top, w.right - in.right, w.bottom - in.bottom);
  // The point is in screen coordinates. With a gripper, the whole non-client area, borders
  // included, acts as the drag handle.
  if (!client.PtInRect(point) && w.PtInRect(point) && (bar.m_dwStyle & CBRS_GRIPPER)) return HTCAPTION;
  return HTCLIENT;
}

bool BarStartsDrag(CControlBar& bar, UINT nHitTest, CPoint point) {
  // The dock context exists only once docking is enabled for the bar; on false the caller must
  // pass the message on.
  if (nHitTest != HTCAPTION || !bar.m_pDockContext) return false;
  bar.m_pDockContext->StartDrag(point);
  return true;
}

void PaintBarNc(CControlBar& bar) {
  if (!bar.m_hWnd) return;
  CWindowDC dc(&bar);
  CRect window;
  bar.GetWindowRect(&window);
  // A window DC has its origin at the window's top left corner, so the screen rectangle is moved
  // to 0, 0.
  window.OffsetRect(-window.left, -window.top);
  const bool floating = bar.IsFloating(), horz = BarIsHorizontal(bar);
  CRect in = BarNcInsets(bar.m_dwStyle, floating, horz);
  if (in.IsRectNull()) return;
  CRect client(window.left + in.left, window.top + in.top, window.right - in.right, window.bottom - in.bottom);
  // PaintBarBorders fills the whole window rectangle; without this exclusion it would paint over
  // the bar's contents.
  dc.ExcludeClipRect(&client);
  g_PaintManager->PaintBarBorders(dc, window, bar.m_dwStyle);
  if (bar.m_dwStyle & CBRS_GRIPPER) {
    CRect grip = horz ? CRect(client.left - kGripper, client.top, client.left, client.bottom)
                      : CRect(client.left, client.top - kGripper, client.right, client.top);
    g_PaintManager->PaintGripper(dc, grip, horz);
  }
}

}  // namespace kr::controlbars

namespace cb = kr::controlbars;

// ---- the frame ------------------------------------------------------------------------------------

bool CExtControlBar::FrameEnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle, bool bReplaceFloatingWnd) {
  if (!pFrame || !::IsWindow(pFrame->m_hWnd)) return false;
  try {
    pFrame->EnableDocking(dwDockStyle);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  // This must follow EnableDocking, which sets the floating frame class to MFC's own and would
  // undo the replacement.
  if (bReplaceFloatingWnd) pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CExtMiniDockFrameWnd);
  return true;
}

// ---- the bar --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CExtControlBar, CControlBar)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CExtControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  // The bar keeps its CBRS_ bits; the window the rest (CBRS_GRIPPER is no dialog frame).
  m_dwStyle = dwStyle & CBRS_ALL;
  // A bar needs a side to be laid out on, so one created without alignment goes to the top.
  if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_TOP;
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr);
  return CWnd::CreateEx(0, cls, lpszWindowName, (dwStyle & ~(DWORD)CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN,
                        CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CExtControlBar::OnCreate(LPCREATESTRUCT lpcs) { return CControlBar::OnCreate(lpcs) == -1 ? -1 : 0; }

void CExtControlBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  OnRepositionSingleChild(cx, cy, true);
}

void CExtControlBar::OnTimer(UINT_PTR nIDEvent) { CControlBar::OnTimer(nIDEvent); }

BOOL CExtControlBar::PreTranslateMessage(MSG* pMsg) { return CControlBar::PreTranslateMessage(pMsg); }

bool CExtControlBar::OnRepositionSingleChild(int cx, int cy, bool bRedraw) {
  if (!m_hWnd) return false;
  HWND only = ::GetWindow(m_hWnd, GW_CHILD);
  // Just a lone child is stretched over the client area; with none or several, nothing is moved
  // and false comes back.
  if (!only || ::GetWindow(only, GW_HWNDNEXT)) return false;
  CRect client;
  GetClientRect(&client);
  // A negative cx or cy means the present client size in that direction.
  if (cx >= 0) client.right = client.left + cx;
  if (cy >= 0) client.bottom = client.top + cy;
  ::MoveWindow(only, client.left, client.top, client.Width(), client.Height(), bRedraw);
  return true;
}

CRect CExtControlBar::CaptionRect() const {
  // The strip is for docked bars with a window text. The result is in window coordinates, as
  // OnNcPaint needs; OnNcHitTest shifts it to the screen.
  if (!m_hWnd || IsFloating() || ::GetWindowTextLengthA(m_hWnd) == 0) return CRect(0, 0, 0, 0);
  CRect w;
  GetWindowRect(&w);
  CRect in = cb::BarNcInsets(m_dwStyle, false, cb::BarIsHorizontal(*this));
  return CRect(in.left, in.top, std::max<int>(in.left, w.Width() - in.right), in.top + cb::kCaption);
}

CSize CExtControlBar::GetDesiredSize(DWORD nMode) const {
  if (nMode & LM_VERTDOCK) return m_sizeVert;
  if (nMode & LM_HORZDOCK) return m_sizeHorz;
  return m_sizeFloat;
}

CSize CExtControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  return CalcDynamicLayout(-1, (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
}

CSize CExtControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  const bool docked = (nMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0;
  CSize size = GetDesiredSize(nMode);
  if (docked) {
    const bool horz = (nMode & LM_HORZDOCK) != 0;
    int& along = horz ? size.cx : size.cy;
    // 32767 is MFC's way of asking for all the room there is: a docked size of 200 by 100 becomes
    // 32767 by 100 when stretched horizontally, and a missing length does the same.
    if ((nMode & LM_STRETCH) || along <= 0) along = 32767;
    return size;
  }
  if (nLength >= 0) {
    ((nMode & LM_LENGTHY) ? size.cy : size.cx) = nLength;
    if (nMode & LM_COMMIT) m_sizeFloat = size;
  }
  return size;
}

void CExtControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  CRect in = cb::BarNcInsets(m_dwStyle, IsFloating(), cb::BarIsHorizontal(*this));
  // The rectangle comes in as the window's and goes out as the client's. These insets must match
  // BarNcInsets and CaptionRect, or painting and hit testing would miss the real edges.
  RECT& r = lpncsp->rgrc[0];
  r.left += in.left;
  r.top += in.top;
  // The caption counts from the window text, which the window has by now.
  if (!IsFloating() && ::GetWindowTextLengthA(m_hWnd) > 0) r.top += cb::kCaption;
  // A window smaller than its insets gets an empty client area, not an inverted one.
  r.right = std::max(r.left, r.right - in.right);
  r.bottom = std::max(r.top, r.bottom - in.bottom);
}

void CExtControlBar::OnNcPaint() {
  cb::PaintBarNc(*this);
  // The caption lies in the part PaintBarNc leaves out as client area, so it is drawn afterwards
  // through a DC of its own.
  CRect caption = CaptionRect();
  if (caption.IsRectEmpty()) return;
  CWindowDC dc(this);
  CString text;
  GetWindowText(text);
  CFont* old = dc.SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  g_PaintManager->PaintFloatingCaption(dc, caption, text, false);
  dc.SelectObject(old);
}

void CExtControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  g_PaintManager->PaintBarBackground(dc, client, cb::BarIsHorizontal(*this));
}

// OnPaint fills the whole client area, so erasing first would only flicker.
BOOL CExtControlBar::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CExtControlBar::OnNcHitTest(CPoint point) {
  CRect caption = CaptionRect();
  if (!caption.IsRectEmpty()) {
    CRect w;
    GetWindowRect(&w);
    caption.OffsetRect(w.TopLeft());
    // The caption drags the bar as the gripper does.
    if (caption.PtInRect(point)) return HTCAPTION;
  }
  return cb::BarNcHitTest(*this, point);
}

void CExtControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (!cb::BarStartsDrag(*this, nHitTest, point)) CControlBar::OnNcLButtonDown(nHitTest, point);
}

// ---- the floating frame ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CExtMiniDockFrameWnd, CMiniDockFrameWnd)
  ON_WM_NCPAINT()
  ON_WM_NCACTIVATE()
END_MESSAGE_MAP()

CRect CExtMiniDockFrameWnd::CaptionStripRect() const {
  if (!m_hWnd || !(GetStyle() & WS_CAPTION)) return CRect(0, 0, 0, 0);
  CRect window;
  GetWindowRect(&window);
  CPoint origin(0, 0);
  ::ClientToScreen(m_hWnd, &origin);
  // The frame's metrics come from where the client area starts: an origin 4 right of and 22 below
  // the window's corner gives border 4 and caption height 18. A window 200 wide with a close box
  // then has the strip from 4, 4 to 178, 22.
  const int border = origin.x - window.left, top = origin.y - window.top;
  const int height = top - border;
  if (height <= 0) return CRect(0, 0, 0, 0);
  // The close box is a square at the caption's right end.
  const int right = window.Width() - border - ((GetStyle() & WS_SYSMENU) ? height : 0);
  return CRect(border, border, std::max(border, right), top);
}

void CExtMiniDockFrameWnd::PaintCaption(bool active) {
  CRect strip = CaptionStripRect();
  if (strip.IsRectEmpty()) return;
  CWindowDC dc(this);
  CString text;
  GetWindowText(text);
  CFont* old = dc.SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  g_PaintManager->PaintFloatingCaption(dc, strip, text, active);
  dc.SelectObject(old);
}

void CExtMiniDockFrameWnd::OnNcPaint() {
  // The standard frame is drawn first, close box included, and the caption strip then goes over
  // it.
  Default();
  PaintCaption(m_active);
}

BOOL CExtMiniDockFrameWnd::OnNcActivate(BOOL bActive) {
  // Stored before Default, so that a frame repaint it sets off already uses the new state.
  m_active = bActive != FALSE;
  BOOL result = (BOOL)Default();
  PaintCaption(m_active);
  return result;
}
