// The date dialog of the order-book detail: the picker limited and formatted at start, its
// date exchanged both ways.
#include "dialogs/detail/DlgHisBuySellSetDate.h"

#include <afxcmn.h>

#include "dialogs/detail/hisdate_res.h"

IMPLEMENT_DYNAMIC(CDlgHisBuySellSetDate, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDlgHisBuySellSetDate, CZetBaseDialog)
END_MESSAGE_MAP()

CDlgHisBuySellSetDate::CDlgHisBuySellSetDate(CWnd* pParent)
    : CZetBaseDialog(IDD_HIS_BUYSELL_DATE, pParent), m_tDate((__time64_t)0) {}

void CDlgHisBuySellSetDate::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  auto* picker = static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_HIS_BUYSELL_DATE));
  if (picker == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    CTime t;
    // Without a valid time from the picker the caller's date stays as it was.
    if (picker->GetTime(t) == GDT_VALID) m_tDate = t;
  } else if (m_tDate.GetTime() > 0) {
    // The constructor's zero date is not sent, which leaves the picker on its own default.
    picker->SetTime(&m_tDate);
  }
}

BOOL CDlgHisBuySellSetDate::OnInitDialog() {
  auto* picker = static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_HIS_BUYSELL_DATE));
  if (picker) {
    // Range and format are set before the base call, because MFC's dialog initialisation runs
    // DoDataExchange and that puts the date into the picker.
    const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
    picker->SetRange(&first, &last);
    picker->SetFormat("yyyy-MM-dd dddd");
  }
  CZetBaseDialog::OnInitDialog();
  return TRUE;
}
