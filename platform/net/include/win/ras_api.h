// The dial-up (remote access) functions. This system has no modem and no phone book:
// the functions answer as a machine without either does, so that every caller takes its
// path for a network without dial-up. They are exported by "RasAPI32.DLL" for callers
// that load the library by name.
#pragma once

#include "win/winerror.h"
#include "win/wintypes.h"

// Declares the ANSI dial-up interface: size limits, error numbers, connection states, the
// structures callers fill and the C functions that take them. Entry names and logon data travel in
// fixed char arrays inside a structure passed by pointer, and each function answers with a DWORD
// code. RasDialA hands out an HRASCONN through its last parameter, and the hang-up and status
// functions take that handle. The macros at the end map the plain names to the A forms, so both
// spellings reach the same functions.
#define RAS_MaxEntryName 256
#define RAS_MaxDeviceType 16
#define RAS_MaxDeviceName 128
#define RAS_MaxPhoneNumber 128
#define RAS_MaxCallbackNumber RAS_MaxPhoneNumber
#ifndef UNLEN
// The guard keeps a definition that another header made first. The value sizes the arrays below,
// so files that exchange these structures must see the same one.
#define UNLEN 256
#endif
#ifndef PWLEN
#define PWLEN 256
#endif
#ifndef DNLEN
#define DNLEN 15
#endif

// The dial notifier's window message (dwNotifierType 0xFFFFFFFF).
#define WM_RASDIALEVENT 0xCCCD

// The codes are offsets from this base: ERROR_BUFFER_TOO_SMALL is 603 and ERROR_NO_CONNECTION is
// 668.
#define RASBASE 600
#define PENDING (RASBASE + 0)
#define ERROR_BUFFER_TOO_SMALL (RASBASE + 3)
#define ERROR_CANNOT_FIND_PHONEBOOK_ENTRY (RASBASE + 23)
#define ERROR_INVALID_SIZE (RASBASE + 32)
#define ERROR_PORT_NOT_AVAILABLE (RASBASE + 33)
#define ERROR_DEVICE_DOES_NOT_EXIST (RASBASE + 57)
#define ERROR_NO_CONNECTION (RASBASE + 68)

DECLARE_HANDLE(HRASCONN);
typedef HRASCONN* LPHRASCONN;

#define RASCS_PAUSED 0x1000
#define RASCS_DONE 0x2000
// Members without a value count up from the last explicit one: RASCS_LogonNetwork is 21,
// RASCS_PasswordExpired 0x1003 and RASCS_Disconnected 0x2001. A member inserted in the middle
// shifts those behind it. Testing the RASCS_DONE bit matches both RASCS_Connected and
// RASCS_Disconnected.
typedef enum tagRASCONNSTATE {
  RASCS_OpenPort = 0,
  RASCS_PortOpened,
  RASCS_ConnectDevice,
  RASCS_DeviceConnected,
  RASCS_AllDevicesConnected,
  RASCS_Authenticate,
  RASCS_AuthNotify,
  RASCS_AuthRetry,
  RASCS_AuthCallback,
  RASCS_AuthChangePassword,
  RASCS_AuthProject,
  RASCS_AuthLinkSpeed,
  RASCS_AuthAck,
  RASCS_ReAuthenticate,
  RASCS_Authenticated,
  RASCS_PrepareForCallback,
  RASCS_WaitForModemReset,
  RASCS_WaitForCallback,
  RASCS_Projected,
  RASCS_StartAuthentication,
  RASCS_CallbackComplete,
  RASCS_LogonNetwork,
  RASCS_Interactive = RASCS_PAUSED,
  RASCS_RetryAuthentication,
  RASCS_CallbackSetByCaller,
  RASCS_PasswordExpired,
  RASCS_Connected = RASCS_DONE,
  RASCS_Disconnected,
} RASCONNSTATE;

typedef struct tagRASENTRYNAMEA {
  // By RAS convention the caller stores the structure's sizeof here before the call, so that the
  // function knows which layout it was given.
  DWORD dwSize;
  CHAR szEntryName[RAS_MaxEntryName + 1];
} RASENTRYNAMEA, *LPRASENTRYNAMEA;

