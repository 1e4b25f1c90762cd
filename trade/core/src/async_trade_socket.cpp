// The trading connection on the extended async socket: events come back as window
// messages on the thread that made the socket, and a configured proxy is a layer under it.
#include <memory>
#include <utility>
#include <vector>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_socket.h"
#include "kr/asyncsocketex.h"

namespace dealboard {

// Forwards the kit's events to the owning connection; with no owner it does nothing.
class CKrSocketEx : public CAsyncSocketEx {
 public:
  explicit CKrSocketEx(ISocketEvents* owner) : m_owner(owner) {}
  void SetOwner(ISocketEvents* owner) { m_owner = owner; }

  void OnClose(int nErrorCode) override {
    if (m_owner) m_owner->OnClose(nErrorCode);
  }
  void OnConnect(int nErrorCode) override {
    if (m_owner) m_owner->OnConnect(nErrorCode);
  }
  void OnReceive(int nErrorCode) override {
    if (m_owner) m_owner->OnReceive(nErrorCode);
  }
  void OnSend(int nErrorCode) override {
    if (m_owner) m_owner->OnSend(nErrorCode);
  }

 protected:
  int OnLayerCallback(const CAsyncSocketExLayer* pLayer, int nType, int nCode, WPARAM wParam,
                      LPARAM lParam) override {
    // The failure itself follows as OnConnect with a socket error; this keeps the reason.
    if (m_owner && nType == LAYERCALLBACK_LAYERSPECIFIC && nCode != PROXYERROR_NOERROR)
      m_owner->OnProxyError(nCode, static_cast<int>(wParam));
    return CAsyncSocketEx::OnLayerCallback(pLayer, nType, nCode, wParam, lParam);
  }

 private:
  ISocketEvents* m_owner;
};

namespace {

// The socket goes before its layer (it clears the layers' pointers back to it).
struct DeadSocket {
  std::unique_ptr<CAsyncProxySocketLayer> layer;
  std::unique_ptr<CKrSocketEx> socket;
};
// The connection drops its socket from inside the socket's own event handlers (and the
// proxy layer's), so a closed socket is freed only at the next drop, when no handler of it
// can still be running.
thread_local bool t_graveyardGone = false;  // trivial: still readable after ~Graveyard
struct Graveyard {
  std::vector<DeadSocket> dead;
  ~Graveyard() {
    t_graveyardGone = true;
    dead.clear();
  }
};
thread_local Graveyard t_graveyard;

void Bury(DeadSocket socket) {
  // A connection destroyed at exit, after this thread's graveyard, frees its socket at once:
  // no event handler runs then.
  if (t_graveyardGone) return;
  t_graveyard.dead.clear();
  t_graveyard.dead.push_back(std::move(socket));
}

class AsyncTradeSocket final : public ITradeSocket {
 public:
  explicit AsyncTradeSocket(ISocketEvents& owner) : m_socket(std::make_unique<CKrSocketEx>(&owner)) {}
  ~AsyncTradeSocket() override {
    m_socket->SetOwner(nullptr);
    m_socket->Close();
    Bury({std::move(m_layer), std::move(m_socket)});
  }

  bool Create(const ProxyRecord* proxy) {
    if (proxy) {
      m_layer = std::make_unique<CAsyncProxySocketLayer>();
      m_layer->SetProxy(proxy->type, proxy->host, proxy->port, proxy->user, proxy->password);
      m_socket->AddLayer(m_layer.get());
    }
    if (!m_socket->Create(0, SOCK_STREAM, KR_SOCKETEX_ALL_EVENTS)) {
      m_error = WSAGetLastError();
      return false;
    }
    return true;
  }

  void SetReceiveBuffer(int bytes) override { m_socket->SetSockOpt(SO_RCVBUF, &bytes, sizeof bytes); }

  bool Connect(const std::string& host, int port) override {
    m_socket->AsyncSelect(KR_SOCKETEX_ALL_EVENTS);
    if (m_socket->Connect(host.c_str(), static_cast<UINT>(port))) return true;
    int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK) return true;  // started; the outcome is OnConnect
    m_error = error;
    return false;
  }

  int Send(const void* data, int length) override {
    int n = m_socket->Send(data, length);
    if (n == SOCKET_ERROR) {
      m_error = WSAGetLastError();
      return -1;
    }
    return n;
  }

  int Receive(void* data, int length) override {
    int n = m_socket->Receive(data, length);
    if (n == SOCKET_ERROR) {
      m_error = WSAGetLastError();
      return -1;
    }
    return n;
  }

  int LastError() const override { return m_error; }

 private:
  std::unique_ptr<CAsyncProxySocketLayer> m_layer;
  std::unique_ptr<CKrSocketEx> m_socket;
  int m_error = 0;
};

}  // namespace

std::unique_ptr<ITradeSocket> AsyncSocketFactory::Create(ISocketEvents& owner, const ProxyRecord* proxy) {
  // The socket layer is started once for the process and stays up until exit.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(1, 1), &data) == 0;
  }();
  if (!started) {
    LogError("无法初始化网络");
    return nullptr;
  }
  if (proxy && (proxy->type < PROXYTYPE_SOCKS4 || proxy->type > PROXYTYPE_HTTP11)) {
    LogError("代理服务器类型不正确(%d)", proxy->type);
    return nullptr;
  }
  auto socket = std::make_unique<AsyncTradeSocket>(owner);
  if (!socket->Create(proxy)) {
    LogError("创建套接字失败(%d)", socket->LastError());
    return nullptr;
  }
  return socket;
}

ISocketFactory& DefaultSocketFactory() {
  static AsyncSocketFactory factory;
  return factory;
}

}  // namespace dealboard
