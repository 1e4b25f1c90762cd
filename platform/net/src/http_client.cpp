// The Internet API on libcurl, one multi handle per exchange, driven only from inside the
// calls: sending runs the exchange until the reply's status and headers are in, and each
// read runs it until some of the body is there. A download therefore advances as the
// caller reads, holds no more than what arrived between two reads, and needs no thread.
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/handle_table.h"
#include "kr/paths.h"
#include "urlmon.h"
#include "win/registry.h"
#include "win/wininet_api.h"

namespace {

enum class Kind { Session, Connect, Request };

struct Timeouts {
  std::optional<DWORD> connect, send, receive, retries;
};

struct InetObject {
  explicit InetObject(Kind k) : kind(k) {}
  virtual ~InetObject() = default;
  Kind kind;
  std::shared_ptr<InetObject> parent;
  std::atomic<bool> closed{false};
  std::mutex mu;
  Timeouts timeouts;
  std::string user, password;

  bool Alive() const {
    for (const InetObject* o = this; o; o = o->parent.get())
      if (o->closed) return false;
    return true;
  }
  DWORD Effective(std::optional<DWORD> Timeouts::*field, DWORD fallback) const {
    for (const InetObject* o = this; o; o = o->parent.get())
      if (o->timeouts.*field) return *(o->timeouts.*field);
    return fallback;
  }
};

struct Session : InetObject {
  Session() : InetObject(Kind::Session) {}
  std::string agent;
  DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  std::string proxy, bypass;
};

struct Connect : InetObject {
  Connect() : InetObject(Kind::Connect) {}
  std::string host;
  INTERNET_PORT port = 0;
  DWORD flags = 0;
};

struct Header {
  std::string name, value;
};

struct Exchange;

struct Request : InetObject {
  Request() : InetObject(Kind::Request) {}
  std::string url;  // the whole URL for InternetOpenUrl; else built from the connection
  std::string verb = "GET", object = "/", version, referrer;
  DWORD flags = 0;
  std::vector<Header> headers;
  std::string body;
  std::optional<DWORD> declaredLength;  // HttpSendRequestEx
  bool performed = false;
  long status = 0;
  std::string statusText;
  std::vector<std::string> replyLines;  // the status line first, then each header line
  std::string reply;                    // body bytes received and not yet read
  size_t readPos = 0;
  std::shared_ptr<Exchange> exchange;   // the transfer, while it has not ended
  DWORD bodyError = 0;                  // why the body stopped short, once reply is drained
};

kr::HandleTable<InetObject>& Table() {
  static kr::HandleTable<InetObject> t(0x00C00000);
  return t;
}

// Set only by tests, for a loopback TLS server's certificate.
std::mutex g_caLock;
std::string g_caFile;

void EnsureCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HINTERNET AddHandle(std::shared_ptr<InetObject> o) { return (HINTERNET)(uintptr_t)Table().Add(std::move(o)); }

template <class T>
std::shared_ptr<T> Get(HINTERNET h, Kind k) {
  auto o = Table().Get((uint32_t)(uintptr_t)h);
  if (!o || (uintptr_t)h > 0xFFFFFFFFu) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (o->kind != k) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  if (!o->Alive()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(o);
}

std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool ValidHeaderText(const std::string& s) {
  for (unsigned char c : s)
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  return true;
}

// Adds "Name: value" lines to a request, with the Windows modifier rules. Control bytes
// inside a line are refused: they would let outside text start a header of its own.
bool AddHeaders(Request& r, const char* text, DWORD len, DWORD modifiers) {
  if (!text) return true;
  std::string all = len == 0xFFFFFFFFu ? std::string(text) : std::string(text, strnlen(text, len));
  size_t pos = 0;
  while (pos < all.size()) {
    size_t nl = all.find('\n', pos);
    std::string line = all.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? all.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trim(line).empty()) continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || !ValidHeaderText(line)) {
      SetLastError(ERROR_HTTP_INVALID_HEADER);
      return false;
    }
    std::string name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (name.empty() || name.find_first_of(" \t") != std::string::npos) {
      SetLastError(ERROR_HTTP_INVALID_HEADER);
      return false;
    }
    auto it = std::find_if(r.headers.begin(), r.headers.end(),
                           [&](const Header& h) { return Lower(h.name) == Lower(name); });
    bool exists = it != r.headers.end();
    if (modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) {
      if (exists) {
        SetLastError(12155);  // ERROR_HTTP_HEADER_ALREADY_EXISTS
        return false;
      }
      r.headers.push_back({name, value});
    } else if (modifiers & HTTP_ADDREQ_FLAG_REPLACE) {
      if (exists) {
        if (value.empty())
          r.headers.erase(it);
        else
          it->value = value;
      } else if (modifiers & HTTP_ADDREQ_FLAG_ADD) {
        r.headers.push_back({name, value});
      } else if (!value.empty()) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return false;
      }
    } else if ((modifiers & (HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA | HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON)) &&
               exists) {
      it->value += (modifiers & HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON) ? "; " : ", ";
      it->value += value;
    } else {
      r.headers.push_back({name, value});
    }
  }
  return true;
}

