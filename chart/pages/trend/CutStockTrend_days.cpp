// The trend page's days: the day-trend answer of the small chart and the history day, the
// multi-day axis (older days as blocks of one width before today's, merged in date order,
// the oldest dropped when more arrive than are wanted) and the commands that set how many
// days are shown.
#include <algorithm>
#include <cstring>

#include "CutStockTrend.h"
#include "CutStockTrend_data.h"
#include "DrawTechKLine.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqTools.h"
#include "KqView.h"
#include "StockManager.h"

namespace {

constexpr int kDayHeadAt = 16;
constexpr int kDayAnswerHead = kDayHeadAt + (int)sizeof(StockHistoryTrendHead);

int32_t MarketDate(const StockUserInfo& stock) {
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)(stock.m_stockCode.m_marketType & 0xFFF0));
  return market != nullptr ? (int32_t)market->m_date : 0;
}

// A day head's date as YYYYMMDD: a negative one counts trading days back from the market's.
int32_t ResolveDate(int32_t date, int32_t marketDate) {
  if (date > 0) return date;
  const CTime t = CKqTools::LongToDate((long)date, (long)marketDate);
  if (t.GetTime() <= 0) return marketDate;
  return t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay();
}

// Moves count positions of every series from src to dst (the ranges may overlap).
void MoveRange(CCutStockTrend& page, int src, int dst, int count) {
  if (count <= 0 || page.m_pPrice == nullptr) return;
  std::memmove(static_cast<void*>(page.m_pPrice + dst), page.m_pPrice + src, (size_t)count * sizeof(DrawFenShiData));
  for (int32_t* s : {page.m_pVolume, page.m_pAverage, page.m_pVolumeRatio, page.m_pBuyForce, page.m_pSellForce,
                     page.m_pHolding})
    if (s != nullptr) std::memmove(s + dst, s + src, (size_t)count * sizeof(int32_t));
}

void ClearRange(CCutStockTrend& page, int from, int count) {
  if (count <= 0 || page.m_pPrice == nullptr) return;
  std::memset(static_cast<void*>(page.m_pPrice + from), 0, (size_t)count * sizeof(DrawFenShiData));
  for (int32_t* s : {page.m_pVolume, page.m_pAverage, page.m_pVolumeRatio, page.m_pBuyForce, page.m_pSellForce,
                     page.m_pHolding})
    if (s != nullptr) std::memset(s + from, 0, (size_t)count * sizeof(int32_t));
}

// The rules of a day answer: 20-byte points, the open of its quote (then its previous close)
// at the start, an index's unweighted line as average.
trenddata::Rules DayRules(const CCutStockTrend& page, const StockUserInfo& stock, const StockHistoryTrendHead& head,
                          bool merge) {
  trenddata::Rules r = trenddata::PageRules(page, stock);
  r.prevClose = head.m_lPrevClose >= 1 ? head.m_lPrevClose : stock.m_prevClose;
  int32_t open;
  std::memcpy(&open, head.m_quote, 4);
  r.fallback = merge ? r.prevClose : trenddata::OrPrevClose(open, r.prevClose);
  r.simpleMean = trenddata::IsSimpleMean(stock.m_stockCode.m_marketType, !merge);
  r.indexAverage = page.m_cScaleMode[3] != 0;
  return r;
}

