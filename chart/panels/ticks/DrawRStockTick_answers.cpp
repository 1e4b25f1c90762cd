// The answers and pushes the tick list reads: pushed quotes and ticks, the tick answers
// of its stock, the member quotes of an index and the ticks of a history day. Every count
// read from an answer is bounded by the bytes that arrived.
#include <algorithm>
#include <cstring>

#include "CommRealTimeData.h"
#include "DrawRStockForm.h"
#include "DrawRStockTick.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"

namespace {

// Sorts each incoming message into a push or an answer and feeds its trades to HandleStockTrace,
// or its index members to HandleIndexTrace. Answers start the list over: ResetTrace clears the
// previous trade, AppendTicks adds the rows, ShowLastRows scrolls and redraws. Pushes go on from
// the previous trade held in the m_lPrev members, so messages must be handled in the order they
// come. A history list takes its rows from type 0x0604 alone, which a live list ignores.
constexpr int kTickSize = (int)sizeof(StockTick);
constexpr int kLatestTicksOf305 = 18;

int GroupOf(short type) { return (unsigned short)type & 0xF000; }

bool IsIndexCode(short type) {
  const int t = (unsigned short)type;
  // Only the first, second and last hex digits count: 0x1200 passes, 0x1201 does not.
  return (t & 0xF000) == 0x1000 && (t & 0x0F00) != 0 && ((t & 0xF) == 0 || (t & 0xF) == 0xE);
}

int32_t ReadI32(const char* at) {
  int32_t v;
  // Copied bytewise because a field in an answer need not be aligned.
  std::memcpy(&v, at, 4);
  return v;
}

// The ticks of count at countAt and ticks from firstAt, as many as the length holds.
int TicksIn(const char* answer, int length, int countAt, int firstAt) {
  // This check also covers reading the count, provided that countAt + 4 does not go past firstAt;
  // the callers use 8 and 12, 16 and 20, 152 and 156.
  if (length < firstAt) return 0;
  const int32_t count = ReadI32(answer + countAt);
  // With room for 10 ticks a count of 50 gives 10, and a negative count gives 0.
  return std::max(0, std::min<int>(count, (length - firstAt) / kTickSize));
}

}  // namespace

bool CDrawRStockTick::TakesEveryTick() const {
  StockUserInfo* stock = const_cast<CDrawRStockTick*>(this)->GetStock();
  if (stock == nullptr) return false;
  const short type = stock->m_stockCode.m_marketType;
  const int group = GroupOf(type);
  // For these markets AppendTicks keeps trades whose m_lCurrent is zero, which it drops for the
  // others.
  return group == 0x8000 || group == 0x5000 || ((unsigned short)type & 0xFF00) == 0x2300;
}

void CDrawRStockTick::ResetTrace(const StockTick* first) {
  // Only the row count goes back; the cells stay allocated and are written over. This must come
  // before AppendTicks, or the first trade would be measured against one from an earlier message.
  m_nDataRows = 0;
  m_lPrevVolume = 0;
  m_lPrevPrice = 0;
  m_lPrevCount = 0;
  m_lPrevBuy = first != nullptr ? first->m_lBuyPrice : 0;
  m_lPrevSell = first != nullptr ? first->m_lSellPrice : 0;
  m_lLastTime = -1;
}

void CDrawRStockTick::AppendTicks(const StockTick* ticks, int count, bool all, long previousClose, DataHead* head) {
  for (int i = 0; i < count; ++i) {
    StockTick t;
    // Each tick is copied out, as the packet may be unaligned and the row code takes a pointer it
    // could write through.
    std::memcpy(&t, ticks + i, sizeof t);
    if (all || t.m_lCurrent > 0) HandleStockTrace(&t, -1, nullptr, previousClose, head);
  }
}

void CDrawRStockTick::Redraw(CKqView* view) {
  SetInvalidRect(m_rect);
  if (view != nullptr && IsShow()) view->InvalObject(this);
}

void CDrawRStockTick::ShowLastRows(CKqView* view, bool select) {
  // Scrolls only when more than a page lies below the top row: with 50 rows and 20 shown, position
  // 0 moves to 30, while position 30 stays.
  if (m_nDataRows - m_ptScroll.y > m_nRows) {
    const int first = KeepLastRows(view);
    if (select) m_ptCur = CPoint(0, first);
  }
  Redraw(view);
}

