// The dialog, dialog bar and form view that the pane tree sizes.
#include "ZetLayoutDialog.h"

#include <algorithm>

namespace {
// Tracking limits of a window whose laid-out area is `extra` smaller than the window.
void TreeLimits(CZetLayoutMgr& mgr, CSize extra, MINMAXINFO* mmi) {
  // Without a tree there is nothing to limit, so the values already in the record stay.
  if (!mmi || !mgr.m_root) return;
  // The tree's minimum covers its items alone, so both borders and the part outside the laid-out
  // area are added. A minimum of 200 with borders of 5 and an extra of 16 gives 226.
  mmi->ptMinTrackSize.x = mgr.m_root->getMinConstrainHorz() + 2 * mgr.m_nBorderX + extra.cx;
  mmi->ptMinTrackSize.y = mgr.m_root->getMinConstrainVert() + 2 * mgr.m_nBorderY + extra.cy;
  int maxW = mgr.m_root->getMaxConstrainHorz(), maxH = mgr.m_root->getMaxConstrainVert();
  // A maximum of -1 means unbounded, and the system's own limit is then kept.
  if (maxW != -1) mmi->ptMaxSize.x = mmi->ptMaxTrackSize.x = maxW + 2 * mgr.m_nBorderX + extra.cx;
  if (maxH != -1) mmi->ptMaxSize.y = mmi->ptMaxTrackSize.y = maxH + 2 * mgr.m_nBorderY + extra.cy;
}

// What the window needs beyond the laid-out area: caption, frame and whatever the host's GetRect
// leaves out, such as a status bar.
CSize Extra(const CRect& outer, const CRect& laidOut) {
  return CSize(outer.Width() - laidOut.Width(), outer.Height() - laidOut.Height());
}
}  // namespace

// ---- the dialog -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CZetLayoutDialog, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CZetLayoutDialog, CZetBaseDialog)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CZetLayoutDialog::CZetLayoutDialog() = default;

CZetLayoutDialog::CZetLayoutDialog(UINT nIDTemplate, CWnd* pParentWnd, LPCTSTR lpszProfile, BOOL bGripper)
    : CZetBaseDialog(nIDTemplate, pParentWnd), CZetLayoutMgr(this), m_bGripper(bGripper) {
  m_strProfile = lpszProfile ? lpszProfile : "";
}

CZetLayoutDialog::~CZetLayoutDialog() = default;

// Takes the status bar's strip off the bottom but gives m_nBorderY + 5 of it back, since
// UpdateLayout deflates by m_nBorderY once more. A bar 20 high with a border of 5 shortens the
// area by 10.
CRect CZetLayoutDialog::GetRect() {
  CRect r;
  GetClientRect(&r);
  if (m_bGripper && m_wndStatusBar.GetSafeHwnd()) {
    CRect bar;
    m_wndStatusBar.GetWindowRect(&bar);
    r.bottom = r.bottom - bar.Height() + m_nBorderY + 5;
  }
  return r;
}

BOOL CZetLayoutDialog::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The default constructor gives the manager no host; it must be set before Load, which skips the
  // placement without one.
  if (!m_pHost) m_pHost = this;
  // An empty profile name means that the placement is neither read here nor written in OnDestroy.
  if (!m_strProfile.IsEmpty()) Load(m_strProfile);
  // The dialog borrows the small icon of the program's first document template; a program without
  // templates keeps the icon it has.
  if (CWinApp* app = AfxGetApp()) {
    POSITION pos = app->GetFirstDocTemplatePosition();
    if (CDocTemplate* tmpl = pos ? app->GetNextDocTemplate(pos) : nullptr) {
      LPCTSTR name = MAKEINTRESOURCE(tmpl->m_nIDResource);
      if (HICON icon = ::LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name))
        SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
    }
  }
  if (m_bGripper) {
    static const UINT indicators[] = {ID_SEPARATOR};
    // The bar exists for its gripper and holds one stretched, empty pane. A failure is reported
    // but does not end the dialog, as GetRect checks for the bar's window itself.
    if (m_wndStatusBar.Create(this, 0x50008200, AFX_IDW_STATUS_BAR) && m_wndStatusBar.SetIndicators(indicators, 1)) {
      m_wndStatusBar.SetPaneInfo(0, 0, SBPS_STRETCH | SBPS_NOBORDERS, 0);
      m_wndStatusBar.SetPaneText(0, "");
      RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    } else {
      AfxMessageBox("Error - Statusbar");
    }
  }
  return TRUE;
}

void CZetLayoutDialog::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  // Minimising reports a size of 0 by 0, which must not be laid out.
  if (cx + cy > 0) {
    UpdateLayout();
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  }
}

void CZetLayoutDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  CZetBaseDialog::OnGetMinMaxInfo(lpMMI);
  // The message also arrives while the window is being created, before a tree has been built.
  if (!m_root) return;
  CRect wr;
  GetWindowRect(&wr);
  TreeLimits(*this, Extra(wr, GetRect()), lpMMI);
}

BOOL CZetLayoutDialog::OnEraseBkgnd(CDC* pDC) {
  // The manager paints around the child windows; returning TRUE then keeps Windows from erasing
  // over the whole client area.
  EraseBkgnd(pDC);
  return TRUE;
}

