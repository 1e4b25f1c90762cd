// MFC's socket classes: CAsyncSocket (events as virtual calls on the thread that made
// the socket, through a hidden window of that thread) and CSocket (blocking calls that
// pump that thread's socket messages while they wait).
#pragma once

#include "afx.h"
#include "winsock2.h"

// Messages of the hidden socket window of each thread.
#define WM_SOCKET_NOTIFY 0x0373
#define WM_SOCKET_DEAD 0x0374

#define KR_SOCKET_ALL_EVENTS (FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE)

// Starts Windows Sockets 1.1 for the process; FALSE when that fails.
BOOL AfxSocketInit(WSADATA* lpwsaData = NULL);
void AfxSocketTerm();

class CAsyncSocket : public CObject {
  DECLARE_DYNAMIC(CAsyncSocket)

 public:
  CAsyncSocket();
  virtual ~CAsyncSocket();

  SOCKET m_hSocket;
  operator SOCKET() const { return m_hSocket; }

  BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = KR_SOCKET_ALL_EVENTS,
              LPCTSTR lpszSocketAddress = NULL);
  BOOL Socket(int nSocketType = SOCK_STREAM, long lEvent = KR_SOCKET_ALL_EVENTS, int nProtocolType = 0,
              int nAddressFormat = PF_INET);
  BOOL Attach(SOCKET hSocket, long lEvent = KR_SOCKET_ALL_EVENTS);
  SOCKET Detach();
  // The object of this thread that owns hSocket, or NULL.
  static CAsyncSocket* PASCAL FromHandle(SOCKET hSocket);

  BOOL Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress = NULL);
  BOOL Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen);
  BOOL Connect(LPCTSTR lpszHostAddress, UINT nHostPort);
  BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
  BOOL Listen(int nConnectionBacklog = 5);
  virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = NULL, int* lpSockAddrLen = NULL);
  virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
  virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
  virtual void Close();

  enum { receives = 0, sends = 1, both = 2 };
  BOOL ShutDown(int nHow = sends);
  BOOL AsyncSelect(long lEvent = KR_SOCKET_ALL_EVENTS);

  BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort);
  BOOL GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
  BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort);
  BOOL GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen);
  BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = SOL_SOCKET);
  BOOL GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel = SOL_SOCKET);
  BOOL IOCtl(long lCommand, DWORD* lpArgument);

  static int PASCAL GetLastError() { return WSAGetLastError(); }

  virtual void OnReceive(int nErrorCode);
  virtual void OnSend(int nErrorCode);
  virtual void OnOutOfBandData(int nErrorCode);
  virtual void OnAccept(int nErrorCode);
  virtual void OnConnect(int nErrorCode);
  virtual void OnClose(int nErrorCode);

  // Runs the handler of one socket message of the hidden window (wParam the socket,
  // lParam the event and error).
  static void PASCAL DoCallBack(WPARAM wParam, LPARAM lParam);

 protected:
  virtual BOOL ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen);
};

class CSocket : public CAsyncSocket {
  DECLARE_DYNAMIC(CSocket)

 public:
  CSocket();
  virtual ~CSocket();

  BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM, LPCTSTR lpszSocketAddress = NULL);
  BOOL Attach(SOCKET hSocket);
  static CSocket* PASCAL FromHandle(SOCKET hSocket);

  BOOL IsBlocking() { return m_pbBlocking != NULL; }
  void CancelBlockingCall();

  virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = NULL,
                      int* lpSockAddrLen = NULL) override;
  virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0) override;
  virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;
  virtual void Close() override;

  // A socket message arrived for this socket while one of its calls blocks: true when it
  // ends the wait. Used by the hidden window; not for callers.
  BOOL KrTakeBlockingEvent(int nEvent, int nError);

 protected:
  virtual BOOL OnMessagePending();
  // Serves this thread's socket messages until one of the events in uStopFlag (or
  // FD_CLOSE) arrives for this socket. FALSE when the wait was cancelled, the socket
  // reported an error, or WM_QUIT came (it is posted again).
  virtual BOOL PumpMessages(UINT uStopFlag);
  virtual BOOL ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen) override;
  virtual int SendChunk(const void* lpBuf, int nBufLen, int nFlags);

  BOOL* m_pbBlocking;
  int m_nConnectError;
  int m_nTimeOut;

 private:
  UINT m_uStopFlag = 0;
  BOOL m_bStopped = FALSE;
  int m_nStopError = 0;
  UINT m_uDeferred = 0;  // events that came for this socket during the wait
};
