// The URL history store's file: read through the store object (every entry walked, a
// query, a visit added, one deleted), and a file that reads is written and read again to
// the same entries; one that does not read is never written over.
#include <urlhist.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kr/url_history_file.h"

namespace uh = kr::urlhistory;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<uh::Entry> entries;
  std::string error;
  const bool reads = uh::Parse(bytes, &entries, &error);
  if (reads) {
    std::vector<uh::Entry> again;
    if (!uh::Parse(uh::Format(entries), &again, &error) || again.size() != entries.size()) std::abort();
    for (size_t i = 0; i < again.size(); ++i)
      if (again[i].url != entries[i].url || again[i].title != entries[i].title || again[i].visited != entries[i].visited ||
          again[i].updated != entries[i].updated || again[i].expires != entries[i].expires ||
          again[i].flags != entries[i].flags)
        std::abort();
  }

  const std::string path = kr::fuzz::Put(uh::StorePath(), data, size);
  IUrlHistoryStg2* store = nullptr;
  if (CoCreateInstance(CLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2, (void**)&store) != S_OK)
    std::abort();
  IEnumSTATURL* e = nullptr;
  if (store->EnumUrls(&e) == S_OK && e) {
    STATURL s{};
    ULONG got = 0;
    while (e->Next(1, &s, &got) == S_OK && got == 1) {
      CoTaskMemFree(s.pwcsUrl);
      CoTaskMemFree(s.pwcsTitle);
    }
    e->Release();
  }
  const char16_t url[] = u"http://fuzz.test/a", title[] = u"\u6807\u9898";
  STATURL q{};
  if (store->QueryUrl(url, 0, &q) == S_OK) {
    CoTaskMemFree(q.pwcsUrl);
    CoTaskMemFree(q.pwcsTitle);
  }
  const HRESULT added = store->AddUrl(url, title, ADDURL_ADDTOHISTORYANDCACHE);
  if (!reads && (added != STG_E_DOCFILECORRUPT || uh::Parse(bytes, &entries, &error))) std::abort();
  if (reads && added == S_OK) store->DeleteUrl(url, 0);
  store->Release();
  kr::fuzz::Remove(path);
  return 0;
}
