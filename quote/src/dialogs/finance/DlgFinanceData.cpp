// The ex-rights and finance data dialog.
#include "dialogs/finance/DlgFinanceData.h"

#include <FinanceData.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <KqBaseMainFrame.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <string>

#include "dialogs/finance/DailyBarRow.h"
#include "dialogs/finance/DlgExRight.h"
#include "frame/KqChildFrame.h"
#include "kr/paths.h"

namespace {

// The one modeless dialog. The pointer alone does not prove that the window still exists, so its
// readers also ask IsWindow.
CDlgFinanceData* g_pModeless = nullptr;

// The image of a row's tick box: 1 ticked.
int TickOf(const ChuQuanData* r) { return r && r->m_kind == 1 ? 1 : 0; }

CString NameOf(const StockUserInfo* s) {
  if (!s) return CString();
  // The field is read up to its size at most, as a name that fills it has no terminator. Trailing
  // blanks go, and a name left empty is replaced by the code.
  CString name(s->m_stockName, (int)strnlen(s->m_stockName, sizeof s->m_stockName));
  name.TrimRight();
  return name.IsEmpty() ? s->GetCode() : name;
}

// Index codes of the stock markets stay out of the instrument list.
bool IsIndexCode(short type) {
  const unsigned t = (unsigned short)type;
  // The type must lie in 0x1000 with a non-zero second digit, and its last digit must be 0 or 14:
  // 0x1100 and 0x110E are indexes, 0x1101 and 0x1000 are not.
  return (t & 0xF000) == 0x1000 && (t & 0x0F00) != 0 && ((t & 0xF) == 0 || (t & 0xF) == 14);
}

// Whether path names the settings folder's own file: the stock manager takes that path as
// a request to write what it holds, never to read.
bool IsSettingsFile(const CString& path, const char* name) {
  const CString own = CKqFilePath::GetPath(4) + name;
  if (path.CompareNoCase(own) == 0) return true;
  // A different spelling can still lead to the same file, so the resolved paths are compared as
  // well. A path that cannot be resolved counts as another file.
  std::string a, b;
  if (!kr::ResolvePath(path, &a) || !kr::ResolvePath(own, &b)) return false;
  return CString(a.c_str()).CompareNoCase(b.c_str()) == 0;
}

}  // namespace

int CountExRightStocks() {
  CChuQuanMap* map = CStockManager::m_mapChuQuanData;
  int n = 0;
  for (POSITION pos = map ? map->GetStartPosition() : nullptr; pos;) {
    CString code;
    CChuQuanArray* records = nullptr;
    map->GetNextAssoc(pos, code, records);
    // Adds 1 for an instrument with at least one record; an entry with an empty array does not
    // count.
    n += records && records->GetSize() > 0;
  }
  return n;
}

int CountFinanceStocks() {
  CFinDiscMap* map = CStockManager::m_mapFinDiscData;
  int n = 0;
  for (POSITION pos = map ? map->GetStartPosition() : nullptr; pos;) {
    CString code;
    HisFinanceData* data = nullptr;
    map->GetNextAssoc(pos, code, data);
    // Counts instruments, one for each entry that holds data.
    n += data != nullptr;
  }
  return n;
}

INT_PTR PromptDataFile(BOOL open, CString& file, LPCTSTR filter, LPCTSTR defaultExtension) {
  CFileDialog dlg(open, defaultExtension, nullptr, open ? OFN_HIDEREADONLY | OFN_FILEMUSTEXIST
                                                        : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  filter, AfxGetMainWnd());
  // The dialog works in this buffer instead of its own. It starts with the caller's file name, cut
  // to 259 characters, and must live until GetPathName has read the result.
  char name[260] = {};
  lstrcpynA(name, file, sizeof name);
  dlg.m_ofn.lpstrFile = name;
  dlg.m_ofn.nMaxFile = sizeof name;
  dlg.m_ofn.lpstrTitle = open ? "引入数据" : "输出数据";
  const INT_PTR result = dlg.DoModal();
  // Only OK changes the caller's file name.
  if (result == IDOK) file = dlg.GetPathName();
  return result;
}

