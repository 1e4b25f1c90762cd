// The request path: packet generations, the batch of one refresh per server, the
// composite packet, the automatic-push subscriptions and the tests by which an element
// knows its answers.
#include <afxwin.h>

#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "CommDataManager.h"
#include "CommRealTimeData.h"
#include "KqAnswer.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "chart_internal.h"
#include "BigOrderPush.h"

char g_cIsUseTestRequest = 0;

namespace kr::chart {

#pragma pack(push, 1)
// The head of a composite packet; the member lengths follow it.
struct CompositeHead {
  uint16_t m_type;
  uint8_t m_zero;
  uint8_t m_operator;
  uint8_t m_reserved[12];
  uint16_t m_count;
};
// The test wrapping of one member.
struct TestMemberHead {
  uint16_t m_type;
  uint8_t m_zero[2];
  int32_t m_length;
  uint32_t m_tick;
  uint8_t m_reserved[4];
};
#pragma pack(pop)
static_assert(sizeof(CompositeHead) == 18);
static_assert(offsetof(CompositeHead, m_operator) == 3);
static_assert(offsetof(CompositeHead, m_count) == 16);
static_assert(sizeof(TestMemberHead) == 16);
static_assert(offsetof(TestMemberHead, m_length) == 4);
static_assert(offsetof(TestMemberHead, m_tick) == 8);
static_assert(offsetof(AskData, m_key) == 4);
static_assert(offsetof(AskData, m_privateKey) == 8);
static_assert(offsetof(AskData, m_count) == 16);
static_assert(offsetof(AskData, m_option) == 18);
static_assert(offsetof(AskData, m_codes) == 20);

constexpr uint16_t kTestMember = 0x0904;
constexpr uint16_t kPushRealTime = 0x0A01;
constexpr uint16_t kPushFutures = 0x0A0A;
constexpr UINT kBatchDelayMs = 150;
// The servers that take automatic pushes, in the order they are walked.
constexpr long kPushServers[] = {1, 2, 4, 5, 6};

struct ServerEntry {
  int key = 0;
  std::vector<char*> requests;
  std::vector<short> lengths;
  int autoPush = 1;
  int flags = 0;
  long server = 1;
};

struct RequestBatch {
  std::map<uint16_t, ServerEntry> servers;
  int flags = 0;
  int operation = 0;
  CArray<StockUserInfo*, StockUserInfo*> stocks;

