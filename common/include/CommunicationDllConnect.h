// Binding of the communication library, loaded by name from the program folder, and the
// per-connection wrapper through which the client connects, sends and disconnects.
#pragma once

#include <afx.h>

#include "KqConfigBase.h"

// Head of every notification record of the communication library.
struct CNI_General {
  DWORD m_nSize;
  DWORD m_hHandle;
  DWORD m_nEvent;
  DWORD m_nLoginCode;
};
static_assert(sizeof(CNI_General) == 16);

// 32-bit ids for in-memory addresses carried by DqtConnectParam (handle slot, cookie):
// the record is also stored in files, so its address fields stay 32 bits wide.
DWORD DqtAddressToId(void* p);
void* DqtIdToAddress(DWORD id);
void DqtReleaseAddressId(DWORD id);

class CApiCommunication : public CObject {
 public:
  CApiCommunication();
  ~CApiCommunication() override;
  CApiCommunication(const CApiCommunication&) = delete;
  CApiCommunication& operator=(const CApiCommunication&) = delete;

  virtual int ZetCommInit(LPCSTR pszFile, DqtConnectParam* pParam);
  virtual int ZetConnect(DqtConnectParam* pParam);
  virtual int ZetIsConnect(DWORD hConnect);
  virtual int ZetDisconnect(DWORD hConnect);
  virtual int ZetSendData(DWORD hConnect, const void* pData, int nLength);
  virtual int ZetSendFile(DWORD hConnect, LPCSTR pszFile);
  virtual int ZetGetLastError(char* pBuffer, int nSize);
  virtual int ZetSetCommOptions(DWORD a, DqtConnectParam* pParam, DWORD hWnd, int nOption, DqtConnectParam* pParam2);
  virtual void SetControlColor(int nType, void* p);
  virtual int ZetGetConnectStatus(DWORD hConnect, int nWhich);

  // The file bound by later constructions (default "Commlink.dll" of the program folder).
  static void SetLibraryName(LPCSTR pszName);
  // 1 when every export was found by the last binding.
  static int IsFullyBound();
};

class CCommunicationDllConnect {
 public:
  CCommunicationDllConnect();
  ~CCommunicationDllConnect();
  // One binding per connection: copies would share the binding object and the cookie.
  CCommunicationDllConnect(const CCommunicationDllConnect&) = delete;
  CCommunicationDllConnect& operator=(const CCommunicationDllConnect&) = delete;

  int DqtCommInit(LPCSTR pszFile);
  int DqtConnect();
  int DqtIsConnect();
  int DqtDisconnect();
  int DqtSendData(const void* pData, int nLength);
  int DqtSendFile(LPCSTR pszFile);
  int DqtGetLastError(char* pBuffer, int nSize);
  int DqtSetCommOptions(int nOption);
  void SetControlColor(int nType, void* p);
  int GetConnectStatus(int nWhich);
  int IsConnect() const { return m_hConnect != 0; }
  int IsCommType(short nType) const { return (WORD)nType == m_sParam.m_nCommType; }
  // Handle 0 is "no connection": a connection without a session owns no record.
  int IsSessionID(long hConnect) const { return m_hConnect != 0 && (DWORD)hConnect == m_hConnect; }
  int IsSessionID(const CNI_General* pNotify) const {
    return m_hConnect != 0 && pNotify && pNotify->m_hHandle == m_hConnect;
  }
  void SetCookie(const void* pCookie, int nLength, HWND hWnd);

  DWORD m_hConnect = 0;
  CApiCommunication* m_pApi = NULL;
  DqtConnectParam m_sParam{};
  short m_nCookieLen = 0;
  BYTE* m_pCookie = NULL;
  HWND m_hCookieWnd = NULL;

 private:
  DWORD m_nSlotId = 0;
  DWORD m_nCookieId = 0;
};
