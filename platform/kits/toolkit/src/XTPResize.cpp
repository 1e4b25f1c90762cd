// Anchored children of resizable dialogs and form views.
#include "toolkit/XTPResize.h"

#include <cmath>

BOOL CXTPResize::SetResize(UINT nID, XTP_RESIZEPOINT topLeft, XTP_RESIZEPOINT bottomRight) {
  // Controls can be looked up only once the owner's window exists, so anchors belong after its
  // creation.
  if (!m_pOwner->GetSafeHwnd()) return FALSE;
  return SetResize(m_pOwner->GetDlgItem((int)nID), topLeft, bottomRight);
}

BOOL CXTPResize::SetResize(CWnd* pWnd, XTP_RESIZEPOINT topLeft, XTP_RESIZEPOINT bottomRight) {
  if (!pWnd || !pWnd->GetSafeHwnd() || !m_pOwner->GetSafeHwnd()) return FALSE;
  CRect client;
  m_pOwner->GetClientRect(&client);
  // Every anchor is taken against the size the first one was set at, so children laid out
  // together move together.
  if (m_start.cx < 0) m_start = client.Size();
  CRect r;
  pWnd->GetWindowRect(&r);
  // Positions are kept in the owner's client coordinates, the ones SetWindowPos expects for its
  // children.
  m_pOwner->ScreenToClient(&r);
  // Children set after the owner has been resized are put back to the start layout's terms.
  const int dx = client.Width() - m_start.cx, dy = client.Height() - m_start.cy;
  // If the owner has grown from 400 to 500 wide, a child now at left 300 with anchor 1 is stored
  // at 200, and Reposition adds the 100 back.
  r.left -= (int)std::lround(dx * topLeft.x);
  r.top -= (int)std::lround(dy * topLeft.y);
  r.right -= (int)std::lround(dx * bottomRight.x);
  r.bottom -= (int)std::lround(dy * bottomRight.y);
  // Setting a child again replaces its entry, so no window is moved twice.
  for (auto& it : m_items)
    if (it.hwnd == pWnd->m_hWnd) {
      it = Item{pWnd->m_hWnd, r, topLeft, bottomRight};
      return TRUE;
    }
  m_items.push_back(Item{pWnd->m_hWnd, r, topLeft, bottomRight});
  return TRUE;
}

// Works each time from the stored start rectangles, not from the current positions, so rounding
// errors don't add up over many size changes.
void CXTPResize::Reposition() {
  if (m_start.cx < 0 || !m_pOwner->GetSafeHwnd()) return;
  CRect client;
  m_pOwner->GetClientRect(&client);
  const int dx = client.Width() - m_start.cx, dy = client.Height() - m_start.cy;
  for (const Item& it : m_items) {
    // A child may have been destroyed since it was anchored; its entry is passed over.
    if (!::IsWindow(it.hwnd)) continue;
    CRect r(it.start.left + (int)std::lround(dx * it.tl.x), it.start.top + (int)std::lround(dy * it.tl.y),
            it.start.right + (int)std::lround(dx * it.br.x), it.start.bottom + (int)std::lround(dy * it.br.y));
    // When the owner shrinks far enough for the edges to cross, the child gets no width instead of
    // a negative one.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    ::SetWindowPos(it.hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

IMPLEMENT_DYNAMIC(CXTPResizeDialog, CDialog)

BEGIN_MESSAGE_MAP(CXTPResizeDialog, CDialog)
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CXTPResizeDialog::CXTPResizeDialog() : m_resize(this) {}
CXTPResizeDialog::CXTPResizeDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_resize(this) {}
CXTPResizeDialog::~CXTPResizeDialog() = default;

BOOL CXTPResizeDialog::OnInitDialog() {
  BOOL r = CDialog::OnInitDialog();
  // The template's size is the smallest the user can make it.
  CRect w;
  GetWindowRect(&w);
  m_szMin = w.Size();
  return r;
}

void CXTPResizeDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // A minimized window has no useful client size to lay out against. Calls that come before the
  // first SetResize return early in Reposition.
  if (nType != SIZE_MINIMIZED) m_resize.Reposition();
}

void CXTPResizeDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  // Windows asks for the limits while the dialog is still being created, before OnInitDialog has
  // measured it; the system's defaults stand until then.
  if (m_szMin.cx > 0) {
    lpMMI->ptMinTrackSize.x = m_szMin.cx;
    lpMMI->ptMinTrackSize.y = m_szMin.cy;
  }
}

IMPLEMENT_DYNAMIC(CXTPResizeFormView, CFormView)

BEGIN_MESSAGE_MAP(CXTPResizeFormView, CFormView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CXTPResizeFormView::CXTPResizeFormView(UINT nIDTemplate) : CFormView(nIDTemplate), m_resize(this) {}
CXTPResizeFormView::~CXTPResizeFormView() = default;

void CXTPResizeFormView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  // The view follows the same rule as the dialog, but sets no smallest size.
  if (nType != SIZE_MINIMIZED) m_resize.Reposition();
}
