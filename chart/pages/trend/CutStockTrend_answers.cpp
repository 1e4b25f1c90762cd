// The trend page's answers: which are its own, the minute trend, the buy/sell force, the open
// interest, the tick chart, the index trend and the overlays' trends turned into series, the
// information answers, and the hand-over of the series to the figures.
#include <algorithm>
#include <cstring>

#include "CutStockTrend.h"
#include "CutStockTrend_data.h"
#include "CutStockTrend_internal.h"
#include "DrawTBuySellPower.h"
#include "DrawTStockTrend.h"
#include "DrawTVolume.h"
#include "ETFDataGroup.h"
#include "../HttpInfoAnswer.h"
#include "InfoPlugin.h"
#include "InfoRequests.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "StockManager.h"
#include "UIConfigKeys.h"
#include "BigOrderPush.h"
#include "WrappedMarket.h"

namespace trenddata {

// Sorts incoming records by type, turns them into the page's parallel series and hands those to
// the figures. OnUpdateData offers a record to the overlays first, then deals with pushes, then
// information, then the page's own answers. A full price answer sets the axis length, decodes its
// points, sets m_nValid, fills a Rules and lets DeriveValid write the series before
// UpdateTrendFigures passes them on. PageSeries copies raw pointers, so its result is void once
// the series are reallocated. Numeric offsets are byte positions from the start of the answer's
// head.
Series PageSeries(CCutStockTrend& page) {
  Series s;
  s.price = page.m_pPrice;
  s.volume = page.m_pVolume;
  s.average = page.m_pAverage;
  s.ratio = page.m_pVolumeRatio;
  s.buy = page.m_pBuyForce;
  s.sell = page.m_pSellForce;
  s.holding = page.m_pHolding;
  // Without a price array the set reports no positions, whatever m_nPoints says.
  s.points = page.m_pPrice != nullptr ? page.m_nPoints : 0;
  return s;
}

// Any one of three things decides it: the market's category, the user's setting when the caller
// asks for it, or one of two wrapped markets.
bool IsSimpleMean(short market, bool readAvgAlg) {
  if (Category(market) == 0x5000) return true;
  if (readAvgAlg && UIConfigInt(UIKey::EnvAvgAlg) == 1) return true;
  return IsSameWrappedMarket(market, (short)0x4800) || IsSameWrappedMarket(market, (short)0x4900);
}

// Turns a position on the time axis into a clock time as hhmmss: a position at 10:05 becomes
// 100500. A value below 0 or at or above the limit, such as 93015 with 240 day points, is returned
// unchanged.
int32_t TickTime(short market, int dayPoints, int32_t time) {
  if (time < 0 || time >= std::max(dayPoints, 241)) return time;
  CTime t;
  // If the market has no time for this position, the raw value is kept.
  if (CKqBourseInfo::GetTimer(t, market, time, 0, 0) == 0) return time;
  return t.GetHour() * 10000 + t.GetMinute() * 100;
}

// Fills the part of the rules that the answers share; the caller adds the fallback price and the
// averaging choice. The page's axis length and m_lReference are copied here, so they must be set
// before the call.
Rules PageRules(const CCutStockTrend& page, const StockUserInfo& stock) {
  Rules r;
  r.market = stock.m_stockCode.m_marketType;
  r.prevClose = page.m_lReference;
  r.dailyVolume = stock.m_fiveDayVolume;
  r.ratioPoints = page.m_nPoints;
  return r;
}

void SetPageHand(CCutStockTrend& page, const StockUserInfo& stock, const void* quote) {
  page.m_nHand = (int)CStockManager::GetStockHand(&stock.m_stockCode, quote);
  // Keeps the divisor handed to the volume and force figures at 1 or more.
  if (page.m_nHand <= 0) page.m_nHand = 1;
  for (int slot : {trendpage::kVolume, trendpage::kPower})
    if (page.m_pFigures[slot] != nullptr) page.m_pFigures[slot]->SetDivide(page.m_nHand, 0, 0);
}

// The caller sets m_nValid first, and points must hold at least that many entries.
void DeriveValid(CCutStockTrend& page, const Rules& rules, const Point* points) {
  Series s = PageSeries(page);
  Running run;
  // Starts at position 0 with empty running totals, so the page's totals are replaced and not
  // added to.
  Derive(rules, points, page.m_nValid, s, 0, run);
  page.m_dTotalVolume = run.volume;
  page.m_dTotalAmount = run.amount;
}

}  // namespace trenddata

