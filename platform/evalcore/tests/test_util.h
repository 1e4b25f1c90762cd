/*
 * Table-driven checks for formulas: a formula is compiled, run over a small set of bars, and one
 * output series is compared bar by bar with the expected values. RunTable drives this for a list
 * of cases and names the formula in the trace of a mismatch. SameSeries returns a GoogleTest
 * result instead of asserting, so the caller decides whether a mismatch ends the test.
 */
#pragma once

#include <evalcore/core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace evaltest {

inline constexpr double N = kr::eval::kNoValue;

// Six bars, small enough to work every expected value out by hand.
inline kr::eval::Bars SixBars() {
  kr::eval::Bars b;
  b.open = {9, 11, 12, 12, 14, 15};
  b.high = {11, 13, 12, 14, 16, 15};
  b.low = {9, 11, 10, 12, 13, 13};
  b.close = {10, 12, 11, 13, 15, 14};
  b.vol = {100, 200, 150, 300, 250, 100};
  // Each amount is close times volume, as in 12 * 200 = 2400 for the second bar.
  b.amount = {1000, 2400, 1650, 3900, 3750, 1400};
  b.date = {20170301, 20170302, 20170303, 20170304, 20170305, 20170306};
  b.time = {930, 1000, 1030, 1100, 1130, 1300};
  return b;
}

inline ::testing::AssertionResult SameSeries(const std::vector<double>& want,
                                             const std::vector<double>& got, double tol = 1e-9) {
  if (want.size() != got.size())
    return ::testing::AssertionFailure() << "size " << got.size() << ", want " << want.size();
  for (size_t i = 0; i < want.size(); ++i) {
    bool wn = std::isnan(want[i]), gn = std::isnan(got[i]);
    // NaN matches only NaN. The tolerance is relative above magnitude 1 and absolute below it:
    // 1000 allows 1e-6, 0.5 allows 1e-9.
    if (wn != gn || (!wn && std::fabs(want[i] - got[i]) > tol * std::max(1.0, std::fabs(want[i]))))
      return ::testing::AssertionFailure() << "bar " << i << ": got " << got[i] << ", want " << want[i];
  }
  return ::testing::AssertionSuccess();
}

// First output of a formula, or a failure carrying the first compile error.
inline std::vector<double> First(const std::string& src, const kr::eval::Bars& bars,
                                 const std::vector<kr::eval::ParamDef>& params = {}) {
  auto r = kr::eval::Compile(src, params);
  if (!r.program) {
    ADD_FAILURE() << src << ": " << (r.errors.empty() ? "" : r.errors[0].text);
    return {};
  }
  kr::eval::Evaluator ev(r.program);
  ev.Run(bars);
  if (ev.OutputCount() == 0) return {};
  // With several outputs, the one with the highest index is returned.
  auto s = ev.Output(ev.OutputCount() - 1);
  return {s.begin(), s.end()};
}

struct Case {
  const char* formula;
  std::vector<double> want;
};

inline void RunTable(const std::vector<Case>& cases, const kr::eval::Bars& bars) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_TRUE(SameSeries(c.want, First(c.formula, bars)));
  }
}

}  // namespace evaltest
