// A small stock table for the chart settings' file readers: one market of three shares
// and the former-name market, made once per run.
#pragma once

#include <afx.h>

#include <KqBourseInfo.h>
#include <StockManager.h>

#include <cstring>
#include <vector>

#include "sysbench_fuzz.h"

namespace kr::fuzz {

// Zero-initialises the record first, so whatever is not set here stays 0; the type matches the one
// ChartStocks registers.
inline CodeInfo ChartCode(const char* code) {
  CodeInfo c{};
  c.m_marketType = (short)0x1101;
  StoreFixedText(c.m_code, code, 6);
  return c;
}

// The work sits in the initialiser of a function-local static, so a target can call this on every
// input and only the first call builds the table.
inline void ChartStocks() {
  static const bool made = [] {
    const char* codes[] = {"600000", "600036", "600519"};
    // Zero-filled and sized for one type and three shares; m_typeCount, m_total and the loop below
    // must keep to those counts.
    std::vector<char> buf(CStockManager::MarketDataSize(1, 3));
    auto* desc = reinterpret_cast<CommBourseInfo*>(buf.data());
    StoreFixedText(desc->m_name, "fuzz", 20);
    desc->m_marketType = 0x1100;
    desc->m_typeCount = 1;
    desc->m_date = 20260105;
    StockType& kind = desc->m_types[0];
    StoreFixedText(kind.m_typeName, "A", 20);
    kind.m_typeCode = 0x1101;
    kind.m_total = 3;
    kind.m_priceUnit = 100;
    kind.m_periods[0] = {570, 690};
    // The share records begin at byte 116 (32 + 80 + 4), an offset that holds for a single type
    // entry.
    auto* recs = reinterpret_cast<StockInitInfo*>(buf.data() + 32 + 80 + 4);
    for (int i = 0; i < 3; ++i) {
      StoreFixedText(recs[i].m_name, codes[i], 16);
      recs[i].m_code = ChartCode(codes[i]);
    }
    CKqBourseInfo* market = nullptr;
    CStockManager::AddMarketData(reinterpret_cast<OneMarketData*>(buf.data()), 100000, &market, nullptr, 1);
    CStockManager::InitMarketInfo();
    return true;
  }();
  (void)made;
}

}  // namespace kr::fuzz