  ~RequestBatch() {
    for (auto& [server, entry] : servers)
      for (char* r : entry.requests) delete[] r;
  }
};

namespace {

BYTE g_packetIndex = 0;
RequestBatch* g_pending = nullptr;

// The hidden window whose timer sends the pending batch.
class CWnd_Timer : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

CWnd_Timer* g_timerWnd = nullptr;

CWnd_Timer* TimerWindow() {
  if (g_timerWnd == nullptr) {
    auto* wnd = new CWnd_Timer;
    if (wnd->CreateEx(WS_EX_APPWINDOW, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 0, 0, nullptr, 0)) g_timerWnd = wnd;
    else delete wnd;
  }
  return g_timerWnd;
}

// The server a request goes to, -1 when it has none.
long ServerOf(char* request, short length) {
  if (!CKqBaseMainFrame::m_bUsedMultiSrv) return 1;
  const int server = GetRequestSrv(request, length);
  if (server == -1) return -1;
  return server >= 2 && server <= 6 ? server : 1;
}

// Builds one composite packet from the members (freeing them) and sends it, or hands it
// back in out. 0 when there is nothing to send.
int BuildAndSend(int key, std::vector<char*>& requests, std::vector<short>& lengths,
                 CArray<StockUserInfo*, StockUserInfo*>& stocks, int autoPush, int flags, long server, BYTE op,
                 std::vector<char>* out = nullptr) {
  if (autoPush) {
    short len = 0;
    char* push = CKqBase::GetEveryReqData(stocks, key, len, 0, server);
    if (push != nullptr && len > 0) {
      requests.push_back(push);
      lengths.push_back(len);
    } else {
      delete[] push;
    }
    len = 0;
    push = CKqBase::GetEveryGzReqData(stocks, key, len, 0, server);
    if (push != nullptr && len > 0) {
      requests.push_back(push);
      lengths.push_back(len);
    } else {
      delete[] push;
    }
  }
  if (requests.empty()) return 0;

  const bool test = g_cIsUseTestRequest != 0;
  const size_t m = requests.size();
  size_t total = sizeof(CompositeHead) + 2 * m;
  for (short len : lengths) total += (size_t)len + (test ? sizeof(TestMemberHead) : 0);
  std::vector<char> packet(total, 0);
  CompositeHead head{};
  head.m_type = kAskComposite;
  head.m_operator = test ? 0 : op;
  head.m_count = (uint16_t)m;
  std::memcpy(packet.data(), &head, sizeof head);
  size_t at = sizeof head + 2 * m;
  const uint32_t tick = ::GetTickCount();
  for (size_t i = 0; i < m; ++i) {
    const uint16_t entry = (uint16_t)(lengths[i] + (test ? sizeof(TestMemberHead) : 0));
    std::memcpy(&packet[sizeof head + 2 * i], &entry, 2);
    if (test) {
      TestMemberHead t{};
      t.m_type = kTestMember;
      t.m_length = lengths[i];
      t.m_tick = tick;
      std::memcpy(&packet[at], &t, sizeof t);
      at += sizeof t;
    }
    std::memcpy(&packet[at], requests[i], (size_t)lengths[i]);
    at += (size_t)lengths[i];
    delete[] requests[i];
  }
  requests.clear();
  lengths.clear();

  if (out != nullptr) {
    *out = std::move(packet);
    return 1;
  }
  if (CKqBaseMainFrame* frame = ::GetMainWnd(nullptr)) frame->SendUnit(packet.data(), (int)packet.size(), flags, server);
  return 1;
}

BYTE OperationByte(const RequestBatch& batch) {
  return (batch.flags & KQ_SEND_OPERATION_1) ? 1 : (BYTE)batch.operation;
}

void SendEntries(RequestBatch& batch) {
  for (auto& [number, entry] : batch.servers) {
    const int autoPush = (batch.flags & KQ_SEND_NO_PUSH_CLEAR) ? 0 : entry.autoPush;
    BuildAndSend(entry.key, entry.requests, entry.lengths, batch.stocks, autoPush, entry.flags, entry.server,
                 OperationByte(batch));
  }
}

uint32_t RequesterOf(const char* request) {
  uint32_t key;
  std::memcpy(&key, request + offsetof(AskData, m_key), 4);
  return key;
}

// A refresh replaces only what its own requesters asked before: a quote table's pending
// records still go out when a chart refreshes within the delay. The carried records keep
// their own packet index and go first, as they were asked first.
void CarryOtherRequesters(RequestBatch& old, RequestBatch& batch) {
  std::set<uint32_t> renewed;
  for (auto& [server, entry] : batch.servers)
    for (size_t i = 0; i < entry.requests.size(); ++i)
      if (entry.lengths[i] >= (short)(offsetof(AskData, m_key) + 4)) renewed.insert(RequesterOf(entry.requests[i]));
  for (auto& [server, from] : old.servers) {
    std::vector<char*> kept;
    std::vector<short> keptLengths;
    for (size_t i = 0; i < from.requests.size(); ++i) {
      char*& r = from.requests[i];
      const bool keyed = from.lengths[i] >= (short)(offsetof(AskData, m_key) + 4);
      if (keyed && renewed.count(RequesterOf(r)) != 0) continue;
      batch.operation |= (int)(signed char)r[3];
      kept.push_back(r);
      keptLengths.push_back(from.lengths[i]);
      r = nullptr;
    }
    if (kept.empty()) continue;
    auto found = batch.servers.find(server);
    if (found == batch.servers.end()) {
      ServerEntry& to = batch.servers[server];
      to.key = from.key;
      to.autoPush = from.autoPush;
      to.flags = from.flags;
      to.server = from.server;
      to.requests = std::move(kept);
      to.lengths = std::move(keptLengths);
      continue;
    }
    ServerEntry& to = found->second;
    to.requests.insert(to.requests.begin(), kept.begin(), kept.end());
    to.lengths.insert(to.lengths.begin(), keptLengths.begin(), keptLengths.end());
  }
}

void Discard(RequestBatch* batch) {
  LiveBatches().erase(batch);
  if (g_pending == batch) g_pending = nullptr;
  delete batch;
}

LRESULT CWnd_Timer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TIMER) return CWnd::WindowProc(message, wParam, lParam);
  KillTimer(wParam);
  auto* batch = reinterpret_cast<RequestBatch*>(wParam);
  if (LiveBatches().count(batch) == 0) return 0;
  if (g_pending == batch) g_pending = nullptr;
  LiveBatches().erase(batch);
  SendEntries(*batch);
  delete batch;
  return 0;
}

