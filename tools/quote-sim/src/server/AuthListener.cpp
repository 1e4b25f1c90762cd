// The authentication listener.
#include "server/AuthListener.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>

namespace qsim {

namespace {

// Bounds the unfinished headers and, separately, the body, so neither can make the buffer grow
// without end.
constexpr size_t kMaxRequest = 16 * 1024;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// The value of a hex digit, or -1 for another character, which Decode uses to tell a real escape
// from a stray '%'.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An escape needs two hex digits after the '%': "%41" gives 4 * 16 + 1 = 65, 'A'. A broken or
// cut-off one such as "%4" is kept as it stands.
std::string Decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out += (char)(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string Response(int status, const char* reason, const std::string& json) {
  std::string r = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                  "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                  std::to_string(json.size()) + "\r\nConnection: close\r\n\r\n";
  return r + json;
}

// One send may take only part of the answer, so the rest is sent in turn; an error gives up
// quietly. MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that would end the
// process.
void Send(int fd, const std::string& answer) {
  size_t sent = 0;
  while (sent < answer.size()) {
    const ssize_t n = send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += (size_t)n;
  }
}

// Each draw gives one hex digit from its low four bits, so a token is 32 characters long.
std::string Token() {
  static std::mt19937_64 rng{std::random_device{}()};
  static const char kHex[] = "0123456789abcdef";
  std::string t;
  for (int i = 0; i < 32; ++i) t += kHex[rng() & 15];
  return t;
}

// In C++20 a u8 literal is char8_t text, which std::string does not take; its bytes are passed on
// unchanged.
const char* Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

// Handle calls this on the whole buffer after each read, so every call parses from the start.
// Method and path are already set when it returns 0 for a missing body; out is complete only on a
// positive result.
long ParseHttpRequest(const std::string& buf, HttpRequest* out, std::string* error) {
  const size_t end = buf.find("\r\n\r\n");
  if (end == std::string::npos) {
    if (buf.size() > kMaxRequest) {
      *error = "headers too long";
      return -1;
    }
    return 0;
  }
  const size_t lineEnd = buf.find("\r\n");
  const std::string line = buf.substr(0, lineEnd);
  // The path lies between the first and the last space, so "GET /auth" without a version has one
  // space and is refused.
  const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string::npos || sp2 == sp1 || line.compare(sp2 + 1, 5, "HTTP/") != 0) {
    *error = "not an HTTP request line";
    return -1;
  }
  out->method = line.substr(0, sp1);
  out->path = line.substr(sp1 + 1, sp2 - sp1 - 1);
  long length = 0;
  size_t pos = lineEnd + 2;
  // The last header's line break is the start of the blank line, so pos ends at end + 2 and the
  // loop stops. A request without headers begins there and skips the loop.
  while (pos < end) {
    size_t next = buf.find("\r\n", pos);
    const std::string h = buf.substr(pos, next - pos);
    pos = next + 2;
    const size_t colon = h.find(':');
    if (colon == std::string::npos) {
      *error = "a header without ':'";
      return -1;
    }
    if (Lower(h.substr(0, colon)) == "content-length") {
      const std::string v = h.substr(colon + 1);
      char* e = nullptr;
      const long n = std::strtol(v.c_str(), &e, 10);
      while (e && *e == ' ') ++e;
      // Text after the number, a negative length or one above the limit is refused; strtol caps an
      // overflowing number at LONG_MAX, which the limit also catches. An empty value counts as 0.
      if (!e || *e || n < 0 || (size_t)n > kMaxRequest) {
        *error = "a Content-Length that cannot be";
        return -1;
      }
      length = n;
    }
  }
  // The 4 is the blank line's "\r\n\r\n"; with end at 100 and a body of 20 bytes the request is
  // whole at 124.
  const size_t total = end + 4 + (size_t)length;
  if (buf.size() < total) return 0;
  out->body = buf.substr(end + 4, (size_t)length);
  return (long)total;
}

// Pairs are split before they are decoded, so a value may hold "%26" or "%3D" without being cut.
// The first match wins, and a name without '=' gives an empty value.
std::string FormValue(const std::string& body, const std::string& name) {
  size_t pos = 0;
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    const std::string pair = body.substr(pos, amp - pos);
    const size_t eq = pair.find('=');
    if (Decode(pair.substr(0, eq)) == name) return eq == std::string::npos ? std::string() : Decode(pair.substr(eq + 1));
    pos = amp + 1;
  }
  return std::string();
}

std::string AnswerAuthRequest(const HttpRequest& request, const std::map<std::string, std::string>& accounts) {
  // A query after "/auth" is let through but not read: the form values come from the body alone. A
  // longer name such as "/authx" gets the 404.
  if (request.path != "/auth" && request.path.rfind("/auth?", 0) != 0)
    return Response(404, "Not Found", "{\"error\":2,\"message\":\"not found\"}");
  if (request.method != "POST")
    return Response(405, "Method Not Allowed", "{\"error\":2,\"message\":\"POST only\"}");
  const std::string user = FormValue(request.body, "loginid");
  // Only the request's digest is lowered, so the accounts must hold theirs in lower case to match.
  const std::string digest = Lower(FormValue(request.body, "password"));
  auto it = accounts.find(user);
  // An unknown user and a wrong password get the same answer, with status 200; the error field in
  // the JSON tells the client it failed.
  if (user.empty() || it == accounts.end() || it->second != digest) {
    std::string json = "{\"error\":1,\"message\":\"";
    json.append(Utf8(u8"用户名或密码错误"));
    json.append("\"}");
    return Response(200, "OK", json);
  }
  return Response(200, "OK", "{\"error\":0,\"token\":\"" + Token() + "\",\"level\":1}");
}

AuthListener::AuthListener(std::map<std::string, std::string> accounts, Log log)
    : m_accounts(std::move(accounts)), m_log(std::move(log)) {}

AuthListener::~AuthListener() {
  // The thread must be joined before the descriptors are closed, since it polls them.
  Stop();
  if (m_listen >= 0) close(m_listen);
  for (int fd : m_wake)
    if (fd >= 0) close(fd);
}

bool AuthListener::Listen(const std::string& address, int port, std::string& error) {
  addrinfo hints{}, *res = nullptr;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  const std::string service = std::to_string(port);
  if (getaddrinfo(address.c_str(), service.c_str(), &hints, &res) != 0 || !res) {
    error = "auth: cannot resolve " + address;
    return false;
  }
  int fd = socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (fd < 0 || bind(fd, res->ai_addr, res->ai_addrlen) != 0 || listen(fd, 16) != 0) {
    error = "auth: cannot listen on " + address + ":" + service + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    freeaddrinfo(res);
    return false;
  }
  freeaddrinfo(res);
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  // Reads back the bound port, which with port 0 is one the system picked.
  getsockname(fd, (sockaddr*)&ss, &len);
  m_port = ss.ss_family == AF_INET6 ? ntohs(((sockaddr_in6*)&ss)->sin6_port) : ntohs(((sockaddr_in*)&ss)->sin_port);
  m_listen = fd;
  if (pipe(m_wake) != 0) {
    error = "auth: no pipe";
    return false;
  }
  return true;
}

void AuthListener::Start() {
  if (m_listen < 0 || m_thread.joinable()) return;
  m_thread = std::thread([this] { Serve(); });
}

// Stopping is final: m_stop is not cleared and the byte stays in the pipe. Being left unread, it
// wakes the poll in Serve or the one in Handle, whichever is waiting.
void AuthListener::Stop() {
  m_stop = true;
  if (m_wake[1] >= 0) {
    char b = 1;
    (void)!write(m_wake[1], &b, 1);
  }
  if (m_thread.joinable()) m_thread.join();
}

// Connections are served one after another on this thread. The poll has no timeout, so the pipe is
// what ends the wait, and closing fd here lets Handle return from anywhere.
void AuthListener::Serve() {
  while (!m_stop) {
    pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) break;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Handle(fd);
    close(fd);
  }
}