// One day of the multi-day axis merged in its date's place.
void MergeDay(CCutStockTrend& page, const char* answer, int length) {
  StockUserInfo* stock = page.GetStock();
  if (stock == nullptr || length < kDayAnswerHead) return;
  const int32_t marketDate = MarketDate(*stock);
  if (marketDate == 0) return;
  const std::vector<trenddata::Point> points = trenddata::DayPoints(answer, length);
  if (points.empty()) return;
  StockHistoryTrendHead head;
  std::memcpy(&head, answer + kDayHeadAt, sizeof head);
  head.m_lDate = ResolveDate(head.m_lDate, marketDate);
  const int w = page.DayWidth();
  CArray<StockHistoryTendHeadEx*, StockHistoryTendHeadEx*>& days = page.m_ayDays;
  const int wanted = std::max(0, (int)page.m_nExtraDays);
  StockHistoryTendHeadEx* target = nullptr;
  int offset = 0;
  bool older = false;
  if (head.m_lDate < marketDate) {
    older = true;
    int j = 0;
    while (j < days.GetSize() && days[j]->m_head.m_lDate < head.m_lDate) ++j;
    if (j < days.GetSize() && days[j]->m_head.m_lDate == head.m_lDate) {
      target = days[j];
    } else if (days.GetSize() < wanted) {
      page.AddHoriPoints(w, page.m_nValid + w, j * w);
      target = new StockHistoryTendHeadEx;
      days.InsertAt(j, target);
    } else {
      // All wanted days are held: a day older than every one of them is not shown; a newer
      // one takes the place of the oldest.
      if (j == 0 || days.GetSize() == 0) return;
      target = days[0];
      days.RemoveAt(0);
      --j;
      // The days older than the new one move down by the dropped block.
      MoveRange(page, w, 0, j * w);
      days.InsertAt(j, target);
    }
    offset = j * w;
  } else {
    target = &page.m_hisHead;
    offset = (int)days.GetSize() * w;
    if (page.m_nPoints < offset + w) {
      if (page.m_nPoints == 0) page.SetHoriPoints(w);
      else page.AddHoriPoints(offset + w - page.m_nPoints, page.m_nValid, -1);
    }
  }
  if (page.m_pPrice == nullptr || offset + w > page.m_nPoints) return;
  std::memcpy(&target->m_head, &head, sizeof head);
  const int n = std::min((int)points.size(), w);
  ClearRange(page, offset, older ? w : n);
  trenddata::Series s = trenddata::PageSeries(page);
  trenddata::Running run;
  trenddata::Rules r = DayRules(page, *stock, head, true);
  trenddata::Derive(r, points.data(), n, s, offset, run);
  if (older) {
    // A short older day is completed with its last state, so that the next day's block
    // starts where it should.
    for (int k = offset + n; k < offset + w; ++k) {
      if (k == 0) continue;
      s.price[k] = s.price[k - 1];
      s.volume[k] = 0;
      s.average[k] = s.average[k - 1];
      s.ratio[k] = s.ratio[k - 1];
    }
  } else {
    page.m_nValid = offset + n;
    page.m_dTotalVolume = run.volume;
    page.m_dTotalAmount = run.amount;
  }
  page.m_nValid = std::min(std::max(page.m_nValid, (int)days.GetSize() * w), page.m_nPoints);
}

}  // namespace

// The width of today's minute chart (what its minute answer sizes the axis to), so that
// today's block and every older one are alike.
int CCutStockTrend::DayWidth() const { return m_nDayPoints > 1 ? m_nDayPoints : 241; }

void CCutStockTrend::HandleHisTrendData(AnsHisTrend* answer) {
  const char* bytes = reinterpret_cast<const char*>(answer);
  // Only an answer in delivery has a length to walk within.
  const int length = GetDeliveredLength(answer);
  if (bytes == nullptr || length < 0) return;
  MergeDay(*this, bytes, length);
}

