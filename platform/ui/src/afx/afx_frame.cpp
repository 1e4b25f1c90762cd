// Frames and control bars: layout of bars and the view, command routing through the view,
// menu command states.
#include "afx/afxwin_ui.h"
#include "ctl/statusbar_draw.h"

// ---- layout ----------------------------------------------------------------------------------

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENTPARAMS layout{};
  layout.bStretch = bStretch;
  // A query measures only: bars see no deferral handle and stay where they are.
  const bool query = (nFlag & 0xFF) == reposQuery;
  // The handle is only a flag, not a real deferral. OnSizeParent compares it with null to tell a
  // real layout from a query, and moves the bar with MoveWindow at once, so it must not be passed
  // to the DeferWindowPos calls.
  layout.hDWP = query ? nullptr : (HDWP)(INT_PTR)1;
  if (lpRectClient)
    layout.rect = *lpRectClient;
  else
    ::GetClientRect(m_hWnd, &layout.rect);
  // Found during the walk but placed last, because its rectangle is what remains after the bars
  // have taken theirs.
  HWND leftOver = nullptr;
  // Bars take their room in the order they were made (the first made lies outermost);
  // new children go to the top of the z-order, so that is from the bottom up.
  HWND first = ::GetWindow(m_hWnd, GW_CHILD);
  for (HWND c = first ? ::GetWindow(first, GW_HWNDLAST) : nullptr; c; c = ::GetWindow(c, GW_HWNDPREV)) {
    UINT id = (UINT)::GetDlgCtrlID(c);
    // This test comes before the range test, since the left-over window's id may lie inside the
    // range. RecalcLayout passes 0 to 0xFFFF, and its view must not be asked to take room like a
    // bar.
    if (id == nIDLeftOver) leftOver = c;
    // The bar's own visibility: a window still hidden while it is being set up lays its
    // bars out too.
    else if (id >= nIDFirst && id <= nIDLast && (::GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE))
      ::SendMessageA(c, WM_SIZEPARENT, 0, (LPARAM)&layout);
  }
  // The caller gets the room that would be left over, and no window has been moved. The reposExtra
  // margins below are not applied to a query.
  if ((nFlag & 0xFF) == reposQuery) {
    if (lpRectParam) *lpRectParam = layout.rect;
    return;
  }
  // For reposExtra the four members of lpRectParam are margins to take off each side, not the
  // corners of a rectangle. A right of 5 moves the right edge 5 pixels inwards.
  if ((nFlag & 0xFF) == reposExtra && lpRectParam) {
    layout.rect.left += lpRectParam->left;
    layout.rect.top += lpRectParam->top;
    layout.rect.right -= lpRectParam->right;
    layout.rect.bottom -= lpRectParam->bottom;
  }
  if (leftOver && !(nFlag & reposNoPosLeftOver)) {
    RECT r = layout.rect;
    // Bars may ask for more than the client area has. With bars of 30 above and 20 below in a
    // height of 40, top is 30 and bottom 20; bottom becomes 30 and the window gets height 0
    // instead of -10.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    ::MoveWindow(leftOver, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

// The search starts at the parent, so a frame does not find itself. Only windows with a permanent
// object can match. For a popup window GetParent gives the owner, so the walk also leads from an
// owned frame to the frame that owns it.
CFrameWnd* CWnd::GetParentFrame() const {
  if (!m_hWnd) return nullptr;
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    if (auto* f = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h))) return f;
  return nullptr;
}

// Starts with this window if it is a frame, otherwise with the nearest frame above it, then climbs
// until no further frame is found. The result is null for a window outside any frame.
CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* f = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
  if (!f) f = GetParentFrame();
  while (f) {
    CFrameWnd* up = f->GetParentFrame();
    if (!up) break;
    f = up;
  }
  return f;
}

// ---- control bars --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::~CControlBar() {
  // A bar that goes first leaves no pointer to itself behind.
  if (m_pDockBar) m_pDockBar->RemoveControlBar(this);
  // The frame's list holds plain pointers, so the bar has to take itself out. If the frame's
  // window went first, CFrameWnd::OnDestroy has already cleared m_pDockSite and this step is
  // skipped.
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  delete m_pDockContext;
  m_pDockContext = nullptr;
}

