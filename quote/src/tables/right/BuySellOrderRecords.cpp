// The order-book panel's record readers and the texts of its cells.
#include "tables/right/BuySellOrderRecords.h"

#include <cmath>

#include "KqTools.h"
#include "PublicData.h"
#include "tables/quote/KqGridTable.h"

namespace kr::quote::right {

namespace {

// The cumulative volume's growth over the record before, or the whole of it.
uint32_t TradeVolume(uint32_t total, const char* prev, int prevSize, int totalAt) {
  // Without a record before, the running total stands as this trade's volume.
  if (prev == nullptr) return total;
  const uint32_t before = FieldAt<uint32_t>(prev, prevSize, totalAt);
  // A total of 1200 after 1000 gives 200, while 300 after 1000 gives 300. The comparison also
  // keeps the unsigned subtraction from wrapping.
  return total > before ? total - before : total;
}

}  // namespace

// The type at offset 0 picks the record size and the width of the count, and the count is then
// capped by the bytes that came. A caller can step through the result at `recordSize` intervals
// from kBookRecordsAt.
int BookAnswerRecords(const char* data, int received, int* recordSize) {
  if (recordSize) *recordSize = 0;
  if (data == nullptr || received < kBookRecordsAt) return 0;
  const uint16_t type = FieldAt<uint16_t>(data, received, 0);
  long claimed = 0;
  int size = 0;
  switch (type) {
    case kBookStock:
      claimed = FieldAt<int32_t>(data, received, 24);
      size = kStockBookSize;
      break;
    case kBookHK:
      claimed = FieldAt<int16_t>(data, received, 24);
      size = kHKBookSize;
      break;
    case kBookFutures:
      claimed = FieldAt<int16_t>(data, received, 24);
      size = kFuturesBookSize;
      break;
    default:
      return 0;
  }
  // The size is reported before the count is checked, so a known type without records still gives
  // its size, while an unknown type or a short answer leaves 0.
  if (recordSize) *recordSize = size;
  if (claimed < 1) return 0;
  // Division drops a record cut off at the end: 320 bytes of 0x0602 leave 292 after the head, 292
  // / 96 = 3, so a claim of 5 gives 3.
  const long room = (received - kBookRecordsAt) / size;
  return (int)(claimed < room ? claimed : room);
}

CString BookPriceText(long value, const BookFormat& f) {
  char text[CPublicData::kLongToStringMax + 8] = {};
  CKqGridTable::FormatLongText(value, f.lPrevClose, f.lUnit, f.nDecimals, text, 0);
  return CString(text);
}

CString BookVolumeText(unsigned long value, long divisor) {
  char text[CPublicData::kLongToStringMax + 8] = {};
  CKqGridTable::FormatUnsignedText((DWORD)value, 0, divisor < 1 ? 1 : divisor, 0, text, 0);
  // The mark overwrites the first character the formatter wrote and is not put in front, so the
  // length stays the same and an empty text stays empty.
  if (text[0] != '\0') text[0] = '?';
  return CString(text);
}

namespace {

// Reference 0, unit 1 and no decimals: the open interest and the counters are counts, not prices,
// so the row's BookFormat plays no part.
CString PlainNumber(long value) {
  char text[CPublicData::kLongToStringMax + 8] = {};
  CKqGridTable::FormatLongText(value, 0, 1, 0, text, 0);
  return CString(text);
}

CString Lines(const CString& a, const CString& b, const CString& c, const CString& d) {
  return a + "\r\n" + b + "\r\n" + c + "\r\n" + d;
}

}  // namespace

CString BookTradeText(const BookRow& row, const BookFormat& f) {
  CString time;
  if (f.bClock) {
    char clock[16] = {};
    FormatTradeMinute(clock, row.nTime, f.nFirstLength, f.nSecondOpen, f.nOpenMinute);
    time = clock;
  } else {
    // Without the trading clock nTime is taken as minutes from midnight: 575 gives 575 / 60 = 9
    // and 575 % 60 = 35, so "09:35".
    time.Format("%02d:%02d", row.nTime / 60, row.nTime % 60);
  }
  return Lines(time, BookPriceText(row.lPrice, f), BookVolumeText(row.lVolume, f.lHand),
               row.lPrice == row.lBid1 ? "-卖" : "+买");
}

// Every k from 1 to 5 gives four lines, blank ones included, so the cells of a row stay aligned;
// another k gives an empty string.
CString BookLevelText(const BookRow& row, const BookFormat& f, int k) {
  if (k < 1 || k > 5) return CString();
  if (!row.bFutures) {
    // Columns count from 1 and the arrays from 0: k = 3 reads index 2.
    const int i = k - 1;
    return Lines(BookPriceText(row.lAsk[i], f), BookVolumeText(row.lAskVol[i], f.lHand), BookPriceText(row.lBid[i], f),
                 BookVolumeText(row.lBidVol[i], f.lHand));
  }
  const CString empty = CPublicData::ZetGetszEmptyText();
  const CString emptyVolume = BookVolumeText(0, 1);
  // Futures level volumes and counters are written with divisor 1, whereas BookTradeText still
  // divides a futures trade's volume by f.lHand.
  switch (k) {
    case 1:
      return Lines(BookPriceText(row.lAsk[0], f), BookVolumeText(row.lAskVol[0], 1), BookPriceText(row.lBid[0], f),
                   BookVolumeText(row.lBidVol[0], 1));
    case 2:
      return Lines(PlainNumber(row.lHolding), row.lHoldingChange != 0 ? PlainNumber(row.lHoldingChange) : empty, empty,
                   emptyVolume);
    case 3:
      // Counters 1 and 3 pass through uint32_t because the volume formatter takes unsigned values;
      // counters 0 and 2 keep their sign.
      return Lines(PlainNumber(row.lCounters[0]), BookVolumeText((unsigned long)(uint32_t)row.lCounters[1], 1),
                   PlainNumber(row.lCounters[2]), BookVolumeText((unsigned long)(uint32_t)row.lCounters[3], 1));
    default:
      return Lines(empty, emptyVolume, empty, emptyVolume);
  }
}

// The tick table works on real prices, so the integer price is divided by the unit first and the
// step multiplied back. With lUnit 1000, 20500 is looked up as 20.5.
long HKTick(long lPrice, long lUnit, short nMarket) {
  if (lUnit < 1) lUnit = 1;
  const float step = CKqTools::GetBSPriceDifference((float)lPrice / (float)lUnit, nMarket);
  // Rounding matters because the step is a float: 0.02 times 1000 comes out just under 20, and
  // truncation would make it 19.
  return std::lround((double)step * (double)lUnit);
}

// Each level is a price and volume pair of 8 bytes, bids from 16 and asks from 56; the last ask
// volume ends at byte 96, the record's size.
BookRow StockBookRow(const char* rec, const char* prev) {
  const int n = kStockBookSize;
  BookRow r;
  r.nTime = FieldAt<int16_t>(rec, n, 0);
  r.lVolume = TradeVolume(FieldAt<uint32_t>(rec, n, 4), prev, n, 4);
  r.lPrice = FieldAt<int32_t>(rec, n, 8);
  for (int k = 0; k < 5; ++k) {
    r.lBid[k] = FieldAt<int32_t>(rec, n, 16 + 8 * k);
    r.lBidVol[k] = FieldAt<uint32_t>(rec, n, 20 + 8 * k);
    r.lAsk[k] = FieldAt<int32_t>(rec, n, 56 + 8 * k);
    r.lAskVol[k] = FieldAt<uint32_t>(rec, n, 60 + 8 * k);
  }
  r.lBid1 = r.lBid[0];
  return r;
}

namespace {

// One tick per side, taken at its best price, serves all five levels. With a tick of 20, an ask of
// 20500 gives 20500, 20520 up to 20580.
void StepHKLevels(BookRow& r, int32_t bid, int32_t ask, long lUnit, short nMarket) {
  const long tickAsk = HKTick(ask, lUnit, nMarket);
  const long tickBid = HKTick(bid, lUnit, nMarket);
  for (int k = 0; k < 5; ++k) {
    // A side without a best price has no levels at all.
    r.lAsk[k] = ask != 0 ? (int32_t)(ask + k * tickAsk) : 0;
    r.lBid[k] = bid != 0 ? (int32_t)(bid - k * tickBid) : 0;
    // Low bids can step below zero: a bid of 30 with a tick of 10 gives 30, 20, 10, 0, 0.
    if (r.lBid[k] < 0) r.lBid[k] = 0;
  }
  r.lBid1 = bid;
}

}  // namespace

// The record holds just the two best prices, bid at 16 and ask at 20, but five volumes a side,
// stored as one run of bids and then one of asks.
BookRow HKBookRow(const char* rec, const char* prev, long lUnit, short nMarket) {
  const int n = kHKBookSize;
  BookRow r;
  r.nTime = FieldAt<int16_t>(rec, n, 0);
  r.lVolume = TradeVolume(FieldAt<uint32_t>(rec, n, 4), prev, n, 4);
  r.lPrice = FieldAt<int32_t>(rec, n, 8);
  StepHKLevels(r, FieldAt<int32_t>(rec, n, 16), FieldAt<int32_t>(rec, n, 20), lUnit, nMarket);
  for (int k = 0; k < 5; ++k) {
    r.lBidVol[k] = FieldAt<uint32_t>(rec, n, 24 + 4 * k);
    r.lAskVol[k] = FieldAt<uint32_t>(rec, n, 44 + 4 * k);
  }
  return r;
}

BookRow FuturesBookRow(const char* rec, const char* prev, int32_t& lastHolding) {
  const int n = kFuturesBookSize;
  BookRow r;
  r.bFutures = true;
  r.nTime = FieldAt<int16_t>(rec, n, 0);
  // The fields are packed without padding, the total right behind the 2-byte time, so prev must be
  // read at offset 2 here, not 4 as in the other two families.
  r.lVolume = TradeVolume(FieldAt<uint32_t>(rec, n, 2), prev, n, 2);
  r.lPrice = FieldAt<int32_t>(rec, n, 6);
  r.lHolding = FieldAt<int32_t>(rec, n, 18);
  r.lBid[0] = r.lBid1 = FieldAt<int32_t>(rec, n, 22);
  r.lBidVol[0] = FieldAt<uint32_t>(rec, n, 26);
  r.lAsk[0] = FieldAt<int32_t>(rec, n, 30);
  r.lAskVol[0] = FieldAt<uint32_t>(rec, n, 34);
  const int32_t before = prev ? FieldAt<int32_t>(prev, n, 18) : 0;
  // A rise from 5000 to 5100 gives 100 and moves lastHolding to 5100. The first record, or one
  // without a rise, is measured from its own value at 38 and leaves lastHolding alone.
  if (prev != nullptr && r.lHolding > before) {
    r.lHoldingChange = r.lHolding - before;
    lastHolding = r.lHolding;
  } else {
    r.lHoldingChange = r.lHolding - FieldAt<int32_t>(rec, n, 38);
  }
  for (int k = 0; k < 4; ++k) r.lCounters[k] = FieldAt<int32_t>(rec, n, 42 + 4 * k);
  return r;
}

namespace {

// The fields shared by the three pushed families. The volume is taken as it stands, with no record
// before to subtract, and a field beyond `size` reads as 0.
BookRow PushCommon(const char* rec, int size) {
  BookRow r;
  r.nTime = (int16_t)FieldAt<uint16_t>(rec, size, 8);
  r.lVolume = FieldAt<uint32_t>(rec, size, 12);
  r.lPrice = FieldAt<int32_t>(rec, size, 44);
  return r;
}

}  // namespace

BookRow StockPushRow(const char* rec, int size) {
  BookRow r = PushCommon(rec, size);
  for (int k = 0; k < 5; ++k) {
    // The same pairs as in StockBookRow, 40 bytes further on.
    r.lBid[k] = FieldAt<int32_t>(rec, size, 56 + 8 * k);
    r.lBidVol[k] = FieldAt<uint32_t>(rec, size, 60 + 8 * k);
    r.lAsk[k] = FieldAt<int32_t>(rec, size, 96 + 8 * k);
    r.lAskVol[k] = FieldAt<uint32_t>(rec, size, 100 + 8 * k);
  }
  r.lBid1 = r.lBid[0];
  return r;
}

BookRow HKPushRow(const char* rec, int size, long lUnit, short nMarket) {
  BookRow r = PushCommon(rec, size);
  StepHKLevels(r, FieldAt<int32_t>(rec, size, 56), FieldAt<int32_t>(rec, size, 60), lUnit, nMarket);
  for (int k = 0; k < 5; ++k) {
    r.lBidVol[k] = FieldAt<uint32_t>(rec, size, 68 + 4 * k);
    r.lAskVol[k] = FieldAt<uint32_t>(rec, size, 88 + 4 * k);
  }
  return r;
}

BookRow FuturesPushRow(const char* rec, int size, int32_t& lastHolding) {
  BookRow r = PushCommon(rec, size);
  r.bFutures = true;
  r.lHolding = FieldAt<int32_t>(rec, size, 52);
  r.lBid[0] = r.lBid1 = FieldAt<int32_t>(rec, size, 56);
  r.lBidVol[0] = FieldAt<uint32_t>(rec, size, 60);
  r.lAsk[0] = FieldAt<int32_t>(rec, size, 64);
  r.lAskVol[0] = FieldAt<uint32_t>(rec, size, 68);
  // The change must be worked out before lastHolding moves. From 5000, a push of 5030 gives 30,
  // then 5010 gives 0 and a following 5020 gives 10, since here a fall also becomes the new base.
  r.lHoldingChange = r.lHolding > lastHolding ? r.lHolding - lastHolding : 0;
  lastHolding = r.lHolding;
  for (int k = 0; k < 4; ++k) r.lCounters[k] = FieldAt<int32_t>(rec, size, 108 + 4 * k);
  return r;
}

}  // namespace kr::quote::right