void CCutStockTrend::TakeDayTrend(const char* answer, int length, CKqView* view) {
  StockUserInfo* stock = GetStock();
  if (stock == nullptr || length < kDayAnswerHead) return;
  StockHistoryTrendHead head;
  std::memcpy(&head, answer + kDayHeadAt, sizeof head);
  const int32_t marketDate = MarketDate(*stock);
  int32_t high = 0, low = 0;
  std::memcpy(&high, head.m_quote + 4, 4);
  std::memcpy(&low, head.m_quote + 8, 4);
  // In multi-day the history head is today's: each day's head goes to its own day.
  if (IsStyle(kMultiDay)) {
    const int before = m_nPoints;
    MergeDay(*this, answer, length);
    if (m_nPoints != before) AxisToFigures();
    UpdateTrendFigures(kFigurePrice | kFigureVolume | kFigureRatio | kFigurePower, 0, 0, 0, 1);
    m_nZoom = -1;
    ZoomInOut(0, view);
    InvalObject(view);
    return;
  }
  m_hisHead.m_head.m_lDate = ResolveDate(head.m_lDate, marketDate);
  m_hisHead.m_head.m_nSize = head.m_nSize;
  const std::vector<trenddata::Point> points = trenddata::DayPoints(answer, length);
  if (m_pPrice == nullptr) return;
  m_nValid = std::min((int)points.size(), m_nPoints);
  m_strTitle = trenddata::DayTitle(m_hisHead.m_head.m_lDate);
  std::memcpy(m_hisHead.m_head.m_quote, head.m_quote, sizeof head.m_quote);
  m_hisHead.m_head.m_lPrevClose = head.m_lPrevClose;
  trenddata::SetPageHand(*this, *stock, head.m_quote);
  ClearRange(*this, 0, m_nPoints);
  trenddata::Rules r = DayRules(*this, *stock, head, false);
  m_cSimpleMean = r.simpleMean ? 1 : 0;
  m_lReference = r.prevClose;
  trenddata::DeriveValid(*this, r, points.data());
  UpdateTrendFigures(kFigurePrice | kFigureVolume | kFigureRatio | kFigurePower, 0, high, low, 1);
  m_nZoom = -1;
  ZoomInOut(0, view);
  InvalObject(view);
}

void CCutStockTrend::SetHisTrend(StockHistoryTrendHead* head) {
  StockUserInfo* stock = GetStock();
  const int32_t marketDate = stock != nullptr ? MarketDate(*stock) : 0;
  if (head == nullptr) {
    m_hisHead.m_head = StockHistoryTrendHead{};
    m_hisHead.m_head.m_lDate = marketDate;
    return;
  }
  std::memcpy(&m_hisHead.m_head, head, sizeof *head);
  m_hisHead.m_head.m_lDate = ResolveDate(head->m_lDate, marketDate);
  m_strTitle = trenddata::DayTitle(m_hisHead.m_head.m_lDate);
  SwitchPage(stock);
}

long CCutStockTrend::MultiDayMenu(UINT command) {
  CKqView* view = GetView();
  auto deleteDays = [this] {
    for (INT_PTR i = 0; i < m_ayDays.GetSize(); ++i) delete m_ayDays[i];
    m_ayDays.RemoveAll();
  };
  if (command == 29851) {
    m_nExtraDays = 0;
    deleteDays();
    RemoveStyle(kMultiDay);
    SwitchPage(GetStock());
    return 1;
  }
  if (command < 29930 || command > 29940) return 0;
  m_nExtraDays = (int32_t)(command - 29929);
  if (IsStyle(kTickChart)) {
    m_cWithToday = 1;
    RemoveStyle(kTickChart);
    deleteDays();
    SwitchPage(GetStock());
  }
  DelAllPrice2Tu(-1, 1);
  AddStyle(kMultiDay);
  const int drop = (int)m_ayDays.GetSize() - m_nExtraDays;
  if (drop > 0) {
    // The oldest days go, and their blocks with them from the front of every series.
    const int w = DayWidth();
    for (int i = 0; i < drop; ++i) delete m_ayDays[i];
    m_ayDays.RemoveAt(0, drop);
    const int removed = std::min(drop * w, m_nPoints);
    MoveRange(*this, removed, 0, m_nPoints - removed);
    m_nPoints -= removed;
    m_nValid = std::max(0, m_nValid - removed);
    if (m_nCursor >= m_nValid) m_nCursor = -1;
    AxisToFigures();
    UpdateTrendFigures(kFigurePrice | kFigureVolume | kFigureRatio | kFigurePower, 0, 0, 0, 1);
    InvalObject(view);
  }
  return 1;
}
