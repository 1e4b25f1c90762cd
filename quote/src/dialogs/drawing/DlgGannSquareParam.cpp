// The Gann square's parameter dialog.
#include "dialogs/drawing/DlgGannSquareParam.h"

#include <cstdlib>

#include "dialogs/drawing/GannParamCheck.h"

namespace {

// The platform's dialogs carry no list data in their templates: the lists are filled here.
const char* const kSteps[] = {"0.001", "0.01", "0.1", "1", "10", "100", "1000"};
// The " *" on 7 and 25 is part of the item text; OnInitDialog has to build the same text to select
// a row, and OnOK strips it again.
const char* const kCellItems[] = {"7 *", "9", "11", "13", "15", "17", "19", "21", "23", "25 *"};
// The row's position is what the record stores, 0 or 1, so reordering these items or kSortItems
// would change the meaning of saved values.
const char* const kCalcItems[] = {"阻力位", "支撑位"};
const char* const kSortItems[] = {"逆时针排列 *", "普通排列"};

template <size_t N>
void Fill(CWnd* dlg, int id, const char* const (&items)[N]) {
  HWND h = ::GetDlgItem(dlg->GetSafeHwnd(), id);
  for (const char* item : items) ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)item);
}

}  // namespace

CDlgGannSquareParam::CDlgGannSquareParam(CWnd* parent, GannSquareParam* param)
    : CZetBaseDialog(kTemplate, parent), m_pParam(param) {}

BOOL CDlgGannSquareParam::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  Fill(this, kStep, kSteps);
  Fill(this, kCells, kCellItems);
  Fill(this, kCalc, kCalcItems);
  Fill(this, kSort, kSortItems);
  if (m_pParam == nullptr) return TRUE;
  CString text;
  text.Format("%.3f", m_pParam->m_dStep);
  SetDlgItemText(kStep, text);
  const int cells = m_pParam->m_nCells;
  // Builds the item as the list spells it: 7 becomes "7 *" and 9 stays "9". CB_SELECTSTRING
  // searches by prefix, and a count such as 8 that matches no item leaves the selection alone.
  text.Format(cells == 7 || cells == 25 ? "%d *" : "%d", cells);
  SendDlgItemMessage(kCells, CB_SELECTSTRING, 0, (LPARAM)(const char*)text);
  SendDlgItemMessage(kCalc, CB_SETCURSEL, m_pParam->m_nCalc != 0 ? 1 : 0);
  text.Format("%.3f", m_pParam->m_dStart);
  SetDlgItemText(kStart, text);
  SendDlgItemMessage(kSort, CB_SETCURSEL, m_pParam->m_nSort != 0 ? 1 : 0);
  CheckDlgButton(kShowNum, m_pParam->m_nShowNum);
  return TRUE;
}

void CDlgGannSquareParam::OnOK() {
  // Without a record there is nowhere to write, so the dialog stays open until it is cancelled.
  if (m_pParam == nullptr) return;
  namespace gann = kr::quote::gann;
  CString text = gann::ItemText(this, kStep);
  if (!gann::IsNumberText(text, false)) return gann::Refuse(this, "步长输入不合法!");
  m_pParam->m_dStep = std::atof(text);
  text = gann::ItemText(this, kCells);
  text.TrimRight();
  // "25 *" becomes "25 " here; the remaining blank does no harm, as IsNumberText trims its own
  // copy and atol stops at it.
  text.TrimRight('*');
  // The count is whole, so a decimal point is refused here, unlike in the step and the start
  // price.
  if (!gann::IsNumberText(text, true)) return gann::Refuse(this, "格数输入不合法!");
  m_pParam->m_nCells = (int32_t)std::atol(text);
  m_pParam->m_nCalc = (int32_t)SendDlgItemMessage(kCalc, CB_GETCURSEL);
  text = gann::ItemText(this, kStart);
  if (!gann::IsNumberText(text, false)) return gann::Refuse(this, "起始价格输入不合法!");
  m_pParam->m_dStart = std::atof(text);
  m_pParam->m_nSort = (int32_t)SendDlgItemMessage(kSort, CB_GETCURSEL);
  // Any checked state is stored as 1.
  m_pParam->m_nShowNum = IsDlgButtonChecked(kShowNum) ? 1 : 0;
  CZetBaseDialog::OnOK();
}
