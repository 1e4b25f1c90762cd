/*
 * Works out one item of the linked A/B/H table for one stock. LinkedItemValue splits the id into a
 * share class and an item, and the helpers fetch the figures from the quote, the day file or the
 * finance record. A figure that can't be had travels as NaN, which each formula tests before it
 * answers.
 */
#include "frame/host/LinkedItems.h"

#include <FinanceData.h>
#include <KqBaseMainFrame.h>
#include <MarketRecords.h>
#include <QuoteRecords.h>
#include <StockManager.h>
#include <datavault/KqDisk.h>
#include <evalcore/FormulaCalc.h>

#include <cmath>

#include "frame/host/HostFamilies.h"

namespace kr::quote::host {

namespace {

constexpr double kNone = NAN;
// Finance ids: total, B and H shares, circulating A shares (all in ten thousands), earnings,
// net assets per share, return on equity.
constexpr int kTotal = 11151, kSharesB = 11155, kSharesH = 11156, kSharesA = 11157, kEarnings = 11195,
              kNetAssets = 11196, kReturnOnEquity = 11199;

// The record's own no-value mark is turned into NaN, so that it can't enter a calculation as a
// number.
double Finance(const StockUserInfo* s, int id) {
  const HisFinanceData* f = CStockManager::GetFinaceData(&s->m_stockCode);
  if (!f) return kNone;
  const double v = reinterpret_cast<const CKqFinanceData*>(f)->GetDataByID((unsigned)id).m_dData;
  return v == kFinanceNoValue ? kNone : v;
}

// Falls back to 1, so a division by it is always defined; StockFieldValue gives NaN in that case
// instead.
double Unit(const StockUserInfo* s) {
  const long unit = CStockManager::GetStockPriceUnit(&s->m_stockCode);
  return unit > 0 ? (double)unit : 1.0;
}

const KqStockRealTime* Quote(const StockUserInfo* s) {
  CKqDisk* disk = CKqBaseMainFrame::m_pZetDisk;
  // The real-time record follows a CodeInfo header, which is skipped.
  const auto* now = disk ? static_cast<const char*>(disk->GetNowData(&s->m_stockCode)) : nullptr;
  return now ? reinterpret_cast<const KqStockRealTime*>(now + sizeof(CodeInfo)) : nullptr;
}

// Before the first trade the new price is not above 0, and the previous close stands in for it.
double Price(const StockUserInfo* s) {
  const KqStockRealTime* q = Quote(s);
  if (q && q->m_lNewPrice > 0) return q->m_lNewPrice / Unit(s);
  return s->m_prevClose > 0 ? s->m_prevClose / Unit(s) : kNone;
}

// The change in percent over the last `days` closes of the day file (1: against yesterday's
// close with the quote's price).
double Gain(const StockUserInfo* s, int days) {
  if (days == 1) {
    const double p = Price(s), prev = s->m_prevClose / Unit(s);
    return prev > 0 && !std::isnan(p) ? (p - prev) / prev * 100 : kNone;
  }
  const CString path = CKqDisk::GetDayOfPath(&s->m_stockCode, 16, 0, nullptr);
  CArray<StockDay, StockDay&> bars;
  // A gain over 5 days needs 6 bars: with exactly 6, the last is bar 5 and the one compared with
  // is bar 0.
  if (path.IsEmpty() || !CKqDisk::ReadBarFile(path, bars) || bars.GetSize() <= days) return kNone;
  const double last = bars[bars.GetSize() - 1].m_lClosePrice, before = bars[bars.GetSize() - 1 - days].m_lClosePrice;
  return before > 0 ? (last - before) / before * 100 : kNone;
}

// The circulating shares of the share's own class.
double Circulating(const StockUserInfo* s, char cls) {
  return Finance(s, cls == 'B' ? kSharesB : cls == 'H' ? kSharesH : kSharesA);
}

}  // namespace

double LinkedItemValue(const StockUserInfo* s, int id) {
  if (!s || id < 11223 || id > 11270) return kNone;
  // Three classes of 14 items fill 11223 to 11264; the ids from here on belong to no single class.
  if (id >= 11265) {
    switch (id) {
      case 11267: return Finance(s, kTotal);
      case 11268: return Finance(s, kEarnings);
      case 11269: return Finance(s, kNetAssets);
      case 11270: return Finance(s, kReturnOnEquity);
      default: return kNone;  // the ratios are the table's own
    }
  }
  const char cls = id < 11237 ? 'A' : id < 11251 ? 'B' : 'H';
  // 11240 lies in the B range, and 17 % 14 gives item 3, the volume.
  const int item = (id - 11223) % 14;  // 0 code … 13 market value
  switch (item) {
    case 2: return Price(s);
    case 3: {
      const KqStockRealTime* q = Quote(s);
      return q ? (double)q->m_lTotal : kNone;
    }
    case 4: return Circulating(s, cls);
    case 5: {
      const double c = Circulating(s, cls), t = Finance(s, kTotal);
      // A NaN total fails t > 0, so only c needs the isnan test.
      return t > 0 && !std::isnan(c) ? c / t * 100 : kNone;
    }
    case 6: return Gain(s, 1);
    case 7: return Gain(s, 5);
    case 8: return Gain(s, 10);
    case 9: return Gain(s, 20);
    case 10: return Gain(s, 60);
    case 11: {
      const double e = Finance(s, kEarnings), p = Price(s);
      return e != 0 && !std::isnan(e) && !std::isnan(p) ? p / e : kNone;
    }
    case 12: {
      // Hands of 100 shares against circulating shares in ten thousands, in percent.
      const KqStockRealTime* q = Quote(s);
      const double c = Circulating(s, cls);
      // The factors cancel: 5000 hands are 500,000 shares, and c = 1000 means 10,000,000, so 5000
      // / 1000 is already 5 percent.
      return q && c > 0 ? (double)q->m_lTotal / c : kNone;
    }
    case 13: {
      const double c = Circulating(s, cls), p = Price(s);
      // The result is in ten thousands of the price's currency, as c counts ten thousands of
      // shares.
      return !std::isnan(c) && !std::isnan(p) ? c * p : kNone;
    }
    default: return kNone;
  }
}

void InstallLinkedItemSource() {
  // A source set earlier stays in place.
  if (!CFormulaCalc::GetFieldSource()) CFormulaCalc::SetFieldSource(&StockFieldValue);
}

}  // namespace kr::quote::host
