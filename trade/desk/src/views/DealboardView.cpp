/*
 * Hosts the layout window inside the document's form view and owns it: created at the first
 * initial update, stretched on every resize and deleted with the view's window.
 */
#include "views/DealboardView.h"

#include "app/resource.h"
#include "layout/DuiLayoutWnd.h"

// Lets the framework create the view from its runtime class.
IMPLEMENT_DYNCREATE(CDealboardView, CXTPResizeFormView)

BEGIN_MESSAGE_MAP(CDealboardView, CXTPResizeFormView)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDealboardView::CDealboardView() : CXTPResizeFormView(IDD_DEALBOARD_FORM) {}
CDealboardView::~CDealboardView() { delete m_pLayout; }

void CDealboardView::OnInitialUpdate() {
  CXTPResizeFormView::OnInitialUpdate();
  // The framework can call this again for the same view; a second layout must not replace the
  // first.
  if (m_pLayout) return;
  m_pLayout = new CDuiLayoutWnd;
  m_pLayout->Create(m_hWnd, "主布局", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0);
  // The layout fills the view from the start.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

void CDealboardView::OnSize(UINT nType, int cx, int cy) {
  CXTPResizeFormView::OnSize(nType, cx, cy);
  if (m_pLayout && ::IsWindow(m_pLayout->GetHWND())) {
    // Asks for the real client size, because the WM_SIZE sent by OnInitialUpdate carries zeros for
    // cx and cy.
    CRect r;
    GetClientRect(&r);
    ::MoveWindow(m_pLayout->GetHWND(), r.left, r.top, r.Width(), r.Height(), TRUE);
  }
}

void CDealboardView::OnDestroy() {
  // Runs the layout's destroy handling while its object still exists.
  if (m_pLayout && ::IsWindow(m_pLayout->GetHWND())) m_pLayout->SendMessage(WM_DESTROY);
  delete m_pLayout;
  // Cleared so that the destructor's delete does nothing.
  m_pLayout = nullptr;
  CXTPResizeFormView::OnDestroy();
}

// The first CDealboardView of the active document decides; Current() is used only when there is no
// such view.
CDuiLayoutWnd* FindDealboardLayout() {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
  if (doc)
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (auto* view = dynamic_cast<CDealboardView*>(doc->GetNextView(pos))) return view->GetLayoutWnd();
  // A layout made without the document's view (a host of its own) is still the screen.
  return CDuiLayoutWnd::Current();
}
