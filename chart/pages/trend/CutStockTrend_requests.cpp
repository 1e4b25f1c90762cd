// The trend page's requests: the records of each mode (minute trend, overlays, buy/sell
// force, open interest, tick chart, day trends, ETF lines), one composite send per refresh,
// and the change of instrument that resets what the requests are about.
#include <cstring>

#include "CutStockTrend.h"
#include "CutStockTrend_data.h"
#include "DrawTStockTrend.h"
#include "ETFDataGroup.h"
#include "InfoRequests.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"

namespace {

// Twenty bytes of head and one 8-byte unit for the code. The longer records put their own fields
// from offset 28 on.
constexpr int kPlainLength = 28;
constexpr int kDayLength = 36;
constexpr int kMultiDayLength = 40;

// A zeroed request record: type, packet index, owner key, the instrument as private key and
// as the first code, count and option.
char* NewRequest(int length, uint16_t type, int packetIndex, uint32_t owner, const CodeInfo& code, uint16_t count) {
  // The record belongs to the caller, who has to queue or delete it. The length must reach past
  // the code written at offset 20.
  char* rec = new char[(size_t)length];
  std::memset(rec, 0, (size_t)length);
  auto* ask = reinterpret_cast<AskData*>(rec);
  ask->m_type = type;
  ask->m_index = (uint8_t)packetIndex;
  ask->m_key = owner;
  std::memcpy(static_cast<void*>(&ask->m_privateKey), &code, sizeof code);
  ask->m_count = count;
  std::memcpy(rec + 20, &code, sizeof code);
  return rec;
}

// Takes ownership of the record: it is either queued together with its length or deleted. Adding
// to both arrays at once keeps them parallel.
void Append(CArray<char*, char*>* requests, CArray<short, short>* lengths, char* rec, short length) {
  if (rec == nullptr) return;
  if (requests == nullptr || lengths == nullptr || length <= 0) {
    delete[] rec;
    return;
  }
  requests->Add(rec);
  lengths->Add(length);
}

// Frees queued records when a send is given up; the lengths array is left to the caller.
void Discard(CArray<char*, char*>& requests) {
  for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
  requests.RemoveAll();
}

}  // namespace

// Page types 18 and 27 get request type 777, everything else, a null code included, 772. The call
// also sets m_cScaleMode[3], which TakeRealTimePush reads as its index average rule, so it is more
// than a lookup.
int CCutStockTrend::SetIndexTrend(const CodeInfo* code) {
  const long type = code != nullptr ? CStockManager::GetPageTypeByCode(code) : 0;
  m_cScaleMode[3] = type == 18 || type == 27 ? 1 : 0;
  return m_cScaleMode[3] ? 777 : 772;
}

char* CCutStockTrend::GetETFRequestData(StockUserInfo* stock, int packetIndex, short& length, int mode,
                                        ETFDataGroup* group) {
  length = 0;
  if (stock == nullptr) stock = GetStock();
  if (stock == nullptr) return nullptr;
  short kinds[kEtfKinds] = {};
  int n = 0;
  // Mode 1 builds a 774 record with volume, price and what the group collects in the remaining
  // room. Any other mode builds a 776 record with four show kinds, where -1 marks an unused place.
  if (mode == 1) {
    kinds[n++] = kEtfVolume;
    kinds[n++] = kEtfPrice;
    if (group != nullptr) n += group->CollectKinds(kinds + n, kEtfKinds - n);
  } else {
    short show[4] = {-1, -1, -1, -1};
    if (group != nullptr) group->GetShowKinds(show);
    for (short k : show) kinds[n++] = k;
  }
  // One unit holds the code, the others the count and the kinds. Four kinds give (8 + 10) >> 3 =
  // 2, plus 1 makes 3 units and 44 bytes; the kinds fill offsets 30 to 37 and the rest stays zero.
  const int units = ((2 * n + 10) >> 3) + 1;
  const int size = 20 + 8 * units;
  char* rec = NewRequest(size, mode == 1 ? 774 : 776, packetIndex, GetAskKey(), stock->m_stockCode, (uint16_t)units);
  const int16_t count = (int16_t)n;
  std::memcpy(rec + 28, &count, 2);
  for (int i = 0; i < n && 30 + 2 * i + 2 <= size; ++i) std::memcpy(rec + 30 + 2 * i, &kinds[i], 2);
  length = (short)size;
  return rec;
}

