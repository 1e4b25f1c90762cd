// The bottom tab area's composite request: the current form's, the current tick list's
// and the selected tab's, each member once; and the tick requests the area builds.
#include <cstddef>
#include <cstring>

#include "CutRBottom.h"
#include "CutStockTrend.h"
#include "DrawRFuturesForm.h"
#include "DrawRHKTable.h"
#include "DrawRStockTick.h"
#include "DrawSpread.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "TrendHistory.h"
#include "WrappedMarket.h"

namespace {

// Each length is 20 bytes followed by 8 for each unit of the count given to TickAsk: 36 goes with
// 2, 44 with 3 and 28 with 1. Length and count must change together.
constexpr short kTickAskLength = 36;
constexpr short kHistoryTickAskLength = 44;
constexpr short kTickPushAskLength = 28;
constexpr int kDefaultTicks = 18;

bool IsQuoteTab(int tab) {
  switch (tab) {
    case 40000:
    case 40012:
    case 40021:
    case 40026:
    case 40027:
    case 40029:
    case 40039: return true;
    default: return false;
  }
}

// A member the composite already holds, byte for byte.
bool Holds(CArray<char*, char*>& buffers, CArray<short, short>& lengths, const char* buffer, short length) {
  // The lengths are compared first, so memcmp never reads past the end of a shorter member.
  for (INT_PTR i = 0; i < buffers.GetSize() && i < lengths.GetSize(); ++i)
    if (lengths[i] == length && std::memcmp(buffers[i], buffer, (size_t)length) == 0) return true;
  return false;
}

// Adds the buffer to the arrays, once; a copy already there, or no arrays, frees it.
void Append(CArray<char*, char*>* buffers, CArray<short, short>* lengths, char* buffer, short length) {
  // The call takes the buffer over: afterwards it belongs to the array or has been freed, so the
  // caller must have read what it needs beforehand.
  if (buffer == nullptr) return;
  if (buffers == nullptr || lengths == nullptr || length <= 0 || Holds(*buffers, *lengths, buffer, length)) {
    delete[] buffer;
    return;
  }
  buffers->Add(buffer);
  lengths->Add(length);
}

// The id must be 0x4500 or 0x4400 with kind 1, so 0x4501 passes the first test and 0x4502 does
// not. Wrapped markets are decided by the second test.
bool IsFuturesWithForm(short type) {
  const int id = (unsigned short)type & 0xFFF0, kind = (unsigned short)type & 0xF;
  return ((id == 0x4500 || id == 0x4400) && kind == 1) || IsSameWrappedMarket(type, 0x4700);
}

// Builds a zeroed request on the heap, which the caller must release with delete[]. The length has
// to be at least 28, because the instrument's code is also copied to bytes 20 to 27. Without a
// stock both code fields stay zero.
char* TickAsk(uint16_t type, short length, int index, uint32_t key, const StockUserInfo* stock, uint16_t count) {
  char* buf = new char[(size_t)length];
  std::memset(buf, 0, (size_t)length);
  auto* ask = reinterpret_cast<AskData*>(buf);
  ask->m_type = type;
  ask->m_index = (uint8_t)index;
  ask->m_key = key;
  if (stock != nullptr) {
    ask->m_privateKey = stock->m_stockCode;
    std::memcpy(buf + 20, &stock->m_stockCode, 8);
  }
  ask->m_count = count;
  return buf;
}

}  // namespace

// Finds the selected tab's table without making one, and gives null for a tab that has none.
CDrawRTable* CCutRBottom::TableOfTab(int tab) {
  switch (tab) {
    case 40024: return m_pFuturesValue;
    case 40028: return m_pFuturesTotal;
    default: return HKTableOfTab(tab, false);
  }
}

