// CAsyncSocket and CSocket. Each thread that creates a socket gets one hidden
// message-only window; WSAAsyncSelect aims the socket's events at it, and its procedure
// turns them into the virtual calls of the object that owns the socket.
#include "afx/afxsock.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

#include "sock_shared.h"
#include "win/winuser.h"

namespace {

constexpr char kSinkClass[] = "KrSocketNotifySink";

// Per-thread state behind the sink window; the map finds the object that owns a descriptor. Being
// thread_local, it hides an object attached on one thread from FromHandle and DoCallBack on
// another, so Detach has to run on the thread that attached.
struct SinkState {
  HWND hwnd = nullptr;
  std::map<SOCKET, CAsyncSocket*> sockets;
  // Runs at thread exit, when the window may already be gone, hence the IsWindow check.
  ~SinkState() {
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  }
};

thread_local SinkState t_sink;

LRESULT CALLBACK SinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SOCKET_NOTIFY) {
    CAsyncSocket::DoCallBack(wParam, lParam);
    return 0;
  }
  if (msg == WM_SOCKET_DEAD) return 0;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Creates the window on first use and again if it has been destroyed since. Attach reports a null
// result as WSAENOBUFS.
HWND SinkWindow() {
  if (t_sink.hwnd && IsWindow(t_sink.hwnd)) return t_sink.hwnd;
  t_sink.hwnd = kr::net::CreateHiddenWindow(kSinkClass, SinkProc);
  return t_sink.hwnd;
}

void PurgeNotifications(SOCKET s) { kr::net::PurgeSocketNotifications(t_sink.hwnd, WM_SOCKET_NOTIFY, s); }

using kr::net::AddressText;
using kr::net::FillAddress;

}  // namespace

BOOL AfxSocketInit(WSADATA* lpwsaData) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), lpwsaData ? lpwsaData : &data) != 0) return FALSE;
  return TRUE;
}

void AfxSocketTerm() { WSACleanup(); }

// ---- CAsyncSocket ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)

CAsyncSocket::CAsyncSocket() : m_hSocket(INVALID_SOCKET) {}

