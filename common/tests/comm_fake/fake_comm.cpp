// The stand-in communication library (see FakeComm.h).
#include "FakeComm.h"

#include <cstring>

#include "CommunicationDllConnect.h"

// Default visibility with C linkage keeps the plain function name in the library's symbol table,
// even when the build hides other symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
FakeCommControl g_control;

// The pointer stays valid until that session is erased, since std::map does not move its entries.
FakeCommSession* Find(DWORD h) {
  auto it = g_control.sessions.find(h);
  return it == g_control.sessions.end() ? nullptr : &it->second;
}
}  // namespace

FAKE_EXPORT FakeCommControl* FakeCommGetControl() { return &g_control; }

FAKE_EXPORT int ZetCommInit(LPCSTR, DqtConnectParam*) {
  ++g_control.inits;
  return g_control.initResult;
}

FAKE_EXPORT int ZetConnect(DqtConnectParam* p) {
  if (!p || !p->m_szServerAddr[0] || p->m_nPort < 1) return 0;
  auto* slot = static_cast<DWORD*>(DqtIdToAddress(p->m_dwHandleSlot));
  // The caller's slot reads 0 until the session and the call record exist. A call refused above
  // leaves the slot as it was.
  if (slot) *slot = 0;
  DWORD h = g_control.nextHandle++;
  FakeCommSession s;
  if (g_control.connectAtOnce) {
    s.state = 3;
    s.connected = true;
  }
  g_control.sessions[h] = s;
  FakeConnectCall call;
  // The bounded length also copes with an address that fills its field without a terminator.
  call.address.assign(p->m_szServerAddr, strnlen(p->m_szServerAddr, sizeof p->m_szServerAddr));
  call.port = p->m_nPort;
  call.loginCode = p->m_nLoginCode;
  call.notifyWnd = p->m_hNotifyWnd;
  call.handle = h;
  g_control.connects.push_back(call);
  if (slot) *slot = h;
  return 1;
}

FAKE_EXPORT int ZetIsConnect(DWORD h) {
  FakeCommSession* s = Find(h);
  return s && s->connected ? 1 : 0;
}

FAKE_EXPORT int ZetDisconnect(DWORD h) {
  if (!Find(h)) return 0;
  g_control.disconnects.push_back(h);
  // A nonzero disconnectResult keeps the session in the table, so the same handle can be
  // disconnected again; the attempt is logged either way.
  if (g_control.disconnectResult == 0) g_control.sessions.erase(h);
  return g_control.disconnectResult;
}

FAKE_EXPORT int ZetSendData(DWORD h, const void* data, int length) {
  FakeCommSession* s = Find(h);
  if (!s || !s->connected) return 0;
  // Null data with length -1 is the keep-alive probe, and probeResult decides its answer. Other
  // sends on a connected session succeed unrecorded.
  if (!data && length == -1) {
    ++s->probes;
    ++g_control.probes;
    return g_control.probeResult;
  }
  return 1;
}

FAKE_EXPORT int ZetSendFile(DWORD h, LPCSTR) {
  // Unknown handles are logged too, and erasing one changes nothing.
  g_control.releases.push_back(h);
  g_control.sessions.erase(h);
  return 0;
}

FAKE_EXPORT int ZetGetLastError(char*, int) { return 0; }
FAKE_EXPORT int ZetSetCommOptions(DWORD, DqtConnectParam*, DWORD, int, DqtConnectParam*) { return 1; }
FAKE_EXPORT void SetControlColor(int, void*) {}

FAKE_EXPORT int ZetGetConnectStatus(DWORD h, int) {
  FakeCommSession* s = Find(h);
  // An unknown handle gives -1, which keeps it apart from state 0, a closed session.
  return s ? s->state : -1;
}