char* CCutRBottom::GetTickRequest(StockUserInfo*& stock, int index, short& length,
                                  CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                  CArray<short, short>* lengths) {
  // Cleared first, so that a null result always comes with a length of 0.
  length = 0;
  CDrawRStockTick* trace = m_pCurTrace;
  if (trace == nullptr) return nullptr;
  CKqView* view = m_pParentView;
  if (view != nullptr && view->IsViewType(CKqView::ViewSecond)) {
    StockUserInfo* own = trace->GetStock();
    if (own == nullptr) return nullptr;
    // The tick list is given a copy, because its own record may be rewritten during the call. The
    // pointer is fetched again afterwards for the same reason.
    StockUserInfo bound = *own;
    trace->SetStockInfo(&bound, 1, view);
    own = trace->GetStock();
    uint32_t date = 0;
    CKqView* left = view->GetLeftView();
    // The date comes from the chart in the left view and stays 0 if there is no such view.
    if (left != nullptr) date = kr::chart::TrendHistoryDate(left->GetDispObj());
    char* buf = TickAsk(0x0604, kHistoryTickAskLength, index, trace->GetAskKey(), own, 3);
    const int16_t all = -1;
    // Offset 28 holds -1 where the ordinary request below puts its number of ticks, and the date
    // follows at offset 32.
    std::memcpy(buf + 28, &all, 2);
    std::memcpy(buf + 32, &date, 4);
    trace->NoteRequestIndex((uint8_t)index);
    stock = own;
    length = kHistoryTickAskLength;
    return buf;
  }
  StockUserInfo* own = trace->GetStock();
  stock = own;
  const int rows = trace->GetRowCount();
  // Asks for two ticks more than the list has rows, so 25 rows give 27. A list with one row or
  // none has no usable height yet and asks for 18.
  const int16_t ticks = (int16_t)(rows > 1 ? rows + 2 : kDefaultTicks);
  char* buf = TickAsk(0x0603, kTickAskLength, index, trace->GetAskKey(), own, 2);
  std::memcpy(buf + 28, &ticks, 2);
  trace->NoteRequestIndex((uint8_t)index);
  // The extra requests need somewhere to go, so they are built only when the caller supplied both
  // arrays.
  if (own != nullptr && requests != nullptr && lengths != nullptr) {
    const short type = own->m_stockCode.m_marketType;
    if (((unsigned short)type & 0xF000) == 0x2000)
      Append(requests, lengths, TickAsk(0x0A06, kTickPushAskLength, index, trace->GetAskKey(), own, 1),
             kTickPushAskLength);
    if (GetZetPublicData()->IsWindowStyle(1) && m_pCurForm != nullptr && IsFuturesWithForm(type)) {
      StockUserInfo* local = nullptr;
      short localLength = 0;
      // Only what the form adds to the arrays is kept. Its returned buffer is freed here, and
      // delete[] accepts null.
      delete[] m_pCurForm->GetRequestData(local, index, localLength, 0, stocks, requests, lengths);
    }
  }
  length = kTickAskLength;
  return buf;
}