void AuthListener::Handle(int fd) {
  std::string buf;
  HttpRequest request;
  std::string error;
  for (;;) {
    pollfd p[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    // A client that says nothing for 10 s is dropped, so one silent peer holds no one up
    // for long.
    if (poll(p, 2, 10000) <= 0 || p[1].revents) return;
    char chunk[4096];
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    buf.append(chunk, (size_t)n);
    const long whole = ParseHttpRequest(buf, &request, &error);
    if (whole < 0) {
      m_log("auth: " + error);
      const std::string r = Response(400, "Bad Request", "{\"error\":2,\"message\":\"bad request\"}");
      (void)!send(fd, r.data(), r.size(), MSG_NOSIGNAL);
      return;
    }
    if (whole > 0) break;
  }
  std::string answer;
  // Without m_siteOnly, paths that start with "/auth" bypass the site; another path the site
  // declines goes on to AnswerAuthRequest and gets its 404.
  if (m_site && (request.path.rfind("/auth", 0) != 0 || m_siteOnly) && m_site(request, answer)) {
    m_log("web: " + request.method + " " + request.path);
    Send(fd, answer);
    return;
  }
  answer = AnswerAuthRequest(request, m_accounts);
  const std::string user = FormValue(request.body, "loginid");
  // The outcome is read from the answer's text, so this search must match the way
  // AnswerAuthRequest spells a success.
  m_log("auth: " + request.method + " " + request.path + " for \"" + user + "\": " +
        (answer.find("\"error\":0") != std::string::npos ? "accepted" : "refused"));
  Send(fd, answer);
}

}  // namespace qsim
