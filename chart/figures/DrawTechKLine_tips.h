// The texts of the K-line figure's tips, as plain functions of the bars they describe.
#pragma once

#include <afx.h>

#include <vector>

#include "FinanceData.h"

namespace klinetips {

// The price bar's tip: date, open, high, low, close, volume, amount, change, turnover
// (without capital, no turnover line). A divide of 0 counts as 1; the first bar and a
// previous close of 0 show a change of 0.
CString PriceBarText(const StockDay* days, int count, int index, int divide, int decimals, double capital);
// "…除权(每十股:送…股,配…股,配股价…,红利…元)" with only the parts that are not 0.
CString ExRightsText(long date, const ChuQuanData& event);
CString SelectionText(long date, const char* tip);
// One "%i、%s\r\n" line a memo, numbered from 1.
CString MemoText(const std::vector<CString>& memos);
// The bar within three of index (index first, then nearer before farther) whose mark word
// has the bit; -1 for none.
int FindMarked(const StockDay* days, int count, int index, uint16_t bit);

}  // namespace klinetips
