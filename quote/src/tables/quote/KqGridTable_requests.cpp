// The quote table's requests: quotes for the rows on screen (0x0201), a server-sorted
// window (0x0203) and the report's information index (0x0502).
#include <algorithm>
#include <cstring>
#include <vector>

#include "FinanceData.h"
#include "InfoRequests.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "StockManager.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteColumns.h"

using namespace kq::quote;

namespace {

// Builds the binary requests for a quote table and hands them to the sender. RequestData and
// RequestDataOnly take a packet index, let GetRequestData build the records, put the main one
// first and send the list with the stocks of the host frame. GetRequestData chooses between a
// plain request for the visible rows and a server-sorted window; columns the server cannot sort
// are ordered locally and then asked plainly. Records are made with new[], and the caller that
// receives one must release it with delete[] unless it is sent.
constexpr uint16_t kAskQuotes = 0x0201;
constexpr uint16_t kAskSorted = 0x0203;
constexpr int kAskHead = 20;

template <class T>
void Put(char* p, int offset, T value) {
  // Copied bytewise, because an offset need not be aligned for the type.
  std::memcpy(p + offset, &value, sizeof value);
}

// A 0x0201 record of the slots (a null slot stays zero); the first code also at byte 8
// unless the request is one of a server type's. Eight zero bytes follow the last slot.
char* BuildQuoteRecord(const std::vector<StockUserInfo*>& slots, char cIndex, uint32_t nKey, bool bCodeAtHead,
                       short* pLength) {
  const int n = (int)slots.size();
  // A head of 20 bytes, 8 per slot and 8 of zeros: 10 slots make 108 bytes.
  const int length = 28 + 8 * n;
  char* p = new char[length]();
  Put<uint16_t>(p, 0, kAskQuotes);
  Put<uint8_t>(p, 2, (uint8_t)cIndex);
  Put<uint32_t>(p, 4, nKey);
  // The count includes null slots, which keep their place in the record.
  Put<uint16_t>(p, 16, (uint16_t)n);
  bool headDone = !bCodeAtHead;
  for (int i = 0; i < n; ++i) {
    if (slots[i] == nullptr) continue;
    std::memcpy(p + kAskHead + 8 * i, &slots[i]->m_stockCode, 8);
    if (!headDone) {
      std::memcpy(p + 8, &slots[i]->m_stockCode, 8);
      headDone = true;
    }
  }
  *pLength = (short)length;
  return p;
}

bool IsClientSortColumn(WORD id) { return id == kColName || id == kColCode || IsFinanceColumnID(id); }

// The figure a turnover or P/E sort sends per stock; 0 without a usable value.
float SortFigure(StockUserInfo* pStock, WORD id) {
  if (pStock == nullptr) return 0.0f;
  auto* pFinance = reinterpret_cast<CKqFinanceData*>(CStockManager::GetFinaceData(&pStock->m_stockCode, -1));
  if (pFinance == nullptr) return 0.0f;
  double value = id == kColTurnover ? pFinance->CAPITAL(&pStock->m_stockCode).m_dData
                                    : pFinance->GetDataByID(11195).m_dData;
  // A missing value and a zero both go out as 0.
  if (value == (double)kNoValue || value == 0) return 0.0f;
  if (id == kColPE) value *= 1000;
  return (float)value;
}

// Bytes rounded up to whole units of 8: 8 gives 1, 9 gives 2.
int UnitsFor(int bytes) { return (bytes + 7) / 8; }

}  // namespace

// Null entries keep their slot in the record but are not added to pCollect. An empty list gives a
// null result and length 0.
char* MakeAskData(CArray<StockUserInfo*, StockUserInfo*>* pStocks, char cIndex, short* pLength, uint32_t nKey,
                  CArray<StockUserInfo*, StockUserInfo*>* pCollect) {
  if (pLength) *pLength = 0;
  if (pStocks == nullptr || pStocks->GetSize() == 0 || pLength == nullptr) return nullptr;
  std::vector<StockUserInfo*> slots(pStocks->GetData(), pStocks->GetData() + pStocks->GetSize());
  if (pCollect)
    for (StockUserInfo* s : slots)
      if (s) pCollect->Add(s);
  return BuildQuoteRecord(slots, cIndex, nKey, true, pLength);
}

