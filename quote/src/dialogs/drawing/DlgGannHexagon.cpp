// The Gann hexagon's parameter dialog.
#include "dialogs/drawing/DlgGannHexagon.h"

#include <afxcmn.h>

#include <cstdlib>

#include "dialogs/drawing/GannParamCheck.h"

namespace {

const char* const kCoefs[] = {"0.001", "0.01", "0.1", "1", "10", "100", "1000"};

// A day the calendar has: what the picker can show.
bool IsDay(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  // Century years are leap years only when divisible by 400: 2000 has a February 29, 1900 does
  // not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

CDlgGannHexagon::CDlgGannHexagon(CWnd* parent, GannHexagonParam* param)
    : CZetBaseDialog(kTemplate, parent), m_pParam(param) {}

BOOL CDlgGannHexagon::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  HWND coef = ::GetDlgItem(m_hWnd, kCoef);
  for (const char* item : kCoefs) ::SendMessageA(coef, CB_ADDSTRING, 0, (LPARAM)item);
  if (m_pParam == nullptr) return TRUE;
  const int date = m_pParam->m_nDate;
  // The date is packed as year, month and day in decimal: 20240315 gives 2024, then 202403 % 100 =
  // 3, then 15. A date of 0 gives year 0, which IsDay rejects.
  const int year = date / 10000, month = date / 100 % 100, day = date % 100;
  // A date that is no calendar day leaves the picker on today.
  if (auto* picker = static_cast<CDateTimeCtrl*>(GetDlgItem(kDate)); picker != nullptr && IsDay(year, month, day)) {
    SYSTEMTIME st{};
    st.wYear = (WORD)year, st.wMonth = (WORD)month, st.wDay = (WORD)day;
    picker->SetTime(&st);
  }
  CString text;
  // The edit shows three decimals and OK reads that text back, so a start of 1.23456 is stored as
  // 1.235 even if the user changes nothing.
  text.Format("%.3f", m_pParam->m_dStart);
  SetDlgItemText(kStart, text);
  text.Format("%.3f", m_pParam->m_dCoef);
  SetDlgItemText(kCoef, text);
  return TRUE;
}

void CDlgGannHexagon::OnOK() {
  // Without a record OK does nothing and the dialog stays open; it can still be cancelled.
  if (m_pParam == nullptr) return;
  namespace gann = kr::quote::gann;
  CString text = gann::ItemText(this, kStart);
  if (!gann::IsNumberText(text, false)) return gann::Refuse(this, "起始价格输入不合法!");
  // Stored before the coefficient is checked, so a refusal further down, even if followed by
  // Cancel, leaves the new start price in the caller's record.
  m_pParam->m_dStart = std::atof(text);
  text = gann::ItemText(this, kCoef);
  if (!gann::IsNumberText(text, false)) return gann::Refuse(this, "变换系数输入不合法!");
  m_pParam->m_dCoef = std::atof(text);
  SYSTEMTIME st{};
  auto* picker = static_cast<CDateTimeCtrl*>(GetDlgItem(kDate));
  // Without a valid picker time the structure is zeroed, and the packed date below becomes 0.
  if (picker == nullptr || picker->GetTime(&st) != GDT_VALID) st = SYSTEMTIME{};
  m_pParam->m_nDate = st.wYear * 10000 + st.wMonth * 100 + st.wDay;
  CZetBaseDialog::OnOK();
}
