// The quote table's answers: which ones it takes, and how quote records reach the rows on
// screen. Every walk over an answer's records stays inside the bytes received.
#include <cstring>

#include "net/CommDispatch.h"
#include "CommRealTimeData.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "StockManager.h"
#include "tables/columns/jwTableColume.h"
#include "tables/grid/GridPaintParts.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteRecordWalk.h"
#include "BigOrderPush.h"

namespace {

constexpr uint16_t kAnsQuotes = 0x0201;
constexpr uint16_t kAnsSorted = 0x0203;
constexpr uint16_t kAnsBigOrders = 0x0901;
constexpr uint16_t kPushQuotes = 0x0A01;
constexpr uint16_t kPushRefresh = 0x0AAA;
constexpr UINT kFocusRowState = 0x22;
constexpr int kAnswerRecords = 20;

template <class T>
T Get(const char* p, int offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// A quote record's row, by the stock's own price unit, decimals and previous close: the
// market part follows the record's head, the other data its code.
void FormatRecordRow(CKqGridTable& table, int row, StockUserInfo* pStock, const char* p, void* pHighlight,
                     int nOptions) {
  table.FormatQuoteRow(row, pStock, CStockManager::GetStockPriceUnit(&pStock->m_stockCode),
                       CStockManager::GetStockPriceDecimal(&pStock->m_stockCode), pStock->m_prevClose,
                       p + CommRealTimeData::kHeadSize, p + sizeof(CodeInfo), pHighlight, nOptions);
}

}  // namespace


using namespace kq::quote;

LRESULT CKqGridTable::OnCommNotify(WPARAM, LPARAM lParam) {
  // Whichever table's OnUpdateData takes the notification, every walk of a record search
  // stops at the bytes received.
  auto* pNotify = reinterpret_cast<CNI_ReceiveData*>(lParam);
  const char* before = m_pAnswerEnd;
  if (pNotify && pNotify->m_pData) m_pAnswerEnd = reinterpret_cast<const char*>(pNotify->m_pData) + pNotify->m_nReceived;
  OnUpdateData(pNotify);
  m_pAnswerEnd = before;
  return 0;
}

LRESULT CKqGridTable::OnDataNotify(WPARAM wParam, LPARAM lParam) { return OnCommNotify(wParam, lParam); }

BOOL CKqGridTable::IsMyAnswer(DataHead* pHead) { return pHead != nullptr && pHead->m_key == m_nAskKey; }

BOOL CKqGridTable::IsAnswerForStock(DataHead* pHead, StockUserInfo* pStock) {
  if (pHead == nullptr) return FALSE;
  if (pStock == nullptr) pStock = GetCurrentStock();
  const StockUserInfo* pKey = pHead->m_privateKey.GetStock();
  return pStock && pKey && ZetCompareCode(&pKey->m_stockCode, &pStock->m_stockCode);
}

void CKqGridTable::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (pNotify == nullptr || pNotify->m_lKind != kCommComplete || pNotify->m_pData == nullptr) return;
  const char* pData = reinterpret_cast<const char*>(pNotify->m_pData);
  const DWORD received = pNotify->m_nReceived;
  if (received < (DWORD)kAnswerRecords) return;
  auto* pHead = reinterpret_cast<DataHead*>(const_cast<char*>(pData));
  const char* pEnd = pData + received;
  const char* before = m_pAnswerEnd;
  m_pAnswerEnd = pEnd;
  struct Restore {
    const char*& p;
    const char* value;
    ~Restore() { p = value; }
  } restore{m_pAnswerEnd, before};

  if (pHead->IsPush()) {
    if (IsBigOrderPush(pHead)) return;
    if (pHead->m_type == kPushRefresh) return OnAutoPushData(pHead, nullptr, 0);
    if (pHead->m_type == kPushQuotes) {
      const int32_t count = Get<int32_t>(pData, 16);
      if (count > 0) OnAutoPushData(pHead, pData + kAnswerRecords, count);
      return;
    }
  }
  // Only an answer to the table's own latest request: a later request of another window
  // does not make it stale, an older one of the table's own does.
  if (!IsMyAnswer(pHead) || pHead->m_index != (uint8_t)m_nLastIndex) return;
  switch (pHead->m_type) {
    case kAnsSorted:
      if (Get<uint16_t>(pData, 16) > 0) OnSortData(pNotify, pHead);
      break;
    case kAnsQuotes: {
      const int count = Get<uint16_t>(pData, 16);
      if (count > 0) OnRealTimeData(pHead, pData + kAnswerRecords, count);
      break;
    }
    case kAnsBigOrders:
      // The records follow the count at byte 144.
      if (received >= 148) {
        const int32_t count = Get<int32_t>(pData, 144);
        if (count > 0) OnRealTimeData(pHead, pData + 148, count);
      }
      break;
    case 0x0606:
    case 0x0207:
      OnRealTimeData(pHead, nullptr, 0);
      break;
  }
}

