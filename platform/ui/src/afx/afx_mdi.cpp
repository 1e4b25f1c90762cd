// Multiple-document frames and their child frames, on the window core's "MDIClient".
#include "afx/afxwin_ui.h"
#include "kr/ui_internal.h"

// Connects a frame window, the "MDIClient" window inside it and the child frames that the client
// manages. The frame creates the client first, since children are made by sending it WM_MDICREATE.
// The active child is not stored but asked of the client through MDIGetActive, and command
// routing, accelerators, the title and the active view follow the answer. Children in turn call
// the frame when they are activated, sized, retitled or destroyed, so that it can switch menu and
// title. The menu saved in m_hMenuDefault when the client is made is what the frame returns to
// once no child is active.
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
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  CMenu* menu = GetMenu();
  // Saved before any child can put its own menu on the bar; OnMDIActivate and OnDestroy of the
  // child compare against it and restore it.
  m_hMenuDefault = menu ? menu->m_hMenu : nullptr;
  return CreateClient(lpcs, menu ? GetWindowMenuPopup(menu->m_hMenu) : nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu) {
  // The client lists its children in the given window menu and numbers them upward from
  // AFX_IDM_FIRST_MDICHILD, so other commands must stay clear of the ids from there on.
  CLIENTCREATESTRUCT ccs{pWindowMenu ? pWindowMenu->m_hMenu : nullptr, AFX_IDM_FIRST_MDICHILD};
  // Made with zero size, so it shows nothing until the frame's layout places it as the first pane.
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                      0, 0, 0, 0, m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST,
                                      AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // An MDI frame must end in DefFrameProc, not DefWindowProc, because the default handling of
  // menus, focus and sizing involves the client window.
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  BOOL maximized = FALSE;
  HWND h = m_hWndMDIClient ? (HWND)::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&maximized) : nullptr;
  // Null if there is no client, no active child, or the active window has no permanent
  // CMDIChildWnd object. Callers have to allow for that.
  auto* c = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
  // The flag is false whenever null is returned, so it can be read without checking the child
  // first.
  if (pbMaximized) *pbMaximized = c && maximized;
  return c;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  if (pWndActivate && m_hWndMDIClient)
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->m_hWnd, 0);
}
void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
// The same message as MDINext; a nonzero lParam reverses the direction.
void CMDIFrameWnd::MDIPrev() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  if (pWnd) ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)pWnd->m_hWnd, 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  if (pWnd) ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)pWnd->m_hWnd, 0);
}
void CMDIFrameWnd::MDITile(int nType) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, (WPARAM)nType, 0); }
void CMDIFrameWnd::MDICascade(int nType) { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, (WPARAM)nType, 0); }
void CMDIFrameWnd::MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

CMenu* CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  if (!hMenuBar) return nullptr;
  // The window menu is the last popup that holds one of the window commands.
  for (int i = ::GetMenuItemCount(hMenuBar) - 1; i >= 0; --i) {
    HMENU sub = ::GetSubMenu(hMenuBar, i);
    // An item directly on the bar that opens no popup has nothing to search.
    if (!sub) continue;
    for (int k = 0, n = ::GetMenuItemCount(sub); k < n; ++k) {
      UINT id = ::GetMenuItemID(sub, k);
      // The range covers 16 ids. On a bar of File, Edit, Window and Help the search starts at
      // Help, finds none of them and returns Window. An item that opens a popup reports (UINT)-1,
      // which falls outside the range.
      if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_NEW + 15) return CMenu::FromHandle(sub);
    }
  }
  return nullptr;
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
  HMENU frameMenu = pFrameMenu ? pFrameMenu->m_hMenu : nullptr;
  // Without an explicit window menu it is looked up in the new bar, so the child list moves to the
  // menu that is about to show.
  if (frameMenu && !pWindowMenu) pWindowMenu = GetWindowMenuPopup(frameMenu);
  HMENU old = (HMENU)::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)frameMenu,
                                    (LPARAM)(pWindowMenu ? pWindowMenu->m_hMenu : nullptr));
  // WM_MDISETMENU does not repaint the bar, so the change would stay unseen without this.
  if (m_hWnd) DrawMenuBar();
  // The old menu is handed back, not destroyed: templates and m_hMenuDefault still refer to such
  // menus and show them again later.
  return old ? CMenu::FromHandle(old) : nullptr;
}

