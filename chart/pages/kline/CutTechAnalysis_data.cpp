// The K-line page's requests and answers: the 0x0414 request and its batch, the answers it
// takes (bars from the network and the local disk, the end of history), the merge into a
// data set and the bar files behind it.
#include <bitset>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "CommRealTimeData.h"
#include "CutTechAnalysis.h"
#include "CutTechAnalysis_data.h"
#include "DrawTechKLine.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "MarketValue.h"
#include "PublicData.h"
#include "StockManager.h"
#include "datavault/KqDisk.h"
#include "../PanelRequests.h"

namespace {

// What the page's data side keeps beside the page: the packet indexes it issued since its
// last fresh request, instrument or period. An answer carrying one of them is the page's
// even when another window has since taken a newer index from the shared counter.
struct IssuedIndexes {
  std::bitset<256> issued;
  CodeInfo code{};
  int period = 0;
};

std::unordered_map<const CCutTechAnalysis*, IssuedIndexes>& Issued() {
  static std::unordered_map<const CCutTechAnalysis*, IssuedIndexes> map;
  return map;
}

void Issue(const CCutTechAnalysis* page, uint8_t index, const CodeInfo& code, int period) {
  IssuedIndexes& s = Issued()[page];
  if (std::memcmp(&s.code, &code, sizeof code) != 0 || s.period != period) {
    s.issued.reset();
    s.code = code;
    s.period = period;
  }
  s.issued.set(index);
}

bool WasIssued(const CCutTechAnalysis* page, uint8_t index) {
  auto it = Issued().find(page);
  return it != Issued().end() && it->second.issued.test(index);
}

void Withdraw(const CCutTechAnalysis* page, uint8_t index) {
  auto it = Issued().find(page);
  if (it != Issued().end()) it->second.issued.reset(index);
}

using kline::IsBarAnswer;

// Set while the page builds its own request (a fresh one or the next older bars). Anyone
// else asking for the page's request refreshes it: a frame refresh that comes after the
// first bars must ask for the newest bars again, not for the next older ones.
bool g_ownRequest = false;

}  // namespace

void kline::ForgetIssued(const CCutTechAnalysis* page) { Issued().erase(page); }

char* CCutTechAnalysis::GetRequest(short& length, StockUserInfo* stock, int packetIndex, int first) {
  length = 0;
  if (IsFinance(1)) return nullptr;
  if (stock == nullptr) return nullptr;
  short multiple = 1, unit = 0;
  CString name;
  if (!GetPeriodType(m_nPeriod, multiple, unit, &name)) return nullptr;
  m_strPeriodName = name;
  ReqDayData* req = GetReqDayData();
  req->m_nMultiple = multiple;
  req->m_nPeriodUnit = unit;
  if (first) {
    if (req->m_lBeginPosition <= 0) {
      req->m_lBeginPosition = 0;
      m_nHistoryGate = 0;
      req->m_nDayCount = kline::RequestCount(m_pKLine != nullptr ? m_pKLine->GetNeedDataNumber() : 0, multiple);
    }
    req->m_ciCode = stock->m_stockCode;
  }
  char* rec = new char[kline::kDayRequestLength];
  kline::BuildDayRequest(reinterpret_cast<unsigned char*>(rec), (uint8_t)packetIndex, GetAskKey(), stock->m_stockCode,
                         *req);
  Issue(this, (uint8_t)packetIndex, req->m_ciCode, m_nPeriod);
  length = kline::kDayRequestLength;
  return rec;
}

char* CCutTechAnalysis::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind,
                                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                                       CArray<short, short>* lengths) {
  (void)kind;
  length = 0;
  if (IsFinance(1)) return nullptr;
  CKqView* view = GetView();
  if (stock == nullptr) stock = GetStock();
  if (stock == nullptr) return nullptr;
  if (!g_ownRequest) {
    ReqDayData* req = GetReqDayData();
    req->m_lBeginPosition = 0;
    req->m_nDiskCount = 0;
    m_nHistoryGate = 0;
  }
  if (m_nPeriod == 6 && m_nInfoState == 0 && requests != nullptr && lengths != nullptr && view != nullptr &&
      !view->IsMultiView()) {
    StockUserInfo* copy = stock;
    short extra = 0;
    view->AddRequestData(copy, n, extra, 105, *requests, *lengths);
  }
  char* main = GetRequest(length, stock, n, 1);
  if (main == nullptr) return nullptr;
  if (requests != nullptr && lengths != nullptr) {
    for (INT_PTR i = 1; i < m_ayData.GetSize(); ++i) {
      AnalisysObjData* set = m_ayData[i];
      if (set == nullptr) continue;
      StockUserInfo* other = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&set->m_ciCode, 0));
      if (other == nullptr) continue;
      short len = 0;
      char* rec = GetRequest(len, other, n, 0);
      if (rec == nullptr) continue;
      if (!set->IsRequestNext()) {
        // An overlay's first request reaches back as far as the main one already went.
        uint16_t count;
        int32_t begin;
        std::memcpy(&count, rec + 28, 2);
        std::memcpy(&begin, rec + 24, 4);
        count = (uint16_t)std::min<int>(kline::kMaxRequestCount, count + (begin & 0xFFFF));
        begin = 0;
        std::memcpy(rec + 28, &count, 2);
        std::memcpy(rec + 24, &begin, 4);
        set->SetRequestNext(1);
      }
      requests->Add(rec);
      lengths->Add(len);
      if (stocks != nullptr) stocks->Add(other);
    }
  }
  m_nRequested = 1;
  return main;
}

