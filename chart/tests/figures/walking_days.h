// Day bars for the chart captures: a seeded random walk of prices in thousandths whose
// trend changes half way, and the chart settings with the system formulas and those bars
// as the formula engine's data.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../graphics/drawing_test_support.h"
#include "FinanceData.h"
#include "KqBaseDC.h"
#include "PublicData.h"

namespace charttest {

struct Walk {
  uint32_t seed;
  int startClose;
  int32_t firstDate;
  int driftBefore;  // subtracted from each step's rise in the first half
  int driftAfter;   // and in the second half
  int volumeBase;
  int volumeSpan;
};

inline std::vector<StockDay> WalkingDays(int count, const Walk& w) {
  uint32_t seed = w.seed;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
  };
  std::vector<StockDay> days;
  int close = w.startClose;
  for (int i = 0; i < count; ++i) {
    const int open = close + (next() % 200) - 100;
    close = open + (next() % 500) - (i < count / 2 ? w.driftBefore : w.driftAfter);
    StockDay d{};
    d.m_lDate = w.firstDate + i;
    d.m_lOpenPrice = open;
    d.m_lClosePrice = close;
    d.m_lMaxPrice = std::max(open, close) + next() % 150;
    d.m_lMinPrice = std::min(open, close) - next() % 150;
    d.m_lTotal = w.volumeBase + next() % w.volumeSpan;
    d.m_lMoney = static_cast<int32_t>(d.m_lTotal / 1000 * (close / 10));
    days.push_back(d);
  }
  return days;
}

// The chart settings made afresh with the system formulas, as the client's start-up leaves them.
inline CPublicData& FreshSettingsWithSystemFormulas() {
  CPublicData& settings = *GetZetPublicData();
  settings.Init();
  settings.InitExpress(nullptr);
  CKqBaseDC::Init();
  if (settings.GetExpress("MA", 1) == nullptr)
    LoadSystemFormulas(static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0)));
  return settings;
}

// The settings with the system formulas loaded and the days as the engine's data.
inline CPublicData& SettingsOverDays(std::vector<StockDay>& days) {
  CPublicData& settings = SettingsWithFormulas();
  CKqBaseDC::Init();
  auto* store = static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0));
  if (settings.GetExpress("MA", 1) == nullptr) LoadSystemFormulas(store);
  SetJwDataSource(settings.GetDataSource());
  settings.GetDataSource()->SetDay(days.data(), static_cast<int>(days.size()));
  settings.GetDataSource()->Touch(false);
  return settings;
}

}  // namespace charttest
