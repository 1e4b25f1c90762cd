// Bar 4099 and CreateStatusBar: the status window in its bar at the bottom of the main frame.
#include "frame/status/StatusBarHost.h"

#include <afxext.h>

#include "frame/status/KqStatusWnd.h"
#include "frame/MainFrame.h"
#include "frame/services/ShellServices.h"
#include "Log.h"

IMPLEMENT_DYNAMIC(CStatusHostBar, CDialogBarBase)

BEGIN_MESSAGE_MAP(CStatusHostBar, CDialogBarBase)
ON_WM_SIZE()
END_MESSAGE_MAP()

CSize CStatusHostBar::CalcFixedLayout(BOOL, BOOL) {
  CRect rc;
  if (CWnd* parent = GetParent()) parent->GetClientRect(&rc);
  return CSize(rc.Width(), m_nHeight);
}

void CStatusHostBar::OnSize(UINT nType, int cx, int cy) {
  CDialogBarBase::OnSize(nType, cx, cy);
  if (HWND status = ::GetDlgItem(m_hWnd, CKqStatusWnd::kControlId)) ::MoveWindow(status, 0, 0, cx, cy, TRUE);
}

int GetStatusBarHeight(CWnd* bar) {
  auto* host = dynamic_cast<CStatusHostBar*>(bar);
  return host ? host->m_nHeight : 0;
}

void SetStatusBarHeight(CWnd* bar, int height) {
  if (auto* host = dynamic_cast<CStatusHostBar*>(bar)) host->m_nHeight = height;
}

extern CWnd* g_pStatusWnd;

int CreateStatusBar(CFrameWnd* pFrame) {
  CWnd* frame = pFrame ? pFrame : AfxGetMainWnd();
  if (!frame) return 0;
  Log::info("正在创建状态栏……");
  if (CKqStatusWnd::Instance()) return 1;
  auto* bar = new CStatusHostBar;
  bar->m_bAutoDelete = TRUE;
  if (!bar->Create(frame, CMainFrame::kStatusBarId, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, CMainFrame::kStatusBarId)) {
    delete bar;
    return 0;
  }
  auto* status = new CKqStatusWnd(1);
  if (!status->Create(bar)) {
    delete status;
    return 0;
  }
  g_pStatusWnd = status;
  if (auto* main = dynamic_cast<CFrameWnd*>(frame)) main->RecalcLayout();
  CRect rc;
  bar->GetClientRect(&rc);
  status->MoveWindow(&rc);
  return 1;
}
