// The reports' compile-data protocol: the range read and written by the dialogs, a page
// dropped on the report, the engine's column list, progress and results, the completion,
// and the close that cancels a running calculation first.
#include <BlockRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstring>

#include "frame/KqChildFrame.h"
#include "frame/host/HostProgress.h"
#include "frame/host/HostState.h"
#include "tables/analysis/GridReportAnalysisBase.h"
#include "tables/columns/jwTableColume.h"
#include "tables/grid/GridPaintParts.h"

namespace {
// Carries out the conversation between a report, its dialogs and the calculation engine. The
// registered message and direct calls both end in the virtual OnCompileData, so derived reports
// can handle their own codes and pass the rest here. During a run, code 30 sets the columns, code
// 4 moves the progress dialog and hands values to AddCalcResult, and code 5 lays out, sorts and
// ends. DestroyWindow and RequestData are adapted to the same cycle: the first asks to stop a
// running calculation, the second respects the sort column.
constexpr int kInvalid = 0x7FFFFFFF;

// The program's one calculation progress dialog.
CProgressDlg*& ProgressSlot() { return kr::quote::host::GetHostState().pSelectProgressDlg; }
}  // namespace

BEGIN_MESSAGE_MAP(CGridReportAnalysisBase, CKqGridTable)
  ON_WM_CREATE()
  ON_MESSAGE(WM_USER + 10, &CGridReportAnalysisBase::OnTitleCommandMessage)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CGridReportAnalysisBase::OnCompileDataMessage)
END_MESSAGE_MAP()

LRESULT CGridReportAnalysisBase::OnCompileDataMessage(WPARAM wParam, LPARAM lParam) {
  return OnCompileData(wParam, lParam);
}

LRESULT CGridReportAnalysisBase::OnTitleCommandMessage(WPARAM wParam, LPARAM lParam) {
  return OnTitleCommand(wParam, lParam);
}

// The page's context menu reaches the report as a command through the frame.
BOOL CGridReportAnalysisBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Commands in this range are reported as handled even when OnReportCommand refuses them; a
  // nonzero lParam, as a control's notification has, goes to the grid.
  if (id >= 29912 && id <= 29929 && lParam == 0) {
    OnReportCommand((int)id);
    return TRUE;
  }
  return CKqGridTable::OnCommand(wParam, lParam);
}

int CGridReportAnalysisBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKqGridTable::OnCreate(lpCreateStruct) == -1) return -1;
  // The definitions are built only after the grid window exists; a failed creation leaves the list
  // empty.
  BuildColumnDefs();
  return 0;
}

void CGridReportAnalysisBase::SetPageInfo(const PageViewInfo* pPage) {
  CKqGridTable::SetPageInfo(pPage);
  // The page code is read as raw bytes at offset 8 of the record, so the layout of PageViewInfo
  // must keep it there. A null page leaves the old code in place.
  if (pPage) std::memcpy(&m_nPageCode, reinterpret_cast<const char*>(pPage) + 8, sizeof m_nPageCode);
}

BOOL CGridReportAnalysisBase::GetSortRequestKind(PageViewInfo* pPage, WORD, int* pCount, WORD* pKind) {
  if (!pPage) return FALSE;
  if (pKind) *pKind = 0xFFFF;
  // The fixed rows are entries of m_ayStock too but carry no result, so they are taken off the
  // count.
  if (pCount) *pCount = (int)m_ayStock.GetSize() - m_nFixedRows;
  return TRUE;
}

void CGridReportAnalysisBase::RequestData(int nValue1, int nValue2, int nValue3, int nValue4) {
  jwTableColume* sort = m_nSortColumn >= 0 ? GetColumnObject(m_nSortColumn) : nullptr;
  // A sort column other than the local one needs its own request, which replaces the plain one;
  // the four arguments are then unused.
  if (sort && sort->m_nColumnID != m_LocalSort.nColumnID) {
    RequestDataOnly(m_nSortColumn, -1, 0);
    return;
  }
  CKqGridTable::RequestData(nValue1, nValue2, nValue3, nValue4);
}

BOOL CGridReportAnalysisBase::DestroyWindow() {
  if (m_bCalculating)
    if (CWnd* frame = GetReportFrame())
      if (frame->SendMessage(JW_USER_COMPILEDATA, 72, 0) == 0) return FALSE;
  return CKqGridTable::DestroyWindow();
}

void CGridReportAnalysisBase::AddCalcResult(ReportResult* pItem) {
  if (!pItem || !pItem->m_pStock) return;
  StockUserInfo* stock = pItem->m_pStock;
  // The row is added before the values are looked at, so a stock whose values are all invalid
  // still appears.
  ZetOneRowData* row = AddRow(stock);
  const long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  const int amountId = FindColumnIdByTitle("成交额");
  for (const auto& [id, value] : pItem->m_values) {
    if (value == (double)kInvalid) continue;
    double v = value;
    // The engine's amount is multiplied by the stock's price unit before formatting, so the choice
    // of 千, 万 or 亿 below sees the full amount.
    if (id == amountId) v *= (double)unit;
    const int kind = GetColumnKind(id);
    char text[CPublicData::kLongToStringMax] = {};
    if (kind == 1 || kind == 2) {
      double scale = 1;
      CString unitText;
      const double a = v < 0 ? -v : v;
      if (a >= 100000000.0) scale = 100000000.0, unitText = "亿";
      else if (a >= 10000.0) scale = 10000.0, unitText = "万";
      else if (a >= 1000.0) scale = 1000.0, unitText = "千";
      // Only price columns get a reference, the previous close brought to the same scale as the
      // value; indicator lines are compared with 0.
      const double reference = kind == 1 ? (double)stock->m_prevClose / (10.0 * scale) : 0;
      // Cut to cents as the price rule does. The marker carries the sign; a negative value
      // shows its minus once whether or not the column drops the marker.
      CPublicData::LongToString((double)(long)(v / scale * 100), (double)(long)reference, 100.0, 2, text, 0);
      if (jwTableColume* column = GetColumnByID((WORD)id))
        kq::grid::ShowOneMinus(text, column->GetColFlags(), v < 0);
      row->SetNumber(id, text, unitText);
    } else if (kind == 3) {
      CPublicData::LongToString((int)v, 0, 1, 0, text, 0);
      row->SetNumber(id, text);
    } else {
      row->Item(id)->SetNumber(v);
    }
  }
  // Texts are written after the numbers, so a column present in both lists ends up showing its
  // text.
  for (const auto& [id, text] : pItem->m_texts) row->SetText(id, text);
}

