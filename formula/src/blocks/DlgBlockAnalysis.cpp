/*
 * Keeps three things in step: the column definitions, one result table per block group and the
 * list control that shows the current one. The host is asked through AskHost and answers with
 * messages to OnCompileData, which may arrive while the asking call is still running. OnStart
 * disables the controls and starts a run; the answer leads to ComputeGroupAndShow, which
 * aggregates, fills the list and enables them again. A change to the columns rebuilds the list,
 * hides the old results and publishes the formula names again. OnDestroy stores the definitions
 * and detaches from the groups before the host is told to release them.
 */
#include "blocks/DlgBlockAnalysis.h"

#include <BlockRecords.h>
#include <KqFilePath.h>
#include <SysbenchMessages.h>
#include <ZetFileDialogBase.h>
#include <evalcore/records.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstdio>

#include "app/ModuleState.h"
#include "blocks/DlgAddProjectToBlock.h"
#include "blocks/DlgBlockPicAnalysis.h"
#include "blocks/blocks_res.h"

namespace formulary::blocks {

namespace {
// To the host.
constexpr WPARAM kHostLoad = 10, kHostStart = 11, kHostRelease = 12, kHostProgress = 13, kHostDone = 14,
                 kHostRegister = 22;
// From the host and the header.
constexpr WPARAM kGroups = 0, kComputed = 1, kGroupLoaded = 2, kCancelled = 3, kClickedColumn = 10;
constexpr WPARAM kOpenBlock = 4101;

// The shared key record that block names go to the host in.
KqCurKeyInfo& SharedKey() {
  // Static, so its address stays valid after the message has returned. It still holds the last
  // block's name, so it is emptied before each use.
  static KqCurKeyInfo key;
  return key;
}
}  // namespace

CDlgBlockAnalysis* CDlgBlockAnalysis::s_pInstance = nullptr;

LRESULT CDlgBlockAnalysis::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Has to come first: the module state is switched for the rest of this scope and restored when
  // the scope ends.
  AFX_MANAGE_STATE(formulary::LibraryModuleState());
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CDlgBlockAnalysis, CZetBaseDialog)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_BLOCK_START, &CDlgBlockAnalysis::OnStart)
  ON_BN_CLICKED(IDC_BLOCK_ADD, &CDlgBlockAnalysis::OnAddProject)
  ON_BN_CLICKED(IDC_BLOCK_SAVE, &CDlgBlockAnalysis::OnSaveResult)
  ON_BN_CLICKED(IDC_BLOCK_CLOSE, &CDlgBlockAnalysis::OnClose)
  ON_COMMAND(ID_PROJECT_ADD, &CDlgBlockAnalysis::OnAddProject)
  ON_COMMAND(ID_PROJECT_EDIT, &CDlgBlockAnalysis::OnEditProject)
  ON_COMMAND(ID_PROJECT_DELETE, &CDlgBlockAnalysis::OnDeleteProject)
  ON_NOTIFY(TCN_SELCHANGE, IDC_BLOCK_TABS, &CDlgBlockAnalysis::OnTabChange)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_BLOCK_LIST, &CDlgBlockAnalysis::OnColumnClick)
  ON_NOTIFY(NM_DBLCLK, IDC_BLOCK_LIST, &CDlgBlockAnalysis::OnListDoubleClick)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgBlockAnalysis::OnCompileData)
END_MESSAGE_MAP()

CDlgBlockAnalysis::CDlgBlockAnalysis(CWnd* parent, int) : CZetBaseDialog(IDD_BLOCK_ANALYSIS, parent) {
  // Set before Create, because Create runs OnInitDialog, which reads the definitions from this
  // path.
  m_strPath = DefinitionPath();
  Create(IDD_BLOCK_ANALYSIS, parent);
}

CDlgBlockAnalysis::~CDlgBlockAnalysis() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

CString CDlgBlockAnalysis::DefinitionPath() { return CKqFilePath::GetPath(4) + "blockanalyse.def"; }

