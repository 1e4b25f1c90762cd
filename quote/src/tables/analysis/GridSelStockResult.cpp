// The selection results: columns of a set of their own or the default list, the selection
// request taken over, the stocks the run selects, their quotes once it has ended, and the
// count and rate in the title bar.
#include "tables/analysis/GridSelStockResult.h"

#include <BlockRecords.h>
#include <SysbenchMessages.h>

#include <cstdlib>

#include "frame/KqChildFrame.h"
#include "frame/host/ShellWindowHooks.h"
#include "settings/TemplateFile.h"
#include "tables/columns/jwTableColume.h"

// Turns a stock selection request into the condition a run works from and shows the stocks that
// run picks. A request code from 29857 to 29861 reaches OnCompileData, which empties the table,
// copies range, conditions and dates into members and returns a pointer to the filled condition.
// Code 4 then adds a selected stock's row, and code 5 lays out the rows, writes count and rate to
// the title bar, requests quotes and files the stocks under the result block, if one was named.
// Static initialization at the end registers the functions that create and clear this table.
IMPLEMENT_DYNCREATE(CGridSelStockResult, CGridReportAnalysisBase)

namespace {
constexpr const char* kDefaultSet = "缺省";
constexpr WORD kDefaultColumns[] = {10073, 10075, 10058, 10047, 10048, 10049, 10050, 10051, 10052, 10053,
                                    10054, 10055, 10056, 10057, 10067, 10122, 10070, 10059, 10060};
}  // namespace

CGridSelStockResult::CGridSelStockResult() = default;

int CGridSelStockResult::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CGridReportAnalysisBase::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CGridSelStockResult::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  // An empty name is looked up first and then replaced by the default set, so m_strColumnSet does
  // not stay empty.
  if (strColumnSet.IsEmpty()) GetReportTabTitle(strColumnSet, kDefaultSet);
  if (strColumnSet.IsEmpty()) strColumnSet = kDefaultSet;
  m_strColumnSet = strColumnSet;
  TemplateFile::TemplateRecords lists;
  // A set whose scheme is missing or holds no records falls back to the default columns, though
  // m_strColumnSet keeps the requested name.
  const bool named = strColumnSet != kDefaultSet && LoadColorSchemeByKind(strColumnSet, 4, &lists) >= 0 &&
                     lists.GetSize() > 0;
  if (named) {
    for (INT_PTR i = 0; i < lists.GetSize(); ++i)
      if (lists[i] && lists[i]->GetSize() > 0) AddColumn((WORD)std::atoi(lists[i]->GetAt(0)));
  } else {
    SetReportTab(kDefaultSet);
    for (WORD id : kDefaultColumns) AddColumn(id);
  }
  TemplateFile::FreeTemplateRecords(lists);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

void CGridSelStockResult::RefreshPage(int, int) {
  jwTableColume* sort = m_nSortColumn >= 0 ? GetColumnObject(m_nSortColumn) : nullptr;
  // The server sorts only when the chosen column differs from the local sort column. The plain
  // request goes straight to CKqGridTable because the base class's RequestData would just repeat
  // this test.
  if (sort && sort->m_nColumnID != m_LocalSort.nColumnID) RequestDataOnly(m_nSortColumn, -1, 1);
  else CKqGridTable::RequestData(-1, -1, 1, 0);
}

void CGridSelStockResult::OnHeadingClick(CCellID cell, int nOrder) {
  if (cell.col < 0) return;
  BeginWaitCursor();
  ChooseSortColumn(cell.col, nOrder);
  Refresh();
  RequestDataOnly(m_nSortColumn, -1, 1);
  EndWaitCursor();
}

