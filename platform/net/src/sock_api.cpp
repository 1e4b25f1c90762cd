// Windows Sockets on POSIX sockets, and WSAAsyncSelect.
//
// Socket events reach windows the way Windows itself delivers them: one poller thread per
// process watches every socket that has a window selected and posts the event messages
// (PostMessage is safe from any thread), so they arrive through the owning thread's own
// loop and nothing ever blocks it. Events follow the Windows re-enabling rules:
//   FD_READ    once, then again only after recv/recvfrom was called;
//   FD_WRITE   after the connect (or the select on a connected socket), then again only
//              after a send failed with WSAEWOULDBLOCK (or a new WSAAsyncSelect);
//   FD_ACCEPT  once, then again after accept;
//   FD_CONNECT once per connect, with its error;
//   FD_CLOSE   once, after the received data has been read.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "win/winsock_api.h"
#include "win/winuser.h"

namespace {

struct Entry {
  uint64_t gen = 0;
  HWND hwnd = nullptr;
  UINT msg = 0;
  long mask = 0;
  bool connecting = false;  // a non-blocking connect is under way
  bool connected = false;
  bool listening = false;
  bool readEnabled = true;
  bool writeEnabled = true;
  bool acceptEnabled = true;
  bool finished = false;  // FD_CLOSE (or a failed FD_CONNECT) went out: nothing more
};

struct Registry {
  std::mutex mu;
  std::map<int, Entry> entries;
  uint64_t nextGen = 1;
  int wakeFd = -1;
  std::thread poller;
  bool running = false;
  bool stop = false;
};

Registry& Reg() {
  static auto* r = new Registry;  // outlives static destruction: the poller may still run
  return *r;
}

void Wake(Registry& r) {
  if (r.wakeFd < 0) return;
  uint64_t one = 1;
  ssize_t n = ::write(r.wakeFd, &one, sizeof one);
  (void)n;
}

// Stops the poller at exit before the libraries it posts through are torn down.
struct PollerStopper {
  ~PollerStopper() {
    Registry& r = Reg();
    std::thread t;
    {
      std::lock_guard<std::mutex> lock(r.mu);
      if (!r.running) return;
      r.stop = true;
      Wake(r);
      t = std::move(r.poller);
      r.running = false;
    }
    if (t.joinable()) t.join();
  }
};

struct Post {
  HWND hwnd;
  UINT msg;
  int fd;
  int event;
  int error;
};

int SocketError(int fd) {
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
  return err;
}

int PendingBytes(int fd) {
  int n = 0;
  if (::ioctl(fd, FIONREAD, &n) != 0) return 0;
  return n;
}

void PollerMain() {
  Registry& r = Reg();
  std::vector<pollfd> fds;
  std::vector<uint64_t> gens;
  for (;;) {
    fds.clear();
    gens.clear();
    {
      std::lock_guard<std::mutex> lock(r.mu);
      if (r.stop) return;
      fds.push_back({r.wakeFd, POLLIN, 0});
      gens.push_back(0);
      for (auto& [fd, e] : r.entries) {
        if (!e.hwnd || e.finished) continue;
        short ev = 0;
        if (e.connecting) {
          ev |= POLLOUT;
        } else if (e.listening) {
          if ((e.mask & FD_ACCEPT) && e.acceptEnabled) ev |= POLLIN;
        } else if (e.connected) {
          // Without FD_READ selected only the peer's close matters: unread data must not
          // wake the poll over and over.
          if (e.mask & FD_READ) {
            if (e.readEnabled) ev |= POLLIN | POLLRDHUP;
          } else if (e.mask & FD_CLOSE) {
            ev |= POLLRDHUP;
          }
          if ((e.mask & FD_WRITE) && e.writeEnabled) ev |= POLLOUT;
        }
        if (!ev) continue;
        fds.push_back({fd, ev, 0});
        gens.push_back(e.gen);
      }
    }
    int n = ::poll(fds.data(), fds.size(), -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLIN) {
      uint64_t v;
      ssize_t got = ::read(r.wakeFd, &v, sizeof v);
      (void)got;
    }
    std::vector<Post> posts;
    {
      std::lock_guard<std::mutex> lock(r.mu);
      for (size_t i = 1; i < fds.size(); ++i) {
        short re = fds[i].revents;
        if (!re) continue;
        auto it = r.entries.find(fds[i].fd);
        // Closed or selected anew while we polled: this result is not about it.
        if (it == r.entries.end() || it->second.gen != gens[i]) continue;
        Entry& e = it->second;
        int fd = fds[i].fd;
        if (!e.hwnd || e.finished) continue;
        if (e.connecting) {
          int err = SocketError(fd);
          e.connecting = false;
          if (err == 0) {
            e.connected = true;
            e.writeEnabled = true;
            if (e.mask & FD_CONNECT) posts.push_back({e.hwnd, e.msg, fd, FD_CONNECT, 0});
            if (e.mask & FD_WRITE) {
              e.writeEnabled = false;
              posts.push_back({e.hwnd, e.msg, fd, FD_WRITE, 0});
            }
          } else {
            e.finished = true;
            if (e.mask & FD_CONNECT) posts.push_back({e.hwnd, e.msg, fd, FD_CONNECT, WSAErrorFromErrno(err)});
          }
          continue;
        }
        if (e.listening) {
          if (re & POLLIN) {
            e.acceptEnabled = false;
            posts.push_back({e.hwnd, e.msg, fd, FD_ACCEPT, 0});
          }
          continue;
        }
        if (re & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) {
          int avail = PendingBytes(fd);
          int err = (re & POLLERR) ? SocketError(fd) : 0;
          if (avail > 0 && !err && (e.mask & FD_READ)) {
            if (e.readEnabled) {
              e.readEnabled = false;
              posts.push_back({e.hwnd, e.msg, fd, FD_READ, 0});
            }
          } else if (avail > 0 && !err && !(re & (POLLRDHUP | POLLHUP))) {
            // Data nobody asked to hear about: wait for the close.
          } else {
            char probe;
            ssize_t got = avail > 0 ? 1 : ::recv(fd, (void*)&probe, (size_t)1, MSG_PEEK | MSG_DONTWAIT);
            if (got == 0 || err || (re & (POLLHUP | POLLRDHUP)) || (got < 0 && errno != EAGAIN)) {
              if (!err && got < 0 && errno != EAGAIN) err = errno;
              e.finished = true;
              if (e.mask & FD_CLOSE) posts.push_back({e.hwnd, e.msg, fd, FD_CLOSE, err ? WSAErrorFromErrno(err) : 0});
            }
          }
        }
        if (!e.finished && (re & POLLOUT) && (e.mask & FD_WRITE) && e.writeEnabled) {
          e.writeEnabled = false;
          posts.push_back({e.hwnd, e.msg, fd, FD_WRITE, 0});
        }
      }
      // Posted under the lock: once a deselect or a close has returned, no event of the
      // old selection can still be on its way, so the owner's purge of its queue removes
      // them all. An event that slipped in later would reach whatever socket is given
      // the same number next.
      for (const Post& p : posts)
        PostMessageA(p.hwnd, p.msg, (WPARAM)p.fd, (LPARAM)WSAMAKESELECTREPLY(p.event, p.error));
    }
  }
}

void StartPollerLocked(Registry& r) {
  if (r.running) return;
  static PollerStopper stopper;
  if (r.wakeFd < 0) r.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  r.stop = false;
  r.running = true;
  r.poller = std::thread(PollerMain);
}

// Changes the entry of fd (creating it) under the lock and wakes the poller.
template <class F>
void Update(int fd, F&& f) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mu);
  Entry& e = r.entries[fd];
  f(e);
  Wake(r);
}