// A bar that does not override this takes no room in the layout.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0, 0); }

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
  // The docking flags decide the direction when either is given; LM_HORZ counts only without them.
  // Thus LM_VERTDOCK together with LM_HORZ still asks for an upright layout.
  BOOL horz = (nMode & (LM_HORZDOCK | LM_VERTDOCK)) ? (nMode & LM_HORZDOCK) != 0 : (nMode & LM_HORZ) != 0;
  return CalcFixedLayout((nMode & LM_STRETCH) != 0, horz);
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  // Only the alignment bits are kept. DockControlBar and CanDock compare them with the bits of
  // each side, so a style of 0 leaves no side to dock at.
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  if (!m_pDockContext) m_pDockContext = new CDockContext(this);
  // OnCreate normally registers the bar with its frame. This covers a bar that has no site yet,
  // and AddControlBar ignores a second registration.
  if (!m_pDockSite) {
    m_pDockSite = GetParentFrame();
    if (m_pDockSite) m_pDockSite->AddControlBar(this);
  }
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
  m_cxLeftBorder = cxLeft;
  m_cyTopBorder = cyTop;
  m_cxRightBorder = cxRight;
  m_cyBottomBorder = cyBottom;
}

namespace {
constexpr int kBorderLine = 2, kGripper = 7;
}

// Shrinks rect in place to the room for the bar's contents: first the drawn border lines, then the
// bar's own margins, then the gripper. A horizontal docked bar with a left line, a left margin of
// 3 and a gripper starts its contents at 2 + 3 + 7 = 12.
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
  const DWORD style = m_dwStyle;
  if (style & CBRS_BORDER_LEFT) rect.left += kBorderLine;
  if (style & CBRS_BORDER_TOP) rect.top += kBorderLine;
  if (style & CBRS_BORDER_RIGHT) rect.right -= kBorderLine;
  if (style & CBRS_BORDER_BOTTOM) rect.bottom -= kBorderLine;
  if (bHorz) {
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
    if ((style & CBRS_GRIPPER) && !(style & CBRS_FLOATING)) rect.left += kGripper;
  } else {
    // Upright the widths turn with the bar: what leads across leads downwards.
    rect.left += m_cyTopBorder;
    rect.top += m_cxLeftBorder;
    rect.right -= m_cyBottomBorder;
    rect.bottom -= m_cxRightBorder;
    if ((style & CBRS_GRIPPER) && !(style & CBRS_FLOATING)) rect.top += kGripper;
  }
}

// Draws the lines and then takes them off the caller's rect, so that later drawing stays inside.
// Without a border style or a device context rect is left as it was.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
  const DWORD style = m_dwStyle;
  if (!(style & CBRS_BORDER_ANY) || !pDC) return;
  const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const bool three = (style & CBRS_BORDER_3D) != 0;
  // All lines are placed from this copy of the outer rectangle; rect itself is reduced only at the
  // end.
  CRect r = rect;
  // The outer line in shadow, the inner one (3-D only) in highlight.
  if (style & CBRS_BORDER_LEFT) pDC->FillSolidRect(r.left, r.top, 1, r.Height(), shadow);
  if (style & CBRS_BORDER_TOP) pDC->FillSolidRect(r.left, r.top, r.Width(), 1, shadow);
  if (style & CBRS_BORDER_RIGHT) pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), three ? hilite : shadow);
  if (style & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, three ? hilite : shadow);
  if (three) {
    if (style & CBRS_BORDER_LEFT) pDC->FillSolidRect(r.left + 1, r.top, 1, r.Height(), hilite);
    if (style & CBRS_BORDER_TOP) pDC->FillSolidRect(r.left, r.top + 1, r.Width(), 1, hilite);
    if (style & CBRS_BORDER_RIGHT) pDC->FillSolidRect(r.right - 2, r.top, 1, r.Height(), shadow);
    if (style & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(r.left, r.bottom - 2, r.Width(), 1, shadow);
  }
  // Each side with a border loses two pixels even when only one line is drawn, which agrees with
  // CalcInsideRect.
  if (style & CBRS_BORDER_LEFT) rect.left += kBorderLine;
  if (style & CBRS_BORDER_TOP) rect.top += kBorderLine;
  if (style & CBRS_BORDER_RIGHT) rect.right -= kBorderLine;
  if (style & CBRS_BORDER_BOTTOM) rect.bottom -= kBorderLine;
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect) {
  if (!pDC || !(m_dwStyle & CBRS_GRIPPER) || (m_dwStyle & CBRS_FLOATING)) return;
  const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // Two raised strips, each 3 pixels thick, start 2 and 5 pixels from the leading edge. They run
  // down a horizontal bar and across an upright one, 2 pixels short of the edges at both ends.
  for (int k = 0; k < 2; ++k) {
    if (horz) {
      const int x = rect.left + 2 + 3 * k;
      pDC->Draw3dRect(x, rect.top + 2, 3, rect.Height() - 4, hilite, shadow);
    } else {
      const int y = rect.top + 2 + 3 * k;
      pDC->Draw3dRect(rect.left + 2, y, rect.Width() - 4, 3, hilite, shadow);
    }
  }
}

