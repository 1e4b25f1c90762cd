// The about box.
#include "dui/windows/DuiDialogAbout.h"

#include <afxwin.h>

#include <cstring>

namespace kr::quote::dui {

void CDuiDialogAbout::OnPrepare() {
  CenterWindow();
  // The product's own title, as the main window shows it.
  if (DuiLib::CControlUI* title = m_pm.FindControl("lbl_product")) {
    CString text;
    text.LoadString(128);
    if (!text.IsEmpty()) title->SetText(text);
  }
}

LRESULT CDuiDialogAbout::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_LBUTTONUP && ::IsWindow(m_hWnd)) {
    POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    const RECT& cap = m_pm.GetCaptionRect();
    if (::PtInRect(&cap, pt)) return 0;
    DuiLib::CControlUI* c = m_pm.FindControl(pt);
    // The text may be selected: a click there keeps the box.
    if (c && strcmp(c->GetClass(), "RichEditUI") == 0) return 0;
    Close(IDOK);
    return 0;
  }
  return CBaseWindowImpl::HandleMessage(uMsg, wParam, lParam);
}

UINT ShowAboutDialog() {
  CWinApp* app = AfxGetApp();
  HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
  auto* about = new CDuiDialogAbout;
  UINT result = (UINT)-1;
  if (about->Create(owner, "关于", 0x96C80000, 0, 0, 0, 800, 572)) result = about->ShowModal();
  delete about;
  return result;
}

}  // namespace kr::quote::dui