void CKqGridTable::RequestData(int, int, int, int) {
  const char cIndex = (char)GetPacketIndex(1);
  RequestList requests;
  LengthList lengths;
  int reserved = 0;
  short length = 0;
  char* pMain = GetRequestData(&reserved, cIndex, &length, 0, nullptr, &requests, &lengths);
  // Until the list goes to sendCompData its buffers belong to this method, so each early return
  // has to free them.
  auto freeAll = [&] {
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
    requests.RemoveAll();
    lengths.RemoveAll();
  };
  if (pMain == nullptr || length < 1) {
    delete[] pMain;
    freeAll();
    return;
  }
  // Both arrays take the main request at the front, so that a record and its length keep the same
  // index.
  requests.InsertAt(0, pMain);
  lengths.InsertAt(0, length);
  CKqBaseMainFrame* pHost = TableServices().activeHostFrame ? TableServices().activeHostFrame(this) : nullptr;
  if (pHost == nullptr) {
    freeAll();
    return;
  }
  StockList stocks;
  pHost->GetEveryStockData(stocks, -1, nullptr, nullptr);
  // Read only after the build, because GetRequestData may have dropped the sort column.
  const int flags = m_nSortColumn >= 0 && GetColumnObject(m_nSortColumn) != nullptr ? 2 : 1;
  TableServices().sendCompData((int)(BYTE)cIndex, requests, lengths, stocks, flags);
}

// Unlike RequestData, this asks for no information index (the -1) and always sends flag 2. When
// nothing could be built, bFallBack makes it try the full request.
void CKqGridTable::RequestDataOnly(int, int, BOOL bFallBack) {
  const char cIndex = (char)GetPacketIndex(1);
  RequestList requests;
  LengthList lengths;
  int reserved = 0;
  short length = 0;
  char* pMain = GetRequestData(&reserved, cIndex, &length, -1, nullptr, &requests, &lengths);
  if (pMain == nullptr || length < 1) {
    delete[] pMain;
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
    if (bFallBack) RequestData(-1, -1, 1, 0);
    return;
  }
  requests.InsertAt(0, pMain);
  lengths.InsertAt(0, length);
  CKqBaseMainFrame* pHost = TableServices().activeHostFrame ? TableServices().activeHostFrame(this) : nullptr;
  if (pHost == nullptr) {
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
    return;
  }
  StockList stocks;
  pHost->GetEveryStockData(stocks, -1, nullptr, nullptr);
  TableServices().sendCompData((int)(BYTE)cIndex, requests, lengths, stocks, 2);
}

char* CKqGridTable::GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                                   RequestList* pRequests, LengthList* pLengths) {
  if (pReserved) *pReserved = 0;
  short ignored = 0;
  if (pLength == nullptr) pLength = &ignored;
  *pLength = 0;
  // Answers count only for the table's latest own request. A frame that only gathers the
  // instruments of its pages for the pushes (a stock list, no request list) sends nothing, and
  // neither does a call that builds no request: both leave the index of the request that went
  // out, whose answer may still be on its way and is then the only one to come.
  struct KeepIndexUnlessBuilt {
    // The destructor runs at every return, when the length is final. The old index is saved before
    // the assignment below changes it, so a build that leaves the length at 0 puts it back.
    int& index;
    const int before;
    const short* length;
    ~KeepIndexUnlessBuilt() {
      if (*length <= 0) index = before;
    }
  } keep{m_nLastIndex, m_nLastIndex, pLength};
  if (pRequests != nullptr || pCollect == nullptr) m_nLastIndex = (BYTE)cIndex;

  if (nInfoSwitch != -1 && pRequests && pLengths) {
    short infoLength = 0;
    char* pInfo = GetInfoRequestData(nullptr, 0, infoLength, 0x502, "%s报表资讯路径", (long)m_nAskKey, nullptr, "",
                                     "%s报表资讯路径", "infopath.ini");
    // The last field patched ends at byte 36, so a shorter record is left as it is.
    if (pInfo && infoLength >= 36) {
      Put<int32_t>(pInfo, 24, 0);
      Put<int32_t>(pInfo, 28, 0);
      Put<int32_t>(pInfo, 32, 1);
    }
    if (pInfo && infoLength > 0) {
      pRequests->Add(pInfo);
      pLengths->Add(infoLength);
    } else {
      // A record without a usable length is not queued and has to be freed here.
      delete[] pInfo;
    }
  }

  jwTableColume* pSortColumn = m_nSortColumn >= 0 ? GetColumnObject(m_nSortColumn) : nullptr;
  if (pSortColumn == nullptr) return BuildPlainRequest(cIndex, pLength, pCollect, pRequests, pLengths);

  PAGEINFO* pPage = GetPage(m_nCurPage);
  if (pPage == nullptr) {
    // A sort whose pages are not laid out (a page bound again) is dropped; the rows on screen
    // are still asked for, or they would wait for the next refresh with empty cells.
    m_nSortColumn = -1;
    Invalidate(FALSE);
    return BuildPlainRequest(cIndex, pLength, pCollect, pRequests, pLengths);
  }
  const WORD id = pSortColumn->m_nColumnID;
  if (IsClientSortColumn(id)) {
    // The server cannot sort these: the list is ordered here and the page asked plainly.
    m_LocalSort.LocalSort(0, 0, &m_ayStock, id, m_bSortAscending);
    // The page is filled again first, because the plain request reads its stocks from the rows on
    // screen.
    ShowPage(pPage);
    // The sort is off only while the plain request is built; the column is put back so that the
    // table still counts as sorted by it.
    const int saved = m_nSortColumn;
    m_nSortColumn = -1;
    char* p = BuildPlainRequest(cIndex, pLength, pCollect, pRequests, pLengths);
    m_nSortColumn = saved;
    return p;
  }
  return BuildSortRequest(cIndex, pLength, pSortColumn, pCollect);
}