// The answer depends on the dock bar that holds this bar. A bar placed directly in a frame has no
// dock bar and does not count as floating.
BOOL CControlBar::IsFloating() const { return m_pDockBar && m_pDockBar->m_bFloating; }

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite ? m_pDockSite : GetParentFrame(); }

// Unlike GetDockingFrame, this accepts the dock site only while its window exists, since commands
// are about to be routed through it; otherwise the nearest parent frame is used.
CFrameWnd* CControlBar::CommandFrame() const {
  if (m_pDockSite && ::IsWindow(m_pDockSite->m_hWnd)) return m_pDockSite;
  return GetParentFrame();
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // Dock bars stay out of the frame's bar list. That list is for the bars they hold, which the
  // frame must reach even when they float outside its descendants.
  if (!m_pDockSite && !m_bDockBar) {
    m_pDockSite = GetParentFrame();
    if (m_pDockSite) m_pDockSite->AddControlBar(this);
  }
  return 0;
}

void CControlBar::OnDestroy() {
  // Taken out before the base class handles the message, so that the dock bar does not keep a
  // pointer to a bar without a window.
  if (m_pDockBar) m_pDockBar->RemoveControlBar(this);
  CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
  // Only bars made with new may set this flag. Nothing may touch the object after this call, as it
  // may be gone.
  if (m_bAutoDelete) delete this;
}

