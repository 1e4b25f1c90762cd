/*
 * Shows fired alerts in a list narrowed by condition, stock and date, and exports the rows shown
 * as tab-separated text. Each change of a combo or date picker ends in Filter, which rebuilds the
 * list and m_rows, the indexes of the matching results. OutputText walks m_rows, so the export
 * follows the last filter and its order. Dates are handled as one integer of month, day, hour and
 * minute, with no year.
 */
#include "alarm/DlgAlarmAnalysis.h"

#include <afxdlgs.h>
#include <kr/paths.h>

#include "Log.h"
#include "alarm/alarm_res.h"

namespace {

// These two texts are list entries and also the marks for no restriction: Filter compares with
// them exactly, so the combos and Filter must share the same constants.
constexpr const char* kAllConditions = "所有条件";
constexpr const char* kAllStocks = "所有股票";
// The titles and kWidths run in parallel, and Filter fills columns by fixed number, so a new or
// moved column has to change in all three places.
constexpr const char* kTitles[] = {"股票代码", "预警名称", "预警时间(月-日 时:分)", "五日平均",
                                   "十日平均", "二十日平均", "预警描述"};
constexpr int kWidths[] = {70, 70, 140, 70, 70, 70, 280};

// Each combo lists a text once: the first entry that begins with it (case ignored) counts.
void AddOnce(CComboBox& combo, const CString& text) {
  if (combo.FindString(-1, text) == CB_ERR) combo.AddString(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAlarmAnalysis, CZetBaseDialog)
  ON_CBN_SELCHANGE(IDC_AANA_CONDITION, &CDlgAlarmAnalysis::OnConditionChange)
  ON_CBN_SELCHANGE(IDC_AANA_STOCK, &CDlgAlarmAnalysis::OnStockChange)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_AANA_BEGIN, &CDlgAlarmAnalysis::OnBeginChange)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_AANA_END, &CDlgAlarmAnalysis::OnEndChange)
  ON_BN_CLICKED(IDC_AANA_OUTPUT, &CDlgAlarmAnalysis::OnOutput)
END_MESSAGE_MAP()

CDlgAlarmAnalysis::CDlgAlarmAnalysis(formulary::alarm::ResultList* results, CWnd* parent, const char* condition)
    : CZetBaseDialog(IDD_ALARM_ANALYSIS, parent),
      m_strCondition(condition ? condition : kAllConditions),
      m_pResults(results) {}

void CDlgAlarmAnalysis::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_AANA_LIST, m_wndList);
  DDX_Control(pDX, IDC_AANA_CONDITION, m_wndCondition);
  DDX_Control(pDX, IDC_AANA_STOCK, m_wndStock);
  DDX_Control(pDX, IDC_AANA_BEGIN, m_wndBegin);
  DDX_Control(pDX, IDC_AANA_END, m_wndEnd);
}

// Start of the day as month, day, hour, minute: 5 March gives (300 + 5) * 10000 = 3050000.
int CDlgAlarmAnalysis::StartBound(const SYSTEMTIME& day) { return (day.wMonth * 100 + day.wDay) * 10000; }

// Last minute of the day: 5 March gives 3000000 + 50000 + 2359 = 3052359, so a range from a day to
// itself covers all of it.
int CDlgAlarmAnalysis::EndBound(const SYSTEMTIME& day) { return day.wMonth * 1000000 + day.wDay * 10000 + 2359; }

BOOL CDlgAlarmAnalysis::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
  for (CDateTimeCtrl* picker : {&m_wndBegin, &m_wndEnd}) {
    picker->SetFormat("yyyy年MM月dd日 dddd");
    picker->SetRange(&first, &last);
  }
  m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  for (int i = 0; i < 7; ++i) m_wndList.InsertColumn(i, kTitles[i], LVCFMT_CENTER, kWidths[i]);
  // The first listing has no date limits, since -1 leaves a bound open. The pickers' values are
  // stored further down but not applied until a date is changed.
  Filter(kAllConditions, kAllStocks, -1, -1);
  m_wndCondition.AddString(kAllConditions);
  m_wndStock.AddString(kAllStocks);
  for (INT_PTR i = 0; m_pResults && i < m_pResults->GetSize(); ++i) {
    AddOnce(m_wndCondition, (*m_pResults)[i]->m_strName);
    AddOnce(m_wndStock, (*m_pResults)[i]->GetCode());
  }
  m_wndCondition.SelectString(-1, kAllConditions);
  m_wndStock.SelectString(-1, kAllStocks);
  SYSTEMTIME begin{}, end{};
  m_wndBegin.GetTime(&begin);
  m_wndEnd.GetTime(&end);
  m_nBegin = StartBound(begin);
  m_nEnd = EndBound(end);
  return TRUE;
}

