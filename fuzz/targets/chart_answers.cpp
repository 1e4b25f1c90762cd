// Answers of the quote server as chart elements receive them: the event record of an
// arrived answer, then every test an element makes on it (its key, its generation, its
// stock, and the walks over tick, broker and real-time push records).
#include <afx.h>

#include <CommRealTimeData.h>
#include <KqAnswer.h>
#include <KqBase.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"

namespace {

class Element : public CKqBase {
 public:
  StockUserInfo* GetStock() override { return &m_stock; }
  StockUserInfo m_stock;
};

// An event record of the communication library with 64-bit pointers: size, handle, event,
// server type, sub-kind, extra, total, done, data.
struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  // Bytes 0-7: the element's stock code; the rest is the answer, in a buffer of its own
  // size so that a read past its end is seen.
  Element el;
  std::memcpy(&el.m_stock.m_stockCode, data, 8);
  std::vector<char> answer(data + 8, data + size);
  Arrived rec;
  rec.total = (DWORD)answer.size();
  rec.data = answer.data();
  int length = 0;
  auto* head = const_cast<DataHead*>(GetAnswerData(&rec, &length));
  if (head == nullptr) return 0;
  CKqBase::IsLastIndex(head);
  CKqBase::IsEveryTime(head);
  el.IsSelfThis(head);
  el.IsSelfData(head, nullptr);
  el.IsMyEverytimeData(reinterpret_cast<AnsAutoTick*>(head), nullptr);
  el.IsMyEverytimeData(reinterpret_cast<AnsHKBrokerAutoPushData*>(head), nullptr);
  if (answer.size() >= 20) {
    CommRealTimeData* found = nullptr;
    CArray<CommRealTimeData*, CommRealTimeData*> all;
    el.IsMyEverytimeData(reinterpret_cast<AnsKqAutoPushData*>(head), &found, nullptr, nullptr, nullptr);
    el.IsMyEverytimeData(reinterpret_cast<AnsKqAutoPushData*>(head), &found, nullptr, &all, nullptr);
  }
  return 0;
}
