// The shell's page look-ups and program-wide switches that the pages rely on.
#include "frame/KqChildFrame.h"

#include <CommDataManager.h>
#include <UIConfigKeys.h>

#include "pages/base/KqBaseView.h"
#include "pages/table/PageDefine.h"


namespace {
bool g_closingAll = false;
bool g_startingUp = false;
int g_sendData = 1;
bool g_authenticated = false;

}  // namespace

namespace {
// Page frames with a window in the main frame's MDI client, counted up to two.
int LivePageFrames() {
  CWinApp* app = AfxGetApp();
  auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
  if (!main || !main->m_hWndMDIClient) return 0;
  int n = 0;
  for (HWND h = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); h && n < 2; h = ::GetWindow(h, GW_HWNDNEXT))
    if (dynamic_cast<CKqChildFrame*>(CWnd::FromHandlePermanent(h))) ++n;
  return n;
}
}  // namespace

// Unnamed pages hold no entry of the map, so the live frames count as well: otherwise two
// unnamed pages could never close one another.
int HasMultipleFrames() {
  return g_closingAll || CKqChildFrame::OpenPageCount() > 1 || LivePageFrames() > 1;
}

namespace {
CKqBaseView* FirstBaseViewBelow(HWND parent) {
  for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (auto* v = dynamic_cast<CKqBaseView*>(CWnd::FromHandlePermanent(h))) return v;
    if (CKqBaseView* v = FirstBaseViewBelow(h)) return v;
  }
  return nullptr;
}
}  // namespace

CKqBaseView* FindOwnerBaseView(CWnd* pFrameOrWnd, CWnd* pView) {
  CWnd* start = pView ? pView : pFrameOrWnd;
  if (!start || !start->GetSafeHwnd()) return nullptr;
  if (dynamic_cast<CFrameWnd*>(start)) return FirstBaseViewBelow(start->m_hWnd);
  for (HWND h = start->m_hWnd; h; h = ::GetParent(h)) {
    CWnd* w = CWnd::FromHandlePermanent(h);
    if (auto* v = dynamic_cast<CKqBaseView*>(w)) return v;
    if (dynamic_cast<CFrameWnd*>(w)) break;
  }
  return nullptr;
}

CKqChildFrame* GetActiveChildFrame(CFrameWnd* pFrame) {
  if (!pFrame) {
    // The program's application, not the current module's: a request served while a
    // library's modal dialog runs (a send from another thread, a host request) runs under
    // that library's module state, whose application has no main window.
    CWinApp* app = AfxGetAppModuleState()->m_pCurrentWinApp;
    if (!app) app = AfxGetApp();
    pFrame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    if (!pFrame) return nullptr;
  }
  if (!pFrame->GetSafeHwnd()) return nullptr;
  CFrameWnd* active = pFrame->GetActiveFrame();
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(pFrame)) active = mdi->MDIGetActive();
  auto* child = dynamic_cast<CKqChildFrame*>(active);
  if (child && ::IsWindow(child->GetSafeHwnd())) return child;
  return CKqChildFrame::GetLastCreated();
}

void SetClosingAllPages(bool closing) { g_closingAll = closing; }
bool IsClosingAllPages() { return g_closingAll; }
void SetStartingUp(bool starting) { g_startingUp = starting; }
bool IsStartingUp() { return g_startingUp; }
void EnableSendData(int bEnable) { g_sendData = bEnable; }
int IsSendDataEnabled() { return g_sendData; }

// Once per run: a login dialog when the installation asks for one, else every connection
// is left to connect by itself.
void EnsureUserAuthenticated(CFrameWnd* pFrame) {
  if (g_authenticated) return;
  g_authenticated = true;
  if (UIConfigInt(UIKey::ModeNeedAuth) != 0) {
    if (pFrame && ::IsWindow(pFrame->GetSafeHwnd())) pFrame->PostMessage(WM_COMMAND, 30039, 0);
    return;
  }
  if (CCommDataManager* comm = GetCommDataManager()) comm->SetForceAllAuto(1, -1, 1);
}

