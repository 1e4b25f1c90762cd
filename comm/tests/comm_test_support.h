// A client window that keeps a copy of every event record it gets.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CommModule.h"
#include "Session.h"
#include "kr/test/bytes.h"
#include "kr/test/pump.h"

namespace commtest {

struct Rec {
  DWORD size = 0, handle = 0, event = 0, serverType = 0;
  DWORD sub = 0;  // sub-kind, or closed-by-peer for the closed record
  DWORD extra = 0, total = 0, done = 0;
  std::string bytes;  // text or received payload
  const void* address = nullptr;
};

inline UINT NotifyMessage() {
  static UINT msg = RegisterWindowMessageA("ZET Comm Data");
  return msg;
}

// Copies a record as the client would.
inline Rec Copy(const CommNotifyRecord* r) {
  Rec c;
  c.address = r;
  c.size = r->m_dwSize;
  c.handle = r->m_hHandle;
  c.event = r->m_dwEvent;
  c.serverType = r->m_dwServerType;
  if (r->m_dwSize == COMM_RECORD_CLOSED) {
    c.sub = ((const CommNotifyClosed*)r)->m_bClosedByPeer;
  } else if (r->m_dwSize == COMM_RECORD_TEXT) {
    auto* t = (const CommNotifyText*)r;
    c.sub = t->m_dwSubKind;
    if (t->m_pData && r->m_dwEvent == COMM_EVENT_FAILURE) c.bytes = (const char*)t->m_pData;
    if (r->m_dwEvent == COMM_EVENT_READY) {
      c.total = t->m_dwLength;
      if (t->m_pData) c.bytes.assign((const char*)t->m_pData, t->m_dwLength);
    }
  } else if (r->m_dwSize == COMM_RECORD_DATA) {
    auto* d = (const CommNotifyData*)r;
    c.sub = d->m_dwSubKind;
    c.extra = d->m_dwExtra;
    c.total = d->m_dwTotal;
    c.done = d->m_dwDone;
    if (d->m_dwSubKind == COMM_PART_DONE || d->m_dwSubKind == COMM_PART_START) {
      if (d->m_pData && (d->m_dwEvent == COMM_EVENT_SEND || d->m_dwSubKind == COMM_PART_DONE))
        c.bytes.assign((const char*)d->m_pData, d->m_dwTotal);
    }
  }
  return c;
}

class ClientWindow {
 public:
  ClientWindow() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &ClientWindow::Proc;
      wc.lpszClassName = "CommTestClient";
      RegisterClassA(&wc);
      registered = true;
    }
    hwnd_ = CreateWindowExA(0, "CommTestClient", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, (LONG_PTR)this);
  }
  ~ClientWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

  std::vector<Rec> records;
  // Runs inside the handler of each record; its result is the handler's.
  std::function<LRESULT(const CommNotifyRecord*)> onRecord;

  std::vector<Rec> Of(DWORD event, DWORD sub = ~0u) const {
    std::vector<Rec> out;
    for (auto& r : records)
      if (r.event == event && (sub == ~0u || r.sub == sub)) out.push_back(r);
    return out;
  }
  std::vector<std::string> Received() const {
    std::vector<std::string> out;
    for (auto& r : Of(COMM_EVENT_RECEIVE, COMM_PART_DONE)) out.push_back(r.bytes);
    return out;
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = (ClientWindow*)GetWindowLongPtrA(h, GWLP_USERDATA);
    if (self && msg == NotifyMessage() && lp) {
      Rec r = Copy((const CommNotifyRecord*)lp);
      self->records.push_back(r);
      if (self->onRecord) return self->onRecord((const CommNotifyRecord*)lp);
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  HWND hwnd_;
};

// The kit's pumping, under the names these tests have always used.
using kr::test::PumpFor;
using kr::test::PumpUntil;

// The largest single allocation of the process while tracking is on.
void TrackAllocations(bool on);
size_t LargestAllocation();

using kr::test::Le32;

// Sets the shared settings' common user and password for one test and puts back what was
// there before.
class ScopedSharedUser {
 public:
  ScopedSharedUser(const char* user, const char* pwd)
      : info_(CommGetApp().GetSharedInfo()), saved_(info_) {
    strcpy(info_.m_szCommonUser, user);
    strcpy(info_.m_szCommonPwd, pwd);
  }
  ~ScopedSharedUser() { info_ = saved_; }
  ScopedSharedUser(const ScopedSharedUser&) = delete;
  ScopedSharedUser& operator=(const ScopedSharedUser&) = delete;

 private:
  DqtCommonalityInfo& info_;
  DqtCommonalityInfo saved_;
};

}  // namespace commtest
