#include <gtest/gtest.h>

#include <climits>

#include "win/muldiv.h"

TEST(MulDiv, RoundsHalfAwayFromZeroOverAFullProductAndRefusesWhatDoesNotFit) {
  struct Case {
    int a, b, c, expected;
  } const cases[] = {
      {10, 3, 4, 8},                 // 7.5 up
      {-10, 3, 4, -8},               // -7.5 away from zero
      {10, -3, 4, -8},
      {-10, -3, -4, -8},             // both signs flipped: -7.5
      {10, 3, -4, -8},
      {7, 1, 3, 2},                  // 2.33 down
      {-7, 1, 3, -2},
      {5, 1, 3, 2},                  // 1.67 up
      {100000, 100000, 100000, 100000},  // the product alone does not fit 32 bits
      {46341, 46341, 1, -1},         // 2,147,488,281 is past INT_MAX
      {INT_MAX, 2, 2, INT_MAX},
      {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, -1, 1, -1},          // 2^31 does not fit
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {1, 1, 0, -1},                 // zero divisor
      {0, 0, 0, -1},
      {0, 5, 7, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << " " << k.b << " " << k.c;
}
