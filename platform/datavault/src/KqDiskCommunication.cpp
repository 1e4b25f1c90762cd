#include "datavault/KqDiskCommunication.h"

#include "datavault/KqDisk.h"

#include "KqTools.h"
#include "MarketRecords.h"
#include "SysbenchMessages.h"
#include "local_store.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace {

// Which connection a disk object belongs to, and the session its records carry. The
// store runs on the user-interface thread only, like the client that calls it.
struct DiskLink {
  CKqDiskCommunication* conn = nullptr;
  DWORD session = 0;
};
// Never destroyed: the client's connection object is a static whose destructor may run
// after this file's statics are gone.
std::map<const CKqDisk*, DiskLink>& Links() {
  static auto* links = new std::map<const CKqDisk*, DiskLink>;
  return *links;
}

// The parameters of the bar requests the store saw, so that the server's answer (which
// names only its requester key, index and instrument) can be written to the right file.
struct AskedBars {
  uint32_t key;
  uint8_t index;
  unsigned char privateKey[8];
  KqDiskDayParam param;
};
std::deque<AskedBars>& Asked() {
  static auto* asked = new std::deque<AskedBars>;
  return *asked;
}
constexpr size_t kAskedKept = 256;

constexpr uint16_t kDayAnswerTypes[] = {0x0400, 0x0402, 0x0413, 0x0414};
constexpr int kDayRequestLength = 44;
constexpr int kBarsOffset = 24;

void LogDrop(const char* what) {
  CKqTools::WriteError(CString("Datavault KqDiskCommunication: ") + what);
}

uint16_t TypeOf(const void* p) {
  uint16_t t;
  std::memcpy(&t, p, 2);
  return t;
}

}  // namespace

namespace datavault {

int SendDiskAnswer(const CKqDisk* disk, const void* packet, int length) {
  auto it = Links().find(disk);
  if (it == Links().end() || it->second.conn == nullptr || packet == nullptr || length <= 0) return 0;
  HWND wnd = it->second.conn->GetNotifyWnd();
  if (!IsWindow(wnd)) return 0;
  KqDiskAnswerRecord rec;
  rec.m_hHandle = it->second.session;
  rec.m_dwTotal = rec.m_dwDone = (DWORD)length;
  rec.m_pData = static_cast<const BYTE*>(packet);
  SendMessage(wnd, g_nNotifyMessage, 0, (LPARAM)&rec);
  return 1;
}

}  // namespace datavault

CKqDiskCommunication::CKqDiskCommunication() = default;

CKqDiskCommunication::~CKqDiskCommunication() {
  if (m_pDisk) DqtDisconnect(m_pDisk);
}

DWORD CKqDiskCommunication::SessionOf(const CKqDisk* disk) {
  auto it = Links().find(disk);
  return it == Links().end() ? 0 : it->second.session;
}

int CKqDiskCommunication::DqtConnect(DqtConnectParam* param) {
  if (param == nullptr) return 0;
  if (m_pDisk == nullptr) {
    m_pDisk = new CKqDisk;
    Links()[m_pDisk] = DiskLink{this, DqtAddressToId(m_pDisk)};
  }
  m_hNotifyWnd = (HWND)(UINT_PTR)param->m_hNotifyWnd;
  m_ppSlot = static_cast<CKqDisk**>(DqtIdToAddress(param->m_dwHandleSlot));
  if (m_ppSlot) *m_ppSlot = m_pDisk;
  return 1;
}

int CKqDiskCommunication::DqtDisconnect(CKqDisk* session) {
  if (session == nullptr || session != m_pDisk) return 0;
  auto it = Links().find(m_pDisk);
  if (it != Links().end()) {
    DqtReleaseAddressId(it->second.session);
    Links().erase(it);
  }
  if (m_ppSlot && *m_ppSlot == m_pDisk) *m_ppSlot = nullptr;
  delete m_pDisk;
  m_pDisk = nullptr;
  m_ppSlot = nullptr;
  m_hNotifyWnd = nullptr;
  Asked().clear();
  return 1;
}

int CKqDiskCommunication::DqtSendData(CKqDisk* session, const void* data, int length) {
  if (session == nullptr || session != m_pDisk || data == nullptr || length < 2) return 0;
  const auto* p = static_cast<const unsigned char*>(data);
  switch (TypeOf(p)) {
    case kKqDiskStoreAnswer: {
      KqDiskStoreAnswer w;
      std::memcpy(&w.m_nType, p, 2);
      std::memcpy(&w.m_lDate, p + 2, 4);
      std::memcpy(&w.m_lLength, p + 6, 4);
      std::memcpy(&w.m_dwPacket, p + 10, 4);
      std::memcpy(&w.m_lLength2, p + 14, 4);
      return StoreAnswer(w);
    }
    case kKqDiskAskRequest: {
      KqDiskAskRequest w;
      std::memcpy(&w.m_nType, p, 2);
      std::memcpy(&w.m_lReserved, p + 2, 4);
      std::memcpy(&w.m_lLength, p + 6, 4);
      std::memcpy(&w.m_dwRequest, p + 10, 4);
      std::memcpy(&w.m_lLocalMode, p + 14, 4);
      return AnswerRequest(w);
    }
    default:
      return 0;
  }
}

