// The reports' computed columns: their definitions with the engine's functions, the grid
// columns made for them, their flags and colours lent by standard quote columns, and the
// value kinds that format the engine's numbers.
#include <PublicData.h>
#include <evalcore/core.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "tables/analysis/GridReportAnalysisBase.h"
#include "tables/columns/jwTableColume.h"

namespace {
// Defines the columns a report asks the engine to compute and turns them into grid columns.
// BuildColumnDefs fills m_ayColumnDef with titles and engine functions; ApplyColumnDefs later
// takes the engine's column list, or these definitions, and creates or updates one grid column per
// id. Columns whose titles match a standard quote column borrow its flags and colour.
// BuildColumnKinds and GetColumnKind then decide how each value is formatted, partly from the
// indicator list that AddIndicator and ClearIndicators maintain.
constexpr DWORD kNoMultiLine = 0x400000;
constexpr DWORD kAbsoluteSort = 0x800000;
constexpr DWORD kDefaultFlags = 0x60175;
constexpr double kInvalid = 0x7FFFFFFF;

// Every parameter element any report made: they live as long as the program.
std::vector<std::unique_ptr<nodElement>>& Elements() {
  static std::vector<std::unique_ptr<nodElement>> all;
  return all;
}

int BaseColumnOf(const CString& title) {
  static const struct {
    const char* title;
    int id;
  } kLent[] = {{"开盘价", 10048}, {"收盘价", 10059}, {"最低价", 10054},
               {"最高价", 10053}, {"成交量", 10051}, {"成交额", 10067}};
  for (const auto& l : kLent)
    if (title == l.title) return l.id;
  return -1;
}
}  // namespace

void ZetDataItem::SetNumber(double v) {
  m_bText = 0;
  // The engine's invalid marker shows as an empty cell, not as a number.
  if (v == kInvalid) {
    m_strValue.Empty();
    m_strUnit.Empty();
    return;
  }
  const double a = v < 0 ? -v : v;
  double scale = 1;
  const char* unit = "";
  // The size is judged without the sign and the largest fitting unit wins: 25000 gives "2.50" with
  // 万, -1500 gives "-1.50" with 千, and 999 stays "999.00" without a unit.
  if (a >= 100000000.0) scale = 100000000.0, unit = "亿";
  else if (a >= 10000.0) scale = 10000.0, unit = "万";
  else if (a >= 1000.0) scale = 1000.0, unit = "千";
  CString text;
  text.Format("%.2f", v / scale);
  m_strValue = text;
  m_strUnit = unit;
}

void ZetOneRowData::SetText(int nColumnID, const CString& strText) {
  ZetDataItem* item = Item(nColumnID);
  item->m_bText = 1;
  item->m_strValue = strText;
  // A unit left from an earlier number would otherwise stay beside the text.
  item->m_strUnit.Empty();
}

const kr::eval::FunctionInfo* CGridReportAnalysisBase::LookupFormulaFunction(const char* pszName) {
  CString name(pszName);
  name.MakeUpper();
  CPublicData* data = GetZetPublicData();
  CArray<void*, void*>* store = data ? data->GetExchangeData() : nullptr;
  if (store && store->GetSize() >= 3)
    if (auto* functions = static_cast<CMapVariabile*>(store->GetAt(2))) {
      CValue* value = nullptr;
      // Once the store's function map exists it has the last word: a name it lacks gives null,
      // with no fallback to the engine's table.
      if (!functions->Lookup(name, value)) return nullptr;
      auto* fun = dynamic_cast<CFunExpresion*>(value);
      return fun ? fun->GetCurFun() : nullptr;
    }
  // Before the formula store is bound its function map is the engine's own table.
  return kr::eval::FindFunction(name.GetString());
}

