// The keyboard of property sheets: one dialog's tab order over the sheet's controls and
// the active page's, Enter and Esc on the sheet's buttons, Ctrl+Tab through the pages.
#include "afx/afxwin_ui.h"

namespace {
bool IsKey(const MSG* m) { return m && m->message >= WM_KEYFIRST && m->message <= WM_KEYLAST; }
}  // namespace

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
  // Left to the sheet, which is further up the same walk.
  if (IsKey(pMsg) && m_pSheet && m_pSheet->m_hWnd && ::IsChild(m_pSheet->m_hWnd, m_hWnd)) return FALSE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  if (!IsKey(pMsg) || !m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))) return FALSE;
  if (pMsg->message == WM_KEYDOWN && !IsWizard() && ::GetKeyState(VK_CONTROL) < 0 && GetPageCount() > 1) {
    int step = 0;
    if (pMsg->wParam == VK_TAB) step = ::GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    if (pMsg->wParam == VK_NEXT) step = 1;
    if (pMsg->wParam == VK_PRIOR) step = -1;
    if (step) {
      int n = GetPageCount();
      HWND had = ::GetFocus();
      SetActivePage((m_nActive + step + n) % n);
      // The focus was on the page just hidden: the first stop of the sheet takes it.
      if (!had || !::IsWindowVisible(had))
        if (HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE)) ::SetFocus(first);
      return TRUE;
    }
  }
  return ::IsDialogMessageA(m_hWnd, pMsg);
}

// The dialog manager's focus move, for a sheet that is no dialog of its own.
LRESULT CPropertySheet::HandleNextDlgCtl(WPARAM wParam, LPARAM lParam) {
  HWND target = LOWORD(lParam) ? (HWND)wParam : ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), wParam != 0);
  if (!target || !::IsChild(m_hWnd, target)) return 0;
  ::SetFocus(target);
  if (::SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageA(target, EM_SETSEL, 0, -1);
  return 0;
}

// Enter presses OK, or in a wizard the step that is showing.
LRESULT CPropertySheet::HandleGetDefId(WPARAM, LPARAM) {
  int id = IDOK;
  if (IsWizard()) {
    HWND next = ::GetDlgItem(m_hWnd, ID_WIZNEXT);
    id = next && ::IsWindowVisible(next) ? ID_WIZNEXT : ID_WIZFINISH;
  }
  return MAKELONG(id, DC_HASDEFID);
}
