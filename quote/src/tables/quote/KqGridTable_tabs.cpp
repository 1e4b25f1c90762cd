// Report tabs and column sets: the set name a report tab shows (kept in the program
// profile), the default name by the page's market, switching sets, and the column-set
// items of a menu.
#include <afxwin.h>

#include <algorithm>
#include <cstdlib>

#include "ColumnCatalogue.h"
#include "settings/TemplateFile.h"
#include "tables/quote/KqGridTable.h"

namespace {

constexpr const char* kTabSection = "报表TAB对应的抬头";
constexpr const char* kDefaultSet = "缺省";
constexpr UINT kFirstSetCommand = 27463;
// Limits the menu to commands 27463 through 27482.
constexpr int kMaxSets = 20;
constexpr int kSummaryColumns = 3;

// The text that keys a page's own profile section: its block name, else its market in
// hexadecimal, else nothing.
CString PageKeyText(const PageViewInfo& page) {
  CString text = page.GetBlockName();
  if (text.IsEmpty() && page.m_nMarket != 0) text.Format("%04X", (unsigned)(WORD)page.m_nMarket);
  return text;
}

// A template's column id: a decimal number that fits 16 bits, else 0 (no column).
WORD ColumnIdOf(const CString& text) {
  char* end = nullptr;
  const long id = std::strtol(text, &end, 10);
  // The end checks refuse empty text and trailing characters: "10047" passes, while "10047x" and
  // "70000" give 0.
  return end != (LPCTSTR)text && *end == '\0' && id > 0 && id <= 0xFFFF ? (WORD)id : 0;
}

}  // namespace

// The source bits of the page options decide before the market does. Markets matching no case fall
// through to the stock set.
CString CKqGridTable::GetDefaultColumnSetName() const {
  const int source = m_pageInfo.m_nOptions & 0x0F00;
  if (source == kSourceList || source == kSourcePerServer) return "股票";
  const WORD market = (WORD)m_pageInfo.m_nMarket;
  const WORD group = market & 0xF000;
  // Within these two groups only 0x5100 to 0x510F count as stocks: 0x5105 gives the stock set,
  // 0x5200 the futures set.
  if (group == 0x4000 || group == 0x5000) return (market & 0xFFF0) == 0x5100 ? "股票" : "期货";
  if (group == 0x2000) return "港股";
  if (group == 0x8000) return "外汇";
  if (group == 0x1000) {
    const int kind = market & 0xF;
    if (kind == 4 || kind == 8) return "基金";
    // Tests the two low bits, so kinds 3, 7, 11 and 15 all match.
    if ((kind & 3) == 3) return "债券";
  }
  return "股票";
}

// TRUE means a saved name was found. FALSE still fills strOut with the market's default, except
// without a report tab, when strOut is left untouched.
BOOL CKqGridTable::GetReportTabTitle(CString& strOut, CString) {
  if (m_strReportTab.IsEmpty()) return FALSE;
  CWinApp* pApp = AfxGetApp();
  CString name = pApp ? pApp->GetProfileString(kTabSection, m_strReportTab, "") : CString();
  // A saved "缺省" counts as no choice, so the tab keeps following its page's market.
  if (name.CompareNoCase(kDefaultSet) == 0) name.Empty();
  if (!name.IsEmpty()) {
    strOut = name;
    return TRUE;
  }
  strOut = GetDefaultColumnSetName();
  return FALSE;
}

// Ignores whether the name was saved or a default; it is empty when no report tab is set.
CString CKqGridTable::GetTableKind() {
  CString name;
  GetReportTabTitle(name, kDefaultSet);
  return name;
}

void CKqGridTable::SaveReportTabTitle(CString strName) {
  CWinApp* pApp = AfxGetApp();
  if (m_strReportTab.IsEmpty() || pApp == nullptr) return;
  // Written twice: GetReportTabTitle reads this shared section, and the second write keeps the
  // choice under the page's own section.
  pApp->WriteProfileString(kTabSection, m_strReportTab, strName);
  pApp->WriteProfileString(GetTabSettingTitle(), m_strReportTab, strName);
}

CString CKqGridTable::GetTabSettingTitle() {
  CString title;
  title.Format("%s-报表标签设置", (LPCTSTR)PageKeyText(m_pageInfo));
  return title;
}

