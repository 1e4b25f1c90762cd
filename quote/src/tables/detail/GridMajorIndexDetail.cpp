// The index minute detail: the day's minutes from the answer, one record for the first push
// of each new minute, the rows and the sort.
#include "tables/detail/GridMajorIndexDetail.h"

#include <evalcore/records.h>

#include "KqBase.h"
#include "KqTools.h"
#include "PublicData.h"
#include "StockManager.h"
#include "net/CommDispatch.h"
#include "tables/detail/DetailSort.h"

// Turns an index's day totals per minute into rows that also show what each interval added. A full
// answer passes from OnUpdateData to TakeMinutes, which rebuilds the record list, while a push
// passes to AddPushedRecord, which appends at most one record. Both paths subtract the totals of
// the record before and leave the newest ones in m_lLastTotal and m_fLastAmount, so the next push
// continues from there. FillRow and SortRecords then work on the same array of owned pointers.
IMPLEMENT_DYNCREATE(CGridMajorIndexDetail, CGridTableDetailBase)

using kr::quote::detail::IndexMinute;
using kr::quote::detail::ReadAt;

namespace {

constexpr uint16_t kAskMinutes = 0x0605;
constexpr int kTextOptions = 0x15;

}  // namespace

BEGIN_MESSAGE_MAP(CGridMajorIndexDetail, CGridTableDetailBase)
  KR_MSG_ENTRY(WM_CREATE, c.result = self->OnCreate((LPCREATESTRUCT)c.lParam))
END_MESSAGE_MAP()

CGridMajorIndexDetail::CGridMajorIndexDetail(void* pHostWnd) {
  m_pHostWnd = pHostWnd;
  if (CKqTools::IsScreenLess800()) {
    m_dwGridFlags |= GVF_AUTOFIT;
    m_nColumnBlocks = 1;
  } else {
    m_nColumnBlocks = 2;
  }
}

CGridMajorIndexDetail::~CGridMajorIndexDetail() { ClearRecords(); }

CString CGridMajorIndexDetail::GetTableName() { return CString(); }

bool CGridMajorIndexDetail::IsFiveMinutePage() const { return m_pageInfo.m_nPageType == kFiveMinutePage; }

int CGridMajorIndexDetail::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CGridTableDetailBase::OnCreate(lpCreateStruct) == -1) return -1;
  // Replaces the block count the constructor chose, so a created window asks for one block on
  // either screen size.
  SetColumnBlocks(1);
  SetGridFlags(GVF_AUTOFIT, FALSE);
  return 0;
}

void CGridMajorIndexDetail::ClearRecords() {
  // The array holds plain owning pointers and RemoveAll frees only the pointers, so the records
  // are deleted first. An empty list skips the loop.
  for (INT_PTR i = m_ayRecord.GetSize() - 1; i >= 0; --i) delete m_ayRecord[i];
  m_ayRecord.RemoveAll();
}

// Sets the table up for the current record count. TakeMinutes also gets here when an answer
// brought no usable minute, and then passes zero rows.
void CGridMajorIndexDetail::OnRecordsLoaded() {
  DealInitDataParam param;
  param.dwFlags = 0x200000;
  param.nRows = (int)m_ayRecord.GetSize();
  param.nCols = 1;
  param.nFixedRows = 1;
  param.nFixedCols = 3;
  SetupTable(&param);
}

// Builds the request for the day's minutes. Without a stock it returns null and a length of zero.
// The class keeps no pointer to the returned array, so releasing it is up to the receiver.
char* CGridMajorIndexDetail::GetRequestData(int*, char cIndex, short* pLength, int, StockList* pCollect,
                                            RequestList* pRequests, LengthList*) {
  if (pLength) *pLength = 0;
  if (m_pStock == nullptr) return nullptr;
  // The empty parentheses zero the block, so request fields not set below go out as zero.
  char* buffer = new char[sizeof(AskData)]();
  auto* ask = reinterpret_cast<AskData*>(buffer);
  ask->m_type = kAskMinutes;
  ask->m_index = (uint8_t)cIndex;
  ask->m_key = GetAskKey();
  ask->m_privateKey = m_pStock->m_stockCode;
  ask->m_count = 1;
  ask->m_codes[0] = m_pStock->m_stockCode;
  if (pLength) *pLength = (short)sizeof(AskData);
  if (pCollect) pCollect->Add(m_pStock);
  // A caller that only gathers the stocks of the page sends nothing: its index is not ours.
  if (pRequests != nullptr || pCollect == nullptr) SetLastRequestIndex((BYTE)cIndex);
  return buffer;
}

