// The tick detail: the day's ticks folded from the answer, pushed quotes and ticks
// appended, one row per tick.
#include "tables/detail/GridTrendDetail.h"

#include <algorithm>

#include "KqBase.h"
#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "PublicData.h"
#include "StockManager.h"
#include "WrappedMarket.h"
#include "net/CommDispatch.h"
#include "tables/detail/DetailSort.h"

// Keeps one instrument's ticks and shows them as rows. A full answer replaces the ticks through
// TakeAnswer, where FoldTickAnswer turns running totals into volumes per tick and leaves the last
// total in m_lLastTotalVolume. Pushes pass through OnUpdateData into AppendQuote or AppendTicks,
// which add to the end and have the base show the new row. SetPageInfo must bind the instrument
// and its lot size first, since folding and drawing both use m_lHand. The ticks are heap objects
// owned by m_ayTick.
IMPLEMENT_DYNCREATE(CGridTrendDetail, CGridTableDetailBase)

using kr::quote::detail::ReadAt;
using kr::quote::detail::StockTick;

namespace {

constexpr uint16_t kAskTicks = 0x0601;
// Sent as a second request beside the main one, for the markets AsksPushedTicks accepts.
constexpr uint16_t kPushTicks = 0x0A06;
constexpr int kTextOptions = 0x15;

int ClassOf(short type) { return MarketCategory(type); }

// Markets whose answers carry each trade's own volume, not the day's running total.
bool TradesCarryOwnVolume(short type) {
  const int c = ClassOf(type);
  return c == (int)(short)kMarketForex || c == kMarketForeign || IsSameWrappedMarket(type, 0x4800) ||
         IsSameWrappedMarket(type, 0x4900);
}

// The markets for which the table signs up for pushed ticks.
bool AsksPushedTicks(short type) {
  // The mask drops the low four bits, so 0x4900 to 0x490F all match. The same test guards both the
  // request and the pushed answer.
  return ClassOf(type) == kMarketHongKong || (GetWrappedMarket(type) & 0xFFF0) == 0x4900;
}

}  // namespace

namespace kr::quote::detail {

// Hong Kong records pass through with their volumes unchanged, as do markets whose trades carry
// their own volume; both leave lastTotal at 0. Elsewhere volumes are running totals and each kept
// tick gets the difference: with a lot of 100, totals 1000, 1300, 1300 at an unchanged price give
// ticks of 1000 and 300, and lastTotal 1300.
void FoldTickAnswer(const StockTick* records, int count, short marketType, long hand, int lastMinute,
                    std::vector<StockTick>& out, long& lastTotal) {
  out.clear();
  lastTotal = 0;
  if (records == nullptr || count < 1) return;
  out.reserve((size_t)count);
  const int cls = ClassOf(marketType);
  if (cls == kMarketHongKong) {
    // Records without volume are dropped in Hong Kong markets, except in the 0x2300 group.
    const bool keepEmpty = (marketType & 0xFFF0) == 0x2300;
    for (int i = 0; i < count; ++i)
      if (records[i].lVolume != 0 || keepEmpty) out.push_back(records[i]);
    return;
  }
  if (TradesCarryOwnVolume(marketType)) {
    // Each time is compared with the record just before it in the answer, kept or not. For times
    // 5, 3, 4 the 3 is dropped and the 4 stays.
    for (int i = 0; i < count; ++i)
      if (i == 0 || records[i].nTime >= records[i - 1].nTime) out.push_back(records[i]);
    return;
  }
  // Points at the last record passed, which may have been left out of the result; differences are
  // taken from it.
  const StockTick* prev = nullptr;
  for (int i = 0; i < count; ++i) {
    const StockTick& r = records[i];
    bool take = false;
    bool priceTest = false;
    if (prev && r.lVolume != prev->lVolume) {
      // The unsigned difference makes a falling total look huge: 900 after 1000 wraps far above
      // any lot size, so it is not mistaken for a small rise. A negative lot counts as 0, which
      // turns the test off.
      if ((uint32_t)(r.lVolume - prev->lVolume) < (uint32_t)std::max(hand, 0L)) {
        prev = &r;  // a rise under one lot: counted with the next tick taken
        continue;
      }
      take = r.lVolume != 0;
      priceTest = !take;
    } else if (!prev) {
      take = r.lVolume != 0;
      priceTest = !take;
    } else {
      // With the total unchanged, only a new price can make the record worth keeping.
      priceTest = true;
    }
    if (priceTest) {
      if (prev && prev->lPrice == r.lPrice) {
        prev = &r;
        continue;
      }
      // A price change without volume is kept only from lastMinute on; a lastMinute of -1 keeps
      // none.
      take = lastMinute >= 0 && r.nTime >= lastMinute;
      if (!take) {
        prev = &r;
        continue;
      }
    }
    // A copy is changed, because prev must go on pointing at records that still hold running
    // totals.
    StockTick held = r;
    if (prev) {
      if (r.lVolume < prev->lVolume) continue;  // a falling total: the record is dropped, prev stays
      held.lVolume = r.lVolume - prev->lVolume;
    }
    out.push_back(held);
    prev = &r;
  }
  // Taken from the last record even if that one was not kept, so the next pushed total is measured
  // from the end of the answer. After 1300, a pushed 1500 becomes a tick of 200.
  lastTotal = (long)records[count - 1].lVolume;
}

}  // namespace kr::quote::detail

