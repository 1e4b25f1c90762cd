// The stock-selection and report runs of the host requests: the range, the engine start,
// the selection progress dialog and the result table.
#include <BlockRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "FinanceData.h"
#include "KqBase.h"
#include "StockManager.h"
#include "datavault/KqDisk.h"
#include "KqView.h"
#include "app/QuoteboardApp.h"
#include "dialogs/progress/ProgressDlg.h"
#include "frame/KqChildFrame.h"
#include "frame/host/BlockStocks.h"
#include "frame/host/EngineReports.h"
#include "frame/host/HostFamilies.h"
#include "frame/host/HostProgress.h"
#include "frame/host/HostState.h"
#include "frame/host/LinkedItems.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/ShellObjects.h"
#include "net/CommDispatch.h"
#include "pages/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewReportAnalysis.h"
#include "tables/analysis/GridReportAnalysisBase.h"
#include "tables/analysis/GridSelStockResult.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteColumns.h"

namespace kr::quote::host {

namespace {
// ReportRun opens this page when the active view is no report. ReportPageRequest opens it for
// every request and passes the same id on to AddTable.
constexpr int kReportPage = 26024;
constexpr UINT kResultGridId = 1001;
constexpr DWORD kSaveResultsMode = 0xF300F3;
// The codes AnswerSelection hands to ReportRun once its switch has found no case. A code added
// here must also be listed in IsPointerCode when its lParam is an address.
constexpr int kReportCodes[] = {29863, 29864, 29889, 29890, 29906, 29907, 29908, 29909, 29910};

// A reference to the pointer itself, because EnsureProgress and DeleteProgress write to the slot.
// It lies in the process-wide state, so all page frames share one selection dialog.
CProgressDlg*& SelectProgressSlot() { return GetHostState().pSelectProgressDlg; }
CWnd*& ResultGridSlot() { return GetShellObjects().pSelStockResult; }

// The formula library writes its dialog into g_pFormulaAppWnd and may leave it there after
// the dialog went: the slot is read once per new value, while the dialog it names is new,
// and from then on only its handle is looked at.
CWnd* FormulaAppWnd() {
  static KeptWindow kept;
  static CWnd* seen = nullptr;
  if (g_pFormulaAppWnd != seen) {
    seen = g_pFormulaAppWnd;
    kept.Set(seen);
  }
  return seen ? kept.Live() : nullptr;
}

void Warn(CKqChildFrame* frame, const char* text) {
  ::MessageBox(frame->GetSafeHwnd(), text, "提示", MB_OK);
}

// The selection progress dialog of a run that started.
void ShowSelectProgress(CKqChildFrame* frame, int kind) {
  CProgressDlg* dlg = EnsureProgress(SelectProgressSlot(), frame, kind);
  CenterProgress(dlg, AfxGetMainWnd());
  SetProgressText(dlg, "进行中...");
  SetProgressKind(dlg, kind);
  ShowProgress(dlg);
}

// The frame hears every run's progress (17) and end (18), also after the dialog it
// started for has gone.
int StartEngine(CKqChildFrame* frame, SelStockCondition* condition) {
  // The caller must have set m_pMsgWnd and collected the range before this. The condition, the
  // host window and the engine's tables are put in place before Start. Callers take 1 as started
  // and anything else as a failure.
  CFormulaCalc::m_curSelStockCondition = condition;
  CFormulaCalc::m_pHostWnd = frame;
  SetUpEngineTables();
  return CFormulaCalc::Start();
}

LRESULT SelectionRun(CKqChildFrame* frame, int code, SelStockCondition* condition) {
  if (!condition) return 0;
  // The formula dialog hears the run unless the result table takes over below. It is null when no
  // such dialog lives.
  CFormulaCalc::m_pMsgWnd = FormulaAppWnd();
  // With the dialog's result table the table takes the request over, lists what the run
  // selects and hands every report on to the dialog.
  if (auto* grid = dynamic_cast<CGridSelStockResult*>(ResultGridSlot()); grid && ::IsWindow(grid->GetSafeHwnd())) {
    // The table answers the address of the condition to run in place of the caller's. On a null
    // answer the caller's condition and the formula dialog stay in force.
    auto* own = reinterpret_cast<SelStockCondition*>(grid->SendMessage(JW_USER_COMPILEDATA, (WPARAM)code, (LPARAM)condition));
    if (own) {
      grid->SetRelayWindow(FormulaAppWnd() ? FormulaAppWnd()->GetSafeHwnd() : nullptr);
      CFormulaCalc::m_pMsgWnd = grid;
      condition = own;
    }
  }
  // The range is read from the condition in force by now, which may be the table's. The test below
  // looks at the stocks gathered in StockArea::ayStock.
  CollectBlockStocks(condition->m_pRange, nullptr, frame);
  if (StockArea::ayStock.GetSize() == 0) {
    Warn(frame, "股票范围里没有股票列表，不能选股！");
    return 0;
  }
  if (StartEngine(frame, condition) != 1) {
    // The qualified call runs the base class's EndCalculation even if the table's class overrides
    // it. It ends the calculation for a run that never began.
    if (auto* grid = dynamic_cast<CGridSelStockResult*>(ResultGridSlot())) grid->CGridReportAnalysisBase::EndCalculation();
    return 0;
  }
  // 29857 runs without a progress dialog, while 29858, 29859 and 29861 show one of kind 6. It is
  // made only after the start succeeded, so a refused run leaves no new dialog behind.
  if (code != 29857) ShowSelectProgress(frame, 6);
  return 1;
}

// A null condition or a failed start sends the end message 18 to the frame itself and answers with
// its result, so the requester gets the same ending as after a run. On 18 AnswerSelection destroys
// the selection progress dialog.
LRESULT FrameSelectionRun(CKqChildFrame* frame, SelStockCondition* condition) {
  if (!condition) return frame->SendMessage(JW_USER_COMPILEDATA, 18, 0);
  CFormulaCalc::m_pMsgWnd = frame;
  CollectBlockStocks(condition->m_pRange, nullptr, frame);
  if (StartEngine(frame, condition) != 1) return frame->SendMessage(JW_USER_COMPILEDATA, 18, 0);
  ShowSelectProgress(frame, 3);
  return 1;
}

// No engine run is involved: the range's stocks go out in one quote request. 0 means a null record
// or an empty range. 1 says the range had stocks, even when no packet could be made.
LRESULT RangeQuoteRequest(CKqChildFrame* frame, SelStockCondition* record) {
  if (!record) return 0;
  CollectBlockStocks(record->m_pRange, nullptr, frame);
  if (StockArea::ayStock.GetSize() == 0) {
    Warn(frame, "股票范围里没有股票列表，不能更新行情数据！");
    return 0;
  }
  // Only the pointers are copied; the stock records are the ones the range list refers to.
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) stocks.Add(StockArea::ayStock[i]);
  const char index = (char)GetPacketIndex(1);
  short length = 0;
  char* request = MakeAskData(&stocks, index, &length, (uint32_t)(UINT_PTR)FormulaAppWnd(), nullptr);
  if (request && length > 0) frame->SendData(request, length, 2, 0);
  // The request buffer is freed here whether it was sent or not; delete[] accepts a null one.
  delete[] request;
  return 1;
}

// Null when the view is no report, when it has no table window or when that window is gone, so
// callers need a single test.
CKqGridTable* ReportGrid(CView* view) {
  auto* report = dynamic_cast<CViewReportAnalysis*>(view);
  CTableBaseWnd* table = report ? report->GetTableWnd() : nullptr;
  return table && ::IsWindow(table->GetSafeHwnd()) ? table->GetTable() : nullptr;
}

CView* ActiveViewOf(CFrameWnd* page) {
  auto* child = dynamic_cast<CKqChildFrame*>(page);
  return child ? child->GetActiveCutPageView() : nullptr;
}

// Uses the report in front if there is one, otherwise opens the report page and takes its active
// view. The report's table then supplies the condition, the range is collected from it and the
// engine starts with the table as its message window.
LRESULT ReportRun(CKqChildFrame* frame, int code, LPARAM lParam) {
  CView* view = frame->GetActiveCutPageView();
  if (!dynamic_cast<CViewReportAnalysis*>(view)) {
    frame->SendMessage(WM_COMMAND, (WPARAM)code, 0);
    CFrameWnd* page = OpenPageFrame(kReportPage, 1, nullptr, nullptr, 0);
    if (!page) return 0;
    view = ActiveViewOf(page);
  }
  CKqGridTable* grid = ReportGrid(view);
  if (!grid) return 0;
  CFormulaCalc::m_pMsgWnd = grid;
  // lParam goes to the table unchanged. A null answer ends the request before the range is
  // collected or the engine touched.
  auto* condition = reinterpret_cast<SelStockCondition*>(grid->SendMessage(JW_USER_COMPILEDATA, (WPARAM)code, lParam));
  if (!condition) return 0;
  CollectBlockStocks(condition->m_pRange, nullptr, frame);
  if (StartEngine(frame, condition) != 1) {
    // A run that did not start ends the report's calculation, or it would refuse its
    // settings and its close for good.
    if (auto* report = dynamic_cast<CGridReportAnalysisBase*>(grid)) report->EndCalculation();
    return 0;
  }
  ShowSelectProgress(frame, 6);
  return 1;
}

// Opens the report page, adds a table set up like the page the request came from, and passes the
// request to that page's report table. The result is 0 on success as well, so the caller can't
// tell the outcomes apart.
LRESULT ReportPageRequest(CKqChildFrame* frame, LPARAM lParam) {
  if (!lParam) return 0;
  auto* first = dynamic_cast<CKqView*>(frame->GetActivePageView());
  if (!first) return 0;
  auto* page = dynamic_cast<CKqChildFrame*>(OpenPageFrame(kReportPage, 1, nullptr, nullptr, 0));
  if (!page) return 0;
  const PageViewInfo* current = first->GetCurPageInfo();
  // A copy, so the type and code written below don't reach the first view's own page info. Without
  // a current page it starts from the defaults.
  PageViewInfo info = current ? *current : PageViewInfo();
  CViewCutPage* active = page->GetActiveCutPageView();
  CViewCutPage* outer = active ? active->GetTopCutPage() : nullptr;
  if (!active || !outer) return 0;
  // Bytes 8 to 11 of the record hold the report code, so lParam must point to at least 12 readable
  // bytes. The code goes to the same offset in the page info and later serves as the message's
  // wParam.
  int32_t reportCode;
  std::memcpy(&reportCode, reinterpret_cast<const char*>(lParam) + 8, 4);
  info.m_nPageType = 136;
  std::memcpy(reinterpret_cast<char*>(&info) + 8, &reportCode, 4);
  outer->AddTable(&info, kReportPage, 1);
  page->ActivateFrame();
  // The active view is asked for again, since AddTable has run since the first look. Without a
  // report table there the request ends silently.
  if (CKqGridTable* grid = ReportGrid(page->GetActiveCutPageView()))
    grid->SendMessage(JW_USER_COMPILEDATA, (WPARAM)reportCode, lParam);
  return 0;
}
}  // namespace

