/*
 * Shows a topmost modeless dialog and paints it at once, so that its text is readable before the
 * caller starts work that holds up the message loop. g_shown points to it from Show until its
 * window is destroyed; deleting the object is left to the caller.
 */
#include "frame/styles/DlgWaitForDelete.h"

namespace {
CDlgWaitForDelete* g_shown = nullptr;
}

CDlgWaitForDelete::CDlgWaitForDelete(CWnd* pOwner, const CString& text)
    : CDialog(kTemplate, pOwner), m_pOwner(pOwner), m_strText(text) {}

CDlgWaitForDelete* CDlgWaitForDelete::Current() { return g_shown; }

std::function<void(CDlgWaitForDelete*)>& CDlgWaitForDelete::ShownHook() {
  static std::function<void(CDlgWaitForDelete*)> hook;
  return hook;
}

BOOL CDlgWaitForDelete::Show() {
  if (!Create(kTemplate, m_pOwner)) return FALSE;
  g_shown = this;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  CenterWindow();
  ShowWindow(SW_SHOW);
  UpdateWindow();
  if (ShownHook()) ShownHook()(this);
  return TRUE;
}

BOOL CDlgWaitForDelete::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kTextId, m_strText);
  return TRUE;
}

void CDlgWaitForDelete::PostNcDestroy() {
  // A dialog shown later may have taken the place, so only its own pointer is cleared.
  if (g_shown == this) g_shown = nullptr;
  CDialog::PostNcDestroy();
}