BEGIN_MESSAGE_MAP(CGridTrendDetail, CGridTableDetailBase)
  KR_MSG_ENTRY(WM_CREATE, c.result = self->OnCreate((LPCREATESTRUCT)c.lParam))
END_MESSAGE_MAP()

CGridTrendDetail::CGridTrendDetail(void* pHostWnd) {
  m_pHostWnd = pHostWnd;
  SetKqHelpID("[F1分笔成交明细]");
}

CGridTrendDetail::~CGridTrendDetail() { FreeRecords(); }

CString CGridTrendDetail::GetTableName() { return CString(); }

void CGridTrendDetail::RequestData(int nValue1, int nValue2, int nValue3, int nValue4) {
  CKqGridTable::RequestData(nValue1, nValue2, nValue3, nValue4);
}

// Sizes the table from the ticks held. The base also calls it from ShowAppendedRecord when a push
// brings the first tick into an empty table.
void CGridTrendDetail::OnRecordsLoaded() {
  DealInitDataParam param;
  param.dwFlags = 0x80000;
  param.nRows = (int)m_ayTick.GetSize();
  param.nCols = 1;
  param.nFixedRows = 1;
  param.nFixedCols = 3;
  SetupTable(&param);
}

// The array stores bare pointers and would not delete the ticks itself, so they are freed before
// it is emptied.
void CGridTrendDetail::FreeRecords() {
  for (INT_PTR i = m_ayTick.GetSize() - 1; i >= 0; --i) delete static_cast<StockTick*>(m_ayTick[i]);
  m_ayTick.RemoveAll();
}

void CGridTrendDetail::SetPageInfo(const PageViewInfo* pPage) {
  // The base call comes first because it binds m_pStock, from which the lot size is read.
  CGridTableDetailBase::SetPageInfo(pPage);
  if (m_pStock) m_lHand = CStockManager::GetStockHand(&m_pStock->m_stockCode, (short)0);
}

// Returns the request for the day's ticks and, for some markets, adds a second one for pushed
// ticks to the caller's lists. Both carry the same index and key, so one remembered index matches
// either answer.
char* CGridTrendDetail::GetRequestData(int*, char cIndex, short* pLength, int, StockList* pCollect,
                                       RequestList* pRequests, LengthList* pLengths) {
  if (pLength) *pLength = 0;
  if (m_pStock == nullptr) return nullptr;
  auto make = [&](uint16_t type) {
    // Zeroed, so header fields not set here go out as 0; the buffer passes to the caller.
    char* buffer = new char[sizeof(AskData)]();
    auto* ask = reinterpret_cast<AskData*>(buffer);
    ask->m_type = type;
    ask->m_index = (uint8_t)cIndex;
    ask->m_key = GetAskKey();
    ask->m_privateKey = m_pStock->m_stockCode;
    ask->m_count = 1;
    ask->m_codes[0] = m_pStock->m_stockCode;
    return buffer;
  };
  char* main = make(kAskTicks);
  if (pLength) *pLength = (short)sizeof(AskData);
  if (pCollect) pCollect->Add(m_pStock);
  if (AsksPushedTicks(m_pStock->m_stockCode.m_marketType) && pRequests && pLengths) {
    // The request and its length are added together to keep the two lists in step.
    pRequests->Add(make(kPushTicks));
    pLengths->Add((short)sizeof(AskData));
  }
  // A caller that only gathers the stocks of the page sends nothing: its index is not ours.
  if (pRequests != nullptr || pCollect == nullptr) SetLastRequestIndex((BYTE)cIndex);
  return main;
}

