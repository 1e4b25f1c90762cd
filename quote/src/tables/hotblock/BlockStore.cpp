// The block store, its category rows and the refresh worker.
#include "tables/hotblock/BlockStore.h"

#include <BlockRecords.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <StockManager.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <thread>

namespace {

// Start raises this before the thread exists. The worker lowers it when its store isn't taken, and
// Ended lowers it for codes 12 and 33.
std::atomic<bool> g_running{false};
// Start resets it for each run. Build polls it between blocks and between categories, so a long
// Members call finishes before a cancel takes effect.
std::atomic<bool> g_cancel{false};
// Not owned. Null selects DefaultSource. The worker keeps the pointer it got at Start, so a source
// set here has to outlive that worker.
BlockRefresh::Source* g_source = nullptr;

// Without public data each method leaves its array as it came, so Build sees no block names and
// reports failure.
class FileSource : public BlockRefresh::Source {
 public:
  void BlockNames(CStringArray& names) override {
    if (CPublicData* data = GetZetPublicData()) data->GetBlockNames(243, &names, nullptr, "");
  }
  void Members(const CString& block, CArray<StockUserInfo*, StockUserInfo*>& members) override {
    if (CPublicData* data = GetZetPublicData()) data->ReadBlock(&members, block, 0, nullptr, nullptr, nullptr);
  }
  void Categories(CStringArray& names) override { Sections(nullptr, names); }
  void CategoryEntries(const CString& category, CStringArray& names) override { Sections(category, names); }

 private:
  // Categories passes a null section to get the section names, CategoryEntries a category to get
  // its entries. Results of both files are appended in file order, and a name found in both stays
  // twice.
  static void Sections(const char* section, CStringArray& out) {
    CPublicData* data = GetZetPublicData();
    if (!data) return;
    for (const char* file : {"block.def", "UsrDefblock.def"}) {
      CStringArray entries;
      data->ReadConfigSectionEntry(section, entries, CKqFilePath::GetPath(0) + file);
      out.Append(entries);
    }
  }
};

}  // namespace

BlockStore& BlockStore::Shared() {
  static BlockStore store;
  return store;
}

// The fallback scan compares names ignoring case. The result belongs to the stock manager or the
// market, so callers must not delete it.
StockUserInfo* BlockStore::PseudoStockOf(const CString& name) {
  if (const StockUserInfo* s = CStockManager::GetBlockUserInfo(name, 2)) return const_cast<StockUserInfo*>(s);
  CKqBourseInfo* market = nullptr;
  if (!CKqBourseInfo::GetMap()->Lookup((long)kMarketBlock, market) || !market) return nullptr;
  for (int i = 0; i < market->GetStockCount(); ++i)
    if (StockUserInfo* s = market->GetAt(i); s && s->GetName().CompareNoCase(name) == 0) return s;
  return nullptr;
}

// The search stops at the first block without a pseudo-stock, because a single gap already means
// the whole market is filled again.
void BlockStore::EnsurePseudoStocks() const {
  bool missing = false;
  for (INT_PTR i = 0; i < m_ayBlocks.GetSize() && !missing; ++i) missing = !PseudoStockOf(m_ayBlocks[i]->m_strName);
  if (!missing) return;
  if (!CKqBourseInfo::GetMarketByID((short)kMarketBlock)) {
    auto* market = new CKqBourseInfo((short)kMarketBlock);
    // A market that AddBourseInfo refuses is still ours and is freed here.
    if (!CKqBourseInfo::AddBourseInfo(market)) delete market;
  }
  if (CPublicData* data = GetZetPublicData()) data->InitBlockToBourseInfo(1);
}

void BlockStore::ClearNowData() {
  for (POSITION pos = m_mapNowData.GetStartPosition(); pos;) {
    CString key;
    void* p = nullptr;
    m_mapNowData.GetNextAssoc(pos, key, p);
    // The map holds plain void pointers and frees nothing itself. The cast gives delete the real
    // type, and GetNextAssoc has already moved pos on.
    delete static_cast<BlockNowData*>(p);
  }
  m_mapNowData.RemoveAll();
}

