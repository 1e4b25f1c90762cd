// Information requests over HTTP through the download library.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CWnd;

namespace kr::quote::net {

struct InfoEntry {
  CString key;
  CString url;
};

// The signed-nibble encoding of the four 0xFE bytes and the request.
CString EncodeInfoRequest(const void* request, int length);
// The site URL; an empty address gives the loopback fallback.
CString BuildInfoSiteUrl(const CString& address, const CString& sitePath, const char* path, const char* command);
CString GetInfoSiteUrl(const char* path, const char* command);
// The entries of a request by its type; none for an unknown type.
int BuildInfoEntries(const void* request, int length, const CString& url, CArray<InfoEntry, InfoEntry>& entries);
// The frame's HttpSendData.
void HttpSendData(CWnd* frame, const void* request, int length);

}  // namespace kr::quote::net
