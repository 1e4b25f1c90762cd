// The trend page's live extension: a real-time push moves the last minute or adds the
// minutes up to its own (one position a trade on the tick chart), a tick push does the same
// from the trades it carries. Both walk only what was received.
#include <algorithm>
#include <cstring>

#include "CommRealTimeData.h"
#include "CutStockTrend.h"
#include "CutStockTrend_data.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "StockManager.h"

namespace {

// The page's axis position of today's first minute: in multi-day today is the last block.
int TodayOffset(const CCutStockTrend& page) {
  if (!page.IsStyle(CCutStockTrend::kMultiDay)) return 0;
  // With 723 points and a day width of 241, today starts at 482. The lower bound of 0 covers an
  // axis shorter than one day.
  return std::max(0, page.m_nPoints - page.DayWidth());
}

}  // namespace

// Finds the page's own record in the push, stores its quote, then applies price and total to the
// series as a trade or as a minute. Totals and figures are updated last, and only if the series
// took the push.
void CCutStockTrend::TakeRealTimePush(const DataHead* head, int length, CKqView* view) {
  StockUserInfo* stock = GetStock();
  // A push extends data already received, so nothing happens until m_nValid is above 0, nor on a
  // past day.
  if (stock == nullptr || m_pPrice == nullptr || m_nValid <= 0 || IsStyle(kHistoryDay)) return;
  const short market = stock->m_stockCode.m_marketType;
  const int category = trenddata::Category(market);
  if (category == 0x2000 || category == 0x5000) return;
  CKqBaseMainFrame* frame = GetMainWnd(view);
  if (IsStyle(kSmallChart)) {
    CKqBourseInfo* info = CKqBourseInfo::GetMarketByID((short)(market & 0xFFF0));
    if (frame == nullptr || info == nullptr) return;
    // A small chart showing a day other than the market's current one must not be extended. A date
    // of 0 is let through.
    if (m_hisHead.m_head.m_lDate != 0 && m_hisHead.m_head.m_lDate != (int32_t)info->m_date) return;
  }
  CommRealTimeData* found = nullptr;
  if (IsMyEverytimeData(reinterpret_cast<AnsKqAutoPushData*>(const_cast<DataHead*>(head)), &found, stock, nullptr,
                        nullptr) < 0 ||
      found == nullptr)
    return;
  const char* rec = reinterpret_cast<const char*>(found);
  const char* end = reinterpret_cast<const char*>(head) + length;
  // The last field read below is two bytes at offset 74, so at least 76 bytes of the record must
  // have arrived.
  if (length < 0 || rec < reinterpret_cast<const char*>(head) || end - rec < 76) return;
  // The smallest of three sizes is copied: the bytes received after the first 32, the room in
  // m_quote, and the record's stated body size, a negative one counting as 0.
  const size_t body = std::min<size_t>({(size_t)(end - rec) - 32, sizeof m_hisHead.m_head.m_quote,
                                        (size_t)std::max(0, found->GetBodySize())});
  std::memcpy(m_hisHead.m_head.m_quote, rec + 32, body);
  std::memcpy(m_hisHead.m_other, rec + 8, 24);
  uint16_t minute;
  int32_t high, low, price, holding;
  uint32_t total;
  int16_t offset;
  std::memcpy(&minute, rec + 8, 2);
  std::memcpy(&high, rec + 36, 4);
  std::memcpy(&low, rec + 40, 4);
  std::memcpy(&price, rec + 44, 4);
  std::memcpy(&total, rec + 48, 4);
  std::memcpy(&holding, rec + 52, 4);
  std::memcpy(&offset, rec + 74, 2);

  trenddata::Rules r = trenddata::PageRules(*this, *stock);
  r.simpleMean = m_cSimpleMean != 0;
  // A working copy: the page's own totals are written back further down, after a result that is
  // not negative.
  trenddata::Running run{m_dTotalVolume, m_dTotalAmount};
  int old = -1, at = -1;
  if (IsStyle(kTickChart)) {
    // The pushed total is cumulative, so one that does not exceed the volume already counted
    // brings no new trade.
    if (frame == nullptr || (double)total <= m_dTotalVolume) return;
    // The axis grows by 100 before it fills up: with 241 points this happens from 238 valid ones
    // on. The series is fetched after the growth, so that it describes the enlarged arrays.
    if (m_nValid + 3 >= m_nPoints) {
      AddHoriPoints(100, m_nValid, -1);
      AxisToFigures();
      InvalObject(view);
    }
    trenddata::Series s = trenddata::PageSeries(*this);
    old = trenddata::ApplyTickChartPush(r, trenddata::TickTime(market, m_nDayPoints, minute), price, total, s,
                                        m_nValid, run);
    at = old;
  } else {
    trenddata::MinutePush push;
    // The pushed minute counts within today; in multi-day it is shifted to the last block, so
    // minute 10 lands on 492 when today starts at 482.
    push.position = minute + TodayOffset(*this);
    push.price = price;
    push.total = total;
    push.holding = holding;
    push.indexOffset = offset;
    push.indexAverage = m_cScaleMode[3] != 0;
    trenddata::Series s = trenddata::PageSeries(*this);
    old = trenddata::ApplyMinutePush(r, push, s, m_nValid, run);
    at = m_nValid - 1;
  }
  if (old < 0) return;
  m_dTotalVolume = run.volume;
  m_dTotalAmount = run.amount;
  // The high and low of the push go along to the figures. TakeTickPush passes zeros there, as it
  // reads neither from its trades.
  UpdateTrendFigures(kFigurePrice | kFigureVolume | kFigureHolding | kFigureRatio | kFigurePower, old - 1, high, low);
  if (at == m_nCursor) UpdateStockBox();
}

