// The dial-up functions of a machine without modem or phone book. Built into platform_net
// for direct callers, and on its own as libRasAPI32.so for those that load
// "RasAPI32.DLL" by name.
#include <cstdio>
#include <cstring>

#include "win/ras_api.h"

namespace {

const char* ErrorText(UINT code) {
  switch (code) {
    case ERROR_INVALID_HANDLE: return "句柄无效。";
    case ERROR_INVALID_PARAMETER: return "参数不正确。";
    case ERROR_BUFFER_TOO_SMALL: return "缓冲区太小。";
    case ERROR_CANNOT_FIND_PHONEBOOK_ENTRY: return "找不到电话簿项。";
    case ERROR_INVALID_SIZE: return "结构大小不正确。";
    case ERROR_PORT_NOT_AVAILABLE: return "没有可用的端口。";
    case ERROR_DEVICE_DOES_NOT_EXIST: return "没有调制解调器或其他拨号设备。";
    case ERROR_NO_CONNECTION: return "没有拨号连接。";
    default: return nullptr;
  }
}

}  // namespace

extern "C" {

DWORD RasEnumEntriesA(LPCSTR, LPCSTR, LPRASENTRYNAMEA lprasentryname, LPDWORD lpcb, LPDWORD lpcEntries) {
  if (!lpcb || !lpcEntries) return ERROR_INVALID_PARAMETER;
  if (lprasentryname && lprasentryname->dwSize != sizeof(RASENTRYNAMEA)) return ERROR_INVALID_SIZE;
  *lpcEntries = 0;
  *lpcb = 0;
  return ERROR_SUCCESS;
}

DWORD RasEnumConnectionsA(LPRASCONNA lprasconn, LPDWORD lpcb, LPDWORD lpcConnections) {
  if (!lpcb || !lpcConnections) return ERROR_INVALID_PARAMETER;
  if (lprasconn && lprasconn->dwSize != sizeof(RASCONNA)) return ERROR_INVALID_SIZE;
  *lpcConnections = 0;
  *lpcb = 0;
  return ERROR_SUCCESS;
}

DWORD RasGetEntryDialParamsA(LPCSTR, LPRASDIALPARAMSA params, LPBOOL lpfPassword) {
  if (!params || !lpfPassword) return ERROR_INVALID_PARAMETER;
  if (params->dwSize != sizeof(RASDIALPARAMSA)) return ERROR_INVALID_SIZE;
  *lpfPassword = FALSE;
  return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
}

DWORD RasSetEntryDialParamsA(LPCSTR, LPRASDIALPARAMSA params, BOOL) {
  if (!params) return ERROR_INVALID_PARAMETER;
  if (params->dwSize != sizeof(RASDIALPARAMSA)) return ERROR_INVALID_SIZE;
  return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
}

// Fails at once, so the notifier is never called; the handle stays NULL (nothing to hang up).
DWORD RasDialA(LPRASDIALEXTENSIONS, LPCSTR, LPRASDIALPARAMSA params, DWORD, LPVOID, LPHRASCONN lphRasConn) {
  if (!lphRasConn) return ERROR_INVALID_PARAMETER;
  *lphRasConn = nullptr;
  if (!params) return ERROR_INVALID_PARAMETER;
  if (params->dwSize != sizeof(RASDIALPARAMSA)) return ERROR_INVALID_SIZE;
  // An entry name needs a phone book entry; a bare number needs a modem.
  return params->szEntryName[0] ? ERROR_CANNOT_FIND_PHONEBOOK_ENTRY : ERROR_DEVICE_DOES_NOT_EXIST;
}

DWORD RasHangUpA(HRASCONN) { return ERROR_INVALID_HANDLE; }

DWORD RasGetConnectStatusA(HRASCONN, LPRASCONNSTATUSA status) {
  if (!status) return ERROR_INVALID_PARAMETER;
  if (status->dwSize != sizeof(RASCONNSTATUSA)) return ERROR_INVALID_SIZE;
  return ERROR_INVALID_HANDLE;
}

DWORD RasGetErrorStringA(UINT ResourceId, LPSTR lpszString, DWORD InBufSize) {
  if (!lpszString || InBufSize == 0) return ERROR_INVALID_PARAMETER;
  char generic[64];
  const char* text = ErrorText(ResourceId);
  if (!text) {
    std::snprintf(generic, sizeof generic, "拨号错误 %u。", ResourceId);
    text = generic;
  }
  size_t len = std::strlen(text);
  if (len + 1 > InBufSize) return ERROR_INSUFFICIENT_BUFFER;
  std::memcpy(lpszString, text, len + 1);
  return ERROR_SUCCESS;
}

}  // extern "C"
