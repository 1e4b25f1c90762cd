// Windows Sockets and CAsyncSocket/CSocket against loopback servers: events through the
// thread's message loop with the Windows re-enabling rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxsock.h"
#include "kr/test/loopback.h"
#include "kr/test/pump.h"

using kr::test::LoopbackServer;
using kr::test::PumpFor;
using kr::test::PumpUntil;

namespace {

// Fills n bytes from a linear congruential generator, so that the same seed gives the same data on
// each run and different seeds keep the two directions of a transfer apart. Bits 16 to 23 are
// taken because the low bits of such a generator repeat quickly: the lowest one simply alternates.
// The unsigned arithmetic wraps by design.
std::string Pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = (char)(x >> 16);
  }
  return s;
}

// A window that records the socket messages it gets.
struct EventLog {
  struct Ev {
    SOCKET s;
    int event;
    int error;
  };
  std::vector<Ev> events;
  int Count(int event) const {
    int n = 0;
    for (auto& e : events) n += e.event == event;
    return n;
  }
};
constexpr UINT kSockMsg = WM_USER + 7;
// A window procedure has no object of its own, so the running test's log is reached through this
// pointer. The fixture sets and clears it; while it is null, socket messages fall through to
// DefWindowProcA.
EventLog* g_log = nullptr;

LRESULT CALLBACK LogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kSockMsg && g_log) {
    // Winsock puts the socket in wParam, the event in the low word of lParam and the error in its
    // high word.
    g_log->events.push_back({(SOCKET)wp, (int)WSAGETSELECTEVENT(lp), (int)WSAGETSELECTERROR(lp)});
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

HWND LogWindow() {
  static bool registered = false;
  // The class stays registered for the life of the process while each test makes its own window,
  // and registering the same name twice would fail.
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = "SockLogWindow";
    RegisterClassA(&wc);
    registered = true;
  }
  // A message-only window is never shown, yet it receives posted messages as long as its thread
  // pumps.
  return CreateWindowExA(0, "SockLogWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// The socket is still in blocking mode here, so the connection is established when this returns.
// Failure is only recorded with EXPECT, because ASSERT cannot be used in a function that returns a
// value.
SOCKET ConnectedSocket(int port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons((u_short)port);
  sa.sin_addr.s_addr = inet_addr("127.0.0.1");
  EXPECT_EQ(connect(s, (SOCKADDR*)&sa, sizeof sa), 0);
  return s;
}

// Pairs each WSAStartup with one WSACleanup and gives each test an empty log. Locals of a test
// body are destroyed before TearDown, so their sockets close while Winsock is still started.
class Sockets : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA d;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &d), 0);
    g_log = &log_;
  }
  void TearDown() override {
    g_log = nullptr;
    WSACleanup();
  }
  EventLog log_;
};

// ---- CAsyncSocket: a 4 MB stream each way ---------------------------------------------

class StreamClient : public CAsyncSocket {
 public:
  std::string out;  // what is still to send
  size_t sent = 0;
  std::string in;
  // connectError starts at -1 so that "never called" differs from 0, which means success.
  int connects = 0, connectError = -1, closes = 0, sends = 0;
  size_t inAtClose = 0;
  size_t readIndex = 0;
  // Read sizes taken in turn, to mix tiny and large reads; one round asks for 104011 bytes. No
  // entry may exceed the 65536 bytes of the buffer in OnReceive.
  static constexpr int kSizes[] = {1, 7, 100, 4096, 65536, 3, 1500, 32768};

  void OnConnect(int err) override {
    ++connects;
    connectError = err;
  }
  void OnSend(int) override {
    ++sends;
    // Sends until the socket refuses, because Winsock signals FD_WRITE again only after a send has
    // failed with WSAEWOULDBLOCK; stopping earlier would leave the rest unsent. The position is
    // kept in sent, since a call may take only part of its chunk. If each took all of it, 4194304
    // bytes would go out as 83 chunks of 50000 and one of 44304.
    while (sent < out.size()) {
      int n = Send(out.data() + sent, (int)std::min<size_t>(out.size() - sent, 50000));
      if (n == SOCKET_ERROR) {
        ASSERT_EQ(GetLastError(), WSAEWOULDBLOCK);
        return;  // FD_WRITE comes again when there is room
      }
      sent += (size_t)n;
    }
  }
  void OnReceive(int err) override {
    ASSERT_EQ(err, 0);
    char buf[65536];
    // Each Receive re-enables FD_READ, so an event may already be queued for data that this loop
    // then reads. The next call finds nothing, gets WSAEWOULDBLOCK and returns, which is why that
    // error is normal here.
    for (;;) {
      int want = kSizes[readIndex++ % (sizeof kSizes / sizeof kSizes[0])];
      int n = Receive(buf, want);
      if (n == SOCKET_ERROR) {
        ASSERT_EQ(GetLastError(), WSAEWOULDBLOCK);
        return;
      }
      // Zero means the peer has ended its stream; the close itself is counted in OnClose.
      if (n == 0) return;
      in.append(buf, (size_t)n);
    }
  }
  void OnClose(int) override {
    ++closes;
    // Taken at the moment of the close, so that data arriving later cannot hide an event that came
    // too early.
    inAtClose = in.size();
  }
};