void CCutTechAnalysis::RequestDayLineData(StockUserInfo* stock, int period, int a, int b, int sendNow,
                                          int packetIndex) {
  (void)period;
  (void)a;
  (void)b;
  if (IsFinance(1) || m_nRequested) return;
  const int index = packetIndex == -1 ? GetPacketIndex(1) : packetIndex;
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  short length = 0;
  StockUserInfo* s = stock;
  const bool outer = g_ownRequest;
  g_ownRequest = true;
  char* main = GetRequestData(s, index, length, 0, &stocks, &requests, &lengths);
  g_ownRequest = outer;
  if (main == nullptr) {
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
    return;
  }
  requests.InsertAt(0, main);
  lengths.InsertAt(0, length);
  if (s != nullptr) stocks.InsertAt(0, s);
  if (sendNow) {
    CKqBase::SendCompData(index, requests, lengths, stocks, 0x801);
  } else {
    kqpages::SendWithPanelRequests(GetView(), index, requests, lengths, stocks);
  }
  m_nRequested = 1;
}

void CCutTechAnalysis::RequestData() {
  if (IsFinance(1) || GetStock() == nullptr || m_pMainData == nullptr) return;
  m_nRequested = 0;
  ReqDayData* req = GetReqDayData();
  req->m_lBeginPosition = 0;
  req->m_nDiskCount = 0;
  m_nHistoryGate = 0;
  Issued().erase(this);  // a fresh request: earlier answers are no longer the page's
  const int32_t was = m_pMainData->IsRequestNext();
  m_pMainData->SetRequestNext(0);
  RequestDayLineData(GetStock(), m_nPeriod, 0, -1, 0, -1);
  m_pMainData->SetRequestNext(was);
}

int CCutTechAnalysis::GetLastTransDay() {
  ReqDayData* req = GetReqDayData();
  int nDays = 0;
  if (m_nPeriod == 9)
    if (ZetSettingProperty* p = GetZetPublicData()->GetSettingProperty((short)26170)) nDays = atoi(p->m_strValue);
  const int n = kline::LastTransDayCount(m_nPeriod, nDays, req->m_lBeginPosition, m_nHistoryGate);
  if (n > 0) m_nHistoryGate = 1;
  return n;
}

