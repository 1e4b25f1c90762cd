// The one connection to the trading server: frames of a 16-byte header and a serialized
// message, a send queue drained by a sender thread at most once per interval and type, the
// login on every connect, the heartbeat, and reconnection to the next configured server.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dealboard/core/trade_socket.h"

namespace google::protobuf {
class MessageLite;
}

namespace dealboard {

class CProfileDB;

inline constexpr size_t kFrameHeaderSize = 16;
inline constexpr uint32_t kMaxFrameLength = 1048576;
inline constexpr int kReadChunk = 10240;
inline constexpr int kSocketReceiveBuffer = 8192;
inline constexpr unsigned kHeartbeatTimer = 1, kReconnectTimer = 2;
inline constexpr unsigned kHeartbeatMs = 30000, kReconnectMs = 3000;

// Marker FF FF, type, payload length + 16, eight zero bytes, payload.
void BuildFrame(std::string& out, uint16_t type, std::string_view payload);
inline uint16_t FrameType(const char* frame) {
  return static_cast<uint16_t>(static_cast<unsigned char>(frame[2]) | static_cast<unsigned char>(frame[3]) << 8);
}
inline uint32_t FrameLength(const char* frame) {
  const auto* p = reinterpret_cast<const unsigned char*>(frame);
  return p[4] | p[5] << 8 | p[6] << 16 | static_cast<uint32_t>(p[7]) << 24;
}
// Types whose frames queue up one after another; every other type keeps only its newest.
bool IsAppendingType(uint16_t type);

// Receives whole frames (header first), valid only during the call. Returning false leaves
// the frame in the buffer and stops parsing until more bytes arrive.
class INetworkHandler {
 public:
  virtual ~INetworkHandler() = default;
  virtual bool OnMessage(const char* frame) = 0;
  virtual void OnError(int error) { (void)error; }
  // The configured proxy failed the tunnel: a PROXYERROR_ code and the proxy's own reply
  // code or socket error. OnError with the socket error follows.
  virtual void OnProxyError(int proxyError, int detail) {
    (void)proxyError;
    (void)detail;
  }
};

// 1 "Socks4", 2 "Socks4A", 3 "Socks5", 4 "Http1.1".
const char* ProxyTypeName(int type);
int ProxyTypeFromName(const std::string& name);
// Wall clock in milliseconds.
int64_t CurrentTimeMillis();

class TcpClient : public ISocketEvents {
 public:
  struct ServerEntry {
    std::string name, address;
    int port = 0;
  };

  // factory null: plain sockets of DefaultSocketFactory(). The stores default to the
  // process's configuration and custom stores.
  explicit TcpClient(ISocketFactory* factory = nullptr, CProfileDB* config = nullptr, CProfileDB* custom = nullptr);
  ~TcpClient() override;
  static TcpClient& Instance();

  // false when the socket cannot be made; the outcome of the attempt arrives in OnConnect.
  bool Connect(const std::string& host, int port, const std::string& userName, const std::string& password,
               int sendIntervalMs);
  // Queue one frame. Refused (false, with the login prompt) while logged out: a request is
  // never held for a later session.
  virtual bool Send(const google::protobuf::MessageLite& message, uint16_t type);
  virtual bool SendEmpty(uint16_t type);
  // Disconnect without reconnect; what was queued is dropped.
  virtual void Close();

  void LoadServerList();
  const std::vector<ServerEntry>& ServerList() const { return m_servers; }
  // The entry after the current server; false (and reported) when the list is empty.
  bool NextServer(ServerEntry& out);
  void TcpTimerProc(unsigned timerId);

  void SetHandler(INetworkHandler* handler) { m_handler = handler; }
  INetworkHandler* Handler() const { return m_handler; }

  // At exit: stop the sender thread and wait for it.
  void StopSender();
  // Whether a frame queues a sender thread when none runs (tests drive the passes by hand).
  void SetSenderThreadEnabled(bool on) { m_senderThreadEnabled = on; }
  // One pass of the sender; true when something was written.
  bool RunSenderPass();

  size_t BufferedBytes() const { return m_recvBuffer.size(); }
  bool Connected() const { return m_socket != nullptr; }
  int SendIntervalMs() const { return m_sendInterval; }
  const std::string& UserName() const { return m_userName; }

  // Socket events (UI thread).
  void OnClose(int error) override;
  void OnConnect(int error) override;
  void OnReceive(int error) override;
  void OnSend(int error) override;
  void OnProxyError(int proxyError, int detail) override;

 private:
  struct _SendTask {
    int64_t lastSend = 0;
    std::string pending;
  };

  bool QueueSend(uint16_t type, std::string frame);
  bool RefuseWhileLoggedOut();
  // Writes bytes (or as much as the socket takes); the rest waits in m_unsent. Queue lock held.
  bool SendNow(const std::string& bytes);
  void SenderThread();
  void ParseFrames();
  void DropAndResync(const char* why);
  void HandleSendFailure(uint64_t generation);
  void DeleteSocket();

  std::unique_ptr<ITradeSocket> m_socket;
  std::string m_recvBuffer;
  uint64_t m_skip = 0;  // bytes of an oversized frame still to be thrown away
  INetworkHandler* m_handler = nullptr;
  std::string m_userName, m_password;
  std::vector<ServerEntry> m_servers;
  bool m_autoReconnect = true;
  std::map<uint16_t, std::shared_ptr<_SendTask>> m_queue;
  std::string m_unsent;  // the tail of a write the socket did not take
  std::mutex m_queueLock;
  std::thread m_sender;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_sendInterval{1000};
  bool m_senderThreadEnabled = true;
  std::atomic<uint64_t> m_generation{0};
  bool m_resync = false;
  ISocketFactory* m_factory;
  CProfileDB* m_config;
  CProfileDB* m_custom;
};

}  // namespace dealboard
