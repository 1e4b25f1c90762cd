// Builds small markets for the instrument-table tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "KqBourseInfo.h"
#include "StockManager.h"

namespace sysbench_test {

// The type ties a record to a Kind: MarketData counts it under the kind with an equal typeCode. A
// record that matches no kind is still written but counted nowhere.
struct Instrument {
  int type;
  const char* code;
  const char* name;  // GBK
  int prevClose = 0;
};

struct Kind {
  int typeCode;
  const char* name;
  short priceUnit = 100;
  // Start and end pairs. The default spans 120 + 120 = 240, which MarketData turns into a last
  // position of 239.
  std::vector<std::pair<short, short>> periods = {{570, 690}, {780, 900}};
  short decimals = 0;
};

// Initial data of one market as the quote server sends it; kinds' begin/total are filled
// from the instruments' kinds.
inline std::vector<char> MarketData(short marketType, unsigned date, const std::vector<Kind>& kinds,
                                    const std::vector<Instrument>& records) {
  std::vector<char> buf(CStockManager::MarketDataSize((int)kinds.size(), (int)records.size()));
  auto* desc = reinterpret_cast<CommBourseInfo*>(buf.data());
  strcpy(desc->m_name, "test");
  desc->m_marketType = (uint16_t)marketType;
  desc->m_typeCount = (uint16_t)kinds.size();
  desc->m_date = date;
  for (size_t k = 0; k < kinds.size(); ++k) {
    StockType& t = desc->m_types[k];
    memset(&t, 0, sizeof(t));
    StoreFixedText(t.m_typeName, kinds[k].name, 20);
    t.m_typeCode = (int16_t)kinds[k].typeCode;
    t.m_priceUnit = kinds[k].priceUnit;
    t.m_decimals = kinds[k].decimals;
    // -1 means no record seen yet. A kind without records ends with m_begin at the record count
    // and m_total 0, an empty range.
    t.m_begin = -1;
    int len = 0;
    for (size_t p = 0; p < 11; ++p) {
      if (p < kinds[k].periods.size()) {
        t.m_periods[p] = {kinds[k].periods[p].first, kinds[k].periods[p].second};
        len += kinds[k].periods[p].second - kinds[k].periods[p].first;
      }
    }
    t.m_lastPos = (int16_t)(len - 1);
    // Only the first index and a count are kept, so records of one type must stand together: types
    // A, B, A would give A begin 0 and total 2, a range that covers B's record.
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i].type == kinds[k].typeCode) {
        if (t.m_begin < 0) t.m_begin = (int16_t)i;
        ++t.m_total;
      }
    }
    if (t.m_begin < 0) t.m_begin = (int16_t)records.size();
  }
  // Records follow 32 bytes, 80 per kind and 4 more, so with two kinds they start at byte 196.
  auto* recs = reinterpret_cast<StockInitInfo*>(buf.data() + 32 + 80 * kinds.size() + 4);
  for (size_t i = 0; i < records.size(); ++i) {
    StoreFixedText(recs[i].m_name, records[i].name, 16);
    recs[i].m_code.m_marketType = (short)records[i].type;
    StoreFixedText(recs[i].m_code.m_code, records[i].code, 6);
    recs[i].m_prevClose = records[i].prevClose;
    recs[i].m_fiveDayVolume = 1000;
  }
  return buf;
}

inline CKqBourseInfo* AddMarket(short marketType, unsigned date, const std::vector<Kind>& kinds,
                                const std::vector<Instrument>& records) {
  std::vector<char> data = MarketData(marketType, date, kinds, records);
  CKqBourseInfo* market = nullptr;
  // A refusal by the manager reaches the test as a null pointer, so callers should assert on the
  // result before using it.
  if (!CStockManager::AddMarketData(reinterpret_cast<OneMarketData*>(data.data()), 100000, &market, nullptr, 1))
    return nullptr;
  return market;
}

}  // namespace sysbench_test