CDlgBlockAnalysis* CDlgBlockAnalysis::Open(CWnd* parent) {
  if (!s_pInstance) {
    auto* dialog = new CDlgBlockAnalysis(parent, 0);
    // The constructor creates the window itself, so a missing handle is the only sign of failure.
    // s_pInstance is set only after this test and is still null while Initialise runs.
    if (!dialog->GetSafeHwnd()) {
      delete dialog;
      return nullptr;
    }
    s_pInstance = dialog;
    dialog->SetThisParam(&s_pInstance);
  }
  s_pInstance->ShowWindow(SW_SHOW);
  return s_pInstance;
}

void CDlgBlockAnalysis::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BLOCK_TABS, m_wndTab);
  DDX_Control(pDX, IDC_BLOCK_LIST, m_wndList);
}

// SendMessage waits for the host, so whatever it sends back meanwhile has already been handled by
// OnCompileData when this returns. Without a host window the answer is 0.
LRESULT CDlgBlockAnalysis::AskHost(WPARAM code, LPARAM lParam) {
  return g_hHostWnd && ::IsWindow(g_hHostWnd) ? ::SendMessage(g_hHostWnd, JW_USER_COMPILEDATA, code, lParam) : 0;
}

BOOL CDlgBlockAnalysis::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // A failure on the way (the host's answers, the file, the list) leaves the dialog open
  // with what it has, and says so.
  try {
    Initialise();
  } catch (...) {
    AfxMessageBox("Error!", MB_OK);
  }
  // FALSE keeps the focus that Initialise put on the tabs; TRUE would let the dialog manager move
  // it to the first control.
  return FALSE;
}

// The order matters: the host is asked before the tabs are built, since m_pGroups is set only by
// its answer, and the definitions are read before the columns and the formula names are made from
// them.
void CDlgBlockAnalysis::Initialise() {
  Layout();
  AskHost(kHostRegister, reinterpret_cast<LPARAM>(this));
  AskHost(kHostLoad, 0);
  for (const ListColHandName& c : ReadBlockDefinitions(m_strPath)) m_columns.push_back(c);
  // Rows appended during the calls above were sized for the fixed columns alone. The name column
  // has no value, so a row needs one value fewer than there are columns: 2 fixed and 3 user
  // columns give 4 values.
  for (ListDrowData& t : m_tables)
    for (LineDrowData& row : t.rows) row.values.resize(m_columns.size() - 1, 0.0);
  m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  for (INT_PTR i = 0; m_pGroups && i < m_pGroups->GetSize(); ++i)
    m_wndTab.InsertItem(static_cast<int>(i), m_pGroups->GetAt(i) ? m_pGroups->GetAt(i)->m_strName : CString());
  m_wndTab.SetCurSel(0);
  m_wndTab.SetFocus();
  BuildColumns();
  FillList(0);
  m_wndList.SubclassHeader(0);
  PublishFormulaNames();
}

// Gives null for an index out of range, for an empty place in the array and before the host has
// passed any groups, so callers need this one test only.
BlockTypeInfo* CDlgBlockAnalysis::Group(int group) const {
  if (!m_pGroups || group < 0 || group >= m_pGroups->GetSize()) return nullptr;
  return m_pGroups->GetAt(group);
}

const ListDrowData* CDlgBlockAnalysis::Table(int group) const {
  return group >= 0 && static_cast<size_t>(group) < m_tables.size() ? &m_tables[static_cast<size_t>(group)] : nullptr;
}

int CDlgBlockAnalysis::CurrentGroup() const { return m_wndTab.GetSafeHwnd() ? m_wndTab.GetCurSel() : -1; }

