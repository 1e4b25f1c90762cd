/*
 * Fills a form view with a single DirectUI child window that follows the view's size. The base
 * class creates, sizes and deletes the window; the derived views only choose its class and give
 * typed access to it.
 */
#include "views/FormViewDuiHost.h"

#include "layout/DuiQueueWnd.h"
#include "layout/DuiVFundWnd.h"
#include "views/form_ids.h"

IMPLEMENT_DYNAMIC(CFormViewDuiHost, CBaseFormView)
IMPLEMENT_DYNCREATE(CFormViewQueue, CFormViewDuiHost)
IMPLEMENT_DYNCREATE(CFormViewVFund, CFormViewDuiHost)

BEGIN_MESSAGE_MAP(CFormViewDuiHost, CBaseFormView)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CFormViewDuiHost::CFormViewDuiHost(UINT nTemplate) : CBaseFormView(nTemplate) {}
// Covers a view that never received WM_DESTROY. After OnDestroy the pointer is null and the delete
// does nothing.
CFormViewDuiHost::~CFormViewDuiHost() { delete m_pWnd; }

void CFormViewDuiHost::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  // A repeated initial update keeps the existing window; making another would leak the first.
  if (m_pWnd) return;
  ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 0);
  m_pWnd = MakeWindow();
  m_pWnd->Create(m_hWnd, "资金数据", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0);
  // The view may have got its size before the child existed, so a size message is sent now. The
  // zero dimensions do no harm, because OnSize reads the client rectangle itself.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

void CFormViewDuiHost::OnSize(UINT nType, int cx, int cy) {
  CBaseFormView::OnSize(nType, cx, cy);
  if (m_pWnd && ::IsWindow(m_pWnd->GetHWND())) {
    CRect r;
    GetClientRect(&r);
    ::MoveWindow(m_pWnd->GetHWND(), 0, 0, r.Width(), r.Height(), TRUE);
  }
}

void CFormViewDuiHost::OnDestroy() {
  if (m_pWnd && ::IsWindow(m_pWnd->GetHWND())) m_pWnd->SendMessage(WM_DESTROY);
  delete m_pWnd;
  m_pWnd = nullptr;
  CBaseFormView::OnDestroy();
}

CFormViewQueue::CFormViewQueue() : CFormViewDuiHost(IDD_FORMVIEW_QUEUE) {}
CDuiBaseWindow* CFormViewQueue::MakeWindow() { return new CDuiQueueWnd; }
// The cast holds because MakeWindow of this class is what fills m_pWnd.
CDuiQueueWnd* CFormViewQueue::QueueWnd() const { return static_cast<CDuiQueueWnd*>(m_pWnd); }

CFormViewVFund::CFormViewVFund() : CFormViewDuiHost(IDD_FORMVIEW_VFUND) {}
CDuiBaseWindow* CFormViewVFund::MakeWindow() { return new CDuiVFundWnd; }
CDuiVFundWnd* CFormViewVFund::FundWnd() const { return static_cast<CDuiVFundWnd*>(m_pWnd); }
void CFormViewVFund::ResetView() {
  // A reset can come before the first initial update or after WM_DESTROY, when there is no window.
  if (FundWnd()) FundWnd()->Clear();
}
