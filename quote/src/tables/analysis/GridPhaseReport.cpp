// The interval report: its columns over the interval, the ranking column of the page code
// put first, and its own sort that also orders the date columns as texts.
#include "tables/analysis/GridPhaseReport.h"

#include <BlockRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "frame/KqChildFrame.h"
#include "tables/columns/jwTableColume.h"

// Serves page codes 29906 to 29910 of the compile-data message. A settings record goes to
// ApplyIntervalSettings, which stores it, clears the report and posts the page code to the frame;
// lParam 0 is answered with the filled condition, and lParam -2 asks for the ranking.
// SortAfterCalculation then moves the column that belongs to m_nPageCode behind the fixed columns
// and sorts by it, highest first. m_nPageCode therefore has to be set before a reset or a ranking.
// Titles link the definitions, kinds, styles and colours, so a title has to be spelled alike
// across these methods.
IMPLEMENT_DYNCREATE(CGridPhaseReport, CGridReportAnalysisBase)

namespace {
constexpr WORD kSequence = 10073, kCode = 10058, kName = 10047;

// The begin date 30 days (2,592,000 s) before an end date, in local time.
int ThirtyDaysBefore(int end) {
  std::tm t{};
  t.tm_year = end / 10000 - 1900;
  t.tm_mon = end / 100 % 100 - 1;
  t.tm_mday = end % 100;
  // Noon keeps the result on the right day when the clocks change within the 30 days, as an hour
  // more or less stays on the same date. 20240315 gives 20240214.
  t.tm_hour = 12;
  t.tm_isdst = -1;
  // mktime would carry a month 13 or a day 0 over into a neighbouring month, so such input gives 0
  // instead. An end date of 0 or -1 also stops here, as its year comes out below 1900.
  if (t.tm_year < 0 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31) return 0;
  std::time_t at = std::mktime(&t);
  if (at == (std::time_t)-1) return 0;
  at -= 2592000;
  std::tm back{};
  if (!localtime_r(&at, &back)) return 0;
  return (back.tm_year + 1900) * 10000 + (back.tm_mon + 1) * 100 + back.tm_mday;
}

// The id of the column whose style a title borrows; 0 means that it borrows none.
WORD LenderOf(const CString& t) {
  if (t == "涨跌(%)") return 10057;
  if (t == "换手(%)") return 10122;
  if (t == "量比幅度") return 10060;
  return 0;
}
}  // namespace

CGridPhaseReport::CGridPhaseReport() {
  SetKqHelpID("[区间分析报表]");
  // The base constructor has already put an end date into the condition through SetRange, so the
  // begin date can be worked out from it here.
  m_condition.m_nBeginDate = ThirtyDaysBefore(m_condition.m_nEndDate);
}

void CGridPhaseReport::BuildColumnDefs() {
  static const char* const kColumns[][2] = {
      {"开盘价", "BetweenOpen"},      {"收盘价", "BetweenClose"},          {"最低价", "BetweenLow"},
      {"最高价", "BetweenHigh"},      {"成交量", "BetweenVol"},            {"成交额", "BetweenAmount"},
      {"涨跌(%)", "ZHANGDIEFUDU"},    {"换手(%)", "HUANSHOULV"},           {"震荡幅度(%)", "ZHENGDANGFUDU"},
      {"市场比例(%)", "BetweenShiChangBiLi"}, {"相对强度(%)", "QIANGDU"}, {"量比幅度", "LIANGBIFUDU"},
      {"开始日期", "BETWEENBEGINDATE"}, {"结束日期", "BETWEENENDDATE"}};
  const double one = 1;
  // The closing price is the one definition without a parameter; the other thirteen get 1.
  for (const auto& c : kColumns) AddColumnDef(c[0], c[1], std::strcmp(c[0], "收盘价") == 0 ? nullptr : &one);
}

// Kinds are kept by column id and the ids are looked up by title, so the columns must exist when
// this runs; a title without a column is passed over. 成交量, 成交额 and 市场比例(%) are in neither list and
// get no entry.
void CGridPhaseReport::BuildColumnKinds() {
  m_mapColumnKind.RemoveAll();
  for (const char* t : {"开盘价", "收盘价", "最低价", "最高价"})
    if (int id = FindColumnIdByTitle(t); id != -1) m_mapColumnKind.SetAt((UINT)id, 1);
  for (const char* t : {"涨跌(%)", "换手(%)", "震荡幅度(%)", "相对强度(%)", "量比幅度", "开始日期", "结束日期"})
    if (int id = FindColumnIdByTitle(t); id != -1) m_mapColumnKind.SetAt((UINT)id, 2);
}