using trenddata::Category;
using trenddata::IsForex;

namespace {

const char* Bytes(const DataHead* head) { return reinterpret_cast<const char*>(head); }

// The quote record's high and low at an offset of the answer.
void HighLow(const char* answer, int length, int quoteAt, int32_t& high, int32_t& low) {
  // For a quote at 44 the high is read at 48 and the low at 52.
  high = trenddata::At32(answer, length, quoteAt + 4);
  low = trenddata::At32(answer, length, quoteAt + 8);
}

// A lower figure takes its series; its cursor follows when it is the shown one.
template <class Figure, size_t N>
void SeriesToFigure(CCutStockTrend& page, FenShiUpdateData& d, CKqView* view, int slot, int status,
                    void* (&series)[N]) {
  d.m_nSeriesCount = (int)N;
  d.m_pSeries = series;
  // An empty slot, or one holding another kind of figure, is skipped.
  if (auto* f = dynamic_cast<Figure*>(page.m_pFigures[slot])) {
    f->OnUpdate(&d, view);
    // The cursor is passed on only while this figure's status is the page's current one and a
    // position is selected.
    if (page.m_nStatus == status && page.m_nCursor >= 0) f->SetCurrentPoint(page.m_nCursor, view, nullptr);
  }
  d.m_pSeries = nullptr;  // the series list lives only with the caller
}

void ForceToFigure(CCutStockTrend& page, FenShiUpdateData& d, CKqView* view) {
  void* series[2] = {page.m_pBuyForce, page.m_pSellForce};
  SeriesToFigure<CDrawTBuySellPower>(page, d, view, trendpage::kPower, trendpage::kBuySell, series);
}

void HoldingToFigure(CCutStockTrend& page, FenShiUpdateData& d, CKqView* view) {
  void* series[1] = {page.m_pHolding};
  SeriesToFigure<CDrawTTotalHolding>(page, d, view, trendpage::kHold, trendpage::kHolding, series);
}

// The force of now, pushed or answered alone, replaces the last valid position's.
void TakeForceNow(CCutStockTrend& page, const char* answer, int length, const StockUserInfo& stock) {
  // The last value read takes up bytes 120 to 123, hence the minimum of 124. The instrument is
  // compared here because OnUpdateData calls this without checking it, and m_nValid must be
  // positive for the index m_nValid - 1 below.
  if (length < 124 || !ZetCompareCode(reinterpret_cast<const CodeInfo*>(answer + 20), &stock.m_stockCode) ||
      page.m_nValid <= 0 || page.m_pBuyForce == nullptr || page.m_pSellForce == nullptr)
    return;
  float buy, sell;
  // Copied byte by byte, since the answer gives no guarantee of float alignment.
  std::memcpy(&buy, answer + 108, 4);
  std::memcpy(&sell, answer + 120, 4);
  // The cast drops the fraction: 1234.7 is stored as 1234.
  page.m_pBuyForce[page.m_nValid - 1] = (int32_t)buy;
  page.m_pSellForce[page.m_nValid - 1] = (int32_t)sell;
  // Only the last position has changed, so the update starts there.
  page.UpdateTrendFigures(CCutStockTrend::kFigurePower, page.m_nValid - 1, 0, 0);
}

}  // namespace

// Gives the page's axis length to the figures, so it belongs after a SetHoriPoints that may have
// changed it. The loop needs the slots from kPrice to kETFPrice to be consecutive numbers.
void CCutStockTrend::AxisToFigures() {
  for (int slot = trendpage::kPrice; slot <= trendpage::kETFPrice; ++slot)
    if (m_pFigures[slot] != nullptr) m_pFigures[slot]->SetHoriPoints(m_nPoints);
}

