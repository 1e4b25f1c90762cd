// Event records that a connection sends to its client window with the "ZET Comm Data"
// message (lParam = the record). Every record but the closed one lives only while the
// message is being handled; the receiver copies what it keeps.
#pragma once

#include <windows.h>

// Events (m_dwEvent).
enum : DWORD {
  COMM_EVENT_CONNECTING = 1,  // the TCP connection is being opened
  COMM_EVENT_FAILURE = 2,     // failure text
  COMM_EVENT_READY = 4,       // logged in
  COMM_EVENT_CLOSED = 8,      // closed (posted)
  COMM_EVENT_RECEIVE = 32,    // a packet is being received
  COMM_EVENT_SEND = 64,       // a packet is being sent
  COMM_EVENT_HINT = 256,      // a text about the connection (text record)
};

// Sub-kinds of the receive and send events.
enum : DWORD {
  COMM_PART_START = 1,
  COMM_PART_PROGRESS = 2,
  COMM_PART_DONE = 4,
  COMM_PART_CANCEL = 16,
};

// Sub-kinds of the failure event.
enum : DWORD {
  COMM_FAIL_CONNECT = 0,   // the connection could not be made
  COMM_FAIL_REFUSED = 1,   // the proxy or the server refused (the login answer's refusal)
  COMM_FAIL_PROTOCOL = 2,  // the server's data could not be read: the connection ends as
                           // after a cut, and the next attempt follows
};

// The size field tells the record kinds apart. Its values are the sizes of the records
// with 32-bit pointers, which is what every receiver compares with; the records
// themselves carry real pointers.
enum : DWORD {
  COMM_RECORD_BASIC = 16,
  COMM_RECORD_CLOSED = 20,
  COMM_RECORD_TEXT = 24,
  COMM_RECORD_DATA = 36,
};

struct CommNotifyRecord {
  DWORD m_dwSize;        // COMM_RECORD_*
  DWORD m_hHandle;       // the connection handle (CSession::GetHandle)
  DWORD m_dwEvent;       // COMM_EVENT_*
  DWORD m_dwServerType;  // 258 stocks, 263 Hong Kong, ... (CSession::GetServerTypeName)
};

struct CommNotifyClosed : CommNotifyRecord {
  DWORD m_bClosedByPeer;  // 1: the socket side ended it; 0: the caller disconnected
};

struct CommNotifyText : CommNotifyRecord {
  DWORD m_dwSubKind;
  // Event 4: how many bytes m_pData holds, so that a client reads nothing past the answer
  // (the zero after them is not counted); 0 in every other record. It fills what would be
  // padding before the pointer, so the record keeps its size and its pointer's place.
  DWORD m_dwLength;
  const void* m_pData;  // zero-terminated text, or the received bytes (event 4); may be null
};
static_assert(sizeof(void*) != 8 || sizeof(CommNotifyText) == 32, "the length takes the padding before the pointer");

struct CommNotifyData : CommNotifyRecord {
  DWORD m_dwSubKind;
  DWORD m_dwExtra;  // sends: proxy kind of the session (0 without proxy); receives: 0
  DWORD m_dwTotal;  // total length of the packet
  DWORD m_dwDone;   // bytes sent or received so far
  const BYTE* m_pData;
};
