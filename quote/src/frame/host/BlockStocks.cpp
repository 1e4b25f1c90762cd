/*
 * Expands a list of stock ranges into one flat list kept in the static StockArea::ayStock. A range
 * is resolved by a direct code look-up or by a page query through a frame, and both routes end in
 * the same filter, so overlapping ranges add a stock once. The next call empties that shared list,
 * so a caller must copy what it wants to keep.
 */
#include "frame/host/BlockStocks.h"

#include <BlockRecords.h>
#include <evalcore/records.h>

#include <cstring>
#include <unordered_set>

#include "KqBaseMainFrame.h"
#include "MarketRecords.h"
#include "frame/KqChildFrame.h"

namespace {
constexpr long kSingleStock = -2;
constexpr long kBlock = -1;
constexpr int kBlockPage = 0x200;

// The market type and the six code characters as one number: one code in two markets is
// two stocks.
uint64_t CodeKey(const StockUserInfo* stock) {
  uint64_t key = 0;
  std::memcpy(&key, stock->m_stockCode.m_code, sizeof stock->m_stockCode.m_code);
  // On a little-endian machine the six code bytes fill bits 0 to 47, so the market type in bits 48
  // to 63 cannot overlap them.
  return key | (uint64_t)(uint16_t)stock->m_stockCode.m_marketType << 48;
}
}  // namespace

void CollectBlockStocks(CArray<StockArea*, StockArea*>* areas, PageViewInfo* page, CKqBaseMainFrame* frame) {
  if (!areas) return;
  CStockPtrArray& out = StockArea::ayStock;
  out.RemoveAll();
  if (!frame) frame = GetActiveChildFrame();
  std::unordered_set<uint64_t> seen;
  CArray<StockUserInfo*, StockUserInfo*> found;
  auto take = [&](const StockUserInfo* stock) {
    if (stock && seen.insert(CodeKey(stock)).second) out.Add(const_cast<StockUserInfo*>(stock));
  };
  for (INT_PTR i = 0; i < areas->GetSize(); ++i) {
    const StockArea* area = areas->GetAt(i);
    if (!area) continue;
    if (area->m_lData == kSingleStock) {
      take(CStockManager::GetStockUserInfo(area->m_strText, 0, 1, 0));
      continue;
    }
    // Without a frame only the single stocks are resolved.
    if (!frame) continue;
    // A fresh copy per range keeps one range's block name and options from leaking into the next
    // look-up.
    PageViewInfo info = page ? *page : PageViewInfo();
    if (area->m_lData == kBlock) {
      if (area->m_strText.IsEmpty()) continue;
      info.SetBlockName(area->m_strText);
      info.m_nOptions = kBlockPage;
    } else {
      info.m_nMarket = (int16_t)area->m_lData;
    }
    found.RemoveAll();
    int count = 0;
    frame->GetStockUserInfo(&info, count, &found, nullptr);
    if (seen.empty()) seen.reserve((size_t)found.GetSize() * 2);
    for (INT_PTR k = 0; k < found.GetSize(); ++k) take(found[k]);
  }
}
