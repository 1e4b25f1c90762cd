/*
 * A single poll loop serves framed quote connections and, on a second port, HTTP downloads and
 * reports, both from one market. Listen opens the sockets and must succeed before Run, whose
 * rounds apply posted ticks, read requests, move the clock, queue pushes, flush and then free dead
 * connections. Incoming bytes go from Read through the frame reader to OnPayload, and answers go
 * through Queue into a buffer that Flush empties. Stop and PostTicks leave a flag or a count and
 * wake the loop through a pipe, while IsRegistered reads a locked copy of the registered codes.
 */
#include "server/Server.h"

#include "server/ServiceTable.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "market/Calendar.h"
#include "server/Login.h"
#include "server/CommentaryPushes.h"
#include "server/Responder.h"
#include "server/DownloadAnswers.h"
#include "server/FeedbackAnswers.h"
#include "wire/Frame.h"

namespace qsim {

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// 64 MiB (67,108,864 bytes) of unsent output; the test in Queue comes before the append, so one
// more frame may go past it.
constexpr size_t kMaxQueued = 64u << 20;

void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

void ExchangeTime(int64_t utc, int32_t& date, int& secondsOfDay) {
  // Exchange time is a fixed UTC+8. With utc 57600 (16:00 UTC on day 0), local is 86400, which
  // gives day 1 and second 0.
  const int64_t local = utc + 8 * 3600;
  int64_t days = local / 86400, rest = local % 86400;
  // Division truncates towards zero, so times before 1970 need a borrow: local -1 gives day 0,
  // rest -1, corrected to day -1, second 86399.
  if (rest < 0) rest += 86400, --days;
  date = DateFromDays(days);
  secondsOfDay = (int)rest;
}

// A trading day begins for the quote service at 9:00 exchange time, as a server's day
// initialisation does: through the night the last session's closed market is served, so a
// table opened then shows its prices instead of a day with no trade yet.
constexpr int kDayStartSecond = 9 * 3600;

Market MarketAt(const Settings& settings, int64_t utc) {
  int32_t date;
  int seconds;
  ExchangeTime(utc, date, seconds);
  // At 08:59:59 (32399) on a trading day this is still false, so the previous trading day is built
  // and run to its end; from 32400 on, today is run up to the current session second.
  const bool trading = IsTradingDay(date) && seconds >= kDayStartSecond;
  Market m(settings, trading ? date : PrevTradingDay(date));
  m.RunTo(trading ? SessionSecondAt(seconds) : kDaySeconds);
  return m;
}

struct Server::Client {
  int fd = -1;
  std::string peer;
  FrameReader reader;
  Bytes out;
  // Bytes of out before this offset have gone to the socket; the rest still waits.
  size_t sent = 0;
  bool loggedIn = false;
  bool closing = false;  // close once the queued bytes are out
  // Marks the connection for removal. Run frees it at the end of the round, so pointers and
  // indexes into the client list hold until then.
  bool dead = false;
  ClientState state;
};

// One connection of the download service: the request read whole, one response, closed.
struct Server::HttpClient {
  int fd = -1;
  std::string in, out;
  size_t sent = 0;
  // Set once the response is complete in out; from then on Run polls for writing and ServeHttp
  // reads no more.
  bool answered = false;
  bool dead = false;
};

Server::Server(const Settings& settings, Market& market, Log log)
    : m_settings(settings), m_market(market), m_log(std::move(log)) {
  if (pipe(m_wake) == 0) {
    // Run reads this end until it is empty, which would hang on a blocking pipe; the writing end
    // must not hold up a caller of Stop or PostTicks when the pipe is full.
    NonBlocking(m_wake[0]);
    NonBlocking(m_wake[1]);
  }
  // Days begun before the server existed are not announced as new by PushAll.
  m_newDays = market.NewDays();
}

Server::~Server() {
  for (Client* c : m_clients) {
    close(c->fd);
    delete c;
  }
  for (HttpClient* c : m_httpClients) {
    close(c->fd);
    delete c;
  }
  if (m_listen >= 0) close(m_listen);
  if (m_httpListen >= 0) close(m_httpListen);
  if (m_wake[0] >= 0) close(m_wake[0]), close(m_wake[1]);
}

namespace {
// A non-blocking listening socket on address:port; -1 with a message when that fails.
int OpenListener(const std::string& address, int portNumber, int& bound, std::string& error) {
  addrinfo hints{}, *found = nullptr;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  const std::string port = std::to_string(portNumber);
  // Only the first address getaddrinfo returns is used, so the name is pinned to IPv4 instead of
  // depending on the resolver's order.
  const std::string host = address == "localhost" ? "127.0.0.1" : address;
  if (int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    error = "address " + address + ": " + gai_strerror(rc);
    return -1;
  }
  int fd = socket(found->ai_family, SOCK_STREAM, 0);
  int one = 1;
  // Lets a restarted server bind again while connections of the previous run linger in TIME_WAIT.
  if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (fd < 0 || bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, 64) != 0) {
    // The message is built before close and freeaddrinfo, which could change errno.
    error = "cannot listen on " + address + ":" + port + ": " + strerror(errno);
    if (fd >= 0) close(fd);
    freeaddrinfo(found);
    return -1;
  }
  freeaddrinfo(found);
  sockaddr_storage at{};
  socklen_t len = sizeof at;
  // With port 0 the system picks a free port, so the real number is read back from the socket.
  getsockname(fd, (sockaddr*)&at, &len);
  bound = ntohs(at.ss_family == AF_INET6 ? ((sockaddr_in6*)&at)->sin6_port : ((sockaddr_in*)&at)->sin_port);
  NonBlocking(fd);
  return fd;
}

// An HTTP request of the download service is a line and a few headers; one far longer is none.
constexpr size_t kMaxHttpRequest = 16384;
// A report's screenshot: a whole screen as a bitmap fits well within this.
constexpr size_t kMaxHttpUpload = 64u << 20;
}  // namespace

