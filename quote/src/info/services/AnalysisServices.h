// Small services the analysis tools call: the cost figure of the shown K-line page and the
// break-even selling price of a purchase.
#pragma once

#include <cstdint>

// The technical-analysis page of the active page frame recomputes and repaints its cost
// distribution; nothing without such a page.
void UpdateActiveTechAnalysisCost();

// The selling price at which a purchase of quantity shares at price comes out even when each
// side pays rate of its amount, at least minFee. 0 for no quantity and for the rate 1.
float CalcBreakEvenPrice(int32_t quantity, float price, float rate, float minFee);
