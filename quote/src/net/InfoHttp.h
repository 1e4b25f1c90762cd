// Information requests over HTTP through the download library.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <vector>

class CWnd;
class CApiDownLoad;

namespace kr::quote::net {

struct InfoEntry {
  CString key;
  CString url;
};

// The marked string of a byte block: the four bytes FE FE FE FE and the block, each byte
// as two letters of its signed nibbles ('A' + v % 16, then 'A' + v / 16).
CString MakeMarkedString(const void* request, int length);
// The site URL; an empty address gives the loopback fallback.
CString BuildInfoSiteUrl(const CString& address, const CString& sitePath, const char* path, const char* command);
CString GetInfoSiteUrl(const char* path, const char* command);
// The entries of a request by its type; none for an unknown type.
int BuildInfoEntries(const void* request, int length, const CString& url, std::vector<InfoEntry>& entries);
// The frame's HttpSendData.
void HttpSendData(CWnd* frame, const void* request, int length);

// The download task the frame hands to the download library.
struct InfoDownloadTask {
  std::vector<InfoEntry> entries;
  UINT message = 0;
  DWORD mode = 0x10000;
  int kind = 0;
  CString firstUrl;
  CString downloadFolder;
  HWND mainWindow = nullptr;
  int flag = 0;
  CString programFolder;
};
// Fills the task and starts it; the library's task id, 0 when the library cannot be
// bound or refuses the task.
DWORD StartInfoDownload(CWnd* frame, InfoDownloadTask& task, const CString& url);
// The process-wide binding (g_pApiDownLoad), made on first use; null when the library
// cannot be loaded. The shell's objects release it at close.
CApiDownLoad* GetDownloadApi();
void ReleaseDownloadApi();

}  // namespace kr::quote::net