// ---- the dialog ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFinanceData, CZetBaseDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(kAdd, &CDlgFinanceData::AddRecord)
  ON_BN_CLICKED(kChange, &CDlgFinanceData::ChangeRecord)
  ON_BN_CLICKED(kDelete, &CDlgFinanceData::DeleteRecord)
  ON_BN_CLICKED(kImportExRights, &CDlgFinanceData::ImportExRights)
  ON_BN_CLICKED(kImportFinance, &CDlgFinanceData::ImportFinance)
  ON_BN_CLICKED(kExportExRights, &CDlgFinanceData::OnNoAction)
  ON_BN_CLICKED(kExportFinance, &CDlgFinanceData::OnNoAction)
  ON_BN_CLICKED(kImportF10, &CDlgFinanceData::OnNoAction)
  ON_NOTIFY(LVN_ITEMCHANGED, kStocks, &CDlgFinanceData::OnStockChanged)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgFinanceData::OnDragData)
END_MESSAGE_MAP()

CDlgFinanceData::CDlgFinanceData(CWnd* parent, int mode, StockUserInfo* stock)
    : CZetBaseDialog(mode == kEmbedded ? kEmbeddedTemplate : kTemplate, parent), m_nMode(mode), m_pStock(stock) {}

BOOL CDlgFinanceData::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_listRecords.SubclassDlgItem(kRecords, this);
  m_listRecords.SetType(m_nMode == kEmbedded ? 20 : 19);
  // Whole-row selection is switched off for the embedded list and on for the other modes.
  const DWORD style = m_listRecords.GetExtendedStyle() & ~LVS_EX_FULLROWSELECT;
  m_listRecords.SetExtendedStyle(m_nMode == kEmbedded ? style : style | LVS_EX_FULLROWSELECT);
  m_listRecords.InsertColumn(0, "除权日", LVCFMT_LEFT, 87);
  const char* titles[4] = {"送股", "配股", "配股价", "红利"};
  for (int i = 0; i < 4; ++i) m_listRecords.InsertColumn(i + 1, titles[i], LVCFMT_RIGHT, 48);

  m_listStocks.SubclassDlgItem(kStocks, this);
  if (m_nMode == kModal) {
    // Only the modal dialog has a stock list to choose from; opened without an instrument, it
    // starts with the first one listed.
    FillStocks();
    if (!m_pStock && m_listStocks.GetItemCount() > 0)
      m_pStock = reinterpret_cast<StockUserInfo*>(m_listStocks.GetItemData(0));
  } else if (m_listStocks.m_hWnd) {
    m_listStocks.ShowWindow(SW_HIDE);
    if (m_nMode == kModeless) {
      // The records take the place of both lists.
      CRect records, stocks;
      m_listRecords.GetWindowRect(&records);
      m_listStocks.GetWindowRect(&stocks);
      // GetWindowRect answers in screen coordinates while MoveWindow expects those of the dialog,
      // hence the ScreenToClient after the union.
      records.UnionRect(&records, &stocks);
      ScreenToClient(&records);
      m_listRecords.MoveWindow(&records);
      if (CWnd* name = GetDlgItem(kName)) {
        CRect at;
        name->GetWindowRect(&at);
        ScreenToClient(&at);
        // The name moves to the left edge of the widened list and keeps its height on the dialog
        // and its size.
        name->MoveWindow(records.left, at.top, at.Width(), at.Height());
      }
    }
  }
  if (m_nMode == kEmbedded) {
    // The record list fills the embedded page alone. Comparing pointers works because the list was
    // subclassed above, so GetWindow returns that same object for it.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
      if (child != &m_listRecords) child->ShowWindow(SW_HIDE);
    CRect client;
    GetClientRect(&client);
    m_listRecords.MoveWindow(&client);
  }
  // Comes after the lists are set up and the stock is chosen, since it fills the one and selects
  // in the other.
  LoadStock(m_pStock);
  if (m_nMode != kEmbedded) CenterWindow();
  return TRUE;
}

void CDlgFinanceData::FillStocks() {
  m_listStocks.DeleteAllItems();
  // The column is added once; a second fill finds it there.
  if (m_listStocks.GetHeaderCtrl() && m_listStocks.GetHeaderCtrl()->GetItemCount() == 0)
    m_listStocks.InsertColumn(0, "名称", LVCFMT_LEFT, 110);
  CArray<StockUserInfo*, StockUserInfo*> all;
  CKqBourseInfo::GetAllStock(&all, (short)0x1000);
  int row = 0;
  for (INT_PTR i = 0; i < all.GetSize(); ++i) {
    StockUserInfo* s = all[i];
    if (!s || IsIndexCode(s->m_stockCode.m_marketType)) continue;
    // InsertItem returns the place the row really got; row then points one past it, ready for the
    // next, which is why the data goes to row - 1.
    row = m_listStocks.InsertItem(row, NameOf(s)) + 1;
    m_listStocks.SetItemData(row - 1, (DWORD_PTR)s);
  }
}

