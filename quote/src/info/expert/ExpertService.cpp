/*
 * Carries the traffic with the expert service on worker threads and hands the outcome to the bar's
 * window. SendThreadProc posts one question over a raw socket, moving through connecting, sending
 * and receiving, and reports by posted message. ListThreadProc works out where the list is and
 * lets FetchAnswerList read it, which delivers the bytes by a sent message because they live in
 * its own buffer. Both take the host and port from ServiceAddress. The pending question's m_nId
 * marks a running send, and g_nListAbort asks the list worker to stop.
 */
#include "info/expert/ExpertService.h"

#include <KqConfigBase.h>
#include <poll.h>
#include <wininet.h>
#include <winsock2.h>

#include <memory>
#include <mutex>
#include <string>

#include "frame/KqChildFrame.h"
#include "info/expert/ExpertOnlineItem.h"
#include "info/expert/ExportOnlineFile.h"

namespace kr::quote::expert {

std::atomic<int> g_nListAbort{0};

namespace {
std::mutex& AddressLock() {
  // Allocated once and not destroyed, so a worker still running while the program's statics are
  // torn down finds a valid lock.
  static std::mutex& lock = *new std::mutex;
  return lock;
}
CString& TestHost() {
  static CString& host = *new CString;
  return host;
}
int g_nTestPort = 0;

void Post(HWND owner, WPARAM w, LPARAM l) {
  // Posting does not wait for the window, so the worker is not held up by a busy bar; without an
  // owner the result is dropped.
  if (owner) ::PostMessageA(owner, WM_EXPERTSEND_RESULT, w, l);
}

// Waits until the socket has bytes (or the peer closed), the time-out passed on the process
// clock, or the program closes. 1 readable, 0 timed out, -1 closing.
int WaitReadable(SOCKET s) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (kr::quote::IsApplicationClosing()) return -1;
    pollfd p{(int)s, POLLIN, 0};
    // Short real slices, so that a test's manual clock is looked at again soon.
    if (::poll(&p, 1, 20) > 0) return 1;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 512.
    if (::GetTickCount() - start >= kReceiveTimeoutMs) return 0;
  }
}
}  // namespace

bool ServiceAddress(CString* host, int* port) {
  {
    // Host and port are read under the same lock that SetServiceAddress writes them under, so a
    // worker gets a matching pair. The lock is released before the settings are read.
    std::lock_guard<std::mutex> lock(AddressLock());
    if (!TestHost().IsEmpty()) {
      *host = TestHost();
      *port = g_nTestPort > 0 ? g_nTestPort : 80;
      return true;
    }
  }
  CKqConfigBase config;
  CKqConfigBase::ServerInfo info;
  if (config.GetCurServerInfo("资讯站点", &info, -1) < 0 || info.m_strAddress.IsEmpty()) return false;
  *host = info.m_strAddress;
  *port = info.m_nPort > 0 ? info.m_nPort : 80;
  // An address "host:port" carries its own port.
  const int colon = host->Find(':');
  // "host:8080" gives "host" and 8080, overriding the port field of the entry. "host:" leaves
  // nothing to convert, gives 0 and falls back to 80.
  if (colon > 0) {
    *port = atoi(host->Mid(colon + 1));
    *host = host->Left(colon);
    if (*port <= 0) *port = 80;
  }
  return true;
}

void SetServiceAddress(const CString& host, int port) {
  std::lock_guard<std::mutex> lock(AddressLock());
  TestHost() = host;
  g_nTestPort = port;
}

CString BuildPostRequest(LPCSTR pszPath, LPCSTR pszHost, int nPort, const CString& body) {
  CString r;
  r.Format(
      "POST %s HTTP/1.1\r\n"
      "Accept: */*\r\n"
      "Accept-Language: zh-cn\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n"
      "Accept-Encoding: gzip, deflate\r\n"
      "Host: %s:%d\r\n"
      "Content-Length: %d\r\n"
      "Connection: Keep-Alive\r\n"
      "Cache-Control: no-cache\r\n"
      "\r\n",
      pszPath, pszHost, nPort, body.GetLength());
  return r + body;
}