// Row n of the list and m_rows[n] belong to the same result. Both are cleared and filled together,
// and must stay in step for the export.
void CDlgAlarmAnalysis::Filter(const CString& condition, const CString& stock, int begin, int end) {
  m_wndList.DeleteAllItems();
  m_rows.clear();
  for (INT_PTR i = 0; m_pResults && i < m_pResults->GetSize(); ++i) {
    const AlarmDisplayData* r = (*m_pResults)[i];
    if (condition != kAllConditions && condition.CompareNoCase(r->m_strName) != 0) continue;
    if (stock != kAllStocks && stock.CompareNoCase(r->GetCode()) != 0) continue;
    // Both limits are inclusive. A result at 3051430 passes the range 3050000 to 3052359.
    if ((begin != -1 && r->m_nTime < begin) || (end != -1 && r->m_nTime > end)) continue;
    const int row = m_wndList.InsertItem(LVIF_TEXT | LVIF_PARAM, m_wndList.GetItemCount(), r->GetCode(), 0, 0, 0,
                                         static_cast<LPARAM>(i));
    m_rows.push_back(static_cast<int>(i));
    m_wndList.SetItemText(row, 1, r->m_strName);
    m_wndList.SetItemText(row, 2, r->FormatTime());
    // The averages have three columns, 3 to 5, so further values are not shown. With fewer values
    // the remaining cells stay empty.
    for (INT_PTR k = 0; k < r->m_ayValue.GetSize() && k < 3; ++k) {
      CString value;
      value.Format("%.2f", r->m_ayValue[k]);
      m_wndList.SetItemText(row, static_cast<int>(3 + k), value);
    }
    CString text = r->m_strText;
    // A list cell holds one line, so line breaks are replaced in a copy: a CR LF pair becomes a
    // space and a semicolon. The stored text is not changed.
    text.Replace("\n", ";");
    text.Replace("\r", " ");
    m_wndList.SetItemText(row, 6, text);
  }
}

void CDlgAlarmAnalysis::OnConditionChange() {
  const int at = m_wndCondition.GetCurSel();
  if (at >= 0) m_wndCondition.GetLBText(at, m_strCondition);
  // A new condition or stock lists all dates again. The stored limits are kept and come back into
  // use with the next date change.
  Filter(m_strCondition, m_strStock, -1, -1);
}

void CDlgAlarmAnalysis::OnStockChange() {
  const int at = m_wndStock.GetCurSel();
  if (at >= 0) m_wndStock.GetLBText(at, m_strStock);
  Filter(m_strCondition, m_strStock, -1, -1);
}

void CDlgAlarmAnalysis::OnBeginChange(NMHDR*, LRESULT* pResult) {
  DateChanged(true);
  *pResult = 0;
}

void CDlgAlarmAnalysis::OnEndChange(NMHDR*, LRESULT* pResult) {
  DateChanged(false);
  *pResult = 0;
}

// Sets both pickers back to the last accepted limits after a refused choice.
void CDlgAlarmAnalysis::PutBack() {
  const CTime now = CTime::GetCurrentTime();
  auto put = [&](CDateTimeCtrl& picker, int bound) {
    // Takes the packed number apart again: 12312359 gives month 12, day 31, hour 23 and minute 59.
    const int month = bound / 1000000, day = bound / 10000 % 100, hour = bound / 100 % 100, minute = bound % 100;
    // CTime must not be built from fields out of range. A bound of -1, for instance, gives month 0
    // and is logged, and the picker stays as it is.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) {
      Log::warn("预警分析: 时间 %d 不是有效的月日时分", bound);
      return;
    }
    // The bound holds no year, so the current one is filled in.
    const CTime t(now.GetYear(), month, day, hour, minute, 0);
    picker.SetTime(&t);
  };
  put(m_wndBegin, m_nBegin);
  put(m_wndEnd, m_nEnd);
}

