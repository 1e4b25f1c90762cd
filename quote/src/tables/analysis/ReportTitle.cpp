// The reports' range, dates and title bar: the range set-up, the texts of the report page's
// title bar, its buttons and the setting commands refused while a calculation runs.
#include <BlockRecords.h>
#include <KqTools.h>
#include <PublicData.h>
#include <StockManager.h>
#include <KqBourseInfo.h>
#include <evalcore/records.h>

#include <cstdarg>
#include <ctime>

#include "app/bindings/ApiCompile.h"
#include "bars/title/SuperTitle.h"
#include "dialogs/analysis/AnalysisDialogs.h"
#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "net/CommDispatch.h"
#include "pages/cutpage/ViewCutPage.h"
#include "tables/analysis/GridReportAnalysisBase.h"

namespace {
// Keeps a report's range and dates and shows them in the title bar, whose buttons change them.
// OnTitleCommand sends each button to its handler; the range and date handlers run a dialog,
// rewrite the texts and call ResetReport, while the others mostly open the formula dialog. The
// texts all go through SetTitleText, which looks up the title bar of the active page on each call.
constexpr int kEnd = 0x7FFFFFFF;
}  // namespace

CWnd* CGridReportAnalysisBase::GetReportFrame() { return GetActiveChildFrame(); }

void CGridReportAnalysisBase::ClearAreas() {
  for (INT_PTR i = 0; i < m_ayStockArea.GetSize(); ++i) delete m_ayStockArea[i];
  m_ayStockArea.RemoveAll();
}

void CGridReportAnalysisBase::AddArea(const CString& strName, long lType) {
  auto* area = new StockArea;
  // The text is rebuilt from its characters, so the area has a string of its own.
  area->m_strText.Format("%s", strName.GetString());
  area->m_lData = lType;
  m_ayStockArea.Add(area);
}

// The arguments are begin date, end date and any number of market codes, closed by kEnd. The
// terminator is required, since nothing else stops the reading of arguments. New areas are
// appended to those already there.
void CGridReportAnalysisBase::SetRange(int nFirst, ...) {
  va_list args;
  va_start(args, nFirst);
  int begin = nFirst;
  if (begin == kEnd) {
    va_end(args);
    return;
  }
  int end = va_arg(args, int);
  if (end == kEnd) {
    va_end(args);
    return;
  }
  if (end == -1) {
    const BourseInfo* sh = CStockManager::GetBourseInfo(0x1100);
    // An end date of -1 means the working day before the date of market 0x1100. While that date is
    // unknown, neither the dates nor the areas are touched.
    if (!sh || (int)sh->m_date < 1) {
      va_end(args);
      return;
    }
    end = (int)CKqTools::GetPreWorkDay((long)sh->m_date);
  }
  m_condition.m_nBeginDate = begin;
  m_condition.m_nEndDate = end;
  for (int code = va_arg(args, int); code != kEnd; code = va_arg(args, int))
    AddArea(CPublicData::GetStockTypeName((short)(code & 0xFFF0), (short)(code & 0xF), 0), code);
  va_end(args);
}

void CGridReportAnalysisBase::SetTitleText(int nID, const CString& strText) {
  CKqChildFrame* frame = GetActiveChildFrame();
  CViewCutPage* view = frame ? frame->GetActiveCutPageView() : nullptr;
  auto* title = view ? dynamic_cast<CSuperTitle*>(view->GetTabWnd()) : nullptr;
  // Without an active frame, a cut page or a title bar of this class the text is dropped silently.
  if (title) title->SetItemText(nID, strText);
}

CString CGridReportAnalysisBase::GetStockAreaText() {
  CString text = "股票:";
  for (INT_PTR i = 0; i < m_ayStockArea.GetSize(); ++i) {
    text += m_ayStockArea[i]->m_strText;
    if (i + 1 < m_ayStockArea.GetSize()) text += ",";
  }
  return text;
}

void CGridReportAnalysisBase::SetStockAreas(AreaList* pAreas, BOOL bCopy) {
  if (!pAreas) return;
  CString text = "股票:";
  const INT_PTR n = pAreas->GetSize();
  for (INT_PTR i = 0; i < n; ++i) {
    StockArea* a = pAreas->GetAt(i);
    if (!a) continue;
    // With bCopy the areas are also appended to the report's list. Callers that pass m_ayStockArea
    // itself use FALSE, because TRUE would add each entry a second time.
    if (bCopy) AddArea(a->m_strText, a->m_lData);
    text += a->m_strText;
    if (i + 1 < n) text += ",";
  }
  SetTitleText(kAreaText, text);
}