void CKqGridTable::OnRealTimeData(DataHead* pHead, const char* pRecords, int nCount) {
  if (pRecords == nullptr || nCount < 1) return;
  WalkQuoteRecords(pHead, pRecords, nCount, m_pAnswerEnd, [&](const char* p) {
    int row = -1;
    StockUserInfo* pStock = FindRowByCode(reinterpret_cast<CodeInfo*>(const_cast<char*>(p)), &row);
    if (pStock && pStock->m_stockCode.m_marketType != 0 && pStock->m_stockCode.m_code[0] != 0)
      FormatRecordRow(*this, row, pStock, p, nullptr, CELL_OPTIONS_ANSWER);
    return true;
  });
  FitColumnWidths();
  Invalidate(FALSE);
}

BOOL CKqGridTable::IsServerSorted() {
  jwTableColume* pColumn = m_nSortColumn >= 0 ? GetColumnObject(m_nSortColumn) : nullptr;
  return pColumn != nullptr && pColumn->m_nColumnID != m_LocalSort.nColumnID;
}

void CKqGridTable::OnSortData(CNI_ReceiveData* pNotify, DataHead* pHead) {
  PAGEINFO* pPage = GetPage(m_nCurPage);
  CWnd* pHost = m_pPageView ? static_cast<CWnd*>(reinterpret_cast<CWnd*>(m_pPageView)) : GetParent();
  if (pPage == nullptr || pNotify == nullptr || pHost == nullptr || !::IsWindow(pHost->m_hWnd)) return;
  const char* pData = reinterpret_cast<const char*>(pHead);
  const int count = Get<uint16_t>(pData, 16);
  int row = m_nFixedRows;
  int sequence = pPage->nFirstRow;
  WalkQuoteRecords(pHead, pData + kAnswerRecords, count, m_pAnswerEnd, [&](const char* p) {
    if (row >= m_nRows) return false;
    StockUserInfo* pStock =
        TableServices().lookUpStock ? TableServices().lookUpStock(reinterpret_cast<const CodeInfo*>(p)) : nullptr;
    if (pStock == nullptr) return true;  // unknown to the stock manager: no row spent
    for (int c = 0; c < m_nCols; ++c)
      if (CGridCell* pCell = GetCell(row, c)) {
        SetStockCell(row, c, pCell, pStock, sequence, 0, 0);
        if (row == m_idCurrentCell.row) pCell->state = kFocusRowState;
      }
    FormatRecordRow(*this, row, pStock, p, nullptr, CELL_OPTIONS_ANSWER);
    ++row;
    ++sequence;
    return true;
  });
  FitColumnWidths();
  Invalidate(FALSE);
  if (IsServerSorted()) {
    CKqBaseMainFrame* pFrame = TableServices().activeHostFrame ? TableServices().activeHostFrame(this) : nullptr;
    if (pFrame == nullptr) return;
    StockList stocks;
    pFrame->GetEveryStockData(stocks, -1, nullptr, nullptr);
    RequestList none;
    LengthList noLengths;
    TableServices().sendCompData(0, none, noLengths, stocks, 0x402);
  }
}

void CKqGridTable::OnAutoPushData(DataHead* pHead, const char* pRecords, int nCount) {
  if (pRecords == nullptr || nCount < 1 || m_ayStock.GetSize() == 0) return;
  const int writesBefore = m_nCellWrites;
  // One read of the settings gives the highlight pair and serves every cell the push repaints.
  const kq::grid::PaletteScope palette;
  m_highlight.crText = palette->highlightText;
  m_highlight.crBack = palette->highlightBack;
  WalkQuoteRecords(pHead, pRecords, nCount, m_pAnswerEnd, [&](const char* p) {
    int row = -1;
    StockUserInfo* pStock = FindRowByCode(reinterpret_cast<CodeInfo*>(const_cast<char*>(p)), &row);
    if (pStock)
      FormatRecordRow(*this, row, pStock, p, &m_highlight, CELL_OPTIONS_PUSH);
    return true;
  });
  if (m_nCellWrites != writesBefore && IsServerSorted()) {
    // A push can change the order of a server-sorted page: it re-sorts and keeps its focus.
    SortByColumnKeepFocus(m_nSortColumn, m_bSortAscending, TRUE);
    OnSorted();
  }
  StartRefreshTimer();
}

int CKqGridTable::FindAnswerRecord(DataHead* pHead, void** ppRecord, StockUserInfo* pStock,
                                   CArray<void*, void*>* pAll) {
  if (pHead == nullptr) return pAll ? (int)pAll->GetSize() : -1;
  if (pStock == nullptr) pStock = GetCurrentStock();
  // Outside a notification the answer's length is unknown: nothing is read.
  if (pStock == nullptr || m_pAnswerEnd == nullptr) return pAll ? (int)pAll->GetSize() : -1;
  const char* pData = reinterpret_cast<const char*>(pHead);
  int found = -1;
  int index = 0;
  WalkQuoteRecords(pHead, pData + kAnswerRecords, Get<int32_t>(pData, 16), m_pAnswerEnd, [&](const char* p) {
    const bool match = ZetCompareCode(reinterpret_cast<const CodeInfo*>(p), &pStock->m_stockCode) != 0;
    if (match && pAll) pAll->Add(const_cast<char*>(p));
    if (match && !pAll) {
      found = index;
      if (ppRecord) *ppRecord = const_cast<char*>(p);
      return false;
    }
    ++index;
    return true;
  });
  return pAll ? (int)pAll->GetSize() : found;
}
