/*
 * Carries bytes between the sockets and the simulation in one poll loop. Listen has to succeed
 * before Run or RunOnce. Trading bytes go to the simulation and its answers into a buffer per
 * connection, sent as far as the socket takes them; pushes for a user join the same buffers. A web
 * connection carries one request and one reply and is then closed.
 */
#include "Server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tsim {
namespace {

// Returns a listening socket, or −1 with the reason in error and nothing left open. "localhost" is
// replaced first because inet_pton reads numeric addresses alone.
int ListenOn(const std::string& address, int port, int& bound, std::string& error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = strerror(errno);
    return -1;
  }
  int one = 1;
  // Lets a restarted simulator bind again while old connections of the port still wait out their
  // end.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, address == "localhost" ? "127.0.0.1" : address.c_str(), &a.sin_addr) != 1) {
    error = "not an address: " + address;
    close(fd);
    return -1;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0) {
    error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + strerror(errno);
    close(fd);
    return -1;
  }
  socklen_t len = sizeof a;
  // With port 0 the system picks the port, so the real number has to be read back.
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  bound = ntohs(a.sin_port);
  // Accept loops until there is nobody left to take; on a blocking socket that last call would
  // hang the loop.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// What the socket does not take stays in pending for the next POLLOUT. MSG_NOSIGNAL turns a write
// to a closed peer into an error; without it the signal would end the process.
void WriteSome(int fd, std::string& pending) {
  while (!pending.empty()) {
    ssize_t n = send(fd, pending.data(), pending.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    pending.erase(0, static_cast<size_t>(n));
  }
}

}  // namespace

Server::~Server() {
  for (auto& [fd, c] : m_conns) close(fd);
  for (auto& [fd, h] : m_http) close(fd);
  if (m_listen >= 0) close(m_listen);
  if (m_httpListen >= 0) close(m_httpListen);
}

// When the second port fails, the first socket stays in m_listen and the destructor closes it.
bool Server::Listen(const Settings& settings, std::string& error) {
  m_listen = ListenOn(settings.address, settings.port, m_port, error);
  if (m_listen < 0) return false;
  m_manualClock = settings.manualClock;
  m_httpListen = ListenOn(settings.address, settings.httpPort, m_httpPort, error);
  return m_httpListen >= 0;
}

void Server::Accept(int listenFd, bool http) {
  for (;;) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (http) m_http[fd] = Http{};
    else m_conns[fd] = Sim::Connection{};
  }
}

// The system reuses descriptor numbers, so bytes left in m_pending would reach the next client
// given this number.
void Server::CloseConnection(int fd) {
  close(fd);
  m_conns.erase(fd);
  m_pending.erase(fd);
}

// A read may end in the middle of a line; the rest waits in m_console. End of input or a read
// error stops the console but not the server.
void Server::OnConsole(int fd) {
  char buf[4096];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n <= 0) {
    m_consoleOpen = false;
    return;
  }
  m_console.append(buf, static_cast<size_t>(n));
  size_t nl;
  while ((nl = m_console.find('\n')) != std::string::npos) {
    std::string line = m_console.substr(0, nl);
    m_console.erase(0, nl + 1);
    if (line == "quit" || line == "quit\r") {
      m_running = false;
      return;
    }
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string text;
    // Pushes go out before the answer is printed, so whoever waits for the answer finds them sent
    // or queued.
    Deliver(m_sim.OnCommand(line, text));
    printf("%s\n", text.c_str());
    // Into a pipe stdout is buffered in blocks, and a script waiting for the answer would not see
    // it.
    fflush(stdout);
  }
}

void Server::Deliver(const std::vector<Sim::Push>& pushes) {
  for (const Sim::Push& p : pushes)
    for (auto& [cfd, c] : m_conns)
      if (c.user == p.user) {
        m_pending[cfd] += p.frame;
        WriteSome(cfd, m_pending[cfd]);
      }
}

