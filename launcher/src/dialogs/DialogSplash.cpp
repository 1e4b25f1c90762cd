/*
 * Fits the splash dialog and its picture control to the bitmap's own size; without a bitmap both
 * keep the template's size.
 */
#include "dialogs/DialogSplash.h"

#include "dialogs/launcher_res.h"

CDialogSplash::CDialogSplash() : CDialog(IDD_SPLASH) {}

BOOL CDialogSplash::OnInitDialog() {
  CDialog::OnInitDialog();
  // A tool window: no taskbar button of its own beside the update dialog's.
  ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
  HBITMAP picture = (HBITMAP)LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_SPLASH), IMAGE_BITMAP, 0, 0, 0);
  BITMAP bm{};
  if (picture && GetObject(picture, sizeof bm, &bm)) {
    if (CWnd* pic = GetDlgItem(IDC_SPLASH_PICTURE)) {
      ::SendMessage(pic->m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)picture);
      pic->SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // This also moves the window to 0, 0, so centring has to come after Create, as the launcher
    // dialog does it.
    SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}