// Sorts incoming data into pushes and the answer to this table's own request. Pushes are dealt
// with first and return, because they would not pass the request type test further down.
void CGridMajorIndexDetail::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (pNotify == nullptr || pNotify->m_lKind != kCommComplete || pNotify->m_pData == nullptr) return;
  const char* data = reinterpret_cast<const char*>(pNotify->m_pData);
  const int received = (int)pNotify->m_nReceived;
  // The length is checked before the buffer is read as a header.
  if (received < (int)sizeof(DataHead) + 2) return;
  auto* head = reinterpret_cast<DataHead*>(const_cast<char*>(data));
  if (!IsCurrentAnswer(head)) return;
  if (CKqBase::IsEveryTimeData(head, 0)) {
    void* record = nullptr;
    if (FindAnswerRecord(head, &record, m_pStock, nullptr) >= 0 && record) AddPushedRecord((const char*)record, 1);
    return;
  }
  if (!IsAnswerForStock(head, m_pStock) || !IsMyAnswer(head) || head->m_type != kAskMinutes) return;
  const int n = kr::quote::detail::IndexMinuteCount(data, received);
  // The minutes are copied into properly aligned storage, since they start 20 bytes into a raw
  // byte buffer. With n at zero nothing is copied, but TakeMinutes still runs and empties the
  // list.
  std::vector<IndexMinute> minutes((size_t)n);
  if (n > 0) std::memcpy(minutes.data(), data + 20, sizeof(IndexMinute) * (size_t)n);
  TakeMinutes(minutes.data(), n);
}

// Rebuilds the records from the day's totals. Interval figures are measured from the last record
// kept, not from the minute before, so skipped minutes fall into the next row: totals of 100 at
// minute 0 and 250 at minute 5 give volumes of 100 and 150.
void CGridMajorIndexDetail::TakeMinutes(const IndexMinute* pMinutes, int nCount) {
  ClearRecords();
  const bool five = IsFiveMinutePage();
  const StockNewTolRiseDataEx* previous = nullptr;
  for (int i = 0; i < nCount && pMinutes; ++i) {
    // The five-minute page keeps multiples of five and the newest minute: eight minutes leave 0, 5
    // and 7. A kept minute that then fails the zero test below is not replaced by a neighbour.
    if (five && i % 5 != 0 && i != nCount - 1) continue;
    const IndexMinute& m = pMinutes[i];
    if (m.lTotal == 0 || m.fAmount == 0.0f) continue;
    auto* r = new StockNewTolRiseDataEx{};
    r->lValue = m.lValue;
    r->lTotalVolume = m.lTotal;
    r->fTotalAmount = m.fAmount;
    r->nRiseCount = m.nRise;
    r->nFallCount = m.nFall;
    // The time is the position in the answer, so skipped minutes leave gaps and do not shift later
    // times.
    r->nTime = (uint16_t)i;
    r->lVolume = previous ? m.lTotal - previous->lTotalVolume : m.lTotal;
    r->fAmount = previous ? m.fAmount - previous->fTotalAmount : m.fAmount;
    m_ayRecord.Add(r);
    previous = r;
  }
  // These are the totals AddPushedRecord subtracts from when the next push arrives.
  if (previous) {
    m_lLastTotal = previous->lTotalVolume;
    m_fLastAmount = previous->fTotalAmount;
  }
  if (!LaysOutRecords()) OnRecordsLoaded();
}

// Appends a record for the first push of a minute. On the one-minute page, with a last total of
// 1000 at minute 31, a push of 1040 at minute 32 adds a volume of 40, another of 1055 in that
// minute is dropped, and 1100 at minute 33 adds 60.
void CGridMajorIndexDetail::AddPushedRecord(const char* pRecord, int nCount) {
  if (nCount < 1 || m_pStock == nullptr || pRecord == nullptr) return;
  const char* quote = pRecord + 32;
  const uint32_t total = ReadAt<uint32_t>(quote, 16);
  // An unchanged day total adds no row, even when the minute is new.
  if (total == m_lLastTotal) return;
  const int16_t minute = (int16_t)ReadAt<uint16_t>(pRecord, 8);
  if (m_ayRecord.GetSize() > 0 && (int16_t)m_ayRecord[m_ayRecord.GetSize() - 1]->nTime == minute) return;
  // Leaves before the stored totals move, so the next multiple of five also covers the volume of
  // the minutes dropped here.
  if (IsFiveMinutePage() && minute % 5 != 0) return;
  auto* r = new StockNewTolRiseDataEx{};
  r->nTime = (uint16_t)minute;
  r->lValue = ReadAt<int32_t>(quote, 12);
  r->lTotalVolume = total;
  r->fTotalAmount = ReadAt<float>(quote, 20);
  r->nRiseCount = (int16_t)ReadAt<uint16_t>(quote, 24);
  r->nFallCount = (int16_t)ReadAt<uint16_t>(quote, 26);
  r->lVolume = total - m_lLastTotal;
  r->fAmount = r->fTotalAmount - m_fLastAmount;
  m_lLastTotal = total;
  m_fLastAmount = r->fTotalAmount;
  m_ayRecord.Add(r);
  ShowAppendedRecord((int)m_ayRecord.GetSize());
}