// One step of the layout started by RepositionBars: the bar takes a strip from its side of the
// shared rectangle and leaves the rest to the next bar. The rectangle shrinks during a query too,
// otherwise the measured remainder would be wrong.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = (AFX_SIZEPARENTPARAMS*)lParam;
  if (!layout) return 0;
  RECT& r = layout->rect;
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  // A bar without an alignment is treated as a top bar, both here and in the last branch below.
  bool horz = align == CBRS_ALIGN_TOP || align == CBRS_ALIGN_BOTTOM || align == 0;
  // Set before the size is calculated, so that the dock bar can tell a query from a real layout
  // while it arranges the bars it holds.
  if (m_bDockBar) static_cast<CDockBar*>(this)->m_bLayoutQuery = layout->hDWP == nullptr;
  // A layout that really moves the bar commits it (the bar may place what it holds).
  CSize size = CalcDynamicLayout(-1, (layout->bStretch ? LM_STRETCH : 0) | (layout->hDWP ? LM_COMMIT : 0) |
                                         (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
  // The strip spans the full length of its side, and only the thickness comes from size. In
  // 0,0,640,480 a bottom bar with cy 20 gets 0,460,640,480, and the next bar sees a bottom of 460.
  CRect place;
  if (align == CBRS_ALIGN_LEFT) {
    place.SetRect(r.left, r.top, r.left + size.cx, r.bottom);
    r.left += size.cx;
  } else if (align == CBRS_ALIGN_RIGHT) {
    place.SetRect(r.right - size.cx, r.top, r.right, r.bottom);
    r.right -= size.cx;
  } else if (align == CBRS_ALIGN_BOTTOM) {
    place.SetRect(r.left, r.bottom - size.cy, r.right, r.bottom);
    r.bottom -= size.cy;
  } else {
    place.SetRect(r.left, r.top, r.right, r.top + size.cy);
    r.top += size.cy;
  }
  if (layout->hDWP) MoveWindow(&place, TRUE);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // A hidden bar is passed over, which saves asking for the states of items no one can see. The
  // frame is the target through which the update handlers are found.
  if (CFrameWnd* f = CommandFrame(); f && IsWindowVisible()) OnUpdateCmdUI(f, (BOOL)wParam);
  return 0;
}

// ---- status bar ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // The alignment stays in m_dwStyle, where OnSizeParent reads it; a caller who gives none gets
  // the bottom.
  m_dwStyle = dwStyle & CBRS_ALIGN_ANY;
  if (!m_dwStyle) m_dwStyle = CBRS_ALIGN_BOTTOM;
  // The low word of dwStyle is kept from the window. A size grip asked for there is therefore
  // dropped, and the parent's border alone decides about it.
  DWORD ws = (dwStyle & ~(DWORD)0xFFFF) | WS_CHILD;
  // A frame the user can size gets the grip in the bar's corner.
  if (pParentWnd && (pParentWnd->GetStyle() & WS_THICKFRAME)) ws |= SBARS_SIZEGRIP;
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  return CWnd::CreateEx(0, cls, nullptr, ws, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CStatusBar::TextWidth(const CString& s) const {
  // Without a window there is no device context to measure with, so a width of 6 pixels per
  // character is assumed.
  if (!m_hWnd) return s.GetLength() * 6;
  HDC dc = ::GetDC(m_hWnd);
  SIZE sz{0, 0};
  ::GetTextExtentPoint32A(dc, s, s.GetLength(), &sz);
  ::ReleaseDC(m_hWnd, dc);
  return sz.cx;
}

// Replaces all panes. A pane's width is measured here from its indicator string and stays the same
// when SetPaneText changes the text later, so the string should be as long as the longest text
// expected.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_panes.clear();
  for (int i = 0; i < nIDCount; ++i) {
    Pane p{lpIDArray ? lpIDArray[i] : 0, SBPS_NORMAL, 0, CString()};
    if (p.id != ID_SEPARATOR) {
      p.text.LoadString(p.id);
      p.width = TextWidth(p.text);
    }
    m_panes.push_back(p);
  }
  // Only a separator in first place becomes the stretching, borderless message pane. Separators
  // further on keep width 0 unless SetPaneInfo changes them.
  if (!m_panes.empty() && m_panes[0].id == ID_SEPARATOR) m_panes[0].style |= SBPS_STRETCH | SBPS_NOBORDERS;
  if (m_hWnd) Invalidate();
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].id == nIDFind) return (int)i;
  return -1;
}
// An index out of range gives 0, which a caller cannot tell from a pane whose id is 0.
UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[(size_t)nIndex].id : 0;
}
CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[(size_t)nIndex].text : CString();
}
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return FALSE;
  m_panes[(size_t)nIndex].text = lpszNewText ? lpszNewText : "";
  // With bUpdate off the text is stored but appears only at the next repaint. Otherwise just the
  // rectangle of this pane is invalidated.
  if (bUpdate && m_hWnd) {
    CRect r;
    GetItemRect(nIndex, &r);
    InvalidateRect(&r);
  }
  return TRUE;
}
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  // For a bad index the three output values are left untouched, so callers should set them
  // beforehand.
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return;
  const Pane& p = m_panes[(size_t)nIndex];
  nID = p.id;
  nStyle = p.style;
  cxWidth = p.width;
}
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return;
  Pane& p = m_panes[(size_t)nIndex];
  p.id = nID;
  p.style = nStyle;
  p.width = cxWidth;
  // The whole bar is redrawn, because a new width or stretch style can shift the other panes as
  // well.
  if (m_hWnd) Invalidate();
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  *lpRect = RECT{0, 0, 0, 0};
  if (nIndex < 0 || nIndex >= (int)m_panes.size() || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The panes end where the grip begins.
  if (GetStyle() & SBARS_SIZEGRIP) client.right = kr::ui::ctl::SizeGripRect(client).left;
  const int border = 2, gap = 2;
  // Fixed panes take their widths from the right; the stretching pane gets the rest.
  int fixed = 0, stretch = -1;
  // The first stretching pane takes the rest; any further one counts with its own width. In a
  // width of 400 without a grip, a stretching pane and one of width 50 give fixed = 50 + 4 + 2 =
  // 56. The first gets 400 - 56 - 4 = 340 and spans 2 to 342, the second spans 344 to 398.
  for (size_t i = 0; i < m_panes.size(); ++i) {
    if ((m_panes[i].style & SBPS_STRETCH) && stretch < 0) stretch = (int)i;
    else fixed += m_panes[i].width + 2 * border + gap;
  }
  int x = client.left + gap;
  for (int i = 0; i < (int)m_panes.size(); ++i) {
    int w = m_panes[(size_t)i].width + 2 * border;
    // Held at 0 when the fixed panes need more than the bar has. They then run beyond the right
    // edge instead of being squeezed.
    if (i == stretch) w = std::max(0, (int)client.Width() - fixed - 2 * gap);
    if (i == nIndex) {
      *lpRect = RECT{x, client.top + border, x + w, client.bottom - border / 2};
      return;
    }
    x += w + gap;
  }
}

// The height follows the text, with 8 pixels added, and is 20 if nothing can be measured. The
// width of 32767 only means as wide as possible: OnSizeParent uses just the height for a bar at
// the top or bottom.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
  int h = 20;
  if (m_hWnd) {
    HDC dc = ::GetDC(m_hWnd);
    TEXTMETRICA tm{};
    if (::GetTextMetricsA(dc, &tm)) h = tm.tmHeight + 8;
    ::ReleaseDC(m_hWnd, dc);
  }
  return CSize(32767, h);
}