// Take sizeof rather than adding up the fields: the arrays hold 1045 bytes, which with dwSize end
// at offset 1049, so natural alignment pads before dwSubEntry.
typedef struct tagRASDIALPARAMSA {
  DWORD dwSize;
  CHAR szEntryName[RAS_MaxEntryName + 1];
  CHAR szPhoneNumber[RAS_MaxPhoneNumber + 1];
  CHAR szCallbackNumber[RAS_MaxCallbackNumber + 1];
  CHAR szUserName[UNLEN + 1];
  CHAR szPassword[PWLEN + 1];
  CHAR szDomain[DNLEN + 1];
  DWORD dwSubEntry;
  ULONG_PTR dwCallbackId;
} RASDIALPARAMSA, *LPRASDIALPARAMSA;

typedef struct tagRASCONNA {
  DWORD dwSize;
  HRASCONN hrasconn;
  CHAR szEntryName[RAS_MaxEntryName + 1];
  CHAR szDeviceType[RAS_MaxDeviceType + 1];
  CHAR szDeviceName[RAS_MaxDeviceName + 1];
  CHAR szPhonebook[MAX_PATH];
  DWORD dwSubEntry;
} RASCONNA, *LPRASCONNA;

typedef struct tagRASCONNSTATUSA {
  DWORD dwSize;
  RASCONNSTATE rasconnstate;
  DWORD dwError;
  CHAR szDeviceType[RAS_MaxDeviceType + 1];
  CHAR szDeviceName[RAS_MaxDeviceName + 1];
} RASCONNSTATUSA, *LPRASCONNSTATUSA;

typedef struct tagRASDIALEXTENSIONS {
  DWORD dwSize;
  DWORD dwfOptions;
  HWND hwndParent;
  ULONG_PTR reserved;
} RASDIALEXTENSIONS, *LPRASDIALEXTENSIONS;

extern "C" {
// In the RAS interface lpcb counts bytes, not entries: room for four names is 4 *
// sizeof(RASENTRYNAMEA).
DWORD RasEnumEntriesA(LPCSTR reserved, LPCSTR lpszPhonebook, LPRASENTRYNAMEA lprasentryname, LPDWORD lpcb,
                      LPDWORD lpcEntries);
DWORD RasGetEntryDialParamsA(LPCSTR lpszPhonebook, LPRASDIALPARAMSA lprasdialparams, LPBOOL lpfPassword);
DWORD RasSetEntryDialParamsA(LPCSTR lpszPhonebook, LPRASDIALPARAMSA lprasdialparams, BOOL fRemovePassword);
DWORD RasDialA(LPRASDIALEXTENSIONS lpRasDialExtensions, LPCSTR lpszPhonebook, LPRASDIALPARAMSA lpRasDialParams,
               DWORD dwNotifierType, LPVOID lpvNotifier, LPHRASCONN lphRasConn);
DWORD RasHangUpA(HRASCONN hrasconn);
DWORD RasGetErrorStringA(UINT ResourceId, LPSTR lpszString, DWORD InBufSize);
DWORD RasEnumConnectionsA(LPRASCONNA lprasconn, LPDWORD lpcb, LPDWORD lpcConnections);
DWORD RasGetConnectStatusA(HRASCONN hrasconn, LPRASCONNSTATUSA lprasconnstatus);
}

// The mapping does not depend on UNICODE. Macros do not reach into string literals, so a lookup by
// name has to spell out the A form, such as "RasDialA".
#define RASENTRYNAME RASENTRYNAMEA
#define LPRASENTRYNAME LPRASENTRYNAMEA
#define RASDIALPARAMS RASDIALPARAMSA
#define LPRASDIALPARAMS LPRASDIALPARAMSA
#define RASCONN RASCONNA
#define LPRASCONN LPRASCONNA
#define RASCONNSTATUS RASCONNSTATUSA
#define LPRASCONNSTATUS LPRASCONNSTATUSA
#define RasEnumEntries RasEnumEntriesA
#define RasGetEntryDialParams RasGetEntryDialParamsA
#define RasSetEntryDialParams RasSetEntryDialParamsA
#define RasDial RasDialA
#define RasHangUp RasHangUpA
#define RasGetErrorString RasGetErrorStringA
#define RasEnumConnections RasEnumConnectionsA
#define RasGetConnectStatus RasGetConnectStatusA