void CGridMajorIndexDetail::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  // FillRow and GetSortValue address the columns by these same ids, so the three must change
  // together.
  for (WORD id = 11040; id <= 11049; ++id) AddColumn(id);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

int CGridMajorIndexDetail::FillRow(int nRow, int nRecord, CKqChildFrame*, long lUnit, int nDecimals,
                                   long lPrevClose) {
  // nRecord counts the heading rows, so they come off before the array is indexed.
  const int i = nRecord - m_nFixedRows;
  if (m_pStock == nullptr || i < 0 || i >= m_ayRecord.GetSize()) return 0;
  StockNewTolRiseDataEx& r = *m_ayRecord[i];
  const StockNewTolRiseDataEx* p = i > 0 ? m_ayRecord[i - 1] : nullptr;
  char text[CPublicData::kLongToStringMax + 8];
  const int m = CStockManager::GetBourseMinute(m_pStock->m_stockCode.m_marketType, (short)r.nTime, nullptr);
  CString s;
  // The minute of the day splits into hours and minutes: 570 becomes 09:30.
  s.Format("%02d:%02d", m / 60, m % 60);
  SetCellText(nRow, 11040, s, kTextOptions, nullptr);
  // A zero value takes the previous record's value, or the previous close in the first record. It
  // is written into the record, so later rows and the sort see the filled value too.
  if (r.lValue == 0) r.lValue = p ? p->lValue : (int32_t)lPrevClose;
  FormatLongText(r.lValue, lPrevClose, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11041, text, kTextOptions, nullptr);
  FormatLongText(r.lValue == 0 ? 0 : r.lValue - lPrevClose, 0, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11042, text, kTextOptions, nullptr);
  // The percentage uses the previous close as its unit: 3030 against 3000 passes 3000 over 3000, a
  // rise of 1 percent. A zero close cannot serve as the unit, so the figure is then zero.
  if (r.lValue != 0 && lPrevClose != 0)
    FormatLongText((r.lValue - lPrevClose) * 100, 0, lPrevClose, nDecimals, text, 0);
  else
    FormatLongText(0, 0, lUnit, nDecimals, text, 0);
  SetCellText(nRow, 11043, text, kTextOptions, nullptr);
  FormatLongText(r.nRiseCount, 0, 1, 0, text, 0);
  SetCellText(nRow, 11044, text, kTextOptions, nullptr);
  FormatLongText(r.nFallCount, 0, 1, 0, text, 0);
  SetCellText(nRow, 11045, text, kTextOptions, nullptr);
  FormatDoubleText(r.fTotalAmount * 100.0, 0, 10000, nDecimals, text, 0);
  SetCellText(nRow, 11046, text, kTextOptions, nullptr);
  // The interval's amount is in the day amount's unit: the first minute's interval is the
  // day so far and shows the same figure.
  FormatDoubleText(r.fAmount * 100.0, 0, 10000, nDecimals, text, 0);
  SetCellText(nRow, 11047, text, kTextOptions, nullptr);
  FormatUnsignedText(r.lTotalVolume, 0, 100, 0, text, 0);
  SetCellText(nRow, 11048, text, kTextOptions, nullptr);
  FormatUnsignedText(r.lVolume, 0, 100, 0, text, 0);
  SetCellText(nRow, 11049, text, kTextOptions, nullptr);
  return 1;
}

// Returns the raw figure behind a column as its sort key. An unknown id gives every record the key
// 0.
double CGridMajorIndexDetail::GetSortValue(const StockNewTolRiseDataEx& r, WORD nColumnID) const {
  const double prev = m_pStock ? m_pStock->m_prevClose : 0;
  switch (nColumnID) {
    // The signed cast undoes the unsigned storage: a time of -5 is held as 65531 and still sorts
    // before 0.
    case 11040: return (int16_t)r.nTime;
    case 11041: return r.lValue;
    case 11042: return r.lValue - prev;
    // The division by the previous close is left out, as dividing by one positive number would not
    // change the order.
    case 11043: return (r.lValue - prev) * 100;
    case 11044: return r.nRiseCount;
    case 11045: return r.nFallCount;
    case 11046: return r.fTotalAmount;
    case 11047: return r.fAmount;
    case 11048: return r.lTotalVolume;
    case 11049: return r.lVolume;
    default: return 0;
  }
}

// Reorders the pointers in m_ayRecord itself, so FillRow shows the sorted order without a separate
// index. The records stay where they are in memory.
void CGridMajorIndexDetail::SortRecords(WORD nColumnID) {
  if (m_ayRecord.GetSize() == 0) return;
  kr::quote::detail::SortPointers(m_ayRecord, m_bSortAscending != 0,
                                  [&](INT_PTR i) { return GetSortValue(*m_ayRecord[i], nColumnID); });
  CGridTableDetailBase::SortRecords(nColumnID);
}
