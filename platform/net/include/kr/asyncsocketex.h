// The extended asynchronous socket of the trading client: CAsyncSocketEx delivers socket
// events as virtual calls on the thread that created it (through a hidden window of that
// thread) and lets layers stack between it and the system socket; CAsyncProxySocketLayer
// is the layer that tunnels the connection through a SOCKS4, SOCKS4A, SOCKS5 or HTTP/1.1
// CONNECT proxy before the application's first byte.
//
// Calls of the application (Connect, Send, Receive, ShutDown) go to the top layer, which
// hands them down with ConnectNext/SendNext/...; events of the system socket go to the
// bottom layer, which hands them up with TriggerEvent. Layers are not owned by the socket
// and must outlive it (or be removed with RemoveAllLayers).
#pragma once

#include <cstdint>
#include <string>

#include "afx.h"
#include "winsock2.h"

#define KR_SOCKETEX_ALL_EVENTS (FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE)

// OnLayerCallback types.
#define LAYERCALLBACK_STATECHANGE 0
#define LAYERCALLBACK_LAYERSPECIFIC 1

// Proxy types (SetProxy).
#define PROXYTYPE_NOPROXY 0
#define PROXYTYPE_SOCKS4 1
#define PROXYTYPE_SOCKS4A 2
#define PROXYTYPE_SOCKS5 3
#define PROXYTYPE_HTTP11 4

// Codes of the proxy layer's LAYERCALLBACK_LAYERSPECIFIC callbacks. A failure is followed
// by OnConnect with a socket error (the connection's own error, WSAECONNABORTED, or
// WSAETIMEDOUT for PROXYERROR_TIMEOUT).
#define PROXYERROR_NOERROR 0
#define PROXYERROR_NOCONN 1            // the proxy cannot be reached, or closed the handshake
#define PROXYERROR_REQUESTFAILED 2     // the proxy refused the connection (wParam: its code)
#define PROXYERROR_AUTHREQUIRED 3      // the proxy wants a login and none was given
#define PROXYERROR_AUTHTYPEUNKNOWN 4   // no login method both sides know
#define PROXYERROR_AUTHFAILED 5        // the proxy rejected user and password
#define PROXYERROR_AUTHNOLOGON 6       // user or password unusable (too long)
#define PROXYERROR_CANTRESOLVEHOST 7   // SOCKS4 needs the target's address, and it has none
#define PROXYERROR_TIMEOUT 9           // the proxy did not finish the handshake in time
#define PROXYERROR_PROTOCOL 10         // the proxy's reply is malformed or too long

// Layer states (LAYERCALLBACK_STATECHANGE codes and GetLayerState).
enum {
  LAYERSTATE_NOTSOCK = 0,
  LAYERSTATE_UNCONNECTED = 1,
  LAYERSTATE_CONNECTING = 2,
  LAYERSTATE_LISTENING = 3,
  LAYERSTATE_CONNECTED = 4,
  LAYERSTATE_CLOSED = 5,
  LAYERSTATE_ABORTED = 6,
};

class CAsyncSocketExLayer;

class CAsyncSocketEx {
 public:
  CAsyncSocketEx();
  virtual ~CAsyncSocketEx();
  CAsyncSocketEx(const CAsyncSocketEx&) = delete;
  CAsyncSocketEx& operator=(const CAsyncSocketEx&) = delete;

  BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = KR_SOCKETEX_ALL_EVENTS,
              LPCTSTR lpszSocketAddress = NULL);
  BOOL Attach(SOCKET hSocket, long lEvent = KR_SOCKETEX_ALL_EVENTS);
  SOCKET Detach();
  virtual void Close();

  virtual BOOL Connect(LPCTSTR lpszHostAddress, UINT nHostPort);
  virtual BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
  virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
  virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
  BOOL Listen(int nConnectionBacklog = 5);
  virtual BOOL Accept(CAsyncSocketEx& rConnectedSocket, SOCKADDR* lpSockAddr = NULL, int* lpSockAddrLen = NULL);
  enum { receives = 0, sends = 1, both = 2 };
  BOOL ShutDown(int nHow = sends);
  BOOL AsyncSelect(long lEvent = KR_SOCKETEX_ALL_EVENTS);

  BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort);
  BOOL GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
  BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
  BOOL GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
  BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = SOL_SOCKET);
  BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel = SOL_SOCKET);
  BOOL IOCtl(long lCommand, DWORD* lpArgument);
  static int GetLastError() { return WSAGetLastError(); }

  SOCKET GetSocketHandle() const { return m_hSocket; }
  operator SOCKET() const { return m_hSocket; }

  // Stacks pLayer on top of the layers added before (before Create or Attach).
  BOOL AddLayer(CAsyncSocketExLayer* pLayer);
  void RemoveAllLayers();
  BOOL IsLayerAttached() const { return m_pLastLayer != NULL; }

  virtual void OnReceive(int nErrorCode);
  virtual void OnSend(int nErrorCode);
  virtual void OnConnect(int nErrorCode);
  virtual void OnAccept(int nErrorCode);
  virtual void OnClose(int nErrorCode);
  virtual void OnOutOfBandData(int nErrorCode);

 protected:
  // Notifications of the layers: nType LAYERCALLBACK_STATECHANGE (nCode the new state,
  // wParam the old one) or LAYERCALLBACK_LAYERSPECIFIC (for the proxy layer nCode is a
  // PROXYERROR_ code; wParam the proxy's own reply code or socket error, lParam for HTTP
  // the proxy's status line as a NUL-terminated text valid during the call).
  virtual int OnLayerCallback(const CAsyncSocketExLayer* pLayer, int nType, int nCode, WPARAM wParam,
                              LPARAM lParam);

 private:
  friend class CAsyncSocketExLayer;
  friend struct KrSocketExAccess;

  BOOL RawConnect(LPCTSTR host, UINT port);
  BOOL RawConnect(const SOCKADDR* sa, int len);
  int RawSend(const void* buf, int len, int flags);
  int RawReceive(void* buf, int len, int flags);
  BOOL RawShutDown(int how);
  void DispatchEvent(int event, int error);  // from the system socket
  void DeliverEvent(int event, int error);   // to the application
  void OnTimerTick();
  void SetLayerTimer(UINT ms);
  void KillLayerTimer();

  SOCKET m_hSocket;
  long m_lEvent;
  uint32_t m_nId;
  BOOL m_bTimer;
  CAsyncSocketExLayer* m_pFirstLayer;  // next to the system socket
  CAsyncSocketExLayer* m_pLastLayer;   // next to the application
};

class CAsyncSocketExLayer {
 public:
  CAsyncSocketExLayer();
  virtual ~CAsyncSocketExLayer();
  CAsyncSocketExLayer(const CAsyncSocketExLayer&) = delete;
  CAsyncSocketExLayer& operator=(const CAsyncSocketExLayer&) = delete;

  int GetLayerState() const { return m_nLayerState; }

 protected:
  friend class CAsyncSocketEx;