// The main record is returned and belongs to the caller, while companions are appended to the
// arrays. A null stock is replaced by the page's own through the reference. In multi-day
// everything goes into the arrays, and null is returned.
char* CCutStockTrend::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                                     CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                     CArray<short, short>* lengths) {
  (void)stocks;
  length = 0;
  if (stock == nullptr) stock = GetStock();
  if (stock == nullptr) return nullptr;
  IssueIndex((uint8_t)n);
  const CodeInfo& code = stock->m_stockCode;
  const uint32_t key = GetAskKey();

  if (m_nStatus == trendpage::kETF) {
    // The components' record can travel only through the arrays, so it is skipped when the caller
    // gives none; the group's record is the one returned.
    if (requests != nullptr && lengths != nullptr) {
      short len = 0;
      char* parts = GetETFRequestData(stock, n, len, 0, m_pETFComponents);
      if (len > 0) Append(requests, lengths, parts, len);
      else delete[] parts;
    }
    return GetETFRequestData(stock, n, length, 1, m_pETFGroup);
  }
  if (IsStyle(kTickChart)) {
    length = kPlainLength;
    return NewRequest(kPlainLength, 773, n, key, code, 1);
  }
  // The day-trend kind is the page's own instrument's, whatever instrument is asked for.
  const uint16_t dayType = (uint16_t)SetIndexTrend(GetStock() != nullptr ? &GetStock()->m_stockCode : &code);
  if (IsStyle(kMultiDay)) {
    if (requests == nullptr || lengths == nullptr) return nullptr;
    const int before = (int)requests->GetSize();
    // One record a day, with the day's offset at byte 28: 0 for today and -k for the k-th earlier
    // day.
    auto day = [&](int32_t offset) {
      char* rec = NewRequest(kMultiDayLength, dayType, n, key, code, 2);
      std::memcpy(rec + 28, &offset, 4);
      Append(requests, lengths, rec, kMultiDayLength);
    };
    if (m_cWithToday) day(0);
    const int held = (int)m_ayDays.GetSize();
    // Days beyond the wanted number leave with their positions (MultiDayMenu), never here:
    // a head dropped alone would shift every later block.
    for (int k = held + 1; k <= m_nExtraDays; ++k) day(-k);
    // As null is returned, a nonzero length is the caller's sign that something was queued.
    length = requests->GetSize() > before ? (short)kMultiDayLength : (short)0;
    return nullptr;
  }
  if (IsStyle(kSmallChart) || IsStyle(kHistoryDay)) {
    char* rec = NewRequest(kDayLength, dayType, n, key, code, 2);
    // The small chart asks with date 0, a past day with the date the page holds.
    const int32_t date = IsStyle(kSmallChart) ? 0 : m_hisHead.m_head.m_lDate;
    std::memcpy(rec + 28, &date, 4);
    length = kDayLength;
    return rec;
  }

  length = kPlainLength;
  switch (kind) {
    case 769: return NewRequest(kPlainLength, 769, n, key, code, 1);
    case 770: {
      // An overlaid instrument is asked for under the overlay's own key instead of the page's.
      // Without an overlay the page's key is used, and in the holding status a 1547 record is
      // added.
      CDrawTStockTrendAdd* overlay = GetPrice2Tu(stock);
      if (overlay == nullptr && m_nStatus == trendpage::kHolding)
        Append(requests, lengths, NewRequest(kPlainLength, 1547, n, key, code, 1), kPlainLength);
      return NewRequest(kPlainLength, 770, n, overlay != nullptr ? overlay->GetAskKey() : key, code, 1);
    }
    case 771: return NewRequest(kPlainLength, 771, n, key, code, 1);
    case 1547: return NewRequest(kPlainLength, 1547, n, key, code, 1);
    default: break;
  }
  // The page's own refresh: the view's information requests while none has been parsed,
  // the indicator of the status, and the minute trend.
  CKqView* view = GetView();
  if (m_cZiXunState == 0 && requests != nullptr && lengths != nullptr && view != nullptr && view->IsMultiView() != 1) {
    StockUserInfo* s = stock;
    short extra = 0;
    view->AddRequestData(s, n, extra, 96, *requests, *lengths);
  }
  if (m_nStatus == trendpage::kBuySell)
    Append(requests, lengths, NewRequest(kPlainLength, 771, n, key, code, 1), kPlainLength);
  if (m_nStatus == trendpage::kHolding)
    Append(requests, lengths, NewRequest(kPlainLength, 1547, n, key, code, 1), kPlainLength);
  return NewRequest(kPlainLength, 769, n, key, code, 1);
}