TEST_F(Sockets, FourMegabytesEachWayInReadsOfOneByteTo64KAndOneCloseAfterTheData) {
  const std::string up = Pattern(4 << 20, 1), down = Pattern(4 << 20, 2);
  std::string received;
  std::atomic<bool> serverDone{false};
  LoopbackServer server([&](int fd) {
    // Writes on a second thread while the handler reads, so that both directions are under way at
    // once. received is only filled after a complete read; a short one leaves it empty and the
    // comparison fails.
    std::thread writer([&] { kr::test::WriteAll(fd, down.data(), down.size()); });
    std::string got(up.size(), '\0');
    if (kr::test::ReadExactly(fd, got.data(), got.size())) received = got;
    writer.join();
    ::shutdown(fd, SHUT_WR);
    serverDone = true;
  });

  StreamClient c;
  ASSERT_TRUE(c.Create());
  EXPECT_LE(c.m_hSocket, 0xFFFFFFFFu);
  c.out = up;
  // A small send buffer, so that the 4 MB must wait for room however fast the peer reads.
  int sendBuffer = 16384;
  ASSERT_TRUE(c.SetSockOpt(SO_SNDBUF, &sendBuffer, sizeof sendBuffer));
  // A non-blocking connect may finish at once or report WSAEWOULDBLOCK. Both are accepted here,
  // and the real outcome is checked through OnConnect.
  BOOL r = c.Connect("127.0.0.1", (UINT)server.port());
  ASSERT_TRUE(r || CAsyncSocket::GetLastError() == WSAEWOULDBLOCK);
  ASSERT_TRUE(PumpUntil([&] { return c.closes > 0; }, 60000));
  // The handler shuts its side down before it sets serverDone, so the close can be seen here
  // first. The extra pumping gives the flag time to be set and would also reveal a second OnClose.
  PumpFor(50);

  EXPECT_EQ(c.connects, 1);
  EXPECT_EQ(c.connectError, 0);
  EXPECT_GT(c.sends, 1) << "a 4 MB send must block and be resumed by FD_WRITE";
  EXPECT_TRUE(serverDone);
  EXPECT_TRUE(received == up);
  EXPECT_EQ(c.in.size(), down.size());
  EXPECT_TRUE(c.in == down);
  EXPECT_EQ(c.closes, 1);
  EXPECT_EQ(c.inAtClose, down.size()) << "FD_CLOSE before the data was read";
  CString peer;
  UINT port = 0;
  EXPECT_TRUE(c.GetPeerName(peer, port));
  EXPECT_STREQ((LPCSTR)peer, "127.0.0.1");
  EXPECT_EQ((int)port, server.port());
}

// ---- the re-enabling rules on a raw socket ----------------------------------------------