void CDlgFinanceData::LoadStock(StockUserInfo* stock) {
  // The rows hold bare pointers to records, so those of the previous instrument go before anything
  // else changes.
  m_listRecords.DeleteAllItems();
  m_pStock = stock;
  SetDlgItemText(kName, NameOf(stock));
  if (m_nMode == kModal && stock) {
    // SetItemState sends its change notification before it returns; the flag keeps OnStockChanged
    // from answering a selection made here.
    m_bFilling = true;
    for (int i = 0; i < m_listStocks.GetItemCount(); ++i) {
      if (reinterpret_cast<StockUserInfo*>(m_listStocks.GetItemData(i)) != stock) continue;
      m_listStocks.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      m_listStocks.EnsureVisible(i, FALSE);
      break;
    }
    m_bFilling = false;
  }
  // Without an instrument the list and the name are simply left empty.
  if (!stock) return;
  CChuQuanArray records;
  CStockManager::GetChuQuanData(&stock->m_stockCode, records);
  for (INT_PTR i = 0; i < records.GetSize(); ++i) InsertRow((int)i, records[i]);
}

void CDlgFinanceData::InsertRow(int row, ChuQuanData* record) {
  // The image index is the tick box. The list reports the row actually used, and the data and
  // texts must go to that one.
  row = m_listRecords.InsertItem(row, "", TickOf(record));
  // The row refers to the record and does not own it. SelectedRecord and OnDragData cast this
  // value back, so it must be replaced or removed before the record is deleted.
  m_listRecords.SetItemData(row, (DWORD_PTR)record);
  FormatDailyBarRow(&m_listRecords, record, row);
}

ChuQuanData* CDlgFinanceData::SelectedRecord(int* row) const {
  const int at = m_listRecords.GetNextItem(-1, LVNI_SELECTED);
  // row is set even without a selection, to -1, and the result is then null.
  if (row) *row = at;
  return at >= 0 ? reinterpret_cast<ChuQuanData*>(m_listRecords.GetItemData(at)) : nullptr;
}

void CDlgFinanceData::TellFrame(const void* what) {
  if (CKqChildFrame* frame = GetActiveChildFrame())
    frame->SendMessage(JW_USER_UPDATEDATA, (WPARAM)JW_USER_UPDATEDATA, (LPARAM)what);
}

void CDlgFinanceData::AddRecord() {
  // This is the array the stock manager holds, not a copy, so the insert below takes effect there.
  CChuQuanArray* records = m_pStock ? CStockManager::GetChuQuanAyData(&m_pStock->m_stockCode) : nullptr;
  if (!records) return;
  ChuQuanData entry{};
  entry.m_kind = 1;
  CDlgExRight dlg(this, CDlgExRight::kNew, entry);
  if (dlg.DoModal() != IDOK) return;
  const int date = dlg.m_record.m_date;
  // Day 0 means the dialog was confirmed with no terms entered.
  if (date == 0) return;
  // The array is kept in order of day, with one record a day. The new record goes before the first
  // later one, or to the end: 20110601 between 20100105 and 20120301 gets index 1. A day already
  // present ends the call without a change.
  INT_PTR at = records->GetSize();
  for (INT_PTR i = 0; i < records->GetSize(); ++i) {
    const ChuQuanData* held = records->GetAt(i);
    if (!held) continue;
    if (held->m_date == date) return;
    // at still equal to the size means no later day was found yet, so later matches do not move
    // it.
    if (held->m_date > date && at == records->GetSize()) at = i;
  }
  // The array takes over this allocation; DeleteRecord frees it after taking it out.
  auto* record = new ChuQuanData(dlg.m_record);
  record->m_kind = 1;
  // The dialog edits only the four entries; ratio and addend have to be worked out from them
  // before the frame is told.
  ComputeExRightTerms(*record);
  records->InsertAt(at, record);
  const int rows = m_listRecords.GetItemCount();
  // The list may show fewer rows than the array holds, and the row is then appended.
  InsertRow(at < rows ? (int)at : rows, record);
  TellFrame(record);
}

