// The reports' result rows: their items, the page fill and the local sort.
#include "tables/analysis/GridReportAnalysisBase.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tables/columns/jwTableColume.h"

// Keeps the computed cells of each stock in m_mapRowData and the order of display in m_ayStock.
// AddRow enters a new stock in both, SortByColumn reorders the list by one column's values, and
// ShowPage writes the stocks of the current page into the grid, with FillRowCells adding the
// computed cells. Writes to cells move a global count on, and the sort compares that count to
// decide whether the keys of its last run can be used again. The sort direction is a member, so it
// has to be chosen before SortByColumn is called.
IMPLEMENT_DYNCREATE(CGridReportAnalysisBase, CKqGridTable)

namespace {
constexpr WORD kSequence = 10073, kInfoMark = 10075, kCode = 10058, kName = 10047, kTime = 11000;
constexpr UINT kFocusState = 0x22;
constexpr int kCellOptions = 21;  // by id, redrawn, measured
// A column whose mask has this bit sorts by size without sign: in descending order -5.2 comes
// before 3.1.
constexpr DWORD kAbsoluteSort = 0x800000;
}  // namespace

namespace {
// Relaxed order is enough, as the count is only compared for equality and does not guard other
// data.
std::atomic<unsigned long long> g_cellGeneration{0};

// As atof reads it: blanks, a sign, then the longest number; anything else is 0.
double ReadNumber(const CString& s) {
  // A colour marker ahead of a signed number ("--2.24") is no part of the number.
  const char* text = s.GetString();
  const char* end = text + s.GetLength();
  // The first character goes only when a sign follows it: "+-1.5" loses its plus and reads -1.5,
  // while "-1.5" stays whole.
  if (end - text > 1 && std::strchr("+- ", text[0]) && (text[1] == '-' || text[1] == '+')) ++text;
  while (text < end && (*text == ' ' || *text == '\t')) ++text;
  // The sign is taken by hand because from_chars accepts no leading plus.
  bool negative = false;
  if (text < end && (*text == '+' || *text == '-')) negative = *text++ == '-';
  double v = 0;
  // On failure, as with "--" or an empty text, the value is 0. Characters behind the number do not
  // matter: "12.5%" reads 12.5.
  if (std::from_chars(text, end, v).ec != std::errc()) v = 0;
  return negative ? -v : v;
}

// The units are double-byte characters: their bytes compare, as no case applies to them.
double UnitMultiplier(const CString& s) {
  const char* unit = s.GetString();
  // No unit means that the number stands as it is, so an empty text must give 1 and not the 0 of
  // an unknown unit.
  if (!*unit) return 1;
  if (std::strcmp(unit, "亿") == 0) return 100000000.0;
  if (std::strcmp(unit, "万") == 0) return 10000.0;
  if (std::strcmp(unit, "千") == 0) return 1000.0;
  return 0;
}
}  // namespace

unsigned long long ZetCellGeneration() { return g_cellGeneration.load(std::memory_order_relaxed); }
void ZetCellChanged() { g_cellGeneration.fetch_add(1, std::memory_order_relaxed); }

ZetCellText& ZetCellText::Assign(const CString& s) {
  m_text = s;
  // The number is worked out at the write, so a sort over a whole market reads ready values.
  // Writing the same text again still counts as a change.
  m_parsed = m_kind == kNumber ? ReadNumber(m_text) : UnitMultiplier(m_text);
  ZetCellChanged();
  return *this;
}

// "1.25" with the unit "亿" gives 125,000,000, while "1.25" with an unknown unit gives 0.
double ZetDataItem::GetValue() const {
  if (m_bText) return 0;
  const double unit = m_strUnit.Parsed();
  return unit == 0 ? 0 : m_strValue.Parsed() * unit;
}

ZetDataItem* ZetOneRowData::Find(int nColumnID) const {
  ZetDataItem* item = nullptr;
  return m_mapItems.Lookup(nColumnID, item) ? item : nullptr;
}

ZetDataItem* ZetOneRowData::Item(int nColumnID) {
  ZetDataItem* item = Find(nColumnID);
  if (!item) {
    item = new ZetDataItem;
    m_mapItems.SetAt(nColumnID, item);
  }
  return item;
}

