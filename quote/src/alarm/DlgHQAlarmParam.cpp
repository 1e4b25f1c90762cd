// The break-price dialog of the alarm's stock page.
#include "alarm/DlgHQAlarmParam.h"

#include <StockManager.h>

#include <cstdlib>
#include <cstring>

#include "alarm/HqAlarmManager.h"

// The dot count lets one '.' through, and a '-' passes at index 0 alone: "-1.5" and the empty text
// are accepted, "1-5" and "1.2.3" are not.
bool IsAlarmNumber(const CString& text) {
  int dots = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c == '-' && i == 0) continue;
    if (c == '.') {
      if (++dots > 1) return false;
      continue;
    }
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The record is borrowed and must outlive the dialog. With null both prices start at 0.000 and OK
// changes the dialog's own members alone.
CDlgHQAlarmParam::CDlgHQAlarmParam(CWnd* parent, HqAlarmStockPriData* stock)
    : CZetBaseDialog(kTemplate, parent), m_pStock(stock) {
  if (stock) {
    m_dUp = stock->m_dUpPrice;
    m_dDown = stock->m_dDownPrice;
  }
}

BOOL CDlgHQAlarmParam::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CString text;
  text.Format("%.3f", m_dUp);
  SetDlgItemText(kUp, text);
  text.Format("%.3f", m_dDown);
  SetDlgItemText(kDown, text);
  CString name("___"), code;
  if (m_pStock) {
    code = m_pStock->m_ciStockCode.GetCode();
    if (const StockUserInfo* s = CStockManager::GetStockUserInfo(&m_pStock->m_ciStockCode, 0))
      name = CString(s->m_stockName, (int)strnlen(s->m_stockName, sizeof s->m_stockName));
  }
  SetDlgItemText(kStock, name + " " + code);
  return TRUE;
}

// Both texts are tested before either price is written, so a refused text leaves the record as it
// was and the dialog open.
void CDlgHQAlarmParam::OnOK() {
  CString up, down;
  GetDlgItemText(kUp, up);
  GetDlgItemText(kDown, down);
  up.TrimLeft();
  // The down-break text is taken as it stands: a leading blank makes it invalid.
  const struct {
    const CString& text;
    const char* invalid;
    const char* negative;
  } checks[] = {{up, "上破价输入不合法!", "上破价不能小于0,请重新输入!"},
                {down, "下破价输入不合法!", "下破价不能小于0,请重新输入!"}};
  for (const auto& c : checks) {
    // The number rule admits a leading '-', so "-1" gets past the first test and is refused by the
    // second with its own message; an empty text passes both and becomes 0.
    const char* message = !IsAlarmNumber(c.text) ? c.invalid : (!c.text.IsEmpty() && c.text[0] == '-') ? c.negative : nullptr;
    if (message) {
      MessageBox(message, "提示", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  m_dUp = std::atof(up);
  m_dDown = std::atof(down);
  if (m_pStock) {
    m_pStock->m_dUpPrice = m_dUp;
    m_pStock->m_dDownPrice = m_dDown;
  }
  EndDialog(IDOK);
}
