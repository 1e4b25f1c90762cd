// The hot-block report: its columns, the run from the block refresh through the cache or
// the quote request to the engine's block run, the answer, the sort and the commands.
#include "tables/hotblock/GridBlockReport.h"

#include <BlockRecords.h>
#include <KqBase.h>
#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/analysis/AnalysisDialogs.h"
#include "frame/KqChildFrame.h"
#include "frame/host/BlockStocks.h"
#include "frame/host/HostProgress.h"
#include "frame/host/HostState.h"
#include "net/CommDispatch.h"
#include "net/CommSend.h"
#include "tables/columns/jwTableColume.h"
#include "tables/hotblock/BlockStore.h"

IMPLEMENT_DYNCREATE(CGridBlockReport, CGridReportAnalysisBase)

namespace {
using namespace kr::quote::host;

constexpr WORD kSequence = 10073, kName = 10047, kCode = 10058;
// Layout of the answer: a byte count at offset 24, then records of 24 bytes each from offset 28.
constexpr size_t kRecord = 24, kRecordsAt = 28;
constexpr const char* kTitle = "报表分析提示";

struct ColumnSpec {
  const char* title;
  const char* function;
  int id;
  WORD lender;  // the catalogue column lending format and style; 0 none
};
// The ids are repeated as literals in BuildColumnKinds, SortByColumn and OnReportCommand, so a
// changed id must be changed there too.
constexpr ColumnSpec kColumns[] = {
    {"涨幅(%)", "BK_ZHANGDIEFUDU", 11364, 10057},   {"权涨幅(%)", "BK_Q_ZHANGDIEFUDU", 11365, 10057},
    {"成交量", "BK_Vol", 11366, 10051},             {"成交金额", "BK_Amount", 11367, 10067},
    {"成交比率(%)", "BK_Deal", 11368, 10122},       {"换手率(%)", "BK_HuanShouLv", 11369, 10122},
    {"市盈率(%)", "BK_ShiYing", 11370, 10124},      {"领涨股票", "BK_LingZhang", 11371, 0},
    {"领跌股票", "BK_LingDie", 11372, 0},           {"股票数", "BK_Num", 11373, 0}};

// Matches the exact title. Columns outside the table, such as the sequence and name columns, give
// null and get the callers' defaults.
const ColumnSpec* SpecOf(const CString& title) {
  for (const ColumnSpec& c : kColumns)
    if (title == c.title) return &c;
  return nullptr;
}

// Returns a reference to the host's own pointer, so each use sees the dialog as it is now.
CProgressDlg*& Slot() { return GetHostState().pSelectProgressDlg; }

// A null text keeps the current text and a negative fraction keeps the current position. Without a
// live dialog nothing happens, so callers need not check.
void Progress(const char* text, float fraction) {
  if (CProgressDlg* dlg = LiveProgress(Slot())) {
    if (text) SetProgressText(dlg, text);
    if (fraction >= 0) SetProgressPos(dlg, fraction);
  }
}

bool DefaultOnline() { return GetActiveChildFrame() != nullptr && GetConnectedCount() > 0; }
}  // namespace

// Callers test the pointer before calling it; null counts as offline.
bool (*CGridBlockReport::s_isOnline)() = &DefaultOnline;

CGridBlockReport::CGridBlockReport() { SetKqHelpID("[热门板块分析报表]"); }

CGridBlockReport::~CGridBlockReport() { m_reportFile.RemoveAll(); }

void CGridBlockReport::Warn(const char* text) { ::MessageBox(GetSafeHwnd(), text, kTitle, MB_ICONEXCLAMATION); }

void CGridBlockReport::BuildColumnDefs() {
  ClearColumnDefs();
  for (const ColumnSpec& c : kColumns) AddColumnDef(c.title, c.function, nullptr)->m_nColumnID = c.id;
}

void CGridBlockReport::BuildColumnKinds() {
  m_mapColumnKind.RemoveAll();
  m_mapColumnKind.SetAt(11364, 2);
  m_mapColumnKind.SetAt(11365, 2);
  m_mapColumnKind.SetAt(11373, 3);
}