// Gathers the records of page, side panel, view and overlays under one packet index and sends them
// together. Without a view, an instrument or a main frame nothing is sent.
void CCutStockTrend::RequestData() {
  CKqView* view = GetView();
  StockUserInfo* stock = GetStock();
  CKqBaseMainFrame* frame = GetMainWnd(view);
  if (view == nullptr || stock == nullptr || frame == nullptr) return;
  // A fresh request: answers to the indexes of earlier ones are no longer the page's.
  std::memset(m_issued, 0, sizeof m_issued);
  const int index = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  // Takes ownership like Append: a record with no usable length is deleted instead of queued.
  auto add = [&](char* rec, short len) {
    if (rec != nullptr && len > 0) {
      requests.Add(rec);
      lengths.Add(len);
    } else {
      delete[] rec;
    }
  };
  // The panel of the right view may queue companions itself through the arrays; the record it
  // returns is added here.
  auto sidePanel = [&] {
    CKqView* right = view->GetRightView();
    CKqDrawObj* panel = right != nullptr ? right->GetAtTimeObj() : nullptr;
    if (panel == nullptr) return;
    StockUserInfo* s = stock;
    short len = 0;
    char* rec = panel->GetRequestData(s, index, len, 0, &stocks, &requests, &lengths);
    add(rec, len);
  };
  auto viewUnion = [&] {
    StockUserInfo* s = stock;
    short len = 0;
    char* rec = view->GetRequestData_Union(s, index, len, 0, &stocks, &requests, &lengths);
    add(rec, len);
  };

  // GetRequestData takes the pointer by reference and may replace it, so a copy is passed and
  // stock remains the page's instrument.
  StockUserInfo* s = stock;
  short length = 0;
  char* main = GetRequestData(s, index, length, 0, &stocks, &requests, &lengths);
  // The page's record goes first, before what the other requests appended.
  if (main != nullptr && length > 0) {
    requests.InsertAt(0, main);
    lengths.InsertAt(0, length);
  } else {
    delete[] main;
  }
  // The page's instrument heads the list; the overlays' instruments are added behind it.
  stocks.InsertAt(0, stock);
  int flags = 1;
  if (IsStyle(kTickChart)) {
    sidePanel();
    viewUnion();
  } else if (IsStyle(kSmallChart)) {
    // A small chart without a record of its own sends nothing, so whatever was queued on the way
    // has to be freed.
    if (length < 1) {
      Discard(requests);
      return;
    }
  } else if (IsStyle(kHistoryDay)) {
    sidePanel();
  } else if (!IsStyle(kMultiDay) && m_mapAddStock.GetCount() > 0) {
    sidePanel();
    CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
    GetOverlays(overlays);
    for (INT_PTR i = 0; i < overlays.GetSize(); ++i) {
      StockUserInfo* other = overlays[i] != nullptr ? overlays[i]->GetStock() : nullptr;
      if (other == nullptr) continue;
      short len = 0;
      // Kind 770 makes GetRequestData look the overlay up by this instrument and use its key.
      char* rec = GetRequestData(other, index, len, 770, &stocks, &requests, &lengths);
      add(rec, len);
      stocks.Add(other);
    }
    viewUnion();
  } else {
    sidePanel();
    viewUnion();
    if (IsStyle(kMultiDay)) flags = 2;
  }
  if (!IsStyle(kHistoryDay)) frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
  if (requests.GetSize() == 0 && stocks.GetSize() == 0) return;
  CKqBase::SendCompData(index, requests, lengths, stocks, flags);
}

// Returns -1 for a null instrument, 1 when the page has changed to a new one, and 0 when it is the
// same or no main frame is there.
int CCutStockTrend::SetStockInfo(const StockUserInfo* stock) {
  if (stock == nullptr) return -1;
  CKqView* view = GetView();
  StockUserInfo* mine = GetStock();
  // A new previous close or five-day volume for the same code counts as a change and resets the
  // page, because the reference line rests on that close.
  if (mine != nullptr && std::memcmp(&mine->m_stockCode, &stock->m_stockCode, sizeof(CodeInfo)) == 0 &&
      std::memcmp(mine->m_stockName, stock->m_stockName, sizeof mine->m_stockName) == 0 &&
      mine->m_prevClose == stock->m_prevClose && mine->m_fiveDayVolume == stock->m_fiveDayVolume) {
    if (view != nullptr) view->SetAtTimeStock(stock);
    return 0;
  }
  if (GetMainWnd(view) == nullptr) return 0;
  const StockType* kind = CStockManager::GetStockType(stock->m_stockCode.m_marketType);
  // Positions count from 0, so a last position of 240 means 241 points. The same 241 serves when
  // the market's type is unknown.
  m_nDayPoints = kind != nullptr && kind->m_lastPos > 0 ? kind->m_lastPos + 1 : 241;
  // Done while the page still holds the old instrument, before SetStock replaces it.
  if (IsStyle(kMultiDay)) MultiDayMenu(29851);
  SetStock(const_cast<StockUserInfo*>(stock));
  // The page's own instrument must not be found as an overlay of itself.
  DelPrice2Tu(stock);
  if (view != nullptr) view->SynchronizationStock(GetStock());
  if (m_pFigures[trendpage::kPrice] != nullptr) m_pFigures[trendpage::kPrice]->SetStock(GetStock());
  // Forgets the indexes handed out so far, so that answers still under way for the old instrument
  // are not taken for the new one.
  std::memset(m_issued, 0, sizeof m_issued);
  SwitchPage(GetStock());
  return 1;
}

