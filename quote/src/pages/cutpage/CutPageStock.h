// Small helpers of the cut page's key functions and commands: an instrument into a page
// description, and what counts as an index.
#pragma once

#include <evalcore/records.h>

#include <cstring>

#include "MarketRecords.h"
#include "StockManager.h"

namespace kr::quote::cutpage {

// The instrument's key (market word and code) into the description.
inline void PutStock(PageViewInfo& info, const StockUserInfo* pStock) {
  if (!pStock) return;
  info.m_nMarket = pStock->m_stockCode.m_marketType;
  std::memcpy(info.m_szCode, pStock->m_stockCode.m_code, sizeof info.m_szCode);
}

// An index of the stock market: class 0x1000 with a sub-market, kind 0 or 0xE.
inline bool IsIndexStock(const StockUserInfo* pStock) {
  return pStock && CStockManager::IsIndex(pStock->m_stockCode.m_marketType);
}

// The page types the chart library draws as index pages.
inline bool IsIndexPageType(long type) { return (type >= 0x10 && type <= 0x22) || type == 0x28; }

// The page type an instrument opens on: its own index page, else the trend page (0x60).
inline long PageTypeOf(const StockUserInfo* pStock) {
  return CStockManager::GetPageTypeFromCode(pStock ? &pStock->m_stockCode : nullptr);
}

}  // namespace kr::quote::cutpage