// The style comes from the lending catalogue column when that exists. The two literal values stand
// in when it doesn't, or when the column has no lender.
DWORD CGridBlockReport::GetColFlagsByTitle(const CString& strTitle) {
  const ColumnSpec* c = SpecOf(strTitle);
  if (CZetTableColProperty* p = c && c->lender ? jwTableColumnBase::GetByKey(c->lender) : nullptr) return p->m_dwStyle;
  if (c && c->lender == 10057) return 117 | 0x60800;
  return 117 | 0x10100;
}

int CGridBlockReport::GetColorIdByTitle(const CString& strTitle) {
  const ColumnSpec* c = SpecOf(strTitle);
  if (CZetTableColProperty* p = c && c->lender ? jwTableColumnBase::GetByKey(c->lender) : nullptr) return (int)p->m_dwColor;
  return CGridReportAnalysisBase::GetColorIdByTitle(strTitle);
}

CString CGridBlockReport::GetStockAreaText() {
  CString text;
  // GetString is needed because %s takes a plain character pointer, not a CString object.
  text.Format("股票:%s", m_strCategory.IsEmpty() ? BlockStore::kAllBlocks : m_strCategory.GetString());
  return text;
}

// The sequence and name columns are put in first so they lead whatever set follows. The call goes
// straight to CKqGridTable and passes over the analysis base class.
void CGridBlockReport::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  AddColumn(kSequence);
  AddColumn(kName);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

CString CGridBlockReport::CachePath() const {
  return (m_strFolder.IsEmpty() ? CKqFilePath::GetPath(4) : m_strFolder) + "BlockReport.dat";
}

// A saved block that no longer has a pseudo-stock gives null instead of a row. The function
// captures this, so it must not outlive the report.
BlockReportFile::RowFor CGridBlockReport::RowFor() {
  return [this](const StockUserBlock& block) -> ZetOneRowData* {
    const StockUserInfo* pseudo = BlockStore::PseudoStockOf(block.m_blockName);
    return pseudo ? AddRow(const_cast<StockUserInfo*>(pseudo)) : nullptr;
  };
}

int CGridBlockReport::SaveAs(const char* pszPath) {
  // Set whether or not the write succeeds: the report in memory is complete, and InitTable then
  // judges that one instead of reading the file again.
  m_bReportLoaded = TRUE;
  m_reportFile.InitHead();
  const int saved = m_reportFile.Save(pszPath ? CString(pszPath) : CachePath());
  if (!saved) CKqTools::WriteError("CGridBlockReport::SaveAs other Exception: 写入失败");
  return saved;
}

int CGridBlockReport::OpenFrom(const char* pszPath) {
  // The base version is called because this class's ClearRows would also empty m_reportFile. The
  // old rows go first since loading adds rows through RowFor. If the load fails, they stay gone
  // and 0 is returned.
  CGridReportAnalysisBase::ClearRows(TRUE, -1);
  if (!m_reportFile.Load(pszPath ? CString(pszPath) : CachePath(), RowFor())) return 0;
  m_bReportLoaded = TRUE;
  return 1;
}

void CGridBlockReport::ClearRows(BOOL bClearStocks, int nWhich) {
  CGridReportAnalysisBase::ClearRows(bClearStocks, nWhich);
  if (nWhich == -1) m_reportFile.RemoveAll();
}

// Goes from the category row to its block indexes, then to each block's pseudo-stock, which is
// what the grid shows as a row. Blocks without a pseudo-stock are skipped.
void CGridBlockReport::ShowCategory() {
  BlockStore& store = BlockStore::Shared();
  MrvGridBlockData* row = store.FindCategory(m_strCategory);
  CArray<StockUserInfo*, StockUserInfo*> pseudo;
  if (CUIntArray* indexes = store.CategoryIndexes(row))
    for (INT_PTR i = 0; i < indexes->GetSize(); ++i) {
      const UINT at = indexes->GetAt(i);
      // The indexes are cached on the row, so each is checked against the blocks the store holds
      // now.
      if (at >= (UINT)store.m_ayBlocks.GetSize()) continue;
      if (const StockUserInfo* s = BlockStore::PseudoStockOf(store.m_ayBlocks[at]->m_strName))
        pseudo.Add(const_cast<StockUserInfo*>(s));
    }
  // A category without a row shows an empty table.
  m_ayStock.RemoveAll();
  if (pseudo.GetSize() > 0) {
    // Null entries stand for the fixed rows, so a position in m_ayStock equals a grid row. With
    // one fixed row and three blocks the array has four entries and the first block is at 1.
    // LayRows gets the count without them.
    for (int i = 0; i < m_nFixedRows; ++i) m_ayStock.Add(nullptr);
    m_ayStock.Append(pseudo);
  }
  LayRows((int)pseudo.GetSize());
  ShowPage(GetPage(m_nCurPage));
}

