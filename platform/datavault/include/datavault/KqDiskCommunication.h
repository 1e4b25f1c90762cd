// The local store's connection: the client talks to the disk as it talks to a quote
// server. DqtConnect makes the shared disk object and hands it out through the connect
// record; requests and answers to keep arrive through DqtSendData as the two small
// wrappers below; what the disk can answer goes back to the notify window as receive
// records of the store's own session. README.md says which requests it answers.
#pragma once

#include <windows.h>

#include "CommunicationDllConnect.h"
#include "KqConfigBase.h"

#include <cstdint>

class CKqDisk;

#pragma pack(push, 1)
// A received answer handed to the store to keep (type 0x0C11). m_dwPacket is the id of
// the packet's address (DqtAddressToId); the caller releases the id after the call.
struct KqDiskStoreAnswer {
  uint16_t m_nType;      // 0x0C11
  uint32_t m_lDate;      // trading date YYYYMMDD, 0 when the markets disagree
  uint32_t m_lLength;    // bytes at the packet
  uint32_t m_dwPacket;   // id of the packet's address
  uint32_t m_lLength2;   // bytes received
};
static_assert(sizeof(KqDiskStoreAnswer) == 18);

// A request handed to the store (type 0x0C12). m_dwRequest as m_dwPacket above.
struct KqDiskAskRequest {
  uint16_t m_nType;       // 0x0C12
  uint32_t m_lReserved;   // 0
  uint32_t m_lLength;     // bytes at the request
  uint32_t m_dwRequest;   // id of the request's address
  int32_t m_lLocalMode;   // -1 not known yet, 0 do not read the disk, 1 read it
};
static_assert(sizeof(KqDiskAskRequest) == 18);
#pragma pack(pop)

inline constexpr uint16_t kKqDiskStoreAnswer = 0x0C11;
inline constexpr uint16_t kKqDiskAskRequest = 0x0C12;

// The receive record the store sends its notify window with g_nNotifyMessage: the layout
// of a connection's receive record (size 36, event 32, sub-kind 4: the whole packet),
// the handle being the store's session. Valid only while the message is handled.
struct KqDiskAnswerRecord {
  DWORD m_dwSize = 36;
  DWORD m_hHandle = 0;     // CKqDiskCommunication::SessionOf(the disk)
  DWORD m_dwEvent = 32;
  DWORD m_dwServerType = 0;
  DWORD m_dwSubKind = 4;
  DWORD m_dwExtra = 0;
  DWORD m_dwTotal = 0;
  DWORD m_dwDone = 0;
  const BYTE* m_pData = nullptr;
};

class CKqDiskCommunication {
 public:
  CKqDiskCommunication();
  virtual ~CKqDiskCommunication();
  CKqDiskCommunication(const CKqDiskCommunication&) = delete;
  CKqDiskCommunication& operator=(const CKqDiskCommunication&) = delete;

  // Makes the shared disk object (once; a second connect hands out the same one), writes
  // it to the CKqDisk* variable whose id (DqtAddressToId) is the record's handle slot, and
  // keeps the record's notify window. 1 on success, 0 for a null record.
  virtual int DqtConnect(DqtConnectParam* param);
  // One wrapper of `length` bytes (callers pass 4: the wrapper's own size is known by
  // its type). session must be the connected disk. 1 when the wrapper was taken, 0 when
  // the session, the wrapper or the bytes it names are not valid.
  virtual int DqtSendData(CKqDisk* session, const void* data, int length);
  // Forgets the notify window and deletes the disk object; the variable is cleared.
  virtual int DqtDisconnect(CKqDisk* session);

  CKqDisk* GetDisk() const { return m_pDisk; }
  HWND GetNotifyWnd() const { return m_hNotifyWnd; }

  // The 32-bit session a record of the store carries for this disk (0 for null); the
  // client compares a record's handle with it to tell disk answers from server ones.
  static DWORD SessionOf(const CKqDisk* disk);

 private:
  int StoreAnswer(const KqDiskStoreAnswer& w);
  int AnswerRequest(const KqDiskAskRequest& w);
  int AnswerOne(const unsigned char* request, uint32_t length, int32_t localMode);

  CKqDisk* m_pDisk = nullptr;
  CKqDisk** m_ppSlot = nullptr;
  HWND m_hNotifyWnd = nullptr;
};
