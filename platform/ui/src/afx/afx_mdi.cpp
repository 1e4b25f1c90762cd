// Multiple-document frames and their child frames.
#include <algorithm>

#include "afx/afxwin_ui.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_WM_INITMENUPOPUP()
  ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_COMMAND_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + 0xFF, &CMDIFrameWnd::OnWindowChild)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  CMenu* menu = GetMenu();
  return CreateClient(lpcs, menu ? GetWindowMenuPopup(menu->m_hMenu) : nullptr);
}

namespace {
const char kClientFrameProp[] = "KrMdiFrame";
const char kClientProcProp[] = "KrMdiClientProc";

// The client window answers the MDI messages callers send it by asking its frame.
LRESULT CALLBACK ClientProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* frame = static_cast<CMDIFrameWnd*>(::GetPropA(hWnd, kClientFrameProp));
  auto old = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kClientProcProp));
  if (frame) {
    switch (msg) {
      case WM_MDIREFRESHMENU: {
        frame->KrRefreshWindowMenu();
        CMenu* m = frame->GetMenu();
        return (LRESULT)(m ? m->m_hMenu : nullptr);
      }
      case WM_MDISETMENU: {
        CMenu* m = frame->MDISetMenu(wParam ? CMenu::FromHandle((HMENU)wParam) : nullptr,
                                     lParam ? CMenu::FromHandle((HMENU)lParam) : nullptr);
        return (LRESULT)(m ? m->m_hMenu : nullptr);
      }
      case WM_MDIGETACTIVE: {
        BOOL maximized = FALSE;
        CMDIChildWnd* c = frame->MDIGetActive(&maximized);
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = maximized;
        return (LRESULT)(c ? c->m_hWnd : nullptr);
      }
      case WM_MDIACTIVATE: frame->MDIActivate(CWnd::FromHandlePermanent((HWND)wParam)); return 0;
      case WM_MDINEXT:
        if (lParam)
          frame->MDIPrev();
        else
          frame->MDINext();
        return 0;
      case WM_MDITILE: frame->MDITile((int)wParam); return TRUE;
      case WM_MDICASCADE: frame->MDICascade((int)wParam); return TRUE;
      case WM_MDIICONARRANGE: frame->MDIIconArrange(); return 0;
      case WM_NCDESTROY:
        ::RemovePropA(hWnd, kClientFrameProp);
        ::RemovePropA(hWnd, kClientProcProp);
        break;
      default: break;
    }
  }
  return old ? ::CallWindowProcA(old, hWnd, msg, wParam, lParam) : ::DefWindowProcA(hWnd, msg, wParam, lParam);
}
}  // namespace

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu) {
  m_hWindowMenu = pWindowMenu ? pWindowMenu->m_hMenu : nullptr;
  LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW), (HBRUSH)(COLOR_APPWORKSPACE + 1));
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                      0, 0, m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(),
                                      nullptr);
  if (!m_hWndMDIClient) return FALSE;
  ::SetPropA(m_hWndMDIClient, kClientFrameProp, this);
  ::SetPropA(m_hWndMDIClient, kClientProcProp,
             reinterpret_cast<HANDLE>(::GetWindowLongPtrA(m_hWndMDIClient, GWLP_WNDPROC)));
  ::SetWindowLongPtrA(m_hWndMDIClient, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClientProc));
  return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  CMDIChildWnd* c = m_children.empty() ? nullptr : m_children.front();
  if (pbMaximized) *pbMaximized = c && c->IsZoomed();
  return c;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return;
  CMDIChildWnd* old = MDIGetActive();
  if (old == child) return;
  m_children.erase(it);
  m_children.insert(m_children.begin(), child);
  ::SetWindowPos(child->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (old && old->m_hWnd) old->SendMessage(WM_MDIACTIVATE, (WPARAM)old->m_hWnd, (LPARAM)child->m_hWnd);
  child->SendMessage(WM_MDIACTIVATE, (WPARAM)(old ? old->m_hWnd : nullptr), (LPARAM)child->m_hWnd);
  OnUpdateFrameTitle(TRUE);
  KrRefreshWindowMenu();
}

