// CZetTabCtrl: dialog background, virtual handlers, the up-down child's place.
#include "ZetTabCtrl.h"

#include <cstring>

#include "GlobalData.h"

// The framework's CTabCtrl has no class record: the chain goes to CWnd.
IMPLEMENT_DYNCREATE(CZetTabCtrl, CWnd)

BEGIN_MESSAGE_MAP(CZetTabCtrl, CTabCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_WM_SIZE()
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

CZetTabCtrl::CZetTabCtrl() = default;
CZetTabCtrl::~CZetTabCtrl() = default;

BOOL CZetTabCtrl::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  CBrush brush(globalData.m_clrDialogBk);
  pDC->FillRect(&rc, &brush);
  // TRUE reports the background as erased, so Windows does not paint the class brush over the
  // dialog colour.
  return TRUE;
}

// Default passes the message on with its original parameters to the native tab control, which does
// its own setup there; -1 makes the creation fail.
int CZetTabCtrl::OnCreate(LPCREATESTRUCT) { return Default() == -1 ? -1 : 0; }

void CZetTabCtrl::OnPaint() { Default(); }
void CZetTabCtrl::OnSize(UINT, int, int) { Default(); }
void CZetTabCtrl::OnLButtonDown(UINT, CPoint) { Default(); }
void CZetTabCtrl::OnRButtonUp(UINT, CPoint) { Default(); }

HBRUSH CZetTabCtrl::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) { return CTabCtrl::OnCtlColor(pDC, pWnd, nCtlColor); }

CSize CZetTabCtrl::GetSpinOffSize() { return CSize(0, 0); }

BOOL CZetTabCtrl::GetItemRect(int nItem, RECT* lpRect) { return (BOOL)SendMessage(TCM_GETITEMRECT, nItem, (LPARAM)lpRect); }

int CZetTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) { return (int)SendMessage(TCM_HITTEST, 0, (LPARAM)pHitTestInfo); }

BOOL CZetTabCtrl::HighlightItem(int idItem, BOOL fHighlight) {
  return (BOOL)SendMessage(TCM_HIGHLIGHTITEM, idItem, MAKELPARAM(fHighlight, 0));
}

// Says only that arrows are possible. Whether the up-down child exists is found out by the search
// in SetSpinPos, which does nothing if there is none.
BOOL CZetTabCtrl::IsSpinWndVisible() { return (GetStyle() & TCS_OWNERDRAWFIXED) && GetItemCount() > 0; }

void CZetTabCtrl::SetSpinPos() {
  if (!IsSpinWndVisible()) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // The class name searched for has 15 characters, which with the terminator fills the buffer
    // exactly.
    char name[16] = {0};
    ::GetClassNameA(child, name, sizeof name);
    if (std::strcmp(name, "msctls_updown32") != 0) continue;
    CRect rc;
    ::GetWindowRect(child, &rc);
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect delivers
    // screen ones.
    ScreenToClient(&rc);
    rc.DeflateRect(8, 2);
    // Deflating took 8 pixels off both sides; moving by 8 puts the right edge back. A child from
    // 100 to 140 becomes 116 to 140 when the extra offset is 0.
    rc.OffsetRect(8 + GetSpinOffSize().cx, 0);
    ::MoveWindow(child, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    return;
  }
}

void CZetTabCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CTabCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
  // The arrows scrolled the tabs: every tab moved.
  if (pScrollBar) Invalidate();
}
