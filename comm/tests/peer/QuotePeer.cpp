/*
 * Runs a scripted server on one loopback connection and builds the payloads it exchanges. The
 * accept thread also reads: it appends to in_, cuts out login records and frames, and puts the
 * fitting answers on out_, from where the writer thread sends them outside the lock. Test calls
 * use the same queue, so answers and commands leave in the order they were queued. mu_ guards
 * script, buffers and records; cv_ wakes the writer once it has both bytes and a connection.
 * Script an answer before its request arrives, since a request is matched only once.
 */
#include "QuotePeer.h"

#include "Loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <basekit/compress.h>

#include "kr/test/bytes.h"

#include <chrono>
#include <cstring>

namespace kr::commtest {

namespace {

using kr::test::GetLe16;
using kr::test::GetLe32;
using kr::test::PutLe16;
using kr::test::PutLe32;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

std::string Frame(const std::string& payload) {
  // The explicit length keeps the four zero bytes, which the payload size then overwrites: 40
  // payload bytes give 28 00 00 00 and a frame of 48.
  std::string s("2003\0\0\0\0", 8);
  PutLe32(s, 4, (uint32_t)payload.size());
  return s + payload;
}

std::string Compressed(const std::string& raw) {
  unsigned long len = basekit::compressBound(raw.size());
  std::string z(len, '\0');
  // len goes in as the room in z and comes back as the size of the stream, hence the resize.
  if (basekit::compress((unsigned char*)&z[0], &len, (const unsigned char*)raw.data(), raw.size()) != basekit::kOk)
    return {};
  z.resize(len);
  std::string s(12, '\0');
  PutLe16(s, 0, 0x8001);
  PutLe32(s, 4, (uint32_t)len);
  PutLe32(s, 8, (uint32_t)raw.size());
  // The closing zero is counted in neither length field, so the whole is 12 + len + 1 bytes.
  return s + z + std::string(1, '\0');
}

std::string Inflated(const std::string& payload) {
  // 13 is the 12-byte head and the closing zero; anything shorter cannot be the compressed form
  // and passes unchanged.
  if (payload.size() < 13 || TypeOf(payload) != 0x8001) return payload;
  uint32_t c = GetLe32(payload.data() + 4), raw = GetLe32(payload.data() + 8);
  // Both lengths come from the sender: c has to fit behind the head, and raw is held to 256 MiB
  // before memory is taken for it.
  if (c > payload.size() - 12 || raw > (256u << 20)) return {};
  std::string out(raw, '\0');
  unsigned long len = raw;
  if (basekit::uncompress((unsigned char*)out.data(), &len, (const unsigned char*)payload.data() + 12, c) !=
          basekit::kOk ||
      len != raw)
    return {};
  return out;
}

std::string LoginAnswer(bool keepAlive0905) {
  std::string s(32, '\0');
  PutLe16(s, 0, 0x0102);
  if (keepAlive0905) PutLe16(s, 10, 0x100);
  return s;
}

std::string LoginRefusal(const std::string& text) {
  std::string s(24, '\0');
  PutLe16(s, 0, 0x0102);
  // A result other than 0 makes this a refusal. The text length at 20 leaves out the closing zero.
  PutLe16(s, 16, 1);
  PutLe32(s, 20, (uint32_t)text.size());
  return s + text + std::string(1, '\0');
}

uint16_t TypeOf(const std::string& payload) {
  if (payload.size() < 2) return 0;
  return kr::test::GetLe16(payload.data());
}

std::string Payload(uint16_t type, size_t size, unsigned seed) {
  std::string s(size, '\0');
  uint32_t x = seed * 2654435761u + 7;
  for (size_t i = 0; i < size; ++i) {
    // Unsigned arithmetic wraps, so a seed gives the same bytes on each run and tests can compare
    // them. Two bits of x pick '0' to '3' and each seventh byte is one higher, so the text uses
    // only '0' to '4'.
    x = x * 1103515245u + 12345u;
    // Mostly repetitive text so that compression has something to gain.
    s[i] = (char)("0123456789ABCDEF"[(x >> 16) & 3] + (i % 7 == 0 ? 1 : 0));
  }
  // The type replaces the first two pattern bytes, so size is the total and not the length behind
  // the type.
  if (size >= 2) PutLe16(s, 0, type);
  return s;
}

QuotePeer::QuotePeer() {
  listenFd_ = ListenOnLoopback(port_);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  writerThread_ = std::thread([this] { WriterLoop(); });
}

QuotePeer::~QuotePeer() {
  {
    // Under the lock: a writer between its look at the flag and its wait would otherwise
    // miss the wake-up and never end, and the join below with it.
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  ::shutdown(listenFd_, SHUT_RDWR);
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (connFd_ >= 0) ::shutdown(connFd_, SHUT_RDWR);
  }
  if (acceptThread_.joinable()) acceptThread_.join();
  if (writerThread_.joinable()) writerThread_.join();
  ::close(listenFd_);
  // Both threads have ended, so connFd_ is read without the lock.
  if (connFd_ >= 0) ::close(connFd_);
}

void QuotePeer::SetGreeting(const std::string& payload) {
  std::lock_guard<std::mutex> lock(mu_);
  greeting_ = payload;
  hasGreeting_ = true;
}

void QuotePeer::AddAnswer(uint16_t requestType, const std::string& payload, bool compress) {
  std::lock_guard<std::mutex> lock(mu_);
  // Compressed and framed now, so the reading thread only has to move finished bytes to the queue.
  answers_[requestType].push_back(Frame(compress ? Compressed(payload) : payload));
}

void QuotePeer::SetResponder(std::function<std::vector<std::string>(const std::string& request)> responder) {
  std::lock_guard<std::mutex> lock(mu_);
  // ParseIncoming calls the responder with mu_ held. It must not call methods of this peer that
  // take the lock, such as Requests or SendRaw, or the thread deadlocks on itself.
  responder_ = std::move(responder);
}

void QuotePeer::SetLoginAnswer(const std::string& payload, bool compress) {
  std::lock_guard<std::mutex> lock(mu_);
  loginAnswer_ = Frame(compress ? Compressed(payload) : payload);
  hasLoginAnswer_ = true;
}

std::vector<std::string> QuotePeer::Logins() {
  std::lock_guard<std::mutex> lock(mu_);
  return logins_;
}

// Called with mu_ held.
void QuotePeer::OnLogin(std::string record) {
  loginSeen_ = true;
  logins_.push_back(std::move(record));
  // Unlike the scripted answers this one is not used up, so later connections get it too.
  if (hasLoginAnswer_) {
    out_.push_back(loginAnswer_);
    cv_.notify_all();
  }
}

void QuotePeer::Enqueue(std::string bytes) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    out_.push_back(std::move(bytes));
  }
  cv_.notify_all();
}