// Lays out the table, then either shows the stored report or requests quotes. It runs after a
// refresh has been taken over and after a change of category, and needs the shared store filled. A
// recalculation skips the cache; an analysis uses it if it is still usable.
void CGridBlockReport::InitTable() {
  SetTitleText(kAreaText, GetStockAreaText());
  Progress("正在初始化表格...", 0.8667f);
  DeleteNonFixedRows();
  Progress(nullptr, 0.8833f);
  LayColumns();
  Progress(nullptr, 0.9f);
  ApplyColumnDefs(nullptr);
  BuildColumnKinds();
  const bool online = s_isOnline && s_isOnline();
  // The message is sent, not posted, so the progress dialog is gone before the rows are shown.
  auto showStored = [&] {
    SendMessage(JW_USER_COMPILEDATA, 33, 0);
    ShowCategory();
  };
  bool request = false;
  if (m_nPendingCommand == kRecalculate) {
    if (!online) {
      Warn("对不起，只有在线的情况下才能运行此功能！");
      showStored();
      return;
    }
    request = true;
  } else {
    const int today = (int)CKqTools::GetCurDateToLong(), now = (int)CKqTools::GetCurTimeToLong();
    // With no report in memory the file must be opened first, because IsUsable judges what
    // m_reportFile holds.
    const bool usable = m_bReportLoaded ? m_reportFile.IsUsable(today, now)
                                        : OpenFrom(nullptr) == 1 && m_reportFile.IsUsable(today, now);
    // Offline, even an outdated cache is shown, since there is no way to replace it.
    request = online && !usable;
    if (!request) {
      showStored();
      return;
    }
  }
  if (request) {
    // The forced recalculation is used up here. A later change of category goes back to checking
    // the cache.
    m_nPendingCommand = kAnalyse;
    CArray<StockUserInfo*, StockUserInfo*>* stocks = GetExclusiveStock();
    m_ayRequestStocks.RemoveAll();
    // Copied, because the returned array is a member that the next GetExclusiveStock call refills.
    if (stocks) m_ayRequestStocks.Append(*stocks);
    if (GetActiveChildFrame()) {
      // Set before sending, since OnUpdateData drops an answer nobody is waiting for.
      m_bAwaitingAnswer = TRUE;
      SendQuoteRequest();
    } else {
      SendMessage(JW_USER_COMPILEDATA, 33, 0);
    }
  }
}

// Walks the blocks in order and keeps the first stock seen for each code. Blocks {600000, 000001}
// and {000001, 600036} give three stocks. The shared StockArea::ayStock is overwritten, and
// m_ayExclusive gets the same list.
CArray<StockUserInfo*, StockUserInfo*>* CGridBlockReport::GetExclusiveStock() {
  BlockStore& store = BlockStore::Shared();
  const INT_PTR n = store.m_ayBlocks.GetSize();
  // The distinct members straight from the store, whose block files the refresh read.
  StockArea::ayStock.RemoveAll();
  CMapStringToPtr seen;
  for (INT_PTR i = 0; i < n; ++i) {
    for (INT_PTR k = 0; k < store.m_ayBlocks[i]->m_ayStock.GetSize(); ++k) {
      StockUserInfo* s = store.m_ayBlocks[i]->m_ayStock[k];
      void* p = nullptr;
      // Only the code text is compared, so stocks of two markets with the same code count as one.
      if (!s || seen.Lookup(s->GetCode(), p)) continue;
      seen.SetAt(s->GetCode(), s);
      StockArea::ayStock.Add(s);
    }
    Progress(nullptr, 0.90f + 0.05f * (float)i / (float)n);
  }
  m_ayExclusive.RemoveAll();
  for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) m_ayExclusive.Add(StockArea::ayStock[i]);
  return &m_ayExclusive;
}