// Sorts incoming data into pushed quotes, pushed ticks and the table's own answer. The push
// branches come first and return, since the checks after them are meant for answers to a request.
void CGridTrendDetail::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (pNotify == nullptr || pNotify->m_lKind != kCommComplete || pNotify->m_pData == nullptr) return;
  const char* data = reinterpret_cast<const char*>(pNotify->m_pData);
  const int received = (int)pNotify->m_nReceived;
  if (received < (int)sizeof(DataHead) + 4) return;
  auto* head = reinterpret_cast<DataHead*>(const_cast<char*>(data));
  if (!IsCurrentAnswer(head) || m_pStock == nullptr) return;
  const short type = m_pStock->m_stockCode.m_marketType;
  if (CKqBase::IsEveryTimeData(head, 0)) {
    // Hong Kong rows grow from the pushed ticks below, so quotes are not turned into rows as well.
    if (IsMarket(type, (short)kMarketHongKong) || IsMarket(type, (short)kMarketForeign)) return;
    void* record = nullptr;
    if (FindAnswerRecord(head, &record, m_pStock, nullptr) >= 0 && record) AppendQuote((const char*)record);
    return;
  }
  if (CKqBase::IsEveryTimeTickData(head)) {
    if (!AsksPushedTicks(type)) return;
    const int at = FindTickRecord(head, received, m_pStock);
    const int n = kr::quote::detail::TickBlockCount(data, received, at);
    // The count is worked out from the length received, and nothing is read from the block unless
    // it is positive.
    if (n > 0) {
      // The lot size is read again because FillRow uses it to show the volume of the new rows.
      m_lHand = CStockManager::GetStockHand(&m_pStock->m_stockCode, (short)0);
      AppendTicks(reinterpret_cast<const StockTick*>(data + at + 12), n);
    }
    return;
  }
  if (!IsAnswerForStock(head, m_pStock) || !IsMyAnswer(head) || head->m_type != kAskTicks) return;
  // An empty answer stops here; TakeAnswer starts by freeing the ticks on screen.
  if (kr::quote::detail::TickAnswerCount(data, received) < 1) return;
  TakeAnswer(data, received);
}

// Replaces all held ticks with the folded answer. The old ones are freed first, and
// m_lLastTotalVolume is set anew by the fold.
void CGridTrendDetail::TakeAnswer(const char* pData, int nReceived) {
  FreeRecords();
  const int n = kr::quote::detail::TickAnswerCount(pData, nReceived);
  // The records are copied out first: the answer's bytes need not be aligned.
  std::vector<StockTick> in((size_t)n);
  std::memcpy(in.data(), pData + 20, sizeof(StockTick) * (size_t)n);
  const short type = m_pStock ? m_pStock->m_stockCode.m_marketType : 0;
  // Without a market record the last minute is passed as -1, so price changes without volume are
  // left out.
  const StockType* kind = m_pStock ? CStockManager::GetStockType(type) : nullptr;
  std::vector<StockTick> held;
  kr::quote::detail::FoldTickAnswer(in.data(), n, type, m_lHand, kind ? kind->m_lastPos : -1, held,
                                    m_lLastTotalVolume);
  // The second argument makes the array grow by at least 64 slots at a time, so pushed ticks do
  // not reallocate it one by one.
  m_ayTick.SetSize(0, std::max<INT_PTR>((INT_PTR)held.size(), 64));
  for (const StockTick& t : held) m_ayTick.Add(new StockTick(t));
  if (!LaysOutRecords()) OnRecordsLoaded();
}

