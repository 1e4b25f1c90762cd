// The download library's task and result records, shared with the client's binding.
// "Download.dll" fetches a task's URLs into its folder on a worker thread of its own and
// posts the task's message to the task's window with a result record when all are done.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <windows.h>

#include "afx/time64.h"

// One file to fetch: the key names it for the receiver, the URL says where it comes from.
struct ZetDownloadEntry {
  CString m_strKey;
  CString m_strUrl;
};

// An entry list in an archive is its key and URL in turn (the array's Serialize needs it).
template <>
inline void SerializeElements<ZetDownloadEntry>(CArchive& ar, ZetDownloadEntry* entries, INT_PTR count) {
  for (INT_PTR i = 0; entries != nullptr && i < count; ++i) {
    if (ar.IsStoring())
      ar << entries[i].m_strKey << entries[i].m_strUrl;
    else
      ar >> entries[i].m_strKey >> entries[i].m_strUrl;
  }
}

// What the client hands to ZetStart. The library copies what it needs, so the caller may
// release the task when ZetStart returns.
struct ZetDownloadTask {
  ZetDownloadTask() = default;
  ZetDownloadTask(const ZetDownloadTask&) = delete;
  ZetDownloadTask& operator=(const ZetDownloadTask&) = delete;
  CArray<ZetDownloadEntry, ZetDownloadEntry&> m_ayEntry;
  UINT m_nMessage = 0;        // posted to m_hWnd with the result
  DWORD m_dwMode = 0;         // the caller's mode word, handed back in the result
  int m_nKind = 0;
  CString m_strFirstUrl;      // the first entry's URL, for the caller's logs
  CString m_strFolder;        // where the files go (created when missing)
  HWND m_hWnd = nullptr;
  int m_nFlag = 0;
  CString m_strBasePath;      // the program folder
  CString m_strSaveFolder;    // the download folder again
  DWORD m_dwTaskId = 0;       // set by ZetStart
};

// One fetched entry of a result.
struct ZetDownloadFile {
  char m_szKey[64];
  char m_szPath[MAX_PATH];    // the file written, empty when the fetch failed
  int m_nHttpCode;            // 0 when no answer came
  int m_nError;               // 0 fetched; else ZetDownloadError
  DWORD m_dwBytes;
};

enum ZetDownloadError : int {
  ZET_DL_OK = 0,
  ZET_DL_CONNECT = 1,     // no connection, or the transfer broke off
  ZET_DL_HTTP = 2,        // the server answered with a status of 400 or more
  ZET_DL_WRITE = 3,       // the file could not be written
  ZET_DL_BADURL = 4,
  ZET_DL_CANCELLED = 5,
};

// Posted as lParam with the task's message; wParam is the task id. The receiver releases
// it with OperatorA. m_nCount entries follow the header.
struct ZetDownloadResult {
  DWORD m_dwSize;             // bytes of the whole record
  DWORD m_dwTaskId;
  DWORD m_dwMode;
  int m_nKind;
  int m_nCount;
  int m_nFailed;
  __time64_t m_tFinished;     // when the last entry was done (_time64)
  ZetDownloadFile m_aFile[1];
};

// The exports, looked up by name.
extern "C" {
// Starts a task; its id (never 0), or 0 for a null task or a window that is no window.
typedef DWORD (*ZetStartFn)(ZetDownloadTask* task);
// Ends one task (0: every task): its fetches stop and its worker is joined; an ended task
// posts nothing. Returns the tasks ended.
typedef int (*ZetEndFn)(DWORD taskId);
// Releases a result record posted by the library; 1 when it was one, 0 otherwise.
typedef int (*OperatorAFn)(void* record);
// The caller's mode, profile file and site section, kept for the tasks that follow.
typedef int (*ZetSetOptionFn)(DWORD mode, const char* profile, const char* section);
}