// Says how the server is to find the stocks it sorts, by an explicit code list or by market or
// block, and how many entries the request carries. The kind 0xFFFF means there is no such way, and
// the result is then FALSE.
BOOL CKqGridTable::GetSortRequestKind(PageViewInfo* pPage, WORD nColumnID, int* pCount, WORD* pKind) {
  int count = 0;
  WORD kind = 0xFFFF;
  if (pPage != nullptr) {
    int source = pPage->m_nOptions & 0x0F00;
    if (source == kSourceList) {
      // The change stays in the page's options, so later plain requests of this page are split by
      // server too.
      pPage->m_nOptions |= kSourcePerServer;
      source = kSourcePerServer;
    }
    const int listed = std::max(0, (int)m_ayStock.GetSize() - m_nFixedRows);
    if (source == kSourcePerServer || source == kSourceCodeList) {
      count = listed;
      kind = kSortCodes;
    } else if (source == kSourceMarket || source == kSourceBlock) {
      // A market or block is named, not listed, so a count is needed only when a figure per stock
      // goes along.
      count = nColumnID == kColTurnover || nColumnID == kColPE ? listed : 0;
      const WORD type = (WORD)pPage->m_nMarket;
      // Type 0x43 has bit 0x40 set and becomes 0x1303; a type without that bit is sent unchanged.
      kind = (type & 0x40) ? (WORD)((type & 0xF) | 0x1300) : type;
    }
  }
  if (pCount) *pCount = count;
  if (pKind) *pKind = kind;
  return kind != 0xFFFF;
}

char* CKqGridTable::BuildSortRequest(char cIndex, short* pLength, jwTableColume* pSortColumn, StockList* pCollect) {
  const WORD id = pSortColumn->m_nColumnID;
  int count = 0;
  WORD kind = 0xFFFF;
  PAGEINFO* pPage = GetPage(m_nCurPage);
  if (pPage == nullptr || !GetSortRequestKind(&m_pageInfo, id, &count, &kind)) {
    m_nSortColumn = -1;
    Invalidate(FALSE);
    return nullptr;
  }
  // A call that only gathers stocks needs no figures.
  const bool bFigures = (id == kColTurnover || id == kColPE) && pCollect == nullptr;
  // The block name fills bytes 36..71; the figures of a block follow it.
  int units = 3;
  int figuresAt = 36;
  if (kind == kSortCodes) {
    // Ten codes take 13 units and end at byte 116, where the figures would start; the record is
    // then 20 + 8 * 13 = 124 bytes.
    units = count + 3;
    figuresAt = 36 + 8 * count;
  } else if (kind == kSortBlock) {
    // The second value makes room for the whole block name even with no figures: 7 units, 76 bytes
    // in all.
    units = std::max(UnitsFor(36 * count + 24), UnitsFor(72 - kAskHead));
    figuresAt = 72;
  }
  if (bFigures) units += UnitsFor(4 * count + 4);
  // The record must reach past the last figure, wherever the figures start.
  if (bFigures) units = std::max(units, UnitsFor(figuresAt + 4 * count - kAskHead));
  const int length = kAskHead + 8 * units;
  // The length is returned as a short. A code list without figures fits up to 4090 stocks (32764
  // bytes); beyond that the sort is dropped.
  if (length > 0x7FFF) {
    m_nSortColumn = -1;
    Invalidate(FALSE);
    return nullptr;
  }
  char* p = new char[length]();
  Put<uint16_t>(p, 0, kAskSorted);
  Put<uint8_t>(p, 2, (uint8_t)cIndex);
  if (kind == kSortBlock) p[3] = (char)(p[3] | 4);
  Put<uint16_t>(p, 16, (uint16_t)units);
  Put<uint16_t>(p, 20, kind);
  // The window starts at a row counted without the fixed ones: first row 31 with one fixed row is
  // sent as 30.
  Put<uint16_t>(p, 22, (uint16_t)(pPage->nFirstRow - m_nFixedRows));
  // The window's size comes from the first page, so that a shorter last page still asks for a full
  // one.
  const PAGEINFO* pSized = m_nPageCount > 0 ? GetPage(0) : pPage;
  Put<uint16_t>(p, 24, (uint16_t)(pSized->nLastRow - pSized->nFirstRow + 1));
  Put<uint8_t>(p, 26, m_bSortAscending ? 0 : 1);
  Put<int32_t>(p, 28, (int32_t)id);
  Put<uint16_t>(p, 32, (uint16_t)count);
  if (kind == kSortCodes) {
    for (int i = 0; i < count; ++i) {
      StockUserInfo* pStock = GetStockAt(m_nFixedRows + i);
      if (pStock) std::memcpy(p + 36 + 8 * i, &pStock->m_stockCode, 8);
    }
    if (count > 0)
      if (StockUserInfo* pFirst = GetStockAt(m_nFixedRows)) std::memcpy(p + 8, &pFirst->m_stockCode, 8);
  } else if (kind == kSortBlock) {
    Put<uint32_t>(p, 36, 0);
    StoreFixedText(p + 40, m_pageInfo.m_szBlockName, 32);
  }
  if (bFigures)
    for (int i = 0; i < count; ++i) Put<float>(p, figuresAt + 4 * i, SortFigure(GetStockAt(m_nFixedRows + i), id));
  Put<uint32_t>(p, 4, m_nAskKey);
  if (pCollect) {
    int first = 0, n = 0;
    GetVisibleWindow(&first, &n);
    // The bound is inclusive, so one row past the visible window is gathered as well, if the table
    // has it.
    for (int r = std::max(first, 1); r <= first + n && r < m_nRows; ++r)
      if (StockUserInfo* pStock = GetRowStock(r)) pCollect->Add(pStock);
  }
  *pLength = (short)length;
  return p;
}