char* CCutRBottom::GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                                  CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                  CArray<short, short>* lengths) {
  // 1. A quote tab asked for by kind: what that tab asks, gathered first.
  if (IsQuoteTab(kind)) {
    // The selected tab is swapped for the length of the nested call and restored right after it.
    // The nested call passes kind 0, which is not a quote tab, so it goes no deeper.
    const int previous = m_nTabType;
    m_nTabType = kind;
    short nestedLength = 0;
    // Works on a copy of the pointer, so the nested call cannot change the stock reported to the
    // caller.
    StockUserInfo* nestedStock = stock;
    char* nested = GetRequestData(nestedStock, index, nestedLength, 0, stocks, requests, lengths);
    Append(requests, lengths, nested, nestedLength);
    m_nTabType = previous;
  }
  // 2, 3. The current form's and the current tick list's own requests. The selected tab's
  // table shows what the form's answer holds: it takes that answer by the form's key and
  // this index, as a chart's later request makes it no longer the newest.
  if (m_pCurForm != nullptr) {
    short n = 0;
    StockUserInfo* s = stock;
    char* b = m_pCurForm->GetRequestData(s, index, n, 0, stocks, requests, lengths);
    CDrawRTable* shown = TableOfTab(m_nTabType);
    // The buffer must reach past the key field before the key can be read from it. The form is
    // excluded because it needs no note about its own request.
    if (b != nullptr && n >= (short)(offsetof(AskData, m_key) + 4) && shown != nullptr && shown != m_pCurForm) {
      uint32_t key = 0;
      std::memcpy(&key, b + offsetof(AskData, m_key), 4);
      shown->NoteSharedRequest(key, (uint8_t)index);
    }
    // Append comes last because it may free the buffer, and the key has been taken from it by
    // then.
    Append(requests, lengths, b, n);
  }
  if (m_pCurTrace != nullptr) {
    short n = 0;
    StockUserInfo* s = stock;
    char* b = m_pCurTrace->GetRequestData(s, index, n, 0, stocks, requests, lengths);
    Append(requests, lengths, b, n);
  }
  // 4. The selected tab's.
  length = 0;
  // The selected tab's request is returned instead of appended, and it alone sets the caller's
  // stock and length.
  switch (m_nTabType) {
    case 40000:
    case 40012:
    case 40021:
    case 40026:
    case 40027:
    case 40028:
    case 40029:
    case 40039:
      // Asks the form a second time. If the bytes match what step 2 added, Append drops this copy
      // when the caller hands it over.
      return m_pCurForm != nullptr ? m_pCurForm->GetRequestData(stock, index, length, 0, stocks, requests, lengths)
                                   : nullptr;
    case 40013:
    case 40014:
    case 40015:
    case 40016:
    case 40017:
    case 40019:
    case 40020:
    case 40022:
    case 40023: {
      // Looked up, not made: if the table does not exist yet, the tab adds no request.
      CDrawRTable* table = HKTableOfTab(m_nTabType, false);
      return table != nullptr ? table->GetRequestData(stock, index, length, 0, stocks, requests, lengths) : nullptr;
    }
    case 40024:
      return m_pFuturesValue != nullptr
                 ? m_pFuturesValue->GetRequestData(stock, index, length, 0, stocks, requests, lengths)
                 : nullptr;
    case 40002:
      return m_pSpread != nullptr ? m_pSpread->GetRequestData(stock, index, length, 0, stocks, requests, lengths)
                                  : nullptr;
    case 40001:
    case 40010:
    case 40025: return GetTickRequest(stock, index, length, stocks, requests, lengths);
    case 40003: {
      char* b = m_pStockTrend != nullptr
                    ? m_pStockTrend->GetRequestData(stock, index, length, 0, stocks, requests, lengths)
                    : nullptr;
      const short type = m_pStock->m_stockCode.m_marketType;
      if (GetZetPublicData()->IsWindowStyle(1) && m_pCurForm != nullptr && IsFuturesWithForm(type) &&
          requests != nullptr && lengths != nullptr) {
        StockUserInfo* local = nullptr;
        short localLength = 0;
        // As in GetTickRequest, the form is called for what it puts into the arrays, and its
        // returned buffer is discarded.
        delete[] m_pCurForm->GetRequestData(local, index, localLength, 0, stocks, requests, lengths);
      }
      return b;
    }
    case 40004:
      // The chart of this tab shows an index, so the caller's instrument is cleared before the
      // chart is asked.
      stock = nullptr;
      return m_pBigObj != nullptr ? m_pBigObj->GetRequestData(stock, index, length, 0, stocks, requests, lengths)
                                  : nullptr;
    case 40031:
    case 40033:
    case 40034: {
      // The host builds the request for these tabs. The record lends it the index, the length and
      // the arrays by pointer, and m_pRectOrIndex carries the index here, not a rectangle as in
      // Show.
      stock = m_pStock;
      RightTabMsgData record;
      record.m_nTab = m_nTabType;
      record.m_pRectOrIndex = &index;
      record.m_pLength = &length;
      record.m_pStock = stock;
      record.m_pBuffers = requests;
      record.m_pLengths = lengths;
      record.m_pStocks = stocks;
      if (m_pParentView == nullptr) return nullptr;
      // The message's result is taken as the request buffer. RequestDataCur passes it to Append,
      // so the host must allocate it with new char[] and set the length through the record.
      return reinterpret_cast<char*>(m_pParentView->SendMsg((UINT)m_nTabType, reinterpret_cast<LPARAM>(&record)));
    }
    default: return nullptr;
  }
}

void CCutRBottom::RequestDataCur() {
  CKqView* view = m_pParentView;
  // A multi view sends no request from here.
  if (view != nullptr && view->IsMultiView()) return;
  const int index = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  StockUserInfo* stock = nullptr;
  short length = 0;
  // Kind 40000 makes GetRequestData gather the quote request first, then the form's, the tick
  // list's and the selected tab's. All of them share one index, which ties the answers to this
  // request.
  char* own = GetRequestData(stock, index, length, 40000, nullptr, &requests, &lengths);
  // The tab's own request joins last, and Append frees it if an identical one is already in the
  // list.
  Append(&requests, &lengths, own, length);
  if (CKqBaseMainFrame* frame = view != nullptr ? GetMainWnd(view) : nullptr)
    frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
  // With no requests gathered nothing is sent, even if the frame has supplied stocks.
  if (requests.GetSize() == 0) return;
  CKqBase::SendCompData(index, requests, lengths, stocks, 0x801);
}