void CDrawRStockTick::OnUpdateData(void* data, CKqView* view) {
  int length = 0;
  auto* head = const_cast<DataHead*>(GetAnswerData(data, &length));
  StockUserInfo* stock = GetStock();
  if (head == nullptr || stock == nullptr || !IsMyAnswerIndex(head)) return;
  const char* answer = reinterpret_cast<const char*>(head);
  const short type = stock->m_stockCode.m_marketType;
  const int group = GroupOf(type);
  const bool history = IsStyle(RT_HISTORY) != 0;
  const bool delayedHK = group == 0x2000 && CKqBaseMainFrame::m_bDelayUser;
  CKqBaseMainFrame* frame = GetMainWnd(view);

  if (IsEveryTimeData(head, 0)) {
    if (history || group == 0x2000 || group == 0x5000) return;
    auto* push = reinterpret_cast<AnsKqAutoPushData*>(head);
    if (IsIndexCode(type)) {
      const char* at = answer + 20;
      const char* end = answer + length;
      const int n = (int)*reinterpret_cast<const uint16_t*>(answer + 16);
      for (int i = 0; i < n && end - at >= CommRealTimeData::kHeadSize; ++i) {
        auto* rec = reinterpret_cast<const CommRealTimeData*>(at);
        const int size = rec->GetSize();
        // Records differ in length, so each gives the step to the next; a size of 0 or one past
        // the end stops the walk, since nothing behind it can be found.
        if (size == 0 || size > end - at) break;
        const StockUserInfo* member = CKqBaseMainFrame::GetStockUserInfo(&rec->m_ciStockCode, 0);
        // The last hex digit is ignored: a member of 0x1201 fits an index of 0x1200, one of 0x1101
        // does not.
        if (member != nullptr && (rec->m_ciStockCode.m_marketType & 0xFFF0) == (type & 0xFFF0) &&
            member->m_stockName[0] != 0) {
          ZetBigTrace row;
          row.m_ciStockCode = rec->m_ciStockCode;
          std::memcpy(&row.m_lOpen, rec->m_cBody, 16);
          HandleIndexTrace(&row, -1, nullptr, const_cast<StockUserInfo*>(member), frame);
        }
        at += size;
      }
      Redraw(view);
      return;
    }
    CommRealTimeData* found = nullptr;
    if (group != 0x1000 || IsMyEverytimeData(push, &found, stock, nullptr, nullptr) < 0 || found == nullptr) return;
    const char* other = found->m_cHead;
    const auto* quote = reinterpret_cast<const KqStockRealTime*>(found->m_cBody);
    // The quote is recast as a tick, with the day's total in m_lCurrent, so that pushes and
    // answers share one row routine.
    StockTick t{};
    std::memcpy(&t.m_nTime, other, 2);
    t.m_nSecond = (uint8_t)other[2];
    t.m_lNewPrice = quote->m_lNewPrice;
    t.m_lCurrent = quote->m_lTotal;
    t.m_lBuyPrice = quote->m_buy[0].m_lPrice;
    t.m_lSellPrice = quote->m_sell[0].m_lPrice;
    t.m_nCount = (uint32_t)ReadI32(other + 16);
    // A push without a hand size leaves the last known one in use.
    if (quote->m_nHand > 0) m_nHand = quote->m_nHand;
    HandleStockTrace(&t, -1, nullptr, 0, head);
    KeepLastRows(view);
    Redraw(view);
    return;
  }

  if (IsEveryTimeTickData(head)) {
    if (history || delayedHK) return;
    const int offset = IsMyEverytimeData(reinterpret_cast<AnsAutoTick*>(head), stock);
    if (offset < 0) return;
    const char* block = answer + 20 + offset;
    // An offset that leaves fewer than 12 bytes makes TicksIn return 0, and the push is dropped.
    const int room = length - 20 - offset;
    const int n = TicksIn(block, room, 8, 12);
    if (n == 0) return;
    const auto* ticks = reinterpret_cast<const StockTick*>(block + 12);
    const bool all = TakesEveryTick() || group == 0x2000;
    m_lPrevBuy = ticks[0].m_lBuyPrice;
    m_lPrevSell = ticks[0].m_lSellPrice;
    // A pushed trade carries its own volume, where the answers carry the day's total: the
    // rows are made from totals, so the push's volumes are added up from the last one shown.
    long total = m_lPrevVolume;
    for (int i = 0; i < n; ++i) {
      StockTick t;
      std::memcpy(&t, ticks + i, sizeof t);
      if (!all) {
        if (t.m_lCurrent == 0) continue;
        // Skipped before its volume is added, so a trade of kind 3 that the count shows as already
        // passed does not raise the total.
        if (t.m_cKind == 3 && t.m_nCount <= m_lPrevCount) continue;
      }
      total += (long)t.m_lCurrent;
      t.m_lCurrent = (decltype(t.m_lCurrent))total;
      HandleStockTrace(&t, -1, nullptr, 0, head);
    }
    // Under this filter HandleStockTrace returns early for hidden trades and does not store their
    // count, so the last one is carried over here.
    if (m_cFilter == kHideKind0) m_lPrevCount = ticks[n - 1].m_nCount;
    KeepLastRows(view);
    Redraw(view);
    return;
  }

  if (IsEveryTime(head) || !IsSelfData(head, stock)) return;
  switch (head->m_type) {
    case 0x0201: {
      if (!IsIndexCode(type) || history) return;
      // The count is set to 0 so that members are listed afresh. If none is usable no cell has
      // been written, and the old count brings the old rows back.
      const int before = m_nDataRows;
      m_nDataRows = 0;
      const char* at = answer + 20;
      const char* end = answer + length;
      const int n = length >= 20 ? (int)*reinterpret_cast<const uint16_t*>(answer + 16) : 0;
      int taken = 0;
      for (int i = 0; i < n && end - at >= CommRealTimeData::kHeadSize; ++i) {
        auto* rec = reinterpret_cast<const CommRealTimeData*>(at);
        const int size = rec->GetSize();
        if (size == 0 || size > end - at) break;
        const StockUserInfo* member = CKqBaseMainFrame::GetStockUserInfo(&rec->m_ciStockCode, 0);
        const int32_t latest = ReadI32(rec->m_cBody + 12);
        // Members without a name or a latest price get no row.
        if (member != nullptr && member->m_stockName[0] != 0 && latest >= 1) {
          ZetBigTrace row;
          row.m_ciStockCode = rec->m_ciStockCode;
          std::memcpy(&row.m_lOpen, rec->m_cBody, 16);
          HandleIndexTrace(&row, -1, nullptr, const_cast<StockUserInfo*>(member), frame);
          ++taken;
        }
        at += size;
      }
      if (taken == 0) m_nDataRows = before;
      Redraw(view);
      return;
    }
    case 0x0305:
    case 0x0601:
    case 0x0603: {
      if (history || delayedHK) return;
      int first = 20, n = 0;
      if (head->m_type == 0x0305) {
        first = 156;
        n = TicksIn(answer, length, 152, first);
        // Only the latest trades of a quote answer.
        if (n > kLatestTicksOf305) {
          // Of 50 ticks the first 32 are skipped and the last 18 kept.
          first += (n - kLatestTicksOf305) * kTickSize;
          n = kLatestTicksOf305;
        }
        // The hand size is read only when the whole quote has arrived.
        if (length >= 40 + (int)sizeof(KqStockRealTime)) {
          const int32_t hand = ReadI32(answer + 40 + 104);
          if (hand > 0) m_nHand = hand;
        }
      } else {
        n = TicksIn(answer, length, 16, 20);
      }
      const auto* ticks = reinterpret_cast<const StockTick*>(answer + first);
      StockTick head0{};
      if (n > 0) std::memcpy(&head0, ticks, sizeof head0);
      ResetTrace(n > 0 ? &head0 : nullptr);
      // A previous close of 0 makes the row code use the one of the stock.
      AppendTicks(ticks, n, TakesEveryTick(), 0, head);
      ShowLastRows(view, true);
      return;
    }
    case 0x0604: {
      if (!history) return;
      const int n = TicksIn(answer, length, 16, 20);
      const auto* ticks = reinterpret_cast<const StockTick*>(answer + 20);
      ResetTrace(nullptr);
      if (n > 0) {
        StockTick first, last;
        std::memcpy(&first, ticks, sizeof first);
        std::memcpy(&last, ticks + n - 1, sizeof last);
        // The first trade's total becomes the base, so the total it carries is not shown as one
        // huge trade: after 500, a total of 520 counts as 20. Where the last trade has no total,
        // the base is 0.
        m_lPrevVolume = last.m_lCurrent != 0 ? first.m_lCurrent : 0;
        m_lPrevBuy = first.m_lBuyPrice;
        m_lPrevSell = first.m_lSellPrice;
        m_lPrevCount = first.m_nCount;
      }
      // The day's own previous close is passed, as the stock's present one belongs to another day.
      AppendTicks(ticks, n, group == 0x8000, CDrawRStockForm::s_nHisPreClose, head);
      ShowLastRows(view, true);
      return;
    }
    default: return;
  }
}
