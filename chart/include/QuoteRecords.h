// The quote record and the other-data record of one stock as the quote tables read them;
// every field is 32 bits wide and the records are packed as the server sends them.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

struct KqLevel {
  int32_t m_lPrice;
  int32_t m_lVolume;
};

struct KqStockRealTime {
  int32_t m_lOpen;
  int32_t m_lMaxPrice;
  int32_t m_lMinPrice;
  int32_t m_lNewPrice;
  uint32_t m_lTotal;
  float m_fAvgPrice;  // the amount
  KqLevel m_buy[5];
  KqLevel m_sell[5];
  int32_t m_nHand;  // the lot field
};
static_assert(sizeof(KqStockRealTime) == 108);

struct StockOtherData {
  int32_t m_lTime;
  int32_t m_lCurrent;
  int32_t m_lOutside;
  int32_t m_lInside;
};
static_assert(sizeof(StockOtherData) == 16);

#pragma pack(pop)
