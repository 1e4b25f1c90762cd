// The indicator ranking report: the chooser's answers, the condition with the indicators,
// and its context-menu commands.
#include "tables/analysis/GridTechSortResult.h"

#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include "frame/KqChildFrame.h"
#include "frame/host/BlockStocks.h"

// Ranks stocks by chosen indicators. The chooser's answer arrives in OnCompileData, which replaces
// or extends the indicator list, refreshes the title bar and returns the condition for the engine.
// The menu commands and the date dialog lead back there through OpenFormulaDialog and ResetReport.
IMPLEMENT_DYNCREATE(CGridTechSortResult, CGridReportAnalysisBase)

namespace {
constexpr int kReplace = 29863, kAdd = 29864;
}

CGridTechSortResult::CGridTechSortResult() { SetKqHelpID("[指标排列分析报表]"); }

LRESULT CGridTechSortResult::OnCompileData(WPARAM wParam, LPARAM lParam) {
  const int code = (int)wParam;
  if (code != kReplace && code != kAdd) return CGridReportAnalysisBase::OnCompileData(wParam, lParam);
  if (lParam < 0) {
    // The chooser was cancelled: the last rows stay.
    if (CWnd* top = GetTopLevelParent()) top->SetActiveWindow();
    return 0;
  }
  ClearTable();
  // A replace code with lParam 0 is the rerun that ResetReport posts: the indicators stay, and
  // AddIndicator ignores the null.
  if (code == kReplace && lParam != 0) ClearIndicators();
  AddIndicator(reinterpret_cast<CExpression*>(lParam));
  CollectBlockStocks(&m_ayStockArea, nullptr);
  SetStockAreas(&m_ayStockArea, FALSE);
  ShowDateRange();
  ShowStatusText();
  if (m_ayIndicator.GetSize() == 0) {
    ::MessageBox(GetSafeHwnd(), "请先选择分析指标！", "提示", MB_ICONEXCLAMATION);
    return 0;
  }
  BeginCalculation();
  m_calcColumns.m_pColumns = &m_ayColumnDef;
  m_calcColumns.m_pIndicators = &m_ayIndicator;
  // Only bit 0x20 survives from the earlier flags, so 0x21 becomes 0x420.
  m_condition.m_wFlags = (WORD)(0x400 | (m_condition.m_wFlags & 0x20));
  m_condition.m_pRange = &m_ayStockArea;
  m_condition.m_pColumns = &m_calcColumns;
  return (LRESULT)&m_condition;
}

void CGridTechSortResult::ResetReport() {
  ClearTable();
  if (CWnd* frame = GetReportFrame()) {
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Posted rather than sent, so the caller, such as the date command, returns before the rerun
    // starts.
    frame->PostMessage(JW_USER_COMPILEDATA, kReplace, 0);
  }
}

int CGridTechSortResult::OnReportCommand(int nCommand) {
  // The base class ignores the argument; it is called for its refusal, with a message, while a
  // calculation runs.
  if (CGridReportAnalysisBase::OnReportCommand(-1) < 0) return -1;
  switch (nCommand) {
    case 29912: OpenFormulaDialog(kAdd); break;
    case 29913: OnDateButton((UINT)nCommand, 0); break;
    case 29914: OpenFormulaDialog(kReplace); break;
    default: break;
  }
  return 0;
}

CString CGridTechSortResult::GetIndicatorText() const {
  CString text = "指标:";
  for (INT_PTR i = 0; i < m_ayIndicator.GetSize(); ++i) {
    if (i) text += ",";
    text += m_ayIndicator[i]->m_strExp;
  }
  return text;
}

void CGridTechSortResult::ShowStatusText() { SetTitleText(kStatusText, GetIndicatorText()); }