void ZetOneRowData::SetNumber(int nColumnID, const CString& strValue, const CString& strUnit) {
  ZetDataItem* item = Item(nColumnID);
  // The item may have held a text before, and GetValue would go on returning 0 if the flag stayed
  // set.
  item->m_bText = 0;
  item->m_strValue = strValue;
  item->m_strUnit = strUnit;
}

void ZetOneRowData::RemoveAll() {
  for (POSITION pos = m_mapItems.GetStartPosition(); pos;) {
    int id = 0;
    ZetDataItem* item = nullptr;
    // This moves pos on before the item is deleted. The map holds dangling pointers until the
    // RemoveAll behind the loop.
    m_mapItems.GetNextAssoc(pos, id, item);
    delete item;
  }
  m_mapItems.RemoveAll();
}

CGridReportAnalysisBase::CGridReportAnalysisBase() : m_mapRowData(10), m_mapColumnKind(10) {
  m_mapRowData.InitHashTable(17);
  m_nPagingMode = 1;
  // The owner deletes the report, not the window's last message.
  m_bAutoDelete = 0;
  SetRange(0, -1, 0x1101, 0x1201, 0x7FFFFFFF);
}

CGridReportAnalysisBase::~CGridReportAnalysisBase() {
  ClearAreas();
  // ClearRows is virtual, but in a destructor the call reaches this class's version, as the
  // derived part is already gone.
  ClearRows(TRUE, -1);
  ClearColumnDefs();
  ClearIndicators();
}

void CGridReportAnalysisBase::LayColumns() {
  DealInitDataParam setup;
  setup.dwFlags = TABLE_SETUP_COLUMNS;
  setup.nRows = 1;
  setup.nCols = 1;
  setup.nFixedRows = 1;
  setup.nFixedCols = 3;
  SetupTable(&setup);
}

void CGridReportAnalysisBase::LayRows(int nCount) {
  DealInitDataParam setup;
  setup.dwFlags = 0x200000;
  setup.nRows = nCount;
  setup.nCols = 1;
  setup.nFixedRows = 1;
  setup.nFixedCols = 3;
  // The qualified call goes straight to the table's own version, so no override takes part.
  CKqGridTable::SetupTable(&setup);
}

void CGridReportAnalysisBase::ClearTable() {
  DeleteNonFixedRows();
  // The stock list is emptied along with the rows, including its entries for the fixed rows;
  // AddRow puts those back with the next stock.
  ClearRows(TRUE, -1);
  LayColumns();
}

void CGridReportAnalysisBase::ResetReport() { ClearTable(); }

// Only records the choice; the caller still has to sort. nCol is a position in the grid, whereas
// SortByColumn takes a column id.
void CGridReportAnalysisBase::ChooseSortColumn(int nCol, int nOrder) {
  if (nOrder != -1) {
    m_bSortAscending = (BYTE)nOrder;
    m_nSortColumn = nCol;
  } else if (nCol == m_nSortColumn) {
    m_bSortAscending = !m_bSortAscending;
  } else {
    m_nSortColumn = nCol;
    m_bSortAscending = 1;
  }
}

// Ranks by the last column, highest first. Without a column object there the choice is recorded
// but the rows keep their order.
void CGridReportAnalysisBase::SortAfterCalculation(int) {
  if (m_nCols <= 0) return;
  m_nSortColumn = m_nCols - 1;
  m_bSortAscending = 0;
  if (jwTableColume* column = GetColumnObject(m_nSortColumn)) SortByColumn(column->m_nColumnID);
}

// Any nWhich other than -1 leaves the result rows alone. With bClearStocks false the stocks stay
// listed without rows, and FindRow then gives null for them. The stock objects themselves are not
// deleted.
void CGridReportAnalysisBase::ClearRows(BOOL bClearStocks, int nWhich) {
  if (nWhich == -1) {
    for (POSITION pos = m_mapRowData.GetStartPosition(); pos;) {
      StockUserInfo* stock = nullptr;
      ZetOneRowData* row = nullptr;
      m_mapRowData.GetNextAssoc(pos, stock, row);
      delete row;
    }
    m_mapRowData.RemoveAll();
  }
  if (bClearStocks) m_ayStock.RemoveAll();
}