void CStatusBar::OnPaint() {
  CPaintDC dc(this);
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < (int)m_panes.size(); ++i) {
    CRect r;
    GetItemRect(i, &r);
    if (!(m_panes[(size_t)i].style & SBPS_NOBORDERS)) dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    r.DeflateRect(2, 1);
    // A disabled pane keeps its frame and its place, but its text is not shown.
    if (!(m_panes[(size_t)i].style & SBPS_DISABLED))
      dc.DrawText(m_panes[(size_t)i].text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  CWnd* parent = GetParent();
  // A maximised frame cannot be sized, so no grip is drawn, though GetItemRect still leaves its
  // room free.
  if ((GetStyle() & SBARS_SIZEGRIP) && !(parent && parent->IsZoomed())) {
    CRect client;
    GetClientRect(&client);
    kr::ui::ctl::PaintSizeGrip(dc.m_hDC, kr::ui::ctl::SizeGripRect(client));
  }
}

// The grip answers as the frame's bottom right corner, and a press on it goes to the frame,
// which sizes itself from there; a maximised frame has nothing to size.
LRESULT CStatusBar::OnNcHitTest(CPoint point) {
  CWnd* parent = GetParent();
  if ((GetStyle() & SBARS_SIZEGRIP) && parent && !parent->IsZoomed()) {
    // The hit test delivers screen coordinates. A copy is converted for the comparison, since the
    // base class needs the original point.
    CPoint p = point;
    ScreenToClient(&p);
    CRect client;
    GetClientRect(&client);
    if (CRect(kr::ui::ctl::SizeGripRect(client)).PtInRect(p)) return HTBOTTOMRIGHT;
  }
  return CControlBar::OnNcHitTest(point);
}

void CStatusBar::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (nHitTest == HTBOTTOMRIGHT && GetParent())
    GetParent()->SendMessage(WM_NCLBUTTONDOWN, nHitTest, MAKELPARAM(point.x, point.y));
  else
    CControlBar::OnNcLButtonDown(nHitTest, point);
}

// ---- frames ---------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_INITMENUPOPUP()
  ON_WM_MENUSELECT()
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // A frame has no use for the keyboard itself, so the focus moves on to the active view. The last
  // test keeps a frame from passing the focus to itself without end.
  CView* view = GetActiveView();
  if (view && ::IsWindow(view->GetSafeHwnd()) && view != static_cast<CWnd*>(this))
    view->SetFocus();
  else
    CWnd::OnSetFocus(pOldWnd);
}

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() {
  // The list pointer is kept, so that the destructor removes the frame from the same list it was
  // added to, whichever module state is current by then.
  m_pKrFrameList = &AfxGetModuleThreadState()->m_frameList;
  m_pKrFrameList->AddHead(this);
}

CFrameWnd::~CFrameWnd() {
  if (m_pKrFrameList) m_pKrFrameList->Remove(this);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
  // This is a flag of the framework carried in the window style, so it is cleared before the
  // window is made.
  cs.style &= ~(LONG)FWS_ADDTOTITLE;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU menu = nullptr;
  if (lpszMenuName) menu = ::LoadMenuA(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName);
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  // rectDefault is recognised by its left value alone and gives a window of 640 by 480 at the
  // origin, not a place chosen by the system.
  if (rect.left == CW_USEDEFAULT) {
    x = y = 0;
    cx = 640;
    cy = 480;
  }
  // WM_CREATE arrives while CreateEx is still running, and OnCreate picks the context up from
  // here. It is cleared straight afterwards because the context belongs to the caller.
  m_pCreatingContext = pContext;
  BOOL ok = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                     pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, menu, pContext);
  m_pCreatingContext = nullptr;
  if (!ok && menu) ::DestroyMenu(menu);
  return ok;
}