// One FenShiUpdateData serves all the figures chosen in what; each block puts in its own series
// list and count before its figure sees it.
void CCutStockTrend::UpdateTrendFigures(int what, int start, int32_t high, int32_t low, int dayTrend) {
  CKqView* view = GetView();
  StockUserInfo* stock = GetStock();
  const bool forex = stock != nullptr && IsForex(stock->m_stockCode.m_marketType);
  FenShiUpdateData d;
  // Without a price array the figures are told there are no positions.
  d.m_nCount = m_pPrice != nullptr ? m_nValid : 0;
  d.m_nStart = std::max(0, start);
  d.m_lReference = m_lReference;
  d.m_lHigh = high;
  d.m_lLow = low;
  if (what & kFigurePrice) {
    // The place in the list carries the meaning: price, average, ETF group, then the day-trend
    // entry. An unused place before the count stays null, so later entries do not shift.
    void* series[4] = {m_pPrice, forex ? nullptr : m_pAverage, nullptr, nullptr};
    // The count must reach the last entry in use: 1 for price alone, 2 with the average, 3 on the
    // ETF page and 4 for a day trend, even when the third entry is null.
    d.m_nSeriesCount = forex || m_pAverage == nullptr ? 1 : 2;
    if (m_nStatus == trendpage::kETF) {
      series[2] = m_pETFGroup;
      d.m_nSeriesCount = 3;
    }
    if (dayTrend) {
      // An index's unweighted line widens the range like a price.
      series[3] = m_cScaleMode[3] ? &m_cScaleMode[3] : nullptr;
      d.m_nSeriesCount = 4;
    }
    d.m_pSeries = series;
    if (auto* f = dynamic_cast<CDrawTStockTrend*>(m_pFigures[trendpage::kPrice])) f->OnUpdate(&d, &m_dSameUnit, view, stock);
    if (m_nStatus == trendpage::kETF)
      if (auto* f = dynamic_cast<CDrawTStockTrend*>(m_pFigures[trendpage::kETFPrice])) {
        // The second ETF figure gets the component group in place of the page's group, and no
        // shared unit.
        void* parts[3] = {m_pPrice, nullptr, m_pETFComponents};
        d.m_nSeriesCount = 3;
        d.m_pSeries = parts;
        f->OnUpdate(&d, nullptr, view, stock);
      }
  }
  if (what & kFigureVolume) {
    // The volume figure receives the prices as its second series.
    void* series[2] = {m_pVolume, m_pPrice};
    d.m_nSeriesCount = 2;
    d.m_pSeries = series;
    if (auto* f = dynamic_cast<CDrawTVolume*>(m_pFigures[trendpage::kVolume])) f->OnUpdate(&d, view);
  }
  if (what & kFigureRatio) {
    void* series[1] = {m_pVolumeRatio};
    SeriesToFigure<CDrawTVolumeRatio>(*this, d, view, trendpage::kRatio, trendpage::kVolumeRatio, series);
  }
  if (what & kFigurePower) ForceToFigure(*this, d, view);
  if (what & kFigureHolding) HoldingToFigure(*this, d, view);
}

void CCutStockTrend::OnHttpUpdateData(void* record, CKqView* view) {
  // Nothing is read in a multi-view or under the listed styles, and the present items stay.
  if (record == nullptr || (view != nullptr && view->IsMultiView()) || IsStyle(0xE04000)) return;
  InfoDataRet* items = kqinfo::ReadHttpInfo(record, 3);
  if (items == nullptr) return;
  // The old items go only after the new ones have been read, so a failed read keeps what is shown.
  // The page owns the new list from here on.
  delete m_pInfoData;
  m_pInfoData = items;
  AddAllInfoMark(m_pPrice, m_nPoints);
}

