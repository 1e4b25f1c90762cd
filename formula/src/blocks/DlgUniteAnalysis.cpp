/*
 * Builds and runs the linked A/B/H table. Opening reads the companies and then the column choice,
 * gives each company a DisplayLineData with one cell per column, computes the cells column by
 * column and fills the list. m_columns, the cells of each m_display entry and the list's columns
 * share one index, so a change to one must reach the others. A list row carries the index of its
 * m_display entry as item data, and the entry keeps its current row in position. Header commands
 * arrive in two steps: first the clicked column, then the item id.
 */
#include "blocks/DlgUniteAnalysis.h"

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <UniteColumns.h>
#include <evalcore/FormulaCalc.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/ModuleState.h"
#include "blocks/HeaderCtrlEx.h"
#include "blocks/blocks_res.h"

namespace formulary::blocks {

namespace {
constexpr WPARAM kHostStock = 19, kHostOtherShare = 20, kClickedColumn = 10;
constexpr WPARAM kShowStock = 4096;
constexpr UINT kFirstCommand = 11223, kLastCommand = 11323;

// One source for all dialogs of this kind. It is empty until SetItemValue is called, and setting
// an empty function brings the host's source back.
ItemValue& Values() {
  static ItemValue value;
  return value;
}

// Without a host source the value is NaN, which the cell computation counts as 0 and shows as
// "0.00".
double HostFieldValue(const StockUserInfo* s, int id) {
  const CFormulaCalc::FieldSource source = CFormulaCalc::GetFieldSource();
  return source ? source(s, id) : NAN;
}

// The host's record of a code. A host answers an unknown code with its default instrument:
// an answer of another code counts as none.
StockUserInfo* AskStock(const CodeInfo& code) {
  if (!g_hHostWnd || !::IsWindow(g_hHostWnd)) return nullptr;
  // The message takes a writable pointer, so the host gets a copy and the caller's code stays as
  // it was.
  CodeInfo asked = code;
  auto* s = reinterpret_cast<StockUserInfo*>(
      ::SendMessage(g_hHostWnd, JW_USER_COMPILEDATA, kHostStock, reinterpret_cast<LPARAM>(&asked)));
  if (!s || s->m_stockCode.m_marketType != code.m_marketType ||
      s->m_stockCode.GetCode() != CodeInfo(code).GetCode())
    return nullptr;
  return s;
}

// A null share is skipped, so callers may pass a company's absent classes. The main share goes out
// as a key built from its code, the others as the record itself.
void SendShare(StockUserInfo* s, bool main) {
  if (!s || !g_hHostWnd || !::IsWindow(g_hHostWnd)) return;
  if (main) {
    KqCurKeyInfo key;
    key.Copy(&s->m_stockCode);
    ::SendMessage(g_hHostWnd, JW_USER_DRAGDATA, kShowStock, reinterpret_cast<LPARAM>(&key));
  } else {
    ::SendMessage(g_hHostWnd, JW_USER_COMPILEDATA, kHostOtherShare, reinterpret_cast<LPARAM>(s));
  }
}
}  // namespace

// Takes effect at the next ComputeColumn; cells computed before keep their text.
void CDlgUniteAnalysis::SetItemValue(ItemValue value) { Values() = std::move(value); }

LRESULT CDlgUniteAnalysis::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Resource lookups during any message, the template's included, must use the library's module
  // state; the macro restores the sender's state on return.
  AFX_MANAGE_STATE(formulary::LibraryModuleState());
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CDlgUniteAnalysis, CZetBaseDialog)
  ON_WM_SIZE()
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_UNITE_LIST, &CDlgUniteAnalysis::OnColumnClick)
  ON_NOTIFY(NM_DBLCLK, IDC_UNITE_LIST, &CDlgUniteAnalysis::OnListDoubleClick)
  ON_COMMAND_RANGE(kFirstCommand, kLastCommand, &CDlgUniteAnalysis::OnCommandRange)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgUniteAnalysis::OnCompileData)
END_MESSAGE_MAP()

CDlgUniteAnalysis::CDlgUniteAnalysis(CWnd* parent) : CZetBaseDialog(IDD_UNITE_ANALYSIS, parent) {
  // Both paths must be set before Create, because Create runs OnInitDialog, which reads the two
  // files.
  m_strLinesPath = LinesPath();
  m_strColumnsPath = ColumnsPath();
  Create(IDD_UNITE_ANALYSIS, parent);
}

CString CDlgUniteAnalysis::LinesPath() { return CKqFilePath::GetPath(4) + "UniteAnalyseStock.ini"; }
CString CDlgUniteAnalysis::ColumnsPath() { return CKqFilePath::GetPath(4) + "UniteAnalyseColName.def"; }

void CDlgUniteAnalysis::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_UNITE_LIST, m_wndList);
}