template <class F>
void UpdateIfKnown(int fd, F&& f) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mu);
  auto it = r.entries.find(fd);
  if (it == r.entries.end()) return;
  f(it->second);
  Wake(r);
}

// Sets one of the re-enabling flags; the poller only needs waking when it was clear.
void Reenable(int fd, bool Entry::*flag) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mu);
  auto it = r.entries.find(fd);
  if (it == r.entries.end() || it->second.*flag) return;
  it->second.*flag = true;
  if (it->second.hwnd) Wake(r);
}

void Forget(int fd) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mu);
  r.entries.erase(fd);
  Wake(r);
}

bool IsSocket(int fd) {
  int type = 0;
  socklen_t len = sizeof type;
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
}

bool ValidFd(SOCKET s) { return s != INVALID_SOCKET && s <= 0x7FFFFFFF; }

// Fails the call with a WSA error: SOCKET_ERROR with WSAGetLastError() set.
int Fail(int wsa) {
  WSASetLastError(wsa);
  return SOCKET_ERROR;
}

std::atomic<int> g_startups{0};

}  // namespace

extern "C" {

int WSAErrorFromErrno(int err) {
  if (err >= WSABASEERR) return err;
  switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK;  // a non-blocking connect that started
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETOOMANYREFS: return WSAETOOMANYREFS;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ELOOP: return WSAELOOP;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    case ENOTEMPTY: return WSAENOTEMPTY;
    default: return WSABASEERR + err;
  }
}