// Deleting a row also frees its index array. The stocks listed in the blocks are not deleted here.
void BlockStore::Clear() {
  for (INT_PTR i = 0; i < m_ayBlocks.GetSize(); ++i) delete m_ayBlocks[i];
  m_ayBlocks.RemoveAll();
  for (INT_PTR i = 0; i < m_ayRows.GetSize(); ++i) delete m_ayRows[i];
  m_ayRows.RemoveAll();
  ClearNowData();
}

// Swaps pointers through temporary arrays, so no block is copied. Blocks and rows must move
// together, because a row's built indexes are positions in m_ayBlocks. Whoever deletes the other
// store afterwards frees the old blocks.
void BlockStore::TakeBlocks(BlockStore& other) {
  CArray<BlockInfo*, BlockInfo*> blocks;
  blocks.Copy(m_ayBlocks);
  m_ayBlocks.Copy(other.m_ayBlocks);
  other.m_ayBlocks.Copy(blocks);
  CArray<MrvGridBlockData*, MrvGridBlockData*> rows;
  rows.Copy(m_ayRows);
  m_ayRows.Copy(other.m_ayRows);
  other.m_ayRows.Copy(rows);
}

int BlockStore::FindBlock(const CString& name) const {
  for (INT_PTR i = 0; i < m_ayBlocks.GetSize(); ++i)
    if (m_ayBlocks[i] && m_ayBlocks[i]->m_strName.CompareNoCase(name) == 0) return (int)i;
  return -1;
}

MrvGridBlockData* BlockStore::FindCategory(const CString& name) const {
  // The category dialog offers "全部板块股" for what the rows name "全部系统板块".
  const CString wanted = name == "全部板块股" ? CString(kAllBlocks) : name;
  for (INT_PTR i = 0; i < m_ayRows.GetSize(); ++i)
    if (m_ayRows[i]->m_strName.CompareNoCase(wanted) == 0) return m_ayRows[i];
  return nullptr;
}

// The first call decides the result: later calls return the same array and ignore the given names,
// even if the first result was empty. With blocks A at 0 and B at 1, the names A, X, B, A give 0,
// 1, 0. A refresh brings new rows, whose indexes are built afresh.
CUIntArray* BlockStore::CategoryIndexes(MrvGridBlockData* row, const CStringArray* given) {
  if (!row) return nullptr;
  if (row->m_pIndexes) return row->m_pIndexes;
  row->m_pIndexes = new CUIntArray;
  CStringArray names;
  // A given list wins even when it is empty; only a null one sends the lookup to the source.
  if (given) {
    names.Copy(*given);
  } else if (row->m_strName == kAllBlocks) {
    BlockRefresh::CurrentSource().BlockNames(names);
  } else {
    BlockRefresh::CurrentSource().CategoryEntries(row->m_strName, names);
  }
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    const int at = FindBlock(names[i]);
    if (at >= 0) row->m_pIndexes->Add((UINT)at);
  }
  return row->m_pIndexes;
}

