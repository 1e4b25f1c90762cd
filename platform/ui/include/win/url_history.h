// The browser's URL history store: one entry per address with its title and three times,
// kept for the user in the config folder (see platform/ui/README.md). Made through
// CoCreateInstance with CLSID_CUrlHistory; in-process, no notifications of other windows.
#pragma once

#include "win/ole_ui.h"

typedef struct _STATURL {
  DWORD cbSize;
  LPWSTR pwcsUrl;    // CoTaskMemAlloc'd: the caller frees it with CoTaskMemFree
  LPWSTR pwcsTitle;  // as the address; NULL when the entry has no title
  FILETIME ftLastVisited;
  FILETIME ftLastUpdated;
  FILETIME ftExpires;
  DWORD dwFlags;
} STATURL, *LPSTATURL;

// What QueryUrl leaves out of the record it fills.
#define STATURL_QUERYFLAG_NOURL 0x00020000
#define STATURL_QUERYFLAG_NOTITLE 0x00040000
// STATURL's dwFlags.
#define STATURLFLAG_ISCACHED 0x00000001
#define STATURLFLAG_ISTOPLEVEL 0x00000002
// AddUrl's dwFlags: kept with the entry as STATURLFLAG_ISTOPLEVEL unless only cached.
#define ADDURL_ADDTOHISTORYANDCACHE 0
#define ADDURL_ADDTOCACHE 1

// The entries in the store's order (the order they were first added). Next fills up to
// celt records; S_FALSE when fewer were left.
struct IEnumSTATURL : IUnknown {
  virtual HRESULT Next(ULONG celt, LPSTATURL rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumSTATURL** ppenum) = 0;
  // Only addresses that begin with the filter (ASCII case ignored); NULL or "" all.
  virtual HRESULT SetFilter(LPCOLESTR poszFilter, DWORD dwFlags) = 0;
};

// Every call reads the file as it is now. A file that is not a store (damaged, cut, another
// program's) is refused: calls answer STG_E_DOCFILECORRUPT and nothing writes over it.
struct IUrlHistoryStg : IUnknown {
  // A new address is appended; a known one gets the title (unless NULL) and the times.
  virtual HRESULT AddUrl(LPCOLESTR pocsUrl, LPCOLESTR pocsTitle, DWORD dwFlags) = 0;
  // S_FALSE when the address was not there.
  virtual HRESULT DeleteUrl(LPCOLESTR pocsUrl, DWORD dwFlags) = 0;
  // S_OK and the record (when given) for a known address, S_FALSE otherwise.
  virtual HRESULT QueryUrl(LPCOLESTR pocsUrl, DWORD dwFlags, LPSTATURL lpSTATURL) = 0;
  // E_NOTIMPL: nothing is bound to a history entry here.
  virtual HRESULT BindToObject(LPCOLESTR pocsUrl, REFIID riid, void** ppvOut) = 0;
  virtual HRESULT EnumUrls(IEnumSTATURL** ppEnum) = 0;
};

struct IUrlHistoryStg2 : IUrlHistoryStg {
  // AddUrl when fWriteHistory, else nothing; poctNotify and punkISFolder are not used.
  virtual HRESULT AddUrlAndNotify(LPCOLESTR pocsUrl, LPCOLESTR pocsTitle, DWORD dwFlags, BOOL fWriteHistory,
                                  IOleCommandTarget* poctNotify, IUnknown* punkISFolder) = 0;
  virtual HRESULT ClearHistory() = 0;
};
typedef IUrlHistoryStg2* LPURLHISTORYSTG2;

#define STG_E_DOCFILECORRUPT ((HRESULT)0x80030109L)

extern "C" const CLSID CLSID_CUrlHistory;
extern "C" const IID IID_IUrlHistoryStg;
extern "C" const IID IID_IUrlHistoryStg2;
extern "C" const IID IID_IEnumSTATURL;