// Builds one record: a header of 32 bytes, 8 bytes for each stock and four closing zero bytes. The
// caller owns the result and frees it with delete[]. Null comes with length 0.
char* CGridBlockReport::GetRequestData(CArray<StockUserInfo*, StockUserInfo*>* pList, char cIndex, short* pLength) {
  if (pLength) *pLength = 0;
  if (!m_bBuildingRequest) return nullptr;
  CArray<StockUserInfo*, StockUserInfo*>* list = pList && pList->GetSize() > 0 ? pList : GetExclusiveStock();
  if (!list || list->GetSize() == 0) return nullptr;
  // The length field counts 8-byte units in a 16-bit word.
  const INT_PTR n = std::min<INT_PTR>(list->GetSize(), 0xFFFF - 2);
  const size_t length = 8 * (size_t)n + 36;
  // The length is returned as a short. 4091 stocks make 32764 bytes and fit; 4092 make 32772, so
  // the request is refused as a whole, not cut short.
  if (length > 0x7FFF) {
    CKqTools::WriteError("CGridBlockReport::GetRequestData() -- malloc momery fail...");
    return nullptr;
  }
  // The parentheses zero the buffer, so fields not written below go out as zero.
  char* record = new char[length]();
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(record + at, &v, 2); };
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(record + at, &v, 4); };
  put16(0, 0x0202);
  record[2] = cIndex;
  record[3] = 4;
  // OnUpdateData accepts only an answer carrying this same key.
  put32(4, GetAskKey());
  std::memcpy(record + 8, &list->GetAt(0)->m_stockCode, 8);
  // The count covers what follows offset 20. Three stocks give 5 units, or 40 bytes, and 20 + 40
  // is the record's full 60.
  put16(16, (uint16_t)(n + 2));
  put32(20, 57);
  put16(28, 0x0800);
  put16(30, (uint16_t)n);
  for (INT_PTR i = 0; i < n; ++i) std::memcpy(record + 32 + 8 * i, &list->GetAt(i)->m_stockCode, 8);
  if (pLength) *pLength = (short)length;
  return record;
}

// Raises m_bBuildingRequest just around the call, because GetRequestData returns null at other
// times.
void CGridBlockReport::SendQuoteRequest() {
  const char index = (char)GetPacketIndex(1);
  short length = 0;
  m_bBuildingRequest = TRUE;
  char* record = GetRequestData(&m_ayRequestStocks, index, &length);
  m_bBuildingRequest = FALSE;
  // Keeps the two low bits and sets the bit of value 4. The 4 written by GetRequestData stays 4;
  // an override's value is brought to the same form.
  if (record) record[3] = (char)((record[3] & 3) | 4);
  Progress("正在刷新行情数据...", -1);
  if (record && length > 0)
    if (auto* host = dynamic_cast<CKqBaseMainFrame*>(GetActiveChildFrame())) host->SendUnit(record, length, 0, 1);
  delete[] record;
  // Started even when nothing could be sent, so the wait still ends in OnTimer instead of leaving
  // the dialog open. The object's address serves as the timer id.
  SetTimer((UINT_PTR)this, kAnswerWaitMs, nullptr);
}