TEST_F(Sockets, ReadEventComesOnceUntilRecvIsCalledAgain) {
  // Steps the two threads: 0 while only the first ten bytes are sent, 1 once the test has seen
  // their event, 2 when the server has written the second ten.
  std::atomic<int> stage{0};
  LoopbackServer server([&](int fd) {
    kr::test::WriteAll(fd, "0123456789", 10);
    while (stage < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kr::test::WriteAll(fd, "abcdefghij", 10);
    stage = 2;
    char c;
    ::recv(fd, (void*)&c, (size_t)1, 0);  // until the client closes
  });
  HWND w = LogWindow();
  SOCKET s = ConnectedSocket(server.port());
  ASSERT_EQ(WSAAsyncSelect(s, w, kSockMsg, FD_READ | FD_CLOSE), 0);
  ASSERT_TRUE(PumpUntil([&] { return log_.Count(FD_READ) == 1; }));
  stage = 1;
  ASSERT_TRUE(PumpUntil([&] { return stage == 2; }));
  // Stage 2 only says that the server's write returned. This gives the bytes time to arrive and an
  // unwanted second event time to show.
  PumpFor(100);
  EXPECT_EQ(log_.Count(FD_READ), 1) << "more data must not repeat FD_READ before recv";

  char buf[4];
  ASSERT_EQ(recv(s, buf, 4, 0), 4);  // 16 bytes are left: FD_READ again
  ASSERT_TRUE(PumpUntil([&] { return log_.Count(FD_READ) == 2; }));
  char rest[64];
  // Of the 20 bytes sent, 4 were read, so one call must return the other 16. It re-enables FD_READ
  // too, but with the buffer empty no event may follow.
  EXPECT_EQ(recv(s, rest, sizeof rest, 0), 16);
  PumpFor(50);
  EXPECT_EQ(log_.Count(FD_READ), 2) << "nothing left to read, no event";
  // WSAAsyncSelect made the socket non-blocking; otherwise this call would wait, since the server
  // keeps the connection open.
  EXPECT_EQ(recv(s, rest, sizeof rest, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  EXPECT_EQ(log_.Count(FD_CLOSE), 0);
  closesocket(s);
  DestroyWindow(w);
}

TEST_F(Sockets, PeerCloseGivesOneCloseEventEvenWhenSelectedAgain) {
  LoopbackServer server([](int fd) { kr::test::WriteAll(fd, "bye", 3); });
  HWND w = LogWindow();
  SOCKET s = ConnectedSocket(server.port());
  // The server may have sent its data and closed before this call, so conditions that already hold
  // must be reported as well as later ones.
  ASSERT_EQ(WSAAsyncSelect(s, w, kSockMsg, FD_READ | FD_WRITE | FD_CLOSE), 0);
  std::string got;
  // The condition itself drains the socket, because Winsock holds FD_CLOSE back while unread data
  // remains.
  ASSERT_TRUE(PumpUntil([&] {
    char b[16];
    int n;
    while ((n = recv(s, b, sizeof b, 0)) > 0) got.append(b, (size_t)n);
    return log_.Count(FD_CLOSE) > 0;
  }));
  EXPECT_EQ(got, "bye");
  // Selecting again re-arms the events and may report FD_WRITE once more, so only the number of
  // close events is compared.
  ASSERT_EQ(WSAAsyncSelect(s, w, kSockMsg, FD_READ | FD_WRITE | FD_CLOSE), 0);
  PumpFor(100);
  EXPECT_EQ(log_.Count(FD_CLOSE), 1);
  for (auto& e : log_.events) {
    EXPECT_EQ(e.s, s);
    if (e.event == FD_CLOSE) {
      EXPECT_EQ(e.error, 0) << "a graceful close carries no error";
    }
  }
  EXPECT_EQ(closesocket(s), 0);
  // The first call released the handle, so the same value must now be rejected as no socket.
  EXPECT_EQ(closesocket(s), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  DestroyWindow(w);
}

// ---- connect failure and accept -----------------------------------------------------------

class EventSocket : public CAsyncSocket {
 public:
  std::vector<std::pair<int, int>> seen;  // event, error
  std::vector<CAsyncSocket*> accepted;
  ~EventSocket() override {
    for (auto* a : accepted) delete a;
  }
  void OnConnect(int e) override { seen.push_back({FD_CONNECT, e}); }
  void OnClose(int e) override { seen.push_back({FD_CLOSE, e}); }
  void OnSend(int e) override { seen.push_back({FD_WRITE, e}); }
  // Does not read the data, so by the rule tested above FD_READ is not repeated while those bytes
  // wait.
  void OnReceive(int e) override { seen.push_back({FD_READ, e}); }
  void OnAccept(int e) override {
    seen.push_back({FD_ACCEPT, e});
    // Accept needs an object without a socket, so Create is not called on the new peer. Ownership
    // passes to accepted only on success.
    auto* peer = new EventSocket;
    sockaddr_in from{};
    int len = sizeof from;
    if (Accept(*peer, (SOCKADDR*)&from, &len)) {
      EXPECT_EQ(from.sin_addr.s_addr, inet_addr("127.0.0.1"));
      accepted.push_back(peer);
    } else {
      delete peer;
    }
  }
};

TEST_F(Sockets, ConnectToAClosedPortReportsRefusedInOnConnect) {
  EventSocket c;
  ASSERT_TRUE(c.Create());
  // The refusal must not come back from the call itself: it reports WSAEWOULDBLOCK, and the error
  // follows in OnConnect.
  EXPECT_FALSE(c.Connect("127.0.0.1", (UINT)kr::test::ClosedPort()));
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
  ASSERT_TRUE(PumpUntil([&] { return !c.seen.empty(); }));
  PumpFor(50);
  ASSERT_EQ(c.seen.size(), 1u) << "only FD_CONNECT: no FD_WRITE or FD_CLOSE after a refused connect";
  EXPECT_EQ(c.seen[0].first, FD_CONNECT);
  EXPECT_EQ(c.seen[0].second, WSAECONNREFUSED);
}

TEST_F(Sockets, ListeningSocketAcceptsEachConnectionAndTheAcceptedOnesReceive) {
  EventSocket listener;
  // Port 0 lets the system pick a free one, which GetSockName reads back below. The listener asks
  // for FD_ACCEPT only, yet the sockets it accepts are expected to get FD_READ.
  ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
  ASSERT_TRUE(listener.Listen());
  CString addr;
  UINT port = 0;
  ASSERT_TRUE(listener.GetSockName(addr, port));
  std::vector<std::thread> clients;
  for (int i = 0; i < 2; ++i) {
    clients.emplace_back([port] {
      int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in sa{};
      sa.sin_family = AF_INET;
      sa.sin_port = htons((u_short)port);
      sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd, (sockaddr*)&sa, sizeof sa) == 0) kr::test::WriteAll(fd, "hi", 2);
      // Keeps the connection open for a while, so that accepting and reading do not compete with
      // the close.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ::close(fd);
    });
  }
  ASSERT_TRUE(PumpUntil([&] {
    if (listener.accepted.size() < 2) return false;
    for (auto* a : listener.accepted) {
      // The cast holds because OnAccept stores nothing but EventSocket objects.
      auto* e = static_cast<EventSocket*>(a);
      bool read = false;
      for (auto& ev : e->seen) read |= ev.first == FD_READ;
      if (!read) return false;
    }
    return true;
  }));
  for (auto& t : clients) t.join();
  EXPECT_EQ(listener.accepted.size(), 2u);
}

TEST_F(Sockets, EventsRunOnTheThreadThatCreatedTheSocket) {
  LoopbackServer server([](int fd) { kr::test::WriteAll(fd, "z", 1); });
  // Plain variables are enough: the worker writes them and this thread reads them only after join.
  DWORD workerId = 0, handlerId = 0;
  bool gotClose = false;
  std::thread worker([&] {
    workerId = GetCurrentThreadId();
    struct Probe : CAsyncSocket {
      DWORD* id;
      bool* closed;
      void OnReceive(int) override {
        *id = GetCurrentThreadId();
        char c;
        // The byte has to be read, since FD_CLOSE waits for the remaining data and the worker
        // pumps until OnClose has run.
        Receive(&c, 1);
      }
      void OnClose(int) override { *closed = true; }
    } p;
    p.id = &handlerId;
    p.closed = &gotClose;
    ASSERT_TRUE(p.Create());
    p.Connect("127.0.0.1", (UINT)server.port());
    // The worker must pump for itself, as the events go to the queue of the thread that created
    // the socket.
    EXPECT_TRUE(PumpUntil([&] { return gotClose; }));
  });
  worker.join();
  // Without two different ids, the comparison below would prove nothing.
  EXPECT_NE(workerId, GetCurrentThreadId());
  EXPECT_EQ(handlerId, workerId);
}

// ---- CSocket: blocking calls that pump the thread's socket messages ---------------------

TEST_F(Sockets, CSocketBlockingCallsCompleteWhileOtherSocketsKeepBeingServed) {
  LoopbackServer echo([](int fd) {
    char buf[65536];
    ssize_t n;
    while ((n = ::recv(fd, (void*)buf, sizeof buf, 0)) > 0) kr::test::WriteAll(fd, buf, (size_t)n);
  });
  LoopbackServer talker([](int fd) {
    kr::test::WriteAll(fd, "x", 1);
    char b;
    (void)::recv(fd, &b, 1, 0);
  });
  EventSocket other;  // another socket of this thread: its events must arrive meanwhile
  ASSERT_TRUE(other.Create());
  // The result is ignored: a connect still in progress counts as failure here, and success is
  // judged at the end by the FD_READ in other.seen.
  other.Connect("127.0.0.1", (UINT)talker.port());

  CSocket s;
  ASSERT_TRUE(s.Create());
  // Unlike CAsyncSocket, CSocket waits for the outcome, so TRUE already means connected.
  ASSERT_TRUE(s.Connect("127.0.0.1", (UINT)echo.port()));
  const std::string data = Pattern(1 << 20, 3);
  // A blocking Send returns when everything has been handed over, so the count must be the full
  // 1048576, not a part of it.
  EXPECT_EQ(s.Send(data.data(), (int)data.size()), (int)data.size());
  std::string back;
  char buf[8192];
  // Receive returns whatever has arrived, up to 8192 bytes, so the pieces are joined until the
  // total is reached.
  while (back.size() < data.size()) {
    int n = s.Receive(buf, sizeof buf);
    ASSERT_GT(n, 0);
    back.append(buf, (size_t)n);
  }
  EXPECT_TRUE(back == data);
  EXPECT_EQ(s.Send(data.data(), 0), 0);
  // The event may already have been handled inside the blocking calls, so the whole record is
  // searched instead of waiting for a new entry.
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& ev : other.seen)
      if (ev.first == FD_READ) return true;
    return false;
  }));
  EXPECT_FALSE(CSocket().Connect("127.0.0.1", 1));  // no socket: fails, does not hang
}