// The system proxy as the user's Internet settings in the registry store describe it.
void SystemProxy(std::string* proxy, std::string* bypass) {
  proxy->clear();
  bypass->clear();
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                   KEY_READ, &key) != ERROR_SUCCESS)
    return;
  DWORD enable = 0, size = sizeof enable, type = 0;
  if (RegQueryValueEx(key, "ProxyEnable", nullptr, &type, (BYTE*)&enable, &size) == ERROR_SUCCESS && enable) {
    char buf[1024] = {0};
    size = sizeof buf - 1;
    if (RegQueryValueEx(key, "ProxyServer", nullptr, &type, (BYTE*)buf, &size) == ERROR_SUCCESS) *proxy = buf;
    size = sizeof buf - 1;
    memset(buf, 0, sizeof buf);
    if (RegQueryValueEx(key, "ProxyOverride", nullptr, &type, (BYTE*)buf, &size) == ERROR_SUCCESS) *bypass = buf;
  }
  RegCloseKey(key);
}

// "host:port" for every scheme, or "http=h:p;https=h:p;socks=h:p".
std::string ProxyFor(const std::string& list, bool https) {
  if (list.empty()) return "";
  if (list.find('=') == std::string::npos) return "http://" + Trim(list);
  std::string http, secure, socks;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t semi = list.find(';', pos);
    std::string part = Trim(list.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos));
    pos = semi == std::string::npos ? list.size() + 1 : semi + 1;
    size_t eq = part.find('=');
    if (eq == std::string::npos) continue;
    std::string scheme = Lower(Trim(part.substr(0, eq))), where = Trim(part.substr(eq + 1));
    if (scheme == "http") http = where;
    if (scheme == "https") secure = where;
    if (scheme == "socks") socks = where;
  }
  if (https && !secure.empty()) return "http://" + secure;
  if (!https && !http.empty()) return "http://" + http;
  if (!socks.empty()) return "socks4://" + socks;
  return "";
}

std::string NoProxyList(const std::string& bypass) {
  std::string out;
  size_t pos = 0;
  while (pos <= bypass.size()) {
    size_t semi = bypass.find_first_of(";,", pos);
    std::string part = Trim(bypass.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos));
    pos = semi == std::string::npos ? bypass.size() + 1 : semi + 1;
    if (part.empty() || part == "<local>") continue;
    if (part.rfind("*.", 0) == 0) part = part.substr(1);
    if (!out.empty()) out += ',';
    out += part;
  }
  return out;
}

DWORD MapCurlError(CURLcode rc) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_SEC_CERT_ERRORS;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return ERROR_INTERNET_CONNECTION_ABORTED;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

struct Transfer {
  Request* req = nullptr;
  CURL* easy = nullptr;
  bool follow = false;          // curl follows redirects itself
  bool allowToHttp = false;     // a redirect from https to http is let through
  bool credentials = false;     // curl may answer a 401/407 with a second request
  bool headersDone = false;     // the final reply's status and headers are in
  DWORD abortError = 0;         // a rule of ours stopped the transfer
  uint64_t lastActivity = 0;
  curl_off_t lastDown = -1, lastUp = -1;
};

// One transfer in its own multi handle, so that it can be run a little at a time.
struct Exchange {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  struct curl_slist* headers = nullptr;
  std::string url;
  Transfer t;
  DWORD receiveTimeout = 0;
  bool done = false;
  CURLcode result = CURLE_OK;
  ~Exchange() {
    if (multi && easy) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }
};

size_t OnBody(char* data, size_t size, size_t n, void* p) {
  auto* t = static_cast<Transfer*>(p);
  size_t len = size * n;
  t->lastActivity = kr::ProcessClock().TickMs();
  // Curl passes on only the body of the reply it does not follow: this is the final one.
  t->headersDone = true;
  Request& r = *t->req;
  if (r.readPos && r.readPos == r.reply.size()) {
    r.reply.clear();
    r.readPos = 0;
  }
  r.reply.append(data, len);
  return len;
}

