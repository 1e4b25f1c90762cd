// Pieces both socket classes need: the per-thread hidden window their events arrive at,
// dropping a closed socket's queued events, and address conversion.
#pragma once

#include "win/winsock_api.h"
#include "win/winuser.h"
#include "afx/cstring.h"

namespace kr::net {

// A message-only window of the class (registered once per process); NULL on failure.
HWND CreateHiddenWindow(const char* className, WNDPROC proc);

// Removes the queued `msg` notifications of socket s from the window's queue, so that a
// later socket with the same number never receives them.
void PurgeSocketNotifications(HWND hwnd, UINT msg, SOCKET s);

// host may be empty (any address), a dotted address or a name to look up.
bool FillAddress(LPCTSTR host, UINT port, sockaddr_in* sa);
BOOL AddressText(const sockaddr_in& sa, CString& text, UINT& port);

// The option and control calls of both socket classes, with Winsock's error reporting.
BOOL SetOption(SOCKET s, int name, const void* value, int length, int level);
BOOL ControlSocket(SOCKET s, long command, DWORD* argument);

}  // namespace kr::net
