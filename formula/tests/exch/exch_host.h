// A host the back-test tests script: request 66 answered from fixture bars and lines, 68
// with a price unit, 19 from a table of stocks, and the engine's notifications heard on
// the same window. The engine's worker sends from its own thread, so the test's thread
// serves the sends while it waits.
#pragma once

#include <BlockRecords.h>
#include <FinanceData.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace formulary::test::exch {

inline constexpr double NV = KQ_NO_VALUE;

inline int DayOf(int i) {
  // Consecutive calendar days from 2024-01-01 (the fixtures stay within January).
  return 20240101 + i;
}

// One stock as the scripted host answers it: closes (in price units) and the three lines.
struct Fixture {
  std::vector<int> close, high, low;
  std::vector<double> cond, value1, value2;
  int limit = -1;  // -1: every bar
};

struct Heard {
  int code;
  LPARAM value;
};

struct Host {
  std::map<std::string, Fixture> stocks;
  std::map<std::string, StockUserInfo*> records;
  std::function<long(TCaclTemp&)> calc;  // replaces the fixtures when set
  std::function<void(int, LPARAM)> onHeard;
  long unit = 100;
  int unitAsked = 0;
  std::vector<Heard> heard;
  std::vector<std::vector<double>> params;  // of every request 66
  std::vector<StockUserInfo*> groupMembers;  // what request 67 collects
  bool ended = false;
};
inline Host* g_host = nullptr;

inline long AnswerFromFixture(TCaclTemp& t) {
  const auto* code = static_cast<const CodeInfo*>(t.m_pCode);
  auto it = g_host->stocks.find(code->GetCode().GetString());
  if (it == g_host->stocks.end()) return 1;
  const Fixture& f = it->second;
  const size_t n = f.close.size();
  t.m_ayDays.assign(n * sizeof(StockDay), 0);
  auto* days = reinterpret_cast<StockDay*>(t.m_ayDays.data());
  for (size_t i = 0; i < n; ++i) {
    days[i].m_lDate = DayOf(static_cast<int>(i));
    days[i].m_lClosePrice = days[i].m_lOpenPrice = f.close[i];
    days[i].m_lMaxPrice = f.high.empty() ? f.close[i] : f.high[i];
    days[i].m_lMinPrice = f.low.empty() ? f.close[i] : f.low[i];
  }
  auto line = [n](const std::vector<double>& v, std::vector<ZetDrawData>& out) {
    out.assign(n, ZetDrawData{});
    for (size_t i = 0; i < n; ++i) out[i].m_dData = i < v.size() ? v[i] : NV;
  };
  line(f.cond, t.m_ayCondition);
  line(f.value1, t.m_ayValue1);
  line(f.value2, t.m_ayValue2);
  t.m_nDayCount = t.m_nProgressCount = static_cast<int>(n);
  t.m_nLimit = f.limit < 0 ? static_cast<int>(n) : f.limit;
  return 0;
}

inline LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == JW_USER_COMPILEDATA && g_host) {
    const int code = static_cast<int>(w);
    switch (code) {
      case 66: {
        auto& t = *reinterpret_cast<TCaclTemp*>(l);
        g_host->params.push_back(t.m_ayParams);
        return g_host->calc ? g_host->calc(t) : AnswerFromFixture(t);
      }
      case 67:
        for (StockUserInfo* s : g_host->groupMembers) StockArea::ayStock.Add(s);
        return reinterpret_cast<LRESULT>(&StockArea::ayStock);
      case 68:
        ++g_host->unitAsked;
        return g_host->unit;
      case 19: {
        const auto* ci = reinterpret_cast<const CodeInfo*>(l);
        auto it = g_host->records.find(ci->GetCode().GetString());
        return it == g_host->records.end() ? 0 : reinterpret_cast<LRESULT>(it->second);
      }
    }
    if (code >= 7770 && code <= 7779) {
      g_host->heard.push_back({code, l});
      if (g_host->onHeard) g_host->onHeard(code, l);
      if (code == 7773 || code == 7774) {
        g_host->ended = true;
        PostMessage(h, WM_NULL, 0, 0);
      }
    }
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

inline const char* HostClass() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "ExchEngineTestHost";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return "ExchEngineTestHost";
}

}  // namespace formulary::test::exch