// The engine's field source: linked items first, then finance columns, then the previous close.
// NaN stands for no value. Ids above 0xFFFF are refused because the cast to unsigned short would
// fold them: 76687 would become 11151.
double StockFieldValue(const StockUserInfo* stock, int id) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  if (!stock || id <= 0 || id > 0xFFFF) return kNone;
  // The linked table's items are one source with the selection's fields.
  if (id >= 11223 && id <= 11270) return LinkedItemValue(stock, id);
  if (kq::quote::IsFinanceColumnID(static_cast<unsigned short>(id))) {
    const HisFinanceData* held = CKqDisk::GetFinaceData(&stock->m_stockCode, -1);
    if (!held) return kNone;
    CKqFinanceData finance;
    // The copy reads sizeof finance bytes from the held record, so the two types must keep the
    // same layout.
    std::memcpy(static_cast<void*>(&finance), held, sizeof finance);
    const double value = finance.GetDataByID(static_cast<unsigned>(id)).m_dData;
    return value == kFinanceNoValue || std::isnan(value) ? kNone : value;
  }
  if (id == kq::quote::kColPrevClose) {
    const double unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
    // The stored close is a count of price units: 1234 with a unit of 100 gives 12.34. A unit of 0
    // or less gives NaN.
    return unit > 0 ? stock->m_prevClose / unit : kNone;
  }
  return kNone;
}