void CKqGridTable::SetReportTab(CString strTab) { m_strReportTab = strTab; }

CString CKqGridTable::GetReportTab() { return m_strReportTab; }

// Does nothing here. SwitchColumnSet calls it after the set has been found, but before the name is
// saved and the old columns go.
void CKqGridTable::OnColumnSetChanging(CString) {}

void CKqGridTable::SetTableKind(const CString& strKind) { SwitchColumnSet(strKind); }

// An empty name means the tab's current set. A set that cannot be loaded returns FALSE with the
// table and profile unchanged.
BOOL CKqGridTable::SwitchColumnSet(CString strName) {
  if (strName.IsEmpty()) strName = GetTableKind();
  TemplateFile::TemplateRecords records;
  // The records only prove that the set exists; the default name skips this test. They are freed
  // on both paths.
  if (strName.CompareNoCase(kDefaultSet) != 0 && LoadColorSchemeByKind(strName, 4, &records) < 1) {
    TemplateFile::FreeTemplateRecords(records);
    return FALSE;
  }
  OnColumnSetChanging(strName);
  SaveReportTabTitle(strName);
  RemoveColumns(-1, -1);
  TemplateFile::FreeTemplateRecords(records);

  // Derived tables add the set's columns in OnColumnsChanged, which the setup calls.
  DealInitDataParam setup;
  // The present row and column counts are passed on, so only the columns are set up anew.
  setup.dwFlags = TABLE_SETUP_COLUMNS;
  setup.nRows = m_nRows;
  setup.nCols = m_nCols;
  setup.nFixedRows = m_nFixedRows;
  setup.nFixedCols = m_nFixedCols;
  setup.pColumns = &m_ayColumn;
  SetupTable(&setup);
  RebuildColumnIndex();
  RecalcRowArea();
  // Cells must be refilled for the new columns before data is requested for them.
  if (PAGEINFO* pPage = GetPage(m_nCurPage)) ShowPage(pPage);
  RequestData(-1, -1, 1, 0);
  for (int c = 0; c < m_nFixedCols; ++c) InitColumnWidth(c);
  return TRUE;
}

// Joins the names of the first three columns, with "..." if the set has more records: five known
// columns give "A,B,C...". A set without records gives an empty text.
CString CKqGridTable::GetColumnSetSummary(CString strName) {
  TemplateFile::TemplateRecords records;
  LoadColorSchemeByKind(strName, 4, &records);
  CString summary;
  for (int i = 0; i < records.GetSize() && i < kSummaryColumns; ++i) {
    const CStringArray* pFields = records[i];
    const WORD id = pFields->GetSize() > 0 ? ColumnIdOf(pFields->GetAt(0)) : 0;
    const CZetTableColProperty* pProperty = id ? jwTableColumnBase::GetByKey(id) : nullptr;
    if (pProperty == nullptr) continue;
    if (i > 0) summary += ",";
    summary += pProperty->m_strName;
  }
  if (records.GetSize() > kSummaryColumns) summary += "...";
  TemplateFile::FreeTemplateRecords(records);
  return summary;
}

void CKqGridTable::BuildColumnSetMenu(CMenu* pMenu, int) {
  if (pMenu == nullptr) return;
  // Rebuilt with the menu so that entry i is the set behind command kFirstSetCommand + i; both
  // must be added in the same pass.
  m_ayColumnSetNames.RemoveAll();
  CStringArray names;
  GetTemplateNames(names, 4);
  const CString current = GetTableKind();
  int checked = -1;
  const int count = (int)std::min<INT_PTR>(names.GetSize(), kMaxSets);
  for (int i = 0; i < count; ++i) {
    CString item;
    item.Format("%s:%s", (LPCTSTR)names[i], (LPCTSTR)GetColumnSetSummary(names[i]));
    pMenu->AppendMenu(MF_STRING, kFirstSetCommand + i, item);
    m_ayColumnSetNames.Add(names[i]);
    if (checked < 0 && names[i] == current) checked = i;
  }
  // Without a match no item is marked. The range ends at the last item added, not at kMaxSets.
  if (checked >= 0)
    pMenu->CheckMenuRadioItem(kFirstSetCommand, kFirstSetCommand + count - 1, kFirstSetCommand + checked,
                              MF_BYCOMMAND);
}
