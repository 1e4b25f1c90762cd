#include "views/DealboardView.h"

#include "app/resource.h"

IMPLEMENT_DYNCREATE(CDealboardView, CXTPResizeFormView)

BEGIN_MESSAGE_MAP(CDealboardView, CXTPResizeFormView)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDealboardView::CDealboardView() : CXTPResizeFormView(IDD_DEALBOARD_FORM) {}
CDealboardView::~CDealboardView() { delete m_pLayout; }

void CDealboardView::OnInitialUpdate() {
  CXTPResizeFormView::OnInitialUpdate();
  // The layout's own size message once it exists: it fills the view.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

void CDealboardView::OnSize(UINT nType, int cx, int cy) {
  CXTPResizeFormView::OnSize(nType, cx, cy);
  if (m_pLayout && m_pLayout->GetSafeHwnd()) {
    CRect r;
    GetClientRect(&r);
    m_pLayout->MoveWindow(&r, TRUE);
  }
}

void CDealboardView::OnDestroy() {
  if (m_pLayout && m_pLayout->GetSafeHwnd()) m_pLayout->SendMessage(WM_DESTROY);
  delete m_pLayout;
  m_pLayout = nullptr;
  CXTPResizeFormView::OnDestroy();
}