long StatusOfLine(const std::string& line) {
  size_t sp = line.find(' ');
  return sp == std::string::npos ? 0 : strtol(line.c_str() + sp + 1, nullptr, 10);
}

std::string SchemeOf(CURLU* u) {
  char* scheme = nullptr;
  std::string out;
  if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) out = Lower(scheme);
  curl_free(scheme);
  return out;
}

// Windows refuses to follow a secure page to a plain one unless the caller allows it.
bool RedirectAllowed(Transfer& t, const std::string& location) {
  if (t.allowToHttp) return true;
  char* current = nullptr;
  if (curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current) != CURLE_OK || !current) return true;
  CURLU* u = curl_url();
  if (!u) return true;
  bool allowed = true;
  if (curl_url_set(u, CURLUPART_URL, current, 0) == CURLUE_OK && SchemeOf(u) == "https") {
    // The location resolved against the page it came from, as curl will resolve it.
    if (curl_url_set(u, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
      allowed = SchemeOf(u) != "http";
  }
  curl_url_cleanup(u);
  return allowed;
}

// What curl does with a reply whose headers just ended: follow it elsewhere, ask again
// with credentials, or hand it to the caller.
bool IsFinalReply(const Transfer& t, long status, bool hasLocation) {
  if (status < 200) return false;
  if (t.follow && hasLocation && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308))
    return false;
  if (t.credentials && (status == 401 || status == 407)) return false;  // its body or end decides
  return true;
}

size_t OnHeader(char* data, size_t size, size_t n, void* p) {
  auto* t = static_cast<Transfer*>(p);
  size_t len = size * n;
  t->lastActivity = kr::ProcessClock().TickMs();
  std::string line(data, len);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    // A new reply (after a redirect or an interim 100): only the last one counts.
    t->req->replyLines.clear();
    size_t sp = line.find(' ');
    size_t sp2 = sp == std::string::npos ? std::string::npos : line.find(' ', sp + 1);
    t->req->statusText = sp2 == std::string::npos ? "" : line.substr(sp2 + 1);
  }
  if (!line.empty()) {
    t->req->replyLines.push_back(line);
    return len;
  }
  // The blank line: one reply's headers are complete (trailers end the same way later).
  const auto& lines = t->req->replyLines;
  if (t->headersDone || lines.empty()) return len;
  long status = StatusOfLine(lines[0]);
  std::string location;
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i].size() > 9 && strncasecmp(lines[i].c_str(), "Location:", 9) == 0) location = Trim(lines[i].substr(9));
  bool redirect = !IsFinalReply(*t, status, !location.empty()) && status >= 300 && status < 400;
  if (redirect && !RedirectAllowed(*t, location)) {
    t->abortError = ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR;
    return 0;
  }
  if (IsFinalReply(*t, status, !location.empty())) t->headersDone = true;
  return len;
}

// Inactivity beyond the receive time-out, measured on the process clock, ends the
// exchange (a test drives it with a manual clock).
int OnProgress(void* p, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(p);
  if (dlnow != t->lastDown || ulnow != t->lastUp) {
    t->lastDown = dlnow;
    t->lastUp = ulnow;
    t->lastActivity = kr::ProcessClock().TickMs();
  }
  return 0;
}

std::string BuildUrl(const Request& r, const Connect& c) {
  bool secure = (r.flags & INTERNET_FLAG_SECURE) || (c.flags & INTERNET_FLAG_SECURE);
  INTERNET_PORT port = c.port ? c.port : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  std::string host = c.host.find(':') != std::string::npos && c.host[0] != '[' ? "[" + c.host + "]" : c.host;
  std::string object = r.object.empty() ? "/" : r.object;
  if (object[0] != '/') object = "/" + object;
  return std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port) + object;
}

const Session* SessionOf(const InetObject* o) {
  while (o && o->kind != Kind::Session) o = o->parent.get();
  return static_cast<const Session*>(o);
}

DWORD FailureOf(const Exchange& x, CURLcode rc) {
  if (x.t.abortError) return x.t.abortError;
  return MapCurlError(rc);
}

