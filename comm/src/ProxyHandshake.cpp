// The proxy step of a session: SOCKS 4, 4A and 5 and HTTP CONNECT handshakes before the
// login, and the GET requests of the HTTP tunnel.
#include <netdb.h>
#include <sys/socket.h>

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Base64Coding.h"
#include "LoginRecords.h"
#include "ProxyRecords.h"
#include "Session.h"

namespace {
// Module-wide: every tunnel request of the process takes the next value.
std::atomic<unsigned> g_tunnelCounter{0};

const char kRefused[] = "SOCKS代理服务器拒绝提供代理服务.";

std::string Reason(const char* pszFormat, int nCode) {
  char buf[96];
  snprintf(buf, sizeof buf, pszFormat, nCode);
  return buf;
}

// A status line "HTTP/1.x 2xx", with or without a phrase behind it.
bool IsHttpSuccess(const std::string& status) {
  // In "HTTP/1.1 200 OK" the minor version at offset 7 may be anything, offset 8 is the blank and
  // 9 to 11 hold the code. The test at 12 turns away "HTTP/1.1 2000", while a line that ends right
  // after the code passes.
  return status.size() >= 12 && status.compare(0, 7, "HTTP/1.") == 0 && status[8] == ' ' && status[9] == '2' &&
         isdigit((unsigned char)status[10]) && isdigit((unsigned char)status[11]) &&
         (status.size() == 12 || status[12] == ' ');
}

// The value of a header of the head (its name in any case), or false when absent.
bool HeaderValue(const std::string& head, const char* pszName, std::string& value) {
  size_t nName = strlen(pszName);
  // Starting at the first line end keeps the status line from being taken for a header. If a
  // header is given twice, the first one wins.
  for (size_t pos = head.find("\r\n"); pos != std::string::npos; pos = head.find("\r\n", pos + 2)) {
    size_t start = pos + 2;
    if (head.size() - start <= nName || head[start + nName] != ':' ||
        strncasecmp(head.c_str() + start, pszName, nName) != 0)
      continue;
    size_t end = head.find("\r\n", start);
    value = head.substr(start + nName + 1, end == std::string::npos ? std::string::npos : end - start - nName - 1);
    size_t first = value.find_first_not_of(" \t"), last = value.find_last_not_of(" \t");
    // A value of blanks alone becomes empty yet counts as found, so the caller has to check its
    // content.
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    return true;
  }
  return false;
}

constexpr size_t kMaxHttpHead = 8192;

// Gives the first IPv4 address of a host. A dotted host is parsed without a lookup; otherwise
// getaddrinfo blocks the calling thread until it has a result. On false the address bytes are
// untouched.
bool Resolve(LPCSTR pszHost, BYTE address[4]) {
  if (CommIsDottedHost(pszHost, address)) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(pszHost, nullptr, &hints, &res) != 0 || !res) return false;
  memcpy(address, &((sockaddr_in*)res->ai_addr)->sin_addr, 4);
  freeaddrinfo(res);
  return true;
}
}  // namespace

