/*
 * Edits a selection request and a stock range that the caller lends by pointer; either may be
 * null, and neither is freed as an object here. The option boxes and a newly chosen range are
 * written to them at once, whereas the dates stay in the pickers until OnOK checks and stores
 * them. The range itself is chosen by the host, which talks back through OnCompileData. OnOK
 * finally writes the request and range to the profile.
 */
#include "select/DlgSetStockAndTime.h"

#include <BlockRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include "select/select_res.h"

using namespace formulary::select;

namespace {
constexpr WORD kHistoryFlag = 0x1000;
constexpr WORD kMarkFlag = 0x0040;
constexpr WORD kExRightsFlag = 0x0020;
// kAskRangeChooser goes out to the host; the next two come in, one bringing the chosen range and
// one asking for the present range.
constexpr WPARAM kAskRangeChooser = 2;
constexpr WPARAM kChosenRange = 1;
constexpr WPARAM kGiveRange = 3;

// Splits a date held as the number yyyymmdd: 20240315 gives year 2024, month 3, day 15. Zero means
// no date, and the callers test for it first.
SYSTEMTIME ToSystemTime(int date) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(date / 10000);
  st.wMonth = static_cast<WORD>(date / 100 % 100);
  st.wDay = static_cast<WORD>(date % 100);
  return st;
}

int FromSystemTime(const SYSTEMTIME& st) { return st.wYear * 10000 + st.wMonth * 100 + st.wDay; }

// Whole days from the epoch of the civil calendar, for the order of two dates.
long DayNumber(int date) {
  // The year is counted from March, so that a leap day falls at its end. 20240229 belongs to year
  // 2023 with day 365 and gives 739250; 20240301 is day 0 of 2024 and gives 739251, one more.
  int y = date / 10000, m = date / 100 % 100;
  const int d = date % 100;
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSetStockAndTime, CZetBaseDialog)
  ON_BN_CLICKED(IDC_SET_HISTORY, &CDlgSetStockAndTime::OnHistory)
  ON_BN_CLICKED(IDC_SET_MARK, &CDlgSetStockAndTime::OnMark)
  ON_BN_CLICKED(IDC_SET_EXRIGHTS, &CDlgSetStockAndTime::OnExRights)
  ON_BN_CLICKED(IDC_SET_CHANGE_RANGE, &CDlgSetStockAndTime::OnChangeRange)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgSetStockAndTime::OnCompileData)
END_MESSAGE_MAP()

CDlgSetStockAndTime::CDlgSetStockAndTime(CWnd* parent, StockRange* range, SelStockCondition* request)
    : CZetBaseDialog(IDD_SET_STOCK_AND_TIME, parent), m_pRange(range), m_pRequest(request) {}

void CDlgSetStockAndTime::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SET_BEGIN, m_wndBegin);
  DDX_Control(pDX, IDC_SET_END, m_wndEnd);
}

BOOL CDlgSetStockAndTime::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndBegin.SetFormat("yyyy年MM月dd日 dddd");
  m_wndEnd.SetFormat("yyyy年MM月dd日 dddd");
  const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
  m_wndEnd.SetRange(&first, &last);
  if (m_pRequest) {
    if (m_pRequest->m_nEndDate != 0) {
      SYSTEMTIME end = ToSystemTime(m_pRequest->m_nEndDate);
      m_wndEnd.SetTime(&end);
    }
    // Without a begin date the end date stands in: begin 0 and end 20240315 show 15 March 2024 in
    // both pickers. If both are zero the pickers keep their own date.
    const int begin = m_pRequest->m_nBeginDate != 0 ? m_pRequest->m_nBeginDate : m_pRequest->m_nEndDate;
    if (begin != 0) {
      SYSTEMTIME st = ToSystemTime(begin);
      m_wndBegin.SetTime(&st);
    }
    const BOOL history = (m_pRequest->m_wFlags & kHistoryFlag) != 0;
    CheckDlgButton(IDC_SET_HISTORY, history ? BST_CHECKED : BST_UNCHECKED);
    // The dates can be changed only while the history flag is on, the same rule OnHistory keeps
    // after a click.
    m_wndBegin.EnableWindow(history);
    m_wndEnd.EnableWindow(history);
    CheckDlgButton(IDC_SET_MARK, (m_pRequest->m_wFlags & kMarkFlag) ? BST_CHECKED : BST_UNCHECKED);
  }
  CheckDlgButton(IDC_SET_EXRIGHTS, BST_CHECKED);
  ShowRange();
  return TRUE;
}

