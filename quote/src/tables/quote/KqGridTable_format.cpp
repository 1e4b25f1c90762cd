// The quote table's market formatters: each walks its market's column ids, skips the ones
// the table does not show and writes the rest from the answer's quote record.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ExtendsManager.h"
#include "FinanceData.h"
#include "KqTools.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "StockManager.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteColumns.h"

using namespace kq::quote;

namespace {

// Reads through memcpy, so a field may sit at any byte offset without alignment or aliasing
// trouble. The caller must pass a non-null record with at least offset + 4 bytes.
int32_t I32(const void* p, int offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const char*>(p) + offset, 4);
  return v;
}
// The same four bytes without a sign: stored bits that I32 reads as -1 come back as 4294967295.
uint32_t U32(const void* p, int offset) { return (uint32_t)I32(p, offset); }
float F32(const void* p, int offset) {
  float v;
  std::memcpy(&v, static_cast<const char*>(p) + offset, 4);
  return v;
}
uint16_t U16(const void* p, int offset) {
  uint16_t v;
  std::memcpy(&v, static_cast<const char*>(p) + offset, 2);
  return v;
}

// Tested before a 64-bit result is narrowed to long, which has 32 bits on Windows.
bool FitsInt32(long long v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// Half away from zero, toward zero after that.
long RoundAway(double q) { return (long)(q > 0 ? q + 0.5 : q - 0.5); }

// One formatter call: the nine arguments and the writes a column rule makes of them.
class RowWriter {
 public:
  // Keeps the pointers it is given and copies no record, so a writer must not outlive the
  // formatter call that builds it. The stock and the second record may be null; the quote record
  // may not.
  RowWriter(CKqGridTable* t, int row, StockUserInfo* stock, long unit, int decimals, long ref, const void* now,
            const void* other, void* highlight, int flags)
      : t_(t), row_(row), stock_(stock), unit_(unit), dec_(decimals), ref_(ref), now_(now), other_(other),
        hl_(highlight), flags_(flags) {}

  // A negative index means the table does not show the column. Each writer tests for it, so
  // formatters can name columns without asking first.
  int Index(WORD id) const { return t_->FindColumnIndex(id); }
  bool Shows(WORD id) const { return Index(id) >= 0; }

  // The figure travels as an integer numerator and the unit that divides it. Ratios use this too,
  // passing the base of the ratio as the unit.
  void Price(WORD id, long value, long compare, long unit, int decimals) const {
    const int i = Index(id);
    if (i >= 0) t_->SetCellPrice(row_, i, value, compare, unit, decimals, flags_, hl_);
  }
  void Volume(WORD id, uint32_t value, long unit) const {
    const int i = Index(id);
    if (i >= 0) t_->SetCellVolume(row_, i, value, 0, unit, 0, flags_, hl_);
  }
  void Text(WORD id, const char* text) const {
    const int i = Index(id);
    if (i >= 0) t_->SetCellText(row_, i, text, flags_, hl_);
  }
  // Writes a zero price instead of skipping the cell, so a figure left there by an earlier record
  // does not stay.
  void Empty(WORD id) const { Price(id, 0, 0, unit_, dec_); }

  // P(o): a price field against the reference price.
  void P(WORD id, int offset) const { Price(id, Now(offset), ref_, unit_, dec_); }
  void PValue(WORD id, long value) const { Price(id, value, ref_, unit_, dec_); }
  // V(o; L, d): an unsigned volume by the record's lot at L (d when 0); lotOffset -1: unit 1.
  void V(WORD id, uint32_t value, int lotOffset, long fallback) const { Volume(id, value, Lot(lotOffset, fallback)); }
  // Vs: the same figure signed.
  void Vs(WORD id, int32_t value, int lotOffset, long fallback) const {
    // Goes through Price because Volume takes an unsigned value: -5 would arrive there as
    // 4294967291.
    Price(id, value, 0, Lot(lotOffset, fallback), 0);
  }

  // A record lot of 500 gives 500, a lot of 0 gives the fallback, and a negative offset gives 1
  // whatever the fallback. With the nonzero fallbacks used here the result is never 0, so it can
  // serve as a divisor.
  long Lot(int offset, long fallback) const {
    if (offset < 0) return 1;
    const int32_t lot = Now(offset);
    return lot != 0 ? lot : fallback;
  }
  int32_t Now(int offset) const { return I32(now_, offset); }
  uint32_t NowU(int offset) const { return U32(now_, offset); }
  // Without a second record the field reads as 0, so the volumes taken from it are written as 0.
  uint32_t Other(int offset) const { return other_ ? U32(other_, offset) : 0; }
  // Offset 12 holds the last price in each of the record layouts below, which lets the shared
  // rules work for all the markets.
  long Last() const { return Now(12); }
  long Ref() const { return ref_; }
  long Unit() const { return unit_; }
  int Decimals() const { return dec_; }
  StockUserInfo* Stock() const { return stock_; }
  long PrevClose() const { return stock_ ? stock_->m_prevClose : 0; }
  uint32_t FiveDayVolume() const { return stock_ ? stock_->m_fiveDayVolume : 0; }
  short Type() const { return stock_ ? stock_->m_stockCode.m_marketType : 0; }
  // Must run before any rule that reads the reference price, since cells already written are not
  // redone.
  void SetRef(long ref) { ref_ = ref; }

  // N1: the direction of the last price against the reference.
  void Direction() const {
    const long last = Last();
    // An unchanged price writes a space, which also clears an arrow from an earlier quote.
    Text(kColArrow, last > ref_ ? "+" : last < ref_ ? "-" : " ");
  }
  // N2 and N3: the reciprocal, the square of the unit taken in 64 bits; a quotient past
  // the 32-bit range has no text.
  void Reciprocal(bool forex) const {
    if (!Shows(kColReciprocal)) return;
    const long last = Last();
    if (last == 0) return Empty(kColReciprocal);
    // With a unit of 10000 and a last price of 80000 (8.0) this gives 100000000 / 80000 = 1250,
    // that is 0.1250. A unit of 100000 squared would already overflow 32 bits.
    const long long value = (long long)unit_ * unit_ / last;
    if (!FitsInt32(value)) return Empty(kColReciprocal);
    int decimals = dec_;
    if (forex) {
      // Decimals shrink as the whole part grows. With a unit of 10000 and a last price of 80, r is
      // 125, so the reciprocal 125 gets 2 decimals.
      const long r = unit_ / last;
      decimals = r >= 10000 ? 0 : r >= 1000 ? 1 : r >= 100 ? 2 : r >= 10 ? 3 : 4;
    }
    Price(kColReciprocal, (long)value, ref_, unit_, decimals);
  }
  // N5: the change against a base; strict refuses a base of 0 or below.
  void Change(WORD id, long base, bool strict) const {
    const long last = Last();
    // A last price of 0 counts as no price; without this test the cell would show a fall by the
    // whole base.
    if (last == 0 || (strict && base <= 0)) return Empty(id);
    Price(id, last - base, 0, unit_, dec_);
  }
  // N6: the change in percent of the reference price.
  void ChangePercent(WORD id, bool refuseNegative, bool refuseZero, int decimals) const {
    const long last = Last();
    // The reference becomes the divisor in the call below, which is why callers can refuse 0 or
    // negative values of it.
    if (last == 0 || (refuseZero && ref_ == 0) || (refuseNegative && ref_ <= 0)) return Empty(id);
    // The reference serves as the unit, so no division happens here: last 1025 against 1000 passes
    // 2500 with unit 1000, that is 2.5 percent.
    Price(id, (last - ref_) * 100, 0, ref_, decimals);
  }
  // N8: the volume ratio; a stock without a five-day average keeps its cell as it was.
  void VolumeRatio(uint32_t total) const {
    const uint32_t avg5 = FiveDayVolume();
    if (!Shows(kColVolumeRatio) || avg5 == 0) return;
    // The second record opens with a 16-bit minute count; adding 1 keeps the divisor above zero
    // when the count is 0.
    const double minutes = (double)U16(other_, 0) + 1;
    const double q = (double)total * CStockManager::GetBourseTotalTime(Type()) / (minutes * avg5);
    // The quotient is in hundredths: a total of 120000, a trading time of 240, 60 minutes and an
    // average of 4000 give 120, shown as 1.20.
    Price(kColVolumeRatio, RoundAway(q), 0, 100, 2);
  }
  // N9a and N9b: the amount without its fraction, in units of ten thousand or a hundred.
  void Amount(WORD id, float amount, long unit) const {
    // The index is looked up here, not left to Price, because the wide path writes by index.
    const int i = Index(id);
    if (i < 0) return;
    const double whole = std::trunc((double)amount);
    // An amount of 25000000 with unit 10000 fits and reads 2500.00; 3000000000 does not fit a
    // 32-bit long and takes the double path below.
    if (FitsInt32((long long)whole)) return Price(id, (long)whole, 0, unit, 2);
    // Past the 32-bit range the amount still shows its value.
    WriteDouble(i, whole, unit, 2);
  }
  // N10: the average price.
  void AveragePrice(float amount, uint32_t total) const {
    if (!Shows(10069)) return;
    if (total == 0) return Empty(10069);
    // Computed in double and cut toward zero: an amount of 50000 over a volume of 5000 with unit
    // 1000 gives 10000, a price of 10.
    PValue(10069, (long)((double)amount * unit_ / total));
  }
  // N11: the amplitude over a base.
  void Amplitude(long base, bool refuse) const {
    // The caller decides on refusal because the base differs by market, but it must refuse a base
    // of 0, which would become the divisor below.
    if (refuse) return Empty(10070);
    // High 1050 and low 1000 over a base of 1000 pass 5000 with unit 1000, an amplitude of 5.00
    // percent.
    Price(10070, (Now(4) - Now(8)) * 100, 0, base, 2);
  }
  // N12 and N13: the order imbalance and difference of the five levels.
  void OrderBalance(const int* bidOffsets, const int* askOffsets, long differenceUnit) const {
    uint32_t bid = 0, ask = 0;
    for (int k = 0; k < 5; ++k) {
      bid += NowU(bidOffsets[k]);
      ask += NowU(askOffsets[k]);
    }
    const int32_t total = (int32_t)(bid + ask);
    // The unsigned subtraction wraps and the cast brings the sign back: bids of 300 against asks
    // of 500 give -200.
    const int32_t difference = (int32_t)(bid - ask);
    if (Shows(10071)) {
      if (total == 0 || difference == 0)
        Empty(10071);
      else
        Price(10071, RoundAway((double)difference * 10000 / total), 0, 100, 2);
    }
    Price(10072, difference, 0, differenceUnit, 0);
  }
  // N16a and N17: the turnover and P/E of the finance record.
  void FinanceFigures() const {
    // Leaves before the finance lookup when neither column would use it.
    if (!Shows(kColTurnover) && !Shows(kColPE)) return;
    auto* finance = stock_ ? reinterpret_cast<CKqFinanceData*>(CStockManager::GetFinaceData(&stock_->m_stockCode, -1))
                           : nullptr;
    if (finance == nullptr) {
      Empty(kColTurnover);
      Empty(kColPE);
      return;
    }
    if (Shows(kColTurnover)) {
      const double capital = finance->CAPITAL(&stock_->m_stockCode).m_dData;
      // Both a missing value and 0 must be caught here, as the capital divides below.
      if (capital == (double)kNoValue || capital == 0) {
        Empty(kColTurnover);
      } else {
        const double total = NowU(16);
        // A capital up to 10000 is used as it is, a larger one is first divided by 10000. So
        // 50000000 and 5000 both turn a volume of 1000000 into 200, which unit 10000 shows as
        // 0.02.
        const double value = capital <= 10000 ? total / capital : total / (capital / 10000);
        Price(kColTurnover, (long)value, 0, 10000, 2);
      }
    }
    if (Shows(kColPE)) {
      double e = finance->GetDataByID(11195).m_dData;
      if (e == (double)kNoValue) e = 0;
      const double scaled = e * unit_;
      // Zero, negative or missing earnings give no P/E and would otherwise reach the division.
      if (scaled <= 0 || Last() == 0)
        Empty(kColPE);
      else
        Price(kColPE, (long)(Last() / scaled * unit_), 0, unit_, 2);
    }
  }
  // N23: the price in another currency.
  void OtherCurrencies() const {
    static const struct {
      WORD id;
      const char* rate;
    } kRates[] = {{11847, "HKCNY"}, {11848, "USDCNY"}, {11849, "EUDCNY"}};
    for (const auto& r : kRates) {
      if (!Shows(r.id)) continue;
      const double rate = g_extendManager.GetForex(r.rate);
      // The price is divided by the rate: 7000 at 0.875 becomes 8000. A rate of 0 is replaced by
      // 1, which leaves the price unconverted.
      PValue(r.id, (long)(Last() / (rate != 0 ? rate : 1.0)));
    }
  }

 private:
  // Formats the text itself because SetCellPrice is handed a long, which cannot hold these values.
  // The index must already be known to be valid.
  void WriteDouble(int index, double value, long unit, int decimals) const {
    char buf[CPublicData::kLongToStringMax];
    CPublicData::LongToString(value, 0.0, (double)unit, (short)decimals, buf);
    t_->WriteCellText(row_, index, buf, flags_, hl_, FALSE);
  }

  CKqGridTable* t_;
  int row_;
  StockUserInfo* stock_;
  long unit_;
  int dec_;
  // The one member that changes after construction, through SetRef.
  long ref_;
  const void* now_;
  const void* other_;
  void* hl_;
  int flags_;
};

// Byte offsets of the five volumes on each side, best level first. The stock record interleaves
// price and volume, hence steps of 8; the Hong Kong record packs the volumes alone, hence steps of
// 4. They must agree with the level loops in the formatters.
const int kStockBidVolumes[5] = {28, 36, 44, 52, 60};
const int kStockAskVolumes[5] = {68, 76, 84, 92, 100};
const int kHKBidVolumes[5] = {36, 40, 44, 48, 52};
const int kHKAskVolumes[5] = {56, 60, 64, 68, 72};

}  // namespace