FormulaBaseOtherColData* CGridReportAnalysisBase::AddColumnDef(const char* pszTitle, const char* pszFunction,
                                                                const double* pParam) {
  auto* def = new FormulaBaseOtherColData;
  def->m_strTitle = pszTitle;
  // The lookup may give null, and the definition is added all the same.
  def->m_pFunction = LookupFormulaFunction(pszFunction);
  if (pParam) {
    def->m_pParam = new FormulaGeneralParam;
    Elements().push_back(std::make_unique<nodElement>(*pParam));
    def->m_pParam->Add(Elements().back().get());
    // The parameter is also listed in m_ayParams, from which ClearColumnDefs deletes it; the
    // definition only points to it.
    m_ayParams.Add(def->m_pParam);
  }
  m_ayColumnDef.Add(def);
  return def;
}

void CGridReportAnalysisBase::ClearColumnDefs() {
  for (INT_PTR i = 0; i < m_ayColumnDef.GetSize(); ++i) delete m_ayColumnDef[i];
  m_ayColumnDef.RemoveAll();
  for (INT_PTR i = 0; i < m_ayParams.GetSize(); ++i) delete m_ayParams[i];
  m_ayParams.RemoveAll();
}

void CGridReportAnalysisBase::BuildColumnDefs() {
  static const char* const kBase[][2] = {{"开盘价", "OPEN"}, {"收盘价", "CLOSE"}, {"最低价", "LOW"},
                                         {"最高价", "HIGH"}, {"成交量", "VOL"},   {"成交额", "AMOUNT"}};
  for (const auto& b : kBase) AddColumnDef(b[0], b[1], nullptr);
}

DWORD CGridReportAnalysisBase::GetColFlagsByTitle(const CString& strTitle) {
  const int id = BaseColumnOf(strTitle);
  // A lent column keeps its standard style plus the absolute sort bit. Titles without a
  // counterpart, indicator lines for example, get the default flags.
  if (CZetTableColProperty* p = id >= 0 ? jwTableColumnBase::GetByKey((WORD)id) : nullptr)
    return p->m_dwStyle | kAbsoluteSort;
  return kDefaultFlags;
}

int CGridReportAnalysisBase::GetColorIdByTitle(const CString& strTitle) {
  const int id = BaseColumnOf(strTitle);
  if (CZetTableColProperty* p = id >= 0 ? jwTableColumnBase::GetByKey((WORD)id) : nullptr) return (int)p->m_dwColor;
  return -1;
}

void CGridReportAnalysisBase::ApplyColumnDefs(ReportColumnList* pList) {
  std::vector<ReportColumnInfo> columns;
  if (pList) {
    // The engine's list is preferred. Without one the columns come from the report's own
    // definitions, and the column kinds are left as they were.
    columns = pList->m_columns;
  } else {
    for (INT_PTR i = 0; i < m_ayColumnDef.GetSize(); ++i)
      columns.push_back({m_ayColumnDef[i]->m_nColumnID, m_ayColumnDef[i]->m_strTitle});
  }
  CPublicData* data = GetZetPublicData();
  for (const ReportColumnInfo& c : columns) {
    if (c.m_nColumnID < 0) continue;
    const WORD id = (WORD)c.m_nColumnID;
    const DWORD flags = GetColFlagsByTitle(c.m_strTitle) & ~kNoMultiLine;
    const int colorId = GetColorIdByTitle(c.m_strTitle);
    const int width = c.m_strTitle.GetLength() + 1;
    // An entry without a title keeps the names, flags and colours already set; its column is still
    // created if absent and sized.
    if (!c.m_strTitle.IsEmpty())
      if (CZetTableColProperty* p = jwTableColumnBase::GetByKey(id)) {
        p->m_strName = c.m_strTitle;
        p->m_dwStyle = flags;
        p->m_dwColor = (DWORD)colorId;
        p->m_cType = (char)width;
      }
    // A column that already has this id is reused, so applying the same list again updates the
    // columns instead of doubling them.
    jwTableColume* column = GetColumnByID(id);
    if (!column) {
      column = new jwTableColume(id);
      m_ayColumn.Add(column);
      column->m_strText = c.m_strTitle;
      InsertGridColumn(column, -1, FALSE, 0, nullptr);
      // The index has to know the new column before FindColumnIndex is asked for its id below.
      RebuildColumnIndex();
    }
    if (!c.m_strTitle.IsEmpty()) {
      column->m_strText = c.m_strTitle;
      if (CGridCell* heading = GetCell(0, FindColumnIndex(id))) heading->szText = c.m_strTitle;
      ColorProperty* entry = data ? data->GetColorEntry((short)colorId) : nullptr;
      // A title without a standard column has colour id -1; when no entry is found, entry 127 is
      // used.
      if (!entry && data) entry = data->GetColorEntry(127);
      // The column points into the colour entry instead of copying it, so a change to that entry
      // reaches the column without another call here.
      if (entry) column->m_pTextColor = &entry->m_lColor;
    }
    const int index = FindColumnIndex(id);
    if (index >= 0) AutoSizeColumn(index, width, 0, TRUE);
  }
  if (pList) BuildColumnKinds();
  Refresh();
}