BOOL CDlgUniteAnalysis::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Report view comes first: a list view has its header there, and SubclassHeader does nothing
  // when it finds none.
  m_wndList.ModifyStyle(0, LVS_SINGLESEL | LVS_REPORT);
  m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  m_wndList.SubclassHeader(1);
  LoadLines();
  LoadColumns();
  // Needs lines and columns loaded, as it makes one entry per line and one cell per column.
  // ComputeColumn only writes into cells that exist.
  BuildDisplay();
  BuildColumns();
  for (size_t x = 0; x < m_columns.size(); ++x) ComputeColumn(x);
  FillList();
  CRect client;
  GetClientRect(&client);
  m_wndList.MoveWindow(0, 0, client.Width(), client.Height());
  return TRUE;
}

void CDlgUniteAnalysis::OnSize(UINT type, int cx, int cy) {
  CZetBaseDialog::OnSize(type, cx, cy);
  // WM_SIZE can arrive before DoDataExchange has attached the list.
  if (m_wndList.GetSafeHwnd()) m_wndList.MoveWindow(0, 0, cx, cy);
}

void CDlgUniteAnalysis::LoadLines() {
  // A missing file is reported, but the dialog still opens, with an empty table.
  if (!ReadUniteLines(m_strLinesPath, AskStock, m_lines))
    AfxMessageBox("文件" + m_strLinesPath + "不存在!", MB_OK);
}

void CDlgUniteAnalysis::LoadColumns() {
  m_columns.clear();
  std::vector<UniteColumn> read;
  // When the file cannot be read the table starts without columns, and the user adds them from the
  // header menu.
  if (ReadUniteColumns(m_strColumnsPath, read) == UniteColumnsRead::kRead)
    for (const UniteColumn& c : read) m_columns.push_back({static_cast<short>(c.id), c.name.Left(255)});
}

void CDlgUniteAnalysis::BuildDisplay() {
  m_display.clear();
  for (size_t i = 0; i < m_lines.size(); ++i) {
    DisplayLineData d;
    d.cells.assign(m_columns.size(), CString());
    d.line = static_cast<int>(i);
    d.position = static_cast<int>(i);
    m_display.push_back(std::move(d));
  }
}

void CDlgUniteAnalysis::ComputeColumn(size_t x) {
  if (x >= m_columns.size()) return;
  // The source is picked anew on each call, so a column recomputed later follows the source set by
  // then.
  const ItemValue value = Values() ? Values() : ItemValue(HostFieldValue);
  const std::vector<CString> cells = ComputeUniteColumn(m_lines, m_columns[x].id, value);
  // The computed cells are in the order of m_lines, so each entry finds its own through line, not
  // through its row.
  for (DisplayLineData& d : m_display)
    if (x < d.cells.size() && static_cast<size_t>(d.line) < cells.size()) d.cells[x] = cells[static_cast<size_t>(d.line)];
}

void CDlgUniteAnalysis::BuildColumns() {
  m_wndList.DeleteAllItems();
  // Column 0 is deleted until the call fails, which is when none is left. The rows are gone as
  // well, so FillList has to follow.
  while (m_wndList.DeleteColumn(0)) {
  }
  for (size_t i = 0; i < m_columns.size(); ++i)
    m_wndList.InsertColumn(static_cast<int>(i), m_columns[i].title.Left(255), LVCFMT_CENTER, 70);
}

void CDlgUniteAnalysis::FillList() {
  m_wndList.DeleteAllItems();
  int row = 0;
  for (size_t i = 0; i < m_display.size(); ++i) {
    DisplayLineData& d = m_display[i];
    // A line has no cells exactly when the table has no columns; there is then no text to insert a
    // row with.
    if (d.cells.empty()) {
      d.position = -1;  // not shown
      continue;
    }
    const int item = m_wndList.InsertItem(row, d.cells[0].Left(255));
    // Item data stays with the row when the list is sorted, so it holds the index into m_display
    // rather than the row number.
    m_wndList.SetItemData(item, static_cast<DWORD_PTR>(i));
    for (size_t c = 1; c < d.cells.size(); ++c) m_wndList.SetItemText(item, static_cast<int>(c), d.cells[c].Left(255));
    d.position = row++;
  }
}

LRESULT CDlgUniteAnalysis::OnCompileData(WPARAM wParam, LPARAM lParam) {
  // The header sends this before its menu opens, so the index is in place when the command comes.
  // A click right of the last column gives the column count: with three columns it is 3, which
  // ColumnCommand treats as outside and so appends.
  if (wParam == kClickedColumn) m_nClickedColumn = static_cast<int>(lParam);
  return 0;
}

void CDlgUniteAnalysis::OnCommandRange(UINT id) { ColumnCommand(id); }

