// A scripted trading server for tests: listens on 127.0.0.1, cuts the client's stream into
// frames, answers the login, orders and the account query as its scenario says, and drops
// or stalls the connection when the test tells it to. One client at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dealboard::test {

struct PeerFrame {
  uint16_t type;
  std::string payload;
  int connection;  // 1 for the first accepted connection, 2 for the next, ...
};

// Scenario lines (blank lines and lines starting with '#' are skipped):
//   user <name> <password digest>   credentials the login accepts (others are refused)
//   token <text>                    the token of an accepted login
//   order <result>                  result of every order insert (68), default 0
//   account <id>                    answer the account query (44) with this account number
class TradePeer {
 public:
  explicit TradePeer(const std::string& scenario);
  static TradePeer FromFile(const std::string& path);
  ~TradePeer();
  TradePeer(TradePeer&&) = delete;

  int port() const { return m_port; }
  int Connections() const { return m_connections; }

  std::vector<PeerFrame> Frames();
  // Waits (bounded by a generous real-time guard) until pred holds for the frames seen.
  bool WaitFor(const std::function<bool(const std::vector<PeerFrame>&)>& pred, int guardMs = 10000);
  bool WaitForType(uint16_t type, size_t count = 1, int guardMs = 10000);
  bool WaitForConnections(int count, int guardMs = 10000);

  // Raw bytes to the client, as one write or one byte per write.
  void SendRaw(const std::string& bytes, bool byteByByte = false);
  void SendFrame(uint16_t type, const std::string& payload);
  // Closes the current connection (after writing the first half of frame when given).
  void Drop(const std::string& halfFrameFirst = std::string());
  // While stalled the peer neither reads nor answers.
  void Stall(bool on) { m_stalled = on; }

 private:
  void Serve();
  void Handle(int fd, const PeerFrame& f);
  void Write(int fd, const std::string& bytes);

  int m_listen = -1;
  int m_port = 0;
  std::atomic<int> m_client{-1};
  std::atomic<int> m_connections{0};
  std::atomic<bool> m_stop{false}, m_stalled{false};
  std::thread m_thread;
  std::mutex m_lock, m_writeLock;
  std::condition_variable m_changed;
  std::vector<PeerFrame> m_frames;
  std::vector<std::pair<std::string, std::string>> m_users;
  std::string m_token = "T-1";
  int m_orderResult = 0;
  int m_orderSeq = 0;
  uint32_t m_account = 0;
};

// A frame as the client's wire format lays it out.
std::string PeerBuildFrame(uint16_t type, const std::string& payload);

}  // namespace dealboard::test
