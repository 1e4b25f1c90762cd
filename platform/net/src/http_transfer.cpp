// The Internet API's transfers on libcurl, one multi handle per exchange, driven only from
// inside the calls: sending runs the exchange until the reply's status and headers are in,
// and each read runs it until some of the body is there. A download therefore advances as
// the caller reads, holds no more than what arrived between two reads, and needs no thread.
#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kr/clock.h"
#include "win/registry.h"
#include "win/wininet_api.h"
#include "http_internal.h"

namespace {

// Set only by tests, for a loopback TLS server's certificate.
std::mutex g_caLock;
std::string g_caFile;

void EnsureCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

namespace kr::inet {
namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace kr::inet

namespace kr {
void SetInternetTrustFile(const char* pemPath) {
  std::lock_guard<std::mutex> lock(g_caLock);
  g_caFile = pemPath ? pemPath : "";
}
}  // namespace kr
