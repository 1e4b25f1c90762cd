// Windows Sockets on POSIX sockets.
//
// A SOCKET is the descriptor itself (it always fits 32 bits), and the address records are
// the system's own (sockaddr, sockaddr_in, in_addr, hostent, addrinfo), so that every call
// whose behaviour is the same on both sides is simply the POSIX call. The calls that
// behave differently are ours: they take SOCKET and int lengths as the Windows prototypes
// do, and overload resolution picks them for Windows-style callers:
//   - connect/send/recv/accept keep the WSAAsyncSelect bookkeeping (re-enabling of
//     FD_READ, FD_WRITE and FD_ACCEPT, the pending connect);
//   - send never raises SIGPIPE;
//   - accept/getsockopt/getpeername/getsockname take int* lengths;
//   - WSAGetLastError reports WSA error numbers for failures of any socket call.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <type_traits>

#include "win/winerror.h"
#include "win/wintypes.h"

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

typedef struct sockaddr SOCKADDR;
typedef struct sockaddr* PSOCKADDR;
typedef struct sockaddr* LPSOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN;
typedef struct sockaddr_in* PSOCKADDR_IN;
typedef struct sockaddr_in* LPSOCKADDR_IN;
typedef struct sockaddr_storage SOCKADDR_STORAGE;
typedef struct in_addr IN_ADDR;
typedef struct in_addr* PIN_ADDR;
typedef struct in_addr* LPIN_ADDR;
typedef struct hostent HOSTENT;
typedef struct hostent* PHOSTENT;
typedef struct hostent* LPHOSTENT;
typedef struct addrinfo ADDRINFOA;
typedef struct addrinfo* PADDRINFOA;
typedef struct linger LINGER;
typedef struct timeval TIMEVAL;

#define SD_RECEIVE 0x00
#define SD_SEND 0x01
#define SD_BOTH 0x02

// ---- WSAStartup -------------------------------------------------------------------------
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

// ---- error numbers ----------------------------------------------------------------------
#ifndef WSABASEERR
#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETOOMANYREFS 10059
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAELOOP 10062
#define WSAENAMETOOLONG 10063
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSAENOTEMPTY 10066
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAEDISCON 10101
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004
#endif

// ---- WSAAsyncSelect ---------------------------------------------------------------------
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20
#define FD_ALL_EVENTS 0x3F

#define WSAMAKESELECTREPLY(event, error) ((LONG)MAKELONG(event, error))
#define WSAGETSELECTEVENT(lParam) LOWORD(lParam)
#define WSAGETSELECTERROR(lParam) HIWORD(lParam)

extern "C" {
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WSACleanup(void);
int WSAGetLastError(void);
void WSASetLastError(int iError);
// The WSA number for a POSIX errno (and for a number that is one already).
int WSAErrorFromErrno(int err);

int closesocket(SOCKET s);
int ioctlsocket(SOCKET s, long cmd, u_long* argp);
// Socket events as messages to hWnd: wParam the socket, lParam WSAMAKESELECTREPLY. A zero
// lEvent cancels; the socket stays non-blocking.
int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, long lEvent);
}

// The calls with Windows behaviour. They are C++ functions of our own (never standing in
// for libc's), reached through the templates below whenever the first argument is a
// SOCKET; a call with an int descriptor is the plain POSIX call.
namespace kr::ws {
int Connect(SOCKET s, const struct sockaddr* name, int namelen);
int Listen(SOCKET s, int backlog);
int Send(SOCKET s, const char* buf, int len, int flags);
int Recv(SOCKET s, char* buf, int len, int flags);
int SendTo(SOCKET s, const char* buf, int len, int flags, const struct sockaddr* to, int tolen);
int RecvFrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen);
SOCKET Accept(SOCKET s, struct sockaddr* addr, int* addrlen);
int GetSockOpt(SOCKET s, int level, int optname, char* optval, int* optlen);
int GetPeerName(SOCKET s, struct sockaddr* name, int* namelen);
int GetSockName(SOCKET s, struct sockaddr* name, int* namelen);

template <class S>
constexpr bool kIsSocket = std::is_same_v<S, SOCKET>;
template <class L>
constexpr bool kIsLength = std::is_integral_v<L>;
}  // namespace kr::ws

template <class S, class L, std::enable_if_t<kr::ws::kIsSocket<S> && kr::ws::kIsLength<L>, int> = 0>
inline int connect(S s, const struct sockaddr* name, L namelen) {
  return kr::ws::Connect(s, name, (int)namelen);
}
template <class S, std::enable_if_t<kr::ws::kIsSocket<S>, int> = 0>
inline int listen(S s, int backlog) {
  return kr::ws::Listen(s, backlog);
}
template <class S, class B, class L,
          std::enable_if_t<kr::ws::kIsSocket<S> && std::is_pointer_v<B> && kr::ws::kIsLength<L>, int> = 0>
inline int send(S s, B buf, L len, int flags) {
  return kr::ws::Send(s, (const char*)buf, (int)len, flags);
}
template <class S, class B, class L,
          std::enable_if_t<kr::ws::kIsSocket<S> && std::is_pointer_v<B> && kr::ws::kIsLength<L>, int> = 0>
inline int recv(S s, B buf, L len, int flags) {
  return kr::ws::Recv(s, (char*)buf, (int)len, flags);
}
template <class S, class B, class L, class TL,
          std::enable_if_t<kr::ws::kIsSocket<S> && std::is_pointer_v<B> && kr::ws::kIsLength<L>, int> = 0>
inline int sendto(S s, B buf, L len, int flags, const struct sockaddr* to, TL tolen) {
  return kr::ws::SendTo(s, (const char*)buf, (int)len, flags, to, (int)tolen);
}
template <class S, class B, class L,
          std::enable_if_t<kr::ws::kIsSocket<S> && std::is_pointer_v<B> && kr::ws::kIsLength<L>, int> = 0>
inline int recvfrom(S s, B buf, L len, int flags, struct sockaddr* from, int* fromlen) {
  return kr::ws::RecvFrom(s, (char*)buf, (int)len, flags, from, fromlen);
}
template <class S, std::enable_if_t<kr::ws::kIsSocket<S>, int> = 0>
inline SOCKET accept(S s, struct sockaddr* addr, int* addrlen) {
  return kr::ws::Accept(s, addr, addrlen);
}
template <class S, std::enable_if_t<kr::ws::kIsSocket<S>, int> = 0>
inline int getsockopt(S s, int level, int optname, char* optval, int* optlen) {
  return kr::ws::GetSockOpt(s, level, optname, optval, optlen);
}
template <class S, std::enable_if_t<kr::ws::kIsSocket<S>, int> = 0>
inline int getpeername(S s, struct sockaddr* name, int* namelen) {
  return kr::ws::GetPeerName(s, name, namelen);
}
template <class S, std::enable_if_t<kr::ws::kIsSocket<S>, int> = 0>
inline int getsockname(S s, struct sockaddr* name, int* namelen) {
  return kr::ws::GetSockName(s, name, namelen);
}