int CKqDiskCommunication::StoreAnswer(const KqDiskStoreAnswer& w) {
  const auto* packet = static_cast<const unsigned char*>(DqtIdToAddress(w.m_dwPacket));
  // The shorter of the two lengths is what surely arrived.
  const uint32_t length = std::min(w.m_lLength, w.m_lLength2);
  if (packet == nullptr || length < sizeof(DataHead)) return 0;
  DataHead head;
  std::memcpy(&head, packet, sizeof head);
  if (head.m_type == 0x0101) return datavault::KeepInitData(packet, length) ? 1 : 0;
  if (head.m_type == 0x0201 || head.m_type == 0x0A01) {
    m_pDisk->KeepNowData(packet, length);
    return 1;
  }
  bool bars = false;
  for (uint16_t t : kDayAnswerTypes) bars |= head.m_type == t;
  if (!bars) return 0;  // nothing else is kept on disk yet
  if (length < (uint32_t)kBarsOffset) {
    LogDrop("bar answer shorter than its header: dropped");
    return 0;
  }
  int32_t count;
  std::memcpy(&count, packet + 16, 4);
  if (count <= 0) return 0;
  if ((uint64_t)count * sizeof(StockDay) > length - kBarsOffset) {
    LogDrop("bar answer count past the bytes received: dropped");
    return 0;
  }
  for (auto it = Asked().rbegin(); it != Asked().rend(); ++it) {
    if (it->key != head.m_key || it->index != head.m_index || std::memcmp(it->privateKey, packet + 8, 8) != 0)
      continue;
    unsigned char record[28];
    std::memcpy(record, &it->param, 20);
    std::memcpy(record + 20, &it->param.m_ciCode, sizeof(CodeInfo));
    std::vector<StockDay> list((size_t)count);
    std::memcpy(list.data(), packet + kBarsOffset, (size_t)count * sizeof(StockDay));
    return m_pDisk->WriteDayDataNew(record, list.data(), count) >= 0 ? 1 : 0;
  }
  return 0;  // an answer to a request the store never saw: its unit is unknown
}

int CKqDiskCommunication::AnswerRequest(const KqDiskAskRequest& w) {
  const auto* request = static_cast<const unsigned char*>(DqtIdToAddress(w.m_dwRequest));
  if (request == nullptr || w.m_lLength < 2) return 0;
  if (TypeOf(request) != kAskComposite) return AnswerOne(request, w.m_lLength, w.m_lLocalMode);
  // A composite: u16 member count at 16, u16 lengths from 18, the members after them; each
  // member is answered on its own, none read past the request's end.
  if (w.m_lLength < 18) return 0;
  uint16_t members;
  std::memcpy(&members, request + 16, 2);
  size_t at = 18 + 2 * (size_t)members;
  if (at > w.m_lLength) {
    LogDrop("composite request whose lengths run past its end: dropped");
    return 0;
  }
  int taken = 0;
  for (size_t k = 0; k < members; ++k) {
    uint16_t len;
    std::memcpy(&len, request + 18 + 2 * k, 2);
    if (len > w.m_lLength - at) {
      LogDrop("composite request whose members run past its end: rest dropped");
      break;
    }
    if (len >= 2 && TypeOf(request + at) != kAskComposite) taken |= AnswerOne(request + at, len, w.m_lLocalMode);
    at += len;
  }
  return taken;
}

int CKqDiskCommunication::AnswerOne(const unsigned char* request, uint32_t length, int32_t localMode) {
  if (length < 2 || TypeOf(request) != 0x0414) return 0;  // other requests are not answered from disk
  if (length < (uint32_t)kDayRequestLength) {
    LogDrop("bar request shorter than 44 bytes: dropped");
    return 0;
  }
  AskedBars asked;
  std::memcpy(&asked.key, request + 4, 4);
  asked.index = request[2];
  std::memcpy(asked.privateKey, request + 8, 8);
  std::memcpy(&asked.param, request + 20, 20);
  Asked().push_back(asked);
  if (Asked().size() > kAskedKept) Asked().pop_front();
  if (localMode == 0) return 1;  // the user switched local reading off
  const KqDayDataRet* ret = m_pDisk->GetDayData(request, nullptr, 0, 0);
  if (ret == nullptr || ret->m_nSize <= 0) return 1;
  std::vector<unsigned char> answer((size_t)kBarsOffset + (size_t)ret->m_nSize * sizeof(StockDay));
  std::memcpy(answer.data(), request, sizeof(DataHead));  // type, index, operator, key, instrument
  const int32_t count = ret->m_nSize;
  std::memcpy(answer.data() + 16, &count, 4);
  std::memcpy(answer.data() + 20, &count, 4);
  std::memcpy(answer.data() + kBarsOffset, ret->m_pData, (size_t)count * sizeof(StockDay));
  datavault::SendDiskAnswer(m_pDisk, answer.data(), (int)answer.size());
  return 1;
}