// The last error lives in errno, so that failures of the plain POSIX calls are reported
// too; a WSA number set by one of our calls is stored as it is (errno never gets that big).
int WSAGetLastError(void) { return WSAErrorFromErrno(errno); }
void WSASetLastError(int iError) { errno = iError; }

int WSAStartup(WORD wVersionRequested, LPWSADATA data) {
  if (LOBYTE(wVersionRequested) < 1) return WSAVERNOTSUPPORTED;
  if (data) {
    std::memset(data, 0, sizeof *data);
    BYTE major = LOBYTE(wVersionRequested) > 2 ? 2 : LOBYTE(wVersionRequested);
    BYTE minor = LOBYTE(wVersionRequested) >= 2 ? 2 : HIBYTE(wVersionRequested);
    data->wVersion = MAKEWORD(major, minor);
    data->wHighVersion = MAKEWORD(2, 2);
    data->iMaxSockets = 0;
    std::strcpy(data->szDescription, "POSIX sockets");
    std::strcpy(data->szSystemStatus, "Running");
  }
  // Windows has no SIGPIPE: a write to a closed connection is an error, never a signal.
  ::signal(SIGPIPE, SIG_IGN);
  g_startups.fetch_add(1);
  return 0;
}

int WSACleanup(void) {
  int cur = g_startups.load();
  while (cur > 0 && !g_startups.compare_exchange_weak(cur, cur - 1)) {
  }
  if (cur <= 0) return Fail(WSANOTINITIALISED);
  return 0;
}

int closesocket(SOCKET s) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  int fd = (int)s;
  if (!IsSocket(fd)) return Fail(WSAENOTSOCK);
  Forget(fd);
  if (::close(fd) != 0) return Fail(WSAErrorFromErrno(errno));
  return 0;
}

int ioctlsocket(SOCKET s, long cmd, u_long* argp) {
  if (!ValidFd(s) || !IsSocket((int)s)) return Fail(WSAENOTSOCK);
  if (!argp) return Fail(WSAEFAULT);
  int fd = (int)s;
  if (cmd == (long)FIONBIO) {
    if (*argp == 0) {
      // A socket with a window selected must stay non-blocking.
      Registry& r = Reg();
      std::lock_guard<std::mutex> lock(r.mu);
      auto it = r.entries.find(fd);
      if (it != r.entries.end() && it->second.hwnd && it->second.mask) return Fail(WSAEINVAL);
    }
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) return Fail(WSAErrorFromErrno(errno));
    flags = *argp ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(fd, F_SETFL, flags) != 0) return Fail(WSAErrorFromErrno(errno));
    return 0;
  }
  if (cmd == (long)FIONREAD) {
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0) return Fail(WSAErrorFromErrno(errno));
    *argp = (u_long)(n < 0 ? 0 : n);
    return 0;
  }
  if (cmd == (long)SIOCATMARK) {
    int at = 0;
    if (::ioctl(fd, SIOCATMARK, &at) != 0) return Fail(WSAErrorFromErrno(errno));
    *argp = at ? 1 : 0;
    return 0;
  }
  return Fail(WSAEINVAL);
}

