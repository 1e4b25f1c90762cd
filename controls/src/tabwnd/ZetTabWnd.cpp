// CZetTabWnd: the tab list, activation, creation and destruction, and the user's input.
#include "ZetTabWnd.h"

#include <algorithm>

#include "GlobalData.h"
#include "WidgetryMessages.h"

namespace {
// A shared-bar scroll passed on to the active window can come back here through that
// window's own handling; the library has one such scroll in progress at a time.
bool g_passingHorzScroll = false;

const UINT kMoreButtonBitmap = 28592;
}  // namespace

BEGIN_MESSAGE_MAP(CZetTabWnd, CWnd)
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_CREATE()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_CANCELMODE()
  ON_MESSAGE(WM_SYSCOLORCHANGE, &CZetTabWnd::OnSysColorChange)
  ON_MESSAGE(WM_SETTINGCHANGE, &CZetTabWnd::OnSettingChange)
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_HSCROLL()
  ON_COMMAND(CZetTabWnd::ID_MORE_BUTTON, &CZetTabWnd::OnChangeTabBtn)
END_MESSAGE_MAP()

CZetTabWnd::CZetTabWnd() = default;

// Frees the records still listed. After OnDestroy the list is empty, so no record is deleted
// twice.
CZetTabWnd::~CZetTabWnd() {
  for (int i = 0; i < (int)m_arTabs.GetSize(); ++i) delete Tab(i);
  m_arTabs.RemoveAll();
}

BOOL CZetTabWnd::Create(Style style, const RECT& rect, CWnd* pParentWnd, UINT nID, Location location, WORD wFlags) {
  // These members are set before CWnd::Create because WM_CREATE arrives inside that call and
  // OnCreate chooses the child controls by them. Flat styles put the tabs at the bottom whatever
  // location was asked for.
  m_wFlags = wFlags;
  m_bFlat = style == STYLE_FLAT || style == STYLE_FLAT_SHARED_HORZ_SCROLL;
  m_bSharedScroll = style == STYLE_FLAT_SHARED_HORZ_SCROLL;
  m_location = m_bFlat ? LOCATION_BOTTOM : location;
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, pParentWnd, nID);
}

int CZetTabWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  const CRect none(0, 0, 0, 0);
  // Flat windows get scroll bars and perhaps the extra button, the others a tooltip control. Other
  // methods rely on this split and test m_bFlat or the tooltip's handle before using either. The
  // children start with empty rectangles.
  if (m_bFlat) {
    if (m_wFlags & FLAG_MORE_BUTTON) {
      m_btnMore.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, none, this, ID_MORE_BUTTON);
      m_btnMore.SetImage(kMoreButtonBitmap);
      m_btnMore.m_nFlatStyle = CZetButton::BorderFlat;
      m_btnMore.SetTooltip("更多...");
    }
    m_wndScrollTabs.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, none, this, 0xFFFF);
    if (m_bSharedScroll) m_wndScrollWnd.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, none, this, 0xFFFF);
  } else {
    m_ToolTip.Create(this, TTS_ALWAYSTIP);
    m_ToolTip.Activate(TRUE);
    ::SetWindowPos(m_ToolTip.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  SetTabsHeight();
  return 0;
}

void CZetTabWnd::OnDestroy() {
  for (int i = 0; i < m_iTabsNum; ++i) {
    CBCGTabInfo* tab = Tab(i);
    // A page may have lost its window already, so the handle is checked. Only the window is
    // destroyed here; the page's CWnd object is not deleted.
    if (tab->m_pWnd && tab->m_pWnd->m_hWnd) tab->m_pWnd->DestroyWindow();
    delete tab;
  }
  m_arTabs.RemoveAll();
  m_iTabsNum = 0;
  m_iActiveTab = -1;
  CWnd::OnDestroy();
}

// ---- the tab list ---------------------------------------------------------------------------

void CZetTabWnd::AddTab(CWnd* pTabWnd, LPCTSTR lpszTabLabel, UINT uiImageId) {
  // Flat tabs carry no icon, so the given image is replaced by -1.
  auto* tab = new CBCGTabInfo(lpszTabLabel ? lpszTabLabel : "", m_bFlat ? (UINT)-1 : uiImageId, pTabWnd);
  m_arTabs.Add(tab);
  ++m_iTabsNum;
  if (!m_bFlat && m_ToolTip.m_hWnd) {
    const CRect none(0, 0, 0, 0);
    // Tools are numbered from 1 by position, since MFC wants a nonzero number for a tool with a
    // rectangle. The count has already been raised, so the first tab gets 1.
    m_ToolTip.AddTool(this, tab->m_strText, &none, m_iTabsNum);
  }
  // The layout comes before the activation because SetActiveTab sizes the page from m_rectWndArea.
  // The first tab becomes active by itself; later ones are added hidden.
  RecalcLayout();
  if (m_iTabsNum == 1) SetActiveTab(0);
  if (pTabWnd && pTabWnd->m_hWnd && pTabWnd != GetActiveWnd()) pTabWnd->ShowWindow(SW_HIDE);
}

void CZetTabWnd::AddTab(CWnd* pTabWnd, UINT uiResTabLabel, UINT uiImageId) {
  CString label;
  label.LoadString(uiResTabLabel);
  AddTab(pTabWnd, label, uiImageId);
}

BOOL CZetTabWnd::RemoveTab(int iTab) {
  if (iTab < 0 || iTab >= m_iTabsNum) return FALSE;
  if (m_iTabsNum == 1) {
    RemoveAllTabs();
    return TRUE;
  }
  CBCGTabInfo* tab = Tab(iTab);
  // The record leaves the list before its window is destroyed, so the count and the list agree
  // during the messages that DestroyWindow sends.
  m_arTabs.RemoveAt(iTab);
  --m_iTabsNum;
  if (tab->m_pWnd && tab->m_pWnd->m_hWnd) tab->m_pWnd->DestroyWindow();
  delete tab;
  // The tips are numbered by position: the last number goes, the others take the texts of
  // the tabs that moved down onto them.
  if (m_ToolTip.m_hWnd) {
    m_ToolTip.DelTool(this, m_iTabsNum + 1);
    for (int i = iTab; i < m_iTabsNum; ++i) m_ToolTip.UpdateTipText(Tab(i)->m_strText, this, i + 1);
  }
  int active = m_iActiveTab;
  if (m_iActiveTab >= iTab) {
    // With the active tab at 2, removing tab 1 gives 1, which is the same page after the shift.
    // Removing tab 2 itself also gives 1, its left neighbour. Removing tab 0 while it is active
    // keeps 0, now the next page.
    active = std::max(0, m_iActiveTab - 1);
    m_iActiveTab = -1;  // so that the activation below runs whole
  }
  RecalcLayout();
  SetActiveTab(active);
  // SetActiveTab does not notify the parent, so callers that change the tab on the user's behalf
  // or by removal do it themselves.
  if (CWnd* parent = GetParent()) parent->SendMessage(BCGM_CHANGE_ACTIVE_TAB, m_iActiveTab, 0);
  ChangeTabType(m_iActiveTab, FALSE);
  return TRUE;
}

void CZetTabWnd::RemoveAllTabs() {
  for (int i = 0; i < m_iTabsNum; ++i) {
    CBCGTabInfo* tab = Tab(i);
    if (tab->m_pWnd && tab->m_pWnd->m_hWnd) tab->m_pWnd->DestroyWindow();
    delete tab;
    if (m_ToolTip.m_hWnd) m_ToolTip.DelTool(this, i + 1);
  }
  m_arTabs.RemoveAll();
  m_iTabsNum = 0;
  m_iActiveTab = -1;
  RecalcLayout();
}

BOOL CZetTabWnd::SetActiveTab(int iTab) {
  if (iTab < 0 || iTab >= m_iTabsNum) return FALSE;
  // Choosing the active tab again counts as success but does nothing: no resizing, no focus
  // change. RemoveTab clears the index first for this reason.
  if (iTab == m_iActiveTab) return TRUE;
  // The old page has to be looked up before the index changes. It is disabled as well as hidden,
  // so it cannot take input while another page is shown.
  if (CWnd* old = GetActiveWnd(); old && old->m_hWnd) {
    old->ShowWindow(SW_MINIMIZE);
    old->ShowWindow(SW_HIDE);
    old->EnableWindow(FALSE);
  }
  m_iActiveTab = iTab;
  HideActiveWindowHorzScrollBar();
  CWnd* active = GetActiveWnd();
  if (active && active->m_hWnd) {
    active->ShowWindow(SW_SHOWNORMAL);
    active->EnableWindow(TRUE);
    active->SetWindowPos(nullptr, 0, 0, m_rectWndArea.Width() - 1, m_rectWndArea.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  EnsureVisible(m_iActiveTab);
  if (m_bFlat) SynchronizeScrollBar(nullptr);
  if (m_hWnd) InvalidateRect(&m_rectTabsArea);
  // Focus comes last because a hidden or disabled window cannot receive it.
  if (active && active->m_hWnd) active->SetFocus();
  return TRUE;
}

CWnd* CZetTabWnd::GetActiveWnd() const { return m_iActiveTab < 0 ? nullptr : Tab(m_iActiveTab)->m_pWnd; }

CWnd* CZetTabWnd::GetTabWnd(int iTab) const { return iTab < 0 || iTab >= m_iTabsNum ? nullptr : Tab(iTab)->m_pWnd; }

BOOL CZetTabWnd::GetTabRect(int iTab, CRect& rect) const {
  if (iTab < 0 || iTab >= m_iTabsNum) return FALSE;
  rect = Tab(iTab)->m_rect;
  return TRUE;
}

BOOL CZetTabWnd::GetTabLabel(int iTab, CString& strLabel) const {
  if (iTab < 0 || iTab >= m_iTabsNum) return FALSE;
  strLabel.Format("%s", (LPCTSTR)Tab(iTab)->m_strText);
  return TRUE;
}

UINT CZetTabWnd::GetTabIcon(int iTab) const { return iTab < 0 || iTab >= m_iTabsNum ? (UINT)-1 : (UINT)Tab(iTab)->m_uiIcon; }

void CZetTabWnd::SetTabText(int iTab, CString strText) {
  if (iTab < 0 || iTab >= m_iTabsNum) return;
  // Changes only the texts in the record; layout, tooltip and repainting are left to the caller.
  Tab(iTab)->m_strText = strText;
  Tab(iTab)->m_strDisplayedText = strText;
}

// The identifier stays with its tab, while the index shifts when earlier tabs are removed. Returns
// -1 if no tab has it.
int CZetTabWnd::GetTabIndex(int nTabID) const {
  for (int i = 0; i < m_iTabsNum; ++i)
    if (Tab(i)->m_nTabID == nTabID) return i;
  return -1;
}

BOOL CZetTabWnd::SetImageList(UINT uiID, int cx, COLORREF clrTransp) {
  if (m_bFlat) return FALSE;
  // The old list has to be released before the object can hold a new one, so after a failed load
  // the previous images are gone too.
  m_Images.DeleteImageList();
  if (!m_Images.Create(uiID, cx, 0, clrTransp)) return FALSE;
  int w = 0, h = 0;
  m_Images.GetIconSize(&w, &h);
  // This size also fixes where OnLButtonDown looks for the glyph inside a tab.
  m_sizeImage = CSize(w, h);
  SetTabsHeight();
  return TRUE;
}

CZetScrollBar* CZetTabWnd::GetScrollBar(CWnd* pWnd) {
  // Only the shared style creates the second scroll bar. Each call hands the same bar to the given
  // window, or to none when pWnd is null.
  if (!m_bSharedScroll) return nullptr;
  m_wndScrollWnd.SetOnerWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr);
  return &m_wndScrollWnd;
}

int CZetTabWnd::SynchronizeScrollBar(SCROLLINFO*) { return 0; }
void CZetTabWnd::HideActiveWindowHorzScrollBar() {}

COLORREF CZetTabWnd::GetActiveTabColor() { return ::GetSysColor(COLOR_WINDOW); }
COLORREF CZetTabWnd::GetActiveTabTextColor() { return ::GetSysColor(COLOR_WINDOWTEXT); }
COLORREF CZetTabWnd::GetTabBorderColor() { return RGB(0, 0, 0); }
COLORREF CZetTabWnd::GetTabBKColor() { return RGB(0, 0, 0); }
COLORREF CZetTabWnd::GetTextColor() { return ::GetSysColor(COLOR_BTNTEXT); }
// Called with FALSE after a tab change and with TRUE after a click on a tab's glyph or a right
// click on a tab.
void CZetTabWnd::ChangeTabType(int, BOOL) {}

void CZetTabWnd::OnChangeTabBtn() { SendMessage(WM_RBUTTONDOWN, 0, 0); }

int CZetTabWnd::TabAt(CPoint point) const {
  for (int i = 0; i < m_iTabsNum; ++i)
    if (Tab(i)->m_rect.PtInRect(point)) return i;
  return -1;
}

// ---- mouse and keys ------------------------------------------------------------------------

CWnd* CZetTabWnd::FindTargetWnd(const CPoint& point) {
  // A click in the strip above m_nTabsHeight or on a tab is not passed on; other points belong to
  // the parent.
  if (point.y < m_nTabsHeight || TabAt(point) >= 0) return nullptr;
  return GetParent();
}

void CZetTabWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  Default();
  if (m_rectTabSplitter.PtInRect(point) && m_wndScrollWnd.m_hWnd && m_wndScrollWnd.IsWindowVisible()) {
    m_bTrackSplitter = TRUE;
    // Capturing the mouse keeps the moves coming when the pointer leaves the window during the
    // drag.
    SetCapture();
    return;
  }
  const int i = TabAt(point);
  if (i >= 0) {
    // A scrolled tab can reach beyond the visible strip; a click on that part is ignored.
    if (!m_rectTabsArea.PtInRect(point)) return;
    CBCGTabInfo* tab = Tab(i);
    // The glyph begins one icon width inside the tab and is half an icon wide. With the tab at 50
    // and icons of 16, x from 66 to 73 counts. A zero icon width makes the range empty.
    const int glyph = tab->m_rect.left + m_sizeImage.cx;
    if (point.x >= glyph && point.x < glyph + m_sizeImage.cx / 2) {
      if (CWnd* parent = GetParent()) parent->SendMessage(BCGM_ONRBUP_ACTIVE_TAB, i, (LPARAM)&point);
      ChangeTabType(i, TRUE);
      return;
    }
    if (i == m_iActiveTab) return;
    SetActiveTab(i);
    // Here lParam is the tab's record, whereas removal and the keyboard send 0, so a receiver has
    // to cope with both.
    if (CWnd* parent = GetParent()) parent->SendMessage(BCGM_CHANGE_ACTIVE_TAB, i, (LPARAM)tab);
    ChangeTabType(i, FALSE);
    return;
  }
  if (CWnd* target = FindTargetWnd(point)) {
    CPoint p = point;
    // Mouse messages carry client coordinates of their receiver, so the point is converted before
    // it is sent.
    MapWindowPoints(target, &p, 1);
    target->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(p.x, p.y));
  }
}

void CZetTabWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
  Default();
  if (CWnd* target = FindTargetWnd(point)) {
    CPoint p = point;
    MapWindowPoints(target, &p, 1);
    target->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(p.x, p.y));
  }
}

void CZetTabWnd::OnRButtonDown(UINT, CPoint) { Default(); }

void CZetTabWnd::OnRButtonUp(UINT, CPoint point) {
  Default();
  if (m_rectTabSplitter.PtInRect(point)) {
    m_bTrackSplitter = TRUE;
    SetCapture();
    return;
  }
  const int i = TabAt(point);
  if (i >= 0 && m_rectTabsArea.PtInRect(point)) {
    // A right click reports the tab without activating it. The point is passed by address and is
    // valid only during the call.
    if (CWnd* parent = GetParent()) parent->SendMessage(BCGM_ONRBUP_ACTIVE_TAB, i, (LPARAM)&point);
    ChangeTabType(i, TRUE);
  }
}

void CZetTabWnd::OnMouseMove(UINT, CPoint point) {
  if (m_bTrackSplitter) {
    const int oldLeft = m_rectTabSplitter.left;
    // The bar reaches from the pointer to its fixed right end, limited so that the splitter stays
    // inside the tab strip. With the right end at 500 and the strip at 0, a pointer at 380 gives
    // 120. At 495 it would give 5, which the next line raises to one arrow's width.
    int width = std::min(m_nScrollBarRight - (int)point.x, m_nScrollBarRight - (int)m_rectTabsArea.left - 1);
    m_nHorzScrollWidth = std::max(width, ::GetSystemMetrics(SM_CXHSCROLL));
    AdjustWndScroll();
    if (m_rectTabSplitter.left > oldLeft) {
      // Moving the splitter right exposes what it covered, so that strip is repainted, with 20
      // pixels to spare on the left.
      CRect uncovered(oldLeft - 20, m_rectTabSplitter.top, m_rectTabSplitter.left, m_rectTabSplitter.bottom);
      InvalidateRect(&uncovered);
    }
    InvalidateRect(&m_rectTabSplitter);
    RecalcLayout();
  }
  Default();
}