bool Server::Listen(std::string& error) {
  m_listen = OpenListener(m_settings.address, m_settings.port, m_port, error);
  if (m_listen < 0) return false;
  std::string httpError;
  // The download service is optional: a negative port turns it off, and a failure to open it is
  // logged while Listen still succeeds.
  if (m_settings.httpPort >= 0 && !ListenHttp(httpError)) m_log(httpError + "; no data download service");
  return true;
}

bool Server::ListenHttp(std::string& error) {
  m_httpListen = OpenListener(m_settings.address, m_settings.httpPort, m_httpPort, error);
  if (m_httpListen < 0) m_httpPort = 0;
  return m_httpListen >= 0;
}

void Server::Stop() {
  // The flag is set before the byte is written, so the loop that wakes on the byte finds it set.
  m_stop = true;
  const char b = 's';
  (void)!write(m_wake[1], &b, 1);
}

bool Server::IsRegistered(const std::string& code) const {
  std::lock_guard<std::mutex> lock(m_registeredLock);
  return m_registered.count(code) > 0;
}

// Posts add up until the loop takes them: 1, 2 and 5 posted between two rounds become one Tick(8).
// If the pipe is full the byte is lost but the count is not, and the unread bytes already wake the
// loop.
void Server::PostTicks(int n) {
  {
    std::lock_guard<std::mutex> lock(m_postLock);
    m_posted += n;
  }
  const char b = 't';
  (void)!write(m_wake[1], &b, 1);
}

