// The quote session of the communication library without a socket, for the targets that
// feed it what a server or a proxy sends. Records go to a message-only window that takes
// them and answers 0, as a client that reads nothing would.
#pragma once

#include <windows.h>

#include <Session.h>

namespace kr::fuzz {

inline HWND SinkWindow() {
  static HWND h = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "KrFuzzSink";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "KrFuzzSink", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }();
  return h;
}

inline UINT SinkMessage() {
  static UINT m = RegisterWindowMessageA("ZET Comm Data");
  return m;
}

// The working session with its protected parts in reach.
class FuzzSession : public CExSession {
 public:
  explicit FuzzSession(CSession* handle) : CExSession(SinkWindow(), SinkMessage(), handle) {}
  void PendingProxy(int kind, bool withPassword, int socks5Step) {
    m_pProxy = std::make_unique<CommProxyRecord>();
    m_pProxy->m_nKind = kind;
    m_pProxy->m_strHost = "127.0.0.1";
    m_pProxy->m_nPort = 1080;
    m_pProxy->m_strUser = "user";
    if (withPassword) m_pProxy->m_strPassword = "secret";
    m_strExHost = "quotes.example";
    m_nExPort = 8001;
    m_bProxyPending = true;
    m_nProxyStep = socks5Step;
  }
  void ProxyReply(const BYTE* data, int count) { OnProxyReply(data, count); }
  int LoginAnswer(const BYTE* data, int count) { return OnLoginAnswer(data, count); }
  bool ProxyPending() const { return m_bProxyPending; }
};

}  // namespace kr::fuzz