// Replaces the store's quotes with those of the answer and writes them to a text log. A missing or
// too short answer leaves the quotes empty. The result is 1 in each case, and a failed log is only
// noted.
int CGridBlockReport::CopyNowData(const char* pData, DWORD nReceived) {
  BlockStore& store = BlockStore::Shared();
  store.ClearNowData();
  if (!pData || nReceived < kRecordsAt) return 1;
  uint32_t bytes = 0;
  std::memcpy(&bytes, pData + 24, 4);
  // The records the length field names, but no more than were received.
  const size_t count = std::min<size_t>(bytes / kRecord, (nReceived - kRecordsAt) / kRecord);
  CString log, line;
  for (size_t i = 0; i < count; ++i) {
    const char* r = pData + kRecordsAt + kRecord * i;
    auto* entry = new BlockNowData();
    std::memset(entry, 0, sizeof *entry);
    std::memcpy(entry->m_code, r, 8);
    std::memcpy(&entry->m_lOpen, r + 8, 4);
    std::memcpy(&entry->m_lNewPrice, r + 12, 4);
    std::memcpy(&entry->m_lTotal, r + 16, 4);
    std::memcpy(&entry->m_fAmount, r + 20, 4);
    // The text starts after the first two bytes of the code field. Six characters fill it without
    // a terminator, hence the bounded length.
    const CString code(r + 2, (int)strnlen(r + 2, 6));
    line.Format("代码:%s \t最新价: %d \t开盘价: %d \t金额: %.3f \t总手: %d\r\n", code.GetString(), entry->m_lNewPrice,
                entry->m_lOpen, (double)entry->m_fAmount, (int)entry->m_lTotal);
    log += line;
    // The code alone is the key: a later record of the same code replaces the earlier.
    void* old = nullptr;
    // The map doesn't own its values, so the earlier entry is freed before its pointer is
    // overwritten.
    if (store.m_mapNowData.Lookup(code, old)) delete static_cast<BlockNowData*>(old);
    store.m_mapNowData.SetAt(code, entry);
  }
  std::string native;
  const CString path = (m_strFolder.IsEmpty() ? CKqFilePath::GetPath(4) : m_strFolder) + "TextHq.dat";
  if (!kr::ResolvePath(path, &native) || !kr::WriteFileAtomically(native, std::string(log.GetString(), (size_t)log.GetLength())))
    CKqTools::WriteError("打开热门板块行情日志文件错误");
  return 1;
}

// Called for partial answers too. Anything shorter than the 16 bytes of header, of another type or
// with another key is ignored and leaves the timer running.
void CGridBlockReport::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (!pNotify || pNotify->m_nReceived < 16 || !pNotify->m_pData) return;
  const char* data = reinterpret_cast<const char*>(pNotify->m_pData);
  uint16_t type = 0;
  uint32_t key = 0;
  std::memcpy(&type, data, 2);
  std::memcpy(&key, data + 4, 4);
  if (type != 0x0202 || key != GetAskKey()) return;
  // The answer fills the last twentieth of the bar: half received gives 0.975.
  if (pNotify->m_nTotal > 0) Progress(nullptr, 0.95f + 0.05f * (float)pNotify->m_nReceived / (float)pNotify->m_nTotal);
  KillTimer((UINT_PTR)this);
  if (pNotify->m_lKind != 4) {
    // Each partial answer starts the wait again, so the limit is 30 seconds of silence, not 30
    // seconds for the whole answer.
    SetTimer((UINT_PTR)this, kAnswerWaitMs, nullptr);
    return;
  }
  DeleteProgress(Slot());
  // An answer that arrives after the timeout stops here and doesn't start a run.
  if (!m_bAwaitingAnswer) return;
  m_bAwaitingAnswer = FALSE;
  // The quotes must be in place before the run starts, because the condition given to the engine
  // points at this map. ClearRows then drops the old rows together with the old report records.
  CopyNowData(data, pNotify->m_nReceived);
  ClearRows(TRUE, -1);
  // An lParam of 0 is the value that OnCompileData takes as a request to compute; a negative one
  // would refresh the blocks first.
  if (CWnd* frame = GetActiveChildFrame()) frame->PostMessage(JW_USER_COMPILEDATA, kAnalyse, 0);
  BeginCalculation();
}

void CGridBlockReport::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != (UINT_PTR)this) {
    CGridReportAnalysisBase::OnTimer(nIDEvent);
    return;
  }
  KillTimer(nIDEvent);
  // From here on a late answer is ignored. If the user has already closed the dialog, no message
  // follows.
  m_bAwaitingAnswer = FALSE;
  if (!LiveProgress(Slot())) return;
  DeleteProgress(Slot());
  Warn(s_isOnline && s_isOnline() ? "对不起，网络等待超时。请检查网络连接状态！"
                                  : "对不起，与服务器的连接断开。请连接成功后再使用本功能！");
}