void QuotePeer::SendRaw(const std::string& bytes) { Enqueue(bytes); }

void QuotePeer::SendFrames(const std::vector<std::string>& payloads, bool compress) {
  std::string all;
  // Joined into a single queue entry, so the writer hands them to one send call unless a split is
  // set.
  for (auto& p : payloads) all += Frame(compress ? Compressed(p) : p);
  Enqueue(std::move(all));
}

void QuotePeer::SetSplit(size_t n) { split_ = n; }
void QuotePeer::SetStall(bool stall) { stall_ = stall; }
void QuotePeer::SetSlowRead(size_t n, int pauseMs) {
  // The pause is stored before the chunk size, so a reader that sees the new chunk size also sees
  // its pause.
  slowPauseMs_ = pauseMs;
  slowChunk_ = n;
}

void QuotePeer::Drop() {
  // Whatever was queued goes out first, so a drop follows the data the test sent.
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      // The writer sets writing_ under the same lock in which it takes an entry, so bytes in its
      // hands are not mistaken for an empty queue. With entries queued and no connection yet, this
      // waits for one.
      if (out_.empty() && !writing_) break;
    }
    Pause(1);
  }
  std::lock_guard<std::mutex> lock(mu_);
  // Only shut down: the accept thread still uses the descriptor and learns of the end from recv.
  // It is closed when the next connection comes, or by the destructor.
  if (connFd_ >= 0) ::shutdown(connFd_, SHUT_RDWR);
}

size_t QuotePeer::BytesReceived() {
  std::lock_guard<std::mutex> lock(mu_);
  return in_.size();
}

