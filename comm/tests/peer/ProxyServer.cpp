/*
 * Plays the server side of a SOCKS or HTTP CONNECT handshake and, once the client is granted,
 * copies bytes both ways between it and a loopback port. An accept thread starts one thread per
 * client; that thread runs the handshake for the server's kind, logs the bytes it read, and relays
 * until either side ends. Login, status line, handshake log and descriptors are shared under mu_,
 * while the mode and the stop flag are atomics. Set mode, login and status line before the client
 * connects, because a handshake reads them as it goes.
 */
#include "ProxyServer.h"

#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace kr::commtest {

namespace {

// Reads exactly n bytes (false when the client closes first).
bool ReadN(int fd, std::string& seen, size_t n, std::string* out = nullptr) {
  // Bytes reach seen only when all n have arrived. An n of 0 succeeds at once, which an empty user
  // name or password needs.
  std::string got;
  while (got.size() < n) {
    char buf[512];
    ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - got.size()), 0);
    if (r <= 0) return false;
    got.append(buf, (size_t)r);
  }
  seen += got;
  if (out) *out = got;
  return true;
}

bool ReadUntilZero(int fd, std::string& seen, std::string& out) {
  out.clear();
  for (;;) {
    std::string c;
    if (!ReadN(fd, seen, 1, &c)) return false;
    if (c[0] == '\0') return true;
    out += c;
    // Caps a string that is never ended: the 1025th byte other than zero fails the handshake.
    if (out.size() > 1024) return false;
  }
}

void WriteAll(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and end the test
    // process.
    ssize_t w = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
    if (w <= 0) return;
    off += (size_t)w;
  }
}

int ConnectLocal(const std::string& host, int port) {
  if (host != "127.0.0.1" && host != "localhost") return -1;
  return ConnectToLoopback((uint16_t)port);
}

void Relay(int a, int b) {
  char buf[65536];
  for (;;) {
    pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    if (::poll(p, 2, 50) < 0) return;
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t r = ::recv(p[i].fd, buf, sizeof buf, 0);
      // The end of one side ends both directions. The destructor relies on this: after it shuts
      // the client descriptor down, recv returns 0 here.
      if (r <= 0) return;
      WriteAll(i == 0 ? b : a, std::string(buf, (size_t)r));
    }
  }
}

}  // namespace

ProxyServer::ProxyServer(Kind kind) : kind_(kind) {
  listenFd_ = ListenOnLoopback(port_);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

ProxyServer::~ProxyServer() {
  // Set before the shutdown, so that the accept it wakes finds the flag already true and the loop
  // ends.
  stop_ = true;
  ::shutdown(listenFd_, SHUT_RDWR);
  // Once the accept thread has ended, fds_ holds the accepted clients and threads_ grows no more.
  // The threads are then joined without the lock, which Serve still needs to finish.
  if (acceptThread_.joinable()) acceptThread_.join();
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& t : threads_) t.join();
  ::close(listenFd_);
}

void ProxyServer::RequireLogin(const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> lock(mu_);
  user_ = user;
  password_ = password;
  requireLogin_ = true;
}

void ProxyServer::SetStatusLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(mu_);
  status_ = line;
}

std::vector<std::string> ProxyServer::Handshakes() {
  std::lock_guard<std::mutex> lock(mu_);
  return handshakes_;
}

void ProxyServer::AcceptLoop() {
  while (!stop_) {
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) {
      if (stop_) return;
      continue;
    }
    std::lock_guard<std::mutex> lock(mu_);
    fds_.push_back(fd);
    threads_.emplace_back([this, fd] { Serve(fd); });
  }
}

void ProxyServer::Serve(int fd) {
  std::string seen, host;
  int port = 0;
  bool ok = kind_ == Kind::Socks ? HandshakeSocks(fd, seen, host, port) : HandshakeHttp(fd, seen, host, port);
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Logged before relaying starts, so a session that got its login answer through the proxy
    // finds its handshake here. Failed handshakes are logged too.
    handshakes_.push_back(seen);
  }
  if (ok && port > 0) {
    int target = ConnectLocal(host, port);
    if (target >= 0) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        fds_.push_back(target);
      }
      Relay(fd, target);
      ::shutdown(target, SHUT_RDWR);
    }
  }
  ::shutdown(fd, SHUT_RDWR);
}