void Server::Accept() {
  for (;;) {
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    const int fd = accept(m_listen, (sockaddr*)&from, &len);
    // The listener is non-blocking, so failure is the normal end of the loop once no connection is
    // waiting.
    if (fd < 0) return;
    char host[NI_MAXHOST] = "?", serv[NI_MAXSERV] = "?";
    getnameinfo((sockaddr*)&from, len, host, sizeof host, serv, sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV);
    const std::string peer = std::string(host) + ":" + serv;
    if ((int)m_clients.size() >= m_settings.maxClients) {
      m_log("connection from " + peer + " refused: already " + std::to_string(m_clients.size()) + " clients");
      close(fd);
      continue;
    }
    // One thread serves all connections, so a blocking read or write on one would stall the
    // others.
    NonBlocking(fd);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto* c = new Client;
    c->fd = fd;
    c->peer = peer;
    // Clients share one ledger, which is how a password changed on one connection counts at a
    // later login on another.
    c->state.info = &m_infoLedger;
    m_clients.push_back(c);
    m_clientCount = (int)m_clients.size();
    m_log("connection from " + peer);
  }
}

void Server::AcceptHttp() {
  for (;;) {
    const int fd = accept(m_httpListen, nullptr, nullptr);
    if (fd < 0) return;
    // The same limit as for quote clients, but counted separately.
    if ((int)m_httpClients.size() >= m_settings.maxClients) {
      close(fd);
      continue;
    }
    NonBlocking(fd);
    auto* c = new HttpClient;
    c->fd = fd;
    m_httpClients.push_back(c);
  }
}

// Reads the request until its blank line, answers it from the market (on this thread, the
// market's own) and writes the response as the socket takes it.
void Server::ServeHttp(HttpClient& c, bool readable) {
  if (readable && !c.answered) {
    char buf[4096];
    bool peerClosed = false;
    for (;;) {
      const ssize_t n = read(c.fd, buf, sizeof buf);
      if (n > 0) {
        c.in.append(buf, (size_t)n);
        // Until the blank line has come the request may hold 16384 bytes; after it the larger
        // upload limit applies, to leave room for a report's body.
        if (c.in.size() > (c.in.find("\r\n\r\n") == std::string::npos ? kMaxHttpRequest : kMaxHttpUpload)) break;
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        // A peer may close its sending side after a whole request and still wait for the answer,
        // so it is dropped here only if the headers never ended.
        peerClosed = true;
        c.dead = c.in.find("\r\n\r\n") == std::string::npos;
      }
      break;
    }
    if (c.dead) return;
    const size_t end = c.in.find("\r\n\r\n");
    // Incomplete headers within the limit wait for the next round; beyond it the request goes on
    // to the 400 answer.
    if (end == std::string::npos && c.in.size() <= kMaxHttpRequest) return;
    const std::string line = c.in.substr(0, c.in.find("\r\n"));
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the method is the first 3 characters and
    // the target the 2 from position 4.
    const size_t sp1 = line.find(' '), sp2 = line.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
    std::string what;
    if (end == std::string::npos || sp1 == std::string::npos || sp2 == std::string::npos) {
      c.out = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      what = "a request that is none";
    } else if (line.substr(0, sp1) == "POST" && IsFeedbackTarget(line.substr(sp1 + 1, sp2 - sp1 - 1))) {
      // The body follows the blank line; the request is answered once all of it is in.
      const std::string head = c.in.substr(0, end);
      size_t length = 0;
      // Each step stands on the line break before a header, so the name starts at +2 and the value
      // at +17 (2 plus the 15 characters compared). The first break ends the request line, which
      // is thus skipped.
      for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2))
        if (strncasecmp(head.c_str() + at + 2, "Content-Length:", 15) == 0) length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
      if (length > kMaxHttpUpload) {
        c.out = "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        m_log("report: a body of " + std::to_string(length) + " bytes refused");
        c.answered = true;
      } else {
        // With the blank line at 100 and a length of 50, 154 bytes are needed. Until then the
        // request is parsed afresh each round; once the peer has closed, no more can come and the
        // body is taken as it stands.
        if (c.in.size() < end + 4 + length && !peerClosed) return;
        c.out = AnswerFeedbackReport(line.substr(sp1 + 1, sp2 - sp1 - 1), head, c.in.substr(end + 4, length), &what);
        m_log("report: " + what);
        c.answered = true;
      }
    } else {
      c.out = AnswerDownloadRequest(m_market, line.substr(0, sp1), line.substr(sp1 + 1, sp2 - sp1 - 1), &what);
    }
    // Reports have written their own log line and set answered above, so this covers downloads and
    // malformed requests.
    if (!c.answered) m_log("download: " + what);
    c.answered = true;
  }
  while (c.answered && c.sent < c.out.size()) {
    const ssize_t n = write(c.fd, c.out.data() + c.sent, c.out.size() - c.sent);
    if (n <= 0) {
      // The socket is full for now; sent keeps the place and the next POLLOUT continues from
      // there.
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      c.dead = true;
      return;
    }
    c.sent += (size_t)n;
  }
  if (c.answered && c.sent >= c.out.size()) c.dead = true;
}