// Works on the plain int in the record, so while a send runs other threads must reach m_nId
// through this too, not directly.
std::atomic_ref<int> BusyMarker(ExpertOnlineItem* item) { return std::atomic_ref<int>(item->m_nId); }

DWORD WINAPI SendThreadProc(LPVOID pItem) {
  auto* item = static_cast<ExpertOnlineItem*>(pItem);
  if (!item || kr::quote::IsApplicationClosing()) return 0;
  // The worker reads the caller's record rather than a copy, so the record has to stay alive and
  // unchanged until the marker goes back to 0.
  BusyMarker(item).store(-1);
  const HWND owner = item->m_hOwner;
  SOCKET s = INVALID_SOCKET;
  try {
    CString host;
    int port = 80;
    // The result needs no check: on failure the host stays empty, which makes the request empty
    // and leads to the parameter error below.
    ServiceAddress(&host, &port);
    const CString body = item->RequestBody();
    const CString request = body.IsEmpty() || host.IsEmpty() ? CString() : BuildPostRequest(kQuestionPath, host, port, body);
    if (request.IsEmpty()) {
      // The error code is taken before ReportError runs, whose own calls could replace it.
      Post(owner, 0, (LPARAM)::GetLastError());
      ReportError("ExpertOnlineBar", __LINE__, "SendThreadProc() 参数不合法");
    } else if ((s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) == INVALID_SOCKET) {
      Post(owner, 0, (LPARAM)WSAGetLastError());
      ReportError("ExpertOnlineBar", __LINE__, "SendThreadProc() Socket创建失败");
    } else {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons((u_short)port);
      // A numeric address is used as it is; only a name goes through the lookup.
      if (inet_pton(AF_INET, host, &to.sin_addr) != 1) {
        addrinfo hints{}, *found = nullptr;
        hints.ai_family = AF_INET;
        if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
          to.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
          freeaddrinfo(found);
        }
      }
      bool connected = false;
      int failedConnects = 0, emptyReceives = 0, sent = 0;
      bool headerEnd = false;
      std::string response;
      // Each pass does one step of connecting, sending or receiving and then comes back here, so a
      // closing program is noticed between steps.
      while (!kr::quote::IsApplicationClosing()) {
        if (!connected) {
          if (::connect(s, (sockaddr*)&to, (int)sizeof to) == 0) {
            connected = true;
          } else {
            const int e = WSAGetLastError();
            if (e == WSAEINPROGRESS || e == WSAEWOULDBLOCK) continue;
            // Five failed attempts are each followed by another; the sixth reports the error and
            // gives up.
            if (++failedConnects >= 6) {
              Post(owner, 0, (LPARAM)e);
              break;
            }
            // A refused socket cannot connect again: a new one for the next attempt.
            closesocket(s);
            s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            continue;
          }
        }
        if (sent < request.GetLength()) {
          const int n = ::send(s, (LPCSTR)request + sent, request.GetLength() - sent, 0);
          if (n == SOCKET_ERROR) {
            Post(owner, 0, (LPARAM)WSAGetLastError());
            break;
          }
          // A send may take only part: of 500 bytes with 300 taken, the next pass starts at 300
          // and offers the remaining 200.
          sent += n;
          continue;
        }
        const int ready = WaitReadable(s);
        if (ready < 0) break;
        if (ready == 0) {
          Post(owner, 0, (LPARAM)WSAETIMEDOUT);
          break;
        }
        char buf[1024];
        const int n = ::recv(s, buf, (int)sizeof buf, 0);
        if (n == SOCKET_ERROR) {
          Post(owner, 0, (LPARAM)WSAGetLastError());
          break;
        }
        if (n == 0) {
          // The count is not reset by data. With a second's pause after each of the first five,
          // the sixth empty receive comes about five seconds after the first.
          if (++emptyReceives >= 6) {
            Post(owner, (WPARAM)-1, 0);
            break;
          }
          ::Sleep(1000);
          continue;
        }
        // Kept whole across receives, because the blank line or a result text can be split between
        // two of them.
        response.append(buf, (size_t)n);
        if (!headerEnd)
          headerEnd = response.find("\r\n\r\n") != std::string::npos || response.find("\n\n") != std::string::npos;
        // The result texts are looked for only once the header has ended; a reply with neither
        // text keeps the loop reading until a time-out or the empty receives end it.
        if (!headerEnd) continue;
        if (response.find("问题提交成功") != std::string::npos) {
          Post(owner, 1, 1);
          break;
        }
        if (response.find("问题提交失败") != std::string::npos) {
          Post(owner, 1, (LPARAM)-1);
          break;
        }
      }
    }
  } catch (...) {
    ReportError("ExpertOnlineBar", __LINE__, "SendThreadProc() 发现不知名异常");
  }
  if (s != INVALID_SOCKET) closesocket(s);
  // Cleared last, after the result was posted, so the bar can handle the result while the marker
  // still reads -1.
  BusyMarker(item).store(0);
  return 1;
}