// ---- plain calls -----------------------------------------------------------------------

TEST_F(Sockets, PlainCallsReportWindowsErrorNumbersAndAddresses) {
  // inet_addr returns network byte order, hence the htonl on the expected value.
  EXPECT_EQ(inet_addr("127.0.0.1"), htonl(0x7F000001));
  in_addr a;
  a.s_addr = inet_addr("10.1.2.3");
  EXPECT_STREQ(inet_ntoa(a), "10.1.2.3");
  EXPECT_EQ(inet_addr("not an address"), INADDR_NONE);
  hostent* h = gethostbyname("127.0.0.1");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(((in_addr*)h->h_addr)->s_addr, htonl(INADDR_LOOPBACK));

  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  char b[4];
  EXPECT_EQ(send(s, "x", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
  u_long on = 1;
  EXPECT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons((u_short)kr::test::ClosedPort());
  sa.sin_addr.s_addr = inet_addr("127.0.0.1");
  EXPECT_EQ(connect(s, (SOCKADDR*)&sa, sizeof sa), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  // No window is selected for this socket, so the result is polled. Reading SO_ERROR also clears
  // it, so the value has to be judged in the same pass that fetched it.
  ASSERT_TRUE(PumpUntil([&] {
    int err = 0, len = sizeof err;
    return getsockopt(s, SOL_SOCKET, SO_ERROR, (char*)&err, &len) == 0 && err == WSAECONNREFUSED;
  }));
  closesocket(s);

  // The server keeps the connection open until the test closes it: a read past the three
  // bytes must find nothing yet, not the end of the stream.
  LoopbackServer server([](int fd) {
    kr::test::WriteAll(fd, "abc", 3);
    char b;
    (void)::recv(fd, &b, 1, 0);
  });
  SOCKET c = ConnectedSocket(server.port());
  u_long avail = 0;
  // Waits for all three bytes, since the exact counts below would fail on a partial arrival.
  ASSERT_TRUE(PumpUntil([&] { return ioctlsocket(c, FIONREAD, &avail) == 0 && avail == 3; }));
  u_long nb = 1;
  ioctlsocket(c, FIONBIO, &nb);
  // MSG_PEEK leaves the data queued, so the next call reads the same three bytes again.
  EXPECT_EQ(recv(c, b, sizeof b, MSG_PEEK), 3);
  EXPECT_EQ(recv(c, b, 3, 0), 3);
  EXPECT_EQ(recv(c, b, 3, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  // A socket with a window selected cannot go back to blocking.
  HWND w = LogWindow();
  ASSERT_EQ(WSAAsyncSelect(c, w, kSockMsg, FD_READ), 0);
  u_long blocking = 0;
  EXPECT_EQ(ioctlsocket(c, FIONBIO, &blocking), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  closesocket(c);
  DestroyWindow(w);
  // The window is already destroyed, so this also shows that the bad socket is reported ahead of
  // the bad window.
  EXPECT_EQ(WSAAsyncSelect((SOCKET)12345, w, kSockMsg, FD_READ), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

}  // namespace
