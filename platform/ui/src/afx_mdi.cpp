// Multiple-document frames and their child frames.
#include <algorithm>

#include "afx/afxwin_ui.h"

// Keeps the child windows of an MDI frame in one list, m_children, in activation order with the
// active child at the front. A child's Create registers it through KrChildCreated, and its
// OnDestroy removes it through KrChildDestroyed. MDIActivate reorders the list, raises the window
// and sends WM_MDIACTIVATE. Commands, accelerator keys and active-view queries go to the front
// child first and then fall back to the frame. The client window must exist before a child can be
// created.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  CMenu* menu = GetMenu();
  CMenu* windowMenu = nullptr;
  // The window popup is taken as the second item from the end: with five top-level items that is
  // index 3.
  if (menu && menu->GetMenuItemCount() >= 2) windowMenu = menu->GetSubMenu(menu->GetMenuItemCount() - 2);
  return CreateClient(lpcs, windowMenu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
  // The client is an ordinary registered class, not the system's MDICLIENT, so child order and
  // activation messages are handled by the frame itself.
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_APPWORKSPACE + 1));
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                      0, 0, m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(),
                                      nullptr);
  return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  CMDIChildWnd* c = m_children.empty() ? nullptr : m_children.front();
  if (pbMaximized) *pbMaximized = c && c->IsZoomed();
  return c;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
  // A window that is not an MDI child casts to null, is not found in the list and is ignored.
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return;
  CMDIChildWnd* old = MDIGetActive();
  if (old == child) return;
  // The list changes before any message goes out, so a handler that calls MDIGetActive already
  // sees the new child.
  m_children.erase(it);
  m_children.insert(m_children.begin(), child);
  ::SetWindowPos(child->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Both children get the same pair of handles, deactivated then activated, and can tell their
  // role by comparing them with their own.
  if (old && old->m_hWnd) old->SendMessage(WM_MDIACTIVATE, (WPARAM)old->m_hWnd, (LPARAM)child->m_hWnd);
  child->SendMessage(WM_MDIACTIVATE, (WPARAM)(old ? old->m_hWnd : nullptr), (LPARAM)child->m_hWnd);
  OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::MDINext() {
  // The active child goes to the back; the next one comes forward.
  if (m_children.size() < 2) return;
  MDIActivate(m_children[1]);
  // After the activation [A, B, C] has become [B, A, C], so index 1 is now the child that was
  // active. Moving it to the end gives [B, C, A], which lets repeated calls visit each child in
  // turn.
  CMDIChildWnd* back = m_children[1];
  m_children.erase(m_children.begin() + 1);
  m_children.push_back(back);
}

void CMDIFrameWnd::MDIPrev() {
  if (m_children.size() < 2) return;
  MDIActivate(m_children.back());
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  if (!pWnd || !m_hWndMDIClient) return;
  RECT rc;
  ::GetClientRect(m_hWndMDIClient, &rc);
  pWnd->MoveWindow(&rc);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  if (pWnd) pWnd->ShowWindow(SW_RESTORE);
}

void CMDIFrameWnd::MDITile(int) {
  if (m_children.empty() || !m_hWndMDIClient) return;
  RECT rc;
  ::GetClientRect(m_hWndMDIClient, &rc);
  // Full-width strips from the top, active child first: a client height of 600 with three children
  // gives strips at 0, 200 and 400.
  int n = (int)m_children.size(), h = (rc.bottom - rc.top) / n;
  for (int i = 0; i < n; ++i) m_children[(size_t)i]->MoveWindow(0, i * h, rc.right, h);
}

void CMDIFrameWnd::MDICascade(int) {
  if (!m_hWndMDIClient) return;
  RECT rc;
  ::GetClientRect(m_hWndMDIClient, &rc);
  int step = ::GetSystemMetrics(SM_CYCAPTION) + 2;
  int i = 0;
  // Walks from least recent to active, so that the active child, on top, gets the largest offset
  // and leaves the captions behind it visible.
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it, ++i)
    (*it)->MoveWindow(i * step, i * step, rc.right * 3 / 4, rc.bottom * 3 / 4);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* c = MDIGetActive();
  return c ? static_cast<CFrameWnd*>(c) : this;
}