// One resource id serves for the title string, menu, accelerators and icon. Each of them may be
// missing; only a failure to create the window makes the call fail. The accelerators and icon come
// after Create, since SetIcon needs the window.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString title;
  if (title.LoadString(nIDResource)) {
    // Only the part before the first line break is the window title.
    int nl = title.Find('\n');
    if (nl >= 0) title = title.Left(nl);
  }
  LPCTSTR res = MAKEINTRESOURCE(nIDResource);
  HINSTANCE menuInst = AfxFindResourceHandle(res, RT_MENU);
  LPCTSTR menuName = ::FindResourceA(menuInst, res, RT_MENU) ? res : nullptr;
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, menuName, 0, pContext)) return FALSE;
  HINSTANCE accInst = AfxFindResourceHandle(res, RT_ACCELERATOR);
  if (::FindResourceA(accInst, res, RT_ACCELERATOR)) m_hAccelTable = ::LoadAcceleratorsA(accInst, res);
  HINSTANCE iconInst = AfxFindResourceHandle(res, RT_GROUP_ICON);
  if (::FindResourceA(iconInst, res, RT_GROUP_ICON)) SetIcon(::LoadIconA(iconInst, res), TRUE);
  // With a context this is left out here; InitialUpdateFrame sends the same message once the view
  // is set as active.
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CCreateContext* ctx = m_pCreatingContext ? m_pCreatingContext : (CCreateContext*)lpcs->lpCreateParams;
  // An MDI child's creation parameters are the MDICREATESTRUCT that carries the context.
  if (!m_pCreatingContext && (lpcs->dwExStyle & WS_EX_MDICHILD))
    ctx = lpcs->lpCreateParams ? (CCreateContext*)((MDICREATESTRUCT*)lpcs->lpCreateParams)->lParam : nullptr;
  // The client comes before the layout, so that RecalcLayout already finds a view to give the
  // remaining room to. Returning -1 makes the creation of the whole window fail.
  if (!OnCreateClient(lpcs, ctx)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // The view gets the id that RecalcLayout names as left-over window, which is what makes it fill
  // the room between the bars. No view class is not an error: the frame then starts without a
  // view.
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  // The class is known only at run time, so the cast checks that it really made a window.
  auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
  if (!view) return nullptr;
  // A view that fails to come up deletes itself through PostNcDestroy.
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
  return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  // The id range takes in every child with a 16-bit id, so bars need no registration to be laid
  // out. It is enough that they answer WM_SIZEPARENT.
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::OnSize(UINT nType, int, int) {
  Default();
  // A minimised frame has no client area worth dividing; the layout follows when it is restored
  // and gets its next size message.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
  // The view covers the client area; erasing under it only flickers.
  if (GetActiveView() || GetDlgItem(AFX_IDW_PANE_FIRST)) return TRUE;
  return CWnd::OnEraseBkgnd(pDC);
}

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (old == pViewNew) return;
  // Changed before the notifications, so that handlers asking for the active view already get the
  // new one. The old view is told first, then the new one. Setting the same view again sends
  // nothing.
  m_pViewActive = pViewNew;
  if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
  if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* view = GetActiveView();
  if (!view) {
    view = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    // Set without notification because the view has not had its initial update yet. The activation
    // follows below, after WM_INITIALUPDATE has reached all descendants.
    if (view) SetActiveView(view, FALSE);
  }
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  if (view) view->OnActivateView(TRUE, view, view);
  (void)pDoc;
  OnUpdateFrameTitle(TRUE);
  // Frames decide how they come forward (an MDI child activates itself, a page frame may
  // maximise), so a new frame is shown through ActivateFrame.
  if (bMakeVisible) {
    ActivateFrame(-1);
    UpdateWindow();
  }
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // With -1 a visible frame keeps its state, so a maximised one is not restored, while a hidden
  // one is shown at its normal size.
  if (nCmdShow == -1) nCmdShow = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
  ShowWindow(nCmdShow);
  BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(bAddToTitle)) return;
  CDocument* doc = GetActiveDocument();
  CString title = m_strTitle;
  // The document comes first: "Notes" in a frame titled "Editor" gives "Notes - Editor". Without a
  // document title the frame's own title stands alone, and without a frame title no dash is added.
  if (doc && !doc->GetTitle().IsEmpty()) title = doc->GetTitle() + (title.IsEmpty() ? "" : " - ") + title;
  SetWindowText(title);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  return dynamic_cast<CControlBar*>(GetDescendantWindow((int)nID, TRUE));
}

// The message pane is the one of ID_SEPARATOR: a bar whose panes all have ids of their own
// keeps its texts through the menus' prompts.
void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  auto* bar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR));
  if (!bar) return;
  const int pane = bar->CommandToIndex(ID_SEPARATOR);
  if (pane >= 0) bar->SetPaneText(pane, lpszText);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (and through it its document) first, then the frame, then the application.
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  if (app && static_cast<CCmdTarget*>(app)->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // Only keyboard messages are offered to the table. A match is sent to this frame as a command
  // and must not be dispatched again as a key, hence TRUE.
  if (m_hAccelTable && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
    return TRUE;
  return FALSE;
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  // Either question can stop the closing, so both come before anything is changed. Closing the
  // main window ends the program's work, which is why all documents are asked about then, not just
  // the one in this frame.
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this && !app->SaveAllModified()) return;
  if (doc) doc->PreCloseFrame(this);
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // Child windows are destroyed after their parent gets WM_DESTROY, so the view is let go now,
  // before the pointer can outlive it.
  m_pViewActive = nullptr;
  // Bars outlive their frame as members of it: they must not call back into it.
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = (CControlBar*)m_listControlBars.GetNext(pos);
    if (bar->m_pDockSite == this) bar->m_pDockSite = nullptr;
  }
  m_listControlBars.RemoveAll();
  CWnd::OnDestroy();
}

// ---- docking --------------------------------------------------------------------------------------