// Returns 1 when a trend answer was meant for an overlay, which ends the processing of the record.
// Returns 0 for pushes even if overlays used them, so that the page can look at the same push.
int CCutStockTrend::OnUpdateAddStockTu(void* record, CKqView* view) {
  int length = 0;
  const DataHead* head = GetAnswerData(record, &length);
  if (head == nullptr || m_mapAddStock.GetCount() == 0) return 0;
  const char* answer = Bytes(head);
  if (head->m_type == 770) {
    void* found = nullptr;
    if (!m_mapAddStock.Lookup(head->m_privateKey.m_code.GetCode(), found) || found == nullptr) return 0;
    auto* overlay = static_cast<CDrawTStockTrendAdd*>(found);
    // An answer whose key is not the one the overlay asked with is not taken, so an earlier
    // request cannot overwrite a later one.
    if (head->m_key != overlay->GetAskKey()) return 0;
    StockUserInfo* other = overlay->GetStock();
    const std::vector<trenddata::Point> points = trenddata::MinutePoints(answer, length);
    // The overlay shares the page's axis, so points beyond it are cut off.
    const int count = std::min((int)points.size(), m_nPoints);
    overlay->FreeBuffers();
    overlay->m_nAddCount = count;
    // The buffers cover the whole axis and not just the points received, because later pushes
    // append positions. The minimum of 1 avoids a zero-sized allocation.
    const size_t n = (size_t)std::max(m_nPoints, 1);
    overlay->m_hPrice = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n * sizeof(DrawFenShiData));
    overlay->m_hVolume = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n * sizeof(int32_t));
    overlay->m_hAverage = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n * sizeof(int32_t));
    overlay->m_pAddPrice = overlay->m_hPrice ? static_cast<DrawFenShiData*>(::GlobalLock(overlay->m_hPrice)) : nullptr;
    overlay->m_pAddVolume = overlay->m_hVolume ? static_cast<int32_t*>(::GlobalLock(overlay->m_hVolume)) : nullptr;
    overlay->m_pAddAverage = overlay->m_hAverage ? static_cast<int32_t*>(::GlobalLock(overlay->m_hAverage)) : nullptr;
    // One missing buffer makes the set unusable, so all are freed and the overlay counts as empty.
    if (overlay->m_pAddPrice == nullptr || overlay->m_pAddVolume == nullptr || overlay->m_pAddAverage == nullptr) {
      overlay->FreeBuffers();
      overlay->m_nAddCount = 0;
      return 1;
    }
    overlay->SetHoriPoints(m_nPoints);
    overlay->m_lTotalVolume = 0;
    overlay->m_dTotalAmount = 0;
    const int32_t prevClose = other != nullptr ? other->m_prevClose : 0;
    const int32_t at44 = trenddata::At32(answer, length, 44);
    // Stands in for a missing price before the first trade: the value at 44 if positive, otherwise
    // the previous close.
    const int32_t fallback = at44 > 0 ? at44 : prevClose;
    for (int i = 0; i < count; ++i) {
      const trenddata::Point& p = points[(size_t)i];
      uint32_t vol = 0;
      // The answer carries running totals, and each position needs its own share: totals 100, 250,
      // 250 give 100, 150, 0. A total of 0 means no figure for this position and leaves the
      // running total alone.
      if (p.volume != 0) {
        vol = p.volume > overlay->m_lTotalVolume ? p.volume - overlay->m_lTotalVolume : 0;
        // The running total does not go down, so a lower total in between yields 0 instead of
        // wrapping the unsigned difference.
        overlay->m_lTotalVolume = std::max(overlay->m_lTotalVolume, p.volume);
      }
      DrawFenShiData& d = overlay->m_pAddPrice[i];
      // A position without a price repeats the one before it, so the line runs level; the first
      // position has none before it and takes the fallback.
      if (p.price > 0) d.m_lNewPrice = p.price;
      else if (i > 0) d = overlay->m_pAddPrice[i - 1];
      else d.m_lNewPrice = fallback;
      overlay->m_pAddVolume[i] = (int32_t)vol;
      overlay->m_dTotalAmount += (double)d.m_lNewPrice * vol;
      // Average price so far, rounded to the nearest unit: 100 at 1000 and 50 at 1010 make 150500
      // / 150 = 1003.33, stored as 1003. Before any volume there is nothing to divide by, so the
      // fallback is used.
      overlay->m_pAddAverage[i] = overlay->m_lTotalVolume > 0
                                      ? (int32_t)(overlay->m_dTotalAmount / overlay->m_lTotalVolume + 0.5)
                                      : fallback;
    }
    FenShiUpdateData d;
    d.m_nCount = count;
    d.m_lReference = prevClose;
    HighLow(answer, length, 44, d.m_lHigh, d.m_lLow);
    void* series[2] = {overlay->m_pAddPrice, overlay->m_pAddAverage};
    d.m_nSeriesCount = 2;
    d.m_pSeries = series;
    overlay->OnUpdate(&d, &m_dSameUnit, view, other);
    InvalObject(view);
    return 1;
  }
  if (head->m_type != 0x0A01 || IsBigOrderPush(head) || GetMainWnd(view) == nullptr) return 0;
  POSITION pos = m_mapAddStock.GetStartPosition();
  while (pos != nullptr) {
    CString code;
    void* ptr = nullptr;
    m_mapAddStock.GetNextAssoc(pos, code, ptr);
    auto* overlay = static_cast<CDrawTStockTrendAdd*>(ptr);
    StockUserInfo* other = overlay != nullptr ? overlay->GetStock() : nullptr;
    if (other == nullptr || overlay->m_pAddPrice == nullptr || overlay->m_nAddCount <= 0) break;
    CommRealTimeData* rec = nullptr;
    if (IsMyEverytimeData(reinterpret_cast<AnsKqAutoPushData*>(const_cast<DataHead*>(head)), &rec, other, nullptr,
                          nullptr) < 0 ||
        rec == nullptr)
      break;
    const char* r = reinterpret_cast<const char*>(rec);
    // The fields read below end at byte 52 of the record, so the whole record must lie within the
    // answer.
    if (r + 52 > answer + length) break;
    uint16_t minute;
    std::memcpy(&minute, r + 8, 2);
    const int p = minute;
    // A position past the page's axis has no room in the buffers.
    if (p >= m_nPoints) continue;
    int32_t high, low, price;
    uint32_t total;
    std::memcpy(&high, r + 36, 4);
    std::memcpy(&low, r + 40, 4);
    std::memcpy(&price, r + 44, 4);
    std::memcpy(&total, r + 48, 4);
    const int old = overlay->m_nAddCount;
    // A push for a position already covered is added to the last one; q changes below only when
    // the push opens a new position.
    int q = old - 1;
    uint32_t vol = total > overlay->m_lTotalVolume ? total - overlay->m_lTotalVolume : 0;
    if (p >= old) {
      // Fills skipped positions with the last price and average and no volume. With 10 positions
      // and a push for 12, positions 10 and 11 are copies, 12 takes the push and the count becomes
      // 13.
      for (int k = old; k < p; ++k) {
        overlay->m_pAddPrice[k] = overlay->m_pAddPrice[k - 1];
        overlay->m_pAddVolume[k] = 0;
        overlay->m_pAddAverage[k] = overlay->m_pAddAverage[k - 1];
      }
      q = p;
      overlay->m_pAddPrice[q] = overlay->m_pAddPrice[q - 1];
      overlay->m_pAddVolume[q] = 0;
      overlay->m_nAddCount = p + 1;
    }
    if (price > 0) overlay->m_pAddPrice[q].m_lNewPrice = price;
    // Added and not assigned, since several pushes can fall into the same position.
    overlay->m_pAddVolume[q] += (int32_t)vol;
    overlay->m_lTotalVolume = std::max(overlay->m_lTotalVolume, total);
    overlay->m_dTotalAmount += (double)overlay->m_pAddPrice[q].m_lNewPrice * vol;
    if (overlay->m_lTotalVolume > 0)
      overlay->m_pAddAverage[q] = (int32_t)(overlay->m_dTotalAmount / overlay->m_lTotalVolume + 0.5);
    FenShiUpdateData d;
    d.m_nCount = overlay->m_nAddCount;
    // Starts at the last old position, which may have changed along with the new ones.
    d.m_nStart = std::max(0, old - 1);
    d.m_lReference = other->m_prevClose;
    d.m_lHigh = high;
    d.m_lLow = low;
    void* series[2] = {overlay->m_pAddPrice, overlay->m_pAddAverage};
    d.m_nSeriesCount = 2;
    d.m_pSeries = series;
    overlay->OnUpdate(&d, &m_dSameUnit, view, other);
  }
  return 0;
}