int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, long lEvent) {
  if (!ValidFd(s) || !IsSocket((int)s)) return Fail(WSAENOTSOCK);
  int fd = (int)s;
  if (lEvent != 0 && !hWnd) return Fail(WSAEINVAL);
  int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // What the socket is doing now (it may have been connected or listening before).
  int acceptConn = 0;
  socklen_t len = sizeof acceptConn;
  bool listening = ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &acceptConn, &len) == 0 && acceptConn;
  sockaddr_storage peer{};
  socklen_t plen = sizeof peer;
  bool connected = ::getpeername(fd, (sockaddr*)&peer, &plen) == 0;
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mu);
  Entry& e = r.entries[fd];
  e.gen = r.nextGen++;
  e.hwnd = lEvent ? hWnd : nullptr;
  e.msg = wMsg;
  e.mask = lEvent;
  e.listening = listening;
  if (connected) {
    e.connected = true;
    e.connecting = false;
  }
  // A new selection reports again whatever holds now (but a close only once).
  e.readEnabled = true;
  e.writeEnabled = true;
  e.acceptEnabled = true;
  if (lEvent) StartPollerLocked(r);
  Wake(r);
  return 0;
}

}  // extern "C"

int kr::ws::Connect(SOCKET s, const struct sockaddr* name, int namelen) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  if (!name || namelen <= 0) return Fail(WSAEFAULT);
  int fd = (int)s;
  if (::connect(fd, name, (socklen_t)namelen) == 0) {
    UpdateIfKnown(fd, [](Entry& e) {
      e.connected = true;
      e.connecting = false;
      e.finished = false;
      e.writeEnabled = true;
      e.readEnabled = true;
    });
    return 0;
  }
  int err = errno;
  if (err == EINPROGRESS) {
    Update(fd, [](Entry& e) {
      e.connecting = true;
      e.connected = false;
      e.finished = false;
      e.readEnabled = true;
      e.writeEnabled = true;
    });
  }
  return Fail(WSAErrorFromErrno(err));
}

int kr::ws::Listen(SOCKET s, int backlog) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  if (::listen((int)s, backlog) != 0) return Fail(WSAErrorFromErrno(errno));
  UpdateIfKnown((int)s, [](Entry& e) {
    e.listening = true;
    e.acceptEnabled = true;
  });
  return 0;
}

int kr::ws::Send(SOCKET s, const char* buf, int len, int flags) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  if (len < 0 || (!buf && len > 0)) return Fail(WSAEFAULT);
  ssize_t n = ::send((int)s, (const void*)buf, (size_t)len, flags | MSG_NOSIGNAL);
  if (n >= 0) return (int)n;
  int err = errno;
  if (err == EAGAIN) Reenable((int)s, &Entry::writeEnabled);
  if (err == EPIPE) {
    // Linux says EPIPE both for "never connected" and for "connection gone".
    sockaddr_storage peer;
    socklen_t plen = sizeof peer;
    if (::getpeername((int)s, (sockaddr*)&peer, &plen) != 0 && errno == ENOTCONN) return Fail(WSAENOTCONN);
  }
  return Fail(WSAErrorFromErrno(err));
}

int kr::ws::Recv(SOCKET s, char* buf, int len, int flags) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  if (len < 0 || (!buf && len > 0)) return Fail(WSAEFAULT);
  ssize_t n = ::recv((int)s, (void*)buf, (size_t)len, flags);
  int err = errno;
  Reenable((int)s, &Entry::readEnabled);
  if (n >= 0) return (int)n;
  return Fail(WSAErrorFromErrno(err));
}