int CGridReportAnalysisBase::FindColumnIdByTitle(CString strTitle) {
  strTitle.Trim();
  // Columns in the grid win over definitions with the same title. The comparison ignores case, and
  // -1 means neither list has it.
  for (INT_PTR i = 0; i < m_ayColumn.GetSize(); ++i)
    if (m_ayColumn[i]->m_strText.CompareNoCase(strTitle) == 0) return m_ayColumn[i]->m_nColumnID;
  for (INT_PTR i = 0; i < m_ayColumnDef.GetSize(); ++i) {
    CString title = m_ayColumnDef[i]->m_strTitle;
    title.Trim();
    if (title.CompareNoCase(strTitle) == 0) return m_ayColumnDef[i]->m_nColumnID;
  }
  return -1;
}

void CGridReportAnalysisBase::BuildColumnKinds() {
  m_mapColumnKind.RemoveAll();
  for (const char* title : {"开盘价", "收盘价", "最低价", "最高价"}) {
    const int id = FindColumnIdByTitle(title);
    // Kind 1 marks the four price columns. Volume and amount stay at kind 0 and are formatted by
    // ZetDataItem::SetNumber.
    if (id != -1) m_mapColumnKind.SetAt((UINT)id, 1);
  }
}

int CGridReportAnalysisBase::GetColumnKind(int nColumnID) {
  int kind = 0;
  if (m_mapColumnKind.Lookup((UINT)nColumnID, kind)) return kind;
  if (jwTableColume* column = GetColumnByID((WORD)nColumnID))
    for (INT_PTR i = 0; i < m_ayIndicator.GetSize(); ++i)
      if (column->m_strText.Find(m_ayIndicator[i]->m_strExp) >= 0) return 2;
  return 0;
}

void CGridReportAnalysisBase::AddIndicator(CExpression* pExpression) {
  if (!pExpression) return;
  CString name;
  name.Format("%s", pExpression->GetName().GetString());
  // Names are compared without regard to case, so choosing an indicator twice does not add it
  // twice.
  if (HasIndicator(name)) return;
  auto* c = new SingleSelCondition;
  // Only the type and name are copied; the report keeps no pointer to the expression. The new
  // condition belongs to m_ayIndicator until ClearIndicators deletes it.
  c->m_nType = pExpression->GetExpressType();
  c->m_strExp = name;
  m_ayIndicator.Add(c);
}

BOOL CGridReportAnalysisBase::HasIndicator(const CString& strName) const {
  for (INT_PTR i = 0; i < m_ayIndicator.GetSize(); ++i)
    if (m_ayIndicator[i]->m_strExp.CompareNoCase(strName) == 0) return TRUE;
  return FALSE;
}

void CGridReportAnalysisBase::ClearIndicators() {
  for (INT_PTR i = 0; i < m_ayIndicator.GetSize(); ++i) delete m_ayIndicator[i];
  m_ayIndicator.RemoveAll();
}