  // Calls from above; the defaults pass them on.
  virtual BOOL Connect(LPCTSTR lpszHostAddress, UINT nHostPort) { return ConnectNext(lpszHostAddress, nHostPort); }
  virtual BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen) { return ConnectNext(lpSockAddr, nSockAddrLen); }
  virtual int Send(const void* lpBuf, int nBufLen, int nFlags) { return SendNext(lpBuf, nBufLen, nFlags); }
  virtual int Receive(void* lpBuf, int nBufLen, int nFlags) { return ReceiveNext(lpBuf, nBufLen, nFlags); }
  virtual BOOL ShutDown(int nHow) { return ShutDownNext(nHow); }
  // The socket is closing: forget the connection.
  virtual void Close();

  // Events from below; the defaults pass them up.
  virtual void OnReceive(int nErrorCode) { TriggerEvent(FD_READ, nErrorCode); }
  virtual void OnSend(int nErrorCode) { TriggerEvent(FD_WRITE, nErrorCode); }
  virtual void OnConnect(int nErrorCode);
  virtual void OnAccept(int nErrorCode) { TriggerEvent(FD_ACCEPT, nErrorCode); }
  virtual void OnClose(int nErrorCode);
  virtual void OnOutOfBandData(int nErrorCode) { TriggerEvent(FD_OOB, nErrorCode); }
  // The layer timer (SetLayerTimer) expired.
  virtual void OnLayerTimer() {}

  BOOL ConnectNext(LPCTSTR lpszHostAddress, UINT nHostPort);
  BOOL ConnectNext(const SOCKADDR* lpSockAddr, int nSockAddrLen);
  int SendNext(const void* lpBuf, int nBufLen, int nFlags = 0);
  int ReceiveNext(void* lpBuf, int nBufLen, int nFlags = 0);
  BOOL ShutDownNext(int nHow = CAsyncSocketEx::sends);
  // Hands an event to the layer above (or the application). Call it last: the handler may
  // delete the socket.
  void TriggerEvent(long lEvent, int nErrorCode);
  int DoLayerCallback(int nType, int nCode, WPARAM wParam = 0, LPARAM lParam = 0);
  void SetLayerState(int nLayerState);
  // Asks for OnLayerTimer after nMilliseconds on the process clock; Kill cancels.
  void SetLayerTimer(UINT nMilliseconds);
  void KillLayerTimer();
  // Selects the owner's events again, so that conditions that hold now are reported anew.
  void ReselectEvents();

  CAsyncSocketEx* m_pOwnerSocket;
  CAsyncSocketExLayer* m_pNextLayer;  // below (towards the system socket)
  CAsyncSocketExLayer* m_pPrevLayer;  // above (towards the application)

 private:
  void CallEvent(int event, int error);
  int m_nLayerState;
  BOOL m_bTimerWanted;
};

class CAsyncProxySocketLayer : public CAsyncSocketExLayer {
 public:
  CAsyncProxySocketLayer();
  virtual ~CAsyncProxySocketLayer();

  // How long the proxy may take from the connection until the end of its handshake.
  static constexpr UINT kHandshakeTimeoutMs = 30000;

  void SetProxy(int nProxyType);
  void SetProxy(int nProxyType, const char* pProxyHost, int nProxyPort);
  void SetProxy(int nProxyType, const char* pProxyHost, int nProxyPort, const char* pProxyUser,
                const char* pProxyPass);
  int GetProxyType() const { return m_nProxyType; }
  const char* GetProxyHost() const { return m_strProxyHost.c_str(); }
  int GetProxyPort() const { return m_nProxyPort; }

 protected:
  BOOL Connect(LPCTSTR lpszHostAddress, UINT nHostPort) override;
  BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen) override;
  int Send(const void* lpBuf, int nBufLen, int nFlags) override;
  int Receive(void* lpBuf, int nBufLen, int nFlags) override;
  void Close() override;

  void OnReceive(int nErrorCode) override;
  void OnSend(int nErrorCode) override;
  void OnConnect(int nErrorCode) override;
  void OnClose(int nErrorCode) override;
  void OnLayerTimer() override;

 private:
  enum Step { kIdle, kToProxy, kSocks4Reply, kSocks5Method, kSocks5Auth, kSocks5Reply, kHttpReply, kDone, kFailed };
  BOOL StartHandshake();
  // Each returns true when it ended the handshake (the socket may be gone then).
  bool SendPending();
  void ReadReply();
  bool HandleReply();
  bool Fail(int proxyError, int socketError, WPARAM wParam = 0, LPARAM lParam = 0);
  bool Succeed();
  std::string Socks5Request() const;

  int m_nProxyType;
  std::string m_strProxyHost;
  int m_nProxyPort;
  std::string m_strUser;
  std::string m_strPass;
  BOOL m_bUseLogon;

  std::string m_strTargetHost;  // name or dotted address
  UINT m_nTargetPort;
  Step m_step;
  std::string m_out;   // handshake bytes still to send
  std::string m_in;    // reply bytes of the current step
  size_t m_need;       // bytes the current step needs in m_in
  uint64_t m_startTick;
};