std::string QuotePeer::RawReceived() {
  std::lock_guard<std::mutex> lock(mu_);
  return in_;
}

std::vector<std::string> QuotePeer::Requests() {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

std::vector<std::string> QuotePeer::RequestsAsSent() {
  std::lock_guard<std::mutex> lock(mu_);
  return requestsAsSent_;
}

// Called with mu_ held.
void QuotePeer::ParseIncoming() {
  // The unframed logins come first on a connection: 1974 or 0x1DBB, u32 length, bytes.
  if (!loginSeen_ && parsed_ == 0 && in_.size() >= 2 && (TypeOf(in_) == 1974 || TypeOf(in_) == 0x1DBB)) {
    // Nothing is consumed until the whole record is here; the next read calls this method again. A
    // framed start cannot be mistaken for such a login, since "20" reads as 0x3032.
    if (in_.size() < 6) return;
    uint32_t n = GetLe32(in_.data() + 2);
    if (in_.size() - 6 < n) return;
    parsed_ = 6 + n;
    OnLogin(in_.substr(0, parsed_));
  }
  for (;;) {
    // in_ keeps everything for RawReceived, and parsed_ marks how far it has been handled. Bytes
    // in front of the next marker are skipped.
    size_t at = in_.find("2003", parsed_);
    if (at == std::string::npos || in_.size() - at < 8) return;
    uint32_t n = GetLe32(in_.data() + at + 4);
    if (in_.size() - at - 8 < n) return;
    std::string payload = in_.substr(at + 8, n);
    parsed_ = at + 8 + n;
    if (!loginSeen_) {
      // Only the first frame of a connection can be a login. The flag is set even when it is not
      // one, so a later frame of the same shape counts as a request.
      loginSeen_ = true;
      bool is48 = payload.size() == 48 && TypeOf(payload) == 0x0A00;
      bool is148 = payload.size() == 148 && GetLe32(payload.data() + 4) == 3 && payload[16] == 16;
      if (is48 || is148) {
        OnLogin(payload);
        continue;
      }
    }
    requestsAsSent_.push_back(payload);
    std::string raw = Inflated(payload);
    requests_.push_back(raw);
    // The responder comes first, then composite mode, then the scripted answers; a request takes
    // one of these routes, and falls on to the next when the responder returns nothing.
    if (responder_) {
      std::vector<std::string> made = responder_(raw);
      for (std::string& m : made) out_.push_back(Frame(m));
      if (!made.empty()) {
        cv_.notify_all();
        continue;
      }
    }
    if (composite_ && TypeOf(raw) == 0x8FFE) {
      OnComposite(raw);
      continue;
    }
    auto it = answers_.find(TypeOf(raw));
    if (it != answers_.end() && !it->second.empty()) {
      out_.push_back(it->second.front());
      it->second.pop_front();
      cv_.notify_all();
    }
  }
}

// Called with mu_ held.
void QuotePeer::OnComposite(const std::string& packet) {
  if (packet.size() < 18) return;
  const size_t m = GetLe16(packet.data() + 16);
  // Behind the 16-byte head come the u16 count m, m u16 lengths, then the members. With m = 2 the
  // lengths are at 18 and 20 and the first member at 22; if it has 24 bytes, the second starts at
  // 46.
  size_t at = 18 + 2 * m;
  if (packet.size() < at) return;
  for (size_t i = 0; i < m; ++i) {
    const size_t len = GetLe16(packet.data() + 18 + 2 * i);
    // A packet cut short stops here; the members before it stay recorded and answered.
    if (packet.size() - at < len) return;
    std::string member = packet.substr(at, len);
    at += len;
    if (member.size() >= 16 && TypeOf(member) == 0x0904) member = member.substr(16);
    members_.push_back(member);
    if (member.size() < 16) continue;
    const uint16_t type = TypeOf(member);
    if (type == 0x0A01 && member.size() >= 20) {
      const size_t n = GetLe16(member.data() + 16);
      pushCodes_.clear();
      // The count is not trusted beyond the bytes present: a member of 36 bytes holds two codes,
      // (36 - 20) / 8, even if it claims five. A count of 0 leaves the list empty.
      for (size_t k = 0; k < n && 20 + 8 * (k + 1) <= member.size(); ++k) pushCodes_.push_back(member.substr(20 + 8 * k, 8));
    }
    auto it = memberAnswers_.find(type);
    if (it != memberAnswers_.end() && !it->second.empty()) {
      out_.push_back(Frame(member.substr(0, 16) + it->second.front()));
      it->second.pop_front();
      cv_.notify_all();
    }
  }
}

void QuotePeer::SetCompositeMode(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  composite_ = on;
}

void QuotePeer::AddMemberAnswer(uint16_t memberType, const std::string& body) {
  std::lock_guard<std::mutex> lock(mu_);
  memberAnswers_[memberType].push_back(body);
}

std::vector<std::string> QuotePeer::Members() {
  std::lock_guard<std::mutex> lock(mu_);
  return members_;
}

std::vector<std::string> QuotePeer::PushCodes() {
  std::lock_guard<std::mutex> lock(mu_);
  return pushCodes_;
}

size_t QuotePeer::PushRealTime(size_t bodyBytes) {
  std::lock_guard<std::mutex> lock(mu_);
  if (pushCodes_.empty()) return 0;
  std::string answer(16, '\0');
  answer[0] = 0x01;
  answer[1] = 0x0A;
  kr::test::PutLe32(answer, 16, (uint32_t)pushCodes_.size());
  for (const std::string& code : pushCodes_) {
    // The 8-byte code and 24 zeros form the 32-byte record head, so with bodyBytes 100 a record
    // has 132 bytes.
    std::string record = code + std::string(24 + bodyBytes, '\0');
    answer += record;
  }
  out_.push_back(Frame(answer));
  cv_.notify_all();
  return pushCodes_.size();
}

void QuotePeer::AcceptLoop() {
  while (!stop_) {
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) {
      if (stop_) return;
      continue;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (connFd_ >= 0) ::close(connFd_);
      connFd_ = fd;
      in_.clear();
      parsed_ = 0;
      loginSeen_ = false;
      peerClosed_ = false;
      // out_ is not cleared for a new connection, so entries still queued go to it ahead of the
      // greeting.
      if (hasGreeting_) out_.push_back(Frame(greeting_));
    }
    // Raised after connFd_ is set, so a test that saw the count grow can send and reach this
    // connection.
    ++accepted_;
    cv_.notify_all();
    char buf[65536];
    while (!stop_) {
      if (stall_) {
        // Unread data piles up in the socket buffers until the client can no longer write, which
        // is what a stall is for.
        Pause(2);
        continue;
      }
      pollfd p{fd, POLLIN, 0};
      // The short timeout lets the loop notice stop_ and stall_ while the client is silent.
      if (::poll(&p, 1, 20) <= 0) continue;
      size_t want = slowChunk_ ? std::min(slowChunk_.load(), sizeof buf) : sizeof buf;
      ssize_t r = ::recv(fd, buf, want, 0);
      if (r <= 0) break;
      {
        std::lock_guard<std::mutex> lock(mu_);
        in_.append(buf, (size_t)r);
        ParseIncoming();
      }
      if (slowPauseMs_) Pause(slowPauseMs_);
    }
    // Also set after Drop, since the loop ends the same way whichever side closed.
    peerClosed_ = true;
  }
}

void QuotePeer::WriterLoop() {
  for (;;) {
    std::string bytes;
    int fd;
    {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait(lock, [&] { return stop_ || (!out_.empty() && connFd_ >= 0); });
      if (stop_) return;
      // The entry is moved out and sent without the lock, so a slow client does not hold up the
      // reader or the test thread.
      bytes = std::move(out_.front());
      out_.pop_front();
      fd = connFd_;
      writing_ = true;
    }
    // Read once per entry, so a new split counts from the next entry on. A split of 5 sends 48
    // bytes as nine pieces of 5 and one of 3.
    size_t piece = split_ ? split_.load() : bytes.size();
    for (size_t off = 0; off < bytes.size() && !stop_;) {
      size_t n = std::min(piece, bytes.size() - off);
      ssize_t w = ::send(fd, bytes.data() + off, n, MSG_NOSIGNAL);
      // A failed send drops the rest of the entry; the writer goes on with the next one.
      if (w <= 0) break;
      off += (size_t)w;
      if (split_) Pause(1);
    }
    writing_ = false;
  }
}

}  // namespace kr::commtest