// A push walk over records of fixed head and counted tails; -1 when no record matches.
// An answer whose length is unknown is not walked at all: its own count is the peer's word.
int WalkCounted(const char* answer, int length, int headBytes, int countAt, int tailBytes, const CodeInfo* code) {
  if (length < 20) return -1;
  int32_t count = 0;
  std::memcpy(&count, answer + 16, 4);
  const char* first = answer + 20;
  long offset = 0;
  for (int32_t i = 0; i < count; ++i) {
    const long left = (long)length - 20 - offset;
    if (left < headBytes) return -1;
    int32_t k = 0;
    std::memcpy(&k, first + offset + countAt, 4);
    if (k < 0) return -1;
    const long size = (long)headBytes + (long)k * tailBytes;
    if (size > left) return -1;
    if (ZetCompareCode(reinterpret_cast<const CodeInfo*>(first + offset), code)) return (int)offset;
    offset += size;
  }
  return -1;
}

// The answers in delivery with the lengths they arrived with, newest first: an answer
// handed on while another is unpacked (a container feeding its tables, a nested
// delivery) keeps its length.
struct Delivered {
  const void* answer = nullptr;
  int length = -1;
};
constexpr int kDeliveredKept = 16;
Delivered g_delivered[kDeliveredKept];

void NoteDelivered(const void* answer, int length) {
  int at = kDeliveredKept - 1;
  for (int i = 0; i < kDeliveredKept; ++i)
    if (g_delivered[i].answer == answer) {
      at = i;
      break;
    }
  for (int i = at; i > 0; --i) g_delivered[i] = g_delivered[i - 1];
  g_delivered[0] = {answer, length};
}

}  // namespace

std::set<RequestBatch*>& LiveBatches() {
  static std::set<RequestBatch*> live;
  return live;
}

void FreeLiveBatches() {
  for (RequestBatch* b : LiveBatches()) delete b;
  LiveBatches().clear();
  g_pending = nullptr;
}

}  // namespace kr::chart

using namespace kr::chart;

BYTE GetPacketIndex(char step) {
  g_packetIndex = (BYTE)(g_packetIndex + (BYTE)step);
  return g_packetIndex;
}

int IsOldDataMode() { return 1; }

int ZetCompareCode(const CodeInfo* a, const CodeInfo* b) {
  if (a == nullptr || b == nullptr || a->m_marketType != b->m_marketType) return 0;
  // One pass, as push walks compare every record: codes end at their first zero and agree
  // when every character agrees but for letter case.
  for (int i = 0; i < 6; ++i) {
    const unsigned char ca = (unsigned char)a->m_code[i], cb = (unsigned char)b->m_code[i];
    if (ca == 0 || cb == 0) return ca == cb ? 1 : 0;
    if (ca != cb) {
      // Only ASCII letters fold, as in the "C" locale's comparison.
      const unsigned char folded = (unsigned char)(ca | 0x20);
      if ((ca ^ cb) != 0x20 || folded < 'a' || folded > 'z') return 0;
    }
  }
  return 1;
}