void CDlgAlarmAnalysis::DateChanged(bool startPicker) {
  SYSTEMTIME b{}, e{};
  m_wndBegin.GetTime(&b);
  m_wndEnd.GetTime(&e);
  const int begin = StartBound(b), end = EndBound(e);
  // If a limit has not been set yet, both are taken from the pickers, so that PutBack has values
  // to restore.
  if (m_nBegin == -1 || m_nEnd == -1) {
    m_nBegin = begin;
    m_nEnd = end;
  }
  const CTime now = CTime::GetCurrentTime();
  const int today = now.GetMonth() * 1000000 + now.GetDay() * 10000 + 2359;
  // The start is refused when it lies after the end, and the end when it lies before the start or
  // after today. On 10 June today is 6102359, so choosing 11 June as the end gives 6112359 and is
  // refused.
  const bool refused = startPicker ? end < begin : (begin >= end || end > today);
  if (refused) {
    PutBack();
  } else {
    m_nBegin = begin;
    m_nEnd = end;
  }
  // This runs after a refusal too, and then lists by the old limits.
  Filter(m_strCondition, m_strStock, m_nBegin, m_nEnd);
}

std::string CDlgAlarmAnalysis::OutputText() const {
  CString out;
  out.Format("%s\t%s\t%s\t%s\t%s\t%s\t%s\r\n", kTitles[0], kTitles[1], kTitles[2], kTitles[3], kTitles[4], kTitles[5],
             kTitles[6]);
  for (int index : m_rows) {
    // The indexes date from the last Filter, while the result list belongs to the caller. An index
    // beyond its present end stops the export.
    if (!m_pResults || index < 0 || index >= m_pResults->GetSize()) break;
    const AlarmDisplayData* r = (*m_pResults)[index];
    const CString code = r->GetCode(), time = r->FormatTime();
    const auto& v = r->m_ayValue;
    CString line;
    // The number of tabs makes up for missing values: in each case eight tabs stand between the
    // time and the text, so the text stays in the same column. With one value that is 2 + 6, with
    // two 2 + 2 + 4.
    switch (v.GetSize()) {
      case 1:
        line.Format("%s\t\t%s\t%s\t\t%.2f\t\t\t\t\t\t%s\r\n", code.GetString(), r->m_strName.GetString(), time.GetString(),
                    v[0], r->m_strText.GetString());
        break;
      case 2:
        line.Format("%s\t\t%s\t%s\t\t%.2f\t\t%.2f\t\t\t\t%s\r\n", code.GetString(), r->m_strName.GetString(),
                    time.GetString(), v[0], v[1], r->m_strText.GetString());
        break;
      case 3:
        line.Format("%s\t\t%s\t%s\t\t%.2f\t\t%.2f\t\t%.2f\t\t%s\r\n", code.GetString(), r->m_strName.GetString(),
                    time.GetString(), v[0], v[1], v[2], r->m_strText.GetString());
        break;
      // Results with no values, or with more than three, are written without figures.
      default:
        line.Format("%s\t\t%s\t%s\t\t\t\t\t\t\t\t%s\r\n", code.GetString(), r->m_strName.GetString(), time.GetString(),
                    r->m_strText.GetString());
        break;
    }
    out += line;
  }
  return std::string(out.GetString(), static_cast<size_t>(out.GetLength()));
}

// Gives false both for a path that can't be resolved and for a failed write. OnOutput shows the
// same message for either.
bool CDlgAlarmAnalysis::WriteOutput(const CString& path) const {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, OutputText());
}

void CDlgAlarmAnalysis::OnOutput() {
  CFileDialog dialog(FALSE, "txt", "alarmamalyse.txt", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                     "文本文件(*.txt)|*.txt|所有文件|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  if (!WriteOutput(dialog.GetPathName())) MessageBox("文件写入失败!", "预警分析", MB_OK | MB_ICONWARNING);
}