// Runs the exchange until ready() holds or the transfer ends. Silence longer than the
// receive time-out, counted on the process clock from the later of the last byte and this
// call (time the caller spends between reads is not the server's), fails it; so does
// closing the handle from another thread.
void Run(Request& r, const std::function<bool()>& ready) {
  Exchange& x = *r.exchange;
  uint64_t since = kr::ProcessClock().TickMs();
  while (!x.done && !ready()) {
    int running = 0;
    CURLMcode mc = curl_multi_perform(x.multi, &running);
    int queued = 0;
    while (CURLMsg* m = curl_multi_info_read(x.multi, &queued)) {
      if (m->msg == CURLMSG_DONE) {
        x.done = true;
        x.result = m->data.result;
      }
    }
    if (mc != CURLM_OK && !x.done) {
      x.done = true;
      x.result = CURLE_OUT_OF_MEMORY;
    }
    if (x.done || ready()) break;
    uint64_t now = kr::ProcessClock().TickMs();
    uint64_t quiet = now - std::max(since, x.t.lastActivity);
    if (x.receiveTimeout && x.receiveTimeout != 0xFFFFFFFFu && quiet > x.receiveTimeout) {
      x.done = true;
      x.result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    if (!r.Alive()) {
      x.done = true;
      x.t.abortError = ERROR_INTERNET_OPERATION_CANCELLED;
      x.result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Short waits, so that a manual clock's time and a close are seen soon.
    curl_multi_poll(x.multi, nullptr, 0, 20, nullptr);
  }
}

// After a send: the reply's status and headers are in, or the send failed.
bool Perform(Request& r) {
  EnsureCurl();
  const Session* s = SessionOf(&r);
  const Connect* c = r.parent && r.parent->kind == Kind::Connect ? static_cast<const Connect*>(r.parent.get()) : nullptr;
  std::string url = r.url.empty() && c ? BuildUrl(r, *c) : r.url;
  if (url.empty()) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return false;
  }
  CURL* h = curl_easy_init();
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  r.exchange.reset();
  r.performed = false;
  r.status = 0;
  r.statusText.clear();
  r.replyLines.clear();
  r.reply.clear();
  r.readPos = 0;
  r.bodyError = 0;

  auto x = std::make_shared<Exchange>();
  x->easy = h;
  x->url = url;
  Transfer& t = x->t;
  t.req = &r;
  t.easy = h;
  t.lastActivity = kr::ProcessClock().TickMs();
  t.follow = !(r.flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
  t.allowToHttp = ((r.flags | (c ? c->flags : 0)) & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP) != 0;
  x->receiveTimeout = r.Effective(&Timeouts::receive, 0);

  curl_easy_setopt(h, CURLOPT_URL, x->url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  {
    std::lock_guard<std::mutex> lock(g_caLock);
    if (!g_caFile.empty()) {
      curl_easy_setopt(h, CURLOPT_CAINFO, g_caFile.c_str());
      curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
  }
  if (!(r.flags & INTERNET_FLAG_NO_AUTO_REDIRECT)) {
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  }
  DWORD connectMs = r.Effective(&Timeouts::connect, 60000);
  if (connectMs && connectMs != 0xFFFFFFFFu) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, (long)connectMs);
  if (r.version == "HTTP/1.0") curl_easy_setopt(h, CURLOPT_HTTP_VERSION, (long)CURL_HTTP_VERSION_1_0);
  else curl_easy_setopt(h, CURLOPT_HTTP_VERSION, (long)CURL_HTTP_VERSION_1_1);
  if (s && !s->agent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, s->agent.c_str());
  if (!r.referrer.empty()) curl_easy_setopt(h, CURLOPT_REFERER, r.referrer.c_str());

  std::string user = !r.user.empty() ? r.user : c ? c->user : "";
  std::string pass = !r.password.empty() ? r.password : c ? c->password : "";
  t.credentials = !user.empty();
  if (!user.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, pass.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, (long)CURLAUTH_ANY);
  }

  // Proxies: the system's settings, none, or the session's own; never the environment.
  std::string proxyList, bypass;
  if (s && (s->accessType == INTERNET_OPEN_TYPE_PRECONFIG ||
            s->accessType == INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY))
    SystemProxy(&proxyList, &bypass);
  else if (s && s->accessType == INTERNET_OPEN_TYPE_PROXY) {
    proxyList = s->proxy;
    bypass = s->bypass;
  }
  std::string proxy = ProxyFor(proxyList, url.rfind("https:", 0) == 0);
  std::string noProxy = NoProxyList(bypass);
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
  if (!noProxy.empty()) curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.c_str());

  struct curl_slist* list = nullptr;
  bool hasAccept = false;
  for (const Header& hd : r.headers) {
    if (Lower(hd.name) == "accept") hasAccept = true;
    list = curl_slist_append(list, (hd.name + ": " + hd.value).c_str());
  }
  if (!hasAccept) list = curl_slist_append(list, "Accept:");
  list = curl_slist_append(list, "Expect:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
  x->headers = list;

  std::string verb = r.verb.empty() ? "GET" : r.verb;
  for (char& ch : verb) ch = (char)toupper((unsigned char)ch);
  if (verb == "GET" && r.body.empty()) {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (verb == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)r.body.size());
    curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, r.body.data());
    if (verb != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb.c_str());
  }

  x->multi = curl_multi_init();
  if (!x->multi || curl_multi_add_handle(x->multi, h) != CURLM_OK) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  r.exchange = x;
  Run(r, [&] { return t.headersDone; });
  if (!t.headersDone && !(x->done && x->result == CURLE_OK)) {
    SetLastError(FailureOf(*x, x->result));
    r.exchange.reset();
    r.replyLines.clear();
    r.reply.clear();
    return false;
  }
  long code = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
  r.status = code;
  r.performed = true;
  return true;
}

