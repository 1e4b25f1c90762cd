// The break-even price: the proportional sale, the minimum fee on either side, the rate 1.
#include <gtest/gtest.h>

#include <algorithm>

#include "info/services/AnalysisServices.h"

namespace {

TEST(BreakEvenPrice, BothSidesPayTheirCommissionOrTheMinimum) {
  struct Case {
    int32_t q;
    float p, r, m, expected;
    const char* what;
  } cases[] = {
      {1000, 10.0f, 0.003f, 5.0f, 10.0f * 1.003f / 0.997f, "both commissions above the minimum"},
      {1000, 10.0f, 0.003f, 50.0f, 10.1f, "both sides pay the minimum"},
      // The purchase (30) pays the minimum 30.1 while the sale's commission (30.18) reaches it.
      {1000, 10.0f, 0.003f, 30.1f, (10000.0f + 30.1f) / 997.0f, "the purchase at the minimum, the sale above it"},
      {1000, 10.0f, 1.0f, 5.0f, 0.0f, "the rate 1"},
      {0, 10.0f, 0.003f, 5.0f, 0.0f, "no quantity"},
  };
  for (const Case& c : cases) EXPECT_NEAR(CalcBreakEvenPrice(c.q, c.p, c.r, c.m), c.expected, 1e-4) << c.what;
  // Selling at the price found loses nothing: the proceeds less the sale's fee pay the purchase.
  const float x = CalcBreakEvenPrice(1000, 10.0f, 0.003f, 30.1f);
  EXPECT_GE(x * 1000 - std::max(0.003f * x * 1000, 30.1f), 10000.0f + 30.1f - 1e-2);
}

}  // namespace