void CMDIFrameWnd::MDINext() {
  // The active child goes to the back; the next one comes forward.
  if (m_children.size() < 2) return;
  MDIActivate(m_children[1]);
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

void CMDIFrameWnd::MDITile(int nType) {
  if (!m_hWndMDIClient) return;
  // Minimised children keep their place; the others share the client area in creation order.
  std::vector<CMDIChildWnd*> tiled;
  for (CMDIChildWnd* c : m_created)
    if (c->m_hWnd && !c->IsIconic() && !((nType & MDITILE_SKIPDISABLED) && !c->IsWindowEnabled())) tiled.push_back(c);
  if (tiled.empty()) return;
  RECT rc;
  ::GetClientRect(m_hWndMDIClient, &rc);
  int n = (int)tiled.size();
  for (int i = 0; i < n; ++i) {
    if (tiled[(size_t)i]->IsZoomed()) tiled[(size_t)i]->ShowWindow(SW_RESTORE);
    if (nType & MDITILE_HORIZONTAL) {
      int top = rc.bottom * i / n, bottom = rc.bottom * (i + 1) / n;
      tiled[(size_t)i]->MoveWindow(0, top, rc.right, bottom - top);
    } else {
      int left = rc.right * i / n, right = rc.right * (i + 1) / n;
      tiled[(size_t)i]->MoveWindow(left, 0, right - left, rc.bottom);
    }
  }
}

void CMDIFrameWnd::MDIIconArrange() {
  if (!m_hWndMDIClient) return;
  RECT rc;
  ::GetClientRect(m_hWndMDIClient, &rc);
  // Minimised children line up along the bottom, left to right, row above row.
  const int w = 160, h = ::GetSystemMetrics(SM_CYCAPTION) + 8;
  int perRow = std::max(1, (int)rc.right / w), i = 0;
  for (CMDIChildWnd* c : m_created) {
    if (!c->m_hWnd || !c->IsIconic()) continue;
    c->MoveWindow((i % perRow) * w, rc.bottom - (i / perRow + 1) * h, w, h);
    ++i;
  }
}

CMenu* CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  if (!hMenuBar) return nullptr;
  // The window menu is the last popup that holds one of the window commands.
  for (int i = ::GetMenuItemCount(hMenuBar) - 1; i >= 0; --i) {
    HMENU sub = ::GetSubMenu(hMenuBar, i);
    if (!sub) continue;
    for (int k = 0, n = ::GetMenuItemCount(sub); k < n; ++k) {
      UINT id = ::GetMenuItemID(sub, k);
      if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_NEW + 15) return CMenu::FromHandle(sub);
    }
  }
  return nullptr;
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
  CMenu* old = GetMenu();
  if (pFrameMenu) {
    SetMenu(pFrameMenu);
    if (!pWindowMenu) pWindowMenu = GetWindowMenuPopup(pFrameMenu->m_hMenu);
  }
  if (pWindowMenu && pWindowMenu->m_hMenu != m_hWindowMenu) {
    // The list leaves the old popup before it moves to the new one.
    std::vector<CMDIChildWnd*> keep;
    keep.swap(m_created);
    KrRefreshWindowMenu();
    keep.swap(m_created);
    m_hWindowMenu = pWindowMenu->m_hMenu;
    m_windowMenuSeparator = false;
  }
  KrRefreshWindowMenu();
  if (m_hWnd) DrawMenuBar();
  return old;
}

