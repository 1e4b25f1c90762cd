// What the first page frame loads before any server answers (the market tables, the local
// store, the connections, the local data files), the start-up continuation the message loop
// runs a moment later, and the two service messages through which workers and other parts
// of the client have the UI thread do work.
#pragma once

#include <afxwin.h>

#include <cstdint>

class CKqChildFrame;
class CKqDisk;
class CKqDiskCommunication;

namespace kr::quote::net {

// The shared data-file object the local store hands out at connect (null before); its
// session is the local store's.
CKqDisk* GetSharedDisk();
// The local store's connection, one per process.
CKqDiskCommunication& GetDiskCommunication();

// Once per process: 1 when it ran, 0 when the data were already loaded.
int LoadInitialData(CKqChildFrame* frame);
// Sub-code 0 of the service message.
LRESULT RunStartupContinuation(CKqChildFrame* frame);
// g_nGetZetMain: wParam = g_nGetZetMain + sub-code.
LRESULT MainThreadService(CKqChildFrame* frame, WPARAM wParam, LPARAM lParam);
// DOWNLOAD_KQ_MESSAGE: wParam = code.
LRESULT DownloadRequest(CKqChildFrame* frame, WPARAM wParam, LPARAM lParam);

// The market order of the keyboard finder, handed to the formula library
// (quote/src/frame/keys/KeyboardOrder.cpp).
void LoadKeyboardOrder();

// Sub-code 5: a holder and its string, both new'd by the poster and freed by the handler.
struct NoticeHolder {
  CString* m_pText = nullptr;
};

#pragma pack(push, 1)
// Sub-code 1000's block: the packed bytes follow the head.
struct PackedBlock {
  uint32_t m_nReserved;
  int32_t m_nPacked;
  int32_t m_nUnpacked;
  // m_nPacked bytes follow
};
// Code 6's history-finance job record: a day-file job of kind 0x8 (frame/jobs/).
struct HisFinanceJob {
  uint16_t m_nKind;
  uint32_t m_nValue;
  const char* m_pPath;
  uint8_t m_nMode;
  uint8_t m_nArgs[3];
  uint32_t m_nValue1;
  uint32_t m_nValue2;
};
#pragma pack(pop)
struct HisFinanceJobPair {
  void* m_pWorker;  // the day-file worker routine
  HisFinanceJob* m_pJob;
};

// Forgets that the load ran, and the decompressed download buffer.
void ResetInitialLoadForTest();
// The decompressed download buffer of code 1000, or null.
const BYTE* CurrentDownloadBuffer();

// The information service's grade dialog, modal over the main window.
void OpenZiXunGradeDialog();

}  // namespace kr::quote::net