// Makes body bytes ready to read, if more are coming: false when the body failed (the
// reason in bodyError) and nothing is left to hand over.
bool FillReply(Request& r) {
  if (r.reply.size() > r.readPos) return true;
  if (r.exchange) {
    Run(r, [&] { return r.reply.size() > r.readPos; });
    Exchange& x = *r.exchange;
    if (x.done) {
      if (x.result != CURLE_OK) r.bodyError = FailureOf(x, x.result);
      r.exchange.reset();
    }
  }
  if (r.reply.size() > r.readPos) return true;
  return r.bodyError == 0;
}

const char* QueryHeaderName(DWORD level) {
  switch (level) {
    case HTTP_QUERY_MIME_VERSION: return "MIME-Version";
    case HTTP_QUERY_CONTENT_TYPE: return "Content-Type";
    case HTTP_QUERY_CONTENT_TRANSFER_ENCODING: return "Content-Transfer-Encoding";
    case HTTP_QUERY_CONTENT_ID: return "Content-ID";
    case HTTP_QUERY_CONTENT_DESCRIPTION: return "Content-Description";
    case HTTP_QUERY_CONTENT_LENGTH: return "Content-Length";
    case HTTP_QUERY_CONTENT_LANGUAGE: return "Content-Language";
    case HTTP_QUERY_DATE: return "Date";
    case HTTP_QUERY_EXPIRES: return "Expires";
    case HTTP_QUERY_LAST_MODIFIED: return "Last-Modified";
    case HTTP_QUERY_CONNECTION: return "Connection";
    case HTTP_QUERY_LOCATION: return "Location";
    case HTTP_QUERY_SERVER: return "Server";
    case HTTP_QUERY_SET_COOKIE: return "Set-Cookie";
    case HTTP_QUERY_CONTENT_ENCODING: return "Content-Encoding";
    case HTTP_QUERY_TRANSFER_ENCODING: return "Transfer-Encoding";
    default: return nullptr;
  }
}

// Copies text the Windows way: too small a buffer reports the size needed (NUL
// included); success reports the length without the NUL.
BOOL GiveText(const std::string& text, LPVOID buf, LPDWORD len) {
  if (!len) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!buf || *len < text.size() + 1) {
    *len = (DWORD)text.size() + 1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(buf, text.data(), text.size());
  ((char*)buf)[text.size()] = 0;
  *len = (DWORD)text.size();
  return TRUE;
}

BOOL GiveNumber(const std::string& text, LPVOID buf, LPDWORD len) {
  if (!len || !buf || *len < sizeof(DWORD)) {
    if (len) *len = sizeof(DWORD);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  char* end = nullptr;
  unsigned long long v = strtoull(text.c_str(), &end, 10);
  if (text.empty() || (end && *end && !isspace((unsigned char)*end))) {
    SetLastError(ERROR_HTTP_INVALID_HEADER);
    return FALSE;
  }
  DWORD d = v > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)v;
  memcpy(buf, &d, sizeof d);
  *len = sizeof d;
  return TRUE;
}

}  // namespace