// Sends the opening request for the proxy's kind; OnProxyReply carries on from the answer.
// OnConnect has set m_bProxyPending before, which makes SendFrame pass these bytes on without
// frame head or compression. An empty request means the builder could not encode its input, and
// the session ends in ProxyRefused.
void CExSession::StartProxyHandshake() {
  if (!m_pProxy) return;
  m_strProxyIn.clear();
  m_nProxyStep = 0;
  std::string request;
  switch (m_pProxy->m_nKind) {
    case COMM_PROXY_SOCKS4:
      request = CommBuildSocks4Request(m_strExHost, m_nExPort, m_pProxy->m_strUser);
      if (request.empty()) {
        ProxyRefused("服务器地址过长");
        return;
      }
      break;
    case COMM_PROXY_HTTP_CONNECT:
      request = CommBuildHttpConnect(m_strExHost, m_nExPort);
      if (request.empty()) {
        ProxyRefused("服务器地址无效");
        return;
      }
      break;
    case COMM_PROXY_SOCKS5:
      // Step 1 awaits the proxy's choice of method, 2 its answer to the user name and password, 3
      // its answer to the connect request.
      m_nProxyStep = 1;
      request = CommBuildSocks5Greeting(!m_pProxy->m_strPassword.IsEmpty());
      break;
    case COMM_PROXY_SOCKS4A: {
      BYTE address[4];
      if (Resolve(m_strExHost, address)) {
        request = CommBuildSocks4ResolvedRequest(address, m_nExPort);
      } else {
        // The proxy resolves what this side could not.
        request = CommBuildSocks4Request(m_strExHost, m_nExPort, "");
        if (request.empty()) {
          ProxyRefused("服务器地址过长");
          return;
        }
      }
      break;
    }
    case COMM_PROXY_HTTP_GET:
    case COMM_PROXY_HTTP_GET_RAW:
      // The tunnel kinds have no handshake. With the flag down, OnReceive hands what arrives to
      // OnTunnelBytes, and OnClose treats a lost connection as a plain close instead of a refusal.
      m_bProxyPending = false;
      if (m_lExOptions & COMM_OPT_OUTSIDE) {
        m_dwState = COMM_STATE_READY;
        if ((m_lExOptions & COMM_OPT_INITDATA) && m_pHandle->m_pInitData && m_pHandle->m_nInitDataLen > 0)
          Send(m_pHandle->m_pInitData, m_pHandle->m_nInitDataLen, 0);
        if (m_hExClientWnd && IsWindow(m_hExClientWnd) && !(m_lExOptions & COMM_OPT_TESTMODE)) {
          ++m_nNotifyDepth;
          SendMessageA(m_hExClientWnd, m_uExNotifyMsg, (WPARAM)m_uExNotifyMsg, 0);
          LeaveNotify();
        }
      } else {
        std::string rec = CommBuildLogin148(m_dwServerType, (m_lExOptions & COMM_OPT_LOGINFLAG8) != 0, m_strExUser,
                                            m_strExPassword);
        m_pHandle->ForwardSend(rec.data(), (int)rec.size());
      }
      return;
    default:
      ProxyRefused(Reason("未知的代理类型 %d", m_pProxy->m_nKind));
      return;
  }
  Send(request.data(), (int)request.size(), 0);
}

// The flag falls before the messages go out: a close event that comes while a handler pumps
// messages would otherwise enter here again through OnClose. Dropping m_pProxy also makes ReadData
// serve the text from the body buffer, which SignalOutsideClient fills.
void CExSession::ProxyRefused(const std::string& strReason) {
  std::string text = std::string(kRefused) + "原因：" + strReason;
  m_bProxyPending = false;
  m_pProxy.reset();
  m_strProxyIn.clear();
  if (m_lExOptions & COMM_OPT_OUTSIDE) SignalOutsideClient(COMM_EVENT_FAILURE, text.c_str());
  SendText(COMM_FAIL_REFUSED, text.c_str());
  Disconnect();
}

// nConsumed is the length of the proxy's last reply; bytes behind it already belong to the server.
// They are copied before the buffer is cleared and parsed after the login has started. LoginStart
// may close the session, as under COMM_OPT_CONNECTTEST, hence the socket test before parsing.
void CExSession::ProxyAccepted(size_t nConsumed) {
  // From here on the session is a direct one.
  std::string rest = m_strProxyIn.substr(nConsumed);
  m_strProxyIn.clear();
  m_bProxyPending = false;
  m_pProxy.reset();
  LoginStart();
  if (!rest.empty() && m_pSocket) ParseFrames((const BYTE*)rest.data(), (int)rest.size());
}