// A null stock gives null, so the fixed-row entries of m_ayStock can be passed in unchecked.
ZetOneRowData* CGridReportAnalysisBase::FindRow(StockUserInfo* pStock) const {
  ZetOneRowData* row = nullptr;
  return pStock && m_mapRowData.Lookup(pStock, row) ? row : nullptr;
}

ZetOneRowData* CGridReportAnalysisBase::AddRow(StockUserInfo* pStock) {
  if (!pStock) return nullptr;
  // A stock that has a row is not appended again, so repeated results for it fill the same row.
  if (ZetOneRowData* held = FindRow(pStock)) return held;
  auto* row = new ZetOneRowData;
  m_mapRowData.SetAt(pStock, row);
  // A whole market's rows: the buckets grow with them, so a look-up stays short.
  if ((UINT)m_mapRowData.GetCount() > m_mapRowData.GetHashTableSize())
    m_mapRowData.InitHashTable(m_mapRowData.GetHashTableSize() * 2 + 1);
  // List index and grid row must agree: with one fixed row, the first stock is entry 1.
  if (m_ayStock.GetSize() == 0)
    for (int i = 0; i < m_nFixedRows; ++i) m_ayStock.Add(nullptr);
  m_ayStock.Add(pStock);
  return row;
}

int CGridReportAnalysisBase::FillRowCells(StockUserInfo* pStock, int nRow, int) {
  ZetOneRowData* row = FindRow(pStock);
  if (!row) return 0;
  for (POSITION pos = row->m_mapItems.GetStartPosition(); pos;) {
    int id = 0;
    ZetDataItem* item = nullptr;
    row->m_mapItems.GetNextAssoc(pos, id, item);
    // The cell is addressed by column id, so a stock's row stays valid when columns change places.
    if (item) SetCellText(nRow, id, item->GetDisplayText(), kCellOptions, nullptr);
  }
  return 0;
}

double CGridReportAnalysisBase::GetCellValue(ZetOneRowData* pRow, int nColumnID) {
  ZetDataItem* item = pRow ? pRow->Find(nColumnID) : nullptr;
  if (!item) return 0;
  // Times are compared as plain digits: "14:05" becomes 1405. The parsed value would stop at the
  // colon and give 14, and every time within an hour would be equal.
  if (nColumnID == kTime) {
    CString digits = item->m_strValue.Get();
    digits.Remove(':');
    return std::atof(digits);
  }
  return item->GetValue();
}

CString CGridReportAnalysisBase::GetCellText(ZetOneRowData* pRow, int nColumnID) {
  ZetDataItem* item = pRow ? pRow->Find(nColumnID) : nullptr;
  return item ? item->GetDisplayText() : CString();
}

void CGridReportAnalysisBase::SortByColumn(int nColumnID) {
  if (m_mapRowData.GetCount() == 0 || nColumnID == kSequence || nColumnID == kInfoMark) return;
  if (nColumnID == kName || nColumnID == kCode) {
    // The table's own order by code or name; the request it makes is not sent.
    m_nSortColumn = FindColumnIndex((WORD)nColumnID);
    short length = 0;
    delete[] CKqGridTable::GetRequestData(nullptr, 0, &length, 0, nullptr, nullptr, nullptr);
    return;
  }
  jwTableColume* column = GetColumnByID((WORD)nColumnID);
  const bool absolute = column && column->m_pMask && (*column->m_pMask & kAbsoluteSort);
  const INT_PTR fixed = std::max(0, m_nFixedRows);
  std::vector<SortKey>& keys = m_sortKeys.keys;
  // Clicking the same heading twice normally ends here with the keys still valid, so they are only
  // sorted the other way round.
  if (!SortKeysHold(nColumnID, absolute)) {
    // The count is taken before the cells are read, so a write that comes during the reading makes
    // these keys fail the next check.
    m_sortKeys.generation = ZetCellGeneration();
    m_sortKeys.column = nColumnID;
    m_sortKeys.absolute = absolute;
    // In list order, so equal keys keep the order the rows came in.
    keys.clear();
    keys.reserve((size_t)m_mapRowData.GetCount());
    for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i) {
      StockUserInfo* stock = m_ayStock[i];
      ZetOneRowData* row = FindRow(stock);
      // Fixed-row entries and stocks without a result row get no key, so those stocks drop out of
      // the list.
      if (!row) continue;
      const double v = GetCellValue(row, nColumnID);
      keys.push_back({stock, absolute ? std::fabs(v) : v});
    }
  }
  const bool ascending = m_bSortAscending != 0;
  // A stable sort leaves equal values in the order they had, in both directions.
  std::stable_sort(keys.begin(), keys.end(),
                   [ascending](const SortKey& a, const SortKey& b) { return ascending ? a.key < b.key : a.key > b.key; });
  // Sized once: growing by one entry at a time would copy the list over and over.
  m_ayStock.SetSize(fixed + (INT_PTR)keys.size());
  // The places of the fixed rows are set to null again, as the old list may have had fewer of them
  // or other entries there.
  for (INT_PTR i = 0; i < fixed; ++i) m_ayStock[i] = nullptr;
  for (size_t i = 0; i < keys.size(); ++i) m_ayStock[fixed + (INT_PTR)i] = keys[i].stock;
  m_sortKeys.rows = m_mapRowData.GetCount();
  // The whole list is kept for comparison, since a reordering or an added stock elsewhere need not
  // touch a cell and would not show in the count.
  m_sortKeys.list.assign(m_ayStock.GetData(), m_ayStock.GetData() + m_ayStock.GetSize());
  ShowPage(GetPage(m_nCurPage));
}

