// The index breadth page's requests and answers: the minute trend of the index with its
// breadth values (0x0704 ADL, 0x0705 long/short counts, 0x0706 buy and sell volumes) and
// the real-time pushes that move its last minute.
#include <algorithm>
#include <cstring>

#include "AnalisysObjData.h"
#include "CommRealTimeData.h"
#include "CutMajorIndexADLBBI.h"
#include "DrawTBuySellPower.h"
#include "DrawTMajorIndex.h"
#include "DrawTVolume.h"
#include "IndexPageSupport.h"
#include "KqAnswer.h"
#include "KqView.h"

using namespace indexpage;

// Asks for the index's minute series and folds what comes back into parallel arrays with one slot
// per minute. RequestData takes a packet index and has GetRequestData build the packet;
// OnUpdateData filters the incoming records and gives an answer to MergeAnswer, which rewrites the
// day, and a push to MergePush, which moves or appends one minute. Both merges share m_nValid, the
// number of filled slots, and m_dLastVolume, the total the next volume difference is taken from,
// and both finish with UpdateFigures. While m_nRequestType is zero, nothing is requested or
// accepted.
char* CCutMajorIndexADLBBI::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                                           CArray<StockUserInfo*, StockUserInfo*>* stocks,
                                           CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  (void)kind;
  (void)stocks;
  (void)requests;
  (void)lengths;
  length = 0;
  if (stock == nullptr) stock = GetStock();
  if (stock == nullptr || m_nRequestType == 0) return nullptr;
  Issue(m_issued, (uint8_t)n);
  return BuildRequest(m_nRequestType, (uint8_t)n, GetAskKey(), *stock, length);
}

void CCutMajorIndexADLBBI::RequestData() {
  StockUserInfo* stock = GetStock();
  if (stock == nullptr || m_nRequestType == 0) return;
  // Must come before GetRequestData, which records the new index through Issue; the other way
  // round, the new request itself would be forgotten.
  ForgetIssued(m_issued);
  const int index = GetPacketIndex(1);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  short length = 0;
  StockUserInfo* s = stock;
  char* main = GetRequestData(s, index, length, 0, &stocks, &requests, &lengths);
  if (main == nullptr) return;
  SendPageRequests(GetView(), index, main, length, stock, requests, lengths, stocks);
}

void CCutMajorIndexADLBBI::OnUpdateData(void* record, CKqView* view) {
  if (record == nullptr || m_nRequestType == 0) return;
  int length = 0;
  const DataHead* answer = GetAnswerData(record, &length);
  if (answer == nullptr) return;
  auto* head = const_cast<DataHead*>(answer);
  const bool push = CKqBase::IsEveryTimeData(head) != 0;
  // A push needs no matching request. An answer passes if it carries the last index, or if it is
  // addressed to this page and its index is one recorded since the last ForgetIssued.
  if (!push && !CKqBase::IsLastIndex(head) && !(IsSelfThis(head) && WasIssued(m_issued, head->m_index))) return;
  if (view == nullptr) view = m_pParentView;
  if (push) {
    MergePush(head, view);
    return;
  }
  if (head->m_type != m_nRequestType || !IsSelfThis(head) || !IsSelfData(head, GetStock())) return;
  MergeAnswer(head, length, view);
}