// Drives the whole run. A command with a negative lParam starts the block refresh. Code 13 then
// reports its progress and code 12 delivers the store, from which InitTable shows the cache or
// requests quotes. The command with lParam 0 or more returns the condition for the engine. Code 4
// records each computed block, code 5 saves the report, and code 33 ends the progress display.
LRESULT CGridBlockReport::OnCompileData(WPARAM wParam, LPARAM lParam) {
  const int code = (int)wParam;
  if (code == kAnalyse || code == kRecalculate) {
    if (lParam < 0) {
      // Stored even while a refresh is running, so that refresh ends with the latest command.
      m_nPendingCommand = code;
      if (!BlockRefresh::IsRunning()) {
        CProgressDlg* dlg = EnsureProgress(Slot(), GetActiveChildFrame(), 3);
        CenterProgress(dlg, AfxGetMainWnd());
        SetProgressText(dlg, "正在刷新板块数据...");
        ShowProgress(dlg);
        // Set before Start, so progress messages can tell a closed dialog from one that was never
        // shown.
        m_bRefreshShown = dlg != nullptr;
        if (!BlockRefresh::Start(this)) DeleteProgress(Slot());
      }
      return 1;
    }
    SetTitleText(kAreaText, GetStockAreaText());
    BlockStore& store = BlockStore::Shared();
    m_calcColumns.m_pColumns = &m_ayColumnDef;
    m_calcColumns.m_pIndicators = nullptr;
    // Of the old flags only 0x20 survives: 0x0021 becomes 0x2020, 0x0001 becomes 0x2000.
    m_condition.m_wFlags = (WORD)((m_condition.m_wFlags & 0x20) ? 0x2020 : 0x2000);
    m_condition.m_pRange = nullptr;
    // These are pointers into the shared store, not copies, so its blocks and quotes must stay
    // unchanged while the engine computes. The returned condition is itself a member of this
    // report.
    m_condition.m_pBlocks = &store.m_ayBlocks;
    m_condition.m_pNowData = &store.m_mapNowData;
    m_condition.m_pColumns = &m_calcColumns;
    BeginCalculation();
    return (LRESULT)&m_condition;
  }
  switch (code) {
    case 4: {
      const auto* p = reinterpret_cast<const ReportProgress*>(lParam);
      // Recorded before the base class handles the message, tying the block to its row for the
      // later save.
      if (p && p->m_pItem && p->m_pItem->m_pStock) m_reportFile.Record(p->m_pItem->m_pStock, AddRow(p->m_pItem->m_pStock));
      return CGridReportAnalysisBase::OnCompileData(wParam, lParam);
    }
    case 12: {
      // The refresh's store, handed over here on the UI thread.
      auto* built = reinterpret_cast<BlockStore*>(lParam);
      BlockRefresh::Ended();
      m_bRefreshShown = FALSE;
      if (built) {
        // After the swap built holds the old blocks, so deleting it frees those. The worker waits
        // in SendMessage meanwhile, and the result 1 tells it not to free the store itself.
        BlockStore::Shared().TakeBlocks(*built);
        delete built;
      }
      // Must come before InitTable, because ShowCategory leaves out blocks without a pseudo-stock.
      BlockStore::Shared().EnsurePseudoStocks();
      Progress(nullptr, 0.85f);
      InitTable();
      return 1;
    }
    case 13:
      // The refresh's progress; a closed dialog cancels it.
      if (m_bRefreshShown && !LiveProgress(Slot())) BlockRefresh::Cancel();
      else Progress(nullptr, (float)lParam / 1000.0f);
      return 1;
    // Comes from the worker when a refresh ends without handing over a store, and from InitTable
    // when no answer is to be awaited.
    case 33:
      DeleteProgress(Slot());
      BlockRefresh::Ended();
      m_bRefreshShown = FALSE;
      return CGridReportAnalysisBase::OnCompileData(wParam, lParam);
    case 5:
      // The base class finishes the run first, so the saved file holds its result.
      CGridReportAnalysisBase::OnCompileData(wParam, lParam);
      SaveAs(nullptr);
      return 1;
    default: return CGridReportAnalysisBase::OnCompileData(wParam, lParam);
  }
}

