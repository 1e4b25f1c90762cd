// The quote server's login answer and its small control answers (server time, a message
// for the user, a redirection) and the server configuration file it pushes.
#pragma once

#include <afx.h>

#include <cstdint>

#include "net/NetHost.h"

namespace kr::quote::net {

// The frame's service codes that the login side posts (g_nGetZetMain + code).
enum FrameCode : int {
  kFrameStartTransfer = 0x67,  // lParam = (login code << 16) | login flags
  kFrameRefreshViews = 0x68,
  kFrameRedirect = 0x69,       // lParam = a 52-byte redirection copy, freed by the handler
  kFrameRightsArrived = 0x6A,
};

// The login type of the last quote login (the u32 at offset 4 of its answer).
extern uint32_t g_nUserLoginType;

// A login answer (plain or 0x8001-compressed) of length bytes from session. 1 when the
// answer says nothing more is to be done, else 0.
int OnLoginAnswer(NetHost& host, const void* answer, long length, DWORD session, int recordCode);
// 0x0103, 0x0104 and 0x010E.
void OnServerAnswer(NetHost& host, const void* answer, long length, DWORD session);
// 0x0405: 1 when the file was replaced, 0 when merged, -1 when refused.
int ApplyServerConfigFile(NetHost& host, const void* answer, long length);
// The 0x0405 target as a path inside the program folder, empty when refused.
CString ResolveConfigTarget(const CString& programFolder, const char* name);
// Whether the login or type is the selected market's; see the source for remember.
int IsCurrentServerType(NetHost& host, int loginCode, int serverType, bool remember);
// The selected server type of the six market bytes: the first non-zero one.
int SelectedServerType(const BYTE mainServer[6]);
// The login code of a server type (1 → 0x0102 ...), 0 for none, and back.
int LoginCodeOfServerType(int type);
int ServerTypeOfLoginCode(int loginCode);
// The frame's handling of codes 0x67 to 0x6A; false for other codes.
bool HandleLoginFrameCode(NetHost& host, int code, LPARAM lParam,
                          void (*startTransfer)(NetHost&, int showProgress, int loginCode));

}  // namespace kr::quote::net