// Picks the formatter for the stock's market and wraps it in one cell batch. The null test comes
// before the batch opens; a return added further down would have to close the batch and reset the
// row state first.
void CKqGridTable::FormatQuoteRow(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                                  const void* pNow, const void* pOther, void* pHighlight, int nFlags) {
  if (pStock == nullptr || pNow == nullptr) return;
  const short type = pStock->m_stockCode.m_marketType;
  const int market = MarketCategory(type);
  // The changed cells repaint as they are written, the row's fixed cells once after them.
  m_nFormattingRow = nRow;
  m_bFixedCellsDue = false;
  BeginCellBatch();
  // The order matters, as the last branch takes whatever is left. Within the stock market, type
  // bits of 0x100 or 0x10E go to the index layout, while 0x101 stays with the stocks.
  if (market == kMarketFutures || market == kMarketForeign)
    FormatFuturesQuote(nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  else if (market == kMarketStock && (type & 0x0F00) != 0 && ((type & 0xF) == 0 || (type & 0xF) == 14))
    FormatIndexQuote(nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  else if (market == (int)(short)kMarketForex)
    FormatForexQuote(nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  else if (market == kMarketHongKong)
    FormatHKQuote(nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  else
    FormatStockQuote(nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  m_nFormattingRow = -1;
  // Runs once the row is no longer marked as being formatted, but still inside the batch.
  if (m_bFixedCellsDue) RedrawFixedCells(nRow, -1);
  m_bFixedCellsDue = false;
  EndCellBatch();
}

void CKqGridTable::FormatStockQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                                    const void* pNow, const void* pOther, void* pHighlight, int nFlags) {
  // In this record the bids start at offset 24 and the asks at 64, each level a price followed by
  // its volume, with the lot size at 104.
  RowWriter w(this, nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  const uint32_t total = w.NowU(16);
  const float amount = F32(pNow, 20);
  w.Direction();
  w.Reciprocal(false);
  w.P(kColOpen, 0);
  w.P(kColLast, 12);
  // Not strict: a reference of 0 still writes a change, equal to the last price. The percentage
  // further down is refused in that case.
  w.Change(kColChange, w.Ref(), false);
  w.V(kColVolume, total, 104, 100);
  w.V(kColCurVolume, w.Other(4), 104, 100);
  w.P(kColHigh, 4);
  w.P(kColLow, 8);
  w.P(kColBid, 24);
  w.P(kColAsk, 64);
  w.ChangePercent(kColChangePercent, false, true, w.Decimals());
  w.PValue(kColPrevClose, w.PrevClose());
  w.VolumeRatio(total);
  w.P(10061, 24);
  w.V(10062, w.NowU(28), 104, 100);
  w.P(10063, 64);
  w.V(10064, w.NowU(68), 104, 100);
  w.V(10065, w.Other(12), 104, 100);
  w.V(10066, w.Other(8), 104, 100);
  w.Amount(10067, amount, 10000);
  w.AveragePrice(amount, total);
  w.Amplitude(w.PrevClose(), w.PrevClose() <= 0);
  w.OrderBalance(kStockBidVolumes, kStockAskVolumes, w.Lot(104, 100));
  // Level k moves two column ids and eight bytes: for k = 2, columns 10106 and 10107 read offsets
  // 40 and 44, and columns 10116 and 10117 read 80 and 84.
  for (int k = 0; k < 5; ++k) {
    w.P((WORD)(10102 + 2 * k), 24 + 8 * k);
    w.V((WORD)(10103 + 2 * k), w.NowU(28 + 8 * k), 104, 100);
    w.P((WORD)(10112 + 2 * k), 64 + 8 * k);
    w.V((WORD)(10113 + 2 * k), w.NowU(68 + 8 * k), 104, 100);
  }
  w.FinanceFigures();
  w.Volume(10123, w.FiveDayVolume(), 1);
  // One field feeds two columns that differ only in the unit, 10000 here and 100 in the next.
  w.Price(10126, w.Now(108), 0, 10000, w.Decimals());
  w.Price(10127, w.Now(108), 0, 100, w.Decimals());
}

void CKqGridTable::FormatIndexQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                                    const void* pNow, const void* pOther, void* pHighlight, int nFlags) {
  RowWriter w(this, nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  w.Direction();
  w.Reciprocal(false);
  // The stock-group id of each pair wins; the futures-group id only stands in for it.
  static const struct {
    WORD stockId, futuresId;
    int offset;
  } kPairs[] = {{kColOpen, 10154, 0}, {kColLast, 10170, 12}, {kColHigh, 10156, 4}, {kColLow, 10157, 8}};
  // When neither id of a pair is shown, P finds no index and writes nothing.
  for (const auto& pair : kPairs) w.P(w.Shows(pair.stockId) ? pair.stockId : pair.futuresId, pair.offset);
  w.Change(kColChange, w.Ref(), false);
  w.V(kColVolume, w.NowU(16), 76, 100);
  w.V(kColCurVolume, w.Other(4), 76, 100);
  // These columns get no figure from the index layout, and neither do the twenty five-level
  // columns after them, so they are overwritten with the empty value.
  for (int id : {10055, 10056, 10060, 10061, 10063, 10065, 10066, 10071, 10072, 10122, 10123, 10124, 10126, 10127})
    w.Empty((WORD)id);
  for (WORD id = 10102; id <= 10121; ++id) w.Empty(id);
  w.ChangePercent(kColChangePercent, false, true, w.Decimals());
  w.PValue(kColPrevClose, w.PrevClose());
  w.V(10062, w.NowU(32), 76, 100);
  w.V(10064, w.NowU(36), 76, 100);
  w.Amount(10067, F32(pNow, 20), 100);
  w.Amplitude(w.PrevClose(), w.PrevClose() <= 0);
  // The same volume as kColVolume, but a record without a lot size shows the raw count here
  // instead of dividing by 100.
  w.V(10171, w.NowU(16), 76, 1);
  w.Change(10177, w.Ref(), true);
}

void CKqGridTable::FormatFuturesQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals,
                                      long lRefPrice, const void* pNow, const void* pOther, void* pHighlight,
                                      int nFlags) {
  RowWriter w(this, nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  // Kept apart from the writer's reference price: the settlement changes below use it even where
  // the reference stays the close.
  const long prevSettle = w.Now(40);
  // Commodity futures compare with the previous settlement, financial futures with the close.
  if ((w.Type() & 0xF000) == kMarketFutures) w.SetRef(prevSettle);
  w.Direction();
  w.P(kColOpen, 0);
  w.P(kColLast, 12);
  // Measured from the previous settlement for both kinds of futures, while the percentage below
  // follows the reference price.
  w.Change(kColChange, prevSettle, true);
  w.V(kColVolume, w.NowU(16), -1, 1);
  w.V(kColCurVolume, w.Other(4), -1, 1);
  w.P(kColHigh, 4);
  w.P(kColLow, 8);
  w.P(kColBid, 24);
  w.P(kColAsk, 32);
  // A contract quoted in whole numbers still gets two decimals in its percentage.
  w.ChangePercent(kColChangePercent, false, true, w.Decimals() ? w.Decimals() : 2);
  // Shows the reference, so commodity futures get the previous settlement here; column 10155
  // carries the stored previous close.
  w.PValue(kColPrevClose, w.Ref());
  w.Empty(kColVolumeRatio);
  w.P(10061, 24);
  w.Vs(10062, w.Now(28), -1, 1);
  w.P(10063, 32);
  w.Vs(10064, w.Now(36), -1, 1);
  w.V(10065, w.Other(12), -1, 1);
  w.V(10066, w.Other(8), -1, 1);
  w.Volume(10067, (uint32_t)(int64_t)std::trunc(F32(pNow, 52)), 1);
  // The average comes ready in the record and is not worked out from the amount as for stocks.
  w.P(10069, 88);
  w.Amplitude(w.Ref(), w.Ref() == 0);
  if (w.Shows(kColTurnover)) {
    const unsigned long units =
        std::strtoul(g_extendManager.GetExtendValue(pStock->GetCode(), "总份额"), nullptr, 10);
    // Text that does not start with a number parses as 0, and the test also protects the division
    // below.
    if (units == 0)
      w.Empty(kColTurnover);
    else
      w.Price(kColTurnover, (long)((unsigned long long)w.NowU(16) * 100000ull / units), 0, 1000, 2);
  }
  w.Empty(10126);
  w.Empty(10127);
  w.P(10154, 0);
  w.PValue(10155, w.PrevClose());
  w.P(10156, 4);
  w.P(10157, 8);
  w.P(10158, 24);
  w.P(10159, 32);
  // The same two fields as columns 10062 and 10064, this time divided by the lot at offset 68.
  w.Vs(10160, w.Now(28), 68, 1);
  w.Vs(10161, w.Now(36), 68, 1);
  w.P(10170, 12);
  w.V(10171, w.NowU(16), 68, 1);
  w.V(10175, w.Other(4), 68, 1);
  w.Vs(10176, w.Now(20), -1, 1);
  w.Change(10177, prevSettle, true);
  w.ChangePercent(10178, false, false, 2);
  w.P(10180, 40);
  // No record field carries the historical high yet: offset 52 is the amount.
  w.Empty(10186);
  w.P(10187, 56);
  w.P(10188, 60);
  w.P(10189, 64);
  const long settle = w.Now(44);
  // A settlement of 0 counts as absent; otherwise both columns would show a fall of the whole
  // previous settlement.
  if (settle == 0) {
    w.Empty(10190);
    w.Empty(10191);
  } else {
    w.Price(10190, settle - prevSettle, 0, w.Unit(), w.Decimals());
    // A settlement of 4040 after 4000 passes 4000 with unit 4000, a rise of 1.00 percent.
    w.Price(10191, (settle - prevSettle) * 100, 0, prevSettle, 2);
  }
  w.OtherCurrencies();
}

void CKqGridTable::FormatForexQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                                    const void* pNow, const void* pOther, void* pHighlight, int nFlags) {
  RowWriter w(this, nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  w.Direction();
  w.Reciprocal(true);
  w.P(kColOpen, 0);
  w.P(kColLast, 12);
  w.Change(kColChange, w.Ref(), true);
  w.P(kColHigh, 4);
  w.P(kColLow, 8);
  // This record keeps the bid and ask prices at 16 and 20, where the other layouts have the volume
  // and further fields, so the volume rules must not be used on it.
  w.P(kColBid, 16);
  w.P(kColAsk, 20);
  w.ChangePercent(kColChangePercent, true, true, 2);
  w.PValue(kColPrevClose, w.PrevClose());
  w.P(10061, 16);
  w.P(10063, 20);
  // Refused unless both the reference and the previous close are positive, although only the close
  // divides.
  w.Amplitude(w.PrevClose(), w.Ref() <= 0 || w.PrevClose() <= 0);
  for (int id : {10051, 10052, 10060, 10062, 10064, 10065, 10066, 10067, 10069, 10071, 10072, 10122, 10123, 10124,
                 10126, 10127})
    w.Empty((WORD)id);
  for (WORD id = 10102; id <= 10121; ++id) w.Empty(id);
}

void CKqGridTable::FormatHKQuote(int nRow, StockUserInfo* pStock, long lPriceUnit, int nDecimals, long lRefPrice,
                                 const void* pNow, const void* pOther, void* pHighlight, int nFlags) {
  RowWriter w(this, nRow, pStock, lPriceUnit, nDecimals, lRefPrice, pNow, pOther, pHighlight, nFlags);
  // Hands the lot size at offset 104 to the stock manager on each quote, whichever columns are
  // shown.
  CStockManager::SetHKHand(&pStock->m_stockCode, w.Now(104));
  const uint32_t total = w.NowU(16);
  const float amount = F32(pNow, 20);
  const long bid = w.Now(24), ask = w.Now(28);
  // Stands in for a price unit of 0 so that the two divisions below stay defined.
  const float unit = lPriceUnit != 0 ? (float)lPriceUnit : 1.0f;
  // The tick is looked up for the real price and scaled back: a bid of 50000 with unit 1000 is
  // looked up as 50, and a difference of 0.5 makes a step of 500.
  const long bidStep = (long)(lPriceUnit * CKqTools::GetBSPriceDifference((float)bid / unit, w.Type()));
  const long askStep = (long)(lPriceUnit * CKqTools::GetBSPriceDifference((float)ask / unit, w.Type()));
  w.Direction();
  w.Reciprocal(false);
  w.P(kColOpen, 0);
  w.P(kColLast, 12);
  w.Change(kColChange, w.Ref(), false);
  w.V(kColVolume, total, -1, 1);
  w.V(kColCurVolume, w.Other(4), -1, 1);
  w.P(kColHigh, 4);
  w.P(kColLow, 8);
  w.P(kColBid, 24);
  w.P(kColAsk, 28);
  w.ChangePercent(kColChangePercent, false, true, w.Decimals());
  w.PValue(kColPrevClose, w.PrevClose());
  w.VolumeRatio(total);
  w.P(10061, 24);
  w.Vs(10062, w.Now(36), -1, 1);
  w.P(10063, 28);
  w.Vs(10064, w.Now(56), -1, 1);
  w.V(10065, w.Other(12), -1, 1);
  w.V(10066, w.Other(8), -1, 1);
  w.Amount(10067, amount, 10000);
  w.AveragePrice(amount, total);
  w.Amplitude(w.PrevClose(), w.PrevClose() <= 0);
  w.OrderBalance(kHKBidVolumes, kHKAskVolumes, 1);
  for (int k = 0; k < 5; ++k) {
    // The record gives only the best bid and ask, so deeper prices are stepped from them, bids
    // down and asks up: a bid of 50000 with step 500 puts the third level at 49000. The volumes
    // are real fields.
    w.PValue((WORD)(10102 + 2 * k), bid - k * bidStep);
    w.Vs((WORD)(10103 + 2 * k), w.Now(36 + 4 * k), -1, 1);
    w.PValue((WORD)(10112 + 2 * k), ask + k * askStep);
    w.Vs((WORD)(10113 + 2 * k), w.Now(56 + 4 * k), -1, 1);
  }
  // Turnover arrives ready in the record, so the finance record is not consulted for this market.
  w.Price(kColTurnover, w.Now(32), 0, w.Unit(), w.Decimals());
  w.Volume(10123, w.FiveDayVolume(), 1);
  {
    const int i = w.Index(kColPE);
    // Calls the table directly because the writer's Volume fixes the decimals at 0, while this
    // ratio is kept in hundredths: 1525 stands for 15.25.
    if (i >= 0) SetCellVolume(nRow, i, w.Other(20), 0, 100, 2, nFlags, pHighlight);
  }
  w.Empty(10126);
  w.Empty(10127);
}