int CKqBase::SendCompData(int key, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                          CArray<StockUserInfo*, StockUserInfo*>& stocks, int flags) {
  auto* batch = new RequestBatch;
  batch->flags = flags;
  batch->stocks.Copy(stocks);
  TimerWindow();

  const INT_PTR n = requests.GetSize();
  for (INT_PTR i = 0; i < n; ++i) {
    char* req = requests[i];
    const short len = i < lengths.GetSize() ? lengths[i] : (short)0;
    requests[i] = nullptr;
    if (req == nullptr || len <= 0) {
      delete[] req;
      continue;
    }
    const long server = ServerOf(req, len);
    if (server == -1) {
      delete[] req;
      continue;
    }
    // Only the operation field travels inside the packet; the server is the packet's.
    const int op = (int)(signed char)((signed char)(req[3] << 6) >> 6);
    req[3] = (char)op;
    batch->operation |= op;
    ServerEntry& entry = batch->servers[(uint16_t)server];
    auto* copy = new char[len];
    std::memcpy(copy, req, (size_t)len);
    entry.requests.push_back(copy);
    entry.lengths.push_back(len);
    entry.autoPush = (flags & KQ_SEND_NO_PUSH) ? 0 : 1;
    entry.flags = flags;
    entry.key = key;
    entry.server = server;
    delete[] req;
  }
  requests.RemoveAll();
  lengths.RemoveAll();

  if (batch->servers.empty() && stocks.GetSize() > 0) {
    for (long server : kPushServers) {
      std::vector<char*> none;
      std::vector<short> noLengths;
      BuildAndSend(key, none, noLengths, batch->stocks, 1, flags, server, OperationByte(*batch));
    }
    delete batch;
    return 1;
  }

  if (!(flags & KQ_SEND_NO_PUSH_CLEAR)) {
    CArray<StockUserInfo*, StockUserInfo*> noStocks;
    for (long server : kPushServers) {
      std::vector<char*> none;
      std::vector<short> noLengths;
      BuildAndSend(0, none, noLengths, noStocks, 1, 0, server, 0);
    }
  }

  if (flags & KQ_SEND_NOW) {
    SendEntries(*batch);
    delete batch;
    return 1;
  }

  CWnd_Timer* wnd = g_timerWnd;
  if (wnd == nullptr) {
    delete batch;
    return 1;
  }
  if (g_pending != nullptr) {
    // The newer refresh replaces the older one's requests. Its clearing packets have
    // already stopped every push, so the pushes the older one asked for come along.
    RequestBatch* old = g_pending;
    wnd->KillTimer(reinterpret_cast<UINT_PTR>(old));
    for (INT_PTR i = 0; i < old->stocks.GetSize(); ++i)
      if (old->stocks[i] != nullptr && !IsInStockArray(old->stocks[i], batch->stocks)) batch->stocks.Add(old->stocks[i]);
    // The older one cleared the pushes when it was handed over and was to ask for its
    // instruments again: a newer one that asks for none (extra history) must ask for them in
    // its place, or the page the older one refreshed would never be pushed to.
    if (!(old->flags & KQ_SEND_NO_PUSH_CLEAR) && old->stocks.GetSize() > 0) {
      batch->flags &= ~KQ_SEND_NO_PUSH_CLEAR;
      for (auto& [server, entry] : batch->servers) entry.autoPush = (entry.flags & KQ_SEND_NO_PUSH) ? 0 : 1;
    }
    CarryOtherRequesters(*old, *batch);
    Discard(old);
  }
  wnd->SetTimer(reinterpret_cast<UINT_PTR>(batch), kBatchDelayMs, nullptr);
  g_pending = batch;
  LiveBatches().insert(batch);
  return 1;
}