void CCutTechAnalysis::OnUpdateData(void* record, CKqView* view) {
  if (IsFinance(1) || record == nullptr) return;
  int length = 0;
  const DataHead* answer = GetAnswerData(record, &length);
  if (answer == nullptr) return;
  auto* head = const_cast<DataHead*>(answer);
  const bool push = CKqBase::IsEveryTimeData(head) != 0;
  // A quote table's later request takes a newer index; an answer to an index this page
  // issued for its current instrument and period is still the page's.
  if (!push && !CKqBase::IsLastIndex(head) && !(IsSelfThis(head) && WasIssued(this, head->m_index))) return;
  if (!push && TakeInfoAnswer(record, head, view)) return;
  if (push) {
    if (m_pMainData == nullptr || m_pMainData->GetStatus() != 0 || m_nPeriod == 10 || m_cInverseRate) return;
    CommRealTimeData* found = nullptr;
    // The answer is the record's index, 0 for the first record; only -1 means absent.
    if (IsMyEverytimeData(reinterpret_cast<AnsKqAutoPushData*>(head), &found, GetStock(), nullptr, nullptr) >= 0 &&
        found != nullptr) {
      uint16_t minutes;
      std::memcpy(&minutes, found->m_cHead, 2);
      HandleNowData(found, minutes, view, reinterpret_cast<StockOtherData*>(found->m_cHead));
    }
    return;
  }
  if (!IsSelfThis(head)) return;
  AnalisysObjData* set = FindAddStock(head->m_privateKey.m_code);
  if (set == nullptr && !IsSelfData(head, nullptr)) return;
  ReqDayData* req = GetReqDayData();
  if (head->m_type == 0x0206) {
    req->m_lBeginPosition = -1;
    m_nHistoryGate = 0;
    return;
  }
  if (!IsBarAnswer(head->m_type)) return;
  CKqBaseMainFrame* frame = GetMainWnd(view);
  if (frame == nullptr) return;
  const int count = kline::AnswerBarCount(answer, (size_t)length);
  if (count <= 0) return;
  std::vector<StockDay> bars((size_t)count);
  std::memcpy(bars.data(), reinterpret_cast<const char*>(answer) + 24, (size_t)count * sizeof(StockDay));
  for (StockDay& b : bars) b.m_nMarkId = 0;  // the wire carries no mark of this process
  const int fromDisk = frame->IsDisk(static_cast<CNI_General*>(record)) ? 1 : 0;
  if (fromDisk) {
    if (m_nPeriod >= 3 && m_nPeriod <= 5) return;  // disk bars of 15/30/60 minutes are not kept
    req->m_nDiskCount = (int16_t)std::min<int>(kline::kMaxRequestCount, req->m_nDiskCount + count);
    for (StockDay& b : bars) b.m_nMark |= 0x0800;
  } else {
    int32_t taken;
    std::memcpy(&taken, reinterpret_cast<const char*>(answer) + 20, 4);
    req->m_lBeginPosition += count - taken;
    m_nHistoryGate = 0;
  }
  if (set == nullptr) return;
  const bool firstData = !set->IsSave();
  HandleDayData(set, bars.data(), count, view, fromDisk, 1);
  // The instrument's drawn lines come with its first bars, once until another instrument.
  if (firstData && set == m_pMainData && set->IsSave() && m_pKLine != nullptr && !m_pKLine->m_bDrawLineLoaded) {
    m_pKLine->m_bDrawLineLoaded = 1;
    m_pKLine->SaveDrawLine(GetStock(), 0);
  }
  if (!fromDisk && set->IsSave()) {
    if (CKqDisk* disk = frame->GetZetDisk()) {
      unsigned char rec[28];
      std::memcpy(rec, req, 20);
      std::memcpy(rec + 20, &set->m_ciCode, 8);
      disk->WriteDayDataNew(rec, set->m_pSrcDay, set->m_nSrcCount);
    }
  }
}

void CCutTechAnalysis::HandleDayData(AnalisysObjData* data, StockDay* bars, int count, CKqView* view, int fromDisk,
                                     int complete) {
  if (data == nullptr || bars == nullptr || count <= 0) return;
  if (!data->IsSave()) {
    std::vector<StockDay> valid = kline::ValidBars(bars, count);
    if (valid.empty()) return;
    if (!data->AllocSrc((int)valid.size())) return;
    std::memcpy(data->m_pSrcDay, valid.data(), valid.size() * sizeof(StockDay));
  } else {
    std::vector<StockDay> merged;
    if (kline::MergeBars(data->m_pSrcDay, data->m_nSrcCount, bars, count, merged)) {
      if (!data->AllocSrc((int)merged.size())) return;
      std::memcpy(data->m_pSrcDay, merged.data(), merged.size() * sizeof(StockDay));
    }
  }
  m_nBarsComplete = complete;
  UpdateKLine(data, view, 1, fromDisk, nullptr);
}

int CCutTechAnalysis::ReadLocalData(StockUserInfo* stock) {
  CKqBaseMainFrame* frame = GetMainWnd(GetView());
  CKqDisk* disk = frame != nullptr ? frame->GetZetDisk() : nullptr;
  if (disk == nullptr || stock == nullptr) return 0;
  short length = 0;
  // The record only carries the parameters to the disk: nothing goes out under index 0,
  // so an answer under it is not the page's.
  const bool had = WasIssued(this, 0);
  char* rec = GetRequest(length, stock, 0, 1);
  if (!had) Withdraw(this, 0);
  if (rec == nullptr) return 0;
  const KqDayDataRet* got = disk->GetDayData(rec, rec + 20, 2, 0);
  delete[] rec;
  if (got == nullptr || got->m_nSize <= 0) return 0;
  std::vector<StockDay> bars(got->m_pData, got->m_pData + got->m_nSize);
  for (StockDay& b : bars) b.m_nMark |= 0x0800;
  if (AnalisysObjData* set = FindAddStock(stock->m_stockCode)) {
    HandleDayData(set, bars.data(), (int)bars.size(), GetView(), 1, 1);
    GetReqDayData()->m_nDiskCount = (int16_t)std::min<int>(kline::kMaxRequestCount, (int)bars.size());
  }
  return (int)bars.size();
}
