// The dial-up step's entry points: the dial parameters, the dialling and the question
// whether to hang up, each a modal dialog of the library.
#include "CommModule.h"
#include "CommWindows.h"
#include "DlgDialClose.h"
#include "DlgDialParam.h"
#include "DlgDialStatus.h"

namespace {
CWnd* Owner(HWND hOwner) { return hOwner && ::IsWindow(hOwner) ? CWnd::FromHandle(hOwner) : nullptr; }
}  // namespace

int CommOpenDialParams(HWND hOwner, RASDIALPARAMSA* pParams, BOOL* pSavePassword) {
  if (!pParams) return 0;
  AFX_MANAGE_STATE(CommModuleState());
  CDlgDialParam dlg(pParams, Owner(hOwner));
  dlg.m_bSavePassword = pSavePassword ? *pSavePassword : TRUE;
  if (dlg.DoModal() != IDOK) return 0;
  if (pSavePassword) *pSavePassword = dlg.m_bSavePassword;
  return 1;
}

HRASCONN CommOpenDialStatus(HWND hOwner, RASDIALPARAMSA* pParams) {
  if (!pParams) return nullptr;
  AFX_MANAGE_STATE(CommModuleState());
  HRASCONN hConn = nullptr;
  CDlgDialStatus dlg(&hConn, pParams, Owner(hOwner));
  dlg.DoModal();
  return hConn;
}

int CommOpenDialClose(HWND hOwner) {
  AFX_MANAGE_STATE(CommModuleState());
  CDlgDialClose dlg(Owner(hOwner));
  return dlg.DoModal() == IDOK ? 1 : 0;
}
