/*
 * Downloads one file from the update server into memory and reports how it went. fetch_file joins
 * the stored base URL and a file name into a heap-allocated request and hands it to the thread
 * pool, where FetchThread passes it to run_fetch and then deletes it. run_fetch splits the URL,
 * opens the WinINet session, connection and request in turn, checks the status and reads the body,
 * posting progress on the way. Each of its exits reports through the completion with a code. The
 * base URL is shared between threads behind a mutex and must be set before the first fetch.
 */
#include "update/fetch.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "update/notify.h"

#ifndef ERROR_INTERNET_TIMEOUT
#define ERROR_INTERNET_TIMEOUT 12002L
#endif
#ifndef ERROR_INTERNET_NAME_NOT_RESOLVED
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#endif
#ifndef ERROR_INTERNET_CANNOT_CONNECT
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#endif

namespace launcher {
namespace {

std::mutex g_mu;
std::string g_base;
// Kept apart from the text because a base URL set from an empty string still counts as set: the
// fetch is then queued and ends with kFetchBadUrl instead of being refused by fetch_file.
bool g_baseSet = false;

constexpr DWORD kBlock = 262144;
// Makes WinINet ask the server instead of its cache and keep no copy, so a file replaced under the
// same name is fetched anew.
constexpr DWORD kFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;

// The error's own text, as the log shows it: at most 255 characters.
std::string ErrorText(DWORD error) {
  const char* text = kr::InternetErrorText(error);
  char buf[256];
  if (text && *text)
    std::snprintf(buf, sizeof buf, "%s", text);
  else
    std::snprintf(buf, sizeof buf, "错误 %lu", (unsigned long)error);
  return buf;
}

// Failures of the connection itself (name, refusal, time-out, the secure channel) as
// against a request the server did not take.
bool IsConnectError(DWORD error) {
  // run_fetch uses the answer to choose between kFetchConnect with the system's text and
  // kFetchRequest with a fixed one.
  switch (error) {
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case ERROR_INTERNET_TIMEOUT:
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
      return true;
    default:
      return false;
  }
}

// Closes a WinINet handle on every way out of run_fetch. Copying is deleted because two owners
// would close the same handle twice.
struct Handle {
  HINTERNET h = nullptr;
  explicit Handle(HINTERNET v) : h(v) {}
  ~Handle() {
    if (h) InternetCloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

DWORD WINAPI FetchThread(LPVOID p) {
  FetchRequest* request = static_cast<FetchRequest*>(p);
  run_fetch(*request);
  delete request;
  return 0;
}

}  // namespace

void set_update_url(const std::string& url) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_base = url;
  if (g_base.empty() || g_base.back() != '/') g_base += '/';
  g_baseSet = true;
}

std::string update_url() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_base;
}

bool update_url_is_https() {
  std::string host, path;
  INTERNET_PORT port = 0;
  bool https = false;
  return crack_url(update_url(), &host, &port, &path, &https) && https;
}

void clear_update_url_for_testing() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_base.clear();
  g_baseSet = false;
}

bool fetch_file(const std::string& name, HWND notify, FetchCallback completion) {
  FetchRequest* request = new FetchRequest;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (!g_baseSet) {
      delete request;
      return false;
    }
    // The URL is put together under the lock, so a later set_update_url does not affect a request
    // already made.
    request->url = g_base + name;
  }
  request->notify = notify;
  request->completion = std::move(completion);
  // Once queued, the request belongs to FetchThread and may already be deleted, so it must not be
  // touched here. Only when queueing fails does this thread still own it, and the completion then
  // runs on the caller's thread before fetch_file returns.
  if (!QueueUserWorkItem(FetchThread, request, WT_EXECUTEDEFAULT)) {
    // No pool thread: the fetch still ends, with the reason, so nobody waits forever.
    request->completion(std::string(), kFetchConnect, ErrorText(GetLastError()));
    delete request;
  }
  return true;
}

bool crack_url(const std::string& url, std::string* host, INTERNET_PORT* port, std::string* path, bool* https) {
  if (url.empty()) return false;
  // No component can be longer than the URL itself, so buffers of its length plus a terminator fit
  // them all.
  std::vector<char> scheme(url.size() + 1), hostBuf(url.size() + 1), pathBuf(url.size() + 1),
      extra(url.size() + 1);
  URL_COMPONENTS uc{};
  uc.dwStructSize = sizeof uc;
  uc.lpszScheme = scheme.data();
  uc.dwSchemeLength = (DWORD)scheme.size();
  uc.lpszHostName = hostBuf.data();
  uc.dwHostNameLength = (DWORD)hostBuf.size();
  uc.lpszUrlPath = pathBuf.data();
  uc.dwUrlPathLength = (DWORD)pathBuf.size();
  uc.lpszExtraInfo = extra.data();
  uc.dwExtraInfoLength = (DWORD)extra.size();
  if (!InternetCrackUrl(url.c_str(), 0, 0, &uc)) return false;
  if (uc.nScheme != INTERNET_SCHEME_HTTP && uc.nScheme != INTERNET_SCHEME_HTTPS) return false;
  // The outputs are written only below this check, so a refused URL leaves the caller's variables
  // as they were.
  if (!*hostBuf.data()) return false;
  *host = hostBuf.data();
  *port = uc.nPort;
  *path = std::string(pathBuf.data()) + extra.data();
  if (path->empty()) *path = "/";
  if (https) *https = uc.nScheme == INTERNET_SCHEME_HTTPS;
  return true;
}