void CDlgBlockAnalysis::Layout() {
  // WM_SIZE can arrive during creation, before DoDataExchange has attached the list.
  if (!m_wndList.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  CRect button;
  GetDlgItem(IDC_BLOCK_CLOSE)->GetWindowRect(&button);
  const int bw = button.Width(), bh = button.Height();
  m_wndTab.MoveWindow(10, 10, w - 20, 25);
  // The list ends 5 pixels above the buttons. With a client height of 400 and buttons 25 high it
  // runs from 40 to 365 and the buttons start at 370. A very low window gives height 0, not a
  // negative one.
  m_wndList.MoveWindow(10, 40, w - 20, std::max(0, h - bh - 10 - 40));
  const int top = h - bh - 5;
  // The buttons are placed from the right edge, each from the one before. With a width of 600 and
  // buttons 75 wide, they start at 515, 430, 350 and 270.
  const int close = w - 10 - bw;
  const int save = close - 10 - bw;
  const int add = save - 5 - bw;
  const int start = add - 5 - bw;
  GetDlgItem(IDC_BLOCK_CLOSE)->MoveWindow(close, top, bw, bh);
  GetDlgItem(IDC_BLOCK_SAVE)->MoveWindow(save, top, bw, bh);
  GetDlgItem(IDC_BLOCK_ADD)->MoveWindow(add, top, bw, bh);
  GetDlgItem(IDC_BLOCK_START)->MoveWindow(start, top, bw, bh);
}

void CDlgBlockAnalysis::OnSize(UINT type, int cx, int cy) {
  CZetBaseDialog::OnSize(type, cx, cy);
  Layout();
}

// Nothing of its own to draw: the paint only validates, with the background erased.
void CDlgBlockAnalysis::OnPaint() { CPaintDC paint(this); }

// The close button is left out, so the dialog can be closed during a run. The tabs are included,
// which keeps the user on the group being computed.
void CDlgBlockAnalysis::EnableControls(BOOL enable) {
  for (UINT id : {IDC_BLOCK_START, IDC_BLOCK_ADD, IDC_BLOCK_SAVE, IDC_BLOCK_TABS})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(enable);
}

// Starts afresh with the given groups: earlier results, indexes and visit marks are dropped, and
// the three vectors get one entry per group, so an index that Group accepts fits them too. Only
// the first group gets its rows here; the others get theirs in LoadGroup. A null array leaves
// everything empty.
void CDlgBlockAnalysis::TakeGroups(BlockGroups* groups) {
  m_pGroups = groups;
  const size_t n = groups ? static_cast<size_t>(groups->GetSize()) : 0;
  m_visited.assign(n, 0);
  m_indexes.assign(n, TabStockSortData());
  m_tables.assign(n, ListDrowData());
  if (n > 0 && Group(0)) AppendRows(*Group(0), m_columns.size(), m_tables[0]);
  EnableControls(TRUE);
}

void CDlgBlockAnalysis::LoadGroup(int group) {
  BlockTypeInfo* g = Group(group);
  if (!g || static_cast<size_t>(group) >= m_tables.size()) return;
  // Only the name and the member count are valid now; FillList, sorting and double clicks go by
  // this number.
  m_tables[static_cast<size_t>(group)].computed = 2;
  AppendRows(*g, m_columns.size(), m_tables[static_cast<size_t>(group)]);
}

LRESULT CDlgBlockAnalysis::OnCompileData(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case kGroups: TakeGroups(reinterpret_cast<BlockGroups*>(lParam)); break;
    case kComputed: ComputeGroupAndShow(static_cast<int>(lParam)); break;
    case kGroupLoaded: LoadGroup(static_cast<int>(lParam)); break;
    case kCancelled:
      // Start serves as the sign of a run in progress, so a cancel message outside a run changes
      // nothing.
      if (!GetDlgItem(IDC_BLOCK_START)->IsWindowEnabled()) EnableControls(TRUE);
      break;
    case kClickedColumn: m_nClickedColumn = static_cast<int>(lParam); break;
    default: break;
  }
  return 0;
}

void CDlgBlockAnalysis::OnTabChange(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  const int i = m_wndTab.GetCurSel();
  // A group is requested from the host once, at its first visit. The first tab is excepted because
  // Initialise has already asked for it.
  if (i > 0 && static_cast<size_t>(i) < m_visited.size() && m_visited[static_cast<size_t>(i)] == 0) {
    m_visited[static_cast<size_t>(i)] = 1;
    AskHost(kHostLoad, i);
  }
  // Comes after the request, so that rows which the host delivered during the call are shown at
  // once.
  FillList(i);
}