void CDlgFinanceData::ChangeRecord() {
  int row = -1;
  ChuQuanData* record = SelectedRecord(&row);
  if (!record) return;
  CDlgExRight dlg(this, CDlgExRight::kChange, *record);
  if (dlg.DoModal() != IDOK) return;
  const ChuQuanData& e = dlg.m_record;
  // The day is not compared, so changing only the day ends here with nothing done.
  if (e.m_bonus == record->m_bonus && e.m_rights == record->m_rights && e.m_rightsPrice == record->m_rightsPrice &&
      e.m_cash == record->m_cash)
    return;
  // The day of a record stays what it was: its place among the others depends on it.
  record->m_bonus = e.m_bonus;
  record->m_rights = e.m_rights;
  record->m_rightsPrice = e.m_rightsPrice;
  record->m_cash = e.m_cash;
  // The derived terms must follow the new values before the row and the frame see the record.
  ComputeExRightTerms(*record);
  FormatDailyBarRow(&m_listRecords, record, row);
  TellFrame(record);
}

void CDlgFinanceData::DeleteRecord() {
  int row = -1;
  ChuQuanData* record = SelectedRecord(&row);
  if (!m_pStock || !record) return;
  if (MessageBox("您确认要删除该项数据吗(Y/N)？", "警告", MB_OKCANCEL) != IDOK) return;
  // The row goes first, so that no row points at the record once it is deleted.
  m_listRecords.DeleteItem(row);
  CChuQuanArray* records = CStockManager::GetChuQuanAyData(&m_pStock->m_stockCode);
  if (records) {
    for (INT_PTR i = 0; i < records->GetSize(); ++i) {
      // Found by pointer and not by row number, because the row is gone and the two orders need
      // not agree.
      if (records->GetAt(i) != record) continue;
      records->RemoveAt(i);
      delete record;
      break;
    }
  }
  // The record no longer exists, so the frame gets the array instead.
  TellFrame(records);
}

void CDlgFinanceData::ImportExRights() {
  CString file;
  if (PromptDataFile(TRUE, file, "除权数据 (*.PWR)|*.PWR||", "PWR") != IDOK) return;
  // The rows point at the records an import replaces.
  m_listRecords.DeleteAllItems();
  int count;
  // For the settings folder's own file the stock manager writes what it holds, so the number
  // reported is counted from its map. The path is built anew because the user's spelling of it may
  // differ.
  if (IsSettingsFile(file, "default.PWR")) {
    CStockManager::InitChuQuanData(CKqFilePath::GetPath(4) + "default.PWR");
    count = CountExRightStocks();
  } else {
    // The stock manager replaces its records only once the file parsed.
    count = CStockManager::InitChuQuanData(file);
  }
  CString text;
  text.Format("导入了 %i 组除权数据!", count);
  MessageBox(text);
  // The rows were cleared above, so they are loaded again whatever the import brought.
  LoadStock(m_pStock);
  TellFrame(m_pStock ? CStockManager::GetChuQuanAyData(&m_pStock->m_stockCode) : nullptr);
}

void CDlgFinanceData::ImportFinance() {
  CString file;
  if (PromptDataFile(TRUE, file, "财务数据 (*.FIN)|*.FIN||", "PWR") != IDOK) return;
  int count;
  // Same case as in ImportExRights: the own file is written, and the instruments held are counted.
  // No rows need clearing, as the list shows no finance data.
  if (IsSettingsFile(file, "curfinance.fin")) {
    CStockManager::InitFinaceData(CKqFilePath::GetPath(4) + "curfinance.fin");
    count = CountFinanceStocks();
  } else {
    count = CStockManager::InitFinaceData(file);
  }
  CString text;
  text.Format("导入了 %i 组财务数据!", count);
  MessageBox(text);
}

BOOL CDlgFinanceData::PreTranslateMessage(MSG* pMsg) {
  // Enter edits the selected record. Returning TRUE keeps the key from the dialog's default
  // handling, where it would count as OK.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && pMsg->wParam == VK_RETURN) {
    ChangeRecord();
    return TRUE;
  }
  // Space ticks the record list's row; every other plain character goes to the finder.
  const bool tickKey = pMsg->wParam == VK_SPACE && pMsg->hwnd == m_listRecords.GetSafeHwnd();
  // The key is used up only if the finder accepts it; otherwise it takes the normal way through
  // the base.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) && !tickKey && OpenKeyboardWizardOnKey(this, pMsg))
    return TRUE;
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

