// The Internet API's calls: sessions, connections and requests as handles, the headers
// of a request, the reading of its reply and the options of every handle. The transfers
// themselves run in http_transfer.cpp.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kr/handle_table.h"
#include "win/wininet_api.h"
#include "http_internal.h"

namespace kr::inet {

// Handles given to callers are numbers that a table maps to shared Session, Connect and Request
// objects. A request points at its connection, or straight at the session when InternetOpenUrl
// made it, and closing an object disables those below it. A request collects headers and body,
// sent at once by HttpSendRequest or piecewise by HttpSendRequestEx, InternetWriteFile and
// HttpEndRequest. Those paths and InternetOpenUrl end in Perform, which must succeed before
// status, reply headers or body can be read. Calls on an existing request hold its mutex while
// they use its state, and failures are reported through SetLastError.
std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}

// Line ends are cut only at the back, so " a b \r\n" gives "a b"; text of nothing but spaces and
// tabs gives an empty string.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace kr::inet

using namespace kr::inet;

namespace {

// One table serves all three kinds, so a number alone does not tell what it refers to; the
// object's kind does.
kr::HandleTable<InetObject>& Table() {
  static kr::HandleTable<InetObject> t(0x00C00000);
  return t;
}

HINTERNET AddHandle(std::shared_ptr<InetObject> o) { return (HINTERNET)(uintptr_t)Table().Add(std::move(o)); }

// Resolves a handle to an object of the wanted kind. The shared pointer returned keeps the object
// alive for the rest of the call, even if another thread closes the handle meanwhile.
template <class T>
std::shared_ptr<T> Get(HINTERNET h, Kind k) {
  auto o = Table().Get((uint32_t)(uintptr_t)h);
  // The lookup sees only the low 32 bits, so without the range test 0x100C00001 would be taken for
  // 0x00C00001.
  if (!o || (uintptr_t)h > 0xFFFFFFFFu) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // This has to come before the cast at the end, which checks nothing at run time.
  if (o->kind != k) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  // Alive also looks at the parents: a request whose session was closed is refused here although
  // its own handle is still in the table.
  if (!o->Alive()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(o);
}

// Tab is the one control character let through. The unsigned loop variable matters: bytes from
// 0x80 up would be negative as signed char and fail the test against 0x20.
bool ValidHeaderText(const std::string& s) {
  for (unsigned char c : s)
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  return true;
}

// Adds "Name: value" lines to a request, with the Windows modifier rules. Control bytes
// inside a line are refused: they would let outside text start a header of its own.
bool AddHeaders(Request& r, const char* text, DWORD len, DWORD modifiers) {
  if (!text) return true;
  // A length of 0xFFFFFFFF, the API's -1, means NUL-terminated text; with any other length the
  // text ends there or at an earlier NUL.
  std::string all = len == 0xFFFFFFFFu ? std::string(text) : std::string(text, strnlen(text, len));
  size_t pos = 0;
  while (pos < all.size()) {
    size_t nl = all.find('\n', pos);
    std::string line = all.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? all.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trim(line).empty()) continue;
    size_t colon = line.find(':');
    // A colon in first place would mean an empty name. Lines ahead of a refused one have already
    // been applied when this returns.
    if (colon == std::string::npos || colon == 0 || !ValidHeaderText(line)) {
      SetLastError(ERROR_HTTP_INVALID_HEADER);
      return false;
    }
    std::string name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    // Blanks around the name were trimmed, so one found now is inside it: "X Y: 1" is refused.
    if (name.empty() || name.find_first_of(" \t") != std::string::npos) {
      SetLastError(ERROR_HTTP_INVALID_HEADER);
      return false;
    }
    // Names match without regard to case, and only the first match is found; later headers of the
    // same name stay untouched by a replace or a coalesce.
    auto it = std::find_if(r.headers.begin(), r.headers.end(),
                           [&](const Header& h) { return Lower(h.name) == Lower(name); });
    bool exists = it != r.headers.end();
    // The modifiers are tested in a fixed order: add-if-new wins over replace, and replace wins
    // over the coalesce flags.
    if (modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) {
      if (exists) {
        SetLastError(12155);  // ERROR_HTTP_HEADER_ALREADY_EXISTS
        return false;
      }
      r.headers.push_back({name, value});
    } else if (modifiers & HTTP_ADDREQ_FLAG_REPLACE) {
      if (exists) {
        // Replacing with an empty value removes the header, so the line "Accept:" deletes an
        // Accept set earlier.
        if (value.empty())
          r.headers.erase(it);
        else
          it->value = value;
      } else if (modifiers & HTTP_ADDREQ_FLAG_ADD) {
        r.headers.push_back({name, value});
      } else if (!value.empty()) {
        // Replace without add needs an existing header, but removing one that is absent falls
        // through and counts as success.
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return false;
      }
    } else if ((modifiers & (HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA | HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON)) &&
               exists) {
      // Adding "b" to "a" gives "a, b", or "a; b" with the semicolon flag, which wins if both are
      // set.
      it->value += (modifiers & HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON) ? "; " : ", ";
      it->value += value;
    } else {
      // A plain add never looks for duplicates, so the same name can appear several times; a
      // coalesce that finds nothing to join also ends here.
      r.headers.push_back({name, value});
    }
  }
  return true;
}

// Codes not listed give null, which HttpQueryInfo reports as header not found. That includes the
// status and raw-header codes when they are asked of the request's own headers.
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
  // For "200" a buffer of 3 fails and sets the length to 4; a buffer of 4 succeeds and sets it to
  // 3. A null buffer is thus a way to ask for the size.
  if (!buf || *len < text.size() + 1) {
    *len = (DWORD)text.size() + 1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The copy goes by length because raw header text can contain NULs between its lines.
  memcpy(buf, text.data(), text.size());
  ((char*)buf)[text.size()] = 0;
  *len = (DWORD)text.size();
  return TRUE;
}

// Hands out a header's text as a binary DWORD, so the length set is its size on success and on a
// short buffer alike.
BOOL GiveNumber(const std::string& text, LPVOID buf, LPDWORD len) {
  if (!len || !buf || *len < sizeof(DWORD)) {
    if (len) *len = sizeof(DWORD);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  char* end = nullptr;
  unsigned long long v = strtoull(text.c_str(), &end, 10);
  // Parsing stops at the first non-digit, which must be white space or the end: "12 x" gives 12,
  // "12x" is an error.
  if (text.empty() || (end && *end && !isspace((unsigned char)*end))) {
    SetLastError(ERROR_HTTP_INVALID_HEADER);
    return FALSE;
  }
  // Larger values are capped, not wrapped: 5000000000 becomes 4294967295.
  DWORD d = v > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)v;
  memcpy(buf, &d, sizeof d);
  *len = sizeof d;
  return TRUE;
}

}  // namespace

