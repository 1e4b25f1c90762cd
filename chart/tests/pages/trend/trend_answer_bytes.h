// What the trend page's tests, its fuzz target and its benchmark build answers with: series
// storage of their own, answer bytes with a head, and the event record that hands an answer
// to a page the way the communication layer does.
#pragma once

#include <afx.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../../../pages/trend/CutStockTrend_data.h"
#include "MarketRecords.h"

class CKqView;

namespace trendtest {

// The seven series of a page, held in vectors of n positions.
struct Held {
  std::vector<DrawFenShiData> price;
  std::vector<int32_t> volume, average, ratio, buy, sell, holding;
  explicit Held(int n) : price(n), volume(n), average(n), ratio(n), buy(n), sell(n), holding(n) {}
  trenddata::Series View() {
    trenddata::Series s;
    s.price = price.data();
    s.volume = volume.data();
    s.average = average.data();
    s.ratio = ratio.data();
    s.buy = buy.data();
    s.sell = sell.data();
    s.holding = holding.data();
    s.points = (int)price.size();
    return s;
  }
  std::vector<int32_t> Prices(int n) const {
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(price[(size_t)i].m_lNewPrice);
    return out;
  }
  std::vector<int32_t> First(const std::vector<int32_t>& v, int n) const { return {v.begin(), v.begin() + n}; }
};

template <typename T>
void Put(std::vector<char>& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// size zeroed bytes under a head of that type, packet index, key and instrument.
inline std::vector<char> Head(uint16_t type, uint8_t index, uint32_t key, const CodeInfo& code, size_t size) {
  std::vector<char> b(size, 0);
  auto* h = reinterpret_cast<DataHead*>(b.data());
  h->m_type = type;
  h->m_index = index;
  h->m_key = key;
  std::memcpy(static_cast<void*>(&h->m_privateKey), &code, sizeof code);
  return b;
}

// The answer, whole, in a completed receive record handed to the page.
template <class Page>
void Deliver(Page& page, std::vector<char>& answer, CKqView* view) {
  std::vector<char> rec(40, 0);
  const int32_t size = 40, part = 4, total = (int32_t)answer.size();
  std::memcpy(rec.data(), &size, 4);
  std::memcpy(rec.data() + 16, &part, 4);
  std::memcpy(rec.data() + 24, &total, 4);
  char* p = answer.data();
  std::memcpy(rec.data() + 32, &p, sizeof p);
  page.OnUpdateData(rec.data(), view);
}

}  // namespace trendtest