void CMDIFrameWnd::KrRefreshWindowMenu() {
  if (m_hWndMDIClient) ::SendMessageA(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    // FALSE tells the command routing that the id was not handled here, so the search goes on.
    default: return FALSE;
  }
  return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  // A maximised child's system menu sits in the frame's menu bar; it is the child's to update.
  if (CMDIChildWnd* c = MDIGetActive(); c && pPopupMenu && pPopupMenu->m_hMenu == ::GetSystemMenu(c->m_hWnd, FALSE))
    return;
  CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* c = MDIGetActive();
  // With no child active the frame answers for itself, so the result is not null.
  return c ? static_cast<CFrameWnd*>(c) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  BOOL maximized = FALSE;
  CMDIChildWnd* c = MDIGetActive(&maximized);
  CDocument* doc = c ? c->GetActiveDocument() : nullptr;
  CString title = m_strTitle;
  // With "Editor" as frame title and "a.txt" as document the result is "Editor - a.txt". A
  // maximised child is left out because the standard MDI frame procedure then adds the child's
  // caption itself.
  if (bAddToTitle && doc && !maximized && !doc->GetTitle().IsEmpty())
    title = title.IsEmpty() ? doc->GetTitle() : title + " - " + doc->GetTitle();
  SetWindowText(title);
}

CView* CMDIFrameWnd::GetActiveView() const {
  CMDIChildWnd* c = MDIGetActive();
  return c ? c->GetActiveView() : CFrameWnd::GetActiveView();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child frame routes through its view and document first.
  if (CMDIChildWnd* c = MDIGetActive(); c && c->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Reached when there is no active child or the child's route declined the command, so a handler
  // in the child takes precedence over one in the frame.
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // MDI system keys such as Ctrl+F4 and Ctrl+F6 come first, then the active child's table, then
    // the base class. An earlier match hides a later one.
    if (m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) return TRUE;
    // The child's table is translated against the frame's window, so the command arrives at the
    // frame, and OnCmdMsg offers it to the child again.
    if (CMDIChildWnd* c = MDIGetActive(); c && c->m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, c->m_hAccelTable, pMsg))
      return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

// ---- child frames ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_MDIACTIVATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient || m_hWnd) return FALSE;
  // Set before the window exists, because activation and size messages sent during creation
  // already use it.
  m_pMDIFrame = pParentWnd;
  CREATESTRUCT cs{};
  cs.dwExStyle = WS_EX_MDICHILD;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  // The window must be a child of the client, so WS_CHILD is forced on and WS_POPUP, which
  // conflicts with it, is removed.
  cs.style = (LONG)((dwStyle | WS_CHILD) & ~(DWORD)WS_POPUP);
  cs.x = rect.left;
  cs.y = rect.top;
  // A rectangle of 10, 20, 410, 320 gives 400 by 300. With CW_USEDEFAULT on the left, subtracting
  // would give a meaningless size, so width and height become defaults as well.
  cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  cs.cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  cs.hwndParent = pParentWnd->m_hWndMDIClient;
  cs.hInstance = AfxGetInstanceHandle();
  if (!PreCreateWindow(cs)) {
    // No window was made, so no destroy message will trigger this cleanup. It may delete the
    // object, hence no member is touched afterwards.
    PostNcDestroy();
    return FALSE;
  }
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  // The child is shown once it is complete (its view made and laid out).
  bool visible = (cs.style & WS_VISIBLE) != 0;
  // WS_VISIBLE is held back and applied below by ShowWindow. The creation context travels in the
  // lParam.
  MDICREATESTRUCT mcs{cs.lpszClass, cs.lpszName, cs.hInstance, cs.x, cs.y, cs.cx, cs.cy,
                      (DWORD)cs.style & ~(DWORD)WS_VISIBLE, (LPARAM)pContext};
  // Names this object as the owner of the window about to be created, so that messages sent during
  // creation can reach it.
  kr::afx::SetPendingWindow(this);
  HWND h = (HWND)::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
  // If no handle was attached, the entry is still waiting and has to be withdrawn, or a later
  // window could be tied to this object.
  if (!m_hWnd) kr::afx::SetPendingWindow(nullptr);
  if (!h) return FALSE;
  if (visible) ShowWindow(SW_SHOW);
  MDIActivate();
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString title;
  if (title.LoadString(nIDResource)) {
    // Only the first line of the string is the title: in "Drawing\nDraw\nFile" the break is at
    // index 7, leaving "Drawing".
    int nl = title.Find('\n');
    if (nl >= 0) title = title.Left(nl);
  }
  LPCTSTR res = MAKEINTRESOURCE(nIDResource);
  // The document template's menu and accelerators, shared by all its children.
  auto* tmpl = pContext ? dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate) : nullptr;
  // The first child loads the menu and stores it in the template; later children find it there. If
  // the resource is absent the field stays null and the next child looks again.
  if (tmpl && !tmpl->m_hMenuShared) {
    HINSTANCE inst = AfxFindResourceHandle(res, RT_MENU);
    if (::FindResourceA(inst, res, RT_MENU)) tmpl->m_hMenuShared = ::LoadMenuA(inst, res);
  }
  if (tmpl && !tmpl->m_hAccelTable) {
    HINSTANCE inst = AfxFindResourceHandle(res, RT_ACCELERATOR);
    if (::FindResourceA(inst, res, RT_ACCELERATOR)) tmpl->m_hAccelTable = ::LoadAcceleratorsA(inst, res);
  }
  // Has to precede Create, which activates the child: OnMDIActivate needs this handle to switch
  // the frame's menu.
  if (tmpl) m_hMenuShared = tmpl->m_hMenuShared;
  auto* mdi = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
  // If the parent is not an MDI frame the cast gives null, and Create falls back to the
  // application's main window.
  if (!Create(nullptr, title, dwDefaultStyle & ~(DWORD)FWS_ADDTOTITLE, rectDefault, mdi, pContext)) return FALSE;
  // The template's icon tells its documents apart: on the caption, and on the frame's menu
  // bar while the child is maximised (which it may be already, after a maximised sibling).
  HINSTANCE iconInst = AfxFindResourceHandle(res, RT_GROUP_ICON);
  if (::FindResourceA(iconInst, res, RT_GROUP_ICON)) {
    SetIcon(::LoadIconA(iconInst, res), TRUE);
    // The caption's small icon is loaded at the system's small size instead of being scaled down
    // from the large one.
    SetIcon((HICON)::LoadImageA(iconInst, res, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                ::GetSystemMetrics(SM_CYSMICON), 0),
            FALSE);
    if (::IsZoomed(m_hWnd) && m_pMDIFrame) ::DrawMenuBar(m_pMDIFrame->m_hWnd);
  }
  if (tmpl) {
    m_hAccelTable = tmpl->m_hAccelTable;
  } else {
    HINSTANCE accInst = AfxFindResourceHandle(res, RT_ACCELERATOR);
    if (::FindResourceA(accInst, res, RT_ACCELERATOR)) m_hAccelTable = ::LoadAcceleratorsA(accInst, res);
  }
  return TRUE;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // MDI children need DefMDIChildProc, which does the default work for activating, maximising and
  // sizing within the client.
  return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::MDIActivate() {
  if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}
