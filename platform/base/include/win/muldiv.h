// MulDiv of the kernel: nNumber × nNumerator ÷ nDenominator with a 64-bit product, rounded
// half away from zero; -1 for a zero divisor or a result outside the 32-bit range.
#pragma once

extern "C" int MulDiv(int nNumber, int nNumerator, int nDenominator);