CView* CMDIFrameWnd::GetActiveView() const {
  CMDIChildWnd* c = MDIGetActive();
  return c ? c->GetActiveView() : CFrameWnd::GetActiveView();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child frame routes through its view and document first.
  if (CMDIChildWnd* c = MDIGetActive(); c && c->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // The child's own table is tried before the frame's, but the resulting WM_COMMAND goes to the
  // frame window.
  if (CMDIChildWnd* c = MDIGetActive(); c && c->m_hAccelTable && pMsg->message >= WM_KEYFIRST &&
                                        pMsg->message <= WM_KEYLAST &&
                                        ::TranslateAcceleratorA(m_hWnd, c->m_hAccelTable, pMsg))
    return TRUE;
  return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIFrameWnd::KrChildCreated(CMDIChildWnd* pChild) {
  // The child must be in the list first, because MDIActivate ignores windows it cannot find there.
  m_children.push_back(pChild);
  MDIActivate(pChild);
}

void CMDIFrameWnd::KrChildDestroyed(CMDIChildWnd* pChild) {
  // Has to be read before the erase, which changes who is at the front.
  bool wasActive = MDIGetActive() == pChild;
  m_children.erase(std::remove(m_children.begin(), m_children.end(), pChild), m_children.end());
  // The next child in activation order becomes the active one.
  if (wasActive && !m_children.empty() && m_children.front()->m_hWnd)
    m_children.front()->SendMessage(WM_MDIACTIVATE, 0, (LPARAM)m_children.front()->m_hWnd);
  if (m_hWnd) OnUpdateFrameTitle(TRUE);
}

// ---- child frames ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_DESTROY()
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
  m_pMDIFrame = pParentWnd;
  RECT rc = rect;
  // A default position becomes the client's top left corner at three quarters of its size: 800 by
  // 600 gives 600 by 450.
  if (rect.left == CW_USEDEFAULT) {
    ::GetClientRect(pParentWnd->m_hWndMDIClient, &rc);
    rc.right = rc.right * 3 / 4;
    rc.bottom = rc.bottom * 3 / 4;
  }
  if (!CFrameWnd::Create(lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~(DWORD)WS_POPUP, rc,
                         CWnd::FromHandle(pParentWnd->m_hWndMDIClient), nullptr, 0, pContext))
    return FALSE;
  // Registered only once the window exists, since activation uses its handle.
  pParentWnd->KrChildCreated(this);
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString title;
  if (title.LoadString(nIDResource)) {
    // Only the first line of the resource string is the title: "Report\nDoc" gives "Report".
    int nl = title.Find('\n');
    if (nl >= 0) title = title.Left(nl);
  }
  auto* mdi = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
  if (!Create(nullptr, title, dwDefaultStyle & ~(DWORD)FWS_ADDTOTITLE, rectDefault, mdi, pContext)) return FALSE;
  LPCTSTR res = MAKEINTRESOURCE(nIDResource);
  HINSTANCE accInst = AfxFindResourceHandle(res, RT_ACCELERATOR);
  if (::FindResourceA(accInst, res, RT_ACCELERATOR)) m_hAccelTable = ::LoadAcceleratorsA(accInst, res);
  return TRUE;
}

void CMDIChildWnd::MDIActivate() {
  if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}
void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }
void CMDIChildWnd::MDIMaximize() {
  if (m_pMDIFrame) m_pMDIFrame->MDIMaximize(this);
}
void CMDIChildWnd::MDIRestore() {
  if (m_pMDIFrame) m_pMDIFrame->MDIRestore(this);
}

void CMDIChildWnd::OnDestroy() {
  // Leaves the list while the frame pointer is still set; clearing it afterwards turns later MDI
  // calls on this child into no-ops.
  if (m_pMDIFrame) m_pMDIFrame->KrChildDestroyed(this);
  m_pMDIFrame = nullptr;
  CFrameWnd::OnDestroy();
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int r = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  MDIActivate();
  return r;
}
