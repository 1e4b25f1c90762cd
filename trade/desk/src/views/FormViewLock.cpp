#include "views/FormViewLock.h"

#include "app/AppContext.h"
#include "dialogs/ConfirmDialog.h"
#include "dialogs/DlgLogin.h"
#include "layout/DuiLayoutWnd.h"
#include "views/DealboardView.h"
#include "views/form_ids.h"

IMPLEMENT_DYNCREATE(CFormViewLock, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewLock, CBaseFormView)
  ON_WM_SHOWWINDOW()
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_LOCK_UNLOCK, &CFormViewLock::OnUnlock)
END_MESSAGE_MAP()

CFormViewLock::CFormViewLock() : CBaseFormView(IDD_FORMVIEW_LOCK) {}

void CFormViewLock::OnShowWindow(BOOL bShow, UINT nStatus) {
  CBaseFormView::OnShowWindow(bShow, nStatus);
  if (!bShow) return;
  if (CWnd* edit = GetDlgItem(IDC_LOCK_PASSWORD)) {
    edit->SetWindowText("");
    edit->SetFocus();
  }
}

void CFormViewLock::OnSize(UINT nType, int cx, int cy) {
  CBaseFormView::OnSize(nType, cx, cy);
  if (cx <= 0 || cy <= 0) return;
  // The prompt, the field and the button stay together in the middle of the page, where
  // the eye looks for them on a locked screen.
  CRect group;
  bool any = false;
  for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
    CRect r;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    if (any) group.UnionRect(&group, &r);
    else group = r;
    any = true;
  }
  if (!any) return;
  const int dx = (cx - group.Width()) / 2 - group.left, dy = (cy - group.Height()) / 2 - group.top;
  if (dx == 0 && dy == 0) return;
  for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
    CRect r;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    r.OffsetRect(dx, dy);
    c->MoveWindow(&r, FALSE);
  }
  Invalidate();
}

bool CFormViewLock::PasswordMatches(const CString& text) {
  const AppContext& app = GetAppContext();
  return LoginPasswordHash(app.m_strUserName, text).CompareNoCase(app.m_strPasswordHash) == 0;
}

void CFormViewLock::OnUnlock() {
  CString text;
  if (CWnd* edit = GetDlgItem(IDC_LOCK_PASSWORD)) edit->GetWindowText(text);
  if (!PasswordMatches(text)) {
    ShowAlert("您输入的密码不正确", "交易解锁", nullptr, this);
    return;
  }
  // The screen comes back; a later lock selects the lock page again. The page's own layout
  // is the window it sits in.
  auto* layout = dynamic_cast<CDuiLayoutWnd*>(DuiLib::CWindowWnd::FromHandle(::GetParent(m_hWnd)));
  if (!layout) layout = FindDealboardLayout();
  if (layout) layout->ShowLockPage(false);
}
