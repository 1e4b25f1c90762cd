// The day records of the intraday trend pages: the day head of a day-trend answer
// (StockHistoryTrendHead, as it arrives) and the page's own day (StockHistoryTendHeadEx:
// the head, the day's other data and the series of that day).
#pragma once

#include <cstddef>
#include <cstdint>

struct DrawFenShiData;

#pragma pack(push, 1)

// The head of a day-trend answer (124 bytes at answer offset 16).
struct StockHistoryTrendHead {
  int32_t m_lDate = 0;       // YYYYMMDD; negative: days before the market date
  int32_t m_lPrevClose = 0;  // previous close, raw units
  uint8_t m_quote[112] = {};  // the day's quote record (newest price at +12, hand source at +0)
  int16_t m_nSize = 0;       // points of the day
  int16_t m_nReserved = 0;
};
static_assert(sizeof(StockHistoryTrendHead) == 124);
static_assert(offsetof(StockHistoryTrendHead, m_quote) == 8 && offsetof(StockHistoryTrendHead, m_nSize) == 120);

// One day of a trend page: its head, its other data and its series (each allocated for
// the day's point count with the moveable global allocator and freed by FreeSeries).
struct StockHistoryTendHeadEx {
  StockHistoryTrendHead m_head;
  uint8_t m_other[24] = {};  // the second int32 is the current volume
  DrawFenShiData* m_pPrice = nullptr;
  int32_t* m_pVolume = nullptr;
  int32_t* m_pAverage = nullptr;
  int32_t* m_pVolumeRatio = nullptr;
  int32_t* m_pBuyForce = nullptr;
  int32_t* m_pSellForce = nullptr;

  StockHistoryTendHeadEx() = default;
  StockHistoryTendHeadEx(const StockHistoryTendHeadEx&) = delete;
  StockHistoryTendHeadEx& operator=(const StockHistoryTendHeadEx&) = delete;
  ~StockHistoryTendHeadEx() { FreeSeries(); }
  void FreeSeries();
};

// What GetDataByPoint hands out: the kind (0), the instrument record without its table
// pointer, and the price of the pointed position in units of the price unit.
struct DataOfCurrentPoint {
  int32_t m_nKind = 0;
  uint8_t m_stock[48] = {};  // CodeInfo, name[16], pinyin[16], two int32
  float m_fValue = 0;
};
static_assert(sizeof(DataOfCurrentPoint) == 56);

#pragma pack(pop)