void CCutMajorIndexADLBBI::MergeAnswer(const DataHead* head, int length, CKqView* view) {
  if (m_pPrice == nullptr || m_nPoints <= 0) return;
  // The close, high and low sit in the answer's head: one cut inside it changes nothing kept.
  if (length < (int)kAnswerPoints) return;
  const uint16_t type = head->m_type;
  const int n = std::min(m_nPoints, AnswerPoints(head, length, type));
  const size_t size = PointSize(type);
  const int32_t close = I32(head, 16);
  StockUserInfo* stock = GetStock();
  // A close below 1 counts as absent: the stock's previous close then serves as the reference, or
  // 0 without a stock.
  m_lReference = close >= 1 ? close : (stock != nullptr ? stock->m_prevClose : 0);
  for (int32_t* a : {m_pVolumes, m_pADLValues, m_pBBIValues, m_pBuyValues, m_pSellValues})
    std::memset(a, 0, sizeof(int32_t) * (size_t)m_nPoints);
  std::fill(m_pPrice, m_pPrice + m_nPoints, DrawFenShiData{});
  // Zeroed before the loop, so the first minute is read against no earlier total.
  m_dLastVolume = 0;
  const char* points = reinterpret_cast<const char*>(head) + kAnswerPoints;
  for (int i = 0; i < n; ++i) {
    const char* p = points + size * (size_t)i;
    m_pVolumes[i] =
        (int32_t)ReadAnswerMinute(p, i > 0 ? m_pPrice[i - 1].m_lNewPrice : m_lReference, m_dLastVolume, m_pPrice[i]);
    // A zero repeats the minute before: 5, 0, 0, 7 is stored as 5, 5, 5, 7. In the first minute a
    // zero stays zero.
    auto orPrevious = [i](int32_t v, const int32_t* series) { return v != 0 || i == 0 ? v : series[i - 1]; };
    switch (type) {
      case 0x0704: m_pADLValues[i] = orPrevious(I32(p, 8), m_pADLValues); break;
      // Both counts are widened before the subtraction: 900 and 1200 give -300.
      case 0x0705: m_pBBIValues[i] = (int32_t)I16(p, 10) - (int32_t)I16(p, 12); break;
      case 0x0706:
        m_pBuyValues[i] = orPrevious(I32(p, 8), m_pBuyValues);
        m_pSellValues[i] = orPrevious(I32(p, 12), m_pSellValues);
        break;
      default: break;
    }
  }
  m_nValid = n;
  UpdateFigures(0, I32(head, 20), I32(head, 24), view);
}

void CCutMajorIndexADLBBI::MergePush(const DataHead* head, CKqView* view) {
  if (m_pPrice == nullptr || m_nPoints <= 0) return;
  PushFields f;
  if (!FindPush(*this, head, GetStock(), f) || f.minute >= m_nPoints) return;
  const int m = f.minute;
  // This page takes a falling total as it comes: the minute's volume goes down with it.
  const long long diff = (long long)f.volume - (long long)m_dLastVolume;
  m_dLastVolume = f.volume;
  // Kept because m_nValid may move below, while the redraw is reckoned from the old count.
  const int before = m_nValid;
  const int32_t longShort = (int32_t)f.first - f.second;
  if (m < m_nValid) {
    m_pPrice[m].m_lNewPrice = f.price;
    m_pVolumes[m] += (int32_t)diff;
  } else {
    // Fills the minutes skipped since the last point. With 10 slots filled and a push for minute
    // 13, slots 10 to 12 repeat the price, ADL and BBI of slot 9, while their volumes are zero.
    for (int k = m_nValid; k < m; ++k) {
      if (k > 0) m_pPrice[k] = m_pPrice[k - 1];
      else m_pPrice[k] = DrawFenShiData{m_lReference, 0, 0};
      m_pVolumes[k] = 0;
      m_pADLValues[k] = k > 0 ? m_pADLValues[k - 1] : 0;
      m_pBBIValues[k] = k > 0 ? m_pBBIValues[k - 1] : 0;
      m_pBuyValues[k] = m_pSellValues[k] = 0;
    }
    m_pPrice[m] = DrawFenShiData{f.price, 0, 0};
    // The pushed minute takes the whole difference, including what was traded during the filled
    // gap.
    m_pVolumes[m] = (int32_t)diff;
    m_nValid = m + 1;
  }
  m_pADLValues[m] = f.adl;
  m_pBBIValues[m] = longShort;
  m_pBuyValues[m] = f.buy;
  m_pSellValues[m] = f.sell;
  UpdateFigures(before - 1, f.high, f.low, view);
}