void CDlgFinanceData::OnStockChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  // One click gives several notifications, for the row that loses the selection as well. Only a
  // row gaining selection and focus together counts; a new state of 0, for instance, is a row
  // being left.
  if (m_bFilling || change->iItem < 0 || change->uNewState != (LVIS_SELECTED | LVIS_FOCUSED)) return;
  auto* stock = reinterpret_cast<StockUserInfo*>(m_listStocks.GetItemData(change->iItem));
  // The instrument already shown is not loaded again.
  if (stock && stock != m_pStock) LoadStock(stock);
}

LRESULT CDlgFinanceData::OnDragData(WPARAM wParam, LPARAM lParam) {
  // The message has three uses, told apart by wParam: this value edits the selected record, the
  // dialog's own address reports a tick box, and anything else brings an instrument key in lParam.
  if (wParam == 0x203) {
    ChangeRecord();
    return 0;
  }
  if (wParam == (WPARAM)this) {
    // A tick box changed: the row's record takes the new state.
    const auto* item = reinterpret_cast<const LVITEM*>(lParam);
    // The index comes from the message and is checked before the row's data is taken as a pointer.
    if (!item || item->iItem < 0 || item->iItem >= m_listRecords.GetItemCount()) return 0;
    auto* record = reinterpret_cast<ChuQuanData*>(m_listRecords.GetItemData(item->iItem));
    if (!record) return 0;
    record->m_kind = item->iImage == 1 ? 1 : 0;
    TellFrame(record);
    return 0;
  }
  const auto* key = reinterpret_cast<const KqCurKeyInfo*>(lParam);
  if (!key) return 0;
  // The key's fields from m_nMarket on are read in place as a CodeInfo, so the two layouts must
  // stay the same from there.
  const auto* code = reinterpret_cast<const CodeInfo*>(&key->m_nMarket);
  // The look-up answers its placeholder for a code it does not know.
  const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(code, 1);
  if (stock && stock->m_stockCode.GetCode().CompareNoCase(code->GetCode()) == 0)
    LoadStock(const_cast<StockUserInfo*>(stock));
  return 0;
}

void CDlgFinanceData::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  // WM_SIZE can arrive before OnInitDialog has attached the list, hence the window check.
  if (m_nMode == kEmbedded && m_listRecords.m_hWnd) m_listRecords.MoveWindow(0, 0, cx, cy);
}

void CDlgFinanceData::OnOK() {
  // The embedded page belongs to its host, so neither OK nor Cancel may close it.
  if (m_nMode != kEmbedded) CZetBaseDialog::OnOK();
}

// Every way of closing ends the dialog as OK.
void CDlgFinanceData::OnCancel() { OnOK(); }

// ---- openers ---------------------------------------------------------------------------------

void OpenFinanceDataDialog(int mode, StockUserInfo* stock) {
  CWnd* main = AfxGetMainWnd();
  // The modal dialog lives on the stack and does not touch g_pModeless, so both can exist; every
  // other mode leads to the shared modeless one.
  if (mode == CDlgFinanceData::kModal) {
    CDlgFinanceData dlg(main, CDlgFinanceData::kModal, stock);
    dlg.DoModal();
    return;
  }
  if (g_pModeless && ::IsWindow(g_pModeless->GetSafeHwnd())) {
    // A dialog already open is reused and only changes its instrument.
    g_pModeless->LoadStock(stock);
  } else {
    auto* dlg = new CDlgFinanceData(main, CDlgFinanceData::kModeless, stock);
    g_pModeless = dlg;
    dlg->SetThisParam(&g_pModeless);
    if (!dlg->Create(CDlgFinanceData::kTemplate, main)) {
      // The pointer was set before Create and is cleared before the delete, so it never refers to
      // a freed dialog.
      g_pModeless = nullptr;
      delete dlg;
      return;
    }
    dlg->SetWindowText("高级复权");
  }
  g_pModeless->ShowWindow(SW_SHOW);
}

CDlgFinanceData* GetFinanceDataDialog() {
  // Null both before the first opening and once the window is gone, even if the pointer is still
  // set.
  return g_pModeless && ::IsWindow(g_pModeless->GetSafeHwnd()) ? g_pModeless : nullptr;
}

void CloseFinanceDataDialog() {
  // Goes through the checked getter, so closing with no dialog open does nothing.
  if (CDlgFinanceData* dlg = GetFinanceDataDialog()) dlg->DestroyWindow();
}
