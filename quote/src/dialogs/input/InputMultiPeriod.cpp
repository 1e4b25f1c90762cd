/*
 * Asks for a period in days or minutes and keeps it in the application profile. The unit and the
 * two periods have separate entries, so each unit remembers its own number. LoadPeriod fills the
 * members from the profile, and UpdateData moves them to and from the controls.
 */
#include "dialogs/input/InputMultiPeriod.h"

#include "dialogs/input/input_res.h"
#include "frame/host/ShellWindowHooks.h"

namespace {
const char kSection[] = "多日线天数";
}

BEGIN_MESSAGE_MAP(CInputMultiPeriod, CZetBaseDialog)
  ON_BN_CLICKED(IDC_PERIOD_MINUTES, &CInputMultiPeriod::OnTypeClicked)
END_MESSAGE_MAP()

CInputMultiPeriod::CInputMultiPeriod(CWnd* pParent) : CZetBaseDialog(IDD_MULTI_PERIOD, pParent) {}

void CInputMultiPeriod::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PERIOD_VALUE, m_nPeriod);
  DDX_Check(pDX, IDC_PERIOD_MINUTES, m_nType);
}

// m_nType must be set before the call. Defaults are 10 days and 3 minutes.
void CInputMultiPeriod::LoadPeriod() {
  CWinApp* app = AfxGetApp();
  if (m_nType == 0) {
    m_nPeriod = app ? (int)app->GetProfileInt(kSection, "多日线天数", 10) : 10;
    SetDlgItemText(IDC_PERIOD_UNIT, "日");
  } else {
    m_nPeriod = app ? (int)app->GetProfileInt(kSection, "多分钟", 3) : 3;
    SetDlgItemText(IDC_PERIOD_UNIT, "分");
  }
}

BOOL CInputMultiPeriod::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CWinApp* app = AfxGetApp();
  m_nType = app ? (int)app->GetProfileInt(kSection, "多周期类型", 0) : 0;
  LoadPeriod();
  UpdateData(FALSE);
  return TRUE;
}

// The tick has to be read before LoadPeriod chooses the entry; a number typed for the other unit
// is replaced by the stored one.
void CInputMultiPeriod::OnTypeClicked() {
  UpdateData(TRUE);
  LoadPeriod();
  UpdateData(FALSE);
}

void CInputMultiPeriod::OnOK() {
  // A period that does not read as a number leaves the one loaded, which is written again.
  UpdateData(TRUE);
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileInt(kSection, "多周期类型", m_nType);
    // Only the current unit's period is written; the other keeps its stored value.
    app->WriteProfileInt(kSection, m_nType == 0 ? "多日线天数" : "多分钟", m_nPeriod);
  }
  // EndDialog closes even after a failed exchange, where CDialog::OnOK would stay open.
  EndDialog(IDOK);
}

namespace {
int RunMultiPeriod(const kr::quote::ShellDialogArgs& args) {
  CInputMultiPeriod dlg(args.owner);
  return (int)dlg.DoModal();
}

// Registers the opener during static initialisation; the value itself is not used.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::MultiPeriod] = &RunMultiPeriod;
  return true;
}();
}  // namespace
