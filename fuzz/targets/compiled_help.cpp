// Compiled help files opened through the compiled-help storage: the context table and the
// topic names it points at read as the help control reads them, and each topic's page
// read whole (the HTML view's own target parses pages). The input is the whole file.
#include <windows.h>
#include <exdisp.h>

#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {
std::vector<OLECHAR> Wide(const std::string& s) {
  std::vector<OLECHAR> w(s.begin(), s.end());
  w.push_back(0);
  return w;
}
std::string ReadAll(IStream* stm, size_t cap) {
  std::string out;
  char buf[64];
  ULONG got = 0;
  while (out.size() < cap && SUCCEEDED(stm->Read(buf, sizeof buf, &got)) && got > 0) out.append(buf, got);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = kr::fuzz::Put("fuzz.chm", data, size);
  IITStorage* its = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ITStorage, nullptr, CLSCTX_INPROC_SERVER, IID_ITStorage, (void**)&its))) return 0;
  IStorage* stg = nullptr;
  if (SUCCEEDED(its->StgOpenStorage(Wide(path).data(), nullptr, STGM_READ, nullptr, 0, &stg)) && stg) {
    IStream* ivb = nullptr;
    std::string table;
    if (SUCCEEDED(stg->OpenStream(Wide("#IVB").data(), nullptr, STGM_READ, 0, &ivb)) && ivb) {
      table = ReadAll(ivb, 1 << 16);
      ivb->Release();
    }
    IStream* strings = nullptr;
    if (SUCCEEDED(stg->OpenStream(Wide("#STRINGS").data(), nullptr, STGM_READ, 0, &strings)) && strings) {
      for (size_t at = 4; at + 8 <= table.size() && at < 4 + 8 * 16; at += 8) {
        LARGE_INTEGER off;
        off.QuadPart = (unsigned char)table[at + 4] | (unsigned char)table[at + 5] << 8 |
                       (unsigned char)table[at + 6] << 16 | (long long)(unsigned char)table[at + 7] << 24;
        if (SUCCEEDED(strings->Seek(off, STREAM_SEEK_SET, nullptr))) {
          std::string topic = ReadAll(strings, 520);
          IStream* page = nullptr;
          std::string name = topic.substr(0, topic.find('\0'));
          if (!name.empty() && SUCCEEDED(stg->OpenStream(Wide(name).data(), nullptr, STGM_READ, 0, &page)) && page) {
            (void)ReadAll(page, 1 << 16);
            page->Release();
          }
        }
      }
      strings->Release();
    }
    stg->Release();
  }
  its->Release();
  return 0;
}
