// The main frame's stand-in: window class, menu from the menu library, caption, close.
#include "frame/MainFrame.h"

#include "UIConfigKeys.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "app/shell_links.h"

namespace {
const UINT kDirectExit = ::RegisterWindowMessageA("Direct Exit");
}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CLOSE()
  ON_REGISTERED_MESSAGE(kDirectExit, &CMainFrame::OnDirectExit)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  WNDCLASSA wc{};
  if (!::GetClassInfoA(AfxGetInstanceHandle(), kClassName, &wc)) {
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(128));
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (!::RegisterClassA(&wc)) return FALSE;
  }
  cs.lpszClass = kClassName;
  return CMDIFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (HMENU menu = g_ResManager.LoadMenuHandle(kMenuId)) ::SetMenu(m_hWnd, menu);
  CString name = UIConfigText(UIKey::StringsName);
  if (!name.IsEmpty()) {
    m_strTitle = name;
    SetWindowText(name);
  }
  return CMDIFrameWnd::OnCreateClient(lpcs, pContext);
}

void CMainFrame::OnClose() {
  CString title;
  GetWindowText(title);
  if (::MessageBoxA(m_hWnd, "您确定要退出么?", title, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  DoClose();
}

LRESULT CMainFrame::OnDirectExit(WPARAM wParam, LPARAM) {
  if (wParam == 1)
    DoClose();
  else
    OnClose();
  return 1;
}

void CMainFrame::DoClose() {
  kr::quote::g_bProgramClosing = true;
  kr::quote::SaveExitSettings();
  kr::quote::EndOwnProcess();
}
