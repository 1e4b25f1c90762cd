/*
 * Holds a status window of either of two kinds, made on request, and fits it over the bar. The bar
 * keeps the address of the caller's pointer as well as the window, so teardown can clear both.
 * DestroyContents also runs from the destructor, and a second run finds null members and does
 * nothing.
 */
#include "bars/main/DlgToolBarStatus.h"

#include "dui/windows/DuiStatusWnd.h"
#include "frame/status/KqStatusWnd.h"

using kr::quote::dui::CDuiStatusWnd;

IMPLEMENT_DYNAMIC(CDlgToolBarStatus, CDlgToolBarBase)

BEGIN_MESSAGE_MAP(CDlgToolBarStatus, CDlgToolBarBase)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgToolBarStatus::CDlgToolBarStatus() {
  m_sizeDefault = CSize(20, 20);
  m_sizeRestore = CSize(20, 20);
}

CDlgToolBarStatus::~CDlgToolBarStatus() { DestroyContents(); }

CKqStatusWnd* CDlgToolBarStatus::CreateClassicStatusWnd(CWnd** ppOwner) {
  // Taken on each call, even when the window exists, so only the latest caller's variable is
  // cleared later.
  m_ppStatusWndOwner = ppOwner;
  if (!m_pStatusWnd) {
    m_pStatusWnd = new CKqStatusWnd(1);
    m_pStatusWnd->Create(this, CRect(0, 0, 93, 17));
  }
  RepositionContents();
  return m_pStatusWnd;
}

CDuiStatusWnd* CDlgToolBarStatus::CreateDuiStatusWnd(CDuiStatusWnd** ppOwner) {
  m_ppDuiStatusWndOwner = ppOwner;
  if (!m_pDuiStatusWnd) {
    m_pDuiStatusWnd = new CDuiStatusWnd;
    m_pDuiStatusWnd->Create(m_hWnd, "DuiStatusWnd", 0x56000000, 0, 0, 0, 800, 572);
  }
  RepositionContents();
  return m_pDuiStatusWnd;
}

// The status window covers the whole bar: nothing of the bar's own shows.
void CDlgToolBarStatus::OnPaint() { CPaintDC dc(this); }

int CDlgToolBarStatus::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CDialogBarBase::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL CDlgToolBarStatus::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }

void CDlgToolBarStatus::DestroyContents() {
  if (m_ppStatusWndOwner) {
    if (*m_ppStatusWndOwner) *m_ppStatusWndOwner = nullptr;
    m_ppStatusWndOwner = nullptr;
  }
  if (CKqStatusWnd* status = m_pStatusWnd) {
    // Cleared before the window goes, so a layout during its destruction no longer touches it.
    m_pStatusWnd = nullptr;
    // Its window's end deletes the object.
    if (::IsWindow(status->GetSafeHwnd()))
      status->DestroyWindow();
    else
      delete status;
  }
  if (m_ppDuiStatusWndOwner) {
    if (*m_ppDuiStatusWndOwner) *m_ppDuiStatusWndOwner = nullptr;
    m_ppDuiStatusWndOwner = nullptr;
  }
  if (CDuiStatusWnd* dui = m_pDuiStatusWnd) {
    m_pDuiStatusWnd = nullptr;
    if (::IsWindow(dui->GetHWND())) ::DestroyWindow(dui->GetHWND());
    // Unlike the classic window, this object is deleted here even after its window was destroyed.
    delete dui;
  }
}

void CDlgToolBarStatus::RepositionContents() {
  CRect rc;
  GetClientRect(&rc);
  // A bar 20 high gives a window from -3 to 23, 26 high.
  rc.top -= 3;
  rc.bottom += 3;
  if (m_pStatusWnd && ::IsWindow(m_pStatusWnd->GetSafeHwnd())) m_pStatusWnd->MoveWindow(&rc);
  if (m_pDuiStatusWnd) m_pDuiStatusWnd->MoveWindow(rc);
}