// Returns true with host and port to relay to once the client was granted; false after
// a refusal or an early close (port 0).
bool ProxyServer::HandshakeSocks(int fd, std::string& seen, std::string& host, int& port) {
  std::string b;
  if (!ReadN(fd, seen, 1, &b)) return false;
  if (b[0] == 4) {
    std::string head;
    if (!ReadN(fd, seen, 7, &head)) return false;
    // head holds the command, the port with its high byte first, then four address bytes: 0x1F
    // 0x40 gives 31 * 256 + 64 = 8000.
    port = ((unsigned char)head[1] << 8) | (unsigned char)head[2];
    const unsigned char* a = (const unsigned char*)head.data() + 3;
    std::string userId;
    if (!ReadUntilZero(fd, seen, userId)) return false;
    // SOCKS 4A: an address 0.0.0.x with x other than 0 says that a host name follows the user id,
    // again ended by a zero.
    if (a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] != 0) {
      if (!ReadUntilZero(fd, seen, host)) return false;
    } else {
      host = std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
    }
    if (mode_ == Mode::CloseEarly) return false;
    bool grant = mode_ == Mode::Relay && (host == "127.0.0.1" || host == "localhost");
    // Eight reply bytes, of which the second decides: 90 grants, 91 refuses.
    WriteAll(fd, std::string{0, (char)(grant ? 90 : 91), 0, 0, 0, 0, 0, 0});
    return grant;
  }
  if (b[0] != 5) return false;
  std::string n, methods;
  // The count byte is read as unsigned, so 128 methods or more do not become a negative number.
  if (!ReadN(fd, seen, 1, &n) || !ReadN(fd, seen, (unsigned char)n[0], &methods)) return false;
  if (mode_ == Mode::CloseEarly) return false;
  bool login;
  std::string wantUser, wantPw;
  {
    // Copied out, so the lock is not held while the code below waits for the client.
    std::lock_guard<std::mutex> lock(mu_);
    login = requireLogin_;
    wantUser = user_;
    wantPw = password_;
  }
  char method = login ? 2 : 0;
  // Method 2 is user and password, 0 is no login. A client that did not offer the one wanted gets
  // 0xFF, "none acceptable".
  if (methods.find(method) == std::string::npos) {
    WriteAll(fd, std::string("\x05\xFF", 2));
    return false;
  }
  // Braces make a string of the two bytes 5 and method; parentheses would make five copies of
  // method.
  WriteAll(fd, std::string{5, method});
  if (login) {
    std::string ver, ul, user, pl, pw;
    if (!ReadN(fd, seen, 1, &ver) || !ReadN(fd, seen, 1, &ul) || !ReadN(fd, seen, (unsigned char)ul[0], &user) ||
        !ReadN(fd, seen, 1, &pl) || !ReadN(fd, seen, (unsigned char)pl[0], &pw))
      return false;
    bool good = user == wantUser && pw == wantPw;
    WriteAll(fd, std::string{1, (char)(good ? 0 : 1)});
    if (!good) return false;
  }
  std::string req, len;
  if (!ReadN(fd, seen, 4, &req)) return false;
  // The fourth byte is the address type: 1 is followed by four address bytes, 3 by a length byte
  // and a name. Other types end the handshake without a reply.
  if (req[3] == 1) {
    std::string a;
    if (!ReadN(fd, seen, 4, &a)) return false;
    const unsigned char* u = (const unsigned char*)a.data();
    host = std::to_string(u[0]) + "." + std::to_string(u[1]) + "." + std::to_string(u[2]) + "." + std::to_string(u[3]);
  } else if (req[3] == 3) {
    if (!ReadN(fd, seen, 1, &len) || !ReadN(fd, seen, (unsigned char)len[0], &host)) return false;
  } else {
    return false;
  }
  std::string p;
  if (!ReadN(fd, seen, 2, &p)) return false;
  port = ((unsigned char)p[0] << 8) | (unsigned char)p[1];
  bool grant = mode_ == Mode::Relay && (host == "127.0.0.1" || host == "localhost");
  WriteAll(fd, std::string{5, (char)(grant ? 0 : 2), 0, 1, 127, 0, 0, 1, 0, 0});
  return grant;
}

bool ProxyServer::HandshakeHttp(int fd, std::string& seen, std::string& host, int& port) {
  while (seen.find("\r\n\r\n") == std::string::npos) {
    // One byte at a time, so that nothing behind the blank line is taken; those bytes belong to
    // the relay.
    if (!ReadN(fd, seen, 1)) return false;
    if (seen.size() > 8192) return false;
  }
  if (mode_ == Mode::CloseEarly) return false;
  // "CONNECT host:port HTTP/1.0"
  size_t sp = seen.find(' '), sp2 = seen.find(' ', sp + 1);
  std::string target = seen.substr(sp + 1, sp2 - sp - 1);
  size_t colon = target.rfind(':');
  host = target.substr(0, colon);
  port = atoi(target.c_str() + colon + 1);
  std::string status;
  {
    std::lock_guard<std::mutex> lock(mu_);
    status = status_;
  }
  if (mode_ == Mode::Refuse) status = "HTTP/1.0 403 Forbidden";
  WriteAll(fd, status + "\r\nProxy-Agent: test\r\n\r\n");
  // Index 9 is the first digit of the code behind "HTTP/1.0 ", so 200 relays and 407 does not,
  // whatever the phrase says.
  return mode_ == Mode::Relay && status.compare(9, 1, "2") == 0;
}

}  // namespace kr::commtest