// Computes one key for each row up front, then sorts positions rather than the stocks. Names,
// codes and the two leading-stock columns compare as text, the rest as numbers.
void CGridBlockReport::SortByColumn(int nColumnID) {
  if (m_ayStock.GetSize() == 0 || nColumnID == kSequence) return;
  const bool text = nColumnID == kName || nColumnID == kCode || nColumnID == 11371 || nColumnID == 11372;
  const bool ascending = m_bSortAscending != 0;
  std::vector<StockUserInfo*> rows;
  // The null entries of the fixed rows are left out of the sort and put back in front afterwards.
  for (INT_PTR i = 0; i < m_ayStock.GetSize(); ++i)
    if (m_ayStock[i]) rows.push_back(m_ayStock[i]);
  std::vector<std::pair<CString, double>> keys;
  for (StockUserInfo* s : rows) {
    ZetOneRowData* row = FindRow(s);
    // A stock without a row gets one, so that a key can be read for it. Keys and rows stay
    // parallel, which the sort relies on.
    if (!row) row = AddRow(s);
    if (text) keys.emplace_back(nColumnID == kName ? s->GetName() : nColumnID == kCode ? s->GetCode() : GetCellText(row, nColumnID), 0.0);
    else keys.emplace_back(CString(), GetCellValue(row, nColumnID));
  }
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Rows with equal keys keep their present order in both directions. Text is compared by bytes,
  // up to 64 of them.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (text) {
      const int c = std::strncmp(keys[a].first.GetString(), keys[b].first.GetString(), 64);
      return ascending ? c < 0 : c > 0;
    }
    return ascending ? keys[a].second < keys[b].second : keys[a].second > keys[b].second;
  });
  m_ayStock.RemoveAll();
  for (int i = 0; i < m_nFixedRows; ++i) m_ayStock.Add(nullptr);
  for (size_t i : order) m_ayStock.Add(rows[i]);
  ShowPage(GetPage(m_nCurPage));
}

void CGridBlockReport::OnSelectSubType() {
  CString chosen = m_strCategory;
  if (RunBlockSubTypeSelect(this, chosen) != IDOK) return;
  // Set only after OK, so a cancelled dialog leaves category and table as they were. InitTable
  // then shows the cached rows or requests quotes if the cache is no longer usable.
  m_strCategory = chosen;
  InitTable();
}

int CGridBlockReport::OnReportCommand(int nCommand) {
  // These two commands open the leading riser or faller of the current row. The cell's text is
  // used as the stock code, and a fixed row, a missing column or an empty cell does nothing.
  if (nCommand == 29928 || nCommand == 29929) {
    const int col = FindColumnIndex(nCommand == 29928 ? 11371 : 11372);
    const int row = m_idCurrentCell.row;
    if (col < 0 || row < m_nFixedRows) return 1;
    const CString code = GetItemText(row, col).Trim();
    if (code.IsEmpty()) return 1;
    const StockUserInfo* stock = CStockManager::GetStockUserInfo(code, 0, 2, 1);
    if (CKqChildFrame* frame = GetActiveChildFrame(); stock && frame) {
      KqCurKeyInfo key;
      key.Copy(reinterpret_cast<const CodeInfo*>(&stock->m_stockCode));
      frame->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
    }
    return 1;
  }
  // The base class handles the command first; a negative result ends it before the category dialog
  // can open.
  if (CGridReportAnalysisBase::OnReportCommand(nCommand) < 0) return -1;
  if (nCommand == 29914) OnSelectSubType();
  return 1;
}

void CGridBlockReport::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // These keys and Ctrl+P are swallowed here, so the base class never acts on them.
  if (nChar == VK_F5 || nChar == VK_F10 || nChar == VK_F1 || nChar == VK_F2) return;
  if (nChar == 'P' && (::GetKeyState(VK_CONTROL) & 0x8000)) return;
  CGridReportAnalysisBase::OnKeyDown(nChar, nRepCnt, nFlags);
}
