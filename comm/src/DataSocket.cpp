// The session's socket: non-blocking connect, notifications to the session, every send
// or receive error in the error log.
#include <KqTools.h>

#include "Session.h"

namespace {

void LogSocketError(int nLine, const char* pszDescription) {
  CString strText;
  strText.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "CommDll", "DataSocket", nLine, pszDescription);
  CKqTools::WriteError(strText);
}

}  // namespace

CDataSocket::CDataSocket(CExSession* pOwner) : m_pOwner(pOwner) {}

CDataSocket::~CDataSocket() = default;

BOOL CDataSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen) {
  // While a blocking call is waiting it pumps messages, so a handler can arrive here in the middle
  // of it; a second call is turned away rather than nested.
  if (IsBlocking()) {
    WSASetLastError(WSAEINPROGRESS);
    return FALSE;
  }
  m_nConnectError = -1;
  // The outcome arrives as OnConnect; the session never waits for it.
  return CAsyncSocket::ConnectHelper(lpSockAddr, nSockAddrLen);
}

// Returns the bytes read, 0 when the peer has closed or another blocking call is running, and -1
// after an error.
int CDataSocket::Receive(void* lpBuf, int nBufLen, int nFlags) {
  if (IsBlocking()) {
    WSASetLastError(WSAEINPROGRESS);
    LogSocketError(237, "Receive WSAEINPROGRESS");
    return 0;
  }
  for (;;) {
    int n = CAsyncSocket::Receive(lpBuf, nBufLen, nFlags);
    if (n != SOCKET_ERROR) return n;
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
      LogSocketError(253, "SOCKET_ERROR Receive");
      return -1;
    }
    // No data yet is not an error: messages are pumped until the socket is readable and the read
    // is tried again, so other handlers can run before this returns.
    if (!PumpMessages(FD_READ)) {
      LogSocketError(247, "SOCKET_ERROR FD_READ");
      return -1;
    }
  }
}

// Repeats SendChunk until everything has gone: 10000 bytes may leave as 6000 and 4000, and the
// result is 10000. A result of -1 does not mean that nothing was sent.
int CDataSocket::Send(const void* lpBuf, int nBufLen, int nFlags) {
  if (IsBlocking()) {
    WSASetLastError(WSAEINPROGRESS);
    LogSocketError(188, "Send WSAEINPROGRESS");
    return 0;
  }
  if (nBufLen < 1) return 0;
  const char* p = (const char*)lpBuf;
  int nLeft = nBufLen;
  while (nLeft > 0) {
    int n = SendChunk(p, nLeft, nFlags);
    if (n < 0) return -1;
    p += n;
    nLeft -= n;
  }
  return nBufLen;
}

// Makes one successful send, which may take fewer bytes than offered; the caller moves on by the
// result.
int CDataSocket::SendChunk(const void* lpBuf, int nBufLen, int nFlags) {
  for (;;) {
    int n = CAsyncSocket::Send(lpBuf, nBufLen, nFlags);
    if (n != SOCKET_ERROR) return n;
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
      LogSocketError(225, "SOCKET_ERROR SendChunk");
      return -1;
    }
    if (!PumpMessages(FD_WRITE)) {
      LogSocketError(219, "SOCKET_ERROR FD_WRITE");
      return -1;
    }
  }
}

// Each handler may end with the session destroying this socket, so nothing of this
// object is touched after the owner's call.
void CDataSocket::OnReceive(int nErrorCode) {
  CSocket::OnReceive(nErrorCode);
  if (nErrorCode == -1)
    m_pOwner->OnClose();
  else
    m_pOwner->OnReceive();
}

void CDataSocket::OnSend(int nErrorCode) {
  CSocket::OnSend(nErrorCode);
  if (nErrorCode == -1)
    m_pOwner->OnClose();
  else
    m_pOwner->OnSendData();
}

void CDataSocket::OnConnect(int nErrorCode) {
  CSocket::OnConnect(nErrorCode);
  // Only code 0 counts as connected; a refused connect reaches the owner as false.
  if (nErrorCode == -1)
    m_pOwner->OnClose();
  else
    m_pOwner->OnConnect(nErrorCode == 0);
}

void CDataSocket::OnClose(int nErrorCode) {
  CSocket::OnClose(nErrorCode);
  m_pOwner->OnClose();
}