namespace {
// Ties a dock bar's window id to the side it lies on, so that one loop can serve all four sides.
struct DockSide {
  UINT id;
  DWORD style;
};
// The order sides are made and chosen in: top, bottom, left, right.
const DockSide kDockSides[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_TOP},
                               {AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
                               {AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT},
                               {AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT}};
}  // namespace

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  // Several paths may register the same bar, among them OnCreate, EnableDocking and
  // DockControlBar. Listing it once keeps it from getting idle updates twice and lets a single
  // removal suffice.
  if (pBar && !m_listControlBars.Find(pBar)) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  if (POSITION pos = m_listControlBars.Find(pBar)) m_listControlBars.RemoveAt(pos);
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
  for (const DockSide& side : kDockSides) {
    // A side is made only if it was asked for, and one that already exists is kept. The call can
    // therefore be repeated to add further sides.
    if (!(side.style & dwDockStyle & CBRS_ALIGN_ANY)) continue;
    if (dynamic_cast<CDockBar*>(GetControlBar(side.id))) continue;
    auto* dock = new CDockBar;
    dock->m_bAutoDelete = TRUE;
    if (!dock->Create(this, side.style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, side.id)) {
      delete dock;
      AfxThrowResourceException();
    }
  }
  RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (!pBar) return;
  CDockBar* dock = nullptr;
  if (nDockBarID) {
    dock = dynamic_cast<CDockBar*>(GetControlBar(nDockBarID));
  } else {
    // With no id given, the first side that the bar allows and the frame has is taken. A bar
    // allowing left and right goes to the left if both exist.
    for (const DockSide& side : kDockSides) {
      if (!(side.style & pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) continue;
      if ((dock = dynamic_cast<CDockBar*>(GetControlBar(side.id)))) break;
    }
  }
  DockControlBar(pBar, dock, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
  if (!pBar || !pDockBar || !pBar->m_hWnd) return;
  // Only onto a side the bar allows (a floating dock bar takes any bar).
  if (!pDockBar->m_bFloating && !(pDockBar->m_dwStyle & pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) return;
  // A bar coming from another frame changes its registration first, so that just one frame sends
  // it idle updates and clears its site pointer.
  if (pBar->m_pDockSite != this) {
    if (pBar->m_pDockSite) pBar->m_pDockSite->RemoveControlBar(pBar);
    pBar->m_pDockSite = this;
    AddControlBar(pBar);
  }
  pDockBar->DockControlBar(pBar, lpRect);
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd) return;
  if (pBar->m_pDockSite != this) {
    if (pBar->m_pDockSite) pBar->m_pDockSite->RemoveControlBar(pBar);
    pBar->m_pDockSite = this;
    AddControlBar(pBar);
  }
  // Alone in its floating frame already: the frame only moves.
  if (pBar->IsFloating() && pBar->m_pDockBar->GetDockedCount() == 1) {
    if (CFrameWnd* mini = pBar->m_pDockBar->GetParentFrame()) {
      mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      mini->RecalcLayout();
    }
    return;
  }
  CRuntimeClass* cls = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
  auto* mini = dynamic_cast<CMiniDockFrameWnd*>(cls->CreateObject());
  if (!mini) return;
  if (!mini->Create(this, dwStyle)) {
    delete mini;
    return;
  }
  mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Read before the move, because docking in the new frame changes m_pDockBar.
  CDockBar* former = pBar->m_pDockBar;
  mini->m_wndDockBar.DockControlBar(pBar);
  mini->RecalcLayout();
  // The bar's own style bit is tested. IsWindowVisible would also depend on the floating frame,
  // which may not be shown yet.
  if (pBar->GetStyle() & WS_VISIBLE) mini->ShowWindow(SW_SHOWNA);
  // This frame gains room only if the bar lay in it directly or on one of its sides. A bar taken
  // from another floating frame changes nothing here.
  if (!former || former->GetParentFrame() == this) RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (!pBar || !pBar->m_hWnd) return;
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  if (pBar->IsFloating()) {
    // A floating frame shows while any of its bars does.
    CFrameWnd* mini = pBar->m_pDockBar->GetParentFrame();
    if (mini) {
      mini->RecalcLayout();
      mini->ShowWindow(pBar->m_pDockBar->GetDockedVisibleCount() > 0 ? SW_SHOWNA : SW_HIDE);
    }
  }
  // Showing or hiding changes the room left for the view, since RepositionBars passes over hidden
  // bars. A delayed layout lets several such changes share one pass.
  if (bDelay)
    DelayRecalcLayout();
  else
    RecalcLayout();
}

DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar) {
  // Sides are tried in table order and the first one touched wins, so in a corner top and bottom
  // go before left and right. The rectangle must be in screen coordinates, like those of
  // GetWindowRect.
  for (const DockSide& side : kDockSides) {
    if (!(side.style & dwDockStyle & CBRS_ALIGN_ANY)) continue;
    auto* dock = dynamic_cast<CDockBar*>(GetControlBar(side.id));
    if (!dock || !dock->IsWindowVisible()) continue;
    CRect area;
    dock->GetWindowRect(&area);
    // An empty side still catches a bar dragged onto the frame's edge.
    const int reach = 6;
    if (side.style & CBRS_ORIENT_HORZ) {
      // A top side of height 0 at y = 100 is widened to 94 to 106, so a bar dragged within 6
      // pixels of the edge still meets it. IntersectRect would find nothing in an empty rectangle.
      if (area.Height() < reach) area.InflateRect(0, reach);
    } else if (area.Width() < reach) {
      area.InflateRect(reach, 0);
    }
    CRect hit;
    if (hit.IntersectRect(&area, &rect)) {
      if (ppDockBar) *ppDockBar = dock;
      return side.style & CBRS_ALIGN_ANY;
    }
  }
  if (ppDockBar) *ppDockBar = nullptr;
  return 0;
}