void CExSession::OnProxyReply(const BYTE* pData, int nCount) {
  if (!m_pProxy || nCount <= 0) return;
  m_strProxyIn.append((const char*)pData, (size_t)nCount);
  const std::string& in = m_strProxyIn;
  const BYTE* p = (const BYTE*)in.data();
  switch (m_pProxy->m_nKind) {
    case COMM_PROXY_SOCKS4:
    case COMM_PROXY_SOCKS4A:
      // The reply has eight bytes and the second is the verdict: 90 grants, another code goes into
      // the refusal text.
      if (in.size() < 8) return;
      if (p[1] != 90) {
        ProxyRefused(Reason("应答码 %d", p[1]));
        return;
      }
      ProxyAccepted(8);
      return;
    case COMM_PROXY_HTTP_CONNECT: {
      size_t end = in.find("\r\n\r\n");
      if (end == std::string::npos) {
        if (in.size() > kMaxHttpHead) ProxyRefused("应答过长");
        return;
      }
      std::string status = in.substr(0, in.find("\r\n"));
      // Only a 2xx status line accepts; the phrase after it does not matter.
      if (!IsHttpSuccess(status)) {
        ProxyRefused(status);
        return;
      }
      ProxyAccepted(end + 4);
      return;
    }
    case COMM_PROXY_SOCKS5:
      break;
    default:
      return;
  }
  // SOCKS 5, one step at a time as its replies complete.
  for (;;) {
    // Taken anew in each round, because erase moves the bytes. The loop lets one read that holds
    // several replies be used up without waiting for another event.
    const BYTE* q = (const BYTE*)m_strProxyIn.data();
    size_t n = m_strProxyIn.size();
    if (m_nProxyStep == 1) {
      if (n < 2) return;
      bool bCreds = !m_pProxy->m_strPassword.IsEmpty();
      // Method 0 asks for no login. Method 2, user name and password, is accepted only if the
      // greeting offered it, which depends on the same password test.
      if (q[0] != 5 || q[1] == 0xFF || (q[1] != 0 && !(q[1] == 2 && bCreds))) {
        ProxyRefused("代理服务器不接受登录方式");
        return;
      }
      BYTE method = q[1];
      m_strProxyIn.erase(0, 2);
      std::string next;
      if (method == 2) {
        next = CommBuildSocks5Auth(m_pProxy->m_strUser, m_pProxy->m_strPassword);
        if (next.empty()) {
          ProxyRefused("代理用户名或密码过长");
          return;
        }
        m_nProxyStep = 2;
      } else {
        next = CommBuildSocks5Connect(m_strExHost, m_nExPort);
        if (next.empty()) {
          ProxyRefused("服务器地址过长");
          return;
        }
        m_nProxyStep = 3;
      }
      Send(next.data(), (int)next.size(), 0);
    } else if (m_nProxyStep == 2) {
      if (n < 2) return;
      if (q[1] != 0) {
        ProxyRefused("代理服务器拒绝了用户名或密码");
        return;
      }
      m_strProxyIn.erase(0, 2);
      std::string next = CommBuildSocks5Connect(m_strExHost, m_nExPort);
      if (next.empty()) {
        ProxyRefused("服务器地址过长");
        return;
      }
      m_nProxyStep = 3;
      Send(next.data(), (int)next.size(), 0);
    } else {
      if (n < 5) return;
      if (q[0] != 5 || q[1] != 0) {
        ProxyRefused(Reason("应答码 %d", q[1]));
        return;
      }
      // Four bytes of head, the address and two bytes of port: 4 + 4 + 2 = 10 for IPv4, 4 + 16 + 2
      // = 22 for IPv6. A name has a length byte in front, so one of nine characters makes 7 + 9 =
      // 16. Waiting for the whole reply keeps its tail from being parsed as server data.
      size_t need = q[3] == 1 ? 10 : q[3] == 4 ? 22 : q[3] == 3 ? 7 + (size_t)q[4] : 0;
      if (need == 0) {
        ProxyRefused("应答格式错误");
        return;
      }
      if (n < need) return;
      ProxyAccepted(need);
      return;
    }
  }
}

// Wraps one payload into a complete GET request. On false, out is unchanged and SendFrame queues
// nothing.
bool CExSession::BuildTunnelRequest(const void* pPayload, int nLength, std::vector<BYTE>& out) {
  if (!m_pProxy) return false;
  if (m_pProxy->m_strAuth.IsEmpty()) {
    CBase64Coding coder;
    CString strPlain = m_pProxy->m_strUser + ":" + m_pProxy->m_strPassword;
    if (!coder.Encode(strPlain, m_pProxy->m_strAuth)) return false;
  }
  // Incremented before use, so the first such request of the process carries 1; the other kind
  // passes 0 and leaves the counter alone.
  unsigned nCounter = m_pProxy->m_nKind == COMM_PROXY_HTTP_GET ? ++g_tunnelCounter : 0;
  std::string req = CommBuildTunnelRequest(m_pProxy->m_nKind, m_strExHost, m_nExPort, m_pProxy->m_strHost,
                                           m_pProxy->m_nPort, m_pProxy->m_strAuth, nCounter, pPayload, nLength);
  if (req.empty()) return false;
  out.assign(req.begin(), req.end());
  return true;
}