void Server::Queue(Client& c, const Bytes& payload) {
  // A client that stopped reading would otherwise hold ever more pushes.
  if (c.out.size() - c.sent > kMaxQueued) {
    if (!c.dead) m_log(c.peer + ": " + std::to_string(c.out.size() - c.sent) + " bytes not taken, disconnected");
    c.dead = true;
    return;
  }
  const Bytes frame = MakeFrame(payload, m_settings.compressAbove);
  c.out.insert(c.out.end(), frame.begin(), frame.end());
}

void Server::OnPayload(Client& c, const Bytes& payload) {
  if (c.loggedIn) {
    std::vector<Bytes> answers;
    // Handle may change the registrations; comparing the counter before and after avoids
    // rebuilding the shared set for each payload.
    const uint64_t registrations = c.state.registrations;
    Responder(m_market, m_settings, [&](const std::string& s) { m_log(c.peer + ": " + s); })
        .Handle(payload, c.state, answers);
    if (c.state.registrations != registrations) {
      // A registration may also clear: what is held is what the clients hold now.
      std::set<std::string> held;
      // The set is rebuilt from all clients, because a code this client dropped may still be held
      // by another.
      for (const Client* other : m_clients)
        for (const std::set<size_t>* set : {&other->state.realtime, &other->state.realtimeGz})
          for (size_t i : *set) held.insert(m_market.Instruments()[i].code);
      std::lock_guard<std::mutex> lock(m_registeredLock);
      // The swap keeps the lock short: the new set was built before it, and the old one is
      // destroyed after the lock is released.
      m_registered.swap(held);
    }
    for (const Bytes& a : answers) Queue(c, a);
    return;
  }
  Bytes inflated;
  // A payload that is not packed, or fails to inflate, goes to the login check as it came.
  const Bytes& p = IsPacked(payload) && Unpack(payload, inflated) ? inflated : payload;
  // A password changed over the connection holds from the next login on.
  const Settings* settings = &m_settings;
  Settings changed;
  if (!m_infoLedger.passwords.empty()) {
    changed = m_settings;
    for (const auto& [user, digest] : m_infoLedger.passwords) changed.accounts[user] = digest;
    settings = &changed;
  }
  LoginOutcome login = AnswerFramedLogin(p, *settings, m_serverId);
  if (login.kind == LoginOutcome::kNone) {
    m_log(c.peer + ": a packet before the login, ignored");
    return;
  }
  // Queued before the outcome is examined, so a refused client also gets its answer.
  Queue(c, login.answer);
  if (login.kind == LoginOutcome::kAccepted) {
    c.loggedIn = true;
    c.state.keepAlive = true;
    c.state.user = login.user;
    // Counts the current period as already pushed for this client.
    c.state.commentaryPeriod = CommentaryPeriod(m_market, m_settings.commentarySeconds);
    m_log(c.peer + ": login of " + login.user + " accepted");
    // The information service greets the login; the client asks for the user's services.
    Queue(c, InfoLoginNotice());
    std::vector<Bytes> files;
    Responder(m_market, m_settings, m_log).ConfigFilePushes(files);
    for (const Bytes& f : files) Queue(c, f);
    if (!m_settings.services.rows.empty()) Queue(c, ServiceTableAnswer(m_settings.services));
  } else {
    // Not dead yet: Flush must send the refusal first and then marks the client dead.
    c.closing = true;
    m_log(c.peer + ": login of " + login.user + " refused (" + login.why + ")");
  }
}