// Replaces whatever field source was set, unlike InstallLinkedItemSource. The exchange store must
// hold expressions, variables and functions at positions 0, 1 and 2; with fewer than three entries
// the engine keeps the tables it had.
void SetUpEngineTables() {
  CFormulaCalc::SetFieldSource(&StockFieldValue);
  CPublicData* data = GetZetPublicData();
  CArray<void*, void*>* store = data ? data->GetExchangeData() : nullptr;
  if (!store || store->GetSize() < 3) return;
  CFormulaCalc::m_pExternExpression = static_cast<CMapVariabile*>(store->GetAt(0));
  CFormulaCalc::m_pExternVariabile = static_cast<CMapVariabile*>(store->GetAt(1));
  CFormulaCalc::m_pExternFunction = static_cast<CMapVariabile*>(store->GetAt(2));
  CFormulaCalc::m_pSystemFun = CSystemFun::GetSystemFunPtr(data->GetDataSource());
}

// True means the code belongs to this family, even when nothing could be done; out then stays 0.
// False lets OnCompileData try the next family. The cast of lParam is harmless for codes that
// carry no address, as they don't use condition.
bool AnswerSelection(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out) {
  out = 0;
  auto* condition = reinterpret_cast<SelStockCondition*>(lParam);
  switch (code) {
    case 29857:
    case 29858:
    case 29859:
    case 29861:
      out = SelectionRun(frame, code, condition);
      return true;
    case 29860:
      out = RangeQuoteRequest(frame, condition);
      return true;
    case 4:
      if (CWnd* app = FormulaAppWnd()) app->SendMessage(JW_USER_COMPILEDATA, 4, lParam);
      return true;
    case 5:
      if (CWnd* app = FormulaAppWnd()) app->SendMessage(JW_USER_COMPILEDATA, 5, 0);
      DeleteProgress(SelectProgressSlot());
      return true;
    case 8:
      if (ResultGridSlot()) RunBlockManagerWindow(ResultGridSlot(), kSaveResultsMode);
      return true;
    case 9:
      CFormulaCalc::Stop();
      return true;
    case 16:
      out = FrameSelectionRun(frame, condition);
      return true;
    case 17: {
      const auto* report = reinterpret_cast<const SelectProgressReport*>(lParam);
      CProgressDlg* dlg = SelectProgressSlot();
      // The slot is empty once the dialog's window has gone, so a report arriving later is
      // dropped.
      if (!report || !dlg) return true;
      CString text;
      text.Format("进行中: %i / %i", report->m_nDone, report->m_nTotal);
      // 50 of 200 sets the bar to 0.25. Without the casts the integer division would give 0 until
      // the end.
      SetProgressText(dlg, text);
      // A total of 0 leaves the bar where it was.
      if (report->m_nTotal != 0) SetProgressPos(dlg, (float)report->m_nDone / (float)report->m_nTotal);
      return true;
    }
    case 18:
      DeleteProgress(SelectProgressSlot());
      return true;
    case 21:
      if (ResultGridSlot()) ClearSelectResultGridWindow(ResultGridSlot());
      return true;
    case 37: {
      auto* parent = reinterpret_cast<CWnd*>(lParam);
      CWnd* app = FormulaAppWnd();
      if (!app || !parent) return true;
      CWnd* grid = CreateSelectResultGridWindow(parent, kResultGridId);
      if (!grid) return true;
      // The new table exists before the old one goes, so a failed creation leaves the old one in
      // use. The comparison keeps a table that was answered again from being deleted. The window
      // is destroyed before its object, which the shell owns.
      if (ResultGridSlot() && ResultGridSlot() != grid) {
        CWnd* old = ResultGridSlot();
        if (::IsWindow(old->GetSafeHwnd())) old->DestroyWindow();
        delete old;
      }
      ResultGridSlot() = grid;
      CRect client;
      app->GetClientRect(&client);
      // The size comes from the formula dialog's client area, although the table is a child of the
      // parent passed in lParam.
      grid->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER);
      grid->Invalidate();
      return true;
    }
    case 72: {
      CProgressDlg* dlg = LiveProgress(SelectProgressSlot());
      if (!dlg) return true;
      // Must come before the IDCANCEL, or the dialog could stop to ask. out is 1 only when a live
      // dialog was there to cancel.
      SetProgressNoConfirm(dlg);
      dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
      out = 1;
      return true;
    }
    case 66:
      // This calculation doesn't pass through StartEngine, so the tables are set here.
      SetUpEngineTables();
      out = CFormulaCalc::BvqExchCalc(reinterpret_cast<void*>(lParam));
      return true;
    case 70:
      out = ReportPageRequest(frame, lParam);
      return true;
    default:
      break;
  }
  for (int report : kReportCodes)
    if (code == report) {
      out = ReportRun(frame, code, lParam);
      return true;
    }
  return false;
}

}  // namespace kr::quote::host