DWORD CGridPhaseReport::GetColFlagsByTitle(const CString& t) {
  if (const WORD lender = LenderOf(t)) {
    // The lender's current style wins; the constants below serve only when the lender has no
    // entry.
    if (CZetTableColProperty* p = jwTableColumnBase::GetByKey(lender)) return p->m_dwStyle;
    return lender == 10057 ? 0x60875 : lender == 10122 ? 0x10175 : 0x60175;
  }
  if (t == "市场比例(%)" || t == "相对强度(%)") return 0x60175;
  if (t == "开始日期" || t == "结束日期") return 0x10175;
  return CGridReportAnalysisBase::GetColFlagsByTitle(t);
}

int CGridPhaseReport::GetColorIdByTitle(const CString& t) {
  const WORD lender = t == "成交量" ? 10051 : t == "成交额" ? 10067 : t == "涨跌(%)" ? 10057 : 0;
  // A lender without an entry is treated like a title without a lender: the base decides.
  if (CZetTableColProperty* p = lender ? jwTableColumnBase::GetByKey(lender) : nullptr) return (int)p->m_dwColor;
  return CGridReportAnalysisBase::GetColorIdByTitle(t);
}

LRESULT CGridPhaseReport::OnCompileData(WPARAM wParam, LPARAM lParam) {
  const int code = (int)wParam;
  if (code < 29906 || code > 29910) return CGridReportAnalysisBase::OnCompileData(wParam, lParam);
  if (lParam == 0) {
    SetStockAreas(&m_ayStockArea, FALSE);
    ShowDateRange();
    ShowStatusText();
    BeginCalculation();
    m_calcColumns.m_pColumns = &m_ayColumnDef;
    m_calcColumns.m_pIndicators = &m_ayIndicator;
    m_condition.m_pRange = &m_ayStockArea;
    m_condition.m_pColumns = &m_calcColumns;
    // Only bit 0x20, which ApplyIntervalSettings takes from bExRights, is carried over from one
    // request to the next: the flags become 0x4A0 with it and 0x480 without it.
    m_condition.m_wFlags = (WORD)(0x480 | (m_condition.m_wFlags & 0x20));
    // The condition is a member and points at other members, so the receiver may use it only while
    // this report lives and must not free it.
    return (LRESULT)&m_condition;
  }
  if (lParam == -1) {
    ResetReport();
    return CGridReportAnalysisBase::OnCompileData(wParam, lParam);
  }
  if (lParam == -2) {
    // GetRankColumnId chooses by m_nPageCode, so the code is stored before the sort starts.
    m_nPageCode = code;
    SortAfterCalculation(0);
    return CGridReportAnalysisBase::OnCompileData(wParam, lParam);
  }
  return ApplyIntervalSettings(reinterpret_cast<const PhaseSettings*>(lParam));
}

int CGridPhaseReport::ApplyIntervalSettings(const PhaseSettings* s) {
  if (!s) return -1;
  m_nPageCode = s->nPageCode;
  SetRange(s->nBeginDate, s->nEndDate, 0x7FFFFFFF);
  if (s->pAreas) {
    // The areas are copied before ClearAreas runs, so the settings may even point at the report's
    // own list. A null pAreas keeps the present areas.
    CArray<StockArea*, StockArea*> copy;
    for (INT_PTR i = 0; i < s->pAreas->GetSize(); ++i)
      if (StockArea* a = s->pAreas->GetAt(i)) {
        auto* c = new StockArea(*a);
        copy.Add(c);
      }
    ClearAreas();
    // Only the pointers are appended: the new areas now belong to m_ayStockArea, and the local
    // array goes without deleting them.
    m_ayStockArea.Append(copy);
  }
  if (s->bExRights) m_condition.m_wFlags |= 0x20;
  else m_condition.m_wFlags &= (WORD)~0x20;
  ClearIndicators();
  AddIndicator(s->pIndicator);
  // This comes last because it posts the request for a new calculation, which has to find the new
  // range, areas, flags and indicator in place.
  ResetReport();
  return 1;
}