// Runs after each read and changes nothing until header and body are complete. Setting answered
// with out left empty drops the request: RunOnce then finds nothing to send and closes.
void Server::OnHttpBytes(int fd, Http& h) {
  size_t end = h.in.find("\r\n\r\n");
  if (end == std::string::npos) {
    if (h.in.size() > 65536) h.answered = true;  // no header end in sight: dropped
    return;
  }
  std::string head = h.in.substr(0, end);
  size_t length = 0;
  std::string key, path;
  {
    size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos) path = head.substr(sp1 + 1, sp2 - sp1 - 1);
  }
  // at stands on the line break before a header. In "GET /x HTTP/1.1" plus a header it is 15, and
  // the header's text starts at 17.
  size_t at = head.find("\r\n");
  while (at != std::string::npos && at < head.size()) {
    size_t next = head.find("\r\n", at + 2);
    std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon), value = line.substr(colon + 1);
      while (!value.empty() && value[0] == ' ') value.erase(0, 1);
      for (char& ch : name) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
      if (name == "content-length") length = std::strtoul(value.c_str(), nullptr, 10);
      else if (name == "mgrsessionkey") key = value;
    }
    at = next;
  }
  // Tested before the sum below, which a huge length could wrap round to a small number.
  if (length > 1048576) {
    h.answered = true;
    return;
  }
  if (h.in.size() < end + 4 + length) return;
  std::string reply = m_sim.OnHttp(path, h.in.substr(end + 4, length), key);
  const char* type = path.compare(0, 8, "/report?") == 0 ? "text/html;charset=gbk" : "application/json;charset=utf-8";
  h.out = std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + type + "\r\nContent-Length: " +
          std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
  h.answered = true;
  (void)fd;
}

// The listeners come first in the list, so new connections are accepted before this pass closes
// others; a number freed here cannot turn into a new client while old events for it are still to
// be handled.
bool Server::RunOnce(int inFd, int timeoutMs) {
  std::vector<pollfd> fds;
  fds.push_back({m_listen, POLLIN, 0});
  fds.push_back({m_httpListen, POLLIN, 0});
  if (m_consoleOpen && inFd >= 0) fds.push_back({inFd, POLLIN, 0});
  // POLLOUT is asked for only with bytes waiting, since an idle socket is writable and poll would
  // return at once.
  for (auto& [fd, c] : m_conns)
    fds.push_back({fd, static_cast<short>(POLLIN | (m_pending[fd].empty() ? 0 : POLLOUT)), 0});
  for (auto& [fd, h] : m_http) fds.push_back({fd, static_cast<short>(h.answered ? POLLOUT : POLLIN), 0});
  if (poll(fds.data(), fds.size(), timeoutMs) < 0) return errno == EINTR;
  for (const pollfd& p : fds) {
    if (!p.revents) continue;
    if (p.fd == m_listen) Accept(m_listen, false);
    else if (p.fd == m_httpListen) Accept(m_httpListen, true);
    else if (p.fd == inFd) OnConsole(inFd);
    else if (auto c = m_conns.find(p.fd); c != m_conns.end()) {
      if (p.revents & POLLOUT) WriteSome(p.fd, m_pending[p.fd]);
      if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[16384];
        ssize_t n = recv(p.fd, buf, sizeof buf, 0);
        if (n <= 0) {
          CloseConnection(p.fd);
          continue;
        }
        std::string out;
        m_sim.OnBytes(c->second, std::string_view(buf, static_cast<size_t>(n)), out);
        m_pending[p.fd] += out;
        WriteSome(p.fd, m_pending[p.fd]);
        // A peer that breaks the framing is dropped once its answers are out.
        if (c->second.closed) CloseConnection(p.fd);
      }
    } else if (auto h = m_http.find(p.fd); h != m_http.end()) {
      if (!h->second.answered && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
        char buf[16384];
        ssize_t n = recv(p.fd, buf, sizeof buf, 0);
        if (n <= 0) {
          close(p.fd);
          m_http.erase(h);
          continue;
        }
        h->second.in.append(buf, static_cast<size_t>(n));
        OnHttpBytes(p.fd, h->second);
      } else if (h->second.answered) {
        WriteSome(p.fd, h->second.out);
        if (h->second.out.empty()) {
          close(p.fd);
          m_http.erase(h);
        }
      }
    }
  }
  // On the real clock the quotes move by themselves: resting orders they cross trade now.
  if (!m_manualClock) Deliver(m_sim.MatchResting());
  return m_running;
}

// The one-second limit lets resting orders be tried on the real clock even when no socket stirs.
void Server::Run(int inFd) {
  while (RunOnce(inFd, 1000)) {
  }
}

}  // namespace tsim