int CKqBase::IsEveryTimeData(DataHead* head, int type) {
  if (head == nullptr || IsBigOrderPush(head)) return 0;
  return head->m_type == (type != 0 ? (uint16_t)type : kPushRealTime) ? 1 : 0;
}
int CKqBase::IsEveryTimeTickData(DataHead* head) { return head != nullptr && head->m_type == 0x0A06 ? 1 : 0; }
int CKqBase::IsEveryTimeBorkerData(DataHead* head) { return head != nullptr && head->m_type == 0x0A05 ? 1 : 0; }
int CKqBase::IsEveryTime(DataHead* head) { return head != nullptr && (head->m_type >> 8) == 0x0A ? 1 : 0; }

int CKqBase::IsLastIndex(DataHead* head) {
  if (head == nullptr) return 0;
  if (IsEveryTime(head)) return 1;
  return head->m_index == GetPacketIndex(0) ? 1 : 0;
}

int CKqBase::IsSelfThis(DataHead* head) { return head != nullptr && head->m_key == m_nAskKey ? 1 : 0; }

int CKqBase::IsSelfData(DataHead* head, StockUserInfo* stock) {
  if (head == nullptr) return 0;
  if (stock == nullptr) stock = GetStock();
  if (stock == nullptr || head->m_privateKey.m_code.m_marketType == 0) return 0;
  const StockUserInfo* found = head->m_privateKey.GetStock();
  if (found == nullptr) return 0;
  return ZetCompareCode(&found->m_stockCode, &stock->m_stockCode);
}

int CKqBase::IsInStockArray(StockUserInfo* stock, CArray<StockUserInfo*, StockUserInfo*>& stocks) {
  if (stock == nullptr) return 0;
  for (INT_PTR i = 0; i < stocks.GetSize(); ++i)
    if (stocks[i] != nullptr && ZetCompareCode(&stocks[i]->m_stockCode, &stock->m_stockCode)) return 1;
  return 0;
}

namespace {

bool BelongsTo(StockUserInfo* stock, long server) {
  return IsSupportMarket((short)server) != 0 || !CKqBaseMainFrame::m_bUsedMultiSrv || server == 0 ||
         GetOperatorByCode(&stock->m_stockCode) == server;
}

// Futures markets whose pushes go with the second subscription.
bool IsGzMarket(short type) {
  const int t = (unsigned short)type;
  const int id = t & 0xFFF0, kind = t & 0xF;
  if ((id == 0x4500 || id == 0x4400) && kind == 1) return true;
  return ((id >= 0x4700 && id <= 0x4EF0) || (t >= 0x4F00 && t <= 0x4F0F)) && kind <= 8;
}

char* BuildPush(uint16_t type, CArray<StockUserInfo*, StockUserInfo*>& codes, int index, short& length, long server) {
  const int n = (int)codes.GetSize();
  length = (short)(8 * n + 28);
  char* buf = new char[length];
  std::memset(buf, 0, (size_t)length);
  auto* ask = reinterpret_cast<AskData*>(buf);
  ask->m_type = type;
  ask->m_index = (uint8_t)index;
  ask->m_operator = (uint8_t)(server << 2);
  ask->m_count = (uint16_t)n;
  for (int i = 0; i < n; ++i) std::memcpy(buf + 20 + 8 * i, &codes[i]->m_stockCode, 8);
  return buf;
}

}  // namespace

int CKqBase::GetEveryCodeAy(CArray<StockUserInfo*, StockUserInfo*>& in, CArray<StockUserInfo*, StockUserInfo*>& out,
                            long server) {
  for (INT_PTR i = 0; i < in.GetSize(); ++i) {
    StockUserInfo* s = in[i];
    if (s != nullptr && BelongsTo(s, server) && !IsInStockArray(s, out)) out.Add(s);
  }
  return (int)out.GetSize();
}

