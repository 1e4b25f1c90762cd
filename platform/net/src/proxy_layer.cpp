// The proxy layer: connects to the proxy instead of the target, runs the SOCKS4, SOCKS4A,
// SOCKS5 or HTTP CONNECT handshake, and only then reports the connection to the layer
// above. Every reply is checked; nothing is read beyond the end of the proxy's reply, so
// the first byte the application receives is the target's; a handshake that stalls ends
// with PROXYERROR_TIMEOUT after kHandshakeTimeoutMs on the process clock.
#include <cstring>

#include "kr/asyncsocketex.h"
#include "kr/clock.h"

namespace {

// Bounds the memory and reading spent on an HTTP proxy that never sends the blank line ending its
// header.
constexpr size_t kMaxHttpReply = 8192;

// inet_pton wants four decimal parts, so a short form such as "10.1" counts as a name. The address
// is written only on success.
bool IsDotted(const std::string& host, in_addr* out) { return inet_pton(AF_INET, host.c_str(), out) == 1; }

// A host name that can go into a request as it is: no controls, blanks or separators that
// would change the request line or the header.
bool CleanHost(const std::string& host) {
  // 255 is also the most that the single length byte in Socks5Request can express.
  if (host.empty() || host.size() > 255) return false;
  for (unsigned char c : host)
    if (c <= 0x20 || c == 0x7F || c == '/' || c == '@') return false;
  return true;
}

// Turns 3 bytes into 4 characters of 6 bits each: "a:b" is 0x613A62, which splits into 24, 19, 41
// and 34 and gives "YTpi". Empty input gives empty output.
std::string Base64(const std::string& in) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // Without the uint8_t casts, bytes from 0x80 up could be sign-extended and spoil the
    // neighbouring bits.
    uint32_t v = ((uint8_t)in[i] << 16) | ((uint8_t)in[i + 1] << 8) | (uint8_t)in[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One byte left over gives two characters and "==" ("M" becomes "TQ=="); two give three and "="
  // ("Ma" becomes "TWE=").
  if (i + 1 == in.size()) {
    uint32_t v = (uint8_t)in[i] << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    uint32_t v = ((uint8_t)in[i] << 16) | ((uint8_t)in[i + 1] << 8);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Appends the port high byte first, as SOCKS expects: 1080 is 0x0438 and goes out as 04 38.
void PutPort(std::string& s, UINT port) {
  s += (char)((port >> 8) & 0xFF);
  s += (char)(port & 0xFF);
}

}  // namespace

CAsyncProxySocketLayer::CAsyncProxySocketLayer()
    : m_nProxyType(PROXYTYPE_NOPROXY), m_nProxyPort(0), m_bUseLogon(FALSE), m_nTargetPort(0), m_step(kIdle),
      m_need(0), m_startTick(0) {}

CAsyncProxySocketLayer::~CAsyncProxySocketLayer() = default;

// The longer overloads start from here, so a new proxy never inherits the old host or logon. Set
// the proxy before Connect: the type and logon are read again during the handshake.
void CAsyncProxySocketLayer::SetProxy(int nProxyType) {
  m_nProxyType = nProxyType;
  m_strProxyHost.clear();
  m_nProxyPort = 0;
  m_strUser.clear();
  m_strPass.clear();
  m_bUseLogon = FALSE;
}

void CAsyncProxySocketLayer::SetProxy(int nProxyType, const char* pProxyHost, int nProxyPort) {
  SetProxy(nProxyType);
  m_strProxyHost = pProxyHost ? pProxyHost : "";
  m_nProxyPort = nProxyPort;
}

void CAsyncProxySocketLayer::SetProxy(int nProxyType, const char* pProxyHost, int nProxyPort, const char* pProxyUser,
                                      const char* pProxyPass) {
  SetProxy(nProxyType, pProxyHost, nProxyPort);
  m_strUser = pProxyUser ? pProxyUser : "";
  m_strPass = pProxyPass ? pProxyPass : "";
  // Logon depends on the user name alone; a password without one is not used.
  m_bUseLogon = !m_strUser.empty();
}

// Through a proxy, the address is turned into text and handed to the host name overload, so both
// share the same checks and state setup. The port changes to host order because PutPort does its
// own byte ordering.
BOOL CAsyncProxySocketLayer::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
  if (m_nProxyType == PROXYTYPE_NOPROXY) return ConnectNext(lpSockAddr, nSockAddrLen);
  if (!lpSockAddr || nSockAddrLen < (int)sizeof(sockaddr_in) || lpSockAddr->sa_family != AF_INET) {
    WSASetLastError(WSAEAFNOSUPPORT);
    return FALSE;
  }
  const sockaddr_in* sa = (const sockaddr_in*)lpSockAddr;
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &sa->sin_addr, text, sizeof text);
  return Connect(text, ntohs(sa->sin_port));
}