void CZetLayoutDialog::OnDestroy() {
  // The placement has to be read while the window still exists.
  if (!m_strProfile.IsEmpty()) Save(m_strProfile);
  // Lets go of the tree before the window goes; UpdateLayout and OnGetMinMaxInfo do nothing
  // without a root.
  m_root = CPane();
  CZetBaseDialog::OnDestroy();
}

// ---- the dialog bar -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CZetLayoutDialogBar, CDialogBar)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_INITDIALOG, &CZetLayoutDialogBar::HandleInitDialog)
END_MESSAGE_MAP()

CZetLayoutDialogBar::CZetLayoutDialogBar() : CZetLayoutMgr(this) { setRootBorders(0, 0); }
CZetLayoutDialogBar::~CZetLayoutDialogBar() = default;

// A floating bar keeps 4 pixels free on each side, which CalcDynamicLayout then counts as 8 of
// extra in each direction.
CRect CZetLayoutDialogBar::GetRect() {
  CRect r;
  GetClientRect(&r);
  if (IsFloating()) r.DeflateRect(4, 4);
  return r;
}

// Starts from the size CDialogBar proposes and clamps it between the tree's minimum and maximum,
// both converted to outer window sizes.
CSize CZetLayoutDialogBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
  CSize size = CDialogBar::CalcDynamicLayout(nLength, dwMode);
  if (!m_root || !GetSafeHwnd()) return size;
  CRect wr;
  GetWindowRect(&wr);
  CSize extra = Extra(wr, GetRect());
  CSize lo(m_root->getMinConstrainHorz() + 2 * m_nBorderX + extra.cx,
           m_root->getMinConstrainVert() + 2 * m_nBorderY + extra.cy);
  int maxW = m_root->getMaxConstrainHorz(), maxH = m_root->getMaxConstrainVert();
  // An unbounded direction takes the proposal itself as its maximum, so the std::min below changes
  // nothing.
  CSize hi(maxW != -1 ? maxW + 2 * m_nBorderX + extra.cx : size.cx,
           maxH != -1 ? maxH + 2 * m_nBorderY + extra.cy : size.cy);
  // A bar docked along a row stretches to the row, whatever its tree allows.
  bool floating = IsFloating() != FALSE, horzDock = (dwMode & LM_HORZ) != 0;
  if (floating || !horzDock) size.cx = std::min(size.cx, hi.cx);
  if (floating || horzDock) size.cy = std::min(size.cy, hi.cy);
  // The minimum is applied last and so wins: a proposal of 300 with a maximum of 250 and a minimum
  // of 280 ends at 280.
  size.cx = std::max(size.cx, lo.cx);
  size.cy = std::max(size.cy, lo.cy);
  return size;
}

LRESULT CZetLayoutDialogBar::HandleInitDialog(WPARAM, LPARAM) {
  // Default handling of the message comes first; the template's controls exist by now, so
  // Initialize can work with them.
  Default();
  Initialize();
  return TRUE;
}

void CZetLayoutDialogBar::OnSize(UINT nType, int cx, int cy) {
  CDialogBar::OnSize(nType, cx, cy);
  if (cx + cy > 0) UpdateLayout();
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
}

// The bar's limits are applied in CalcDynamicLayout, not through the tracking sizes.
void CZetLayoutDialogBar::OnGetMinMaxInfo(MINMAXINFO* lpMMI) { CDialogBar::OnGetMinMaxInfo(lpMMI); }

BOOL CZetLayoutDialogBar::OnEraseBkgnd(CDC* pDC) {
  EraseBkgnd(pDC);
  return TRUE;
}

void CZetLayoutDialogBar::OnDestroy() { CDialogBar::OnDestroy(); }

// ---- the form view --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CZetLayoutFormView, CFormView)

BEGIN_MESSAGE_MAP(CZetLayoutFormView, CFormView)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CZetLayoutFormView::CZetLayoutFormView(UINT nIDTemplate, LPCTSTR lpszProfile)
    : CFormView(nIDTemplate), CZetLayoutMgr(this) {
  m_strProfile = lpszProfile ? lpszProfile : "";
}

CZetLayoutFormView::~CZetLayoutFormView() = default;

void CZetLayoutFormView::OnSize(UINT, int cx, int cy) {
  // The scroll size equals the client size, so the view has nothing to scroll and its contents
  // must fit the window.
  SetScrollSizes(MM_TEXT, CSize(cx, cy));
  if (cx + cy > 0) UpdateLayout();
}

void CZetLayoutFormView::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  CFormView::OnGetMinMaxInfo(lpMMI);
  CWnd* parent = GetParent();
  if (!m_root || !parent) return;
  CRect pr;
  parent->GetWindowRect(&pr);
  // The limits are worked out for the parent's outer size: the extra is everything in the parent's
  // window that is not this view's laid-out area.
  TreeLimits(*this, Extra(pr, GetRect()), lpMMI);
}

BOOL CZetLayoutFormView::OnEraseBkgnd(CDC* pDC) {
  EraseBkgnd(pDC);
  return TRUE;
}
