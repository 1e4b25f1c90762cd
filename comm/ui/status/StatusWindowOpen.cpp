// The module slot of the status monitor and the ways in: the option call (code 5), the
// session's option codes 5 and 0, and the hand-over of every record.
#include "CommWindows.h"
#include "CommModule.h"
#include "Session.h"
#include "status/DlgCommStatus.h"

namespace {

// The one monitor of the process; the window empties it when it closes.
CDlgCommStatus* g_pCommStatus = nullptr;

CString LabelOf(DWORD hConnect) {
  CSession* pHandle = CSession::FromHandle(hConnect);
  CExSession* pSession = pHandle ? pHandle->GetWorkingSession() : nullptr;
  CString label;
  if (pSession) label.Format("%s : %d", (LPCSTR)pSession->GetHostText(), pSession->GetPortNumber());
  return label;
}

}  // namespace

CDlgCommStatus* CommStatusWindowObject() { return g_pCommStatus; }

HWND CommStatusWindow() {
  return g_pCommStatus && ::IsWindow(g_pCommStatus->m_hWnd) ? g_pCommStatus->m_hWnd : nullptr;
}

void CommCloseStatusWindow() {
  if (g_pCommStatus) g_pCommStatus->Close();
}

int CommOpenStatusWindow(DWORD hConnect, DWORD* pTestFlag, HWND hOwner) {
  // The session's option reaches here without going through an export.
  AFX_MANAGE_STATE(CommModuleState());
  if (g_pCommStatus) {
    g_pCommStatus->ShowWindow(SW_SHOW);
    return 1;
  }
  CWnd* pParent = AfxGetMainWnd();
  if (!pParent && hOwner) pParent = CWnd::FromHandle(hOwner);
  auto* pWindow = new CDlgCommStatus(pParent, LabelOf(hConnect), &g_pCommStatus);
  if (!::IsWindow(pWindow->m_hWnd)) {
    delete pWindow;
    return 0;
  }
  g_pCommStatus = pWindow;
  pWindow->SetTestPacketFlag(pTestFlag);
  pWindow->ShowWindow(SW_SHOW);
  return 1;
}
