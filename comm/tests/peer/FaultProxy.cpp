/*
 * Relays between clients and a quote server, one thread per accepted connection, and applies one
 * scripted fault to each. Bytes from the client pass straight through, while the server's are
 * gathered and cut into whole frames, so that faults and counts apply to frames. The script, the
 * open descriptors and the thread list are shared under one mutex, and the destructor shuts
 * descriptors down to wake the threads it joins.
 */
#include "FaultProxy.h"

#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "QuotePeer.h"
#include "kr/test/bytes.h"

namespace kr::commtest {

namespace {

// A send may take only part of the data, so it repeats until all is out; false means the
// connection can no longer be written to.
bool SendAll(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    ssize_t w = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
    if (w <= 0) return false;
    off += (size_t)w;
  }
  return true;
}

int ConnectLocal(uint16_t port) { return ConnectToLoopback(port); }

// A compressed login answer whose stream is no zlib stream.
std::string GarbledLogin() {
  // The announced length 14 matches the filler that follows, so the frame itself is well formed
  // and only inflating it fails.
  return kr::test::Le16(0x8001) + kr::test::Le16(0) + kr::test::Le32(14) + kr::test::Le32(40) +
         std::string(14, 'x') + std::string(1, '\0');
}

// Takes the next whole frame off the front of buf (bytes before a marker go with it
// unchanged); false while the frame is still incomplete.
bool NextFrame(std::string& buf, std::string& out) {
  const size_t at = buf.find("2003");
  if (at == std::string::npos) {
    // The last three bytes are held back, as they may begin a marker split between two reads. From
    // "abc20" only "ab" goes out; when "03" follows, the marker is found after the "c".
    if (buf.size() <= 3) return false;
    out = buf.substr(0, buf.size() - 3);
    buf.erase(0, buf.size() - 3);
    return true;
  }
  if (at > 0) {
    out = buf.substr(0, at);
    buf.erase(0, at);
    return true;
  }
  if (buf.size() < 8) return false;
  const uint32_t n = kr::test::GetLe32(buf.data() + 4);
  if (n > (64u << 20)) {  // not a frame of any server we relay: pass the head on as it is
    out = buf.substr(0, 8);
    buf.erase(0, 8);
    return true;
  }
  if (buf.size() < 8 + (size_t)n) return false;
  out = buf.substr(0, 8 + n);
  buf.erase(0, 8 + n);
  return true;
}

}  // namespace

FaultProxy::FaultProxy(uint16_t serverPort) : serverPort_(serverPort) {
  listenFd_ = ListenOnLoopback(port_);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

FaultProxy::~FaultProxy() {
  // Set before the shutdown wakes the accept call, so that the loop sees it and returns. Once that
  // thread is joined, no new connection threads can appear.
  stop_ = true;
  ::shutdown(listenFd_, SHUT_RDWR);
  if (acceptThread_.joinable()) acceptThread_.join();
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
  }
  // Joined with the mutex released, because each thread takes it in CloseFd before it ends.
  for (auto& t : threads_) t.join();
  ::close(listenFd_);
}

void FaultProxy::Script(const std::vector<Step>& steps) {
  std::lock_guard<std::mutex> lock(mu_);
  script_.insert(script_.end(), steps.begin(), steps.end());
}

void FaultProxy::AcceptLoop() {
  while (!stop_) {
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) {
      if (stop_) return;
      continue;
    }
    // Stays a plain relay when the script has run out.
    Step step;
    std::lock_guard<std::mutex> lock(mu_);
    if (!script_.empty()) {
      step = script_.front();
      script_.pop_front();
    }
    fds_.push_back(fd);
    ++accepted_;
    threads_.emplace_back([this, fd, step] {
      Serve(fd, step);
      CloseFd(fd);
    });
  }
}

void FaultProxy::Serve(int client, Step step) {
  if (step.fault == Fault::Close) {
    ++ended_;
    return;
  }
  // A silent step and a failed connect both give -1 and share the branch that only reads and
  // drops.
  const int server = step.fault == Fault::Silent ? -1 : ConnectLocal(serverPort_);
  if (server < 0) {
    // Silent (or no server): read and drop until the client goes.
    char buf[4096];
    while (!stop_) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 50) < 0) return;
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (::recv(client, buf, sizeof buf, 0) <= 0) return;
    }
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Listed so that the destructor can shut this side down as well.
    fds_.push_back(server);
  }
  std::string fromServer, frame;
  bool loginSeen = false;
  int after = 0;
  char buf[65536];
  bool open = true;
  while (open && !stop_) {
    pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (::poll(p, 2, 50) < 0) break;
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t r = ::recv(client, buf, sizeof buf, 0);
      if (r <= 0 || !SendAll(server, std::string(buf, (size_t)r))) break;
    }
    if (!(p[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t r = ::recv(server, buf, sizeof buf, 0);
    if (r <= 0) break;
    fromServer.append(buf, (size_t)r);
    while (open && NextFrame(fromServer, frame)) {
      // NextFrame also hands out stray bytes; these are passed on without counting as the login
      // answer or as a frame.
      const bool whole = frame.size() >= 8 && frame.compare(0, 4, "2003") == 0;
      if (!whole) {
        open = SendAll(client, frame);
        continue;
      }
      if (!loginSeen) {
        loginSeen = true;
        if (step.fault == Fault::GarbleLogin) frame = Frame(GarbledLogin());
        if (step.fault == Fault::OversizedHead) frame = "2003" + kr::test::Le32(200000000u) + frame;
        open = SendAll(client, frame);
        if (step.fault == Fault::Duplicate && open) open = SendAll(client, frame);
        continue;
      }
      // With frames = 2, the login answer and two more frames go out; the arrival of the third
      // finds after at 2, drops that frame and ends the relay.
      if (step.fault == Fault::CutAfter && after >= step.frames) {
        ++ended_;
        open = false;
        break;
      }
      open = SendAll(client, frame);
      if (step.fault == Fault::Duplicate && open) open = SendAll(client, frame);
      ++after;
      // A duplicated frame counts once.
      ++framesAfterLogin_;
    }
  }
  // Closes the server side only; the client's descriptor is closed by the thread that called
  // Serve, whichever way it returned.
  CloseFd(server);
}

// Closed only once the destructor can no longer shut it down: its number may be reused.
void FaultProxy::CloseFd(int fd) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (size_t i = 0; i < fds_.size(); ++i)
      if (fds_[i] == fd) {
        fds_.erase(fds_.begin() + (long)i);
        break;
      }
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace kr::commtest