int CKqBase::GetEveryGzCodeAy(CArray<StockUserInfo*, StockUserInfo*>& in, CArray<StockUserInfo*, StockUserInfo*>& out,
                              long server) {
  for (INT_PTR i = 0; i < in.GetSize(); ++i) {
    StockUserInfo* s = in[i];
    if (s != nullptr && IsGzMarket(s->m_stockCode.m_marketType) && BelongsTo(s, server) && !IsInStockArray(s, out))
      out.Add(s);
  }
  return (int)out.GetSize();
}

char* CKqBase::GetEveryReqData(CArray<StockUserInfo*, StockUserInfo*>& stocks, int index, short& length, int,
                               long server) {
  length = 0;
  CArray<StockUserInfo*, StockUserInfo*> codes;
  GetEveryCodeAy(stocks, codes, server);
  return BuildPush(kPushRealTime, codes, index, length, server);
}

char* CKqBase::GetEveryGzReqData(CArray<StockUserInfo*, StockUserInfo*>& stocks, int index, short& length, int,
                                 long server) {
  length = 0;
  CArray<StockUserInfo*, StockUserInfo*> codes;
  GetEveryGzCodeAy(stocks, codes, server);
  return BuildPush(kPushFutures, codes, index, length, server);
}

// ---- answers ---------------------------------------------------------------------------

const DataHead* GetAnswerData(const void* record, int* length) {
  if (length != nullptr) *length = 0;
  if (record == nullptr) return nullptr;
  const char* r = static_cast<const char*>(record);
  DWORD size = 0, subKind = 0, total = 0;
  std::memcpy(&size, r, 4);
  if (size < 36) return nullptr;
  std::memcpy(&subKind, r + 16, 4);
  std::memcpy(&total, r + 24, 4);
  const void* data = nullptr;
  std::memcpy(&data, r + 32, sizeof data);
  if (subKind != 4 || data == nullptr || total < sizeof(DataHead)) return nullptr;
  NoteDelivered(data, (int)total);
  if (length != nullptr) *length = (int)total;
  return static_cast<const DataHead*>(data);
}

int GetDeliveredLength(const void* answer) {
  if (answer == nullptr) return -1;
  for (const Delivered& d : g_delivered)
    if (d.answer == answer) return d.length;
  return -1;
}

int FindPushRecord(const void* answer, int length, int kind, const CodeInfo* code) {
  if (answer == nullptr || code == nullptr) return -1;
  const char* a = static_cast<const char*>(answer);
  return kind == 0 ? WalkCounted(a, length, 12, 8, 24, code) : WalkCounted(a, length, 20, 16, 8, code);
}

int CKqBase::IsMyEverytimeData(AnsAutoTick* answer, StockUserInfo* stock) {
  if (stock == nullptr) stock = GetStock();
  if (answer == nullptr || stock == nullptr) return -1;
  return FindPushRecord(answer, GetDeliveredLength(answer), 0, &stock->m_stockCode);
}

int CKqBase::IsMyEverytimeData(AnsHKBrokerAutoPushData* answer, StockUserInfo* stock) {
  if (stock == nullptr) stock = GetStock();
  if (answer == nullptr || stock == nullptr) return -1;
  return FindPushRecord(answer, GetDeliveredLength(answer), 1, &stock->m_stockCode);
}

int CKqBase::IsMyEverytimeData(AnsKqAutoPushData* answer, CommRealTimeData** found, StockUserInfo* stock,
                               CArray<CommRealTimeData*, CommRealTimeData*>* all, ShareRealTimeData*) {
  if (found == nullptr || answer == nullptr) return -1;
  if (stock == nullptr) stock = GetStock();
  if (stock == nullptr) return -1;
  // Only an answer whose length came with it (GetAnswerData) is walked, and only that far.
  return FindRealTimeRecord(answer, GetDeliveredLength(answer), &stock->m_stockCode, found, all);
}

