// The hot-block report's block store: every system block with its members, the members'
// latest quotes by code, and the block categories (row 0 "全部系统板块"). A refresh builds
// a store of its own on a worker thread and hands it over on the UI thread, so the shared
// store is only ever read and changed there.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include <atomic>

#include <BlockRecords.h>
#include <MarketRecords.h>

// One category row: its name and, from its first display, the indexes of its blocks.
struct MrvGridBlockData {
  CString m_strName;
  CUIntArray* m_pIndexes = nullptr;
  ~MrvGridBlockData() { delete m_pIndexes; }
};

class BlockStore {
 public:
  static constexpr const char* kAllBlocks = "全部系统板块";

  BlockStore() = default;
  ~BlockStore() { Clear(); }
  BlockStore(const BlockStore&) = delete;
  BlockStore& operator=(const BlockStore&) = delete;

  // The one store the report and the engine's block run read (UI thread only).
  static BlockStore& Shared();
  // A block's pseudo-stock by name: the block market's name index, else its records.
  static StockUserInfo* PseudoStockOf(const CString& name);
  // Every block of the store has a pseudo-stock: the block market is made (when the
  // client has none yet) and filled from the block names when a block has none.
  void EnsurePseudoStocks() const;

  void Clear();
  void ClearNowData();
  // Takes the other store's blocks and categories (its now-data stay); the other is left
  // with this store's old ones.
  void TakeBlocks(BlockStore& other);
  // The first block of that name, ignoring case; -1 for none.
  int FindBlock(const CString& name) const;
  // The category row of that name, ignoring case; "全部板块股" is the all-blocks row.
  MrvGridBlockData* FindCategory(const CString& name) const;
  // The row's block indexes, built on first use from the names it lists (all system blocks
  // for row 0, else the category's entries in the block definition files); names without a
  // block are left out, a name listed twice gives two places.
  CUIntArray* CategoryIndexes(MrvGridBlockData* row, const CStringArray* names = nullptr);

  CArray<BlockInfo*, BlockInfo*> m_ayBlocks;            // owned
  CArray<MrvGridBlockData*, MrvGridBlockData*> m_ayRows;  // owned
  CMapStringToPtr m_mapNowData;                           // code text → BlockNowData*, owned
};

// The refresh: the worker reads the block files into a store of its own, tells the report
// how far it got by posted messages (code 13, per mille in wParam's high word is not used:
// lParam the per mille), and hands the store over with code 12 (lParam the store) or ends
// with code 33. Closing the progress dialog cancels it.
namespace BlockRefresh {
// Starts a refresh for the report; false (with the message) when no worker started within a
// second, or while one runs.
bool Start(CWnd* report);
bool IsRunning();
// Asks the running refresh to stop at its next block or category.
void Cancel();
// The worker's end as the report hears it (codes 12 and 33): the flag cleared.
void Ended();
// The block names and category sections the worker reads; a test puts its own.
struct Source {
  virtual ~Source() = default;
  virtual void BlockNames(CStringArray& names) = 0;
  virtual void Members(const CString& block, CArray<StockUserInfo*, StockUserInfo*>& members) = 0;
  virtual void Categories(CStringArray& names) = 0;
  virtual void CategoryEntries(const CString& category, CStringArray& names) = 0;
};
Source& DefaultSource();
void SetSource(Source* source);
Source& CurrentSource();
// Fills a store as the worker does (on the calling thread); false when cancelled or when
// there is no block.
bool Build(BlockStore& store, Source& source, const std::atomic<bool>* cancel, void (*progress)(void*, int), void* context);
}  // namespace BlockRefresh