void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  // -1 means keep the present state, so a minimised child stays minimised; a hidden one would
  // remain unseen and is therefore shown normally.
  if (nCmdShow == -1 && !IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  MDIActivate();
}
void CMDIChildWnd::MDIDestroy() {
  // Asking the client to destroy the child, instead of calling DestroyWindow, lets it activate
  // another child and update its window list.
  if (m_pMDIFrame && m_hWnd) ::SendMessageA(m_pMDIFrame->m_hWndMDIClient, WM_MDIDESTROY, (WPARAM)m_hWnd, 0);
}
void CMDIChildWnd::MDIMaximize() {
  if (m_pMDIFrame) m_pMDIFrame->MDIMaximize(this);
}
void CMDIChildWnd::MDIRestore() {
  if (m_pMDIFrame) m_pMDIFrame->MDIRestore(this);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  Default();
  CMDIFrameWnd* frame = m_pMDIFrame;
  if (!frame || !frame->m_hWnd) return;
  // The frame shows the active child's shared menu, and its own once no child is active.
  if (bActivate && m_hMenuShared) {
    if (::GetMenu(frame->m_hWnd) != m_hMenuShared)
      frame->MDISetMenu(CMenu::FromHandle(m_hMenuShared), nullptr);
  } else if (!bActivate && !pActivateWnd && frame->m_hMenuDefault && ::GetMenu(frame->m_hWnd) != frame->m_hMenuDefault) {
    frame->MDISetMenu(CMenu::FromHandle(frame->m_hMenuDefault), nullptr);
  }
  if (bActivate) frame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CFrameWnd::OnUpdateFrameTitle(bAddToTitle);
  // MDIGetActive sends a message to the client, so the frame is first checked to be alive; this
  // can run while it is being torn down.
  if (m_pMDIFrame && kr::ui::IsLiveWindow(m_pMDIFrame->m_hWnd) && m_pMDIFrame->MDIGetActive() == this)
    m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // Maximised or not, the frame's title changes its form.
  if (m_pMDIFrame && kr::ui::IsLiveWindow(m_pMDIFrame->m_hWnd) && m_pMDIFrame->MDIGetActive() == this)
    m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnDestroy() {
  // Read before the base handler runs, so the code after it does not depend on the member.
  CMDIFrameWnd* frame = m_pMDIFrame;
  CFrameWnd::OnDestroy();
  // Nothing to show again when the frame goes too.
  if (!frame || !kr::ui::IsLiveWindow(frame->m_hWnd) || !kr::ui::IsLiveWindow(frame->m_hWndMDIClient)) return;
  // The last child gone: the frame shows its own menu and title again.
  bool others = false;
  for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h && !others; h = ::GetWindow(h, GW_HWNDNEXT))
    others = h != m_hWnd && (::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_MDICHILD);
  if (others) return;
  if (frame->m_hMenuDefault && ::GetMenu(frame->m_hWnd) != frame->m_hMenuDefault)
    frame->MDISetMenu(CMenu::FromHandle(frame->m_hMenuDefault), nullptr);
  // Set directly instead of through OnUpdateFrameTitle, which would ask for the active child and
  // might still be given this one.
  frame->SetWindowText(frame->m_strTitle);
}