void Server::Read(Client& c) {
  uint8_t buffer[16384];
  for (;;) {
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      c.dead = true;
      return;
    }
    if (n < 0) break;
    // Input after a refusal is still drained but thrown away.
    if (c.closing) continue;
    c.reader.Feed(buffer, (size_t)n);
    if (!c.loggedIn) {
      size_t used = 0;
      // Before login the raw bytes are tried as an unframed login, ahead of the frame reader; one
      // that is recognised is answered and refused.
      LoginOutcome raw = AnswerUnframedLogin(c.reader.Pending(), used);
      if (raw.kind != LoginOutcome::kNone) {
        c.reader.Consume(used);
        Queue(c, raw.answer);
        c.closing = true;
        m_log(c.peer + ": " + raw.why + " refused");
        continue;
      }
    }
    // One recv may complete several frames or none. closing is tested before each, so frames
    // behind a refused login are not handled.
    Bytes payload;
    while (!c.closing && c.reader.Next(payload)) OnPayload(c, payload);
  }
}

void Server::Flush(Client& c) {
  while (c.sent < c.out.size()) {
    // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end the
    // process.
    const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.dead = true;
      break;
    }
    c.sent += (size_t)n;
  }
  if (c.sent == c.out.size()) {
    c.out.clear();
    c.sent = 0;
    if (c.closing) c.dead = true;
  } else if (c.sent > (1u << 20)) {
    // Erasing moves the whole remainder, so it waits until over 1 MiB has gone: 5 MiB queued with
    // 2 MiB sent becomes 3 MiB with sent at 0.
    c.out.erase(c.out.begin(), c.out.begin() + (long)c.sent);
    c.sent = 0;
  }
}

void Server::PushAll() {
  const bool newDay = m_market.NewDays() != m_newDays;
  m_newDays = m_market.NewDays();
  Responder responder(m_market, m_settings, m_log);
  const Bytes dayPush = newDay ? responder.NewDayPush() : Bytes();
  for (Client* c : m_clients) {
    if (!c->loggedIn || c->closing) continue;
    // The new code table goes ahead of the pushes that belong to the new day.
    if (newDay) Queue(*c, dayPush);
    std::vector<Bytes> pushes;
    responder.Pushes(c->state, pushes);
    for (const Bytes& p : pushes) Queue(*c, p);
  }
}

void Server::AdvanceClock() {
  const int64_t now = NowMs();
  // The first call only sets the starting point, with no time elapsed.
  if (m_lastClockMs == 0) m_lastClockMs = now;
  const int64_t elapsed = now - m_lastClockMs;
  m_lastClockMs = now;
  if (m_settings.clock == ClockMode::kSession) {
    // Fractions of a second are carried over: at speed 1, calls 250 ms apart add 0.25 each, and
    // the fourth gives Tick(1) and leaves 0.
    m_sessionCarry += elapsed / 1000.0 * m_settings.speed;
    const int n = (int)m_sessionCarry;
    m_sessionCarry -= n;
    m_market.Tick(n);
  } else if (m_settings.clock == ClockMode::kReal) {
    int32_t date;
    int seconds;
    ExchangeTime(now / 1000, date, seconds);
    if (seconds < kDayStartSecond) return;
    // A market behind the date finishes its own day before each step forward, until it has caught
    // up. On a day without trading it stays where it is.
    while (IsTradingDay(date) && m_market.Today() < date) {
      m_market.RunTo(kDaySeconds);
      m_market.NextDay();
    }
    if (m_market.Today() == date) m_market.RunTo(SessionSecondAt(seconds));
  }
}

