// URLDownloadToFile: the whole file arrives under its final name or not at all.
#pragma once

#include "win/wintypes.h"

extern "C" {
// caller and callback are accepted and unused (no COM here). S_OK on success; E_FAIL
// with GetLastError telling why (an Internet error number or an HTTP status >= 400 as
// ERROR_INTERNET_EXTENDED_ERROR).
HRESULT URLDownloadToFile(void* pCaller, LPCSTR szURL, LPCSTR szFileName, DWORD dwReserved, void* lpfnCB);
}
#define URLDownloadToFileA URLDownloadToFile