void CDlgBlockAnalysis::OnStart() {
  // The first two columns are fixed, so up to two means that there is no formula to compute.
  if (m_columns.size() <= 2) {
    AfxMessageBox("请增加项目(列)再开始计算!", MB_OK);
    return;
  }
  const int g = CurrentGroup();
  BlockTypeInfo* group = Group(g);
  if (!group || group->m_ayBlock.GetSize() == 0) return;
  // Switched off before the host is asked: its answer may arrive inside that call and switch them
  // on again, and disabling afterwards would leave them off.
  EnableControls(FALSE);
  AskHost(kHostStart, g);
  m_indexes[static_cast<size_t>(g)].Build(*group);
  // A group whose blocks hold no stocks starts nothing at the host, which then never says
  // it is done: the controls come back here.
  if (group->m_ayStock.GetSize() == 0) EnableControls(TRUE);
}

void CDlgBlockAnalysis::ComputeGroupAndShow(int g) {
  BlockTypeInfo* group = Group(g);
  if (!group) {
    // OnStart has disabled the controls, so this early exit must restore them as well.
    EnableControls(TRUE);
    return;
  }
  // The results belong to the stock list the host filled for this run: a host may answer
  // before code 11 has returned.
  m_indexes[static_cast<size_t>(g)].Build(*group);
  ListDrowData& table = m_tables[static_cast<size_t>(g)];
  const INT_PTR blocks = group->m_ayBlock.GetSize();
  ComputeGroup(*group, m_indexes[static_cast<size_t>(g)], m_columns, table, [&](int i) {
    // Progress in this phase runs from 100 up to below 200. With 4 blocks, i = 2 gives 100 * 2 / 4
    // + 100 = 150, and the last, i = 3, gives 175.
    AskHost(kHostProgress, static_cast<LPARAM>(100 * i / blocks + 100));
  });
  AskHost(kHostDone, 0);
  // Results for another group stay in its table and appear when its tab is selected.
  if (g == CurrentGroup()) FillList(g);
  EnableControls(TRUE);
}

void CDlgBlockAnalysis::BuildColumns() {
  m_wndList.DeleteAllItems();
  // Deleting column 0 moves the others down; the loop ends when the call fails because none is
  // left.
  while (m_wndList.DeleteColumn(0)) {
  }
  for (size_t i = 0; i < m_columns.size(); ++i)
    m_wndList.InsertColumn(static_cast<int>(i), m_columns[i].title.Left(255), i == 0 ? LVCFMT_CENTER : LVCFMT_RIGHT,
                           70);
}

// Shows a group's table in its stored order, so it also undoes a sort. Cells of columns from
// computed on stay blank.
void CDlgBlockAnalysis::FillList(int g) {
  m_wndList.DeleteAllItems();
  const ListDrowData* table = Table(g);
  if (!table) return;
  for (size_t r = 0; r < table->rows.size(); ++r) {
    const LineDrowData& row = table->rows[r];
    const int item = m_wndList.InsertItem(static_cast<int>(r), row.name);
    // The row number travels with the item, so a sorted list still leads back to the right row of
    // the table.
    m_wndList.SetItemData(item, static_cast<DWORD_PTR>(r));
    CString count;
    count.Format("%d", row.values.empty() ? 0 : static_cast<int>(row.values[0]));
    m_wndList.SetItemText(item, 1, count);
    for (int c = 2; c < table->computed && static_cast<size_t>(c) < m_columns.size(); ++c) {
      // Values start at the member count, so column c reads values[c - 1]: column 2, the first
      // formula, reads values[1]. A row that is too short shows 0.
      const double v = static_cast<size_t>(c - 1) < row.values.size() ? row.values[static_cast<size_t>(c - 1)] : 0;
      m_wndList.SetItemText(item, c, FormatCell(m_columns[static_cast<size_t>(c)].format, v));
    }
  }
}

namespace {
struct SortContext {
  const ListDrowData* table;
  int column;
};

// Names sort ascending by their bytes, numbers descending with the largest first. a and b are the
// row numbers that FillList stored as item data. Column k + 1 compares values[k], and a missing
// value counts as 0.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM context) {
  const auto* c = reinterpret_cast<const SortContext*>(context);
  const LineDrowData& ra = c->table->rows[static_cast<size_t>(a)];
  const LineDrowData& rb = c->table->rows[static_cast<size_t>(b)];
  if (c->column == 0) return std::strcmp(ra.name, rb.name);
  const size_t k = static_cast<size_t>(c->column - 1);
  const double va = k < ra.values.size() ? ra.values[k] : 0;
  const double vb = k < rb.values.size() ? rb.values[k] : 0;
  return va > vb ? -1 : va < vb ? 1 : 0;
}
}  // namespace

