// The order-book panel's records: the three history answers (stock markets 0x0602, Hong Kong
// 0x0607, futures and foreign markets 0x0608) and the fields a pushed quote gives, with the
// texts of one row's six cells. Every reader takes the bytes received and answers only
// records that lie whole inside them, whatever count the answer claims.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <cstring>

namespace kr::quote::right {

constexpr uint16_t kBookStock = 0x0602;
constexpr uint16_t kBookHK = 0x0607;
constexpr uint16_t kBookFutures = 0x0608;
constexpr int kBookRecordsAt = 28;
constexpr int kStockBookSize = 96;
constexpr int kHKBookSize = 84;
constexpr int kFuturesBookSize = 58;

// A value at a byte offset, 0 when it does not lie inside the `size` bytes.
template <class T>
inline T FieldAt(const char* p, int size, int offset) {
  T v{};
  if (p != nullptr && offset >= 0 && offset + (int)sizeof v <= size) std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// The answer's records that lie whole in the bytes received: its type's count (i32 at 24 for
// 0x0602, i16 at 24 for the other two), at most what the received bytes hold; 0 for another
// type, a short answer or a count below 1. `recordSize` gets the type's record size.
int BookAnswerRecords(const char* data, int received, int* recordSize);

// One row as the panel shows it, independent of the family it came from.
struct BookRow {
  int16_t nTime = 0;
  int32_t lPrice = 0;
  uint32_t lVolume = 0;  // this trade's, before the hand size
  int32_t lBid1 = 0;
  int32_t lAsk[5] = {}, lBid[5] = {};
  uint32_t lAskVol[5] = {}, lBidVol[5] = {};
  // Futures: open interest, its change (shown only when above 0) and the four counters.
  bool bFutures = false;
  int32_t lHolding = 0;
  int32_t lHoldingChange = 0;
  int32_t lCounters[4] = {};
};

// How the row's numbers are written: price unit, decimals, the previous close as the
// reference, the hand size of volumes and the trading day's clock.
struct BookFormat {
  long lUnit = 1000;
  int nDecimals = 2;
  long lPrevClose = 0;
  long lHand = 1;
  bool bClock = false;
  short nFirstLength = 0, nOpenMinute = 0, nSecondOpen = 0;
};

// The four lines of column 0: time, price, volume, "-卖" at the best bid else "+买".
CString BookTradeText(const BookRow& row, const BookFormat& f);
// The four lines of level column k (1..5): ask price, ask volume, bid price, bid volume; a
// futures row's columns 2..5 carry the open interest, the counters and empty lines.
CString BookLevelText(const BookRow& row, const BookFormat& f, int k);
// A price with its marker against the previous close; a volume marked '?'.
CString BookPriceText(long value, const BookFormat& f);
CString BookVolumeText(unsigned long value, long divisor);

// The history records as rows. The volume of a record is the growth of the cumulative
// volume over the record before, or the whole of it for the first and for one that did not
// grow. Hong Kong levels are the best prices stepped by the exchange's tick size.
BookRow StockBookRow(const char* rec, const char* prev);
BookRow HKBookRow(const char* rec, const char* prev, long lUnit, short nMarket);
// `lastHolding` is the open interest the next change is measured from; a rise sets it.
BookRow FuturesBookRow(const char* rec, const char* prev, int32_t& lastHolding);
// A pushed quote record of `size` bytes (code, common part, market part) as a row.
BookRow StockPushRow(const char* rec, int size);
BookRow HKPushRow(const char* rec, int size, long lUnit, short nMarket);
BookRow FuturesPushRow(const char* rec, int size, int32_t& lastHolding);
// The tick of a Hong Kong price in its integer units.
long HKTick(long lPrice, long lUnit, short nMarket);

}  // namespace kr::quote::right
