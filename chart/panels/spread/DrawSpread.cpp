// The distribution's bins: binding, the day's tick request, the answers and pushes that
// build and extend the bins, and the ranges the scale is made from.
#include "DrawSpread.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "CommRealTimeData.h"
#include "DrawRStockForm.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "../bottom/TrendHistory.h"

namespace {

constexpr short kAskLength = 28;
constexpr short kHistoryAskLength = 44;
constexpr int kTickSize = (int)sizeof(StockTick);
constexpr size_t kBinStep = 100;
// A 32-bit price has no more digits than this.
constexpr int kMaxDecimals = 9;

int GroupOf(short type) { return (unsigned short)type & 0xF000; }

int32_t ReadI32(const char* at) {
  int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

// At most the ticks that arrived whole.
int TicksIn(const char* block, int room, int countAt, int firstAt) {
  if (room < firstAt) return 0;
  const int32_t count = ReadI32(block + countAt);
  return std::max(0, std::min<int>(count, (room - firstAt) / kTickSize));
}

// A trade's volume split between the sides: at the bid, at the ask, else the nearer side;
// halves on either side when equally near. Kept free of branches: a day's sides alternate
// at random.
inline void AddSides(const StockTick& t, int64_t v, int64_t& bid, int64_t& ask) {
  const bool atBid = t.m_lNewPrice == t.m_lBuyPrice, atAsk = !atBid && t.m_lNewPrice == t.m_lSellPrice;
  const int64_t toBid = std::llabs((int64_t)t.m_lNewPrice - t.m_lBuyPrice);
  const int64_t toAsk = std::llabs((int64_t)t.m_lNewPrice - t.m_lSellPrice);
  const bool between = !atBid && !atAsk;
  const bool half = between && toBid == toAsk;
  const int64_t whole = half ? v / 2 : v;
  bid += (atBid || (between && toBid <= toAsk)) ? whole : 0;
  ask += (atAsk || (between && toAsk <= toBid)) ? whole : 0;
}

// The volumes of one price while a day is summed by its offset from the lowest price.
struct PriceSum {
  int64_t bid;
  int64_t ask;
  int64_t traded;  // 0: no bin for this price
};

// A whole day whose traded prices lie close together, summed by their offset from the
// lowest one in one array, the traded prices then taken as bins, highest first: the bins
// the search by price would make, without a search or a mispredicted guess a trade. False,
// touching nothing, when the prices spread too far for the array.
bool SumDayByOffset(const char* bytes, int count, bool perTrade, uint32_t& lastTotal,
                    std::vector<CDrawSpread::Bin>& bins) {
  int32_t lo = INT32_MAX, hi = INT32_MIN;
  for (int i = 0; i < count; ++i) {
    StockTick t;
    std::memcpy(&t, bytes + (size_t)i * sizeof(StockTick), sizeof t);
    if (t.m_lCurrent == 0) continue;
    lo = std::min(lo, t.m_lNewPrice);
    hi = std::max(hi, t.m_lNewPrice);
  }
  if (lo > hi) return true;
  const int64_t range = (int64_t)hi - lo + 1;
  if (range > 2 * (int64_t)count + 4096) return false;
  thread_local std::vector<PriceSum> sums;
  sums.assign((size_t)range, PriceSum{0, 0, 0});
  uint32_t last = lastTotal;
  for (int i = 0; i < count; ++i) {
    StockTick t;
    std::memcpy(&t, bytes + (size_t)i * sizeof(StockTick), sizeof t);
    if (t.m_lCurrent == 0) continue;
    const int64_t v = perTrade ? (int64_t)t.m_lCurrent : (int64_t)t.m_lCurrent - (int64_t)last;
    last = t.m_lCurrent;
    if (v <= 0) continue;
    PriceSum& sum = sums[(size_t)((int64_t)t.m_lNewPrice - lo)];
    sum.traded = 1;
    AddSides(t, v, sum.bid, sum.ask);
  }
  lastTotal = last;
  for (int64_t k = range - 1; k >= 0; --k) {
    const PriceSum& sum = sums[(size_t)k];
    if (sum.traded != 0) bins.push_back(CDrawSpread::Bin{(int32_t)(lo + k), sum.bid, sum.ask});
  }
  return true;
}

long Pow10(int n) {
  long p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

}  // namespace

CDrawSpread::CDrawSpread(const CRect& rect, const CRect& margins) : CKqDrawObj(rect), m_rcMargin(margins) {
  ChartFromRect(rect);
  m_pOwnStock = new StockUserInfo;
  std::memset(m_pOwnStock->m_stockName, 0, sizeof m_pOwnStock->m_stockName);
  std::memset(m_pOwnStock->m_pinyinCode, 0, sizeof m_pOwnStock->m_pinyinCode);
  m_pOwnStock->m_prevClose = 0;
  m_pOwnStock->m_fiveDayVolume = 0;
  CPublicData* settings = GetZetPublicData();
  if (settings == nullptr || !settings->IsWindowStyle(1)) RemoveStyle(kTotalsPush);
  SetKqHelpID("[个股-右小图价]");
}

CDrawSpread::~CDrawSpread() {
  m_bins.clear();
  delete m_pOwnStock;
  m_pOwnStock = nullptr;
}

void CDrawSpread::ChartFromRect(const CRect& rect) {
  m_rcChart = CRect(rect.left + m_rcMargin.left, rect.top + m_rcMargin.top, rect.right - m_rcMargin.right,
                    rect.bottom - m_rcMargin.bottom);
  if (m_rcChart.Width() < 0) m_rcChart.left = m_rcChart.right = 0;
  if (m_rcChart.Height() < 0) m_rcChart.top = m_rcChart.bottom = 0;
}

void CDrawSpread::Invalidate(CKqView* view) {
  SetInvalidRect(m_rect);
  if (view != nullptr) view->InvalObject(this);
}

int CDrawSpread::MoveTo(const CRect& rect, CKqView* view) {
  if (!CKqDrawObj::MoveTo(rect, view)) return 0;
  ChartFromRect(rect);
  SetInvalidRect(m_rect);
  RecalAxisScalePos();
  return 1;
}

void CDrawSpread::SetStockInfo(const StockUserInfo* stock, int, CKqView*) {
  if (stock == nullptr) return;
  // Bins of another instrument are not extended by this one's pushes.
  if (std::memcmp(&stock->m_stockCode, &m_pOwnStock->m_stockCode, sizeof(CodeInfo)) != 0) m_bHaveDay = false;
  *m_pOwnStock = *stock;
  m_lPriceUnit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  if (m_lPriceUnit <= 0) m_lPriceUnit = 1000;
  m_nDecimals = (short)std::clamp<int>(CStockManager::GetStockPriceDecimal(stock), 0, kMaxDecimals);
  m_lHand = CStockManager::GetStockHand(&stock->m_stockCode, (short)0);
  if (m_lHand <= 0) m_lHand = 1;
  if (GroupOf(stock->m_stockCode.m_marketType) == 0x2000) RemoveStyle(kTotalsPush);
  else AddStyle(kTotalsPush);
}

void CDrawSpread::ResetFenJiaTuData() {
  const bool had = !m_bins.empty();
  m_bins.clear();
  m_ayPrices.clear();
  m_ayBid.clear();
  m_ayAsk.clear();
  m_ayBinY.clear();
  m_ayBinPrice.clear();
  if (had) Invalidate(m_pParentView);
}

// ---- requests ---------------------------------------------------------------------------

char* CDrawSpread::GetRequestData(StockUserInfo*& stock, int index, short& length, int,
                                  CArray<StockUserInfo*, StockUserInfo*>*, CArray<char*, char*>* requests,
                                  CArray<short, short>* lengths) {
  if (stock == nullptr) stock = GetStock();
  const StockUserInfo* own = GetStock();
  const bool history = IsStyle(kHistory) != 0;
  if (history) ResetFenJiaTuData();
  length = history ? kHistoryAskLength : kAskLength;
  char* buf = new char[(size_t)length];
  std::memset(buf, 0, (size_t)length);
  auto* ask = reinterpret_cast<AskData*>(buf);
  ask->m_type = history ? 0x0604 : 0x0601;
  ask->m_index = (uint8_t)index;
  ask->m_key = GetAskKey();
  ask->m_privateKey = own->m_stockCode;
  ask->m_count = history ? 3 : 1;
  ask->m_codes[0] = own->m_stockCode;
  if (history) {
    const int16_t all = -1;
    std::memcpy(buf + 28, &all, 2);
    uint32_t date = 0;
    CKqView* left = m_pParentView != nullptr ? m_pParentView->GetLeftView() : nullptr;
    if (left != nullptr) date = kr::chart::TrendHistoryDate(left->GetDispObj());
    std::memcpy(buf + 32, &date, 4);
  } else {
    if (m_pParentView != nullptr) m_pParentView->SetRequestIndex();
    // A Hong Kong stock's quotes are not taken: its trades keep the day current, pushed
    // on their own.
    if (GroupOf(own->m_stockCode.m_marketType) == 0x2000 && requests != nullptr && lengths != nullptr) {
      char* push = new char[kAskLength];
      std::memcpy(push, buf, kAskLength);
      reinterpret_cast<AskData*>(push)->m_type = 0x0A06;
      requests->Add(push);
      lengths->Add(kAskLength);
    }
  }
  return buf;
}

// ---- answers ----------------------------------------------------------------------------

bool CDrawSpread::QuoteBidAsk(short marketType, const char* record, int size, int32_t& price, uint32_t& total,
                              int32_t& bid, int32_t& ask) {
  // Each market's record keeps its first bid and ask in its own place.
  int bidAt = 24, askAt = 64;
  switch (GroupOf(marketType)) {
    case 0x4000:
    case 0x5000: bidAt = 24, askAt = 32; break;
    case 0x2000: bidAt = 24, askAt = 28; break;
    case 0x8000: bidAt = 16, askAt = 20; break;
    default: break;
  }
  if (size < std::max(askAt + 4, 20)) return false;
  // An index has no book: its trades fall between the sides.
  const int t = (unsigned short)marketType;
  const bool index = GroupOf(marketType) == 0x1000 && (t & 0x0F00) != 0 && ((t & 0xF) == 0 || (t & 0xF) == 0xE);
  price = ReadI32(record + 12);
  std::memcpy(&total, record + 16, 4);
  // A currency pair's record ends with its bid and ask: it has no total.
  if (GroupOf(marketType) == 0x8000) total = 0;
  bid = index ? 0 : ReadI32(record + bidAt);
  ask = index ? 0 : ReadI32(record + askAt);
  return true;
}

void CDrawSpread::OnUpdateData(void* data, CKqView* view) {
  int length = 0;
  auto* head = const_cast<DataHead*>(GetAnswerData(data, &length));
  if (head == nullptr) return;
  // The area's composite answers under its packet index; a later request of another
  // element does not drop what was asked under this chart's own key.
  if (!IsLastIndex(head) && !IsSelfThis(head)) return;
  StockUserInfo* stock = GetStock();
  const char* answer = reinterpret_cast<const char*>(head);
  const bool history = IsStyle(kHistory) != 0;
  const short type = stock->m_stockCode.m_marketType;

  if (IsEveryTimeData(head, 0)) {
    if (history || GroupOf(type) == 0x2000 || !m_bHaveDay) return;
    CommRealTimeData* found = nullptr;
    if (IsMyEverytimeData(reinterpret_cast<AnsKqAutoPushData*>(head), &found, stock, nullptr, nullptr) < 0 ||
        found == nullptr)
      return;
    StockTick t{};
    uint32_t total = 0;
    if (!QuoteBidAsk(found->m_ciStockCode.m_marketType, found->m_cBody, found->GetBodySize(), t.m_lNewPrice, total,
                     t.m_lBuyPrice, t.m_lSellPrice))
      return;
    t.m_lCurrent = total;
    HandleData(Ticks{1, false, &t}, view, 0);
    return;
  }

  if (IsEveryTimeTickData(head)) {
    // Pushed trades carry their own volume; only a Hong Kong stock, whose quotes are not
    // taken, signs up for them: another market's trades already come with its quotes.
    if (history || !m_bHaveDay || GroupOf(type) != 0x2000) return;
    const int offset = IsMyEverytimeData(reinterpret_cast<AnsAutoTick*>(head), stock);
    if (offset < 0) return;
    const char* block = answer + 20 + offset;
    const int n = TicksIn(block, length - 20 - offset, 8, 12);
    if (n == 0) return;
    HandleData(Ticks{n, false, block + 12}, view, 0);
    return;
  }

  if (IsEveryTime(head) || !IsSelfData(head, stock)) return;
  if (head->m_type != 0x0601 && head->m_type != 0x0604) return;
  if (GetMainWnd(view) == nullptr) return;
  if (history != (head->m_type == 0x0604)) return;
  const long reference = history ? CDrawRStockForm::s_nHisPreClose : 0;
  ResetFenJiaTuData();
  const int n = TicksIn(answer, length, 16, 20);
  m_bHaveDay = true;
  m_lLastTotal = 0;
  HandleData(Ticks{n, true, answer + 20}, view, reference);
}

bool CDrawSpread::FindPrice(int32_t price, int& position) const {
  // Highest price first.
  int lo = 0, hi = (int)m_bins.size();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (m_bins[(size_t)mid].price == price) {
      position = mid;
      return true;
    }
    if (m_bins[(size_t)mid].price > price) lo = mid + 1;
    else hi = mid;
  }
  position = lo;
  return false;
}

void CDrawSpread::HandleData(const Ticks& data, CKqView* view, long reference) {
  if (data.count <= 0 || data.ticks == nullptr || GetMainWnd(view) == nullptr) return;
  m_lPriceUnit = CStockManager::GetStockPriceUnit(&m_pOwnStock->m_stockCode);
  if (m_lPriceUnit <= 0) m_lPriceUnit = 1000;
  m_nDecimals = (short)std::clamp<int>(CStockManager::GetStockPriceDecimal(m_pOwnStock), 0, kMaxDecimals);
  m_lCentre = reference != 0 ? (int32_t)reference : (int32_t)m_pOwnStock->m_prevClose;
  if (data.full) {
    m_lLastTotal = 0;
    m_bins.clear();
  }
  const bool perTrade = GroupOf(m_pOwnStock->m_stockCode.m_marketType) == 0x2000;
  int hint = 0;
  const char* bytes = static_cast<const char*>(data.ticks);
  const bool summed = data.full && SumDayByOffset(bytes, data.count, perTrade, m_lLastTotal, m_bins);
  for (int i = 0; !summed && i < data.count; ++i) {
    StockTick t;
    std::memcpy(&t, bytes + (size_t)i * sizeof(StockTick), sizeof t);
    if (t.m_lCurrent == 0) continue;
    const int64_t v = perTrade ? (int64_t)t.m_lCurrent : (int64_t)t.m_lCurrent - (int64_t)m_lLastTotal;
    if (v <= 0) {
      m_lLastTotal = t.m_lCurrent;
      continue;
    }
    // A day's trades mostly stay at or next to the price before: look there first.
    int at = hint;
    const int size = (int)m_bins.size();
    if (at < size && m_bins[(size_t)at].price == t.m_lNewPrice) {
    } else if (at + 1 < size && m_bins[(size_t)at + 1].price == t.m_lNewPrice) {
      ++at;
    } else if (at > 0 && at - 1 < size && m_bins[(size_t)at - 1].price == t.m_lNewPrice) {
      --at;
    } else if (!FindPrice(t.m_lNewPrice, at)) {
      if (m_bins.size() == m_bins.capacity()) m_bins.reserve(m_bins.size() + kBinStep);
      m_bins.insert(m_bins.begin() + at, Bin{t.m_lNewPrice, 0, 0});
    }
    hint = at;
    Bin& bin = m_bins[(size_t)at];
    AddSides(t, v, bin.bid, bin.ask);
    m_lLastTotal = t.m_lCurrent;
  }

  const size_t n = m_bins.size();
  m_ayPrices.resize(n);
  m_ayBid.resize(n);
  m_ayAsk.resize(n);
  for (size_t i = 0; i < n; ++i) {
    m_ayPrices[i] = m_bins[i].price;
    m_ayBid[i] = m_bins[i].bid;
    m_ayAsk[i] = m_bins[i].ask;
  }
  m_nLastIndex = n > 0 ? (int)n - 1 : 0;

  // The scale shows at least half the rows of the smallest price step on either side.
  int32_t least = m_nRows / 2;
  if (m_nDecimals >= 1) least = (int32_t)std::lround((double)m_lPriceUnit / Pow10(m_nDecimals) * (m_nRows / 2));
  m_lMaxVolume = GetMaxValue();
  m_lMinVolume = GetMinValue();
  m_lMaxDiff = std::max(GetMaxDiff(), least);
  RecalAxisScalePos();
  Invalidate(view);
}

int64_t CDrawSpread::GetMaxValue() const {
  int64_t m = INT32_MIN;
  for (size_t i = 0; i < m_ayBid.size(); ++i) m = std::max({m, m_ayBid[i], m_ayAsk[i]});
  return m;
}

int64_t CDrawSpread::GetMinValue() const {
  int64_t m = INT32_MAX;
  for (size_t i = 0; i < m_ayBid.size(); ++i) m = std::min({m, m_ayBid[i], m_ayAsk[i]});
  return m;
}

int32_t CDrawSpread::GetMaxDiff() const {
  int64_t m = 0;
  for (int32_t p : m_ayPrices) m = std::max<int64_t>(m, std::llabs((int64_t)p - m_lCentre));
  return (int32_t)std::min<int64_t>(m, INT32_MAX);
}

CString CDrawSpread::FormatPrice(int32_t price) const {
  CString text;
  const long unit = m_lPriceUnit > 0 ? m_lPriceUnit : 1;
  if (m_nDecimals > 0) {
    const long scale = Pow10(m_nDecimals);
    long fraction = std::labs((long)price) % unit;
    fraction = unit < scale ? fraction * (scale / unit) : fraction / (unit / scale);
    const long whole = (long)price / unit;
    text.Format("%s%ld.%0*ld", price < 0 && whole == 0 ? "-" : "", whole, (int)m_nDecimals, fraction);
  } else {
    text.Format("%ld", (long)price / unit);
  }
  return text;
}