// The sizes are compared before the entries, because std::equal reads as many entries from
// m_ayStock as the kept list has.
bool CGridReportAnalysisBase::SortKeysHold(int nColumnID, bool bAbsolute) const {
  const SortKeys& k = m_sortKeys;
  return k.column == nColumnID && k.absolute == bAbsolute && k.generation == ZetCellGeneration() &&
         k.rows == m_mapRowData.GetCount() && k.list.size() == (size_t)m_ayStock.GetSize() &&
         std::equal(k.list.begin(), k.list.end(), m_ayStock.GetData());
}

void CGridReportAnalysisBase::OnHeadingClick(CCellID cell, int nOrder) {
  jwTableColume* column = cell.col >= 0 ? GetColumnObject(cell.col) : nullptr;
  if (!column || column->m_nColumnID == kSequence || column->m_nColumnID == kInfoMark) return;
  BeginWaitCursor();
  ChooseSortColumn(cell.col, nOrder);
  Refresh();
  // The call is virtual, so a click in the interval report reaches its own sort with the text
  // order for dates.
  SortByColumn(column->m_nColumnID);
  EndWaitCursor();
}

void CGridReportAnalysisBase::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  for (WORD id : {kSequence, kInfoMark, kCode, kName}) AddColumn(id);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

void CGridReportAnalysisBase::ShowPage(PAGEINFO* pPage) {
  if (!pPage) return;
  // First and last row are both included: entries 1 to 30 with one fixed row make 31 grid rows.
  SetRowCount(pPage->nLastRow - pPage->nFirstRow + m_nFixedRows + 1);
  if (!m_idCurrentCell.IsValid() && pPage->nLastRow != -1) m_idCurrentCell = CCellID(m_nFixedRows, m_nFixedCols);
  int index = pPage->nFirstRow;
  // The loop ends at the smaller of the block size and the last grid row, so a short page does not
  // run past its rows.
  const int last = std::min(m_nRowsPerBlock, m_nRows - 1);
  for (int r = m_nFixedRows; r <= last; ++r, ++index) {
    StockUserInfo* stock = GetStockAt(index);
    for (int c = 0; c < m_nCols; ++c) {
      CGridCell* cell = GetCell(r, c);
      if (!cell) continue;
      // The row may still show another stock, and FillRowCells writes only the items a stock has,
      // so old texts would remain without this clearing.
      cell->state = 0;
      cell->szText.Empty();
      cell->szText2.Empty();
      if (stock) SetStockCell(r, c, cell, stock, index, 0, 0);
      if (r == m_idCurrentCell.row) cell->state = kFocusState;
    }
    if (stock) FillRowCells(stock, r, index);
  }
  // Widths are fitted after the rows are filled, when the texts they depend on are in place.
  FitColumnWidths();
  Refresh();
}