namespace BlockRefresh {

Source& DefaultSource() {
  static FileSource source;
  return source;
}
void SetSource(Source* source) { g_source = source; }
Source& CurrentSource() { return g_source ? *g_source : DefaultSource(); }
bool IsRunning() { return g_running.load(); }
// Only raises the flag. The worker notices it later and then reports its end with code 33.
void Cancel() { g_cancel = true; }
void Ended() { g_running = false; }

// Both cancel and progress may be null. On false the store can be partly filled, and it is left to
// the caller to discard.
bool Build(BlockStore& store, Source& source, const std::atomic<bool>* cancel, void (*progress)(void*, int),
           void* context) {
  auto stopped = [&] { return cancel && cancel->load(); };
  auto tell = [&](double fraction) {
    if (progress) progress(context, (int)(fraction * 1000));
  };
  store.Clear();
  CStringArray names;
  source.BlockNames(names);
  // An empty name list counts as failure, so the worker never replaces the shared blocks with
  // nothing.
  if (stopped() || names.GetSize() == 0) return false;
  tell(0.05);
  const INT_PTR n = names.GetSize();
  for (INT_PTR i = 0; i < n; ++i) {
    // Checked before the allocation, so each block made is also added to the store, which frees it
    // if a later step stops.
    if (stopped()) return false;
    auto* block = new BlockInfo;
    block->m_strName = names[i];
    CArray<StockUserInfo*, StockUserInfo*> members;
    source.Members(names[i], members);
    for (INT_PTR k = 0; k < members.GetSize(); ++k) block->m_ayStock.Add(members[k]);
    store.m_ayBlocks.Add(block);
    // Blocks take the range from 50 to 700 per mille. With four blocks, i = 1 reports 212 and i =
    // 3 reports 537.
    tell(0.05 + 0.65 * (double)i / (double)n);
  }
  CStringArray categories;
  source.Categories(categories);
  // The all-blocks row goes in first, so it exists even when there are no categories.
  auto* all = new MrvGridBlockData;
  all->m_strName = BlockStore::kAllBlocks;
  store.m_ayRows.Add(all);
  const INT_PTR m = categories.GetSize();
  for (INT_PTR j = 0; j < m; ++j) {
    if (stopped()) return false;
    auto* row = new MrvGridBlockData;
    row->m_strName = categories[j];
    // Only the name is set here. The row's entries are read when CategoryIndexes is first asked
    // for them.
    store.m_ayRows.Add(row);
    tell(0.70 + 0.15 * (double)j / (double)m);
  }
  tell(0.85);
  return true;
}

// The worker gets the window handle rather than the CWnd, and works on a store of its own until
// code 12 hands it over.
bool Start(CWnd* report) {
  if (!report || g_running.load()) return false;
  HWND target = report->GetSafeHwnd();
  g_cancel = false;
  HANDLE started = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // Set before the thread is created, so a second Start is refused even if the worker has not run
  // yet.
  g_running = true;
  Source* source = &CurrentSource();
  std::thread worker([target, started, source] {
    ::SetEvent(started);
    auto* store = new BlockStore;
    // Posted, not sent, so the worker doesn't wait for the window to draw its progress. A lambda
    // without captures converts to the plain function pointer Build expects, and the handle
    // travels as its context.
    auto post = [](void* wnd, int perMille) {
      ::PostMessage(static_cast<HWND>(wnd), JW_USER_COMPILEDATA, 13, (LPARAM)perMille);
    };
    const bool built = Build(*store, *source, &g_cancel, post, target);
    // The store is handed over on the UI thread, which owns it from then on; an aborted
    // refresh's store is the worker's to free.
    if (built && !g_cancel.load() && ::IsWindow(target) &&
        ::SendMessage(target, JW_USER_COMPILEDATA, 12, (LPARAM)store) == 1)
      return;
    // Reached when Build failed, the run was cancelled, the window is gone or the message did not
    // return 1. A result of 1 means the receiver has taken the store and frees it.
    delete store;
    // Cleared here as well as by the handler of code 33, because without a window nobody would
    // receive that message.
    g_running = false;
    if (::IsWindow(target)) ::SendMessage(target, JW_USER_COMPILEDATA, 33, 0);
  });
  worker.detach();
  const bool ran = ::WaitForSingleObject(started, 1000) == WAIT_OBJECT_0;
  ::CloseHandle(started);
  if (!ran) {
    // A worker that starts late finds the flag set, so Build gives up once it has read the block
    // names.
    g_cancel = true;
    ::MessageBox(report->GetSafeHwnd(), "启动更新板块线程失败...", "板块分析提示", MB_ICONEXCLAMATION);
  }
  return ran;
}

}  // namespace BlockRefresh
