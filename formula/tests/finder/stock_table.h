// A stock table of the client's shape, for the finder's tests and its benchmark: one array of
// stocks, each market a range of it, handed over as the keyboard order the host gives.
#pragma once

#include <afxtempl.h>
#include <evalcore/records.h>

#include <memory>
#include <vector>

#include "MarketRecords.h"

namespace formulary::test {

inline std::unique_ptr<StockUserInfo> Stock(const char* code, const char* name, const char* initials, short market) {
  auto s = std::make_unique<StockUserInfo>();
  s->m_stockCode.m_marketType = market;
  StoreFixedText(s->m_stockCode.m_code, code, 6);
  StoreFixedText(s->m_stockName, name, 16);
  StoreFixedText(s->m_pinyinCode, initials, 16);
  return s;
}

struct StockTable {
  std::vector<std::unique_ptr<StockUserInfo>> owned;
  std::vector<StockUserInfo*> table;
  std::vector<KqStockPosition> positions;
  CArray<KqStockPosition*, KqStockPosition*> array;
  KqKeyboardOrder order;

  // A stock of another market than the last one starts that market's range.
  void Add(const char* code, const char* name, const char* initials, short market) {
    owned.push_back(Stock(code, name, initials, market));
    table.push_back(owned.back().get());
    if (positions.empty() || positions.back().m_nMarket != market) {
      KqStockPosition p;
      p.m_nFirst = static_cast<int>(table.size()) - 1;
      p.m_nMarket = market;
      positions.push_back(p);
    }
    ++positions.back().m_nCount;
  }
  KqKeyboardOrder* Order() {
    array.RemoveAll();
    for (auto& p : positions) {
      p.m_ppStocks = table.data();
      p.m_nTableSize = static_cast<int>(table.size());
      array.Add(&p);
    }
    array.Add(nullptr);  // the client's array may hold gaps
    order.m_payPosition = &array;
    return &order;
  }
};

}  // namespace formulary::test
