// What the communication tests share: windows that record the answers they are sent, a
// local store that records its wrappers, and a connection whose library is a recorder.
#pragma once

#include <gtest/gtest.h>

#include <SysbenchMessages.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/CommDispatch.h"

namespace kr::quote::test {

struct Delivery {
  std::string window;
  uint16_t type;
  DWORD total;
  WPARAM wParam;
};

// Every delivery of every recording window, in arrival order.
inline std::vector<Delivery>& Deliveries() {
  static std::vector<Delivery> all;
  return all;
}

// A window (or a control bar, for a frame's bar map) that records what reaches it.
template <class Base>
class RecordingWndOf : public Base {
 public:
  explicit RecordingWndOf(std::string name) : m_name(std::move(name)) {
    this->CreateEx(0, AfxRegisterWndClass(0), m_name.c_str(), WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
  }
  ~RecordingWndOf() override {
    if (this->m_hWnd) this->DestroyWindow();
  }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == g_nNotifyMessage && l) {
      auto* rec = reinterpret_cast<CNI_ReceiveData*>(l);
      uint16_t type = 0;
      if (rec->m_pData && rec->m_nReceived >= 2) std::memcpy(&type, rec->m_pData, 2);
      Deliveries().push_back({m_name, type, rec->m_nTotal, w});
      return 0;
    }
    return Base::WindowProc(m, w, l);
  }

 private:
  std::string m_name;
};
using RecordingWnd = RecordingWndOf<CWnd>;

// The wrappers the local store was handed: type, value, length, the packet's first word, last.
struct StoredWrapper {
  uint16_t type;
  uint32_t value;
  uint32_t length;
  uint16_t packetType;
  int32_t last;
};

class RecordingStore : public CLocalStoreLink {
 public:
  std::vector<StoredWrapper> seen;
  std::vector<DWORD> sessions;
  int answer = 1;
  int DqtSendData(DWORD session, const void* wrapper, int length) override {
    EXPECT_EQ(length, 4);
    LocalStoreWrapper w;
    std::memcpy(&w, wrapper, sizeof w);
    uint16_t packetType = 0;
    if (const void* p = DqtIdToAddress(w.m_nPacket); p && w.m_nLength >= 2) std::memcpy(&packetType, p, 2);
    seen.push_back({w.m_nType, w.m_nValue, w.m_nLength, packetType, (int32_t)w.m_nLast});
    sessions.push_back(session);
    return answer;
  }
};

// Little-endian packet building.
struct Bytes {
  std::vector<BYTE> b;
  Bytes& u16(uint16_t v) { return raw(&v, 2); }
  Bytes& i32(int32_t v) { return raw(&v, 4); }
  Bytes& pad(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Bytes& raw(const void* p, size_t n) {
    b.insert(b.end(), (const BYTE*)p, (const BYTE*)p + n);
    return *this;
  }
  Bytes& add(const Bytes& o) { return raw(o.b.data(), o.b.size()); }
};

// An answer of a type, padded with its head to n bytes.
inline Bytes Answer(uint16_t type, size_t n = 16) {
  Bytes a;
  a.u16(type).pad(n - 2);
  return a;
}

}  // namespace kr::quote::test