// Stores the target and connects the socket to the proxy; the target is first sent from OnConnect
// by way of StartHandshake. A TRUE result therefore does not mean that the tunnel stands.
BOOL CAsyncProxySocketLayer::Connect(LPCTSTR lpszHostAddress, UINT nHostPort) {
  if (m_nProxyType == PROXYTYPE_NOPROXY) return ConnectNext(lpszHostAddress, nHostPort);
  if (m_nProxyType < PROXYTYPE_SOCKS4 || m_nProxyType > PROXYTYPE_HTTP11 || m_strProxyHost.empty() ||
      m_nProxyPort <= 0 || m_nProxyPort > 65535) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  std::string host = lpszHostAddress ? lpszHostAddress : "";
  if (!CleanHost(host) || nHostPort == 0 || nHostPort > 65535) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  // SOCKS5 sends the user name and password each behind one length byte, so 256 characters would
  // not fit. The other protocols have no such byte.
  if (m_bUseLogon && (m_strUser.size() > 255 || m_strPass.size() > 255) && m_nProxyType == PROXYTYPE_SOCKS5) {
    DoLayerCallback(LAYERCALLBACK_LAYERSPECIFIC, PROXYERROR_AUTHNOLOGON);
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  in_addr ip;
  if (m_nProxyType == PROXYTYPE_SOCKS4 && !IsDotted(host, &ip)) {
    // SOCKS4 carries only an address: resolve it here.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    // This lookup blocks the caller. The AF_INET hint is what makes the cast to sockaddr_in below
    // valid, and only the first address is used.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) {
      DoLayerCallback(LAYERCALLBACK_LAYERSPECIFIC, PROXYERROR_CANTRESOLVEHOST);
      WSASetLastError(WSAHOST_NOT_FOUND);
      return FALSE;
    }
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &((sockaddr_in*)res->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(res);
    // With the address as text, StartHandshake finds a dotted target and never sends a name to a
    // plain SOCKS4 proxy.
    host = text;
  }
  m_strTargetHost = host;
  m_nTargetPort = nHostPort;
  m_out.clear();
  m_in.clear();
  m_need = 0;
  // The step is set before connecting because OnConnect starts the handshake only in kToProxy; in
  // kIdle it would pass the proxy's connect event on as if it were the target's.
  m_step = kToProxy;
  SetLayerState(LAYERSTATE_CONNECTING);
  BOOL ok = ConnectNext(m_strProxyHost.c_str(), (UINT)m_nProxyPort);
  // WSAEWOULDBLOCK means the connect is still under way, so the step stays kToProxy and OnConnect
  // carries on later. For other errors the code is kept across the state change.
  if (!ok && WSAGetLastError() != WSAEWOULDBLOCK) {
    int err = WSAGetLastError();
    m_step = kFailed;
    SetLayerState(LAYERSTATE_ABORTED);
    WSASetLastError(err);
  }
  return ok;
}

// While the handshake runs the application is told to wait, which keeps its data from mixing with
// the bytes in m_out.
int CAsyncProxySocketLayer::Send(const void* lpBuf, int nBufLen, int nFlags) {
  if (m_nProxyType == PROXYTYPE_NOPROXY || m_step == kDone) return SendNext(lpBuf, nBufLen, nFlags);
  WSASetLastError(m_step == kFailed || m_step == kIdle ? WSAENOTCONN : WSAEWOULDBLOCK);
  return SOCKET_ERROR;
}

// Refusing reads until kDone keeps the application from taking parts of the proxy's reply, which
// ReadReply needs.
int CAsyncProxySocketLayer::Receive(void* lpBuf, int nBufLen, int nFlags) {
  if (m_nProxyType == PROXYTYPE_NOPROXY || m_step == kDone) return ReceiveNext(lpBuf, nBufLen, nFlags);
  WSASetLastError(m_step == kFailed || m_step == kIdle ? WSAENOTCONN : WSAEWOULDBLOCK);
  return SOCKET_ERROR;
}

void CAsyncProxySocketLayer::Close() {
  m_step = kIdle;
  m_out.clear();
  m_in.clear();
  m_need = 0;
  CAsyncSocketExLayer::Close();
}

void CAsyncProxySocketLayer::OnConnect(int nErrorCode) {
  if (m_step != kToProxy) {
    if (m_step == kIdle || m_nProxyType == PROXYTYPE_NOPROXY) CAsyncSocketExLayer::OnConnect(nErrorCode);
    return;
  }
  if (nErrorCode) {
    Fail(PROXYERROR_NOCONN, nErrorCode, (WPARAM)nErrorCode);
    return;
  }
  // On FALSE, Fail has already reported the error, so no timer may be started.
  if (!StartHandshake()) return;
  // The time limit counts from here; the time taken to reach the proxy is not part of it.
  m_startTick = kr::ProcessClock().TickMs();
  SetLayerTimer(kHandshakeTimeoutMs);
  SendPending();
}

// Puts the first message into m_out and sets the step and the number of reply bytes to expect. It
// sends nothing itself; OnConnect does that through SendPending.
BOOL CAsyncProxySocketLayer::StartHandshake() {
  std::string& o = m_out;
  o.clear();
  m_in.clear();
  in_addr ip{};
  bool dotted = IsDotted(m_strTargetHost, &ip);
  switch (m_nProxyType) {
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A: {
      o += (char)4;
      o += (char)1;
      PutPort(o, m_nTargetPort);
      if (dotted) {
        o.append((const char*)&ip.s_addr, 4);  // network order already
      } else {
        // The explicit length is needed because the literal begins with NUL bytes.
        o.append("\0\0\0\x01", 4);  // 0.0.0.x: the proxy resolves the name that follows
      }
      o += m_strUser;
      o += '\0';
      if (!dotted) {
        o += m_strTargetHost;
        o += '\0';
      }
      m_step = kSocks4Reply;
      m_need = 8;
      return TRUE;
    }
    case PROXYTYPE_SOCKS5:
      o += (char)5;
      // Offers the methods 0 (no logon) and 2 (user name and password) when there is a logon,
      // otherwise only 0. The byte before them is their count.
      if (m_bUseLogon) {
        o += (char)2;
        o += (char)0;
        o += (char)2;
      } else {
        o += (char)1;
        o += (char)0;
      }
      m_step = kSocks5Method;
      m_need = 2;
      return TRUE;
    case PROXYTYPE_HTTP11: {
      std::string target = m_strTargetHost + ":" + std::to_string(m_nTargetPort);
      o = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
      // Base64 keeps whatever the user typed out of the header's syntax.
      if (m_bUseLogon) o += "Proxy-Authorization: Basic " + Base64(m_strUser + ":" + m_strPass) + "\r\n";
      o += "\r\n";
      m_step = kHttpReply;
      // An HTTP reply has no length known beforehand; ReadReply looks for the blank line instead
      // of using m_need.
      m_need = 0;
      return TRUE;
    }
    default:
      Fail(PROXYERROR_PROTOCOL, WSAECONNABORTED);
      return FALSE;
  }
}

// Sends as much of m_out as the socket takes and keeps the rest for OnSend. The result is true
// only after Fail, which matches HandleReply: true means stop reading, false means the handshake
// goes on.
bool CAsyncProxySocketLayer::SendPending() {
  while (!m_out.empty()) {
    int n = SendNext(m_out.data(), (int)m_out.size(), 0);
    if (n == SOCKET_ERROR) {
      int err = WSAGetLastError();
      if (err == WSAEWOULDBLOCK) return false;  // FD_WRITE brings us back
      return Fail(PROXYERROR_NOCONN, err, (WPARAM)err);
    }
    m_out.erase(0, (size_t)n);
  }
  return false;
}

// Builds the connect request sent once the proxy has accepted a method or the logon. For "ab.cd"
// port 443 it is 05 01 00 03 05 61 62 2E 63 64 01 BB, where 03 marks a name and the next 05 is its
// length. A dotted target goes as type 1 with four address bytes.
std::string CAsyncProxySocketLayer::Socks5Request() const {
  std::string o;
  o += (char)5;
  o += (char)1;
  o += (char)0;
  in_addr ip{};
  if (IsDotted(m_strTargetHost, &ip)) {
    o += (char)1;
    o.append((const char*)&ip.s_addr, 4);
  } else {
    o += (char)3;
    o += (char)m_strTargetHost.size();
    o += m_strTargetHost;
  }
  PutPort(o, m_nTargetPort);
  return o;
}

void CAsyncProxySocketLayer::OnSend(int nErrorCode) {
  if (m_step == kDone || m_nProxyType == PROXYTYPE_NOPROXY || m_step == kIdle) {
    CAsyncSocketExLayer::OnSend(nErrorCode);
    return;
  }
  // In kToProxy there is no message to send yet, and after a failure m_out is empty.
  if (m_step == kFailed || m_step == kToProxy) return;
  SendPending();
}

void CAsyncProxySocketLayer::OnReceive(int nErrorCode) {
  if (m_step == kDone || m_nProxyType == PROXYTYPE_NOPROXY || m_step == kIdle) {
    CAsyncSocketExLayer::OnReceive(nErrorCode);
    return;
  }
  if (m_step == kFailed || m_step == kToProxy) return;
  if (nErrorCode) {
    Fail(PROXYERROR_NOCONN, nErrorCode, (WPARAM)nErrorCode);
    return;
  }
  ReadReply();
}

void CAsyncProxySocketLayer::OnClose(int nErrorCode) {
  if (m_step == kDone || m_nProxyType == PROXYTYPE_NOPROXY || m_step == kIdle) {
    CAsyncSocketExLayer::OnClose(nErrorCode);
    return;
  }
  if (m_step == kFailed) return;
  // The proxy hung up before the tunnel stood: the connect failed.
  Fail(PROXYERROR_NOCONN, nErrorCode ? nErrorCode : WSAECONNABORTED, (WPARAM)nErrorCode);
}

void CAsyncProxySocketLayer::OnLayerTimer() {
  if (m_step == kDone || m_step == kFailed || m_step == kIdle) return;
  uint64_t now = kr::ProcessClock().TickMs();
  uint64_t elapsed = now - m_startTick;
  // A timer that fires early is set again for the remainder only, so repeated early firing does
  // not extend the limit.
  if (elapsed < kHandshakeTimeoutMs) {
    SetLayerTimer((UINT)(kHandshakeTimeoutMs - elapsed));
    return;
  }
  Fail(PROXYERROR_TIMEOUT, WSAETIMEDOUT);
}

void CAsyncProxySocketLayer::ReadReply() {
  // Only the bytes the current step needs are read; what follows stays in the socket.
  for (;;) {
    // With 10 bytes needed and 4 present, 6 are asked for. HTTP goes byte by byte, since a larger
    // read could swallow the target's first data.
    size_t want = m_step == kHttpReply ? 1 : (m_need > m_in.size() ? m_need - m_in.size() : 0);
    if (want == 0) {
      // On false, HandleReply has either raised m_need for the same reply or emptied m_in and
      // moved to the next step, so the loop reads on.
      if (HandleReply()) return;
      continue;
    }
    char buf[300];
    if (want > sizeof buf) want = sizeof buf;
    int n = ReceiveNext(buf, (int)want, 0);
    if (n == 0) {
      Fail(PROXYERROR_NOCONN, WSAECONNABORTED);
      return;
    }
    if (n == SOCKET_ERROR) {
      int err = WSAGetLastError();
      if (err != WSAEWOULDBLOCK) Fail(PROXYERROR_NOCONN, err, (WPARAM)err);
      return;
    }
    m_in.append(buf, (size_t)n);
    if (m_step == kHttpReply) {
      // Looking at the last four bytes is enough because HTTP replies grow by one byte per pass.
      if (m_in.size() >= 4 && m_in.compare(m_in.size() - 4, 4, "\r\n\r\n") == 0) {
        if (HandleReply()) return;
      } else if (m_in.size() >= kMaxHttpReply) {
        Fail(PROXYERROR_PROTOCOL, WSAECONNABORTED);
        return;
      }
    }
  }
}

// Judges the reply collected in m_in. ReadReply calls it only with at least m_need bytes present,
// or a complete HTTP header, so the fixed indexes are valid. r points into m_in and must not be
// used after m_in is cleared.
bool CAsyncProxySocketLayer::HandleReply() {
  const uint8_t* r = (const uint8_t*)m_in.data();
  switch (m_step) {
    case kSocks4Reply:
      if (r[0] != 0) return Fail(PROXYERROR_PROTOCOL, WSAECONNABORTED);
      // 90 is the SOCKS4 code for a granted request; other codes are passed to the callback. The
      // remaining six bytes of the reply are not needed.
      if (r[1] != 90) return Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED, (WPARAM)r[1]);
      return Succeed();
    case kSocks5Method:
      if (r[0] != 5) return Fail(PROXYERROR_PROTOCOL, WSAECONNABORTED);
      if (r[1] == 0) {
        m_out = Socks5Request();
        m_in.clear();
        m_step = kSocks5Reply;
        m_need = 4;
        return SendPending();
      }
      if (r[1] == 2) {
        // The proxy picked a logon that was not offered, so the owner learns that credentials are
        // required.
        if (!m_bUseLogon) return Fail(PROXYERROR_AUTHREQUIRED, WSAECONNABORTED, (WPARAM)r[1]);
        m_out.clear();
        m_out += (char)1;
        m_out += (char)m_strUser.size();
        m_out += m_strUser;
        m_out += (char)m_strPass.size();
        m_out += m_strPass;
        m_in.clear();
        m_step = kSocks5Auth;
        m_need = 2;
        return SendPending();
      }
      // This includes 0xFF, with which a SOCKS5 proxy turns down the offered methods.
      return Fail(PROXYERROR_AUTHTYPEUNKNOWN, WSAECONNABORTED, (WPARAM)r[1]);
    case kSocks5Auth:
      if (r[0] != 1) return Fail(PROXYERROR_PROTOCOL, WSAECONNABORTED);
      if (r[1] != 0) return Fail(PROXYERROR_AUTHFAILED, WSAECONNABORTED, (WPARAM)r[1]);
      m_out = Socks5Request();
      m_in.clear();
      m_step = kSocks5Reply;
      m_need = 4;
      return SendPending();
    // The length depends on the address type in the fourth byte, so m_need grows in stages. For a
    // name of 11 characters it goes from 4 to 5 to 18 (5 + 11 + 2). The address is not used, but
    // must be read so that it does not reach the application.
    case kSocks5Reply: {
      if (r[0] != 5) return Fail(PROXYERROR_PROTOCOL, WSAECONNABORTED);
      if (r[1] != 0) return Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED, (WPARAM)r[1]);
      size_t full;
      switch (r[3]) {
        case 1: full = 4 + 4 + 2; break;
        case 4: full = 4 + 16 + 2; break;
        case 3:
          // r[4], the length of the name, may be read only once a fifth byte has arrived.
          if (m_in.size() < 5) {
            m_need = 5;
            return false;
          }
          full = 5 + r[4] + 2;
          break;
        default: return Fail(PROXYERROR_PROTOCOL, WSAECONNABORTED);
      }
      if (m_in.size() < full) {
        m_need = full;
        return false;
      }
      return Succeed();
    }
    case kHttpReply: {
      // "HTTP/1.x NNN reason": only a 2xx status opens the tunnel.
      size_t eol = m_in.find("\r\n");
      std::string line = m_in.substr(0, eol);
      // In "HTTP/1.1 200 OK" the space is at index 8 and the digits are at 9 to 11. The shortest
      // accepted line has 12 characters, with no reason text.
      bool wellFormed = line.size() >= 12 && line.compare(0, 7, "HTTP/1.") == 0 && line[8] == ' ' &&
                        isdigit((unsigned char)line[9]) && isdigit((unsigned char)line[10]) &&
                        isdigit((unsigned char)line[11]) && (line.size() == 12 || line[12] == ' ');
      // The callback gets a pointer into the local line, valid only during the call.
      if (!wellFormed) return Fail(PROXYERROR_PROTOCOL, WSAECONNABORTED, 0, (LPARAM)line.c_str());
      int status = std::atoi(line.substr(9, 3).c_str());
      if (status >= 200 && status < 300) return Succeed();
      // With a logon, 407 means the credentials were refused; without one, that they are needed.
      if (status == 407)
        return Fail(m_bUseLogon ? PROXYERROR_AUTHFAILED : PROXYERROR_AUTHREQUIRED, WSAECONNABORTED, (WPARAM)status,
                    (LPARAM)line.c_str());
      return Fail(PROXYERROR_REQUESTFAILED, WSAECONNABORTED, (WPARAM)status, (LPARAM)line.c_str());
    }
    default:
      return true;
  }
}

bool CAsyncProxySocketLayer::Succeed() {
  KillLayerTimer();
  // kDone comes before the events are raised, so Send and Receive called from the application's
  // connect handler already pass through.
  m_step = kDone;
  m_in.clear();
  m_out.clear();
  SetLayerState(LAYERSTATE_CONNECTED);
  // The read and write events that the handshake used up are reported again for the
  // application (bytes the target sent already, the socket being writable).
  ReselectEvents();
  TriggerEvent(FD_CONNECT, 0);
  return true;
}

// Ends the handshake and returns true so that callers can return its result directly. The step
// changes first, so calls made from the callback get WSAENOTCONN. The callback with the proxy's
// reason comes before the FD_CONNECT event, which carries only the socket error.
bool CAsyncProxySocketLayer::Fail(int proxyError, int socketError, WPARAM wParam, LPARAM lParam) {
  KillLayerTimer();
  m_step = kFailed;
  m_out.clear();
  SetLayerState(LAYERSTATE_ABORTED);
  DoLayerCallback(LAYERCALLBACK_LAYERSPECIFIC, proxyError, wParam, lParam);
  m_in.clear();
  TriggerEvent(FD_CONNECT, socketError);
  return true;
}
