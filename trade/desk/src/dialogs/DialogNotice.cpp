/*
 * Shows notices in a single pop-up window that is made on demand and then reused. ShowNoticePopup
 * sets the text and the position before the window becomes visible. The buttons only hide it, so
 * it lasts until DestroyNoticePopup.
 */
#include "dialogs/DialogNotice.h"

#include "app/resource.h"

CDialogNotice::CDialogNotice() : CXTPResizeDialog(IDD_NOTICE, nullptr) {}
CDialogNotice::~CDialogNotice() = default;

CDialogNotice& CDialogNotice::Instance() {
  static CDialogNotice popup;
  return popup;
}

void CDialogNotice::OnOK() {
  // Posted rather than sent, so the pop-up is already hidden when the command is handled.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_FRAME_NOTIFY_VIEWER, 0);
  ShowWindow(SW_HIDE);
}

void ShowNoticePopup(LPCSTR text) {
  CDialogNotice& p = CDialogNotice::Instance();
  if (!p.GetSafeHwnd() && !p.Create(IDD_NOTICE, nullptr)) return;
  p.SetWindowText("收到新的通知");
  p.SetDlgItemText(IDC_NOTICE_TEXT, text ? text : "");
  CRect work, r;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The size is needed for the corner: a 300 by 200 window in a 1920 by 1040 work area goes to
  // 1620, 840.
  p.GetWindowRect(&r);
  ::SetWindowPos(p.m_hWnd, HWND_TOPMOST, work.right - r.Width(), work.bottom - r.Height(), 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE);
  // Grows from its centre in half a second.
  ::AnimateWindow(p.m_hWnd, 500, AW_CENTER);
  ::ShowWindow(p.m_hWnd, SW_SHOWNOACTIVATE);
}

void DestroyNoticePopup() {
  CDialogNotice& p = CDialogNotice::Instance();
  if (p.GetSafeHwnd()) p.DestroyWindow();
}