void CMDIFrameWnd::KrRefreshWindowMenu() {
  HMENU h = m_hWindowMenu;
  if (!h || !::IsMenu(h)) return;
  for (int i = ::GetMenuItemCount(h) - 1; i >= 0; --i) {
    UINT id = ::GetMenuItemID(h, i);
    if (id >= AFX_IDM_FIRST_MDICHILD && id <= AFX_IDM_FIRST_MDICHILD + 0xFF) ::DeleteMenu(h, (UINT)i, MF_BYPOSITION);
  }
  if (m_windowMenuSeparator) {
    int last = ::GetMenuItemCount(h) - 1;
    if (last >= 0 && (::GetMenuState(h, (UINT)last, MF_BYPOSITION) & MF_SEPARATOR))
      ::DeleteMenu(h, (UINT)last, MF_BYPOSITION);
    m_windowMenuSeparator = false;
  }
  std::vector<CMDIChildWnd*> live;
  for (CMDIChildWnd* c : m_created)
    if (c->m_hWnd) live.push_back(c);
  if (live.empty()) return;
  if (::GetMenuItemCount(h) > 0) {
    ::AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
    m_windowMenuSeparator = true;
  }
  CMDIChildWnd* active = MDIGetActive();
  // Nine children get a number key; more are listed without one.
  for (size_t i = 0; i < live.size() && i <= 0xFF; ++i) {
    CString title;
    live[i]->GetWindowText(title);
    CString text;
    if (i < 9)
      text.Format("&%u %s", (unsigned)(i + 1), (LPCTSTR)title);
    else
      text.Format("%u %s", (unsigned)(i + 1), (LPCTSTR)title);
    ::AppendMenuA(h, MF_STRING | (live[i] == active ? MF_CHECKED : MF_UNCHECKED), AFX_IDM_FIRST_MDICHILD + i, text);
  }
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    default: return FALSE;
  }
  return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnWindowChild(UINT nID) {
  size_t index = nID - AFX_IDM_FIRST_MDICHILD, n = 0;
  for (CMDIChildWnd* c : m_created) {
    if (!c->m_hWnd) continue;
    if (n++ == index) {
      if (c->IsIconic()) c->ShowWindow(SW_RESTORE);
      MDIActivate(c);
      return;
    }
  }
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  // Titles may have changed since the list was made.
  if (pPopupMenu && pPopupMenu->m_hMenu == m_hWindowMenu) KrRefreshWindowMenu();
  CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

void CMDIFrameWnd::MDICascade(int) {
  if (!m_hWndMDIClient) return;
  RECT rc;
  ::GetClientRect(m_hWndMDIClient, &rc);
  int step = ::GetSystemMetrics(SM_CYCAPTION) + 2;
  int i = 0;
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
  if (CMDIChildWnd* c = MDIGetActive(); c && c->m_hAccelTable && pMsg->message >= WM_KEYFIRST &&
                                        pMsg->message <= WM_KEYLAST &&
                                        ::TranslateAcceleratorA(m_hWnd, c->m_hAccelTable, pMsg))
    return TRUE;
  return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIFrameWnd::KrChildCreated(CMDIChildWnd* pChild) {
  m_children.push_back(pChild);
  m_created.push_back(pChild);
  MDIActivate(pChild);
  KrRefreshWindowMenu();
}

void CMDIFrameWnd::KrChildDestroyed(CMDIChildWnd* pChild) {
  bool wasActive = MDIGetActive() == pChild;
  m_children.erase(std::remove(m_children.begin(), m_children.end(), pChild), m_children.end());
  m_created.erase(std::remove(m_created.begin(), m_created.end(), pChild), m_created.end());
  // The next child in activation order becomes the active one.
  if (wasActive && !m_children.empty() && m_children.front()->m_hWnd)
    m_children.front()->SendMessage(WM_MDIACTIVATE, 0, (LPARAM)m_children.front()->m_hWnd);
  if (m_hWnd) {
    OnUpdateFrameTitle(TRUE);
    KrRefreshWindowMenu();
  }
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
  if (rect.left == CW_USEDEFAULT) {
    ::GetClientRect(pParentWnd->m_hWndMDIClient, &rc);
    rc.right = rc.right * 3 / 4;
    rc.bottom = rc.bottom * 3 / 4;
  }
  if (!CFrameWnd::Create(lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~(DWORD)WS_POPUP, rc,
                         CWnd::FromHandle(pParentWnd->m_hWndMDIClient), nullptr, 0, pContext))
    return FALSE;
  pParentWnd->KrChildCreated(this);
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString title;
  if (title.LoadString(nIDResource)) {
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
  if (m_pMDIFrame) m_pMDIFrame->KrChildDestroyed(this);
  m_pMDIFrame = nullptr;
  CFrameWnd::OnDestroy();
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int r = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  MDIActivate();
  return r;
}