LRESULT CGridReportAnalysisBase::OnCompileData(WPARAM wParam, LPARAM lParam) {
  // The report's own address serves as the code for a dropped page, so it is tested before the
  // switch on small numbers.
  if (wParam == (WPARAM)this) {
    // A page dropped on the report.
    auto* page = reinterpret_cast<const PageViewInfo*>(lParam);
    if (!page) return 0;
    const int type = page->m_nOptions & 0xF00;
    if (type == 0x100) {
      ClearAreas();
      const short market = page->m_nMarket;
      // Bit 0x40 stands for both exchanges at once and is split into one area each: market 0x41
      // gives 0x1101 and 0x1201.
      if (market & 0x40) {
        for (short exchange : {(short)0x1100, (short)0x1200}) {
          const short code = (short)((market & 0xF) | exchange);
          AddArea(CPublicData::GetStockTypeName((short)(code & 0xFFF0), (short)(code & 0xF), 0), code);
        }
      } else {
        AddArea(CPublicData::GetStockTypeName((short)(market & 0xFFF0), (short)(market & 0xF), 0), market);
      }
    } else if (type == 0x200 || type == 0x300) {
      const CString block = page->GetBlockName();
      // Returning before ClearAreas keeps the present range when the page names no block.
      if (block.IsEmpty()) return 0;
      ClearAreas();
      AddArea(block, -1);
    }
    // The list is already the report's own, so only the title text is written; ResetReport then
    // starts the calculation over with the new range.
    SetStockAreas(&m_ayStockArea, FALSE);
    ResetReport();
    return 1;
  }
  switch ((int)wParam) {
    case 1: {
      auto* areas = reinterpret_cast<AreaList*>(lParam);
      if (!areas) return 0;
      // A copy first: the list handed in may be the report's own.
      AreaList copy;
      for (INT_PTR i = 0; i < areas->GetSize(); ++i)
        if (StockArea* a = areas->GetAt(i)) {
          auto* c = new StockArea;
          c->m_strText.Format("%s", a->m_strText.GetString());
          c->m_lData = a->m_lData;
          copy.Add(c);
        }
      ClearAreas();
      m_ayStockArea.Append(copy);
      return 1;
    }
    // Adds the stocks now in the table to the named block. The answer is 1 even when there is no
    // name or no stock and nothing was added.
    case 2: {
      auto* name = reinterpret_cast<CString*>(lParam);
      StockList stocks;
      GetAllStocks(&stocks);
      if (name && stocks.GetSize() > 0)
        if (CPublicData* data = GetZetPublicData()) {
          CString block;
          block.Format("%s", name->GetString());
          data->AddDelToBlock(block, 1, &stocks, "", 0);
        }
      return 1;
    }
    // The caller gets the live list, not a copy. Its entries are deleted by the next ClearAreas,
    // so they should not be kept.
    case 3: return (LRESULT)&m_ayStockArea;
    case 4: {
      auto* progress = reinterpret_cast<ReportProgress*>(lParam);
      if (!progress) return 1;
      // The dialog may be gone while results still arrive; the rows below are added regardless.
      if (CProgressDlg* dlg = kr::quote::host::LiveProgress(ProgressSlot())) {
        CString text;
        StockUserInfo* stock = progress->m_pItem ? progress->m_pItem->m_pStock : nullptr;
        if (stock) text.Format("进行中: %i / %i %s", progress->m_nDone, progress->m_nTotal, stock->GetName().GetString());
        else text.Format("进行中: %i / %i", progress->m_nDone, progress->m_nTotal);
        kr::quote::host::SetProgressText(dlg, text);
        // A total of 0 leaves the bar at 0.
        kr::quote::host::SetProgressPos(
            dlg, progress->m_nTotal > 0 ? (float)progress->m_nDone / (float)progress->m_nTotal : 0.0f);
      }
      if (progress->m_pItem) AddCalcResult(progress->m_pItem);
      return 1;
    }
    // The rows are laid out before they are sorted, and the progress dialog goes before the final
    // steps. EndCalculation comes last, when the table is complete.
    case 5: {
      LayRows(GetResultRowCount());
      kr::quote::host::DeleteProgress(ProgressSlot());
      ShowStatusText();
      SortAfterCalculation(0);
      EndCalculation();
      return 1;
    }
    case 12: ResetReport(); return 1;
    case 30: ApplyColumnDefs(reinterpret_cast<ReportColumnList*>(lParam)); return 1;
    default: return 0;
  }
}