extern "C" {

HINTERNET InternetOpen(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR bypass, DWORD flags) {
  if (flags & INTERNET_FLAG_ASYNC) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto s = std::make_shared<Session>();
  s->agent = agent ? agent : "";
  s->accessType = accessType;
  s->proxy = proxy ? proxy : "";
  s->bypass = bypass ? bypass : "";
  return AddHandle(s);
}

HINTERNET InternetConnect(HINTERNET hInternet, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                          DWORD service, DWORD flags, DWORD_PTR) {
  auto s = Get<Session>(hInternet, Kind::Session);
  if (!s) return nullptr;
  if (service != INTERNET_SERVICE_HTTP) {
    SetLastError(ERROR_INTERNET_PROTOCOL_NOT_FOUND);
    return nullptr;
  }
  if (!server || !*server || !ValidHeaderText(server) || strpbrk(server, " /\\?#@")) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  auto c = std::make_shared<Connect>();
  c->parent = s;
  c->host = server;
  c->port = port;
  c->flags = flags;
  c->user = user ? user : "";
  c->password = password ? password : "";
  return AddHandle(c);
}

HINTERNET HttpOpenRequest(HINTERNET hConnect, LPCSTR verb, LPCSTR object, LPCSTR version, LPCSTR referrer,
                          LPCSTR* acceptTypes, DWORD flags, DWORD_PTR) {
  auto c = Get<Connect>(hConnect, Kind::Connect);
  if (!c) return nullptr;
  std::string v = verb && *verb ? verb : "GET";
  std::string o = object && *object ? object : "/";
  if (!ValidHeaderText(v) || v.find(' ') != std::string::npos || !ValidHeaderText(o) ||
      o.find(' ') != std::string::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto r = std::make_shared<Request>();
  r->parent = c;
  r->verb = v;
  r->object = o;
  r->version = version ? version : "";
  r->referrer = referrer && ValidHeaderText(referrer) ? referrer : "";
  r->flags = flags;
  if (acceptTypes) {
    std::string accept;
    for (LPCSTR* a = acceptTypes; *a; ++a) {
      if (!ValidHeaderText(*a)) continue;
      if (!accept.empty()) accept += ", ";
      accept += *a;
    }
    if (!accept.empty()) r->headers.push_back({"Accept", accept});
  }
  if (flags & (INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE)) r->headers.push_back({"Pragma", "no-cache"});
  return AddHandle(r);
}

BOOL HttpAddRequestHeaders(HINTERNET hRequest, LPCSTR headers, DWORD len, DWORD modifiers) {
  auto r = Get<Request>(hRequest, Kind::Request);
  if (!r) return FALSE;
  std::lock_guard<std::mutex> lock(r->mu);
  return AddHeaders(*r, headers, len, modifiers) ? TRUE : FALSE;
}

BOOL HttpSendRequest(HINTERNET hRequest, LPCSTR headers, DWORD len, LPVOID optional, DWORD optionalLength) {
  auto r = Get<Request>(hRequest, Kind::Request);
  if (!r) return FALSE;
  std::lock_guard<std::mutex> lock(r->mu);
  if (!AddHeaders(*r, headers, len, HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE)) return FALSE;
  r->body.assign(optional ? (const char*)optional : "", optional ? optionalLength : 0);
  r->declaredLength.reset();
  return Perform(*r) ? TRUE : FALSE;
}

BOOL HttpSendRequestEx(HINTERNET hRequest, LPINTERNET_BUFFERS in, LPINTERNET_BUFFERS, DWORD, DWORD_PTR) {
  auto r = Get<Request>(hRequest, Kind::Request);
  if (!r) return FALSE;
  std::lock_guard<std::mutex> lock(r->mu);
  r->body.clear();
  r->declaredLength = 0;
  if (in) {
    if (in->lpcszHeader && !AddHeaders(*r, in->lpcszHeader, in->dwHeadersLength,
                                       HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
      return FALSE;
    r->declaredLength = in->dwBufferTotal;
    if (in->lpvBuffer && in->dwBufferLength) r->body.assign((const char*)in->lpvBuffer, in->dwBufferLength);
  }
  return TRUE;
}

BOOL InternetWriteFile(HINTERNET hFile, LPCVOID buffer, DWORD count, LPDWORD written) {
  auto r = Get<Request>(hFile, Kind::Request);
  if (!r) return FALSE;
  std::lock_guard<std::mutex> lock(r->mu);
  if (!r->declaredLength) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  if (r->body.size() + count > *r->declaredLength) {
    SetLastError(ERROR_INVALID_PARAMETER);  // more than the declared length
    return FALSE;
  }
  if (count && buffer) r->body.append((const char*)buffer, count);
  if (written) *written = buffer ? count : 0;
  return TRUE;
}

BOOL HttpEndRequest(HINTERNET hRequest, LPINTERNET_BUFFERS, DWORD, DWORD_PTR) {
  auto r = Get<Request>(hRequest, Kind::Request);
  if (!r) return FALSE;
  std::lock_guard<std::mutex> lock(r->mu);
  if (!r->declaredLength) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  if (r->body.size() != *r->declaredLength) {
    // A body shorter than declared would make the server wait for the rest.
    SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
    return FALSE;
  }
  r->declaredLength.reset();
  return Perform(*r) ? TRUE : FALSE;
}

BOOL HttpQueryInfo(HINTERNET hRequest, DWORD infoLevel, LPVOID buffer, LPDWORD len, LPDWORD index) {
  auto r = Get<Request>(hRequest, Kind::Request);
  if (!r) return FALSE;
  std::lock_guard<std::mutex> lock(r->mu);
  DWORD level = infoLevel & 0xFFFF;
  bool number = (infoLevel & HTTP_QUERY_FLAG_NUMBER) != 0;
  bool fromRequest = (infoLevel & HTTP_QUERY_FLAG_REQUEST_HEADERS) != 0;
  if (!fromRequest && !r->performed) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  if (level == HTTP_QUERY_STATUS_CODE && !fromRequest) {
    std::string t = std::to_string(r->status);
    return number ? GiveNumber(t, buffer, len) : GiveText(t, buffer, len);
  }
  if (level == HTTP_QUERY_STATUS_TEXT && !fromRequest) return GiveText(r->statusText, buffer, len);
  if ((level == HTTP_QUERY_RAW_HEADERS_CRLF || level == HTTP_QUERY_RAW_HEADERS) && !fromRequest) {
    std::string all;
    for (const std::string& l : r->replyLines) all += l + (level == HTTP_QUERY_RAW_HEADERS_CRLF ? "\r\n" : std::string(1, '\0'));
    all += level == HTTP_QUERY_RAW_HEADERS_CRLF ? "\r\n" : std::string(1, '\0');
    return GiveText(all, buffer, len);
  }
  std::string name;
  if (level == HTTP_QUERY_CUSTOM) {
    if (!buffer || !len) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    name.assign((const char*)buffer, strnlen((const char*)buffer, *len));
  } else if (const char* n = QueryHeaderName(level)) {
    name = n;
  } else {
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return FALSE;
  }
  std::vector<std::string> values;
  if (fromRequest) {
    for (const Header& h : r->headers)
      if (Lower(h.name) == Lower(name)) values.push_back(h.value);
  } else {
    for (size_t i = 1; i < r->replyLines.size(); ++i) {
      const std::string& l = r->replyLines[i];
      size_t colon = l.find(':');
      if (colon != std::string::npos && Lower(Trim(l.substr(0, colon))) == Lower(name))
        values.push_back(Trim(l.substr(colon + 1)));
    }
  }
  DWORD which = index ? *index : 0;
  if (which >= values.size()) {
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return FALSE;
  }
  BOOL ok = number ? GiveNumber(values[which], buffer, len) : GiveText(values[which], buffer, len);
  if (ok && index) *index = which + 1;
  return ok;
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID buffer, DWORD count, LPDWORD read) {
  auto r = Get<Request>(hFile, Kind::Request);
  if (!r) return FALSE;
  if (!read || (!buffer && count)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(r->mu);
  if (!r->performed) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  *read = 0;
  if (count == 0) return TRUE;
  if (!FillReply(*r)) {
    SetLastError(r->bodyError);
    return FALSE;
  }
  size_t n = std::min<size_t>(count, r->reply.size() - r->readPos);
  if (n) memcpy(buffer, r->reply.data() + r->readPos, n);
  r->readPos += n;
  *read = (DWORD)n;
  return TRUE;
}

BOOL InternetQueryDataAvailable(HINTERNET hFile, LPDWORD available, DWORD, DWORD_PTR) {
  auto r = Get<Request>(hFile, Kind::Request);
  if (!r) return FALSE;
  std::lock_guard<std::mutex> lock(r->mu);
  if (!r->performed) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  if (!FillReply(*r)) {
    SetLastError(r->bodyError);
    return FALSE;
  }
  if (available) *available = (DWORD)std::min<size_t>(r->reply.size() - r->readPos, 0xFFFFFFFFu);
  return TRUE;
}

HINTERNET InternetOpenUrl(HINTERNET hInternet, LPCSTR url, LPCSTR headers, DWORD len, DWORD flags, DWORD_PTR) {
  auto s = Get<Session>(hInternet, Kind::Session);
  if (!s) return nullptr;
  if (!url || !ValidHeaderText(url)) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  std::string u = url;
  std::string scheme = Lower(u.substr(0, u.find(':')));
  if (u.find("://") == std::string::npos) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  if (scheme != "http" && scheme != "https") {
    SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return nullptr;
  }
  auto r = std::make_shared<Request>();
  r->parent = s;
  r->url = u;
  r->flags = flags;
  if (flags & (INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE)) r->headers.push_back({"Pragma", "no-cache"});
  if (!AddHeaders(*r, headers, len, HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE)) return nullptr;
  if (!Perform(*r)) return nullptr;
  return AddHandle(r);
}

BOOL InternetCloseHandle(HINTERNET h) {
  auto o = Table().Get((uint32_t)(uintptr_t)h);
  if (!o || (uintptr_t)h > 0xFFFFFFFFu) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  o->closed = true;  // children made from it stop working too
  Table().Remove((uint32_t)(uintptr_t)h);
  return TRUE;
}

BOOL InternetSetOption(HINTERNET h, DWORD option, LPVOID buffer, DWORD len) {
  if (option == INTERNET_OPTION_SETTINGS_CHANGED || option == INTERNET_OPTION_REFRESH) return TRUE;
  auto o = Table().Get((uint32_t)(uintptr_t)h);
  if (!o) {
    SetLastError(h ? ERROR_INVALID_HANDLE : ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(o->mu);
  auto dword = [&](std::optional<DWORD>& field) {
    if (!buffer || len < sizeof(DWORD)) {
      SetLastError(ERROR_INTERNET_BAD_OPTION_LENGTH);
      return FALSE;
    }
    DWORD v;
    memcpy(&v, buffer, sizeof v);
    field = v;
    return TRUE;
  };
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: return dword(o->timeouts.connect);
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT: return dword(o->timeouts.send);
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT: return dword(o->timeouts.receive);
    case INTERNET_OPTION_CONNECT_RETRIES: return dword(o->timeouts.retries);
    case INTERNET_OPTION_USERNAME:
    case INTERNET_OPTION_PASSWORD: {
      std::string v = buffer ? std::string((const char*)buffer, strnlen((const char*)buffer, len ? len : 4096)) : "";
      (option == INTERNET_OPTION_USERNAME ? o->user : o->password) = v;
      return TRUE;
    }
    case INTERNET_OPTION_USER_AGENT:
      if (o->kind != Kind::Session) break;
      static_cast<Session&>(*o).agent = buffer ? (const char*)buffer : "";
      return TRUE;
    case INTERNET_OPTION_PROXY: {
      if (o->kind != Kind::Session || !buffer || len < sizeof(INTERNET_PROXY_INFO)) break;
      auto* info = (INTERNET_PROXY_INFO*)buffer;
      auto& s = static_cast<Session&>(*o);
      s.accessType = info->dwAccessType;
      s.proxy = info->lpszProxy ? info->lpszProxy : "";
      s.bypass = info->lpszProxyBypass ? info->lpszProxyBypass : "";
      return TRUE;
    }
    default: break;
  }
  SetLastError(ERROR_INTERNET_INVALID_OPTION);
  return FALSE;
}

BOOL InternetQueryOption(HINTERNET h, DWORD option, LPVOID buffer, LPDWORD len) {
  auto o = Table().Get((uint32_t)(uintptr_t)h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!len) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD v = 0;
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: v = o->Effective(&Timeouts::connect, 60000); break;
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT: v = o->Effective(&Timeouts::send, 30000); break;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT: v = o->Effective(&Timeouts::receive, 0); break;
    case INTERNET_OPTION_CONNECT_RETRIES: v = o->Effective(&Timeouts::retries, 5); break;
    case INTERNET_OPTION_HANDLE_TYPE: v = o->kind == Kind::Session ? 1 : o->kind == Kind::Connect ? 4 : 13; break;
    default: SetLastError(ERROR_INTERNET_INVALID_OPTION); return FALSE;
  }
  if (!buffer || *len < sizeof v) {
    *len = sizeof v;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(buffer, &v, sizeof v);
  *len = sizeof v;
  return TRUE;
}

BOOL InternetGetConnectedState(LPDWORD flags, DWORD) {
  // No dial-up here: the machine is taken as connected through its network.
  if (flags) *flags = INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_CONFIGURED;
  return TRUE;
}

BOOL InternetGetLastResponseInfo(LPDWORD error, LPSTR buffer, LPDWORD len) {
  if (error) *error = 0;
  if (buffer && len && *len) buffer[0] = 0;
  if (len) *len = 0;
  return TRUE;
}

}  // extern "C"

namespace kr {
void SetInternetTrustFile(const char* pemPath) {
  std::lock_guard<std::mutex> lock(g_caLock);
  g_caFile = pemPath ? pemPath : "";
}
}  // namespace kr