LRESULT CGridSelStockResult::OnCompileData(WPARAM wParam, LPARAM lParam) {
  const int code = (int)wParam;
  // These two codes must be caught before the base class sees them: here lParam of code 4 is a
  // SelectProgress, while the base reads it as a ReportProgress.
  if (code == 4 || code == 5) {
    // The selection run's own records: the stock it selected, then its end.
    if (code == 4)
      if (const auto* p = reinterpret_cast<const SelectProgress*>(lParam); p && p->m_pEntry && p->m_pEntry->m_pStock)
        AddRow(p->m_pEntry->m_pStock);
    LRESULT result = 1;
    if (code == 5) {
      LayRows(GetResultRowCount());
      ShowStatusText();
      EndCalculation();
    }
    // The relay gets the report after the table has taken it, so a dialog that reads the table
    // then finds it up to date. The window may already be closed, hence the IsWindow test.
    if (m_hRelay && ::IsWindow(m_hRelay)) ::SendMessage(m_hRelay, JW_USER_COMPILEDATA, wParam, lParam);
    return result;
  }
  if (code < 29857 || code > 29861) return CGridReportAnalysisBase::OnCompileData(wParam, lParam);
  if (lParam < 0) return 0;
  ClearTable();
  // No host hands this table a page record: the request's code is the kind of selection.
  m_nPageCode = code;
  if (auto* request = reinterpret_cast<const SelStockCondition*>(lParam)) {
    m_condition.m_wFlags = request->m_wFlags;
    if (request->m_pRange && request->m_pRange->GetSize() > 0) {
      // The areas are copied before ClearAreas deletes the old ones, so a request may pass the
      // report's own list. m_ayStockArea owns the copies afterwards.
      CArray<StockArea*, StockArea*> copy;
      for (INT_PTR i = 0; i < request->m_pRange->GetSize(); ++i)
        if (StockArea* a = request->m_pRange->GetAt(i)) copy.Add(new StockArea(*a));
      SetStockAreas(&copy, FALSE);
      ClearAreas();
      m_ayStockArea.Append(copy);
    } else {
      SetStockAreas(&m_ayStockArea, FALSE);
    }
    m_strResultBlock.Empty();
    if (request->m_pRunName) m_strResultBlock.Format("%s", request->m_pRunName->GetString());
    if (request->m_pSingle) m_selCondition.Copy(*request->m_pSingle);
    if (request->m_pUnion) m_unionCondition.Copy(*request->m_pUnion);
    m_condition.m_nEndDate = request->m_nEndDate;
    m_condition.m_nBeginDate = request->m_nBeginDate;
  } else {
    SetStockAreas(&m_ayStockArea, FALSE);
  }
  ShowDateRange();
  ShowStatusText();
  // The condition only points at members of this table, so the returned pointer is good while the
  // table lives, and the next request overwrites what it shows.
  m_condition.m_pRange = &m_ayStockArea;
  m_condition.m_pRunName = &m_strResultBlock;
  m_condition.m_pSingle = &m_selCondition;
  m_condition.m_pUnion = &m_unionCondition;
  m_condition.m_pColumns = nullptr;
  BeginCalculation();
  return (LRESULT)&m_condition;
}

void CGridSelStockResult::ResetReport() {
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(JW_USER_COMPILEDATA, 29857, 0);
}

void CGridSelStockResult::EndCalculation() {
  RequestData(-1, -1, 1, 0);
  if (!m_strResultBlock.IsEmpty()) {
    // Code 2 falls through to the base class, which adds the table's stocks to the block.
    // SendMessage returns after that is done, so the name can be emptied, and a later completion
    // does not fill the block again.
    SendMessage(JW_USER_COMPILEDATA, 2, (LPARAM)&m_strResultBlock);
    m_strResultBlock.Empty();
  }
  CGridReportAnalysisBase::EndCalculation();
}

CString CGridSelStockResult::GetStatusText() const {
  static const char* const kTexts[] = {"条件选股,共选中 %i 个，选中率 %i%s。 ", "定制选股,共选中 %i 个，选中率 %i%s。 ",
                                       "指标选股,共选中 %i 个，选中率 %i%s。 ", "智能选股,共选中 %i 个，选中率 %i%s。 ",
                                       "插件选股,共选中 %i 个，选中率 %i%s。 "};
  if (m_nPageCode < 29857 || m_nPageCode > 29861) return CString();
  const int rows = GetResultRowCount();
  const INT_PTR examined = StockArea::ayStock.GetSize();
  // The rate is cut to a whole percent: 150 rows of 4000 stocks give 15000 / 4000 = 3. The product
  // is taken in 64 bits to avoid overflow, and an empty stock list gives 0.
  const int rate = examined > 0 ? (int)((long long)rows * 100 / examined) : 0;
  CString text;
  text.Format(kTexts[m_nPageCode - 29857], rows, rate, "%");
  return text;
}

void CGridSelStockResult::ShowStatusText() { SetTitleText(kStatusText, GetStatusText()); }

void CGridSelStockResult::ShowBlockManagerDialog() { kr::quote::RunBlockManagerWindow(this, 0xF300F3); }

namespace {
// The shell's slots for the selection dialogs' result table.
CWnd* CreateResultGrid(CWnd* parent, UINT id) {
  auto* grid = new CGridSelStockResult;
  if (!grid->Create(CRect(0, 0, 10, 10), parent, id, 0x50810000)) {
    delete grid;
    return nullptr;
  }
  grid->LayColumns();
  return grid;
}

void ClearResultGrid(CWnd* wnd) {
  // The hook takes a plain CWnd, so null or a window of another class is ignored.
  if (auto* grid = dynamic_cast<CGridSelStockResult*>(wnd)) {
    grid->DeleteNonFixedRows();
    grid->ClearRows(TRUE, -1);
    grid->Refresh();
  }
}

// The value itself does not matter; its initializer runs at program start and fills the two hook
// slots.
const bool g_hooked = [] {
  kr::quote::GetShellWindowHooks().createSelectResultGrid = &CreateResultGrid;
  kr::quote::GetShellWindowHooks().clearSelectResultGrid = &ClearResultGrid;
  return true;
}();
}  // namespace