void CGridPhaseReport::ResetReport() {
  CGridReportAnalysisBase::ResetReport();
  if (CWnd* frame = GetReportFrame()) {
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The message is queued, not handled here, so the caller finishes first. It carries the stored
    // m_nPageCode, not the code of the message being handled.
    frame->PostMessage(JW_USER_COMPILEDATA, (WPARAM)m_nPageCode, 0);
  }
}

int CGridPhaseReport::OnReportCommand(int nCommand) {
  // The base gets -1 in place of the command, as only its answer counts here: a negative one means
  // that a calculation is running and the command is dropped.
  if (CGridReportAnalysisBase::OnReportCommand(-1) < 0) return -1;
  if (nCommand == 29913) OnDateButton((UINT)nCommand, 0);
  return 1;
}

// The id of the column that the page code ranks by, or -1, on which SortAfterCalculation leaves
// the ranking to the base.
int CGridPhaseReport::GetRankColumnId() {
  switch (m_nPageCode) {
    case 29906: return FindColumnIdByTitle("涨跌(%)");
    case 29907: return FindColumnIdByTitle("换手(%)");
    case 29908: return FindColumnIdByTitle("量比幅度");
    case 29909: return FindColumnIdByTitle("震荡幅度(%)");
    case 29910: {
      if (m_ayIndicator.GetSize() == 0) return -1;
      SingleSelCondition* ind = m_ayIndicator[0];
      CString name = ind->m_strExp;
      name.MakeUpper();
      CPublicData* data = GetZetPublicData();
      CExpression* exp = data ? data->GetExpress(name, ind->m_nType) : nullptr;
      CMapVariabile* lines = exp ? exp->GetExpDraw() : nullptr;
      if (!lines || lines->GetValueCount() == 0) return -1;
      for (INT_PTR i = 0; i < lines->GetValueCount(); ++i) {
        CValue* line = lines->GetValueAt(i);
        if (!line || !line->IsStyle(KQ_VALUE_LINE)) continue;
        CString title;
        // The expression is looked up by its upper-case name, but the title keeps the spelling of
        // m_strExp. The first output drawn as a line decides, even when its column is not found.
        title.Format("%s.%s", ind->m_strExp.GetString(), lines->GetObjectName(line).GetString());
        return FindColumnIdByTitle(title);
      }
      return -1;
    }
    default: return -1;
  }
}

void CGridPhaseReport::SortAfterCalculation(int nUnused) {
  const int rank = GetRankColumnId();
  if (rank == -1) {
    CGridReportAnalysisBase::SortAfterCalculation(nUnused);
    return;
  }
  const int n = m_nCols, f = m_nFixedCols;
  const bool indicatorMode = m_nPageCode == 29910;
  // Titles and ids are copied by value, because the writes below overwrite or delete the column
  // objects they come from.
  std::vector<std::pair<CString, WORD>> remembered;
  if (indicatorMode) {
    for (int c = 0; c < n; ++c)
      if (jwTableColume* col = GetColumnObject(c)) remembered.emplace_back(col->m_strText, col->m_nColumnID);
  } else {
    ClearIndicators();
  }
  const int defs = (int)m_ayColumnDef.GetSize();
  // Columns beyond the fixed ones and the definitions count as indicator columns. With 20 columns,
  // 3 fixed and 14 definitions, extra is 3, so the definitions start at column 6 and columns 3 to
  // 5 are left for the indicator.
  int extra = std::max(1, n - defs - f);
  if (!indicatorMode) {
    // Runs from the last column down, so that a removal does not shift the columns still to be
    // visited. In the example, columns 19 to 17 go, and the ranking column gets column 3 with the
    // others from 4 on.
    for (int c = n - 1; c >= defs + f; --c) {
      DeleteColumn(c);
      if (c < m_ayColumn.GetSize()) {
        delete m_ayColumn[c];
        m_ayColumn.RemoveAt(c);
      }
    }
    extra = 1;
  }
  const int cols = m_nCols;
  int next = f + extra;
  bool rankWritten = false;
  auto write = [&](int at, const CString& title, WORD id) {
    if (at < 0 || at >= cols || at >= m_ayColumn.GetSize()) return;
    jwTableColume* old = m_ayColumn[at];
    // An object whose id already fits is kept and only retitled; otherwise a new one is made for
    // the id.
    if (old->m_nColumnID != id) {
      delete old;
      m_ayColumn[at] = new jwTableColume(id);
    }
    jwTableColume* col = m_ayColumn[at];
    col->m_strText = title;
    if (CZetTableColProperty* p = jwTableColumnBase::GetByKey(id)) {
      p->m_strName = title;
      p->m_dwStyle = GetColFlagsByTitle(title) & ~0x400000u;
      p->m_dwColor = (DWORD)GetColorIdByTitle(title);
      p->m_cType = (char)(title.GetLength() + 4);
    }
    if (CGridCell* heading = GetCell(0, at)) {
      heading->szText = title;
      // The heading holds a pointer to the column object, which may just have been replaced, so it
      // is set again.
      heading->lParam = (LPARAM)col;
    }
  };
  for (INT_PTR i = 0; i < m_ayColumnDef.GetSize(); ++i) {
    FormulaBaseOtherColData* def = m_ayColumnDef[i];
    if (def->m_nColumnID == rank) {
      write(f, def->m_strTitle, (WORD)def->m_nColumnID);
      rankWritten = true;
    } else {
      if (next >= cols) continue;
      write(next++, def->m_strTitle, (WORD)def->m_nColumnID);
    }
  }
  if (indicatorMode && !rankWritten) {
    const int keep = std::min<int>(extra, (int)remembered.size());
    for (int k = 0; k < keep; ++k) {
      // The indicator columns stood last, so the last remembered entries are taken, in their old
      // order. With 20 remembered and keep 3, entries 17 to 19 go to the first places behind the
      // fixed columns.
      const auto& [title, id] = remembered[remembered.size() - (size_t)keep + (size_t)k];
      write(f + k, title, id);
    }
  }
  RebuildColumnIndex();
  for (int c = f; c < m_nCols; ++c)
    if (jwTableColume* col = GetColumnObject(c)) AutoSizeColumn(c, col->m_strText.GetLength() + 4, 0, TRUE);
  m_nSortColumn = f;
  // SortByColumn reads the direction from this member, so it is set before the call.
  m_bSortAscending = 0;
  SortByColumn(rank);
}