char* CKqGridTable::BuildPlainRequest(char cIndex, short* pLength, StockList* pCollect, RequestList* pRequests,
                                      LengthList* pLengths) {
  if (m_ayStock.GetSize() == 0) return nullptr;
  int first = 0, n = 0;
  GetVisibleWindow(&first, &n);
  // A window reaching past the table is cut: 20 rows, first 15 and n 10 leave 5.
  if (first + n > m_nRows) n = m_nRows - first;
  if (n < 1) return nullptr;
  if (m_nColumnBlocks > 1) n *= m_nColumnBlocks;
  // One row more than the window is asked for. In the same example the sixth slot would be row 20,
  // which does not exist, so rowStock gives null.
  n += 1;
  auto rowStock = [&](int row) { return row >= 1 && row < m_nRows ? GetRowStock(row) : nullptr; };

  if ((m_pageInfo.m_nOptions & 0x0F00) == kSourcePerServer) {
    RequestList own;
    LengthList ownLengths;
    RequestList& outRequests = pRequests ? *pRequests : own;
    LengthList& outLengths = pLengths ? *pLengths : ownLengths;
    // The list may already hold the information request, so success is measured by growth and not
    // by size.
    const INT_PTR before = outRequests.GetSize();
    // One record per server, holding just its own stocks. A stock whose operator is none of these
    // five is not asked for.
    for (int server : {1, 2, 4, 5, 6}) {
      std::vector<StockUserInfo*> slots;
      for (int k = 0; k < n; ++k) {
        StockUserInfo* pStock = rowStock(first + k);
        if (pStock && GetOperatorByCode(&pStock->m_stockCode) == server) slots.push_back(pStock);
      }
      if (slots.empty()) continue;
      short length = 0;
      outRequests.Add(BuildQuoteRecord(slots, cIndex, m_nAskKey, false, &length));
      outLengths.Add(length);
      if (pCollect)
        for (StockUserInfo* s : slots) pCollect->Add(s);
    }
    if (outRequests.GetSize() == before) return nullptr;
    // The last one built is the main request; RequestData puts it first in the packet.
    const INT_PTR last = outRequests.GetSize() - 1;
    char* pMain = outRequests[last];
    *pLength = outLengths[last];
    // Taken out of the lists because the caller inserts it again at the front; left in, it would
    // be sent and freed twice.
    outRequests.RemoveAt(last);
    outLengths.RemoveAt(last);
    // Without a caller's list only the main record can be returned, and the others are released.
    for (INT_PTR i = 0; i < own.GetSize(); ++i) delete[] own[i];
    return pMain;
  }

  // Here slot k stands for row first + k, so a row without a stock leaves a null slot instead of
  // moving the rest up.
  std::vector<StockUserInfo*> slots((size_t)n, nullptr);
  for (int k = 0; k < n; ++k) {
    slots[k] = rowStock(first + k);
    if (slots[k] && pCollect) pCollect->Add(slots[k]);
  }
  return BuildQuoteRecord(slots, cIndex, m_nAskKey, true, pLength);
}
