// The communication settings ("Communication.ini"): the shared record, the server lists
// and entries of every kind, the proxies, and the encoded values they hold.
#include <afx.h>

#include <KqConfigBase.h>

#include <algorithm>
#include <memory>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString path = kr::fuzz::PutIn(4, "fuzz_comm.ini", data, size);
  {
    auto info = std::make_unique<DqtCommonalityInfo>();
    auto param = std::make_unique<DqtConnectParam>();
    auto proxy = std::make_unique<ProxyInfoEx>();
    CKqConfigBase config;
    config.GetCommonalityInfo(*info, path);
    // One param record serves every server of all four kinds, so a field that a call leaves unset
    // still holds the value from an earlier entry.
    for (char type : {(char)20, (char)1, (char)2, (char)7}) {
      CStringArray servers;
      config.GetServerList(servers, type, path);
      // At most eight names per kind are followed, so a file listing 1000 servers costs eight
      // rounds of lookups, not 1000.
      for (INT_PTR i = 0; i < servers.GetSize() && i < 8; ++i) {
        config.GetDqtConnectParam(servers[i], *param, type, path);
        config.GetNextServer(servers[i], *param, type, path);
      }
      // Takes the shared record filled before the loop, so that read has to come first.
      config.GetDefaultSrv(*param, type, info.get(), path);
    }
    CStringArray proxies;
    config.GetProxyList(proxies, path);
    for (INT_PTR i = 0; i < proxies.GetSize() && i < 8; ++i) config.GetCommProxyInfo(proxies[i], *proxy, path);
    BYTE buf[64];
    CKqConfigBase::ReadBinary("Fuzz", "bin", buf, sizeof buf, path);
    // Taken from the raw input, not the parsed file; the explicit length keeps embedded NULs, and
    // 512 bytes is the cap.
    CString text(reinterpret_cast<const char*>(data), (int)std::min<size_t>(size, 512));
    CKqConfigBase::DecodeString(text);
    CKqConfigBase::DecodeStringEx(text);
    CKqConfigBase::ConvertHexToString(text, buf, sizeof buf);
  }
  kr::fuzz::RemoveIn(4, "fuzz_comm.ini");
  return 0;
}
