/*
 * Keeps ten period check boxes and a drop-down list of the periods left unticked, and turns both
 * into bit masks. One index runs through it: entry i of kNames, box IDC_ESTOP_FIRST + i,
 * m_bCheck[i] and bit 1 << i mean the same period. A click on a box refills the list through
 * RefillDefaults, and OK is refused until the list has a selection. The getters call UpdateData
 * first, so they read the boxes as they stand on screen.
 */
#include "dialogs/DlgEstopPeriod.h"

#include "dialogs/dialogs_res.h"

namespace {
const char* const kNames[CDlgEstopPeriod::kPeriods] = {"分笔成交", "1分钟线", "5分钟线", "15分钟线", "30分钟线",
                                                       "60分钟线", "日线",     "周线",    "月线",     "多日线"};
constexpr int kDay = 6;

// Without an exact match FindStringExact gives CB_ERR (-1), and SetCurSel(-1) leaves the list with
// no selection.
void SelectExact(CComboBox* list, const CString& text) {
  const int at = list->FindStringExact(-1, text);
  list->SetCurSel(at);
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgEstopPeriod, CZetBaseDialog)
  ON_COMMAND_RANGE(IDC_ESTOP_FIRST, IDC_ESTOP_LAST, &CDlgEstopPeriod::OnPeriodClicked)
END_MESSAGE_MAP()

CDlgEstopPeriod::CDlgEstopPeriod(CWnd* parent) : CZetBaseDialog(IDD_ESTOP_PERIOD, parent) {}

const char* CDlgEstopPeriod::PeriodName(int i) { return i >= 0 && i < kPeriods ? kNames[i] : ""; }

void CDlgEstopPeriod::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  for (int i = 0; i < kPeriods; ++i) {
    int checked = m_bCheck[i] ? 1 : 0;
    DDX_Check(pDX, IDC_ESTOP_FIRST + i, checked);
    m_bCheck[i] = checked;
  }
}

BOOL CDlgEstopPeriod::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  RefillDefaults();
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_ESTOP_DEFAULT))) SelectExact(list, kNames[kDay]);
  return TRUE;
}

void CDlgEstopPeriod::Reset() {
  for (BOOL& c : m_bCheck) c = FALSE;
  if (!GetSafeHwnd()) return;
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_ESTOP_DEFAULT))) SelectExact(list, kNames[kDay]);
}

WORD CDlgEstopPeriod::GetDisabledPeriods() {
  if (GetSafeHwnd()) UpdateData(TRUE);
  WORD mask = 0;
  for (int i = 0; i < kPeriods; ++i)
    if (m_bCheck[i]) mask |= static_cast<WORD>(1 << i);
  return mask;
}

WORD CDlgEstopPeriod::GetDefaultPeriod() {
  if (!GetSafeHwnd()) return 0;
  UpdateData(TRUE);
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_ESTOP_DEFAULT));
  if (!list || list->GetCurSel() < 0) return 0;
  CString text;
  list->GetLBText(list->GetCurSel(), text);
  text.Trim();
  // Ticked periods are absent from the list, so a list position is no period index; the text is
  // looked up in kNames instead. 周线 is entry 7 and gives 0x80.
  for (int i = 0; i < kPeriods; ++i)
    if (text == kNames[i]) return static_cast<WORD>(1 << i);
  return 0;
}

void CDlgEstopPeriod::RefillDefaults() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_ESTOP_DEFAULT));
  if (!list) return;
  // The choice is read before ResetContent wipes it. If its period has just been ticked,
  // SelectExact finds nothing and the selection stays empty, so OnOK asks for a default.
  CString kept;
  if (list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), kept);
  kept.Trim();
  UpdateData(TRUE);
  list->ResetContent();
  for (int i = 0; i < kPeriods; ++i)
    if (!m_bCheck[i]) list->AddString(kNames[i]);
  if (!kept.IsEmpty()) SelectExact(list, kept);
  else if (!m_bCheck[kDay]) SelectExact(list, kNames[kDay]);
}

void CDlgEstopPeriod::OnPeriodClicked(UINT) { RefillDefaults(); }

void CDlgEstopPeriod::OnOK() {
  if (GetDefaultPeriod() == 0) {
    MessageBox("请选择默认周期，谢谢！", "禁用周期", MB_OK | MB_ICONINFORMATION);
    return;
  }
  ShowWindow(SW_HIDE);
}

void CDlgEstopPeriod::OnCancel() { ShowWindow(SW_HIDE); }
