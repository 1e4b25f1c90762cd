// The trade bar: a docking bar whose client area is the embedded trading window.
#include "frame/trade/KrTradeBar.h"

#include <algorithm>

#include "UIConfigKeys.h"

IMPLEMENT_DYNCREATE(CKrTradeBar, CExtControlBar)

BEGIN_MESSAGE_MAP(CKrTradeBar, CExtControlBar)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CKrTradeBar::~CKrTradeBar() = default;

int CKrTradeBar::MinimumHeight() {
  static const int height = UIConfigInt(UIKey::TradeBarMaxHeight);
  return height;
}

BOOL CKrTradeBar::AttachWindow(HWND hWnd) {
  if (!hWnd || !::IsWindow(hWnd) || !m_hWnd) return FALSE;
  m_hAttached = hWnd;
  ::SetParent(hWnd, m_hWnd);
  LONG style = ::GetWindowLong(hWnd, GWL_STYLE);
  ::SetWindowLong(hWnd, GWL_STYLE, (style & ~(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_CHILD);
  LONG ex = ::GetWindowLong(hWnd, GWL_EXSTYLE);
  ::SetWindowLong(hWnd, GWL_EXSTYLE, (ex & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
  FitAttached();
  KillTimer(TimerId());
  SetTimer(TimerId(), kRepaintMs, nullptr);
  return TRUE;
}

void CKrTradeBar::FitAttached() {
  if (!m_hAttached || !::IsWindow(m_hAttached)) return;
  CRect rc;
  GetClientRect(&rc);
  ::SetWindowPos(m_hAttached, nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

CSize CKrTradeBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  CSize size = CExtControlBar::CalcDynamicLayout(nLength, nMode);
  size.cy = std::max<LONG>(size.cy, MinimumHeight());
  if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd()) {
    CRect rc;
    pMain->GetClientRect(&rc);
    size.cx = rc.Width();
  }
  return size;
}

int CKrTradeBar::OnCreate(LPCREATESTRUCT lpcs) { return CExtControlBar::OnCreate(lpcs) == -1 ? -1 : 0; }

void CKrTradeBar::OnSize(UINT nType, int cx, int cy) {
  CExtControlBar::OnSize(nType, cx, cy);
  FitAttached();
}

void CKrTradeBar::OnPaint() { CExtControlBar::OnPaint(); }
void CKrTradeBar::OnNcPaint() { CExtControlBar::OnNcPaint(); }
BOOL CKrTradeBar::OnEraseBkgnd(CDC*) { return TRUE; }
void CKrTradeBar::OnSetFocus(CWnd*) {}
void CKrTradeBar::OnKillFocus(CWnd*) {}

// The embedded window belongs to another process, which does not learn that our frame
// moved over it; a periodic paint keeps it drawn.
void CKrTradeBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != TimerId()) {
    CExtControlBar::OnTimer(nIDEvent);
    return;
  }
  Invalidate();
  if (m_hAttached && ::IsWindow(m_hAttached)) {
    // Bounded: a trading client that hangs must not hang the quote client with it.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeout(m_hAttached, WM_PAINT, 0, 0, SMTO_NORMAL, kRepaintMs / 2, &ignored);
  } else {
    m_hAttached = nullptr;
    KillTimer(nIDEvent);
  }
}