bool CExSession::IsTunnel() const {
  return m_pProxy && (m_pProxy->m_nKind == COMM_PROXY_HTTP_GET || m_pProxy->m_nKind == COMM_PROXY_HTTP_GET_RAW);
}

// Tunnel answers are HTTP responses whose bodies carry the frames: each head is read as
// a head (never searched for frame markers), then its body, as long as Content-Length
// says or, without one, until the connection ends, goes to the frame parser.
void CExSession::OnTunnelBytes(const BYTE* pData, int nCount) {
  while (nCount > 0 && m_pSocket && !m_bDeferredClose) {
    if (!m_bTunnelBody) {
      size_t nBefore = m_strTunnelHead.size();
      m_strTunnelHead.append((const char*)pData, (size_t)nCount);
      // The blank line may be split between two reads, with at most three of its four bytes in the
      // earlier one, so the search steps back by three.
      size_t end = m_strTunnelHead.find("\r\n\r\n", nBefore >= 3 ? nBefore - 3 : 0);
      if (end == std::string::npos) {
        if (m_strTunnelHead.size() > kMaxHttpHead) FailProtocol("代理服务器应答头过长");
        return;
      }
      // Counts the bytes of this read alone: with 100 bytes held before and the blank line found
      // at 98, 98 + 4 - 100 = 2 of them belong to the head.
      int nUsed = (int)(end + 4 - nBefore);
      std::string head = m_strTunnelHead.substr(0, end + 2);
      m_strTunnelHead.clear();
      pData += nUsed;
      nCount -= nUsed;
      if (!StartTunnelBody(head)) return;
      continue;
    }
    int nTake = m_nTunnelLeft < 0 ? nCount : (int)std::min<int64_t>(nCount, m_nTunnelLeft);
    ParseFrames(pData, nTake);
    // A close inside ParseFrames has set the count to -1, which skips this countdown. At zero the
    // next byte starts another head; the parser keeps its state, so a frame may run on into the
    // next body.
    if (m_nTunnelLeft >= 0 && (m_nTunnelLeft -= nTake) == 0) m_bTunnelBody = false;
    pData += nTake;
    nCount -= nTake;
    if (m_bDiscardRead) return;
  }
}

// The head of one tunnel response, status line to the last header's line end; false
// after it refused the connection.
bool CExSession::StartTunnelBody(const std::string& head) {
  std::string status = head.substr(0, head.find("\r\n"));
  if (!IsHttpSuccess(status)) {
    FailProtocol(("代理服务器拒绝了请求：" + status.substr(0, 128)).c_str(), COMM_FAIL_REFUSED);
    return false;
  }
  std::string value;
  // A chunked body would mix its size lines into the frames.
  if (HeaderValue(head, "Transfer-Encoding", value) && strcasecmp(value.c_str(), "identity") != 0) {
    FailProtocol("代理服务器应答的编码无法读取");
    return false;
  }
  m_nTunnelLeft = -1;
  if (HeaderValue(head, "Content-Length", value)) {
    // Stays null when strtoull is not reached, so an empty value or "-1" fails the test below, as
    // do "12x" and a number out of range. strtoull by itself would accept the sign.
    char* pEnd = nullptr;
    errno = 0;
    unsigned long long n = value.empty() || !isdigit((unsigned char)value[0]) ? 0 : strtoull(value.c_str(), &pEnd, 10);
    if (!pEnd || *pEnd || errno == ERANGE || n > (unsigned long long)INT64_MAX) {
      FailProtocol("代理服务器应答的长度无法读取");
      return false;
    }
    m_nTunnelLeft = (int64_t)n;
  }
  // With a length of 0 there is no body, and OnTunnelBytes goes straight on to the next head.
  m_bTunnelBody = m_nTunnelLeft != 0;
  return true;
}
