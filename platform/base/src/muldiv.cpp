/*
 * Multiplies two ints and divides by a third through a 64-bit product, rounding to nearest with
 * halves away from zero; a zero divisor or a result outside int gives -1.
 */
#include "win/muldiv.h"

#include <cstdint>
#include <limits>

extern "C" int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  const int64_t product = (int64_t)nNumber * (int64_t)nNumerator;
  int64_t quotient = product / nDenominator;
  const int64_t remainder = product % nDenominator;
  // |remainder| < |divisor| <= 2^31, so doubling it stays inside 64 bits.
  const int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
  const int64_t divisor = nDenominator < 0 ? -(int64_t)nDenominator : (int64_t)nDenominator;
  // For -5 * 1 / 2 the quotient is -2 and twice is 2, which reaches the divisor 2, so the result
  // is -3. The sign comes from the operands because the truncated quotient may be 0.
  if (twice >= divisor) quotient += ((product < 0) != (nDenominator < 0)) ? -1 : 1;
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
  return (int)quotient;
}