void CCutStockTrend::TakeTickPush(const DataHead* head, int length, CKqView* view) {
  (void)view;
  StockUserInfo* stock = GetStock();
  if (stock == nullptr || m_pPrice == nullptr || IsStyle(kHistoryDay) || IsStyle(kTickChart)) return;
  const int offset = FindPushRecord(head, length, 0, &stock->m_stockCode);
  if (offset < 0) return;
  // The block follows a 20-byte head and the offset found. Its trade count stands at byte 8, and
  // the trades start at byte 12 with 24 bytes each.
  const char* block = reinterpret_cast<const char*>(head) + 20 + offset;
  const char* end = reinterpret_cast<const char*>(head) + length;
  if (end - block < 12) return;
  int32_t count;
  std::memcpy(&count, block + 8, 4);
  // The stated count is cut to what arrived: with 100 bytes left in the block, (100 - 12) / 24
  // gives 3 trades even if the count says 5. A zero or negative count ends the call.
  const int fitting = (int)std::min<long>(count, (end - block - 12) / 24);
  if (fitting <= 0) return;
  trenddata::Rules r = trenddata::PageRules(*this, *stock);
  r.simpleMean = m_cSimpleMean != 0;
  trenddata::Running run{m_dTotalVolume, m_dTotalAmount};
  const int dayOffset = TodayOffset(*this);
  int first = -1;
  // Every trade of the block in turn: a block carries the trades since the last push.
  for (int k = 0; k < fitting; ++k) {
    const char* t = block + 12 + 24 * k;
    int16_t minute;
    int32_t price;
    uint32_t volume;
    std::memcpy(&minute, t, 2);
    std::memcpy(&price, t + 4, 4);
    std::memcpy(&volume, t + 8, 4);
    trenddata::Series s = trenddata::PageSeries(*this);
    const int old = trenddata::ApplyPushedTick(r, minute + dayOffset, price, volume, s, m_nValid, run);
    // Keeps the result of the first trade that was applied, so that a single figure update after
    // the loop covers the whole block.
    if (old >= 0 && first < 0) first = old;
  }
  if (first < 0) return;
  m_dTotalVolume = run.volume;
  m_dTotalAmount = run.amount;
  UpdateTrendFigures(kFigurePrice | kFigureVolume | kFigureHolding | kFigureRatio, first - 1, 0, 0);
}