// Deletes the clicked column, replaces its item, or appends a new column when the click was
// outside the columns. The list is rebuilt from m_display afterwards, so its rows return to file
// order.
void CDlgUniteAnalysis::ColumnCommand(UINT id) {
  const bool inside = m_nClickedColumn >= 0 && static_cast<size_t>(m_nClickedColumn) < m_columns.size();
  const size_t x = static_cast<size_t>(m_nClickedColumn);
  if (id == IDS_UNITE_DELETE) {
    if (!inside) return;
    m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(x));
    // The cell goes together with its column, otherwise the cells to its right would show under
    // the wrong titles.
    for (DisplayLineData& d : m_display)
      if (x < d.cells.size()) d.cells.erase(d.cells.begin() + static_cast<std::ptrdiff_t>(x));
    BuildColumns();
    FillList();
    return;
  }
  UniteColData column{static_cast<short>(id), CHeaderCtrlEx::LinkedItemText(g_pGroupMap, id)};
  if (inside) {
    m_columns[x] = column;
    ComputeColumn(x);
  } else {
    m_columns.push_back(column);
    // The placeholder makes room for the new column; ComputeColumn skips a line whose cells do not
    // reach its index.
    for (DisplayLineData& d : m_display) d.cells.push_back("0");
    ComputeColumn(m_columns.size() - 1);
  }
  BuildColumns();
  FillList();
}

namespace {
struct SortContext {
  const std::vector<DisplayLineData>* lines;
  size_t column;
  int up;
};

// a and b are the rows' item data, that is indices into m_display, which therefore must not be
// reordered. A missing cell compares as empty text, and up == 0 turns the order round.
int CALLBACK CompareCells(LPARAM a, LPARAM b, LPARAM context) {
  const auto* c = reinterpret_cast<const SortContext*>(context);
  const DisplayLineData& la = (*c->lines)[static_cast<size_t>(a)];
  const DisplayLineData& lb = (*c->lines)[static_cast<size_t>(b)];
  const CString ta = c->column < la.cells.size() ? la.cells[c->column] : CString();
  const CString tb = c->column < lb.cells.size() ? lb.cells[c->column] : CString();
  const int order = std::strcmp(ta, tb);
  return c->up ? order : -order;
}
}  // namespace

void CDlgUniteAnalysis::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int x = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
  if (x < 0 || static_cast<size_t>(x) >= m_columns.size()) return;
  // The first click on a column sorts it descending, the next click on the same column ascending,
  // and so on in turn.
  if (x == m_nSortColumn) {
    m_nSortUp = !m_nSortUp;
  } else {
    m_nSortColumn = static_cast<unsigned char>(x);
    m_nSortUp = 0;
  }
  SortContext context{&m_display, static_cast<size_t>(x), m_nSortUp};
  // SortItems returns only when sorting is done, so a context on the stack is enough.
  m_wndList.SortItems(&CompareCells, reinterpret_cast<DWORD_PTR>(&context));
  // Sorting moves rows only. The positions are written back here because the double click finds
  // its line by position.
  for (int row = 0; row < m_wndList.GetItemCount(); ++row) {
    const size_t i = static_cast<size_t>(m_wndList.GetItemData(row));
    if (i < m_display.size()) m_display[i].position = row;
  }
}

void CDlgUniteAnalysis::OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* n = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  if (n->iSubItem < 0 || static_cast<size_t>(n->iSubItem) >= m_columns.size()) return;
  const auto it = std::find_if(m_display.begin(), m_display.end(),
                               [&](const DisplayLineData& d) { return d.position == n->iItem && !d.cells.empty(); });
  if (it == m_display.end() || static_cast<size_t>(it->line) >= m_lines.size()) return;
  const CUniteLineData& line = m_lines[static_cast<size_t>(it->line)];
  // The first class present in the order A, B, H becomes the main share, and the later ones follow
  // as other shares. A company with A and H sends A as main, then H.
  if (line.a) {
    SendShare(line.a, true);
    SendShare(line.h, false);
    SendShare(line.b, false);
  } else if (line.b) {
    SendShare(line.b, true);
    SendShare(line.h, false);
  } else if (line.h) {
    SendShare(line.h, true);
  }
}

void CDlgUniteAnalysis::OnCancel() {
  std::vector<UniteColumn> columns;
  for (const UniteColData& c : m_columns) columns.push_back({static_cast<uint16_t>(c.id), c.title});
  // The column choice is written before m_columns is cleared; the file then gives the next dialog
  // its columns.
  WriteUniteColumns(m_strColumnsPath, columns);
  m_display.clear();
  m_lines.clear();
  m_columns.clear();
  // Destroying the window ends in PostNcDestroy, which deletes this object, so no member may be
  // used after this call.
  DestroyWindow();
}

}  // namespace formulary::blocks
