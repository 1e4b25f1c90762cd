// What the chart benchmarks stand on: the chart libraries started over a private program
// folder, a headless chart view, a random-walk day series, and a report that keeps each
// run's wall time for the figures a benchmark prints against its baseline.
#pragma once

#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FinanceData.h"
#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"
#include "kr/ui_internal.h"
#include "private_home.h"
#include "x11_display.h"

namespace krbench {

// The settings and the chart context, started once the private folder is there: the
// settings read and write their files in it, never in a real client's.
class ChartBenchHome : public PrivateHome {
 public:
  explicit ChartBenchHome(const char* name) : PrivateHome(name) {
    if (!ok()) return;
    GetZetPublicData()->Init();
    CKqBaseDC::Init();
  }
};

// A headless chart view: the figures scroll and repaint only through a view.
class ChartBenchView : public CWnd, public CKqView {
 public:
  ChartBenchView(const char* title, int width, int height) {
    CreateEx(0, AfxRegisterWndClass(0), title, WS_POPUP, CRect(0, 0, width, height), nullptr, 0);
  }
  ~ChartBenchView() override {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
  }
  HWND GethWnd() override { return GetSafeHwnd(); }
  CWnd* GetSelfWnd() override { return this; }
  void InvalObject(CKqBase*) override {}
};

// One repaint of a bench view's window as a paint does it: paint draws on a chart DC of the
// window, clipped to clip when there is one, and the release sends what was drawn, which
// the pump presents.
template <class Paint>
void RepaintWindow(CWnd& window, const CRect* clip, Paint&& paint) {
  CDC* dc = window.GetDC();
  if (clip != nullptr) dc->IntersectClipRect(clip);
  {
    CKqBaseDC chart(dc);
    paint(&chart);
  }
  window.ReleaseDC(dc);
  kr::ui::PumpPending();
}

// Shows a bench view on the current display and lets its first paint go by.
inline void ShowBenchWindow(CWnd& window) {
  window.ShowWindow(SW_SHOW);
  for (int i = 0; i < 10; ++i) kr::ui::PumpPending();
}

// The benchmarks' pseudo-random sequence: the same numbers for the same seed, on every run.
struct BenchRandom {
  uint32_t seed;
  uint32_t Next() { return (seed = seed * 1103515245u + 12345u) >> 16; }
};

// count bars walking from 100.00 by up to 1.50 a day, drawn from random. Without volumes the
// bars carry neither volume nor amount (and the walk draws less); a floor keeps the close
// from sinking below it over long series.
inline std::vector<StockDay> RandomWalkDays(int count, BenchRandom& random, int32_t firstDate, bool volumes = true,
                                            int32_t floor = INT32_MIN) {
  auto next = [&random] { return random.Next(); };
  std::vector<StockDay> days;
  days.reserve((size_t)std::max(0, count));
  int32_t close = 10000;
  for (int i = 0; i < count; ++i) {
    const int32_t open = close;
    close = std::max<int32_t>(floor, open + static_cast<int32_t>(next() % 301) - 150);
    const uint32_t volume = volumes ? 1000 + next() % 9000 : 0;
    StockDay d{};
    d.m_lDate = firstDate + i;
    d.m_lOpenPrice = open;
    d.m_lMaxPrice = std::max(open, close) + static_cast<int32_t>(next() % 80);
    d.m_lMinPrice = std::min(open, close) - static_cast<int32_t>(next() % 80);
    d.m_lClosePrice = close;
    d.m_lMoney = static_cast<int32_t>(volume * (close / 100));
    d.m_lTotal = volume;
    days.push_back(d);
  }
  return days;
}

inline std::vector<StockDay> RandomWalkDays(int count, uint32_t seed, int32_t firstDate, bool volumes = true,
                                            int32_t floor = INT32_MIN) {
  BenchRandom random{seed};
  return RandomWalkDays(count, random, firstDate, volumes, floor);
}

// Prints each run as the console does and keeps its wall time per iteration.
class WallTimeReporter : public benchmark::ConsoleReporter {
 public:
  WallTimeReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // In nanoseconds, whatever unit each benchmark prints in.
    for (const Run& r : runs)
      ns_[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
  }
  // A run's time in milliseconds; 0 when it did not run (a filter left it out).
  double Ms(const std::string& name) const {
    auto it = ns_.find(name);
    return it != ns_.end() ? it->second / 1e6 : 0.0;
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace krbench
