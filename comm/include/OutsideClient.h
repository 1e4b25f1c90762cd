// Functions for outside programs: a connect call with plain arguments, the command entry
// of the data interface window, the read-back of a failure text, the connect-and-request
// entry that takes one command record, and the code-list requests built for them.
#pragma once

#include <afx.h>

#include <cstdint>
#include <vector>

#include <MarketRecords.h>

#include "Session.h"

#pragma pack(push, 1)
// The data of command 0x100000 of ZetDelphiConnect.
struct OutsideConnectRecord {
  char m_szHost[17];  // zero-terminated; a longer name has no room here
  uint16_t m_nPort;
  uint16_t m_wUnused;
  char m_szUser[64];
  char m_szPassword[64];
  uint32_t m_hClientWnd;
  uint32_t m_hHandle;  // receives the connection handle
  uint16_t m_wOptions;
  uint32_t m_dwServerType;
};
static_assert(sizeof(OutsideConnectRecord) == 163);
#pragma pack(pop)

// The record of ZetDelphiConnect. The data field is a real pointer here (the callers
// live in this process), so the record is wider than four 32-bit fields.
struct ZetDelphiCommand {
  DWORD m_dwCommand;  // high word the family, low word the operation
  const void* m_pData;
  int m_nCount;       // length or number of codes
  DWORD m_hHandle;    // connection handle
};

// Command families and operations.
enum : DWORD {
  OUTSIDE_CMD_CONNECT = 0x100000,
  OUTSIDE_OP_SEND = 0x0101,
  OUTSIDE_OP_CODES = 0x0201,       // real-time data, with the distinct-code request
  OUTSIDE_OP_PUSH_CODES = 0x0A03,  // pushed real-time data
};

constexpr uint16_t OUTSIDE_DISTINCT_TYPE = 0x0A01;

// The request for a list of codes: 28 + 8 x count bytes (type, count at 16, the codes
// from 20, 8 spare bytes). With bDistinct only the first of codes that are equal (same
// market type, same six characters ignoring case) is kept.
std::vector<BYTE> CommBuildCodeRequest(uint16_t nType, const CodeInfo* pCodes, int nCount, bool bDistinct);
// One composite packet (type 0x8FFE) of the requests; empty when there are none.
std::vector<BYTE> CommBuildCompositePacket(const std::vector<std::vector<BYTE>>& requests);
// The packet the data interface window sends for a code list: the record's command
// becomes 0x0201, the packet holds the code-list request and the distinct-code request.
// The caller frees it with delete[]; null and a length of 0 when the record, its data
// or its count is missing.
BYTE* CommBuildRealTimePacket(ZetDelphiCommand* pRecord, uint16_t* pLength);

// Where a failure text named by a connection's initial data goes under option 0x20: the
// last part of the name inside the library's log folder (created when missing). Empty
// when the name has no usable file name.
CString CommOutsideLogPath(const char* pszName, int nLength);

// The connect call behind the outside entries: a handle that lives in the library's
// handle table, or 0. pProxy null: no proxy. User and password count only under option
// 0x800; otherwise the shared settings give them, as for any connect.
DWORD CommOutsideConnect(LPCSTR pszHost, int nPort, LPCSTR pszUser, LPCSTR pszPassword, long lOptions,
                         HWND hClientWnd, DWORD dwServerType, const CommProxyRecord* pProxy, const void* pInitData,
                         int nInitLength);

extern "C" {
DWORD WINAPI QZNConnect(LPCSTR pszHost, WORD nPort, WORD wOptions, HWND hClientWnd, BOOL bSystemSettings,
                        LPCSTR pszProxyUser, LPCSTR pszProxyPassword, LPCSTR pszProxyHost, int nProxyPort,
                        int nProxyKind, const void* pInitData, int nInitLength);
// The three values are pointer-wide: the second carries the data of a command.
LRESULT WINAPI QZNInterFace(DWORD dwCommand, ULONG_PTR dwValue1, ULONG_PTR dwValue2, ULONG_PTR dwValue3);
int WINAPI QZNReadRecvData(DWORD hHandle, void* pBuffer, int nSize);
int WINAPI Zet_QZN(DWORD dwValue1, DWORD dwValue2, DWORD dwValue3);
int WINAPI ZetDelphiConnect(ZetDelphiCommand* pRecord);
}
