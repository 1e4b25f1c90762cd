// The requests built from a proxy's settings and the server's address: HTTP CONNECT, the
// tunnel's GET of both kinds, the SOCKS requests. Whatever the texts, an HTTP request is
// refused (empty) or has exactly its own lines, and no control character stands in one.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <ProxyRecords.h>

#include "fuzz_support.h"

namespace {

// The request's lines up to the empty one: each must end in CR LF and hold no other
// control character; answers how many there are.
int Lines(const std::string& req) {
  int lines = 0;
  size_t at = 0;
  for (;;) {
    size_t end = req.find("\r\n", at);
    if (end == std::string::npos) std::abort();  // a line without its end
    for (size_t i = at; i < end; ++i)
      if ((unsigned char)req[i] < 0x20 || req[i] == 0x7F) std::abort();
    if (end == at) {
      if (end + 2 != req.size()) std::abort();  // bytes after the head
      return lines;
    }
    ++lines;
    at = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The server's host, the proxy's host, the user, the password, the payload: NUL apart.
  std::vector<std::string> parts(5);
  size_t k = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && k < 4) ++k;
    else parts[k] += (char)data[i];
  }
  const std::string& host = parts[0];
  const std::string& proxy = parts[1];
  const std::string auth = parts[2] + ":" + parts[3];
  const std::string& payload = parts[4];
  std::string req = CommBuildHttpConnect(host.c_str(), 8001);
  if (!req.empty() && Lines(req) != 3) std::abort();
  for (int kind : {COMM_PROXY_HTTP_GET, COMM_PROXY_HTTP_GET_RAW}) {
    req = CommBuildTunnelRequest(kind, host.c_str(), 8001, proxy.c_str(), 3128, auth.c_str(), 7, payload.data(),
                                 (int)payload.size());
    if (!req.empty() && Lines(req) != 4) std::abort();
  }
  // The binary requests carry lengths, not lines: they only must not read past the texts.
  CommBuildSocks4Request(host.c_str(), 8001, parts[2].c_str());
  CommBuildSocks5Auth(parts[2].c_str(), parts[3].c_str());
  CommBuildSocks5Connect(host.c_str(), 8001);
  return 0;
}