void CCutStockTrend::OnUpdateData(void* record, CKqView* view) {
  if (record == nullptr) return;
  int length = 0;
  const DataHead* head = GetAnswerData(record, &length);
  if (head == nullptr) return;
  // Overlays come first, because a 770 answer can belong to an added instrument; taken as the
  // page's own it would replace the page's series.
  if (OnUpdateAddStockTu(record, view)) return;
  auto* h = const_cast<DataHead*>(head);
  const char* answer = Bytes(head);
  StockUserInfo* stock = GetStock();
  if (stock == nullptr) return;
  // Pushes are handled before the test for the page's own data, and nothing below this block sees
  // them.
  if (CKqBase::IsEveryTime(h)) {
    if (head->m_type == 0x0A01 && !IsBigOrderPush(head)) TakeRealTimePush(head, length, view);
    else if (head->m_type == 0x0A06) TakeTickPush(head, length, view);
    else if (head->m_type == 0x0A0B) TakeForceNow(*this, answer, length, *stock);
    return;
  }
  const bool mine = IsSelfData(h, nullptr) != 0;
  // Comes before the test of mine because TakeForceNow compares the instrument itself.
  if (head->m_type == 0x020A) {
    TakeForceNow(*this, answer, length, *stock);
    return;
  }
  if (!mine) return;
  // Information answers come under the page's instrument too.
  {
    auto* items = new InfoDataRet;
    // If the record is accepted, the list passes to the page and the old one is deleted; otherwise
    // the fresh list is deleted below and the record is tried as chart data.
    if (OnCommInfoData(96, (LPARAM)record, nullptr, items, nullptr)) {
      m_cZiXunState = 1;
      delete m_pInfoData;
      m_pInfoData = items;
      AddAllInfoMark(m_pPrice, m_nPoints);
      return;
    }
    delete items;
  }
  const bool own = IsSelfThis(h) != 0;
  const short market = stock->m_stockCode.m_marketType;
  const bool dayMode = IsStyle(kSmallChart) || IsStyle(kMultiDay) || IsStyle(kHistoryDay);
  switch (head->m_type) {
    case 769:
    case 770: {
      // A 769 answer must belong to this very page, while a 770 answer needs only to pass the test
      // of mine above.
      if (head->m_type == 769 && !own) return;
      // A minute answer would replace the day modes' and the tick chart's own axis.
      if (dayMode || IsStyle(kTickChart)) return;
      const bool minute = head->m_type == 769;
      // The arrays and the figures' axis get their length before the points are decoded, since
      // m_nValid and the rules depend on it.
      SetHoriPoints(m_nDayPoints);
      AxisToFigures();
      if (Category(market) == 0x4000) m_lReference = trenddata::At32(answer, length, 84);
      // The quote takes bytes 44 to 155, so 156 is the shortest answer that holds it; the 24 bytes
      // before it are kept as well. A shorter answer leaves the old header.
      if (length >= 156) {
        std::memcpy(m_hisHead.m_head.m_quote, answer + 44, 112);
        std::memcpy(m_hisHead.m_other, answer + 20, 24);
      }
      const std::vector<trenddata::Point> points = trenddata::MinutePoints(answer, length);
      m_nValid = std::min((int)points.size(), m_nDayPoints);
      // Without a reference price the first positive price of the day takes its place. This must
      // precede PageRules, which copies m_lReference.
      if (minute && m_lReference < 1)
        for (const trenddata::Point& p : points)
          if (p.price > 0) {
            m_lReference = p.price;
            break;
          }
      trenddata::SetPageHand(*this, *stock, length >= 156 ? answer + 44 : nullptr);
      m_dTotalVolume = m_dTotalAmount = 0;
      trenddata::Rules r = trenddata::PageRules(*this, *stock);
      // Category 0x4000 takes its fallback from offset 84, the place its reference price came
      // from; the other markets use offset 44.
      r.fallback = trenddata::At32(answer, length, Category(market) == 0x4000 ? 84 : 44);
      r.open = trenddata::At32(answer, length, 44);
      if (minute) {
        r.simpleMean = trenddata::IsSimpleMean(market, true);
        m_cSimpleMean = r.simpleMean ? 1 : 0;
        r.openRule = true;
      } else {
        r.fallbackAverage = UIConfigInt(UIKey::EnvAvgAlg) == 1;
      }
      trenddata::DeriveValid(*this, r, points.data());
      int32_t high, low;
      HighLow(answer, length, 44, high, low);
      UpdateTrendFigures(kFigurePrice | kFigureVolume | kFigureRatio, 0, high, low);
      if (minute)
        if (CKqBaseMainFrame* frame = GetMainWnd(view)) frame->IsDisk(static_cast<CNI_General*>(record));
      // The marks are set against the price series, which has just been rewritten.
      if (m_pInfoData != nullptr) AddAllInfoMark(m_pPrice, m_nPoints);
      m_nZoom = -1;
      ZoomInOut(0, view);
      return;
    }
    // The force answer fills two series of an axis that normally exists already. SetHoriPoints
    // leaves the other series alone when the length is unchanged.
    case 771: {
      if (!own) return;
      SetHoriPoints(m_nDayPoints);
      std::vector<int32_t> buy, sell;
      trenddata::ForcePairs(answer, length, buy, sell);
      const int count = std::min(m_nDayPoints, (int)buy.size());
      trenddata::FillRepeating(m_pBuyForce, buy, count);
      trenddata::FillRepeating(m_pSellForce, sell, count);
      FenShiUpdateData d;
      d.m_nCount = count;
      ForceToFigure(*this, d, view);
      return;
    }
    // Takes the same path as the force answer, with the single holding series.
    case 1547: {
      if (!own) return;
      SetHoriPoints(m_nDayPoints);
      std::vector<int32_t> values;
      trenddata::HoldingValues(answer, length, values);
      const int count = std::min(m_nDayPoints, (int)values.size());
      trenddata::FillRepeating(m_pHolding, values, count);
      FenShiUpdateData d;
      d.m_nCount = count;
      HoldingToFigure(*this, d, view);
      return;
    }
    case 772:
    case 777:
      // Day answers are used only in a day mode, and only when they match the latest request or
      // one recorded as issued.
      if (own && dayMode && (CKqBase::IsLastIndex(h) || WasIssued(head->m_index))) TakeDayTrend(answer, length, view);
      return;
    case 773: {
      if (!own || !IsStyle(kTickChart)) return;
      std::vector<trenddata::Point> points = trenddata::TickPoints(answer, length);
      // Positions become clock times before Derive runs, because the rules below ask for the time
      // to be stored with each trade.
      for (trenddata::Point& p : points) p.time = trenddata::TickTime(market, m_nDayPoints, p.time);
      const int n = (int)points.size();
      // An answer without trades leaves the present chart as it is.
      if (n <= 0) return;
      // Here the axis is as long as the list of trades, one position each, and not the length of a
      // day.
      SetHoriPoints(n);
      AxisToFigures();
      m_nValid = std::min(n, m_nPoints);
      std::memcpy(m_hisHead.m_head.m_quote, answer + 40, 112);
      std::memcpy(m_hisHead.m_other, answer + 16, 24);
      trenddata::SetPageHand(*this, *stock, answer + 40);
      trenddata::Rules r = trenddata::PageRules(*this, *stock);
      r.fallback = trenddata::At32(answer, length, 40);
      r.fallbackAverage = UIConfigInt(UIKey::EnvAvgAlg) == 1;
      r.storeTime = true;
      // The trades pushed later follow the instrument's average rule.
      m_cSimpleMean = trenddata::IsSimpleMean(market, true) ? 1 : 0;
      trenddata::DeriveValid(*this, r, points.data());
      int32_t high, low;
      // The quote starts at 40 in this answer, four bytes earlier than in the minute answer, so
      // the high is at 44 and the low at 48.
      HighLow(answer, length, 40, high, low);
      UpdateTrendFigures(kFigurePrice | kFigureVolume | kFigureRatio, 0, high, low);
      m_nZoom = -1;
      ZoomInOut(0, view);
      return;
    }
    case 1795: {
      // Fills an existing axis and does not create one, so without a price array there is nothing
      // to do.
      if (!IsStyle(0x284000) || m_pPrice == nullptr) return;
      const std::vector<trenddata::Point> points = trenddata::IndexPoints(answer, length);
      m_nValid = std::min(m_nPoints, (int)points.size());
      // No SetHoriPoints runs here to supply zeroed arrays, so positions beyond the new points
      // would otherwise keep old values.
      std::memset(static_cast<void*>(m_pPrice), 0, (size_t)m_nPoints * sizeof(DrawFenShiData));
      for (int32_t* series : {m_pVolume, m_pAverage, m_pVolumeRatio})
        if (series != nullptr) std::memset(series, 0, (size_t)m_nPoints * sizeof(int32_t));
      trenddata::Rules r = trenddata::PageRules(*this, *stock);
      r.fallback = trenddata::At32(answer, length, 16);
      r.fallbackAverage = UIConfigInt(UIKey::EnvAvgAlg) == 1;
      trenddata::DeriveValid(*this, r, points.data());
      // The index page draws the price line alone.
      int32_t* average = m_pAverage;
      // Hiding the average makes UpdateTrendFigures pass a single price series. The pointer is put
      // back right after the call, or the array would be lost and never freed.
      m_pAverage = nullptr;
      UpdateTrendFigures(kFigurePrice | kFigureVolume, 0, 0, 0);
      m_pAverage = average;
      return;
    }
    case 774:
    case 776:
      // The ETF lines' layout is not known: the answers are the page's, and change nothing.
      return;
    default:
      return;
  }
}
