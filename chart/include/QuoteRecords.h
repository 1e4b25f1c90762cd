// The quote records of one instrument as the server sends them and the quote tables and
// side panels read them, packed and little-endian: the stock quote, the other data that
// comes with every quote, the index quote, one trade, and the ETF answer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MarketRecords.h"

#pragma pack(push, 1)

struct KqLevel {
  int32_t m_lPrice;
  int32_t m_lVolume;
};

// Stocks, bonds, funds and every market without a record of its own.
struct KqStockRealTime {
  int32_t m_lOpen;
  int32_t m_lMaxPrice;
  int32_t m_lMinPrice;
  int32_t m_lNewPrice;
  uint32_t m_lTotal;
  float m_fAvgPrice;  // the amount
  KqLevel m_buy[5];
  KqLevel m_sell[5];
  int32_t m_nHand;   // shares per hand as sent; 0 when not given
  int32_t m_lValue;  // fund: net value x 10000; bond: interest x 100
};
static_assert(sizeof(KqStockRealTime) == 112);

struct StockOtherData {
  int32_t m_lTime;  // u16 minute index of the trading day, then the u8 second
  int32_t m_lCurrent;
  int32_t m_lOutside;
  int32_t m_lInside;
  int32_t m_lCount;      // fund: accumulated net value x 10000; else the day's trade count
  char m_cStatus[4];     // four status characters, "." for none (Hong Kong: the P/E)

  uint16_t GetMinute() const { return (uint16_t)(m_lTime & 0xFFFF); }
  uint8_t GetSecond() const { return (uint8_t)((m_lTime >> 16) & 0xFF); }
};
static_assert(sizeof(StockOtherData) == 24);

// An index.
struct KqIndexRealTime {
  int32_t m_lOpen;
  int32_t m_lMaxPrice;
  int32_t m_lMinPrice;
  int32_t m_lNewPrice;
  uint32_t m_lTotal;
  float m_fAvgPrice;  // the amount, in hundreds
  int16_t m_nRiseCount;
  int16_t m_nFallCount;
  int16_t m_nTotalStock;  // read when the count at 58 is 0
  int16_t m_nReserved1;
  uint32_t m_lBuyCount;   // volume of the buy orders
  uint32_t m_lSellCount;  // volume of the sell orders
  char m_cReserved2[18];
  int16_t m_nTotalStock2;
  char m_cReserved3[16];
  int32_t m_nHand;

  int StockCount() const { return m_nTotalStock2 != 0 ? m_nTotalStock2 : m_nTotalStock; }
};
static_assert(sizeof(KqIndexRealTime) == 80);

// One trade.
struct StockTick {
  uint16_t m_nTime;  // minute index of the trading day
  uint8_t m_cKind;
  uint8_t m_nSecond;
  int32_t m_lNewPrice;
  uint32_t m_lCurrent;  // cumulative volume
  int32_t m_lBuyPrice;
  int32_t m_lSellPrice;
  uint32_t m_nCount;  // cumulative trade count; futures: open interest
};
static_assert(sizeof(StockTick) == 24);

// The ETF answer 0x0307. A real-time entry of an ETF carries the other data and the
// 264 bytes from m_nowData on.
struct AnsETFNowData {
  DataHead m_dhHead;  // the ETF's code in its private key
  StockOtherData m_othData;
  KqStockRealTime m_nowData;
  KqLevel m_basketBuy[5];
  KqLevel m_basketSell[5];
  char m_cReserved[32];
  int32_t m_lIOPV;
  char m_cReserved2[36];
};
static_assert(sizeof(AnsETFNowData) == 304);
static_assert(offsetof(AnsETFNowData, m_basketBuy) == 152);
static_assert(offsetof(AnsETFNowData, m_basketSell) == 192);
static_assert(offsetof(AnsETFNowData, m_lIOPV) == 264);

// A futures contract (and gold, which shares its layout).
struct KqQHRealTime {
  int32_t m_lOpen;
  int32_t m_lMaxPrice;
  int32_t m_lMinPrice;
  int32_t m_lNewPrice;
  uint32_t m_lTotal;      // contracts traded
  uint32_t m_lChiCangLiang;  // open interest
  KqLevel m_buy1;
  KqLevel m_sell1;
  int32_t m_lPreJieSuanPrice;  // the previous settlement
  int32_t m_lJieSuanPrice;     // today's settlement
  int32_t m_lReserved1;
  float m_fAmount;
  int32_t m_lReserved2;
  int32_t m_lUpPrice;    // limit up
  int32_t m_lDownPrice;  // limit down
  int16_t m_nHand;
  int16_t m_nReserved3;
  uint32_t m_lPreCloseChiCang;  // the previous open interest
  uint32_t m_lLongOpen;
  uint32_t m_lLongClose;
  uint32_t m_lShortOpen;
  int32_t m_lAvgPrice;  // the quote forms' average price; the totals table's short positions closed
  int32_t m_lReserved4;
};
static_assert(sizeof(KqQHRealTime) == 96);
static_assert(offsetof(KqQHRealTime, m_lPreJieSuanPrice) == 40);
static_assert(offsetof(KqQHRealTime, m_fAmount) == 52);
static_assert(offsetof(KqQHRealTime, m_nHand) == 68);
static_assert(offsetof(KqQHRealTime, m_lAvgPrice) == 88);