// Only notes the request. OnIdleUpdateCmdUI carries it out, so any number of calls before then
// lead to one layout.
void CFrameWnd::DelayRecalcLayout(BOOL) { m_nIdleFlags |= idleLayout; }

namespace {
// Whether menu is root or one of the popups below it.
bool MenuHolds(HMENU root, HMENU menu) {
  if (!root || !menu) return false;
  if (root == menu) return true;
  // A plain command has no submenu and is skipped. If the count fails it is -1, and the loop does
  // not run.
  for (int i = 0, n = ::GetMenuItemCount(root); i < n; ++i)
    if (HMENU sub = ::GetSubMenu(root, i); sub && MenuHolds(sub, menu)) return true;
  return false;
}

// The commands of a popup tracked for a window of the frame: that window decides first (a
// view, and through it its document), then the frame's own routing.
class TrackingRoute : public CCmdTarget {
 public:
  TrackingRoute(CWnd* tracker, CFrameWnd* frame) : m_tracker(tracker), m_frame(frame) {}
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    return m_tracker->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ||
           m_frame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }

 private:
  // Both pointers are borrowed: the route lives on the stack of OnInitMenuPopup and is used only
  // during that call.
  CWnd* m_tracker;
  CFrameWnd* m_frame;
};
}  // namespace

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  // The items of the system menu are not commands of the program, so their states are left to
  // Windows.
  if (bSysMenu) return;
  const _AFX_THREAD_STATE* ts = AfxGetThreadState();
  // When the menu is tracked for the frame itself no special route is needed, and the ordinary
  // update at the end applies.
  CWnd* tracker = ts->m_hTrackingWindow != m_hWnd ? CWnd::FromHandlePermanent(ts->m_hTrackingWindow) : nullptr;
  if (tracker && IsChild(tracker) && MenuHolds(ts->m_hTrackingMenu, pPopupMenu->GetSafeHmenu())) {
    // The window may carry out commands in an OnCommand of its own, which the routing
    // cannot see: update handlers decide, nothing is disabled for want of a handler.
    TrackingRoute route(tracker, this);
    kr::afx::UpdateMenuCmdUI(pPopupMenu, &route, FALSE);
    return;
  }
  kr::afx::UpdateMenuCmdUI(pPopupMenu, this, m_bAutoMenuEnable);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  // The status bar belongs to the top-level frame, also for the menus of its child frames.
  CFrameWnd* top = GetTopLevelFrame();
  if (!top) top = this;
  // Stays empty for popups, separators and items without an id, so that SetMessageText clears the
  // prompt of the item selected before.
  CString prompt;
  if (nFlags == 0xFFFF && !hSysMenu)
    GetMessageString(AFX_IDS_IDLEMESSAGE, prompt);  // the menu closed
  else if (nItemID && !(nFlags & (MF_POPUP | MF_SEPARATOR)))
    GetMessageString(nItemID, prompt);
  top->SetMessageText(prompt);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  // A command's string is its prompt, then after a line break its tool tip.
  rMessage.Empty();
  CString s;
  // A missing string leaves the result empty rather than keeping what the caller had in it.
  if (!s.LoadString(nID)) return;
  // "Open a file" followed by a line break and "Open" gives the prompt "Open a file". A string
  // without a break is used whole.
  int cut = s.Find('\n');
  rMessage = cut < 0 ? s : s.Left(cut);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // Menus are brought up to date when they open; the bars do their own part. Floating
  // bars live in frames of their own, outside this window's descendants.
  if (m_nIdleFlags & idleLayout) {
    // Cleared before the layout runs, so that a request made during it is kept for the next idle
    // pass.
    m_nIdleFlags &= ~(UINT)idleLayout;
    RecalcLayout();
  }
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = (CControlBar*)m_listControlBars.GetNext(pos);
    // Docked bars are passed over because they are descendants of this window. The window test
    // skips a bar whose object is still listed but has no window.
    if (bar->IsFloating() && bar->m_hWnd) bar->SendMessage(WM_IDLEUPDATECMDUI, wParam, 0);
  }
  return 0;
}