void CDlgBlockAnalysis::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* n = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  const ListDrowData* table = Table(CurrentGroup());
  // A column without computed results is not sorted.
  if (!table || n->iSubItem < 0 || n->iSubItem >= table->computed) return;
  // May live on the stack, because SortItems returns only when the sorting is finished.
  SortContext context{table, n->iSubItem};
  m_wndList.SortItems(&CompareRows, reinterpret_cast<DWORD_PTR>(&context));
}

void CDlgBlockAnalysis::OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* n = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  const int g = CurrentGroup();
  const ListDrowData* table = Table(g);
  // A double click below the last row gives item -1; a cell that has not been computed has no
  // chart to open.
  if (!table || n->iItem < 0 || n->iSubItem >= table->computed) return;
  const size_t r = static_cast<size_t>(m_wndList.GetItemData(n->iItem));
  if (r >= table->rows.size()) return;
  const CString name = table->rows[r].name;
  // Name and count stand for the block itself, which goes to the host; a formula column opens its
  // chart.
  if (n->iSubItem <= 1) {
    if (name.IsEmpty()) return;
    KqCurKeyInfo& key = SharedKey();
    key.Empty();
    key.Copy(name);
    if (g_hHostWnd && ::IsWindow(g_hHostWnd))
      ::SendMessage(g_hHostWnd, JW_USER_DRAGDATA, kOpenBlock, reinterpret_cast<LPARAM>(&key));
    return;
  }
  OpenChart(g, static_cast<int>(r), n->iSubItem);
}

void CDlgBlockAnalysis::OpenChart(int g, int row, int column) {
  BlockTypeInfo* group = Group(g);
  const ListDrowData* table = Table(g);
  if (!group || !table) return;
  const CString& name = table->rows[static_cast<size_t>(row)].name;
  for (INT_PTR b = 0; b < group->m_ayBlock.GetSize(); ++b) {
    // The block is found by its name, so the row number need not equal the block's index. Of two
    // blocks with the same name the first is taken.
    if (!group->m_ayBlock[b] || group->m_ayBlock[b]->m_strName != name) continue;
    // The chart reads the index while it is being created, but goes back to the group on each
    // later choice in its stock list.
    auto* chart = new CDlgBlockPicAnalysis(this, group, &m_indexes[static_cast<size_t>(g)], static_cast<int>(b), column);
    if (!chart->GetSafeHwnd()) {
      delete chart;
      return;
    }
    chart->CenterWindow(this);
    chart->ShowWindow(SW_SHOW);
    return;
  }
}

// Hides the results of every group, since all groups share the columns. The resize keeps old
// numbers and adds zeros for new columns; none of them shows until the group is computed again.
void CDlgBlockAnalysis::ResetTables() {
  for (ListDrowData& t : m_tables) {
    t.computed = 2;
    for (LineDrowData& row : t.rows) row.values.resize(m_columns.size() - 1, 0.0);
  }
}

void CDlgBlockAnalysis::OnAddProject() {
  EnableWindow(FALSE);
  // A new column starts with format 1, "123.45", and method 0, the arithmetic mean.
  CDlgAddProjectToBlock add(this, 1, 0, CString(), CString(), CString());
  if (add.DoModal() == IDOK) {
    ListColHandName c;
    c.title = add.m_strTitle;
    c.formula = add.m_strFormula;
    c.method = add.m_nMethod;
    c.format = add.m_nFormat;
    m_columns.push_back(c);
    BuildColumns();
    ResetTables();
    FillList(CurrentGroup());
    PublishFormulaNames();
  }
  EnableWindow(TRUE);
}