void Server::Run() {
  int64_t nextPush = NowMs() + m_settings.pushIntervalMs;
  std::vector<pollfd> fds;
  while (!m_stop) {
    fds.clear();
    // The order fixes the indexes used below: wake pipe 0, quote listener 1, quote clients from 2,
    // then the HTTP listener at httpAt and its clients after it. With 3 quote clients, httpAt is
    // 5.
    fds.push_back({m_wake[0], POLLIN, 0});
    fds.push_back({m_listen, POLLIN, 0});
    // POLLOUT is asked for only while bytes wait; an idle socket is nearly always writable and
    // would make poll return at once.
    for (Client* c : m_clients) fds.push_back({c->fd, (short)(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
    const size_t httpAt = fds.size();
    if (m_httpListen >= 0) fds.push_back({m_httpListen, POLLIN, 0});
    for (HttpClient* c : m_httpClients) fds.push_back({c->fd, (short)(c->answered ? POLLOUT : POLLIN), 0});
    // A push due in 1000 ms gives a wait of 200, one overdue by 5 ms gives 0.
    const int wait = (int)std::max<int64_t>(0, std::min<int64_t>(nextPush - NowMs(), 200));
    // After an interrupted poll the revents are still the zeros set above, so no socket is served
    // that round.
    if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (read(m_wake[0], drain, sizeof drain) > 0) {
      }
    }
    if (m_stop) break;
    // Ticks posted before a request was sent are applied before it is read.
    long posted = 0;
    {
      std::lock_guard<std::mutex> lock(m_postLock);
      // Read and cleared under one lock, so ticks posted meanwhile are kept for the next round.
      posted = m_posted;
      m_posted = 0;
    }
    if (posted > 0) m_market.Tick((int)posted);
    if (fds[1].revents & POLLIN) Accept();
    // Accept may just have appended clients that have no entry in fds; the httpAt bound stops
    // before them.
    for (size_t k = 0; k + 2 < httpAt && k < m_clients.size(); ++k) {
      Client& c = *m_clients[k];
      // Hang-ups and errors are read too, so that recv reports them and the client is marked dead.
      if (fds[k + 2].revents & (POLLIN | POLLHUP | POLLERR)) Read(c);
    }
    if (m_httpListen >= 0) {
      const size_t known = m_httpClients.size();
      for (size_t k = 0; k < known && httpAt + 1 + k < fds.size(); ++k)
        if (fds[httpAt + 1 + k].revents) ServeHttp(*m_httpClients[k], (fds[httpAt + 1 + k].revents & (POLLIN | POLLHUP | POLLERR)) != 0);
      // Accepted after the known connections are served, so the list still matches the polled
      // entries during that loop.
      if (fds[httpAt].revents & POLLIN) AcceptHttp();
      for (size_t k = 0; k < m_httpClients.size();) {
        if (!m_httpClients[k]->dead) {
          ++k;
          continue;
        }
        close(m_httpClients[k]->fd);
        delete m_httpClients[k];
        m_httpClients.erase(m_httpClients.begin() + (long)k);
      }
    }
    if (m_settings.clock != ClockMode::kManual) AdvanceClock();
    // Posted ticks are pushed in the same round, without waiting for the interval.
    if (posted > 0 || NowMs() >= nextPush) {
      PushAll();
      nextPush = NowMs() + m_settings.pushIntervalMs;
    }
    // Flushing comes before the removal below, so a client whose last answer has just gone out is
    // freed in this round.
    for (Client* c : m_clients)
      if (!c->dead && !c->out.empty()) Flush(*c);
    for (size_t k = 0; k < m_clients.size();) {
      Client* c = m_clients[k];
      if (!c->dead) {
        ++k;
        continue;
      }
      m_log("connection from " + c->peer + " ended");
      close(c->fd);
      delete c;
      // The next client moves into position k, so k is not advanced.
      m_clients.erase(m_clients.begin() + (long)k);
    }
    m_clientCount = (int)m_clients.size();
  }
}

}  // namespace qsim