// Makes a tick from a pushed quote by taking the rise of the day's total since the last one seen.
// The fields sit at fixed offsets, with the quote itself starting 32 bytes into the record.
void CGridTrendDetail::AppendQuote(const char* pRecord) {
  if (m_pStock == nullptr || pRecord == nullptr) return;
  const short type = m_pStock->m_stockCode.m_marketType;
  const int cls = ClassOf(type);
  const char* quote = pRecord + 32;
  const bool forex = cls == (int)(short)kMarketForex;
  const bool futures = cls == kMarketFutures || cls == kMarketForeign;
  // The forex record is 24 bytes: open, high, low, last, bid, ask; it carries no volume.
  const long total = forex ? m_lLastTotalVolume : (long)ReadAt<uint32_t>(quote, 16);
  // An unchanged or zero total means no new trade and adds no row. Forex and the 0x4900 group skip
  // this test, so each of their quotes becomes a row.
  if (!forex && (GetWrappedMarket(type) & 0xFFF0) != 0x4900) {
    if (total == m_lLastTotalVolume || total == 0) return;
    // The first total only sets the starting point, or the whole day's volume would appear as one
    // trade. From 0, a total of 5000 adds no row and a following 5030 adds a tick of 30.
    if (futures && m_lLastTotalVolume <= 0) {
      m_lLastTotalVolume = total;
      return;
    }
  }
  // The braces zero the tick, so forex rows keep 0 for the buy and sell prices not read here.
  auto* tick = new StockTick{};
  tick->nTime = (int16_t)ReadAt<uint16_t>(pRecord, 8);
  tick->cSecond = (int8_t)ReadAt<uint8_t>(pRecord, 10);
  tick->lPrice = ReadAt<int32_t>(quote, 12);
  if (futures) {
    tick->lBuyPrice = ReadAt<int32_t>(quote, 24);
    tick->lSellPrice = ReadAt<int32_t>(quote, 32);
    tick->lExtra = ReadAt<int32_t>(quote, 20);
  } else if (!forex) {
    tick->lBuyPrice = ReadAt<int32_t>(quote, 24);
    tick->lSellPrice = ReadAt<int32_t>(quote, 64);
  }
  // The difference is taken before the stored total moves on; in the other order it would be 0.
  tick->lVolume = (uint32_t)(total - m_lLastTotalVolume);
  m_lLastTotalVolume = total;
  m_ayTick.Add(tick);
  ShowAppendedRecord((int)m_ayTick.GetSize());
}

// Adds ticks in time order with their volumes as they come, leaving m_lLastTotalVolume alone. The
// first tick older than the last one held ends the whole block; equal times are accepted.
void CGridTrendDetail::AppendTicks(const StockTick* pTicks, int nCount) {
  for (int i = 0; i < nCount; ++i) {
    StockTick t;
    // Copied byte by byte because the block lies at any offset in the answer and need not be
    // aligned.
    std::memcpy(&t, pTicks + i, sizeof t);
    if (m_ayTick.GetSize() > 0 && t.nTime < static_cast<StockTick*>(m_ayTick[m_ayTick.GetSize() - 1])->nTime) break;
    m_ayTick.Add(new StockTick(t));
    // Called once per tick with the count after the addition, since the base adds at most one row
    // per call.
    ShowAppendedRecord((int)m_ayTick.GetSize());
  }
}

// Picks the columns by market and not by the name of the set. Forex gets three blocks of time,
// price and change, as its quotes carry no volume.
void CGridTrendDetail::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  for (WORD id : {11000, 11001, 11002}) AddColumn(id);
  if (m_pStock) {
    const int cls = ClassOf(m_pStock->m_stockCode.m_marketType);
    if (cls == (int)(short)kMarketForex) {
      m_nColumnBlocks = 3;
    } else {
      for (WORD id : {11003, 11004, 11005}) AddColumn(id);
      // The two extra futures columns appear only when StockForm is 0 or absent from the settings.
      if (cls == kMarketFutures &&
          ::GetPrivateProfileIntA("Env", "StockForm", 0, CKqFilePath::GetPath(4) + "UIConfig.ini") == 0) {
        AddColumn(11007);
        AddColumn(11008);
      }
    }
  }
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