int FetchAnswerList(HWND hWnd, LPCSTR pszPath, LPCSTR pszHost, int nPort, int nProcessed) {
  int read = 0;
  HINTERNET net = nullptr, connection = nullptr, request = nullptr;
  // Looked at between calls, so a call that is already waiting on the network finishes before the
  // stop is seen.
  auto aborted = [] { return g_nListAbort.load() != 0; };
  do {
    if (aborted() || !(net = InternetOpen(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0))) break;
    if (aborted() ||
        !(connection = InternetConnect(net, pszHost, (INTERNET_PORT)nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0)))
      break;
    if (aborted() || !(request = HttpOpenRequest(connection, "GET", pszPath, nullptr, nullptr, nullptr,
                                                 INTERNET_FLAG_KEEP_CONNECTION, 0)))
      break;
    static const char kHeader[] = "Content-Type: */*\r\n";
    if (aborted() || !HttpSendRequest(request, kHeader, (DWORD)(sizeof kHeader - 1), nullptr, 0)) break;
    DWORD status = 0, length = 0, size = sizeof status;
    if (aborted() || !HttpQueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status != 200)
      break;
    // The first query wrote the size of its result here, so it is set again before the next one.
    size = sizeof length;
    if (!HttpQueryInfo(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr)) break;
    // With 800 bytes processed, a list of 800 is skipped and one of 950 is read in full, from its
    // beginning.
    if ((int)length <= nProcessed || length > kMaxListBytes) break;
    std::unique_ptr<char[]> buffer(new char[length + 1]);
    // To the length the server gave: the buffer holds what arrived, however it was cut.
    while ((DWORD)read < length && !aborted()) {
      DWORD got = 0;
      if (!InternetReadFile(request, buffer.get() + read, length - (DWORD)read, &got) || got == 0) break;
      read += (int)got;
    }
    buffer[read] = 0;
    // Sent, not posted: the buffer is freed on leaving this block, so the handler must be done
    // with it or have copied it before it returns. The window's thread has to be handling messages
    // for the call to come back.
    if (read > 0 && !aborted() && ::IsWindow(hWnd)) ::SendMessageA(hWnd, WM_EXPERTLIST_DATA, (WPARAM)read, (LPARAM)buffer.get());
  } while (false);
  // Reached from each break above; the handles are closed in the reverse of the order they were
  // opened.
  if (request) InternetCloseHandle(request);
  if (connection) InternetCloseHandle(connection);
  if (net) InternetCloseHandle(net);
  return read;
}

DWORD WINAPI ListThreadProc(LPVOID pParam) {
  auto* param = static_cast<ListParam*>(pParam);
  if (!param) return 0;
  CString host, path = kListPath;
  int port = 80;
  CString url = param->szUrl;
  if (url.IsEmpty()) {
    ServiceAddress(&host, &port);
  } else {
    if (url.Left(7).CompareNoCase("http://") == 0) url = url.Mid(7);
    const int slash = url.Find('/');
    // "host:8080/list" gives the path "/list", the host "host" and the port 8080; without a slash
    // the path is "/".
    path = slash >= 0 ? url.Mid(slash) : CString("/");
    host = slash >= 0 ? url.Left(slash) : url;
    const int colon = host.Find(':');
    if (colon > 0) {
      port = atoi(host.Mid(colon + 1));
      host = host.Left(colon);
    }
  }
  if (!host.IsEmpty()) FetchAnswerList(param->hWnd, path, host, port, param->nProcessed);
  delete param;
  return 0;
}

}  // namespace kr::quote::expert