void CZetTabWnd::OnLButtonUp(UINT, CPoint) {
  if (m_bTrackSplitter) {
    m_bTrackSplitter = FALSE;
    ReleaseCapture();
  }
  Default();
}

void CZetTabWnd::OnCancelMode() {
  // Windows sends this when, for example, a dialog opens during the drag; no button release may
  // follow, so the drag ends here.
  if (m_bTrackSplitter) {
    m_bTrackSplitter = FALSE;
    ReleaseCapture();
  }
  Default();
}

BOOL CZetTabWnd::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_bFlat && !m_rectTabSplitter.IsRectEmpty()) {
    // WM_SETCURSOR carries no position, so the pointer is asked for. Returning TRUE keeps the
    // sizing cursor from being replaced.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (m_rectTabSplitter.PtInRect(point)) {
      ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
      return TRUE;
    }
  }
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  return (BOOL)Default();
}

BOOL CZetTabWnd::PreTranslateMessage(MSG* pMsg) {
  // A negative key state means that Ctrl is held down. The choice wraps around: with three tabs,
  // left from 0 goes to 2 and right from 2 goes to 0.
  if (pMsg->message == WM_KEYDOWN && m_iActiveTab >= 0 && ::GetKeyState(VK_CONTROL) < 0) {
    int next = -1;
    switch (pMsg->wParam) {
      case VK_PRIOR:
      case VK_LEFT: next = m_iActiveTab == 0 ? m_iTabsNum - 1 : m_iActiveTab - 1; break;
      case VK_NEXT:
      case VK_RIGHT: next = m_iActiveTab == m_iTabsNum - 1 ? 0 : m_iActiveTab + 1; break;
      default: break;
    }
    if (next >= 0) {
      SetActiveTab(next);
      // With a single tab SetActiveTab returns early, so the focus is set here once more. The key
      // message itself still goes on to the base class.
      if (CWnd* active = GetActiveWnd(); active && active->m_hWnd) active->SetFocus();
      if (CWnd* parent = GetParent()) parent->SendMessage(BCGM_CHANGE_ACTIVE_TAB, m_iActiveTab, 0);
      ChangeTabType(m_iActiveTab, FALSE);
    }
  }
  if (!m_bFlat && m_ToolTip.m_hWnd) {
    switch (pMsg->message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONUP:
      case WM_NCRBUTTONDOWN:
      case WM_NCRBUTTONUP:
      case WM_NCMBUTTONDOWN:
      case WM_NCMBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP: m_ToolTip.RelayEvent(pMsg); break;
      default: break;
    }
  }
  return CWnd::PreTranslateMessage(pMsg);
}

void CZetTabWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (!m_bFlat) {
    Default();
    return;
  }
  const HWND from = pScrollBar ? pScrollBar->m_hWnd : nullptr;
  if (from && from == m_wndScrollWnd.m_hWnd) {
    CWnd* active = GetActiveWnd();
    if (active && active->m_hWnd && !g_passingHorzScroll) {
      g_passingHorzScroll = true;
      // The page gets the scroll as if from its own bar, with no control handle. The shared thumb
      // then copies the position the page settled on, which may differ from the one requested.
      active->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), 0);
      m_wndScrollWnd.SetScrollPos(::GetScrollPos(active->m_hWnd, SB_HORZ));
      HideActiveWindowHorzScrollBar();
      if (CWnd* parent = GetParent()) parent->SendMessage(BCGM_ON_HSCROLL, MAKEWPARAM(nSBCode, nPos), 0);
      g_passingHorzScroll = false;
    }
    return;
  }
  if (from && from == m_wndScrollTabs.m_hWnd) {
    const int old = m_nTabsHorzOffset;
    switch (nSBCode) {
      case SB_LINELEFT: m_nTabsHorzOffset -= 20; break;
      case SB_LINERIGHT: m_nTabsHorzOffset += 20; break;
      default: AdjustTabsScroll(); break;
    }
    // Keeps the offset within the scrollable range: from 10, a step left gives -10 and ends at 0.
    // Tabs are laid out again only if the offset really changed.
    m_nTabsHorzOffset = std::clamp(m_nTabsHorzOffset, 0, m_nTabsHorzOffsetMax);
    if (m_nTabsHorzOffset != old) {
      AdjustTabs();
      InvalidateRect(&m_rectTabsArea);
      if (m_nTabsHorzOffset == 0) EnableTabArrows(ESB_DISABLE_LEFT);
      else if (m_nTabsHorzOffset == m_nTabsHorzOffsetMax) EnableTabArrows(ESB_DISABLE_RIGHT);
    }
  }
}

