/*
 * Runs IPv4 stream sockets in non-blocking mode and delivers their events from Poll, on the thread
 * that calls it. Each socket registers itself in g_sockets under a number; Poll lists the
 * connecting and connected ones, waits, and passes each result to Dispatch by that number. A
 * socket goes from Idle to Connecting to Connected, and to Closed on failure or end of stream,
 * after which it is no longer polled. g_lock covers the map and the next number, not the sockets'
 * own fields.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/trade_socket.h"

namespace dealboard {
namespace {

// Translates errno to the Winsock-style numbers the connection expects. Codes not listed are
// offset by 10000: EACCES (13) becomes 10013.
int SocketError(int err) {
  switch (err) {
    case EAGAIN: return kWouldBlock;
    case ECONNREFUSED: return kConnRefused;
    case ECONNRESET:
    case EPIPE: return kConnReset;
    case ETIMEDOUT: return 10060;
    case EHOSTUNREACH: return 10065;
    case ENETUNREACH: return 10051;
    default: return 10000 + err;
  }
}

class PollSocket;
std::mutex g_lock;
// Keyed by a number that is never reused, so a late event for a deleted socket finds nothing, even
// if a new socket sits at the same address.
std::map<uint64_t, PollSocket*> g_sockets;
uint64_t g_nextId = 1;

class PollSocket final : public ITradeSocket {
 public:
  enum class State { Idle, Connecting, Connected, Closed };

  explicit PollSocket(ISocketEvents& owner) : m_owner(owner) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    std::lock_guard<std::mutex> g(g_lock);
    m_id = g_nextId++;
    g_sockets[m_id] = this;
  }
  ~PollSocket() override {
    {
      std::lock_guard<std::mutex> g(g_lock);
      g_sockets.erase(m_id);
    }
    if (m_fd >= 0) close(m_fd);
  }
  bool ok() const { return m_fd >= 0; }

  void SetReceiveBuffer(int bytes) override { setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes); }

  bool Connect(const std::string& host, int port) override {
    addrinfo hints{}, *res = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // The lookup blocks the calling thread, and only the first address found is tried.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res) {
      m_error = 11001;  // host not found
      return false;
    }
    int rc = connect(m_fd, res->ai_addr, res->ai_addrlen);
    // Saved at once, because freeaddrinfo may change errno.
    int err = errno;
    freeaddrinfo(res);
    if (rc != 0 && err != EINPROGRESS) {
      m_error = SocketError(err);
      return false;
    }
    // A connect that succeeds at once also passes through Connecting, so OnConnect comes from Poll
    // and never from inside Connect.
    m_state = State::Connecting;
    return true;
  }

  int Send(const void* data, int length) override {
    // MSG_NOSIGNAL makes a broken connection return EPIPE, reported as kConnReset, instead of
    // raising SIGPIPE.
    ssize_t n = send(m_fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (n < 0) {
      m_error = SocketError(errno);
      return -1;
    }
    return static_cast<int>(n);
  }

  int Receive(void* data, int length) override {
    ssize_t n = recv(m_fd, data, static_cast<size_t>(length), 0);
    if (n < 0) {
      m_error = SocketError(errno);
      // The close is only noted here; Dispatch reports it once the owner's OnReceive has returned.
      // Would-block just means there is nothing to read yet.
      if (m_error != kWouldBlock) m_closePending = true;
      return -1;
    }
    if (n == 0) m_closePending = true;
    return static_cast<int>(n);
  }

  int LastError() const override { return m_error; }

  // One poll result; the socket may be deleted by any event handler it calls.
  static void Dispatch(uint64_t id, short revents) {
    PollSocket* s = Find(id);
    if (!s) return;
    if (s->m_state == State::Connecting) {
      int err = 0;
      socklen_t len = sizeof err;
      // SO_ERROR holds the result of the asynchronous connect, and reading it clears it.
      getsockopt(s->m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
      // Set before the call, since OnConnect may delete the socket.
      s->m_state = err ? State::Closed : State::Connected;
      s->m_owner.OnConnect(err ? SocketError(err) : 0);
      return;
    }
    if (s->m_state != State::Connected) return;
    // poll reports POLLHUP and POLLERR without being asked. They go through OnReceive as well, so
    // the owner can read what is left and Receive can record the error.
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
      s->m_owner.OnReceive(0);
      // OnReceive may have deleted the socket, so it is looked up again before any member is used.
      if (!(s = Find(id))) return;
      // A hang-up with data still readable does not close yet; a later round does, once Receive
      // reaches the end.
      if (s->m_closePending || (revents & (POLLHUP | POLLERR) && !(revents & POLLIN))) {
        s->m_state = State::Closed;
        // Would-block left over from draining the socket is not a reason for closing, so it is
        // reported as 0.
        int err = s->m_error == kWouldBlock ? 0 : s->m_error;
        s->m_owner.OnClose(err);
      }
    }
  }

  // The lock is released before the pointer is used, so sockets must be destroyed on the thread
  // that runs Poll.
  static PollSocket* Find(uint64_t id) {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = g_sockets.find(id);
    return it == g_sockets.end() ? nullptr : it->second;
  }

  ISocketEvents& m_owner;
  int m_fd = -1;
  uint64_t m_id = 0;
  State m_state = State::Idle;
  int m_error = 0;
  bool m_closePending = false;
};

}  // namespace

std::unique_ptr<ITradeSocket> PollSocketFactory::Create(ISocketEvents& owner, const ProxyRecord* proxy) {
  if (proxy) {
    LogError("plain sockets do not speak to proxies; the connection is refused");
    return nullptr;
  }
  auto s = std::make_unique<PollSocket>(owner);
  if (!s->ok()) return nullptr;
  return s;
}

int PollSocketFactory::Poll(int timeoutMs) {
  std::vector<pollfd> fds;
  std::vector<uint64_t> ids;
  {
    // Only the listing is done under the lock. Handlers run later without it, because creating or
    // destroying a socket takes the same non-recursive mutex.
    std::lock_guard<std::mutex> g(g_lock);
    for (auto& [id, s] : g_sockets) {
      if (s->m_state == PollSocket::State::Connecting) {
        fds.push_back({s->m_fd, POLLOUT, 0});
      } else if (s->m_state == PollSocket::State::Connected) {
        fds.push_back({s->m_fd, POLLIN, 0});
      } else {
        continue;
      }
      ids.push_back(id);
    }
  }
  if (fds.empty()) {
    // Sleeps for the timeout even with nothing to watch, so a loop around Poll does not spin.
    if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
    return 0;
  }
  int n = poll(fds.data(), fds.size(), timeoutMs);
  if (n <= 0) return 0;
  int delivered = 0;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    PollSocket::Dispatch(ids[i], fds[i].revents);
    ++delivered;
  }
  return delivered;
}

}  // namespace dealboard