// A futures order book: five bid then five ask levels.
struct QHMaiMaiRealTime {
  KqLevel m_buy[5];
  KqLevel m_sell[5];
};
static_assert(sizeof(QHMaiMaiRealTime) == 80);

// One order-book record of a 0x0209 answer or a 0x0A0A push.
struct QHMaiMaiEntry {
  CodeInfo m_ciStockCode;
  QHMaiMaiRealTime m_levels;
};
static_assert(sizeof(QHMaiMaiEntry) == 88);

// A currency pair.
struct KqForexRealTime {
  int32_t m_lOpen;
  int32_t m_lMaxPrice;
  int32_t m_lMinPrice;
  int32_t m_lNewPrice;
  int32_t m_lBuyPrice;
  int32_t m_lSellPrice;
};
static_assert(sizeof(KqForexRealTime) == 24);

// The 0x060A answer: the reference price and seven figures of the futures value table.
struct AnsFtValueData {
  DataHead m_dhHead;
  char m_cReserved[12];
  int32_t m_lPrevClose;
  char m_cReserved2[20];
  int32_t m_lPrice[7];  // 10- 20- 50-day averages, month high and low, 52-week high and low
};
static_assert(sizeof(AnsFtValueData) == 80);
static_assert(offsetof(AnsFtValueData, m_lPrevClose) == 28);
static_assert(offsetof(AnsFtValueData, m_lPrice) == 52);

#pragma pack(pop)

// The real-time record of an ETF entry: the bytes that follow its other data.
constexpr int kETFRecordSize = (int)sizeof(AnsETFNowData) - 40;

#pragma pack(push, 1)

// A Hong Kong stock or warrant: the nominal price, the best bid and ask, five queues a
// side with their order counts, the equilibrium price and volume, and the lot. Prices
// in the instrument's unit, volumes in shares.
struct KqHKStockRealTime {
  int32_t m_lOpen;
  int32_t m_lMaxPrice;
  int32_t m_lMinPrice;
  int32_t m_lNewPrice;  // the nominal price
  uint32_t m_lTotal;
  float m_fAvgPrice;    // the turnover
  int32_t m_lBuyPrice;
  int32_t m_lSellPrice;
  int32_t m_lYield;     // stock: the yield; warrant: the premium
  int32_t m_lBuyQueue[5];
  int32_t m_lSellQueue[5];
  uint16_t m_nSellOrders[5];
  uint16_t m_nBuyOrders[5];
  int32_t m_lIEP;
  uint32_t m_lIEV;
  int32_t m_nHand;
};
static_assert(sizeof(KqHKStockRealTime) == 108);
static_assert(offsetof(KqHKStockRealTime, m_lBuyQueue) == 36);
static_assert(offsetof(KqHKStockRealTime, m_nSellOrders) == 76);
static_assert(offsetof(KqHKStockRealTime, m_lIEP) == 96);

// The 0x0609 answer: the day so far and the figures of the Hong Kong value tables.
struct AnsHKValueData {
  DataHead m_dhHead;
  uint32_t m_lMinutes;  // trading minutes so far
  uint32_t m_lTotal;
  float m_fAmount;
  int32_t m_lPrevClose;
  uint32_t m_lTrades;
  int32_t m_lPE;        // stock: the expected P/E x 1000
  int32_t m_lRatio1;    // stock: expected yield; warrant: holding ratio (x 1000)
  int32_t m_lRatio2;    // stock: price discount; warrant: effective holding ratio (x 1000)
  int32_t m_lPrice[7];  // 10- 20- 50-day averages, month high and low, 52-week high and low
  int32_t m_lVolatility;  // historical, percent x 1000
};
static_assert(sizeof(AnsHKValueData) == 80);
static_assert(offsetof(AnsHKValueData, m_lPrice) == 48);

// One broker of a queue: its number, side (1 buy, 0 sell) and spreads from the best price.
struct HKBrokerQueueEntry {
  char m_szBroker[4];  // blank-padded, not terminated
  int16_t m_nSide;
  int16_t m_nLevel;
};
static_assert(sizeof(HKBrokerQueueEntry) == 8);

// An instrument's broker queue in a 0x0A05 answer; its n entries follow.
struct HKBrokerItem {
  CodeInfo m_ciStockCode;
  int32_t m_lBuyPrice;
  int32_t m_lSellPrice;
  int32_t m_nCount;
};
static_assert(sizeof(HKBrokerItem) == 20);

#pragma pack(pop)