BOOL CZetTabWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  BOOL done = CWnd::OnNotify(wParam, lParam, pResult);
  auto* hdr = (NMHDR*)lParam;
  // Brings the tip to the front without activating it, after the base class has handled the
  // notification.
  if (!m_bFlat && hdr && hdr->code == TTN_SHOW && m_ToolTip.m_hWnd)
    ::SetWindowPos(m_ToolTip.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return done;
}

void CZetTabWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  const int w = cx - 4 * ::GetSystemMetrics(SM_CXVSCROLL), min = ::GetSystemMetrics(SM_CXHSCROLL);
  // With scroll metrics of 17, a width of 400 leaves 332 and gives the bar a fifth, 66. A width of
  // 100 leaves 32, too little to share, so the bar takes all of it. A width of 80 leaves 12 and
  // gives no bar.
  m_nHorzScrollWidth = w <= min ? 0 : w / 2 > min ? w / 5 : w;
  // Follows the new bar width, so that the layout works with the current value.
  RecalcLayout();
  SynchronizeScrollBar(nullptr);
  SetActiveTab(m_iActiveTab);
}

LRESULT CZetTabWnd::OnSysColorChange(WPARAM, LPARAM) { return Default(); }

LRESULT CZetTabWnd::OnSettingChange(WPARAM, LPARAM) {
  LRESULT r = Default();
  if (m_bFlat) {
    // System metrics may have changed, so the height is worked out before the layout that depends
    // on it.
    SetTabsHeight();
    RecalcLayout();
    SynchronizeScrollBar(nullptr);
  }
  return r;
}

BOOL CZetTabWnd::OnEraseBkgnd(CDC* pDC) {
  // With tabs present erasing is left out, which avoids flicker before the painting. Only an empty
  // window is filled here.
  if (m_iTabsNum > 0) return TRUE;
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetTabBKColor());
  return TRUE;
}
