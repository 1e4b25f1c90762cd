/*
 * Serves logins on a loopback port and times the replies on the process clock. One thread polls
 * the sockets, takes the first bytes of a connection as its login and stamps it with a due time; a
 * clock listener sends the replies that have come due. Both work on the same connection list under
 * one mutex.
 */
#include "DelayPeer.h"

#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "QuotePeer.h"
#include "kr/clock.h"

namespace kr::commtest {

DelayPeer::DelayPeer(Mode mode, uint32_t delayMs, std::string refusal) : mode_(mode), delayMs_(delayMs) {
  reply_ = Frame(mode == Mode::Refuse ? LoginRefusal(refusal) : LoginAnswer(false));
  listenFd_ = ListenOnLoopback(port_, 16);
  listener_ = kr::AddClockListener([this] { SendDue(); });
  thread_ = std::thread([this] { Loop(); });
}

DelayPeer::~DelayPeer() {
  kr::RemoveClockListener(listener_);
  stop_ = true;
  thread_.join();
  for (Conn& c : conns_) ::close(c.fd);
  ::close(listenFd_);
}

int DelayPeer::Holding() {
  std::lock_guard<std::mutex> lock(mu_);
  int n = 0;
  for (const Conn& c : conns_) n += c.login && !c.answered;
  return n;
}

// The caller holds the mutex. Marking the connection as answered keeps it from getting a second
// reply.
void DelayPeer::Answer(Conn& c) {
  c.answered = true;
  ::send(c.fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
  ++answered_;
}

void DelayPeer::SendDue() {
  if (mode_ != Mode::Answer) return;
  const uint64_t now = kr::ProcessClock().TickMs();
  std::lock_guard<std::mutex> lock(mu_);
  for (Conn& c : conns_)
    if (c.login && !c.answered && now >= c.dueMs) Answer(c);
}

void DelayPeer::Loop() {
  while (!stop_) {
    std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (const Conn& c : conns_) fds.push_back({c.fd, POLLIN, 0});
    }
    // The timeout bounds how long the destructor waits for this thread to notice the stop flag.
    if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
    std::lock_guard<std::mutex> lock(mu_);
    if (fds[0].revents & POLLIN) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) conns_.push_back(Conn{fd});
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      // Looked up by descriptor because a connection erased earlier in this pass shifts the
      // positions in the list.
      auto it = conns_.begin();
      while (it != conns_.end() && it->fd != fds[i].fd) ++it;
      if (it == conns_.end()) continue;
      char buf[4096];
      ssize_t got = ::recv(it->fd, buf, sizeof buf, 0);
      if (got <= 0) {
        ::close(it->fd);
        conns_.erase(it);
        continue;
      }
      if (it->login) continue;
      it->login = true;
      // With a delay of 500, a login read at tick 1000 is due at 1500.
      it->dueMs = kr::ProcessClock().TickMs() + delayMs_;
      ++logins_;
      // Without a delay the reply goes out here, since a manual clock that stands still may not
      // run the listener.
      if (mode_ == Mode::Refuse || (mode_ == Mode::Answer && delayMs_ == 0)) Answer(*it);
    }
  }
}

}  // namespace kr::commtest