CAsyncSocket::~CAsyncSocket() {
  // A CSocket has already closed in its own destructor and arrives here with INVALID_SOCKET.
  if (m_hSocket != INVALID_SOCKET) CAsyncSocket::Close();
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, LPCTSTR lpszSocketAddress) {
  if (!Socket(nSocketType, lEvent)) return FALSE;
  if (nSocketType == SOCK_STREAM) {
    // A listening port must be reusable at once after the program restarts.
    int on = 1;
    setsockopt((int)m_hSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  // Port 0 is bound as well, which lets the system pick a free port.
  if (Bind(nSocketPort, lpszSocketAddress)) return TRUE;
  // Close may change the last error, so the cause of the failed bind is kept and put back.
  int err = WSAGetLastError();
  Close();
  WSASetLastError(err);
  return FALSE;
}

BOOL CAsyncSocket::Socket(int nSocketType, long lEvent, int nProtocolType, int nAddressFormat) {
  // Taking a second socket would overwrite the handle of the first, which then could not be
  // closed.
  if (m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  int fd = ::socket(nAddressFormat, nSocketType | SOCK_CLOEXEC, nProtocolType);
  if (fd < 0) {
    WSASetLastError(WSAErrorFromErrno(errno));
    return FALSE;
  }
  if (Attach((SOCKET)fd, lEvent)) return TRUE;
  // Attach has already undone its map entry, so the descriptor is closed directly instead of
  // through Close().
  int err = WSAGetLastError();
  ::close(fd);
  m_hSocket = INVALID_SOCKET;
  WSASetLastError(err);
  return FALSE;
}

BOOL CAsyncSocket::Attach(SOCKET hSocket, long lEvent) {
  if (hSocket == INVALID_SOCKET) {
    WSASetLastError(WSAENOTSOCK);
    return FALSE;
  }
  HWND sink = SinkWindow();
  if (!sink) {
    WSASetLastError(WSAENOBUFS);
    return FALSE;
  }
  // Handle and map entry must be in place before AsyncSelect, which reads m_hSocket, and before
  // the first event, which DoCallBack drops for an unknown socket. If the selection fails both are
  // undone and hSocket still belongs to the caller.
  m_hSocket = hSocket;
  t_sink.sockets[hSocket] = this;
  if (AsyncSelect(lEvent)) return TRUE;
  t_sink.sockets.erase(hSocket);
  m_hSocket = INVALID_SOCKET;
  return FALSE;
}

// Hands the descriptor back still open; the caller owns it from here. The order matters: cancel
// the selection so that no new events are queued, drop the map entry, then purge what is queued
// already. The system reuses descriptor numbers, so a leftover FD_CLOSE for socket 7 could
// otherwise reach the next object that gets number 7.
SOCKET CAsyncSocket::Detach() {
  SOCKET s = m_hSocket;
  if (s != INVALID_SOCKET) {
    WSAAsyncSelect(s, nullptr, 0, 0);
    auto it = t_sink.sockets.find(s);
    // Another object may have attached the same handle meanwhile and replaced the entry; that
    // entry is left alone.
    if (it != t_sink.sockets.end() && it->second == this) t_sink.sockets.erase(it);
    PurgeNotifications(s);
  }
  m_hSocket = INVALID_SOCKET;
  return s;
}

CAsyncSocket* PASCAL CAsyncSocket::FromHandle(SOCKET hSocket) {
  auto it = t_sink.sockets.find(hSocket);
  return it == t_sink.sockets.end() ? nullptr : it->second;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, LPCTSTR lpszSocketAddress) {
  sockaddr_in sa;
  if (!FillAddress(lpszSocketAddress, nSocketPort, &sa)) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  return Bind((const SOCKADDR*)&sa, sizeof sa);
}

BOOL CAsyncSocket::Bind(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
  if (::bind((int)m_hSocket, lpSockAddr, (socklen_t)nSockAddrLen) != 0) {
    WSASetLastError(WSAErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL CAsyncSocket::Connect(LPCTSTR lpszHostAddress, UINT nHostPort) {
  if (!lpszHostAddress || !*lpszHostAddress) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  sockaddr_in sa;
  if (!FillAddress(lpszHostAddress, nHostPort, &sa)) return FALSE;
  return Connect((const SOCKADDR*)&sa, sizeof sa);
}

BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
  return ConnectHelper(lpSockAddr, nSockAddrLen);
}

// The step that CSocket replaces to make Connect wait. Here FALSE with WSAEWOULDBLOCK is the
// normal start of a connection, whose outcome arrives later through OnConnect.
BOOL CAsyncSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
  return connect(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog) { return listen(m_hSocket, nConnectionBacklog) != SOCKET_ERROR; }

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
  if (rConnectedSocket.m_hSocket != INVALID_SOCKET) {
    WSASetLastError(WSAEINVAL);
    return FALSE;
  }
  SOCKET s = accept(m_hSocket, lpSockAddr, lpSockAddrLen);
  if (s == INVALID_SOCKET) return FALSE;
  // No mask is passed, so Attach's default applies, whatever the listener selected. On failure
  // nothing else holds s, so it is closed here.
  if (!rConnectedSocket.Attach(s)) {
    int err = WSAGetLastError();
    closesocket(s);
    WSASetLastError(err);
    return FALSE;
  }
  return TRUE;
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags) {
  return recv(m_hSocket, (char*)lpBuf, nBufLen, nFlags);
}

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags) {
  return send(m_hSocket, (const char*)lpBuf, nBufLen, nFlags);
}

void CAsyncSocket::Close() {
  if (m_hSocket == INVALID_SOCKET) return;
  // Detach comes first: once the descriptor is closed its number may be handed out again, and a
  // later cancel or purge could hit the new socket.
  SOCKET s = Detach();
  closesocket(s);
}

BOOL CAsyncSocket::ShutDown(int nHow) {
  // SD_RECEIVE, SD_SEND and SD_BOTH are 0, 1 and 2, the values of SHUT_RD, SHUT_WR and SHUT_RDWR,
  // so nHow passes unchanged. The descriptor stays open until Close.
  if (::shutdown((int)m_hSocket, nHow) != 0) {
    WSASetLastError(WSAErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL CAsyncSocket::AsyncSelect(long lEvent) {
  HWND sink = SinkWindow();
  return WSAAsyncSelect(m_hSocket, sink, WM_SOCKET_NOTIFY, lEvent) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetPeerName(CString& rPeerAddress, UINT& rPeerPort) {
  sockaddr_in sa{};
  int len = sizeof sa;
  if (!GetPeerName((SOCKADDR*)&sa, &len)) return FALSE;
  return AddressText(sa, rPeerAddress, rPeerPort);
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
  return getpeername(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(CString& rSocketAddress, UINT& rSocketPort) {
  sockaddr_in sa{};
  int len = sizeof sa;
  if (!GetSockName((SOCKADDR*)&sa, &len)) return FALSE;
  return AddressText(sa, rSocketAddress, rSocketPort);
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
  return getsockname(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel) {
  return kr::net::SetOption(m_hSocket, nOptionName, lpOptionValue, nOptionLen, nLevel);
}

BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel) {
  return getsockopt(m_hSocket, nLevel, nOptionName, (char*)lpOptionValue, lpOptionLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::IOCtl(long lCommand, DWORD* lpArgument) {
  return kr::net::ControlSocket(m_hSocket, lCommand, lpArgument);
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}

void PASCAL CAsyncSocket::DoCallBack(WPARAM wParam, LPARAM lParam) {
  SOCKET s = (SOCKET)wParam;
  CAsyncSocket* sock = FromHandle(s);
  if (!sock) return;  // closed or detached since the event was queued
  int event = WSAGETSELECTEVENT(lParam);
  int error = WSAGETSELECTERROR(lParam);
  // A CSocket inside a blocking call gets the event first, and its handlers stay quiet until the
  // wait is over.
  if (auto* blocking = dynamic_cast<CSocket*>(sock); blocking && blocking->IsBlocking()) {
    if (blocking->KrTakeBlockingEvent(event, error)) return;
  }
  switch (event) {
    case FD_READ: {
      // A read event whose data someone else took already is no event at all.
      DWORD pending = 0;
      // A failed query becomes the error, so OnReceive still runs and the owner hears of it.
      if (!sock->IOCtl(FIONREAD, &pending)) error = WSAGetLastError();
      if (pending != 0 || error != 0) sock->OnReceive(error);
      break;
    }
    case FD_WRITE: sock->OnSend(error); break;
    case FD_OOB: sock->OnOutOfBandData(error); break;
    case FD_ACCEPT: sock->OnAccept(error); break;
    case FD_CONNECT: sock->OnConnect(error); break;
    case FD_CLOSE: sock->OnClose(error); break;
    default: break;
  }
}

// ---- CSocket -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSocket, CAsyncSocket)

CSocket::CSocket() : m_pbBlocking(NULL), m_nConnectError(-1), m_nTimeOut(2000) {}

CSocket::~CSocket() {
  // ~CAsyncSocket would run only the base Close, which does not cancel a running wait, so the
  // CSocket version has to run here.
  if (m_hSocket != INVALID_SOCKET) CSocket::Close();
}

BOOL CSocket::Create(UINT nSocketPort, int nSocketType, LPCTSTR lpszSocketAddress) {
  // The blocking calls wait for different events (FD_ACCEPT, FD_READ, FD_WRITE, FD_CONNECT), so
  // the mask is not left to the caller.
  return CAsyncSocket::Create(nSocketPort, nSocketType, KR_SOCKET_ALL_EVENTS, lpszSocketAddress);
}

BOOL CSocket::Attach(SOCKET hSocket) { return CAsyncSocket::Attach(hSocket); }

CSocket* PASCAL CSocket::FromHandle(SOCKET hSocket) {
  return dynamic_cast<CSocket*>(CAsyncSocket::FromHandle(hSocket));
}

// m_pbBlocking points at a local variable of the running PumpMessages. Clearing that flag ends the
// loop, and the pointer is dropped at once so that it cannot outlive the stack frame.
void CSocket::CancelBlockingCall() {
  if (m_pbBlocking) {
    *m_pbBlocking = FALSE;
    m_pbBlocking = NULL;
  }
}

void CSocket::Close() {
  CancelBlockingCall();
  CAsyncSocket::Close();
}

BOOL CSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen) {
  // A handler run from PumpMessages can come back into this object. A second wait would overwrite
  // m_pbBlocking and the stop state of the first, so it is refused here and in the other blocking
  // calls.
  if (m_pbBlocking) {
    WSASetLastError(WSAEINPROGRESS);
    return FALSE;
  }
  while (!CAsyncSocket::Accept(rConnectedSocket, lpSockAddr, lpSockAddrLen)) {
    if (GetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_ACCEPT)) return FALSE;
  }
  return TRUE;
}

int CSocket::Receive(void* lpBuf, int nBufLen, int nFlags) {
  if (m_pbBlocking) {
    WSASetLastError(WSAEINPROGRESS);
    return SOCKET_ERROR;
  }
  int n;
  // The call is tried first and repeated after each wait, because the event only says that a retry
  // is worthwhile. A result of 0, the peer's orderly close, leaves the loop and is returned as it
  // is.
  while ((n = CAsyncSocket::Receive(lpBuf, nBufLen, nFlags)) == SOCKET_ERROR) {
    if (GetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_READ)) return SOCKET_ERROR;
  }
  return n;
}

int CSocket::Send(const void* lpBuf, int nBufLen, int nFlags) {
  if (m_pbBlocking) {
    WSASetLastError(WSAEINPROGRESS);
    return SOCKET_ERROR;
  }
  int left = nBufLen;
  const char* p = (const char*)lpBuf;
  // Goes on until everything is sent: of 10000 bytes with 6000 accepted at first, 4000 remain for
  // the next round and the result is 10000. An error midway gives SOCKET_ERROR although earlier
  // chunks are already out. A length of 0 returns 0 without any call.
  while (left > 0) {
    int n = SendChunk(p, left, nFlags);
    if (n == SOCKET_ERROR) return SOCKET_ERROR;
    left -= n;
    p += n;
  }
  return nBufLen - left;
}

int CSocket::SendChunk(const void* lpBuf, int nBufLen, int nFlags) {
  int n;
  while ((n = CAsyncSocket::Send(lpBuf, nBufLen, nFlags)) == SOCKET_ERROR) {
    if (GetLastError() != WSAEWOULDBLOCK || !PumpMessages(FD_WRITE)) return SOCKET_ERROR;
  }
  return n;
}

BOOL CSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
  if (m_pbBlocking) {
    WSASetLastError(WSAEINPROGRESS);
    return FALSE;
  }
  // -1 means no result yet; KrTakeBlockingEvent stores 0 for success or the WSA error. The reset
  // keeps the result of an earlier attempt from ending this wait.
  m_nConnectError = -1;
  if (!CAsyncSocket::ConnectHelper(lpSockAddr, nSockAddrLen)) {
    if (GetLastError() != WSAEWOULDBLOCK) return FALSE;
    while (m_nConnectError == -1)
      if (!PumpMessages(FD_CONNECT)) return FALSE;
    if (m_nConnectError != 0) {
      WSASetLastError(m_nConnectError);
      return FALSE;
    }
  }
  return TRUE;
}

// Called by DoCallBack while a call blocks. An event in the stop mask ends the wait and leaves its
// error for PumpMessages; others gather as bits in m_uDeferred. While Receive waits for FD_READ
// (0x01), an FD_WRITE (0x02) is deferred and posted again when the wait ends.
BOOL CSocket::KrTakeBlockingEvent(int nEvent, int nError) {
  if (nEvent == FD_CONNECT) m_nConnectError = nError;
  if ((nEvent & (int)m_uStopFlag) || nEvent == FD_CLOSE) {
    m_bStopped = TRUE;
    m_nStopError = nError;
    // A close ends the wait (the call then sees the closed connection) and is still
    // reported to OnClose once the call returns.
    if (nEvent == FD_CLOSE && t_sink.hwnd)
      PostMessageA(t_sink.hwnd, WM_SOCKET_NOTIFY, (WPARAM)m_hSocket, WSAMAKESELECTREPLY(nEvent, nError));
    return TRUE;
  }
  // Anything else waits until the call returns, so that no event is lost to a handler
  // that would only get WSAEINPROGRESS now.
  m_uDeferred |= (UINT)nEvent;
  return TRUE;
}

BOOL CSocket::OnMessagePending() {
  MSG msg;
  // Keep the thread's windows painted and its timers running while a call blocks.
  if (PeekMessageA(&msg, NULL, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    DispatchMessageA(&msg);
    return FALSE;
  }
  if (PeekMessageA(&msg, NULL, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    DispatchMessageA(&msg);
    return FALSE;
  }
  return FALSE;
}

// Runs messages until an event in uStopFlag or a close arrives. TRUE tells the caller to try its
// call again. FALSE comes with the last error set: WSAEINTR after a cancel or WM_QUIT, otherwise
// the error the event carried.
BOOL CSocket::PumpMessages(UINT uStopFlag) {
  BOOL blocking = TRUE;
  m_pbBlocking = &blocking;
  m_uStopFlag = uStopFlag;
  m_bStopped = FALSE;
  m_nStopError = 0;
  HWND sink = SinkWindow();
  BOOL ok = TRUE;
  // The local flag is tested before any member, because a handler may have destroyed the object,
  // whose destructor cancels the wait.
  while (blocking && !m_bStopped) {
    MSG msg;
    if (PeekMessageA(&msg, sink, WM_SOCKET_NOTIFY, WM_SOCKET_DEAD, PM_REMOVE)) {
      DispatchMessageA(&msg);
      continue;
    }
    // WM_QUIT stays in the queue so that the application's own message loop still sees it and
    // ends.
    if (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
      ok = FALSE;
      WSASetLastError(WSAEINTR);
      break;
    }
    OnMessagePending();
    if (!blocking || m_bStopped) break;
    // A handler run by OnMessagePending may have caused new socket events. WaitMessage does not
    // wake for messages that were already in the queue at the last peek, so look again before
    // sleeping.
    if (PeekMessageA(&msg, sink, WM_SOCKET_NOTIFY, WM_SOCKET_DEAD, PM_NOREMOVE)) continue;
    WaitMessage();
  }
  if (!blocking) {
    // Cancelled (CancelBlockingCall or Close from a handler).
    WSASetLastError(WSAEINTR);
    return FALSE;
  }
  m_pbBlocking = NULL;
  m_uStopFlag = 0;
  // Posted instead of called, so that the handlers run from the message loop after the blocking
  // call has returned. If the call has to wait again first, they are simply deferred again.
  for (int ev : {FD_READ, FD_WRITE, FD_OOB, FD_ACCEPT, FD_CONNECT})
    if (m_uDeferred & (UINT)ev) PostMessageA(sink, WM_SOCKET_NOTIFY, (WPARAM)m_hSocket, WSAMAKESELECTREPLY(ev, 0));
  m_uDeferred = 0;
  if (!ok) return FALSE;
  if (m_bStopped && m_nStopError != 0) {
    WSASetLastError(m_nStopError);
    return FALSE;
  }
  return TRUE;
}