namespace {

// The look-ups of the delivery open on this thread: the same answer, length and code give
// the same entry. Each delivery starts empty, so an answer the library hands in the buffer
// of the last one is walked again.
struct DeliveredEntry {
  const void* answer = nullptr;
  int length = 0;
  CodeInfo code{};
  int index = -1;
  CommRealTimeData* record = nullptr;
};
struct Delivery {
  int open = 0;  // fan-outs within fan-outs share the outermost one's look-ups
  int used = 0;
  DeliveredEntry entries[4];
};
thread_local Delivery g_delivery;

}  // namespace

void BeginDelivery() {
  if (g_delivery.open++ == 0) g_delivery.used = 0;
}

void EndDelivery() {
  if (g_delivery.open > 0 && --g_delivery.open == 0) g_delivery.used = 0;
}

namespace {

int WalkRealTimeRecords(const void* answer, int length, const CodeInfo* code, CommRealTimeData** found,
                        CArray<CommRealTimeData*, CommRealTimeData*>* all);

}  // namespace

int FindRealTimeRecord(const void* answer, int length, const CodeInfo* code, CommRealTimeData** found,
                       CArray<CommRealTimeData*, CommRealTimeData*>* all) {
  if (answer == nullptr || code == nullptr || (found == nullptr && all == nullptr)) return -1;
  if (all != nullptr || g_delivery.open == 0) return WalkRealTimeRecords(answer, length, code, found, all);
  for (int i = 0; i < g_delivery.used; ++i) {
    const DeliveredEntry& e = g_delivery.entries[i];
    if (e.answer == answer && e.length == length && std::memcmp(&e.code, code, sizeof e.code) == 0) {
      if (e.index >= 0) *found = e.record;
      return e.index;
    }
  }
  CommRealTimeData* record = nullptr;
  const int index = WalkRealTimeRecords(answer, length, code, &record, nullptr);
  if (index >= 0) *found = record;
  if (g_delivery.used < (int)std::size(g_delivery.entries))
    g_delivery.entries[g_delivery.used++] = DeliveredEntry{answer, length, *code, index, record};
  return index;
}

namespace {

int WalkRealTimeRecords(const void* answer, int length, const CodeInfo* code, CommRealTimeData** found,
                        CArray<CommRealTimeData*, CommRealTimeData*>* all) {
  const long end = length;
  const char* base = reinterpret_cast<const char*>(answer);
  if (end < 20) return -1;
  int32_t count = 0;
  std::memcpy(&count, base + 16, 4);
  auto* rec = reinterpret_cast<CommRealTimeData*>(const_cast<char*>(base) + 20);
  for (int32_t i = 0; i < count; ++i) {
    const long at = reinterpret_cast<const char*>(rec) - base;
    // A record of unknown size cannot be stepped over, and none may reach past the end.
    if (end - at < CommRealTimeData::kHeadSize) break;
    const int size = rec->GetSize();
    if (size == 0 || size > end - at) break;
    if (ZetCompareCode(&rec->m_ciStockCode, code)) {
      if (all == nullptr) {
        *found = rec;
        return i;
      }
      all->Add(rec);
    }
    rec = rec->GetNext();
  }
  return all != nullptr ? (int)all->GetSize() : -1;
}

}  // namespace

// ---- pushed real-time records ------------------------------------------------------------

int CommRealTimeData::BodySizeOf(short type) {
  if (type < -0x7000) return 24;
  switch (MarketCategory(type)) {
    case kMarketStock: return CStockManager::IsIndex(type) ? 80 : 112;
    case kMarketHongKong: return 108;
    case kMarketFutures:
    case kMarketForeign: return 96;
  }
  return 0;
}

CommRealTimeData* CommRealTimeData::GetNext() {
  const int size = GetSize();
  return size == 0 ? this : reinterpret_cast<CommRealTimeData*>(reinterpret_cast<char*>(this) + size);
}

const CommRealTimeData* CommRealTimeData::GetNext() const { return const_cast<CommRealTimeData*>(this)->GetNext(); }