// Resets prices, axis, cursor, totals and ETF lines for the instrument the page now holds, so
// SetStock must have run before. The argument is merely passed on to the view.
void CCutStockTrend::SwitchPage(const StockUserInfo* stock) {
  StockUserInfo* mine = GetStock();
  CKqView* view = GetView();
  if (mine == nullptr || GetMainWnd(view) == nullptr) return;
  const CodeInfo& code = mine->m_stockCode;
  m_nDecimal = CStockManager::GetStockPriceDecimal(mine);
  const long unit = CStockManager::GetStockPriceUnit(&code);
  // A unit of zero or less is replaced by 1000, which keeps the figures' divisor positive.
  m_fPriceUnit = unit > 0 ? (float)unit : 1000.0f;
  m_lReference = mine->m_prevClose;
  if (view != nullptr) view->SetAtTimeStock(stock);
  for (int slot : {trendpage::kPrice, trendpage::kETFPrice})
    if (m_pFigures[slot] != nullptr) m_pFigures[slot]->SetDivide((int)m_fPriceUnit, m_nDecimal, 0);
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)(code.m_marketType & 0xFFF0));
  // For an unknown market the price unit and decimals are already set, but axis, quote and series
  // stay as they were.
  if (market == nullptr) return;
  const int total = CKqBourseInfo::GetBourseTotalTime(code.m_marketType);
  // A trading time of 1 or less is no usable axis, so the day's point count from SetStockInfo
  // takes its place. This comes before the ETF groups below, which are resized to m_nPoints.
  SetHoriPoints(0, 0, 0, total > 1 ? total : m_nDayPoints);
  AxisToFigures();
  m_nCursor = -1;
  m_nActive = 0;
  if (IsStyle(kSmallChart) || IsStyle(kNameAndCode)) {
    // TakeRealTimePush compares this date with the market's and turns pushes away from a small
    // chart once they differ.
    m_hisHead.m_head.m_lDate = (int32_t)market->m_date;
    m_strTitle = trenddata::DayTitle((int32_t)market->m_date);
  }
  std::memset(m_hisHead.m_head.m_quote, 0, sizeof m_hisHead.m_head.m_quote);
  std::memset(m_hisHead.m_other, 0, sizeof m_hisHead.m_other);
  if (!IsStyle(kSmallChart) && view != nullptr && !view->IsViewType(CKqView::ViewSecond)) view->ShowBox(0);
  CCutBase::ShowBox(0, CRect(0, 0, 0, 0));
  // Zero valid points also hold back real-time pushes until the new instrument's data has come.
  m_nValid = 0;
  m_dTotalVolume = m_dTotalAmount = 0;
  if (m_pETFGroup != nullptr) {
    // The kinds list ends with -1, as the one for the components does.
    const short kinds[] = {kEtfPrice, kEtfIopv, -1};
    m_pETFGroup->AddKinds(kinds);
    m_pETFGroup->ResizeAll(m_nPoints);
  }
  if (m_pETFComponents != nullptr) {
    const short kinds[] = {27, -1};
    // Four places with -1 for the unused ones, the layout GetETFRequestData reads back for its 776
    // record.
    const short show[4] = {kEtfPrice, kEtfIopv, -1, -1};
    m_pETFComponents->AddKinds(kinds);
    m_pETFComponents->SetShowKinds(show);
    m_pETFComponents->ResizeAll(m_nPoints);
  }
  // Runs after the counters are cleared, so the figures are updated from position 0 with no valid
  // points.
  UpdateTrendFigures(kFigurePrice | kFigureVolume | kFigureRatio | kFigurePower | kFigureHolding, 0, 0, 0);
  if (auto* price = dynamic_cast<CDrawTStockTrend*>(m_pFigures[trendpage::kPrice])) {
    price->SetStock(mine);
    price->SetReference(mine->m_prevClose);
  }
  if (auto* etf = dynamic_cast<CDrawTStockTrend*>(m_pFigures[trendpage::kETFPrice])) etf->SetReference(0);
  // Back to 0, so the next refresh asks for the view's information requests again.
  m_cZiXunState = 0;
  delete m_pInfoData;
  // Set to null at once, so that a second change of instrument does not delete the same data
  // again.
  m_pInfoData = nullptr;
  m_nZoom = -1;
  ZoomInOut(0, view);
}