void CGridReportAnalysisBase::ShowDateRange() {
  const CTime end = CKqTools::LongToDate((long)m_condition.m_nEndDate, 0L);
  // An end date that gives no valid time leaves the old text standing.
  if (end.GetTime() <= 0) return;
  const int begin = m_condition.m_nBeginDate;
  CString prefix = "时间：";
  // The date is taken apart by its decimal digits: 20240305 gives 2024, 3 and 5. Without a begin
  // date only the end date is shown.
  if (begin > 0) prefix.Format("时间：从%d年%d月%d日 到 ", begin / 10000, begin / 100 % 100, begin % 100);
  CString text;
  text.Format("%s%04d年%02d月%02d日", prefix.GetString(), end.GetYear(), end.GetMonth(), end.GetDay());
  SetTitleText(kDateText, text);
}

void CGridReportAnalysisBase::ShowStatusText() { SetTitleText(kStatusText, CString()); }

void CGridReportAnalysisBase::OpenFormulaDialog(int nCode) {
  KqOpenExpressUseData request(0);
  CString title;
  switch (nCode) {
    case 29857: request.m_nType = 0x900; break;
    case 29858: request.m_nType = 0x910; break;
    case 29859: request.m_nType = 0x920; break;
    case 29860: request.m_nType = 0x930; break;
    case 29863:
      request.m_nType = 0x721;
      title = "请选择技术指标";
      break;
    case 29864:
      request.m_nType = 0x731;
      title = "请选择添加技术指标";
      break;
    // Title bar commands without a handler also arrive here, so an unknown code must do nothing.
    default: return;
  }
  // The selection dialogs register their window where the child frame looks for it.
  if (nCode <= 29860) request.m_pWnd = &g_pFormulaAppWnd;
  if (!title.IsEmpty()) request.m_pText = &title;
  // The request and its title are locals, so the pointers in them are good only during this call.
  if (g_pApiCompile) g_pApiCompile->OpenExpress(0, &request);
}

void CGridReportAnalysisBase::OnRangeButton(UINT, LPARAM) {
  // Any answer but OK leaves the title and the results as they are.
  if (kr::quote::RunIncludedStocksWindow(this) != IDOK) return;
  SetStockAreas(&m_ayStockArea, FALSE);
  ResetReport();
}

void CGridReportAnalysisBase::OnDateButton(UINT, LPARAM) {
  if (RunSelDatetimeDialog(nullptr, &m_condition, &m_ayStockArea) != IDOK) return;
  ShowDateRange();
  // The dialog is given the range as well as the dates, so both texts are written again before the
  // rerun.
  SetStockAreas(&m_ayStockArea, FALSE);
  ResetReport();
}

// Button 10224 adds an indicator to the list; 10228 starts a new list.
void CGridReportAnalysisBase::OnIndicatorButton(UINT nID, LPARAM) { OpenFormulaDialog(nID == 10224 ? 29864 : 29863); }

void CGridReportAnalysisBase::OnSelectButton(UINT, LPARAM) { OpenFormulaDialog(29857); }

LRESULT CGridReportAnalysisBase::OnTitleCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = (UINT)wParam;
  switch (id) {
    case 10220: OnRangeButton(id, lParam); break;
    case 10222: OnDateButton(id, lParam); break;
    case 10224:
    case 10228: OnIndicatorButton(id, lParam); break;
    case 10229: OnBaseButton(id, lParam); break;
    case 10237: OnSelectButton(id, lParam); break;
    case 10095: OnClassButton(id, lParam); break;
    default: OpenFormulaDialog((int)id); break;
  }
  return 0;
}

int CGridReportAnalysisBase::OnReportCommand(int) {
  // Returns 1 when settings may change and -1 after telling the user that the calculation must be
  // stopped first. Derived reports test for the negative value before they act.
  if (!m_bCalculating) return 1;
  ::MessageBox(GetSafeHwnd(), "对不起，只有在停止当前运行的计算才可更改设置！", "报表分析提示", MB_ICONEXCLAMATION);
  return -1;
}
