// The socket under the trading connection: an asynchronous stream socket whose events come
// back to its owner on the thread that runs the event loop.
#pragma once

#include <memory>
#include <string>

namespace dealboard {

struct ProxyRecord;

// Socket error numbers as the connection reports them.
inline constexpr int kWouldBlock = 10035;
inline constexpr int kConnRefused = 10061;
inline constexpr int kConnReset = 10054;

class ISocketEvents {
 public:
  virtual ~ISocketEvents() = default;
  virtual void OnConnect(int error) = 0;
  virtual void OnReceive(int error) = 0;
  virtual void OnSend(int error) = 0;
  virtual void OnClose(int error) = 0;
  // The proxy refused or failed the tunnel (a PROXYERROR_ code and the proxy's own reply
  // code or socket error); OnConnect with a socket error follows.
  virtual void OnProxyError(int proxyError, int detail) {
    (void)proxyError;
    (void)detail;
  }
};

class ITradeSocket {
 public:
  virtual ~ITradeSocket() = default;
  virtual void SetReceiveBuffer(int bytes) = 0;
  // Starts the connection; false when it failed at once. The outcome arrives as OnConnect.
  virtual bool Connect(const std::string& host, int port) = 0;
  // Bytes taken (possibly fewer than asked), or -1 with LastError (kWouldBlock: try later).
  // Safe to call from the sender thread.
  virtual int Send(const void* data, int length) = 0;
  // Bytes read, 0 at the end of the stream, -1 with LastError.
  virtual int Receive(void* data, int length) = 0;
  virtual int LastError() const = 0;
};

class ISocketFactory {
 public:
  virtual ~ISocketFactory() = default;
  // A new stream socket for owner, through the proxy when one is given; null when it cannot
  // be made.
  virtual std::unique_ptr<ITradeSocket> Create(ISocketEvents& owner, const ProxyRecord* proxy) = 0;
};

// The extended async socket, with the proxy layer under it when a proxy is given. Events
// arrive as window messages on the creating thread's loop. The default factory.
class AsyncSocketFactory : public ISocketFactory {
 public:
  std::unique_ptr<ITradeSocket> Create(ISocketEvents& owner, const ProxyRecord* proxy) override;
};

// Plain non-blocking sockets whose events are delivered by Poll on the calling thread.
class PollSocketFactory : public ISocketFactory {
 public:
  std::unique_ptr<ITradeSocket> Create(ISocketEvents& owner, const ProxyRecord* proxy) override;
  // Waits up to timeoutMs for socket events and delivers them; the number delivered.
  static int Poll(int timeoutMs);
};

ISocketFactory& DefaultSocketFactory();

}  // namespace dealboard