void CDlgBlockAnalysis::OnEditProject() {
  // m_nClickedColumn comes from the header's message. The two fixed columns cannot be edited, and
  // a number left from before a deletion may lie past the end.
  if (m_nClickedColumn < 2 || static_cast<size_t>(m_nClickedColumn) >= m_columns.size()) return;
  ListColHandName& c = m_columns[static_cast<size_t>(m_nClickedColumn)];
  CDlgAddProjectToBlock edit(this, c.format, c.method, c.title, c.formula, "修改" + c.title + "项目");
  if (edit.DoModal() != IDOK) return;
  c.format = edit.m_nFormat;
  c.method = edit.m_nMethod;
  c.title = edit.m_strTitle;
  c.formula = edit.m_strFormula;
  BuildColumns();
  ResetTables();
  FillList(CurrentGroup());
  PublishFormulaNames();
}

void CDlgBlockAnalysis::OnDeleteProject() {
  if (m_nClickedColumn < 2 || static_cast<size_t>(m_nClickedColumn) >= m_columns.size()) return;
  CString ask;
  ask.Format("确实要删除第%d列:\"%s\"吗？", m_nClickedColumn,
             m_columns[static_cast<size_t>(m_nClickedColumn)].title.GetString());
  if (MessageBox(ask, "提示...", MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
  m_columns.erase(m_columns.begin() + m_nClickedColumn);
  BuildColumns();
  // The rows keep their old values, which no longer match the columns; setting computed to 2 keeps
  // them out of sight until the next run.
  for (ListDrowData& t : m_tables) t.computed = 2;
  FillList(CurrentGroup());
  PublishFormulaNames();
}

// Gives every group a pointer to this dialog's own list of formulas, so it has to run after each
// change to the columns. Formula j belongs to column j + 2, which is how the chart finds a stock's
// result.
void CDlgBlockAnalysis::PublishFormulaNames() {
  m_formulaNames.RemoveAll();
  for (size_t i = 2; i < m_columns.size(); ++i) m_formulaNames.Add(m_columns[i].formula);
  for (INT_PTR g = 0; m_pGroups && g < m_pGroups->GetSize(); ++g)
    if (m_pGroups->GetAt(g)) m_pGroups->GetAt(g)->m_pIndicators = &m_formulaNames;
}

std::string CDlgBlockAnalysis::ResultTextOfCurrent() const {
  const ListDrowData* table = Table(CurrentGroup());
  // Without a current table the text is made from the columns and an empty table.
  return table ? ResultText(m_columns, *table) : ResultText(m_columns, ListDrowData());
}

void CDlgBlockAnalysis::OnSaveResult() {
  CZetFileDialogBase dialog(FALSE, "Bak", "BlockAnalyseResult", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                            "分析结果输出文件(*.Bak)|*.Bak|所有文件|*.*||", this, 88);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  std::string native;
  // Nothing is written unless the path resolves; both failures give the same message.
  if (!kr::ResolvePath(path, &native) || !kr::WriteFileAtomically(native, ResultTextOfCurrent())) {
    CString text;
    text.Format("文件 %s 不能写入。", path.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
}

void CDlgBlockAnalysis::OnClose() {
  // The dialog is modeless, so closing means destroying the window; EndDialog would only hide it.
  if (GetSafeHwnd()) DestroyWindow();
}

void CDlgBlockAnalysis::OnCancel() { OnClose(); }

void CDlgBlockAnalysis::OnDestroy() {
  // Written before the columns are reset below. Column edits reach the file only here, when the
  // window goes away.
  WriteBlockDefinitions(m_strPath, m_columns);
  m_columns = FixedColumns();
  m_tables.clear();
  m_indexes.clear();
  // The groups outlive this dialog but point to its m_formulaNames. The pointers are cleared while
  // the groups can still be reached, before m_pGroups is dropped and the host is told to release.
  for (INT_PTR g = 0; m_pGroups && g < m_pGroups->GetSize(); ++g)
    if (m_pGroups->GetAt(g)) m_pGroups->GetAt(g)->m_pIndicators = nullptr;
  m_pGroups = nullptr;
  AskHost(kHostRelease, 0);
  CZetBaseDialog::OnDestroy();
}

void CDlgBlockAnalysis::PostNcDestroy() {
  AskHost(kHostRelease, 0);
  CZetBaseDialog::PostNcDestroy();
}

}  // namespace formulary::blocks
