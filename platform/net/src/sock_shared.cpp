/*
 * Creates the hidden windows that receive socket events, removes a socket's leftover event
 * messages, and converts between host text with a port and IPv4 addresses. The option and control
 * calls wrap the socket layer. Failed lookups, options and control calls leave their reason in
 * WSAGetLastError().
 */
#include "sock_shared.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kr::net {

HWND CreateHiddenWindow(const char* className, WNDPROC proc) {
  static std::mutex mu;
  static std::set<std::string> registered;
  {
    std::lock_guard<std::mutex> lock(mu);
    // A class name keeps the window procedure of its first call; a later call with another proc
    // still gets the first one.
    if (registered.insert(className).second) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc;
      wc.lpszClassName = className;
      RegisterClassA(&wc);
    }
  }
  return CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

void PurgeSocketNotifications(HWND hwnd, UINT msg, SOCKET s) {
  if (!hwnd || !IsWindow(hwnd)) return;
  std::vector<MSG> keep;
  MSG m;
  // The queue is emptied before anything is posted back, since a message reposted inside the loop
  // would be peeked again without end. Kept messages retain their order among themselves.
  while (PeekMessageA(&m, hwnd, msg, msg, PM_REMOVE))
    if ((SOCKET)m.wParam != s) keep.push_back(m);
  for (const MSG& k : keep) PostMessageA(hwnd, k.message, k.wParam, k.lParam);
}

bool FillAddress(LPCTSTR host, UINT port, sockaddr_in* sa) {
  std::memset(sa, 0, sizeof *sa);
  sa->sin_family = AF_INET;
  sa->sin_port = htons((u_short)port);
  if (!host || !*host) {
    sa->sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  if (inet_pton(AF_INET, host, &sa->sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &res) != 0 || !res) {
    WSASetLastError(WSAHOST_NOT_FOUND);
    return false;
  }
  sa->sin_addr = ((sockaddr_in*)res->ai_addr)->sin_addr;
  freeaddrinfo(res);
  return true;
}

BOOL AddressText(const sockaddr_in& sa, CString& text, UINT& port) {
  char buf[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &sa.sin_addr, buf, sizeof buf);
  text = buf;
  port = ntohs(sa.sin_port);
  return TRUE;
}

BOOL SetOption(SOCKET s, int name, const void* value, int length, int level) {
  if (::setsockopt((int)s, level, name, value, (socklen_t)length) != 0) {
    WSASetLastError(WSAErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL ControlSocket(SOCKET s, long command, DWORD* argument) {
  if (!argument) {
    WSASetLastError(WSAEFAULT);
    return FALSE;
  }
  // ioctlsocket works on a u_long, so the value passes through a local and *argument changes only
  // on success.
  u_long v = *argument;
  if (ioctlsocket(s, command, &v) == SOCKET_ERROR) return FALSE;
  *argument = (DWORD)v;
  return TRUE;
}

}  // namespace kr::net
