// The strength report: its columns by period, its condition for the engine and its
// settings commands.
#include "tables/analysis/GridIntensityReport.h"

#include <SysbenchMessages.h>

#include "dialogs/analysis/AnalysisDialogs.h"
#include "frame/KqChildFrame.h"
#include "tables/columns/jwTableColume.h"

IMPLEMENT_DYNCREATE(CGridIntensityReport, CGridReportAnalysisBase)

namespace {
constexpr int kDefaults[5] = {3, 5, 10, 20, 60};

// The quote column whose properties a title borrows: 涨幅% or 换手率; 0 for none.
WORD LenderOf(const CString& title) {
  // The match is on the wording that BuildColumnDefs gives its titles, so the two must change
  // together. "5日强度(%)" borrows from 10057; "当日换手(%)" contains "日换手" and borrows from 10122.
  if (title.Find("日强度") >= 0 || title.Find("日涨跌") >= 0) return 10057;
  if (title.Find("日换手") >= 0) return 10122;
  return 0;
}
}  // namespace

CGridIntensityReport::CGridIntensityReport() {
  SetKqHelpID("[强弱分析报表]");
  GetDefaultPeriod(-1);
}

int CGridIntensityReport::GetDefaultPeriod(int nPosition) {
  if (nPosition == -1) {
    m_ayPeriod.RemoveAll();
    for (int p : kDefaults) m_ayPeriod.Add(p);
    return 0;
  }
  return nPosition >= 0 && nPosition < 5 ? kDefaults[nPosition] : 3;
}

void CGridIntensityReport::BuildColumnDefs() {
  ClearColumnDefs();
  // A period of zero or less is replaced in m_ayPeriod itself by the default of its position: a 0
  // in third place becomes 10.
  for (INT_PTR i = 0; i < m_ayPeriod.GetSize(); ++i)
    if (m_ayPeriod[i] <= 0) m_ayPeriod[i] = GetDefaultPeriod((int)i);
  CString title;
  // The strengths come first, then the day's change and turnover, then a change and turnover pair
  // for each period. Five periods give 5 + 2 + 10 = 17 columns, the last being the turnover of the
  // fifth period.
  for (INT_PTR i = 0; i < m_ayPeriod.GetSize(); ++i) {
    const double period = m_ayPeriod[i];
    title.Format("%d日强度(%%)", m_ayPeriod[i]);
    AddColumnDef(title, "QIANGDU", &period);
  }
  const double one = 1;
  AddColumnDef("当日涨跌(%)", "ZHANGDIEFUDU", &one);
  AddColumnDef("当日换手(%)", "HUANSHOULV", &one);
  for (INT_PTR i = 0; i < m_ayPeriod.GetSize(); ++i) {
    const double period = m_ayPeriod[i];
    title.Format("%d日涨跌(%%)", m_ayPeriod[i]);
    AddColumnDef(title, "ZHANGDIEFUDU", &period);
    title.Format("%d日换手(%%)", m_ayPeriod[i]);
    AddColumnDef(title, "HUANSHOULV", &period);
  }
}

void CGridIntensityReport::ResetReport() {
  CGridReportAnalysisBase::ResetReport();
  if (CWnd* frame = GetReportFrame()) {
    // The frame is redrawn at once, before the posted request is handled. That request carries
    // lParam 0, which takes OnCompileData down its calculating path and not back here.
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    frame->PostMessage(JW_USER_COMPILEDATA, kCode, 0);
  }
}

// For this report's code, lParam -1 resets, anything lower is merely acknowledged with 1, and the
// rest prepares a calculation. The result is then the address of the member m_condition, so it is
// good only while the report lives, and the next request refills the same object.
LRESULT CGridIntensityReport::OnCompileData(WPARAM wParam, LPARAM lParam) {
  if (wParam != (WPARAM)kCode) return CGridReportAnalysisBase::OnCompileData(wParam, lParam);
  if (lParam == -1) {
    ResetReport();
    return 1;
  }
  if (lParam < -1) return 1;
  BeginCalculation();
  SetStockAreas(&m_ayStockArea, FALSE);
  ShowDateRange();
  m_calcColumns.m_pColumns = &m_ayColumnDef;
  m_calcColumns.m_pIndicators = nullptr;
  m_condition.m_pRange = &m_ayStockArea;
  m_condition.m_pColumns = &m_calcColumns;
  // Sets 0x400 and carries over only bit 0x20 of the earlier flags; the others are dropped.
  m_condition.m_wFlags = (WORD)(0x400 | (m_condition.m_wFlags & 0x20));
  return (LRESULT)&m_condition;
}

int CGridIntensityReport::OnReportCommand(int nCommand) {
  // The base class is asked with -1 first, and a negative answer stops the command.
  if (CGridReportAnalysisBase::OnReportCommand(-1) < 0) return -1;
  if (nCommand == 29914) {
    if (RunTableParamSetting(this, m_ayPeriod) == IDOK) {
      // The dialog has changed m_ayPeriod, so the columns are rebuilt before the reset requests a
      // new calculation. Any answer but OK leaves the report alone.
      BuildColumnDefs();
      ResetReport();
    }
  } else if (nCommand == 29913) {
    OnDateButton((UINT)nCommand, 0);
  }
  return 1;
}

DWORD CGridIntensityReport::GetColFlagsByTitle(const CString& strTitle) {
  const WORD lender = LenderOf(strTitle);
  if (!lender) return CGridReportAnalysisBase::GetColFlagsByTitle(strTitle);
  if (CZetTableColProperty* p = jwTableColumnBase::GetByKey(lender)) return p->m_dwStyle;
  // Fixed styles for when the lending column is not registered.
  return lender == 10057 ? 0x60875 : 0x10175;
}

int CGridIntensityReport::GetColorIdByTitle(const CString& strTitle) {
  const WORD lender = LenderOf(strTitle);
  // Unlike the flags, a colour has no fixed fallback: without a lender or its registered column,
  // the base class decides.
  if (CZetTableColProperty* p = lender ? jwTableColumnBase::GetByKey(lender) : nullptr) return (int)p->m_dwColor;
  return CGridReportAnalysisBase::GetColorIdByTitle(strTitle);
}
