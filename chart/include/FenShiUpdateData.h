// The records the intraday pages hand their minute figures: one update of the per-minute
// series (FenShiUpdateData) and the scale that linked figures exchange (ZetSameParam).
#pragma once

#include <cstdint>

// One update of a minute figure. The series are the page's, never the figure's: a figure
// keeps the pointers until the next update and reads points 0 .. count - 1 through them.
// Positions by figure: the price figure [0] minute records (DrawFenShiData), [1] average
// (int32 a point), [2] ETF lines (ETFDataGroup), [3] non-null: the average counts for the
// range; the volume figure [0] volume (int32), [1] with exactly two series the minute
// records that colour the bars; the ratio, open-interest, ADL and long/short figures [0]
// int32 a point; the index figure [0] minute records, [1] lead line, [2] force
// differences; the buy/sell power figure [0] buy, [1] sell.
struct FenShiUpdateData {
  int32_t m_nCount = 0;       // valid points; 0 empties the figure
  int32_t m_nStart = 0;       // first point that changed (0: everything is new)
  int32_t m_lReference = 0;   // previous close, raw units
  int32_t m_lHigh = 0;        // day high, 0 when not given
  int32_t m_lLow = 0;         // day low, 0 when not given
  int32_t m_nSeriesCount = 0;
  void** m_pSeries = nullptr;

  void* Series(int position) const {
    return m_pSeries != nullptr && position >= 0 && position < m_nSeriesCount ? m_pSeries[position] : nullptr;
  }
};

// The scale one figure hands the figures linked to it. A field holding kSameNoValue is not
// given and leaves the receiver's own.
struct ZetSameParam {
  static constexpr int32_t kSameNoValue = 0x7FFFFFFF;
  double m_dUnitValue = kSameNoValue;
  int32_t m_lHalfRange = kSameNoValue;
  int32_t m_lReference = kSameNoValue;  // or the maximum, for the volume figure
};