void run_fetch(const FetchRequest& request) {
  HWND notify = request.notify;
  auto complete = [&](const std::string& body, int code, const std::string& message) {
    if (request.completion) request.completion(body, code, message);
  };

  // The three handles are declared as session, connection, file and so close in the reverse order,
  // each child before its parent. They are still open while the completion runs.
  Handle session(InternetOpen("Pelions /2.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session.h) {
    complete(std::string(), kFetchConnect, ErrorText(GetLastError()));
    return;
  }
  DWORD connectMs = 30000, sendMs = 5000, receiveMs = 30000, retries = 5;
  InternetSetOption(session.h, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof connectMs);
  InternetSetOption(session.h, INTERNET_OPTION_SEND_TIMEOUT, &sendMs, sizeof sendMs);
  InternetSetOption(session.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveMs, sizeof receiveMs);
  InternetSetOption(session.h, INTERNET_OPTION_CONNECT_RETRIES, &retries, sizeof retries);

  std::string host, path;
  INTERNET_PORT port = 0;
  bool https = false;
  if (!crack_url(request.url, &host, &port, &path, &https)) {
    complete(std::string(), kFetchBadUrl, "请求URL解析失败，请检查配置文件");
    return;
  }
  PostCode(notify, kMsgProgress, 0);

  Handle connection(InternetConnect(session.h, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP,
                                    kFlags, 1));
  if (!connection.h) {
    complete(std::string(), kFetchConnect, ErrorText(GetLastError()));
    return;
  }
  const DWORD flags = kFlags | (https ? INTERNET_FLAG_SECURE : 0);
  Handle file(HttpOpenRequest(connection.h, "GET", path.c_str(), nullptr, nullptr, nullptr, flags, 1));
  if (!file.h) {
    complete(std::string(), kFetchHeaders, ErrorText(GetLastError()));
    return;
  }
  if (!HttpSendRequest(file.h, nullptr, 0, nullptr, 0)) {
    DWORD error = GetLastError();
    if (IsConnectError(error))
      complete(std::string(), kFetchConnect, ErrorText(error));
    else
      complete(std::string(), kFetchRequest, "文件下载请求发送失败");
    return;
  }

  // A status that cannot be read shows as 0, never as some other number.
  DWORD status = 0, len = sizeof status;
  if (!HttpQueryInfo(file.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, nullptr)) status = 0;
  if (status != HTTP_STATUS_OK) {
    char text[64];
    std::snprintf(text, sizeof text, "错误码%d", (int)status);
    complete(std::string(), kFetchRequest, text);
    return;
  }

  DWORD total = 0;
  char lengthText[64] = "";
  DWORD lengthLen = sizeof lengthText - 1;
  // The length is read as text and converted. An answer without the header is accepted: total
  // stays 0, and the loop then reads without posting percentages.
  if (HttpQueryInfo(file.h, HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthLen, nullptr)) {
    total = (DWORD)std::strtoul(lengthText, nullptr, 10);
  } else if (GetLastError() != ERROR_HTTP_HEADER_NOT_FOUND) {
    complete(std::string(), kFetchHeaders, ErrorText(GetLastError()));
    return;
  }
  if (total != 0) {
    char line[96];
    std::snprintf(line, sizeof line, "文件总大小:%ubytes\r\n", (unsigned)total);
    PostLog(notify, line);
  }

  std::string body;
  std::vector<char> block(kBlock);
  for (;;) {
    std::memset(block.data(), 0, block.size());
    DWORD got = 0;
    if (!InternetReadFile(file.h, block.data(), kBlock, &got)) {
      complete(body, kFetchBody, ErrorText(GetLastError()));
      return;
    }
    // A successful read of zero bytes is how WinINet marks the end of the body.
    if (got < 1) break;
    body.append(block.data(), got);
    // Computed in floating point because body.size() * 100 could wrap in a 32-bit size_t. With
    // 786432 of 1048576 bytes read this posts 75.
    if (total != 0) PostCode(notify, kMsgProgress, (LPARAM)(body.size() * 100.0 / total));
  }
  complete(body, kFetchOk, std::string());
}

}  // namespace launcher