void CDlgSetStockAndTime::ShowRange() {
  // A null range is shown as an empty one, so RangeText has an object to read in either case.
  const StockRange none;
  SetDlgItemText(IDC_SET_RANGE, RangeText(m_pRange ? *m_pRange : none));
}

void CDlgSetStockAndTime::OnHistory() {
  const BOOL on = IsDlgButtonChecked(IDC_SET_HISTORY) == BST_CHECKED;
  // The flag changes in the request at once, and OnOK reads it from there, not from the box.
  if (m_pRequest) m_pRequest->m_wFlags = on ? (m_pRequest->m_wFlags | kHistoryFlag) : (m_pRequest->m_wFlags & ~kHistoryFlag);
  m_wndBegin.EnableWindow(on);
  m_wndEnd.EnableWindow(on);
}

void CDlgSetStockAndTime::OnMark() {
  if (!m_pRequest) return;
  const bool on = IsDlgButtonChecked(IDC_SET_MARK) == BST_CHECKED;
  m_pRequest->m_wFlags = on ? (m_pRequest->m_wFlags | kMarkFlag) : (m_pRequest->m_wFlags & ~kMarkFlag);
}

void CDlgSetStockAndTime::OnExRights() {
  if (!m_pRequest) return;
  const bool on = IsDlgButtonChecked(IDC_SET_EXRIGHTS) == BST_CHECKED;
  m_pRequest->m_wFlags = on ? (m_pRequest->m_wFlags | kExRightsFlag) : (m_pRequest->m_wFlags & ~kExRightsFlag);
}

// The dialog goes along as the address for the answer, which arrives in OnCompileData.
void CDlgSetStockAndTime::OnChangeRange() { AskHost(kAskRangeChooser, reinterpret_cast<LPARAM>(this)); }

LRESULT CDlgSetStockAndTime::OnCompileData(WPARAM wParam, LPARAM lParam) {
  // Hands out the caller's own range, not a copy, so the receiver must not free it.
  if (wParam == kGiveRange) return reinterpret_cast<LRESULT>(m_pRange);
  if (wParam == kChosenRange && m_pRange) {
    // A null answer to the choice clears the range; it does not mean that the old one is kept.
    if (const auto* chosen = reinterpret_cast<const StockRange*>(lParam)) CopyRange(*chosen, *m_pRange);
    else FreeRange(*m_pRange);
    ShowRange();
  }
  return 0;
}

// Escape and the close box come here too, so they can be held back by the date check, and they do
// not undo flags or a range already changed.
void CDlgSetStockAndTime::OnCancel() { OnOK(); }

void CDlgSetStockAndTime::OnOK() {
  if (m_pRequest) {
    SYSTEMTIME end{}, begin{};
    if (m_wndEnd.GetTime(&end) == GDT_VALID) m_pRequest->m_nEndDate = FromSystemTime(end);
    if (m_pRequest->m_wFlags & kHistoryFlag) {
      // An unreadable begin picker falls back to the end date, which gives a period of one day and
      // passes the check.
      const int start = m_wndBegin.GetTime(&begin) == GDT_VALID ? FromSystemTime(begin) : m_pRequest->m_nEndDate;
      // Equal dates pass; only a begin after the end is refused. End 20240229 with begin 20240301
      // gives -1, and the dialog stays open.
      if (DayNumber(m_pRequest->m_nEndDate) - DayNumber(start) < 0) {
        MessageBox("起始时间设置错误。", "提示", MB_OK);
        m_wndBegin.SetFocus();
        return;
      }
      m_pRequest->m_nBeginDate = start;
    } else {
      // Zero marks a request without a history period; OnInitDialog reads it back as such.
      m_pRequest->m_nBeginDate = 0;
    }
    const StockRange none;
    WriteSelectProfile(*m_pRequest, m_pRange ? *m_pRange : none);
  }
  CZetBaseDialog::OnOK();
}