extern "C" {

HINTERNET InternetOpen(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR bypass, DWORD flags) {
  // Transfers advance only inside the caller's own calls, so there is nothing to complete a
  // request in the background.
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

// Only records the target; no network traffic happens until a request is sent.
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
  // Zero is kept as it is; BuildUrl then picks the default port for http or https from the secure
  // flags.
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
  // The verb and object are parts of the request line, which spaces divide, so a path containing a
  // space must arrive already encoded.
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
  // A referrer with control characters is dropped and the request still opens, unlike a bad verb
  // or object.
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
  // These headers stay on the request, so sending again with the same handle repeats them;
  // replacing keeps the same line from piling up.
  if (!AddHeaders(*r, headers, len, HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE)) return FALSE;
  // The body is copied, so the caller's buffer need not outlive the call; a null pointer means no
  // body, whatever the length says.
  r->body.assign(optional ? (const char*)optional : "", optional ? optionalLength : 0);
  // Ends an upload begun with HttpSendRequestEx, after which InternetWriteFile and HttpEndRequest
  // refuse the handle.
  r->declaredLength.reset();
  return Perform(*r) ? TRUE : FALSE;
}

// Nothing goes out yet: this opens an upload whose pieces are gathered in memory until
// HttpEndRequest sends them.
BOOL HttpSendRequestEx(HINTERNET hRequest, LPINTERNET_BUFFERS in, LPINTERNET_BUFFERS, DWORD, DWORD_PTR) {
  auto r = Get<Request>(hRequest, Kind::Request);
  if (!r) return FALSE;
  std::lock_guard<std::mutex> lock(r->mu);
  r->body.clear();
  // Having any value here, even zero, marks the upload as open; without buffers the body must stay
  // empty.
  r->declaredLength = 0;
  if (in) {
    if (in->lpcszHeader && !AddHeaders(*r, in->lpcszHeader, in->dwHeadersLength,
                                       HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
      return FALSE;
    r->declaredLength = in->dwBufferTotal;
    // This first piece counts towards the declared total.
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
  // A piece is taken whole or not at all: with 10 declared and 6 held, a write of 5 is refused and
  // the 6 remain.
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
  // The upload stays open on this failure, so the missing bytes can still be written and the call
  // repeated.
  if (r->body.size() != *r->declaredLength) {
    // A body shorter than declared would make the server wait for the rest.
    SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
    return FALSE;
  }
  // Cleared before sending, so the upload is over even if the transfer fails.
  r->declaredLength.reset();
  return Perform(*r) ? TRUE : FALSE;
}

BOOL HttpQueryInfo(HINTERNET hRequest, DWORD infoLevel, LPVOID buffer, LPDWORD len, LPDWORD index) {
  auto r = Get<Request>(hRequest, Kind::Request);
  if (!r) return FALSE;
  std::lock_guard<std::mutex> lock(r->mu);
  // The low 16 bits say which item is wanted, the upper ones how to give it.
  DWORD level = infoLevel & 0xFFFF;
  bool number = (infoLevel & HTTP_QUERY_FLAG_NUMBER) != 0;
  bool fromRequest = (infoLevel & HTTP_QUERY_FLAG_REQUEST_HEADERS) != 0;
  // The request's own headers can be read before it is sent; the reply's cannot.
  if (!fromRequest && !r->performed) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  if (level == HTTP_QUERY_STATUS_CODE && !fromRequest) {
    std::string t = std::to_string(r->status);
    return number ? GiveNumber(t, buffer, len) : GiveText(t, buffer, len);
  }
  if (level == HTTP_QUERY_STATUS_TEXT && !fromRequest) return GiveText(r->statusText, buffer, len);
  // Stored lines have lost their line ends, so they are put back, plus one more to close the
  // block: "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", or the same with a NUL for each \r\n.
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
    // For a custom query the buffer carries the name in and the value out, so the name is copied
    // before anything is written there.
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
  // The index picks among headers of the same name. With two Set-Cookie lines, 0 and 1 give their
  // values and 2 gives not found, which ends the caller's loop.
  DWORD which = index ? *index : 0;
  if (which >= values.size()) {
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return FALSE;
  }
  BOOL ok = number ? GiveNumber(values[which], buffer, len) : GiveText(values[which], buffer, len);
  // It moves on only after success, so a call that failed for a small buffer can be repeated for
  // the same value.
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
  // A read of zero bytes succeeds without running the transfer.
  if (count == 0) return TRUE;
  // May block until bytes arrive or the body ends. It fails only once nothing is left to hand
  // over, so bytes received before an error are delivered first.
  if (!FillReply(*r)) {
    SetLastError(r->bodyError);
    return FALSE;
  }
  // Gives what is ready, not necessarily all that was asked: with 1500 bytes waiting, a read of
  // 4096 returns 1500. Success with zero bytes means the end of the body.
  size_t n = std::min<size_t>(count, r->reply.size() - r->readPos);
  if (n) memcpy(buffer, r->reply.data() + r->readPos, n);
  r->readPos += n;
  *read = (DWORD)n;
  return TRUE;
}

// Waits like a read but consumes nothing; success with zero available means the body has ended.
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

// Opens and sends in one step. With no connection object, the whole URL is kept on the request and
// Perform uses it in place of one built from host and object.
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
  // The handle is made only after the reply's headers are in, so it can be read at once; on
  // failure the request is simply dropped, never having been in the table.
  if (!Perform(*r)) return nullptr;
  return AddHandle(r);
}

BOOL InternetCloseHandle(HINTERNET h) {
  // Get is not used because the handle may be of any kind, and one whose parent was closed can
  // still be closed itself.
  auto o = Table().Get((uint32_t)(uintptr_t)h);
  if (!o || (uintptr_t)h > 0xFFFFFFFFu) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Set without taking the mutex, which a running call on a request holds throughout. Run checks
  // this flag between its short waits and cancels the transfer.
  o->closed = true;  // children made from it stop working too
  // Only the table's reference goes; running calls and child objects keep the object in memory
  // until they let go.
  Table().Remove((uint32_t)(uintptr_t)h);
  return TRUE;
}

BOOL InternetSetOption(HINTERNET h, DWORD option, LPVOID buffer, DWORD len) {
  // These two are answered before the lookup, so they work with a null handle.
  if (option == INTERNET_OPTION_SETTINGS_CHANGED || option == INTERNET_OPTION_REFRESH) return TRUE;
  auto o = Table().Get((uint32_t)(uintptr_t)h);
  if (!o) {
    SetLastError(h ? ERROR_INVALID_HANDLE : ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return FALSE;
  }
  // On a request this waits for a call in progress to finish.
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
    // Stored on this object alone; Effective takes the nearest value set, so 10000 on a session
    // reaches its requests unless they or their connection set their own.
    case INTERNET_OPTION_CONNECT_TIMEOUT: return dword(o->timeouts.connect);
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT: return dword(o->timeouts.send);
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT: return dword(o->timeouts.receive);
    case INTERNET_OPTION_CONNECT_RETRIES: return dword(o->timeouts.retries);
    case INTERNET_OPTION_USERNAME:
    case INTERNET_OPTION_PASSWORD: {
      // A length of 0 means the text ends at its NUL, with at most 4096 bytes looked at.
      std::string v = buffer ? std::string((const char*)buffer, strnlen((const char*)buffer, len ? len : 4096)) : "";
      (option == INTERNET_OPTION_USERNAME ? o->user : o->password) = v;
      return TRUE;
    }
    case INTERNET_OPTION_USER_AGENT:
      if (o->kind != Kind::Session) break;
      static_cast<Session&>(*o).agent = buffer ? (const char*)buffer : "";
      return TRUE;
    case INTERNET_OPTION_PROXY: {
      // A wrong kind of handle or a short buffer ends in the same invalid-option error as an
      // unknown option.
      if (o->kind != Kind::Session || !buffer || len < sizeof(INTERNET_PROXY_INFO)) break;
      auto* info = (INTERNET_PROXY_INFO*)buffer;
      auto& s = static_cast<Session&>(*o);
      // Perform reads these at each send, so a change affects later sends, not a transfer already
      // under way.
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
    // The fallbacks for the connect and receive time-outs must match those in Perform, or the
    // value reported would differ from the one applied. Zero for receive means no limit.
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

// No extended server text is kept, so the answer is always error 0 and an empty string.
BOOL InternetGetLastResponseInfo(LPDWORD error, LPSTR buffer, LPDWORD len) {
  if (error) *error = 0;
  if (buffer && len && *len) buffer[0] = 0;
  if (len) *len = 0;
  return TRUE;
}

}  // extern "C"