void CGridPhaseReport::SortByColumn(int nColumnID) {
  if (m_ayStock.GetSize() == 0 || nColumnID == kSequence) return;
  const int begin = FindColumnIdByTitle("开始日期"), end = FindColumnIdByTitle("结束日期");
  const bool text = nColumnID == begin || nColumnID == end || nColumnID == kName || nColumnID == kCode;
  const bool ascending = m_bSortAscending != 0;
  std::vector<StockUserInfo*> stocks;
  // Null entries hold the places of the fixed rows; they are left out here and put back after the
  // sort.
  for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i)
    if (m_ayStock[i]) stocks.push_back(m_ayStock[i]);
  if (text) {
    std::vector<std::pair<CString, StockUserInfo*>> keyed;
    for (StockUserInfo* s : stocks) {
      CString key = nColumnID == kName ? s->GetName() : nColumnID == kCode ? s->m_stockCode.GetCode() : GetCellText(FindRow(s), nColumnID);
      // Only the first 63 characters take part in the comparison. A stock without a row has an
      // empty text in the date columns and so comes first when ascending.
      keyed.emplace_back(key.Left(63), s);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
      const int c = std::strcmp(a.first.GetString(), b.first.GetString());
      return ascending ? c < 0 : c > 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i) stocks[i] = keyed[i].second;
  } else {
    std::vector<std::pair<double, StockUserInfo*>> keyed;
    for (StockUserInfo* s : stocks) {
      // A stock without results sorts with an empty row, as 0.
      ZetOneRowData* row = FindRow(s);
      // AddRow also appends the stock to m_ayStock, which already lists it. That leaves no
      // duplicate, because the list is rebuilt below from the stocks gathered before.
      if (!row) row = AddRow(s);
      keyed.emplace_back(GetCellValue(row, nColumnID), s);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [ascending](const auto& a, const auto& b) { return ascending ? a.first < b.first : a.first > b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) stocks[i] = keyed[i].second;
  }
  m_ayStock.RemoveAll();
  // Grid rows and list entries share their index, so each fixed row needs its null entry ahead of
  // the stocks.
  for (int i = 0; i < m_nFixedRows; ++i) m_ayStock.Add(nullptr);
  for (StockUserInfo* s : stocks) m_ayStock.Add(s);
  ShowPage(GetPage(m_nCurPage));
}