int kr::ws::SendTo(SOCKET s, const char* buf, int len, int flags, const struct sockaddr* to, int tolen) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  if (len < 0 || (!buf && len > 0)) return Fail(WSAEFAULT);
  ssize_t n = ::sendto((int)s, (const void*)buf, (size_t)len, flags | MSG_NOSIGNAL, to, to ? (socklen_t)tolen : 0);
  if (n >= 0) return (int)n;
  int err = errno;
  if (err == EAGAIN) Reenable((int)s, &Entry::writeEnabled);
  return Fail(WSAErrorFromErrno(err));
}

int kr::ws::RecvFrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  if (len < 0 || (!buf && len > 0)) return Fail(WSAEFAULT);
  socklen_t sl = fromlen ? (socklen_t)*fromlen : 0;
  ssize_t n = ::recvfrom((int)s, (void*)buf, (size_t)len, flags, from, from ? &sl : nullptr);
  int err = errno;
  Reenable((int)s, &Entry::readEnabled);
  if (n < 0) return Fail(WSAErrorFromErrno(err));
  if (from && fromlen) *fromlen = (int)sl;
  return (int)n;
}

SOCKET kr::ws::Accept(SOCKET s, struct sockaddr* addr, int* addrlen) {
  if (!ValidFd(s)) {
    Fail(WSAENOTSOCK);
    return INVALID_SOCKET;
  }
  if (addr && (!addrlen || *addrlen < (int)sizeof(sockaddr_in))) {
    Fail(WSAEFAULT);
    return INVALID_SOCKET;
  }
  socklen_t sl = addrlen ? (socklen_t)*addrlen : 0;
  int fd = ::accept4((int)s, addr, addr ? &sl : nullptr, SOCK_CLOEXEC);
  int err = errno;
  Entry parent;
  bool selected = false;
  {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.entries.find((int)s);
    if (it != r.entries.end()) {
      it->second.acceptEnabled = true;
      parent = it->second;
      selected = parent.hwnd && parent.mask;
      Wake(r);
    }
  }
  if (fd < 0) {
    Fail(WSAErrorFromErrno(err));
    return INVALID_SOCKET;
  }
  Forget(fd);  // whatever a descriptor of that number left behind
  if (addr && addrlen) *addrlen = (int)sl;
  // The new socket has the listening socket's properties, its selection included.
  if (selected) WSAAsyncSelect((SOCKET)fd, parent.hwnd, parent.msg, parent.mask);
  return (SOCKET)fd;
}

int kr::ws::GetSockOpt(SOCKET s, int level, int optname, char* optval, int* optlen) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  if (!optval || !optlen || *optlen < 0) return Fail(WSAEFAULT);
  socklen_t sl = (socklen_t)*optlen;
  if (::getsockopt((int)s, level, optname, optval, &sl) != 0) return Fail(WSAErrorFromErrno(errno));
  // SO_ERROR reads as a WSA number, as callers compare it with one.
  if (level == SOL_SOCKET && optname == SO_ERROR && sl >= sizeof(int)) {
    int v;
    std::memcpy(&v, optval, sizeof v);
    v = WSAErrorFromErrno(v);
    std::memcpy(optval, &v, sizeof v);
  }
  *optlen = (int)sl;
  return 0;
}

int kr::ws::GetPeerName(SOCKET s, struct sockaddr* name, int* namelen) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  if (!name || !namelen || *namelen < 0) return Fail(WSAEFAULT);
  socklen_t sl = (socklen_t)*namelen;
  if (::getpeername((int)s, name, &sl) != 0) return Fail(WSAErrorFromErrno(errno));
  *namelen = (int)sl;
  return 0;
}

int kr::ws::GetSockName(SOCKET s, struct sockaddr* name, int* namelen) {
  if (!ValidFd(s)) return Fail(WSAENOTSOCK);
  if (!name || !namelen || *namelen < 0) return Fail(WSAEFAULT);
  socklen_t sl = (socklen_t)*namelen;
  if (::getsockname((int)s, name, &sl) != 0) return Fail(WSAErrorFromErrno(errno));
  *namelen = (int)sl;
  return 0;
}