// Reads the tick and the one before it, which supplies the missing price, the trade mark and the
// futures change.
int CGridTrendDetail::FillRow(int nRow, int nRecord, CKqChildFrame*, long lUnit, int nDecimals, long lPrevClose) {
  const int i = nRecord - m_nFixedRows;
  if (m_pStock == nullptr || i < 0 || i >= m_ayTick.GetSize()) return 0;
  StockTick& t = *static_cast<StockTick*>(m_ayTick[i]);
  const StockTick* p = i > 0 ? static_cast<StockTick*>(m_ayTick[i - 1]) : nullptr;
  const short type = m_pStock->m_stockCode.m_marketType;
  const int cls = ClassOf(type);
  char text[CPublicData::kLongToStringMax + 8];
  CString s;
  // Hong Kong ticks print lExtra as a character after the minute, so minute 570 shows as 09:30 and
  // that character. Those marked 'A' take the form with seconds.
  if (cls == kMarketHongKong && t.lExtra != 'A') {
    const int m = CStockManager::GetBourseMinute(type, t.nTime, nullptr);
    s.Format("%02d:%02d%c", m / 60, m % 60, (char)t.lExtra);
  } else {
    CTime when;
    if (!CKqBourseInfo::GetTimer(when, type, t.nTime, 0, 0)) return 0;
    s.Format("%02d:%02d:%02d", when.GetHour(), when.GetMinute(), (int)t.cSecond);
  }
  SetCellText(nRow, 11000, s, kTextOptions, nullptr);
  // A missing price is filled from the tick before, or from the previous close for the first. It
  // is written into the stored tick, so later rows and sorts see it too.
  if (t.lPrice == 0) t.lPrice = p ? p->lPrice : (int32_t)lPrevClose;
  FormatLongText(t.lPrice, lPrevClose, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11001, text, kTextOptions, nullptr);
  // A price still at zero shows no change instead of a full fall from the previous close.
  FormatLongText(t.lPrice == 0 ? 0 : t.lPrice - lPrevClose, 0, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11002, text, kTextOptions, nullptr);
  FormatLongText(t.lBuyPrice, lPrevClose, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11003, text, kTextOptions, nullptr);
  FormatLongText(t.lSellPrice, lPrevClose, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11004, text, kTextOptions, nullptr);
  FormatUnsignedText(t.lVolume, 0, m_lHand, 0, text, 0);
  if (text[0] != '\0') {
    char mark = ' ';
    // The price is held against the quotes of the tick before: with 100 bid and 101 asked, a trade
    // at 100 gets '-' and one at 101 gets '+'. The first tick has nothing to compare with and
    // keeps a blank.
    if (p && t.lPrice <= p->lBuyPrice) mark = '-';
    else if (p && t.lPrice >= p->lSellPrice) mark = '+';
    text[0] = mark;
  }
  SetCellText(nRow, 11005, text, kTextOptions, nullptr);
  if (cls == kMarketFutures) {
    if (p) {
      // The change of lExtra since the tick before: 5200 after 5150 gives 50, which also goes into
      // the text of column 11008.
      const long change = (long)t.lExtra - (long)p->lExtra;
      FormatLongText(change, 0, 1, 0, text, 0);
      SetCellText(nRow, 11007, text, kTextOptions, nullptr);
      s.Format(" %s", (LPCTSTR)CKqTools::GetFuturesKPC((long)t.lVolume, change, (char)t.cNature));
      SetCellText(nRow, 11008, s, kTextOptions, nullptr);
    } else {
      SetCellText(nRow, 11007, " ", kTextOptions, nullptr);
      SetCellText(nRow, 11008, " ", kTextOptions, nullptr);
    }
  }
  return 1;
}

double CGridTrendDetail::GetSortValue(const void* pRecord, const void*, WORD nColumnID) {
  const auto* t = static_cast<const StockTick*>(pRecord);
  if (t == nullptr) return 0;
  switch (nColumnID) {
    case 11000: return t->nTime;
    case 11001: return t->lPrice;
    // Worked out as double, so the difference cannot overflow; with no instrument bound the close
    // counts as 0.
    case 11002: return (double)t->lPrice - (m_pStock ? m_pStock->m_prevClose : 0);
    case 11003: return t->lBuyPrice;
    case 11004: return t->lSellPrice;
    case 11005: return t->lVolume;
    case 11007: return (uint32_t)t->lExtra;
    default: return 0;
  }
}

// Sorts the pointers in m_ayTick, so the order changes for every later reader of the array. The
// base version is named outright to redraw the page, because a plain call to SortRecords would
// come back here.
void CGridTrendDetail::SortHeldRecords(WORD nColumnID) {
  if (m_ayTick.GetSize() == 0) return;
  kr::quote::detail::SortPointers(m_ayTick, m_bSortAscending != 0, [&](INT_PTR i) {
    return GetSortValue(m_ayTick[i], i > 0 ? m_ayTick[i - 1] : nullptr, nColumnID);
  });
  CGridTableDetailBase::SortRecords(nColumnID);
}

void CGridTrendDetail::SortRecords(WORD nColumnID) { SortHeldRecords(nColumnID); }
